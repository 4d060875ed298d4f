/*
 * Turns RTF bytes into a TRichDocument in one forward pass. The main loop splits the input into
 * braces, control words and plain text; braces push and pop a stack of groups, and control words
 * change the group on top. Text goes where that group's destination sends it: into the current
 * paragraph, a font or colour table, a field's instruction, or nowhere. Bytes in a code page are
 * gathered first and decoded together, so they must be flushed before the group or its look
 * changes.
 */
#include "foundation/CRtfReader.h"

#include "foundation/CCodePages.h"

#include <QHash>
#include <algorithm>
#include <cctype>
#include <QSet>
#include <QRegularExpression>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

enum class TDest { Text, FontTable, ColorTable, FieldInst, Picture, Skip };

struct TParaLook {
    TRichAlign Align = TRichAlign::Left;
    int Left = 0;
    int Right = 0;
    int First = 0;
};

// What a group carries; a closing brace brings the enclosing group's back.
struct TGroup {
    // A new group starts as a copy of the enclosing one, so a destination also holds for the
    // groups nested in it until one of them sets its own.
    TDest Dest = TDest::Text;
    TRichRun Look;
    TParaLook Para;
    int CodePage = 0;  // of the current font; 0 = the document's
    int SkipAfterUnicode = 1;
};

struct TFont {
    QString Name;
    int CodePage = 0;
};

struct TColor {
    int Red = 0, Green = 0, Blue = 0;
    // Stays false for an entry with no components, such as the lone ";" that often opens a colour
    // table; such an entry becomes "no colour".
    bool Set = false;
};

struct TField {
    QString Instruction;
    // The stack size when \field was read; the field is dropped once the stack is smaller than
    // this.
    int Depth = 0;
};

struct TPict {
    QByteArray Format;
    QByteArray Hex;
    QByteArray Binary;
    int GoalWidth = 0, GoalHeight = 0;
    int ScaleX = 100, ScaleY = 100;
};

// The code page of a font character set; 0 when the document's applies.
int CodePageOfCharset(int charset)
{
    // Character set 238 gives 1250, for example. Sets not listed, 0 among them, give 0, and the
    // search for a code page goes on in Bytes.
    static const QHash<int, int> kPages = {
        {77, 10000}, {128, 932}, {129, 949}, {130, 1361}, {134, 936}, {136, 950}, {161, 1253},
        {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
        {222, 874},  {238, 1250}, {254, 437}, {255, 850}};
    return kPages.value(charset, 0);
}

QChar SpecialCharacter(const QByteArray& word)
{
    // Cells end in a tab here and \row ends the paragraph in ParagraphWord, so a table row becomes
    // one line of tab-separated text. An unknown word gives the null character, which Word takes
    // as "not special".
    static const QHash<QByteArray, char16_t> kChars = {
        {"emdash", 0x2014},  {"endash", 0x2013},    {"lquote", 0x2018},    {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022},  {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005},   {"tab", u'\t'},        {"cell", u'\t'},
        {"line", 0x2028}};
    return QChar(kChars.value(word, 0));
}

bool IsSkippedDestination(const QByteArray& word)
{
    // These hold no body text and may come without the \* mark, so they must be known by name.
    // nonshppict repeats a picture already given in shppict, which would otherwise appear twice.
    static const QSet<QByteArray> kWords = {
        "stylesheet", "info",     "header",   "headerl",  "headerr",    "headerf",
        "footer",     "footerl",  "footerr",  "footerf",  "footnote",   "filetbl",
        "revtbl",     "rsidtbl",  "listtable", "listoverridetable", "pgdsctbl",
        "xmlnstbl",   "nonshppict", "annotation", "atnid", "atnauthor", "private"};
    return kWords.contains(word);
}

// The target of a "HYPERLINK" field; a "\l" switch names a place in the page.
QString HyperlinkTarget(const QString& instruction)
{
    static const QRegularExpression kLink(
        QStringLiteral(R"re(^\s*HYPERLINK\s+(\\l\s+)?(?:"([^"]*)"|(\S+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kLink.match(instruction);
    if (!m.hasMatch())
        return {};
    // HYPERLINK "page.htm" gives page.htm, and HYPERLINK \l "intro" gives #intro. The third
    // capture serves a target written without quotes.
    const QString target = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    return m.capturedLength(1) ? QLatin1Char('#') + target : target;
}

class TRtfParser {
public:
    TRtfParser(const QByteArray& rtf, TRichDocument* doc) : In(rtf), Doc(doc) {}

    bool Run(QString* error);

private:
    void ReadControl();
    void ReadWord();
    void ReadPlain();
    void OpenGroup();
    void CloseGroup();
    void Word(const QByteArray& word, bool hasParam, int param);
    bool CharacterWord(const QByteArray& word, bool hasParam, int param);
    bool ParagraphWord(const QByteArray& word, int param);
    bool DestinationWord(const QByteArray& word);
    void TableWord(const QByteArray& word, int param);
    void PictWord(const QByteArray& word, int param);
    void Bytes(const QByteArray& bytes);
    void Text(const QString& text);
    void FlushBytes();
    void EndParagraph();
    void EndPicture();
    void SkipBinary(int length);
    bool Skipping();

    TGroup& Top() { return Stack.last(); }

    // A reference, not a copy: the input must outlive the parser.
    const QByteArray& In;
    TRichDocument* Doc;
    qsizetype Pos = 0;
    QList<TGroup> Stack;
    TRichParagraph Current;
    QByteArray PendingBytes;
    int PendingCodePage = 0;
    int DocumentCodePage = 0;
    int DefaultFont = -1;
    QHash<int, TFont> Fonts;
    int FontEntry = 0;
    QList<std::optional<quint32>> Colors;
    TColor ColorEntry;
    QList<TField> Fields;
    TPict Pict;
    int SkipCount = 0;
    bool Ignorable = false;
    bool Ended = false;
};

bool TRtfParser::Run(QString* error)
{
    // This check also ensures that the first step opens a group, so the stack is not empty until
    // the outermost brace closes and ends the loop.
    if (!In.startsWith("{\\rtf")) {
        *error = QStringLiteral("The text is not rich text.");
        return false;
    }
    DocumentCodePage = CodePages::SystemCodePage();
    while (Pos < In.size() && !Ended) {
        const char c = In.at(Pos);
        if (c == '{')
            OpenGroup();
        else if (c == '}')
            CloseGroup();
        else if (c == '\\')
            ReadControl();
        else if (c == '\r' || c == '\n')
            ++Pos;
        else
            ReadPlain();
    }
    FlushBytes();
    // Only a paragraph with runs is added here, so a text ending in \par gets no empty one after
    // it.
    if (!Current.Runs.isEmpty())
        EndParagraph();
    if (!Ended) {
        *error = QStringLiteral("The rich text breaks off before its end; the text up to there was kept.");
        return false;
    }
    return true;
}

void TRtfParser::OpenGroup()
{
    ++Pos;
    // Bytes still waiting belong to the enclosing group and must be decoded before the new one
    // covers it.
    FlushBytes();
    SkipCount = 0;
    Stack.append(Stack.isEmpty() ? TGroup() : Top());
}

void TRtfParser::CloseGroup()
{
    ++Pos;
    FlushBytes();
    SkipCount = 0;
    if (Stack.isEmpty())
        return;
    // Must come before the group is popped, since the last paragraph takes its alignment and
    // indents from it.
    if (Stack.size() == 1 && !Current.Runs.isEmpty())
        EndParagraph();
    const TDest closing = Top().Dest;
    Stack.removeLast();
    // Groups nested inside a picture inherit its destination, so the picture is complete only when
    // the group below is no longer a picture.
    if (closing == TDest::Picture && (Stack.isEmpty() || Top().Dest != TDest::Picture))
        EndPicture();
    // A \field read at depth 3 is dropped when its group closes and leaves 2 groups; its
    // instruction and result groups lie deeper and still find it.
    while (!Fields.isEmpty() && Fields.last().Depth > Stack.size())
        Fields.removeLast();
    Ended = Stack.isEmpty();
}

bool TRtfParser::Skipping()
{
    // Each call uses up one fallback character, so it must be asked once per item: an escaped
    // byte, a control symbol and a control word count as one each.
    if (SkipCount == 0)
        return false;
    --SkipCount;
    return true;
}

void TRtfParser::ReadControl()
{
    if (Pos + 1 >= In.size()) {
        ++Pos;
        return;
    }
    const char c = In.at(Pos + 1);
    if (IsAsciiLetter(c)) {
        ReadWord();
        return;
    }
    Pos += 2;
    if (c == '\'') {
        const QByteArray hex = In.mid(Pos, 2);
        Pos += hex.size();
        const bool valid = hex.size() == 2 && std::all_of(hex.begin(), hex.end(), [](char h) { return std::isxdigit(uchar(h)); });
        // Skipping() stands first so that a malformed escape still counts as a fallback character.
        // The bytes are not turned into text yet, because a character may take two escapes:
        // \'82\'a0 is one character in code page 932.
        if (!Skipping() && valid)
            Bytes(QByteArray::fromHex(hex));
        return;
    }
    if (Skipping())
        return;
    FlushBytes();
    switch (c) {
    case '*': Ignorable = true; break;
    case '~': Text(QString(QChar(0x00A0))); break;
    case '_': Text(QString(QChar(0x2011))); break;
    case '\r':
    case '\n': Word("par", false, 0); break;
    case '\\':
    case '{':
    case '}': Text(QString(QLatin1Char(c))); break;
    default: break;  // optional hyphen and unknown symbols
    }
}

void TRtfParser::ReadWord()
{
    const qsizetype start = ++Pos;
    while (Pos < In.size() && IsAsciiLetter(In.at(Pos)))
        ++Pos;
    const QByteArray word = In.mid(start, Pos - start);
    const qsizetype number = Pos;
    if (Pos < In.size() && In.at(Pos) == '-')
        ++Pos;
    while (Pos < In.size() && IsAsciiDigit(In.at(Pos)))
        ++Pos;
    // A minus sign without digits is no parameter; the position then goes back so that the sign is
    // read as text.
    const bool hasParam = Pos > number && In.at(Pos - 1) != '-';
    bool fits = false;
    qint64 value = hasParam ? In.mid(number, Pos - number).toLongLong(&fits) : 0;
    // A number too long even for 64 bits becomes the nearest int limit by its sign.
    if (hasParam && !fits)
        value = In.at(number) == '-' ? INT_MIN : INT_MAX;
    const int param = int(qBound<qint64>(INT_MIN, value, qint64(INT_MAX)));
    if (!hasParam)
        Pos = number;
    // One space ends the word and is not text: in "\fs24 Hi" the text is "Hi". Further spaces are
    // kept.
    if (Pos < In.size() && In.at(Pos) == ' ')
        ++Pos;
    // Handled before the fallback check, because the raw bytes may hold braces and backslashes and
    // must be jumped over in all cases.
    if (word == "bin") {
        SkipBinary(param);
        return;
    }
    if (Skipping())
        return;
    Word(word, hasParam, param);
}

void TRtfParser::SkipBinary(int length)
{
    // A negative length becomes 0 and one past the end stops at the end of the input.
    const qsizetype n = qBound<qsizetype>(0, qsizetype(length), In.size() - Pos);
    if (!Stack.isEmpty() && Top().Dest == TDest::Picture)
        Pict.Binary.append(In.constData() + Pos, n);
    Pos += n;
}

void TRtfParser::ReadPlain()
{
    const qsizetype start = Pos;
    while (Pos < In.size()) {
        const char c = In.at(Pos);
        if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
            break;
        ++Pos;
    }
    qsizetype from = start;
    while (SkipCount > 0 && from < Pos) {
        --SkipCount;
        ++from;
    }
    if (from == Pos || Stack.isEmpty())
        return;
    const QByteArray chunk = In.mid(from, Pos - from);
    if (Top().Dest == TDest::Picture)
        Pict.Hex.append(chunk);
    else if (std::all_of(chunk.begin(), chunk.end(), [](char c) { return uchar(c) < 0x80; }))
        Text(QString::fromLatin1(chunk));
    else
        Bytes(chunk);
}

void TRtfParser::Word(const QByteArray& word, bool hasParam, int param)
{
    if (Stack.isEmpty())
        return;
    // Waiting bytes were written under the look and destination this word may change.
    FlushBytes();
    const bool ignorable = Ignorable;
    Ignorable = false;
    // Known destinations are tried before the \* mark is heeded, so {\*\fldinst ...} and
    // {\*\shppict ...} are read, while an unknown one such as {\*\generator ...} is skipped whole.
    if (DestinationWord(word))
        return;
    if (ignorable) {
        Top().Dest = TDest::Skip;
        return;
    }
    if (Top().Dest == TDest::Picture) {
        PictWord(word, param);
        return;
    }
    if (Top().Dest == TDest::FontTable || Top().Dest == TDest::ColorTable) {
        TableWord(word, param);
        return;
    }
    if (word == "u") {
        if (param >= -32768 && param <= 65535 && param != 0)
            Text(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
        SkipCount = Top().SkipAfterUnicode;
    } else if (word == "uc") {
        Top().SkipAfterUnicode = qMax(0, param);
    } else if (word == "ansicpg") {
        DocumentCodePage = param;
    } else if (word == "deff") {
        // Kept as a number, since the font table usually comes later; it is looked up when needed.
        DefaultFont = param;
    } else if (const QChar special = SpecialCharacter(word); !special.isNull()) {
        Text(QString(special));
    } else if (!CharacterWord(word, hasParam, param)) {
        ParagraphWord(word, param);
    }
}

bool TRtfParser::DestinationWord(const QByteArray& word)
{
    TGroup& g = Top();
    if (word == "fonttbl")
        g.Dest = TDest::FontTable;
    else if (word == "colortbl")
        g.Dest = TDest::ColorTable;
    else if (word == "pict") {
        g.Dest = TDest::Picture;
        // One TPict serves the whole parser, so data of an earlier picture must go first.
        Pict = TPict();
    } else if (word == "field")
        Fields.append({QString(), int(Stack.size())});
    else if (word == "fldinst")
        g.Dest = TDest::FieldInst;
    else if (word == "fldrslt")
        g.Look.Link = Fields.isEmpty() ? QString() : HyperlinkTarget(Fields.last().Instruction);
    else if (IsSkippedDestination(word))
        g.Dest = TDest::Skip;
    else
        return word == "shppict";
    return true;
}

bool TRtfParser::CharacterWord(const QByteArray& word, bool hasParam, int param)
{
    TRichRun& look = Top().Look;
    // A switch without a number turns on, as in \b, and with 0 turns off, as in \b0.
    const bool on = !hasParam || param != 0;
    if (word == "plain") {
        // The link comes from the field result and not from character formatting, so \plain must
        // not drop it.
        const QString link = look.Link;
        look = TRichRun();
        look.Link = link;
        look.FontName = Fonts.value(DefaultFont).Name;
        Top().CodePage = Fonts.value(DefaultFont).CodePage;
    } else if (word == "b")
        look.Bold = on;
    else if (word == "i")
        look.Italic = on;
    else if (word == "ulnone")
        look.Underline = false;
    else if (word.startsWith("ul") && word != "ulc")
        look.Underline = on;
    else if (word == "strike" || word == "striked")
        look.Strike = on;
    else if (word == "f") {
        look.FontName = Fonts.value(param).Name;
        Top().CodePage = Fonts.value(param).CodePage;
    } else if (word == "fs")
        look.HalfPoints = qMax(0, param);
    else if (word == "cf")
        look.Color = Colors.value(param);
    else if (word == "cb" || word == "highlight")
        look.Background = Colors.value(param);
    else
        return false;
    return true;
}

bool TRtfParser::ParagraphWord(const QByteArray& word, int param)
{
    TParaLook& para = Top().Para;
    if (word == "par" || word == "row" || word == "page" || word == "sect")
        EndParagraph();
    else if (word == "pard")
        para = TParaLook();
    else if (word == "ql")
        para.Align = TRichAlign::Left;
    else if (word == "qc")
        para.Align = TRichAlign::Center;
    else if (word == "qr")
        para.Align = TRichAlign::Right;
    else if (word == "qj")
        para.Align = TRichAlign::Justify;
    else if (word == "li")
        para.Left = param;
    else if (word == "ri")
        para.Right = param;
    else if (word == "fi")
        para.First = param;
    else
        return false;
    return true;
}

void TRtfParser::TableWord(const QByteArray& word, int param)
{
    if (Top().Dest == TDest::FontTable) {
        if (word == "f")
            FontEntry = param;
        else if (word == "fcharset")
            Fonts[FontEntry].CodePage = CodePageOfCharset(param);
        return;
    }
    if (word == "red")
        ColorEntry.Red = param;
    else if (word == "green")
        ColorEntry.Green = param;
    else if (word == "blue")
        ColorEntry.Blue = param;
    else
        return;
    ColorEntry.Set = true;
}

void TRtfParser::PictWord(const QByteArray& word, int param)
{
    if (word == "pngblip")
        Pict.Format = "png";
    else if (word == "jpegblip")
        Pict.Format = "jpeg";
    else if (word == "picwgoal")
        Pict.GoalWidth = param;
    else if (word == "pichgoal")
        Pict.GoalHeight = param;
    else if (word == "picscalex")
        Pict.ScaleX = param;
    else if (word == "picscaley")
        Pict.ScaleY = param;
}

void TRtfParser::EndPicture()
{
    // Data from \bin is preferred. fromHex passes over characters that are not hex digits.
    const QByteArray data = Pict.Binary.isEmpty() ? QByteArray::fromHex(Pict.Hex) : Pict.Binary;
    // A picture in a skipped group, a header for instance, finds a destination other than Text
    // below it and is dropped.
    if (Pict.Format.isEmpty() || data.isEmpty() || Stack.isEmpty() || Top().Dest != TDest::Text)
        return;
    TRichRun run = Top().Look;
    // A goal of 1440 twips at 50 percent is shown at 720. The product is taken in 64 bits because
    // two large ints could overflow, and without a goal the size is 0.
    run.Picture = TRichPicture{data, Pict.Format, int(qint64(Pict.GoalWidth) * Pict.ScaleX / 100),
                               int(qint64(Pict.GoalHeight) * Pict.ScaleY / 100)};
    Current.Append(run);
}

void TRtfParser::Bytes(const QByteArray& bytes)
{
    // The current font's page comes first, then the default font's, then the document's.
    int codePage = Top().CodePage ? Top().CodePage : Fonts.value(DefaultFont).CodePage;
    if (!codePage)
        codePage = DocumentCodePage;
    // Bytes of different pages cannot be decoded together, so those waiting are converted under
    // the old page first.
    if (codePage != PendingCodePage)
        FlushBytes();
    PendingCodePage = codePage;
    PendingBytes += bytes;
}

void TRtfParser::FlushBytes()
{
    if (PendingBytes.isEmpty())
        return;
    const QByteArray bytes = PendingBytes;
    // Cleared before Text is called, which would otherwise flush the same bytes again without end.
    PendingBytes.clear();
    Text(CodePages::CodePageToWide(bytes, PendingCodePage));
}

void TRtfParser::Text(const QString& text)
{
    // Text that needs no decoding must not overtake bytes that came before it.
    if (!PendingBytes.isEmpty())
        FlushBytes();
    TGroup& g = Top();
    switch (g.Dest) {
    case TDest::Text: {
        TRichRun run = g.Look;
        run.Text = text;
        Current.Append(run);
        break;
    }
    case TDest::FieldInst:
        if (!Fields.isEmpty())
            Fields.last().Instruction += text;
        break;
    case TDest::FontTable:
        // A name may arrive in several pieces, so it grows until the semicolon, where outer blanks
        // are cut off.
        for (const QChar c : text) {
            if (c == u';')
                Fonts[FontEntry].Name = Fonts[FontEntry].Name.trimmed();
            else
                Fonts[FontEntry].Name += c;
        }
        break;
    case TDest::ColorTable:
        // A semicolon closes an entry: \red255\green128\blue0; is stored as 0xFF8000. The entry is
        // then reset so that its values do not leak into the next.
        for (int i = 0; i < text.count(u';'); ++i) {
            const TColor c = ColorEntry;
            Colors.append(c.Set ? std::optional<quint32>(quint32(c.Red) << 16 | quint32(c.Green) << 8 | quint32(c.Blue))
                                : std::nullopt);
            ColorEntry = TColor();
        }
        break;
    default: break;
    }
}

void TRtfParser::EndParagraph()
{
    FlushBytes();
    // The settings in force at the paragraph's end apply to all of it, wherever in it they were
    // given.
    const TParaLook& para = Stack.isEmpty() ? TParaLook() : Top().Para;
    Current.Align = para.Align;
    Current.LeftIndent = para.Left;
    Current.RightIndent = para.Right;
    Current.FirstIndent = para.First;
    Doc->Paragraphs.append(Current);
    Current = TRichParagraph();
}

} // namespace

bool TRtfReader::Read(const QByteArray& rtf, TRichDocument* doc, QString* error)
{
    *doc = TRichDocument();
    // Both doc and error are written without a test, so neither may be null.
    error->clear();
    TRtfParser parser(rtf, doc);
    return parser.Run(error);
}
