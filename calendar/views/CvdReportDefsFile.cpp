// "ReportDefs.rdf": the component text form of one TvdReportManager. The
// reader is bound to that one schema; anything else refuses the file.
#include "calendar/views/CvdReportDefs.h"

#include <QHash>
#include <functional>

namespace {

// Parse compares the class name with this text letter for letter, while keywords and the manager's
// properties ignore letter case.
const QString kClass = QStringLiteral("TvdReportManager");

// A name and its number. The tables below serve both directions, NameOf for writing and ValueOf
// for reading, so one entry keeps the two in step.
struct TNamed {
    const char* Name;
    int Value;
};

const TNamed kColors[] = {
    {"clBlack", clBlack},       {"clMaroon", clMaroon},   {"clGreen", clGreen},
    {"clOlive", clOlive},       {"clNavy", clNavy},       {"clPurple", clPurple},
    {"clTeal", clTeal},         {"clGray", clGray},       {"clSilver", clSilver},
    {"clRed", clRed},           {"clLime", clLime},       {"clYellow", clYellow},
    {"clBlue", clBlue},         {"clFuchsia", clFuchsia}, {"clAqua", clAqua},
    {"clWhite", clWhite},       {"clNone", clNone},       {"clDefault", clDefault},
    {"clScrollBar", SystemColor(0)},        {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},             {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},      {"clMenuText", SystemColor(7)},
    {"clWindowText", SystemColor(8)},       {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkSpace", SystemColor(12)},    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},   {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},       {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},         {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},         {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
};

const TNamed kCharsets[] = {
    {"ANSI_CHARSET", 0},        {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},   {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},  {"JOHAB_CHARSET", 130},  {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},  {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},    {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186}, {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},      {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// The values are used as bits: StyleText tests them with & and Styles joins them with |.
const TNamed kStyles[] = {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                          {"fsStrikeOut", fsStrikeOut}};

template <size_t N>
QString NameOf(const TNamed (&table)[N], int value)
{
    // The first entry with the value wins, so where two names share a number the earlier one is
    // written.
    for (const TNamed& n : table)
        if (n.Value == value)
            return QString::fromLatin1(n.Name);
    // A value without a name, such as a custom colour, goes out as its decimal number, which Named
    // reads back.
    return QString::number(value);
}

template <size_t N>
std::optional<int> ValueOf(const TNamed (&table)[N], const QString& name)
{
    // CLRED finds clRed. A miss is left to the caller to report, as only Named has the token and
    // its line.
    for (const TNamed& n : table)
        if (name.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0)
            return n.Value;
    return std::nullopt;
}

// --- writing

QString Quoted(const QString& text)
{
    // open tells whether a quoted run is under way. Printable ASCII goes inside quotes, everything
    // else becomes #code outside them: a, tab, b gives 'a'#9'b'. A line break thus never appears
    // raw, which matters because ReadString refuses a quoted run that meets one.
    QString out;
    bool open = false;
    for (QChar c : text) {
        const bool plain = c.unicode() >= 32 && c.unicode() < 127;
        if (plain != open) {
            out += u'\'';
            open = plain;
        }
        // Codes are UTF-16 units, so a character beyond 65535 becomes two of them, which
        // ReadString joins again. A quote in the text is doubled: It's gives 'It''s'.
        if (!plain)
            out += u'#' + QString::number(c.unicode());
        else
            out += c == u'\'' ? QStringLiteral("''") : QString(c);
    }
    if (open)
        out += u'\'';
    // The loop adds nothing for an empty text, such as an empty font name, yet the reader needs a
    // string after the =.
    return out.isEmpty() ? QStringLiteral("''") : out;
}

QString StyleText(TFontStyles style)
{
    // Names follow the table's order: bold with italic gives [fsBold, fsItalic], no style gives
    // []. Styles accepts both.
    QStringList names;
    for (const TNamed& n : kStyles)
        if (style & unsigned(n.Value))
            names << QString::fromLatin1(n.Name);
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

// Collects the text line by line. One depth step is two blanks: the object sits at 0, its
// properties at 1, an item at 2 and the item's properties at 3. The reader skips blanks and does
// not depend on this.
class TWriter {
public:
    QString Text;
    // Lines end in CR LF. The lexer counts the LF alone, so its line numbers still match.
    void Line(int depth, const QString& text) { Text += QString(depth * 2, u' ') + text + QStringLiteral("\r\n"); }
    void Prop(int depth, const QString& name, const QString& value) { Line(depth, name + QStringLiteral(" = ") + value); }
};

void WriteFont(TWriter& w, const QString& name, const TvdReportFont& font)
{
    // A font equal to a new one is left out whole; otherwise all five fields are written, even
    // those that kept their default.
    if (font == TvdReportFont())
        return;
    w.Prop(3, name + QStringLiteral(".Charset"), NameOf(kCharsets, font.Charset));
    w.Prop(3, name + QStringLiteral(".Color"), NameOf(kColors, font.Color));
    w.Prop(3, name + QStringLiteral(".Height"), QString::number(font.Height));
    w.Prop(3, name + QStringLiteral(".Name"), Quoted(font.Name));
    w.Prop(3, name + QStringLiteral(".Style"), StyleText(font.Style));
}

// Positions are compared with a new definition's, so a value that equals the
// declared default but not the creation value still comes back.
void WritePos(TWriter& w, const QString& name, const TReportImagePos& pos, const TReportImagePos& initial)
{
    // A field skipped here must come back from the definition that Items gets from Add, so that
    // one's creation values and initial have to agree.
    if (pos.Height != initial.Height)
        w.Prop(3, name + QStringLiteral(".Height"), QString::number(pos.Height));
    if (pos.Width != initial.Width)
        w.Prop(3, name + QStringLiteral(".Width"), QString::number(pos.Width));
    if (pos.Top != initial.Top)
        w.Prop(3, name + QStringLiteral(".Top"), QString::number(pos.Top));
    // Left is written without a comparison, so each item holds at least four lines, one for each
    // image position.
    w.Prop(3, name + QStringLiteral(".Left"), QString::number(pos.Left));
    if (pos.Visible != initial.Visible)
        w.Prop(3, name + QStringLiteral(".Visible"), pos.Visible ? QStringLiteral("True") : QStringLiteral("False"));
}

void WriteDef(TWriter& w, const TvdReportDef& d)
{
    const TvdReportDef initial;
    const auto text = [&](const char* name, const QString& value) {
        if (!value.isEmpty())
            w.Prop(3, QString::fromLatin1(name), Quoted(value));
    };
    // The order matters to the file's look alone: ItemProperty looks names up and takes them in
    // any order.
    text("ReportDisplayName", d.ReportDisplayName);
    text("ReportClassName", d.ReportClassName);
    text("Heading1", d.Heading1);
    text("Heading2", d.Heading2);
    text("Heading3", d.Heading3);
    WriteFont(w, QStringLiteral("Heading1Font"), d.Heading1Font);
    WriteFont(w, QStringLiteral("Heading2Font"), d.Heading2Font);
    WriteFont(w, QStringLiteral("Heading3Font"), d.Heading3Font);
    text("Footer1", d.Footer1);
    text("Footer2", d.Footer2);
    text("Footer3", d.Footer3);
    WriteFont(w, QStringLiteral("Footer1Font"), d.Footer1Font);
    WriteFont(w, QStringLiteral("Footer2Font"), d.Footer2Font);
    WriteFont(w, QStringLiteral("Footer3Font"), d.Footer3Font);
    WritePos(w, QStringLiteral("DayViewPos"), d.DayViewPos, initial.DayViewPos);
    WritePos(w, QStringLiteral("TaskGridPos"), d.TaskGridPos, initial.TaskGridPos);
    WritePos(w, QStringLiteral("MonthPos"), d.MonthPos, initial.MonthPos);
    WritePos(w, QStringLiteral("PlannerPos"), d.PlannerPos, initial.PlannerPos);
}

// --- reading

enum class TTok { End, Ident, Number, String, Symbol };

// As created this is an End token, which Next returns again on each call once the text has run
// out.
struct TToken {
    TTok Kind = TTok::End;
    QString Text;
    int Line = 1;
};

// Thrown by the lexer and the parser at the first thing they can't take, and caught in
// ReportDefsFromText.
class TParseError {
public:
    QString Message;
};

// Cuts the text into tokens on demand, one for each Next, with FPos at the first character not yet
// used. It checks strings itself and leaves the judging of words, numbers and symbols to TParser.
class TLexer {
public:
    explicit TLexer(const QString& text) : FText(text) {}

    TToken Next()
    {
        SkipBlanks();
        TToken t;
        // Taken after the blanks, so the token carries the line it starts on, not the one where
        // the token before it ended.
        t.Line = FLine;
        if (FPos >= FText.size())
            return t;
        const QChar c = FText[FPos];
        if (c == u'\'' || c == u'#') {
            t.Kind = TTok::String;
            t.Text = ReadString();
        } else if (c.isLetter() || c == u'_') {
            t.Kind = TTok::Ident;
            // The dot belongs to the word, so Heading1Font.Color is one token, split later by
            // ItemProperty. A > does not, so the writer's end> still reads as end and >.
            while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'_' || FText[FPos] == u'.'))
                t.Text += FText[FPos++];
        } else if (c.isDigit() || c == u'-' || c == u'$') {
            t.Kind = TTok::Number;
            t.Text += FText[FPos++];
            // Letters are taken for the hexadecimal digits after $. This also makes 12abc one
            // token, which Integer refuses whole instead of leaving abc behind.
            while (FPos < FText.size() && (FText[FPos].isLetterOrNumber()))
                t.Text += FText[FPos++];
        } else {
            t.Kind = TTok::Symbol;
            t.Text = FText[FPos++];
        }
        return t;
    }

    int Line() const { return FLine; }

private:
    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos].isSpace()) {
            if (FText[FPos] == u'\n')
                ++FLine;
            ++FPos;
        }
    }
    // The reason is filled in last, so a %1 inside it is not taken for a place to fill.
    [[noreturn]] void Fail(const QString& why) { throw TParseError{QStringLiteral("line %1: %2").arg(FLine).arg(why)}; }

    // Quoted runs and #nnn characters next to each other are one string.
    QString ReadString()
    {
        // 'a'#9'b' passes the loop three times and gives a, tab, b. The first character outside a
        // run that is neither quote nor # ends the string and stays for Next.
        QString out;
        while (FPos < FText.size()) {
            const QChar c = FText[FPos];
            if (c == u'\'') {
                ++FPos;
                for (;;) {
                    // A run must close on its own line, or one missing quote would swallow the
                    // lines after it.
                    if (FPos >= FText.size() || FText[FPos] == u'\n')
                        Fail(QStringLiteral("unterminated string"));
                    if (FText[FPos] == u'\'') {
                        // Two quotes in a row stand for one in the text; a single quote closes the
                        // run.
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == u'\'') {
                            out += u'\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    out += FText[FPos++];
                }
            } else if (c == u'#') {
                ++FPos;
                QString digits;
                while (FPos < FText.size() && FText[FPos].isDigit())
                    digits += FText[FPos++];
                bool ok = false;
                const uint code = digits.toUInt(&ok);
                // A # without decimal digits fails the conversion too. 65535 is the limit because
                // a code fills one UTF-16 unit.
                if (!ok || code > 0xFFFF)
                    Fail(QStringLiteral("bad character code"));
                out += QChar(char16_t(code));
            } else {
                break;
            }
        }
        return out;
    }

    QString FText;
    qsizetype FPos = 0;
    int FLine = 1;
};

// Reads by recursive descent with one token of lookahead. FTok is the next token not yet used;
// Take and Expect check it and move on, and each method that reads a value leaves FTok on the
// token after it. The first error throws, so there is no recovery and no partial result.
class TParser {
public:
    // The first token is read here, so construction can throw as well and belongs inside the
    // caller's try.
    explicit TParser(const QString& text) : FLex(text) { Advance(); }

    TvdReportDefs Parse()
    {
        Expect(TTok::Ident, QStringLiteral("object"));
        const TToken first = Take(TTok::Ident, QStringLiteral("a name"));
        // Without a colon the single word is the class, as in object TvdReportManager. With one,
        // the word after the colon replaces it, and the object's own name is not kept.
        QString className = first.Text;
        if (FTok.Kind == TTok::Symbol && FTok.Text == u":") {
            Advance();
            className = Take(TTok::Ident, QStringLiteral("a class name")).Text;
        }
        if (className != kClass)
            Fail(QStringLiteral("the object is a %1, not a %2").arg(className, kClass));
        TvdReportDefs defs;
        while (!IsIdent(QStringLiteral("end")))
            ManagerProperty(defs);
        Advance();
        // Text after the closing end refuses the whole file, even though the object itself was
        // read.
        if (FTok.Kind != TTok::End)
            Fail(QStringLiteral("text after the object's end"));
        return defs;
    }

private:
    void ManagerProperty(TvdReportDefs& defs)
    {
        const TToken name = Take(TTok::Ident, QStringLiteral("a property"));
        Expect(TTok::Symbol, QStringLiteral("="));
        // FileName, Left, Top and ReportEngine are checked for syntax and dropped; nothing of them
        // reaches defs. A file name given to ReportDefsToText therefore does not come back.
        if (Is(name, "FileName")) {
            String();
        } else if (Is(name, "Left") || Is(name, "Top")) {
            Integer();
        } else if (Is(name, "ReportEngine")) {
            Take(TTok::Ident, QStringLiteral("a component name"));
        } else if (Is(name, "ReportDefs")) {
            // A repeated ReportDefs property appends to the definitions already read.
            Items(defs);
        } else {
            FailAt(name, QStringLiteral("unknown property %1").arg(name.Text));
        }
    }

    void Items(TvdReportDefs& defs)
    {
        Expect(TTok::Symbol, QStringLiteral("<"));
        while (!(FTok.Kind == TTok::Symbol && FTok.Text == u">")) {
            // Gives a list cut off between two items its own message; inside an item IsIdent
            // reports the end of the text.
            if (FTok.Kind == TTok::End)
                Fail(QStringLiteral("the list of definitions is not closed with >"));
            Expect(TTok::Ident, QStringLiteral("item"));
            // The definition joins the list before its properties are read. An error further on
            // discards the whole list, so a half-filled definition is not returned.
            TvdReportDef& def = defs.Add();
            while (!IsIdent(QStringLiteral("end")))
                ItemProperty(def);
            Advance();
        }
        Advance();
    }

    void ItemProperty(TvdReportDef& d)
    {
        const TToken name = Take(TTok::Ident, QStringLiteral("a property"));
        Expect(TTok::Symbol, QStringLiteral("="));
        const QString n = name.Text;
        // The tables map property names to member pointers and are built on the first call. These
        // lookups respect letter case, unlike those in ManagerProperty.
        static const QHash<QString, QString TvdReportDef::*> kTexts = {
            {QStringLiteral("ReportDisplayName"), &TvdReportDef::ReportDisplayName},
            {QStringLiteral("ReportClassName"), &TvdReportDef::ReportClassName},
            {QStringLiteral("Heading1"), &TvdReportDef::Heading1}, {QStringLiteral("Heading2"), &TvdReportDef::Heading2},
            {QStringLiteral("Heading3"), &TvdReportDef::Heading3}, {QStringLiteral("Footer1"), &TvdReportDef::Footer1},
            {QStringLiteral("Footer2"), &TvdReportDef::Footer2},   {QStringLiteral("Footer3"), &TvdReportDef::Footer3},
        };
        static const QHash<QString, TvdReportFont TvdReportDef::*> kFonts = {
            {QStringLiteral("Heading1Font"), &TvdReportDef::Heading1Font},
            {QStringLiteral("Heading2Font"), &TvdReportDef::Heading2Font},
            {QStringLiteral("Heading3Font"), &TvdReportDef::Heading3Font},
            {QStringLiteral("Footer1Font"), &TvdReportDef::Footer1Font},
            {QStringLiteral("Footer2Font"), &TvdReportDef::Footer2Font},
            {QStringLiteral("Footer3Font"), &TvdReportDef::Footer3Font},
        };
        static const QHash<QString, TReportImagePos TvdReportDef::*> kPositions = {
            {QStringLiteral("DayViewPos"), &TvdReportDef::DayViewPos},
            {QStringLiteral("TaskGridPos"), &TvdReportDef::TaskGridPos},
            {QStringLiteral("MonthPos"), &TvdReportDef::MonthPos},
            {QStringLiteral("PlannerPos"), &TvdReportDef::PlannerPos},
        };
        if (kTexts.contains(n)) {
            d.*kTexts.value(n) = String();
            return;
        }
        // Heading1Font.Color has its dot at 12, which gives the owner Heading1Font and the field
        // Color. Without a dot indexOf returns -1, and the tests for dot > 0 lead to the error
        // below.
        const qsizetype dot = n.indexOf(u'.');
        const QString owner = n.left(dot);
        const QString field = n.mid(dot + 1);
        if (dot > 0 && kFonts.contains(owner) && FontField(d.*kFonts.value(owner), field))
            return;
        if (dot > 0 && kPositions.contains(owner) && PosField(d.*kPositions.value(owner), field))
            return;
        FailAt(name, QStringLiteral("unknown property %1").arg(n));
    }

    // Returns false for an unknown field before it takes a token, so the caller can report the
    // full property name. PosField does the same.
    bool FontField(TvdReportFont& font, const QString& field)
    {
        if (field == u"Charset")
            font.Charset = Named(kCharsets, QStringLiteral("character set"));
        else if (field == u"Color")
            font.Color = Named(kColors, QStringLiteral("colour"));
        else if (field == u"Height")
            font.Height = Integer();
        else if (field == u"Name")
            font.Name = String();
        else if (field == u"Style")
            font.Style = Styles();
        else
            return false;
        return true;
    }

    bool PosField(TReportImagePos& pos, const QString& field)
    {
        if (field == u"Left")
            pos.Left = Integer();
        else if (field == u"Top")
            pos.Top = Integer();
        else if (field == u"Width")
            pos.Width = Integer();
        else if (field == u"Height")
            pos.Height = Integer();
        else if (field == u"Visible")
            pos.Visible = Boolean();
        else
            return false;
        return true;
    }

    // --- values

    QString String()
    {
        // The writer puts each text on one line however long it is; the joined form is accepted
        // for files written elsewhere.
        QString text = Take(TTok::String, QStringLiteral("a quoted text")).Text;
        // Long texts continue on the next line after a "+".
        while (FTok.Kind == TTok::Symbol && FTok.Text == u"+") {
            Advance();
            text += Take(TTok::String, QStringLiteral("a quoted text")).Text;
        }
        return text;
    }

    int Integer()
    {
        const TToken t = Take(TTok::Number, QStringLiteral("a number"));
        bool ok = false;
        // Hexadecimal goes through an unsigned conversion so that all 32 bits fit: $FFFFFFFF
        // becomes -1. A decimal outside the int range fails, and so does a lone $.
        const int value = t.Text.startsWith(u'$') ? int(t.Text.mid(1).toUInt(&ok, 16)) : t.Text.toInt(&ok);
        if (!ok)
            FailAt(t, QStringLiteral("%1 is not a number").arg(t.Text));
        return value;
    }

    bool Boolean()
    {
        const TToken t = Take(TTok::Ident, QStringLiteral("True or False"));
        if (Is(t, "True"))
            return true;
        if (Is(t, "False"))
            return false;
        FailAt(t, QStringLiteral("%1 is not True or False").arg(t.Text));
    }

    template <size_t N>
    int Named(const TNamed (&table)[N], const QString& what)
    {
        // A number is taken as it stands, without a look at the table. This is the way back for
        // values that NameOf had no name for.
        if (FTok.Kind == TTok::Number)
            return Integer();
        const TToken t = Take(TTok::Ident, what);
        const std::optional<int> value = ValueOf(table, t.Text);
        if (!value)
            FailAt(t, QStringLiteral("unknown %1 %2").arg(what, t.Text));
        return *value;
    }

    TFontStyles Styles()
    {
        Expect(TTok::Symbol, QStringLiteral("["));
        TFontStyles style = 0;
        // [] skips the loop. A name is followed by a comma or the bracket, and a comma right
        // before the bracket is accepted: [fsBold,] is bold.
        while (!(FTok.Kind == TTok::Symbol && FTok.Text == u"]")) {
            style |= unsigned(Named(kStyles, QStringLiteral("font style")));
            if (FTok.Kind == TTok::Symbol && FTok.Text == u",")
                Advance();
            else if (!(FTok.Kind == TTok::Symbol && FTok.Text == u"]"))
                Fail(QStringLiteral("the font style set is not closed with ]"));
        }
        Advance();
        return style;
    }

    // --- tokens

    void Advance() { FTok = FLex.Next(); }
    static bool Is(const TToken& t, const char* name) { return t.Text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }
    // At the end of the text this throws rather than answer false, so a missing end is reported as
    // such and not as a missing property.
    bool IsIdent(const QString& word) const
    {
        if (FTok.Kind == TTok::End)
            Fail(QStringLiteral("the text ends before \"%1\"").arg(word));
        return FTok.Kind == TTok::Ident && FTok.Text.compare(word, Qt::CaseInsensitive) == 0;
    }
    // what is only wording for the error. The token is copied first because Advance overwrites
    // FTok.
    TToken Take(TTok kind, const QString& what)
    {
        if (FTok.Kind != kind)
            Fail(QStringLiteral("%1 expected").arg(what));
        TToken t = FTok;
        Advance();
        return t;
    }
    // Kind and text must both match, so a quoted 'item' does not pass for the word item.
    void Expect(TTok kind, const QString& text)
    {
        if (FTok.Kind != kind || FTok.Text.compare(text, Qt::CaseInsensitive) != 0)
            Fail(QStringLiteral("\"%1\" expected").arg(text));
        Advance();
    }
    [[noreturn]] void Fail(const QString& why) const { throw TParseError{QStringLiteral("line %1: %2").arg(FTok.Line).arg(why)}; }
    [[noreturn]] static void FailAt(const TToken& t, const QString& why)
    {
        throw TParseError{QStringLiteral("line %1: %2").arg(t.Line).arg(why)};
    }

    TLexer FLex;
    TToken FTok;
};

} // namespace

QByteArray ReportDefsToText(const QString& name, const QString& fileName, const TvdReportDefs& defs)
{
    // name goes out unquoted, so it must read as one identifier: a letter or underscore first,
    // then letters, digits, underscores or dots. The reader refuses the text made from an empty
    // name.
    TWriter w;
    w.Line(0, QStringLiteral("object %1: %2").arg(name, kClass));
    if (!fileName.isEmpty())
        w.Prop(1, QStringLiteral("FileName"), Quoted(fileName));
    if (defs.Count() > 0) {
        w.Prop(1, QStringLiteral("ReportDefs"), QStringLiteral("<"));
        for (int i = 0; i < defs.Count(); ++i) {
            w.Line(2, QStringLiteral("item"));
            WriteDef(w, defs.GetItem(i));
            // The list's closing > shares the last item's line: three definitions end in end, end
            // and end>.
            w.Line(2, i + 1 == defs.Count() ? QStringLiteral("end>") : QStringLiteral("end"));
        }
    }
    w.Line(0, QStringLiteral("end"));
    return w.Text.toUtf8();
}

std::optional<TvdReportDefs> ReportDefsFromText(const QByteArray& text, QString* error)
{
    // error may be null and is written on failure only. Exceptions other than TParseError pass
    // through to the caller.
    try {
        return TParser(QString::fromUtf8(text)).Parse();
    } catch (const TParseError& e) {
        if (error)
            *error = e.Message;
        return std::nullopt;
    }
}
