/*
 * Turns a rich-text document into one RTF byte string in two passes. The first, run as the builder
 * is constructed, gathers the distinct font names and colours. The second writes header, tables
 * and paragraphs into one shared buffer, and runs refer to fonts and colours by their place in
 * those lists, so the lists must not change in between.
 */
#include "foundation/CRtfWriter.h"

namespace {

class TRtfBuilder {
public:
    explicit TRtfBuilder(const TRichDocument& doc) : Doc(doc) { CollectTables(); }
    QByteArray Build();

private:
    void CollectTables();
    void WriteTables();
    void WriteParagraph(const TRichParagraph& p);
    void WriteRun(const TRichRun& run);
    void WritePicture(const TRichPicture& picture);
    void WriteText(const QString& text);
    int ColorIndex(const std::optional<quint32>& color) const;

    const TRichDocument& Doc;
    QStringList Fonts;
    QList<quint32> Colors;
    QByteArray Out;
};

// Link targets go inside a quoted field instruction.
QByteArray QuotedTarget(const QString& link)
{
    QString target = link;
    target.replace(u'"', QStringLiteral("%22"));
    // #top becomes \\l "top"; the backslash is doubled because RTF would take a single one as the
    // start of a control word.
    if (target.startsWith(u'#'))
        return "\\\\l \"" + target.mid(1).toUtf8() + '"';
    return '"' + target.toUtf8() + '"';
}

// The pixel size a PNG file states in its header; zero when it is no PNG.
std::pair<int, int> PngSize(const QByteArray& data)
{
    // Width and height are big-endian at offsets 16 and 20, so 24 bytes are needed: 00 00 01 00
    // gives 256.
    if (data.size() < 24 || !data.startsWith("\x89PNG"))
        return {0, 0};
    const auto at = [&](int i) {
        return int(uchar(data[i]) << 24 | uchar(data[i + 1]) << 16 | uchar(data[i + 2]) << 8 | uchar(data[i + 3]));
    };
    return {at(16), at(20)};
}

void TRtfBuilder::CollectTables()
{
    for (const TRichParagraph& p : Doc.Paragraphs) {
        for (const TRichRun& run : p.Runs) {
            if (!run.FontName.isEmpty() && !Fonts.contains(run.FontName))
                Fonts << run.FontName;
            for (const auto& c : {run.Color, run.Background})
                if (c && !Colors.contains(*c))
                    Colors << *c;
        }
    }
}

int TRtfBuilder::ColorIndex(const std::optional<quint32>& color) const
{
    // Entry 0 is the empty one WriteTables puts first, so gathered colours count from 1: the
    // second in the list gives 2, no colour gives 0.
    return color ? int(Colors.indexOf(*color)) + 1 : 0;
}

QByteArray TRtfBuilder::Build()
{
    Out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\n";
    WriteTables();
    for (const TRichParagraph& p : Doc.Paragraphs)
        WriteParagraph(p);
    Out += "}\n";
    return Out;
}

void TRtfBuilder::WriteTables()
{
    Out += "{\\fonttbl";
    for (int i = 0; i < Fonts.size(); ++i) {
        Out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        // A semicolon ends a font entry, so the written name goes without it; the list keeps the
        // full name for WriteRun's lookup.
        WriteText(QString(Fonts[i]).remove(u';'));
        Out += ";}";
    }
    Out += "}\n{\\colortbl ;";
    for (const quint32 c : Colors)
        Out += "\\red" + QByteArray::number(c >> 16 & 0xFF) + "\\green" + QByteArray::number(c >> 8 & 0xFF)
               + "\\blue" + QByteArray::number(c & 0xFF) + ';';
    Out += "}\n";
}

void TRtfBuilder::WriteParagraph(const TRichParagraph& p)
{
    static const char* const kAlign[] = {"", "\\qc", "\\qr", "\\qj"};
    // \pard clears the previous paragraph's settings, which is why zero indents can be left out
    // below.
    Out += "\\pard";
    Out += kAlign[int(p.Align)];
    if (p.LeftIndent)
        Out += "\\li" + QByteArray::number(p.LeftIndent);
    if (p.RightIndent)
        Out += "\\ri" + QByteArray::number(p.RightIndent);
    if (p.FirstIndent)
        Out += "\\fi" + QByteArray::number(p.FirstIndent);
    Out += ' ';
    for (qsizetype i = 0; i < p.Runs.size();) {
        const QString link = p.Runs[i].Link;
        if (!link.isEmpty())
            Out += "{\\field{\\*\\fldinst{HYPERLINK " + QuotedTarget(link) + "}}{\\fldrslt";
        // Neighbouring runs with the same link share one field. The first run matches its own
        // link, so i moves on in every round.
        for (; i < p.Runs.size() && p.Runs[i].Link == link; ++i)
            WriteRun(p.Runs[i]);
        if (!link.isEmpty())
            Out += "}}";
    }
    Out += "\\par\n";
}

void TRtfBuilder::WriteRun(const TRichRun& run)
{
    Out += '{';
    if (!run.FontName.isEmpty())
        Out += "\\f" + QByteArray::number(Fonts.indexOf(run.FontName));
    if (run.HalfPoints > 0)
        Out += "\\fs" + QByteArray::number(run.HalfPoints);
    if (run.Bold)
        Out += "\\b";
    if (run.Italic)
        Out += "\\i";
    if (run.Underline)
        Out += "\\ul";
    if (run.Strike)
        Out += "\\strike";
    if (run.Color)
        Out += "\\cf" + QByteArray::number(ColorIndex(run.Color));
    if (run.Background)
        Out += "\\highlight" + QByteArray::number(ColorIndex(run.Background));
    // A space ends the last control word: without it \b and "old" would read as \bold. After a
    // bare brace it would count as text, so none is written.
    if (!Out.endsWith('{'))
        Out += ' ';
    if (run.Picture)
        WritePicture(*run.Picture);
    else
        WriteText(run.Text);
    Out += '}';
}

void TRtfBuilder::WritePicture(const TRichPicture& picture)
{
    Out += picture.Format == "png" ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
    const auto [width, height] = PngSize(picture.Data);
    if (width > 0 && height > 0)
        Out += "\\picw" + QByteArray::number(width) + "\\pich" + QByteArray::number(height);
    if (picture.WidthTwips > 0 && picture.HeightTwips > 0)
        Out += "\\picwgoal" + QByteArray::number(picture.WidthTwips) + "\\pichgoal"
               + QByteArray::number(picture.HeightTwips);
    const QByteArray hex = picture.Data.toHex();
    // The line break before the first digits also ends the control word: \pich16 followed directly
    // by 89 would read as \pich1689.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        Out += '\n' + hex.mid(i, 128);
    Out += "}\n";
}

// ASCII as it is; other characters as \uN with a Latin-1 or "?" stand-in
// for readers that know no Unicode.
void TRtfBuilder::WriteText(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            Out += '\\';
            Out += char(u);
        } else if (u == u'\t') {
            Out += "\\tab ";
        } else if (u == 0x2028 || u == u'\n') {
            Out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            Out += char(u);
        } else if (u >= 0x80) {
            Out += "\\u" + QByteArray::number(qint16(u));
            Out += u >= 0xA0 && u <= 0xFF ? "\\'" + QByteArray::number(u, 16) : QByteArray("?");
        }
    }
}

} // namespace

QByteArray TRtfWriter::Write(const TRichDocument& doc)
{
    return TRtfBuilder(doc).Build();
}
