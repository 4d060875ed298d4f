// The RTF reader on hand-written rich text, the writer read back by our reader
// and by Debian's unrtf, and the broken input the editors must survive.
#include "foundation/CRtfReader.h"
#include "foundation/CRtfWriter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Shows a model in failure messages: one line a run.
void PrintTo(const TRichDocument& doc, std::ostream* os)
{
    // GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the
    // namespace of the model's types; in the anonymous namespace below it would not be picked up.
    for (const TRichParagraph& p : doc.Paragraphs) {
        *os << "\n[para align " << int(p.Align) << " li " << p.LeftIndent << " ri " << p.RightIndent << " fi "
            << p.FirstIndent << "]";
        for (const TRichRun& r : p.Runs)
            *os << "\n  '" << r.Text.toStdString() << "' font '" << r.FontName.toStdString() << "' hp "
                << r.HalfPoints << " b" << r.Bold << " i" << r.Italic << " u" << r.Underline << " s" << r.Strike
                << " fg " << r.Color.value_or(-1) << " bg " << r.Background.value_or(-1) << " link '"
                << r.Link.toStdString() << "' pict " << (r.Picture ? r.Picture->Data.size() : -1);
    }
}

namespace {

// A 2 x 1 pixel PNG.
const QByteArray kPng = QByteArray::fromHex(
    "89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8dd0000000d49444154789c63f8cf0004ff0107"
    "0001ffe2239e590000000049454e44ae426082");

// Returns the model even when the reader fails, because the tests of broken input compare what was
// read up to the break.
TRichDocument ReadRtf(const QByteArray& rtf, bool* ok = nullptr, QString* error = nullptr)
{
    TRichDocument doc;
    QString why;
    const bool read = TRtfReader::Read(rtf, &doc, &why);
    if (ok)
        *ok = read;
    if (error)
        *error = why;
    return doc;
}

TRichRun Run(const QString& text)
{
    TRichRun run;
    run.Text = text;
    return run;
}

struct TextCase {
    const char* rtf;
    const char* text;
    const char* why;
};

const TextCase kTextCases[] = {
    {R"({\rtf1\ansi\ansicpg1252 caf\'e9})", "café", "\\'hh in the document's code page"},
    {R"({\rtf1\ansi\ansicpg1251 \'c0\'e1})", "Аб", "\\'hh under code page 1251"},
    {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset204 Times;}}\f0 \'c0})", "А", "the font's charset wins"},
    {R"({\rtf1\uc1 a\u8364?b})", "a€b", "\\u with one stand-in skipped"},
    {R"({\rtf1\uc2 a\u8364??b})", "a€b", "\\uc2 skips two stand-ins"},
    {R"({\rtf1\uc1 a\u8364\'80b})", "a€b", "a \\'hh stand-in counts as one"},
    {R"({\rtf1\uc0 a\u8364 b})", "a€b", "\\uc0 skips nothing"},
    {R"({\rtf1 x\u-10179?\u-8704?})", "x\U0001F600", "negative \\u halves of a surrogate pair"},
    {R"({\rtf1 one\par two\par})", "one\ntwo", "paragraphs, trailing \\par closes the last"},
    {R"({\rtf1 one\line two\tab three})", "one\u2028two\tthree", "line break and tab"},
    {R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d", "escaped braces and backslash"},
    {R"({\rtf1 {\*\unknowndest hidden}\foo42 shown{\stylesheet{\s1 Normal;}}})", "shown", "\\* group, unknown word, stylesheet"},
    {R"({\rtf1 a\emdash b\~c\-d})", "a—b\u00A0cd", "dash, hard space, optional hyphen"},
    {R"({\rtf1 x{\*\shppict{\pict\pngblip 00}}{\nonshppict{\pict\wmetafile8 00}}y})", "xy", "only the PNG picture of the pair"},
    {"{\\rtf1 over\r\nlines}", "overlines", "line ends in the source are no text"},
};

TEST(RtfReader, Text)
{
    for (const TextCase& c : kTextCases) {
        bool ok = false;
        const TRichDocument doc = ReadRtf(c.rtf, &ok);
        EXPECT_TRUE(ok) << c.why;
        EXPECT_EQ(doc.PlainText(), QString::fromUtf8(c.text)) << c.why;
    }
}

TEST(RtfReader, CharacterFormatting)
{
    // Formatting set inside braces ends with them, so the text after the Arial group is Times New
    // Roman again, from the \f1 at the start. The colour table opens with a bare semicolon, which
    // is entry 0, so \cf1 is the red and \highlight2 the dark blue. The \panose group sits inside
    // a font entry and must not leak into the name.
    const TRichDocument doc = ReadRtf(
        R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}{\f1\froman{\*\panose 0200}Times New Roman;}})"
        R"({\colortbl ;\red255\green0\blue0;\red0\green0\blue128;})"
        R"(\f1\fs28 plain {\b bold}{\i italic}{\ul under}{\strike gone}{\cf1\highlight2 red}{\f0\fs20 small}\b0 end})");
    ASSERT_EQ(doc.Paragraphs.size(), 1);
    const QList<TRichRun>& runs = doc.Paragraphs[0].Runs;
    // The checks below reach runs by index, so a wrong split has to stop the test here.
    ASSERT_EQ(runs.size(), 8);
    EXPECT_EQ(runs[0].Text, "plain ");
    EXPECT_EQ(runs[0].FontName, "Times New Roman");
    EXPECT_EQ(runs[0].HalfPoints, 28);
    EXPECT_TRUE(runs[1].Bold);
    EXPECT_TRUE(runs[2].Italic);
    EXPECT_TRUE(runs[3].Underline);
    EXPECT_TRUE(runs[4].Strike);
    EXPECT_EQ(runs[5].Color, 0xFF0000u);
    EXPECT_EQ(runs[5].Background, 0x000080u);
    EXPECT_EQ(runs[6].FontName, "Arial");
    EXPECT_EQ(runs[6].HalfPoints, 20);
    EXPECT_EQ(runs[7].Text, "end");
    EXPECT_FALSE(runs[7].Bold);
    EXPECT_EQ(runs[7].FontName, "Times New Roman");
}

TEST(RtfReader, ParagraphFormatting)
{
    // \pard puts alignment and indents back to their defaults; without it the settings of one
    // paragraph would carry over \par to the next. The last text has no \par after it and still
    // counts as the fourth paragraph.
    const TRichDocument doc =
        ReadRtf(R"({\rtf1\pard\qc\li720\ri360\fi-240 centre\par\pard\qr right\par\pard\qj full\par\pard plain})");
    ASSERT_EQ(doc.Paragraphs.size(), 4);
    EXPECT_EQ(doc.Paragraphs[0].Align, TRichAlign::Center);
    EXPECT_EQ(doc.Paragraphs[0].LeftIndent, 720);
    EXPECT_EQ(doc.Paragraphs[0].RightIndent, 360);
    EXPECT_EQ(doc.Paragraphs[0].FirstIndent, -240);
    EXPECT_EQ(doc.Paragraphs[1].Align, TRichAlign::Right);
    EXPECT_EQ(doc.Paragraphs[2].Align, TRichAlign::Justify);
    EXPECT_EQ(doc.Paragraphs[3].Align, TRichAlign::Left);
    EXPECT_EQ(doc.Paragraphs[3].LeftIndent, 0);
}

TEST(RtfReader, HyperlinkField)
{
    // The field's instruction is not shown as text; its quoted address becomes the Link of the run
    // made from the result. The PAGE result looks like the text before it, so the two share one
    // run, " now 3", and the count is three, not four.
    const TRichDocument doc = ReadRtf(
        R"({\rtf1 see {\field{\*\fldinst{HYPERLINK "https://example.org/a?b=1"}}{\fldrslt{\ul the page}}} now)"
        R"( {\field{\*\fldinst PAGE}{\fldrslt 3}}})");
    ASSERT_EQ(doc.Paragraphs.size(), 1);
    const QList<TRichRun>& runs = doc.Paragraphs[0].Runs;
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[1].Text, "the page");
    EXPECT_EQ(runs[1].Link, "https://example.org/a?b=1");
    EXPECT_TRUE(runs[1].Underline);
    EXPECT_EQ(runs[2].Text, " now 3") << "text after the field and another field's result carry no link";
    EXPECT_TRUE(runs[2].Link.isEmpty());
}

TEST(RtfReader, Pictures)
{
    // The size expected below comes from \picwgoal and \pichgoal, 600 by 300 twips, not from the 2
    // by 1 pixels of \picw and \pich. The second picture has its three bytes raw after \bin3 and
    // one delimiting space, so they must be taken by count and not read as hex or as RTF.
    const TRichDocument doc = ReadRtf("{\\rtf1 a{\\pict\\pngblip\\picw2\\pich1\\picwgoal600\\pichgoal300\n"
                                      + kPng.toHex() + "}b{\\pict\\jpegblip\\bin3 \xff\xd8\xff}c}");
    ASSERT_EQ(doc.Paragraphs.size(), 1);
    const QList<TRichRun>& runs = doc.Paragraphs[0].Runs;
    ASSERT_EQ(runs.size(), 5);
    ASSERT_TRUE(runs[1].Picture);
    EXPECT_EQ(runs[1].Picture->Data, kPng);
    EXPECT_EQ(runs[1].Picture->Format, "png");
    EXPECT_EQ(runs[1].Picture->WidthTwips, 600);
    EXPECT_EQ(runs[1].Picture->HeightTwips, 300);
    ASSERT_TRUE(runs[3].Picture);
    EXPECT_EQ(runs[3].Picture->Data, QByteArray("\xff\xd8\xff")) << "\\bin bytes are the picture";
    EXPECT_EQ(runs[4].Text, "c");
}

TEST(RtfReader, BrokenInputKeepsWhatWasRead)
{
    struct Case { QByteArray rtf; bool ok; const char* text; const char* why; };
    const Case cases[] = {
        {"{\\rtf1 {\\b kept} and {\\i more", false, "kept and more", "unbalanced: braces never closed"},
        {"{\\rtf1 done}} trailing}", true, "done", "text after the last brace is left"},
        {"plain words", false, "", "no rich text at all"},
        {"", false, "", "empty"},
        {"{\\rtf1 a\\bin999999", false, "a", "\\bin longer than the text"},
        {"{\\rtf1 a\\'4", false, "a", "cut inside \\'hh"},
        {"{\\rtf1 a\\", false, "a", "cut after a backslash"},
        {"{\\rtf1 a\\u99999999999999999999?b}", true, "ab", "a number too large for a character"},
    };
    for (const Case& c : cases) {
        bool ok = true;
        QString error;
        const TRichDocument doc = ReadRtf(c.rtf, &ok, &error);
        EXPECT_EQ(ok, c.ok) << c.why;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.why;
        EXPECT_EQ(doc.PlainText(), QString::fromUtf8(c.text)) << c.why;
    }
}

TEST(RtfReader, LargePicture)
{
    // Ten MiB become 20,971,520 hex digits, so work that grew with the square of the length would
    // show here as a very slow test. The bytes are no real JPEG; the reader has to store them
    // without decoding.
    const QByteArray data(10 * 1024 * 1024, '\x5a');
    const TRichDocument doc = ReadRtf("{\\rtf1{\\pict\\jpegblip " + data.toHex() + "}}");
    ASSERT_EQ(doc.Paragraphs.size(), 1);
    ASSERT_TRUE(doc.Paragraphs[0].Runs[0].Picture);
    EXPECT_EQ(doc.Paragraphs[0].Runs[0].Picture->Data.size(), data.size());
}

// Both writer tests use this model, so a change here affects the word list of the unrtf test too.
// Neighbouring runs must differ in formatting: the reader joins runs that look alike, and the
// model read back would then not equal the one written.
TRichDocument SampleDocument()
{
    TRichDocument doc;
    TRichParagraph first;
    first.Align = TRichAlign::Center;
    first.LeftIndent = 567;
    first.FirstIndent = -283;
    TRichRun bold = Run("Bold words");
    bold.Bold = true;
    bold.FontName = "DejaVu Sans";
    bold.HalfPoints = 28;
    first.Append(bold);
    TRichRun italic = Run(" and italic {braces} \\ café € 日本");
    italic.Italic = true;
    italic.Color = 0x336699;
    first.Append(italic);
    TRichRun link = Run("the link");
    link.Link = "https://example.org/?q=\"x\"";
    link.Underline = true;
    link.Background = 0xFFFF00;
    first.Append(link);
    doc.Paragraphs << first;
    TRichParagraph second;
    second.Align = TRichAlign::Right;
    second.RightIndent = 100;
    second.Append(Run("tab\tand\u2028break"));
    TRichRun picture;
    picture.Picture = TRichPicture{kPng, "png", 1440, 720};
    second.Append(picture);
    TRichRun strike = Run("struck");
    strike.Strike = true;
    second.Append(strike);
    // The empty paragraph at the end has to survive the round trip, although the reader lets a
    // trailing \par close the last paragraph without opening another.
    doc.Paragraphs << second << TRichParagraph();
    return doc;
}

TEST(RtfWriter, ReaderGivesTheModelBack)
{
    TRichDocument doc = SampleDocument();
    doc.Paragraphs[0].Runs[2].Link = "https://example.org/?q=%22x%22";  // quotes are escaped on the way
    bool ok = false;
    const TRichDocument back = ReadRtf(TRtfWriter::Write(SampleDocument()), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(back, doc);
    EXPECT_EQ(ReadRtf(TRtfWriter::Write(TRichDocument())), TRichDocument()) << "empty document";
}

QString Unrtf(const QByteArray& rtf, const QString& mode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.rtf");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(rtf);
    // Closing writes out Qt's buffer; unrtf is a separate process and could otherwise find a short
    // or empty file.
    file.close();
    QProcess peer;
    // unrtf writes the document's pictures beside where it runs.
    peer.setWorkingDirectory(dir.path());
    peer.start(QStandardPaths::findExecutable("unrtf"), {mode, path});
    peer.waitForFinished(30000);
    const QByteArray out = peer.readAllStandardOutput();
    return mode == "--text" ? QString::fromLatin1(out) : QString::fromUtf8(out);
}

TEST(RtfWriter, UnrtfReadsOurOutput)
{
    if (QStandardPaths::findExecutable("unrtf").isEmpty())
        GTEST_SKIP() << "unrtf is not installed (test.sh installs it)";
    const QByteArray rtf = TRtfWriter::Write(SampleDocument());
    // unrtf writes its text in Latin-1 and shows a link by its target.
    const QString text = Unrtf(rtf, "--text");
    // Holds the place of the last word found, so the loop checks order as well as presence. A
    // missing word gives -1, which fails the check, and qMax then keeps the old place so that the
    // next word is still judged on its own.
    qsizetype at = 0;
    for (const char* word : {"Bold", "words", "italic", "{braces}", "café", "example.org", "tab", "break", "struck"}) {
        const qsizetype found = text.indexOf(QString::fromUtf8(word), at);
        EXPECT_GE(found, at) << word << " in order in:\n" << text.toStdString();
        at = qMax(at, found);
    }
    const QString html = Unrtf(rtf, "--html");
    EXPECT_TRUE(html.contains("<b>Bold words")) << html.toStdString();
    // Other tags may stand between the italic tag and the words, so the pattern lets any number of
    // them and white space through.
    EXPECT_TRUE(html.contains(QRegularExpression("<i>(<[^>]*>)*\\s*and italic"))) << html.toStdString();
}

} // namespace
