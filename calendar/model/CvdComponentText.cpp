// The textual object form of the special-days component.
#include "calendar/model/CvdSpecialDays.h"

#include "calendar/model/CvdTextUtils.h"

namespace {

// Thrown anywhere in the reader and caught in TextToComponent, which hands Reason to its caller.
struct TTextError {
    QString Reason;
};

// Only characters 32 to 126 go between quotes; any other UTF-16 unit is written as # and its
// decimal code, so the output stays plain ASCII. The letter a followed by U+00E9 gives 'a'#233,
// and a quote inside the text is doubled. ReadQuoted reverses this.
QString QuotedText(const QString& text)
{
    QString out;
    bool open = false;
    for (QChar c : text) {
        const bool plain = c.unicode() >= 32 && c.unicode() < 127;
        // A quote mark is due exactly where quoted and coded characters meet; open remembers which
        // side the last character was on.
        if (plain != open)
            out += u'\'';
        open = plain;
        if (plain)
            out += c == u'\'' ? QStringLiteral("''") : QString(c);
        else
            out += u'#' + QString::number(c.unicode());
    }
    if (open)
        out += u'\'';
    // An empty text still needs its two quotes, or the property would have no value to read.
    return out.isEmpty() ? QStringLiteral("''") : out;
}

// No style gives "[]"; bold with italic gives "[fsBold, fsItalic]". The names must match the list
// in TakeStyle.
QString StyleSet(TFontStyles style)
{
    QStringList names;
    if (style & fsBold)
        names << QStringLiteral("fsBold");
    if (style & fsItalic)
        names << QStringLiteral("fsItalic");
    if (style & fsUnderline)
        names << QStringLiteral("fsUnderline");
    if (style & fsStrikeOut)
        names << QStringLiteral("fsStrikeOut");
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

// Day, Month and the font are written for each item, the other properties only when they differ
// from the value tested here. When read back, an omitted property keeps whatever days.Add() gave
// the new item, so these tests have to agree with the defaults of TSpecialDay.
void WriteItem(const TSpecialDay& day, QStringList& lines)
{
    const QString in = QStringLiteral("      ");
    lines << QStringLiteral("    item");
    lines << in + QStringLiteral("Day = ") + QString::number(day.Day());
    lines << in + QStringLiteral("Month = ") + QString::number(day.Month());
    if (day.Year() != 0)
        lines << in + QStringLiteral("Year = ") + QString::number(day.Year());
    // Colour 0 equals clBlack, so a black Color is left out too.
    if (day.Color() != 0)
        lines << in + QStringLiteral("Color = ") + ColorToIdent(day.Color());
    lines << in + QStringLiteral("Font.Charset = DEFAULT_CHARSET");
    lines << in + QStringLiteral("Font.Color = ") + ColorToIdent(day.Font().Color());
    lines << in + QStringLiteral("Font.Height = ") + QString::number(day.Font().Height());
    lines << in + QStringLiteral("Font.Name = ") + QuotedText(day.Font().Name());
    lines << in + QStringLiteral("Font.Style = ") + StyleSet(day.Font().Style());
    if (!day.SpecialDateName.isEmpty())
        lines << in + QStringLiteral("SpecialDateName = ") + QuotedText(day.SpecialDateName);
    if (!day.FixedDay)
        lines << in + QStringLiteral("FixedDay = False");
    if (!day.IsHoliday)
        lines << in + QStringLiteral("IsHoliday = False");
    if (!day.Enabled)
        lines << in + QStringLiteral("Enabled = False");
    lines << QStringLiteral("    end");
}

// Tokens of the object form: names, numbers, texts and single symbols.
struct TToken {
    // End is the default kind, so a freshly reset token already means the end of the text.
    enum Kind { Name, Number, Text, Symbol, End } K = End;
    QString Value;
};

// A recursive-descent reader with one token of lookahead. FToken holds the current token, not yet
// consumed; the Expect and Take methods check it, then call Next to move on. A mismatch throws
// TTextError and abandons the whole read, so no method has to hand an error code upwards.
class TObjectReader {
public:
    // Loading the first token can already throw, for example on an unterminated text, so
    // construction belongs inside the try block as well.
    explicit TObjectReader(const QString& text) : FText(text) { Next(); }

    // Accepts "object Name: TvdSpecialDays" and "object TvdSpecialDays". Reading stops at the
    // closing "end", and whatever follows it is not looked at.
    std::unique_ptr<TvdSpecialDays> ReadComponent()
    {
        ExpectName(QStringLiteral("object"));
        QString name = TakeName();
        // Whether the first name is the object or its class shows only at the next token: without
        // a colon it was the class, and name is cleared.
        QString className = name;
        if (IsSymbol(u':')) {
            Next();
            className = TakeName();
        } else {
            name.clear();
        }
        if (className != QLatin1String("TvdSpecialDays"))
            Fail(QStringLiteral("class %1 is not a special-days component").arg(className));
        auto component = std::make_unique<TvdSpecialDays>();
        component->Name = name;
        // The loop cannot run past the text, because IsName throws at its end.
        while (!IsName(QStringLiteral("end")))
            ReadComponentProperty(*component);
        return component;
    }

private:
    // Property names are compared with exact case, unlike the keywords checked by IsName. Values
    // such as FileName and the group strings are checked for their form and dropped, so texts that
    // carry them still load.
    void ReadComponentProperty(TvdSpecialDays& c)
    {
        const QString property = TakePropertyName();
        Expect(u'=');
        if (property == QLatin1String("AutoLoad"))
            TakeBool();
        else if (property == QLatin1String("ActiveGroup"))
            c.ActiveGroup = TakeText();
        else if (property == QLatin1String("FileName"))
            TakeText();
        else if (property == QLatin1String("SpecialDayGroups.Strings"))
            TakeTextList();
        else if (property == QLatin1String("SpecialDays"))
            ReadItems(c.SpecialDays());
        else
            Fail(QStringLiteral("unknown property %1").arg(property));
    }

    // Reads "<", any number of "item ... end" blocks and ">"; for "<>" the loop body never runs.
    void ReadItems(TSpecialDays& days)
    {
        Expect(u'<');
        while (!IsSymbol(u'>')) {
            ExpectName(QStringLiteral("item"));
            // The item joins the list before its properties are read. If one of them fails, the
            // exception destroys the component that owns the list, so no half-read item reaches
            // the caller.
            TSpecialDay* day = days.Add();
            while (!IsName(QStringLiteral("end")))
                ReadItemProperty(*day);
            Next();
        }
        Next();
    }

    // Each value goes to the item as soon as it is read, in the order of the text. Font.Size and
    // Font.Pitch are accepted although WriteItem does not produce them; charset and pitch are read
    // past without effect. An unknown property fails the whole read instead of being skipped.
    void ReadItemProperty(TSpecialDay& day)
    {
        const QString p = TakePropertyName();
        Expect(u'=');
        if (p == QLatin1String("Day"))
            day.SetDay(TakeInteger());
        else if (p == QLatin1String("Month"))
            day.SetMonth(TakeInteger());
        else if (p == QLatin1String("Year"))
            day.SetYear(TakeInteger());
        else if (p == QLatin1String("Color"))
            day.SetColor(TakeColor());
        else if (p == QLatin1String("Font.Color"))
            day.Font().SetColor(TakeColor());
        else if (p == QLatin1String("Font.Height"))
            day.Font().SetHeight(TakeInteger());
        else if (p == QLatin1String("Font.Size"))
            day.Font().SetSize(TakeInteger());
        else if (p == QLatin1String("Font.Name"))
            day.Font().SetName(TakeText());
        else if (p == QLatin1String("Font.Style"))
            day.Font().SetStyle(TakeStyle());
        else if (p == QLatin1String("Font.Charset") || p == QLatin1String("Font.Pitch"))
            TakeAtom();
        else if (p == QLatin1String("SpecialDateName"))
            day.SpecialDateName = TakeText();
        else if (p == QLatin1String("FixedDay"))
            day.FixedDay = TakeBool();
        else if (p == QLatin1String("IsHoliday"))
            day.IsHoliday = TakeBool();
        else if (p == QLatin1String("Enabled"))
            day.Enabled = TakeBool();
        else
            Fail(QStringLiteral("unknown property %1").arg(p));
    }

    // Being noreturn lets TakeBool end in this call without a return value.
    [[noreturn]] void Fail(const QString& reason) { throw TTextError{reason}; }

    bool IsSymbol(QChar c) const { return FToken.K == TToken::Symbol && FToken.Value == c; }
    bool IsName(const QString& name) const
    {
        // The loops that wait for "end" rely on this throw to finish on truncated text. It is
        // written out here because this method is const and Fail is not.
        if (FToken.K == TToken::End)
            throw TTextError{QStringLiteral("the text ends before \"end\"")};
        return FToken.K == TToken::Name && FToken.Value.compare(name, Qt::CaseInsensitive) == 0;
    }
    void Expect(QChar c)
    {
        if (!IsSymbol(c))
            Fail(QStringLiteral("\"%1\" expected").arg(c));
        Next();
    }
    void ExpectName(const QString& name)
    {
        if (!IsName(name))
            Fail(QStringLiteral("\"%1\" expected").arg(name));
        Next();
    }
    QString TakeName()
    {
        if (FToken.K != TToken::Name)
            Fail(QStringLiteral("a name expected"));
        const QString name = FToken.Value;
        Next();
        return name;
    }
    // The tokenizer ends a name at a dot, so the parts are joined again: Font, "." and Color
    // become "Font.Color".
    QString TakePropertyName()
    {
        QString name = TakeName();
        while (IsSymbol(u'.')) {
            Next();
            name += u'.' + TakeName();
        }
        return name;
    }
    int TakeInteger()
    {
        bool negative = false;
        // The minus arrives as a symbol of its own, so -11 is two tokens.
        if (IsSymbol(u'-')) {
            negative = true;
            Next();
        }
        bool ok = false;
        const qint64 v = FToken.K == TToken::Number ? FToken.Value.toLongLong(&ok) : 0;
        // The magnitude is tested before the sign is applied, so results lie between -2147483647
        // and 2147483647. Hexadecimal tokens such as $10 fail here, as toLongLong reads base 10.
        if (!ok || v > INT32_MAX)
            Fail(QStringLiteral("a whole number expected"));
        Next();
        return int(negative ? -v : v);
    }
    bool TakeBool()
    {
        if (IsName(QStringLiteral("True")) || IsName(QStringLiteral("False"))) {
            const bool value = FToken.Value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            Next();
            return value;
        }
        Fail(QStringLiteral("True or False expected"));
    }
    QString TakeText()
    {
        if (FToken.K != TToken::Text)
            Fail(QStringLiteral("a text expected"));
        QString text = FToken.Value;
        Next();
        // A text may be split into parts joined by +, also across lines: 'ab' + 'cd' gives abcd.
        while (IsSymbol(u'+')) {
            Next();
            if (FToken.K != TToken::Text)
                Fail(QStringLiteral("a text expected after +"));
            text += FToken.Value;
            Next();
        }
        return text;
    }
    // The texts follow one another without separators. A missing ")" ends in the failure of
    // TakeText, since neither the end of the text nor another token passes it.
    void TakeTextList()
    {
        Expect(u'(');
        while (!IsSymbol(u')'))
            TakeText();
        Next();
    }
    TColor TakeColor()
    {
        QString text;
        // Puts the sign back in front of the number, because IdentToColor expects it as part of
        // the text.
        if (IsSymbol(u'-')) {
            text = QStringLiteral("-");
            Next();
        }
        if (FToken.K != TToken::Name && FToken.K != TToken::Number)
            Fail(QStringLiteral("a colour expected"));
        text += FToken.Value;
        Next();
        const std::optional<TColor> color = IdentToColor(text);
        if (!color)
            Fail(QStringLiteral("unknown colour %1").arg(text));
        return *color;
    }
    TFontStyles TakeStyle()
    {
        Expect(u'[');
        QString letters;
        while (!IsSymbol(u']')) {
            const QString name = TakeName();
            static const QStringList kNames = {QStringLiteral("fsBold"), QStringLiteral("fsItalic"),
                                               QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")};
            const qsizetype at = kNames.indexOf(name);
            if (at < 0)
                Fail(QStringLiteral("unknown font style %1").arg(name));
            // The position in kNames selects the letter, so both lists must keep the same order:
            // fsUnderline is at 2 and gives U. The letters are collected for TextToFontStyle, and
            // "[]" leaves them empty.
            letters += QStringLiteral("BIUS").at(at);
            if (IsSymbol(u','))
                Next();
        }
        Next();
        return TextToFontStyle(letters);
    }
    // Steps over a single name or number, such as DEFAULT_CHARSET, whose value is not kept.
    void TakeAtom()
    {
        if (FToken.K != TToken::Name && FToken.K != TToken::Number)
            Fail(QStringLiteral("a value expected"));
        Next();
    }

    // Replaces FToken with the token at FPos and leaves FPos just behind it. Blanks, line breaks
    // and other characters up to code 32 only separate tokens.
    void Next()
    {
        while (FPos < FText.size() && FText.at(FPos).unicode() <= 32)
            ++FPos;
        FToken = TToken();
        if (FPos >= FText.size())
            return;
        const QChar c = FText.at(FPos);
        if (c.isLetter() || c == u'_') {
            const qsizetype start = FPos;
            while (FPos < FText.size() && (FText.at(FPos).isLetterOrNumber() || FText.at(FPos) == u'_'))
                ++FPos;
            FToken = {TToken::Name, FText.mid(start, FPos - start)};
        } else if (c.isDigit() || c == u'$') {
            const qsizetype start = FPos++;
            // Letters are taken along for hexadecimal digits, so "$00FF8080" is one token. A run
            // such as 12ab also becomes a Number and is refused later, when it is converted.
            while (FPos < FText.size() && FText.at(FPos).isLetterOrNumber())
                ++FPos;
            FToken = {TToken::Number, FText.mid(start, FPos - start)};
        } else if (c == u'\'' || c == u'#') {
            FToken = {TToken::Text, ReadQuoted()};
        } else {
            FToken = {TToken::Symbol, QString(c)};
            ++FPos;
        }
    }

    // Runs of 'quoted' parts and #code characters make one text.
    QString ReadQuoted()
    {
        QString text;
        while (FPos < FText.size()) {
            const QChar c = FText.at(FPos);
            if (c == u'\'') {
                ++FPos;
                for (;;) {
                    // A quoted part has to close on its own line; longer texts use + instead.
                    if (FPos >= FText.size() || FText.at(FPos) == u'\r' || FText.at(FPos) == u'\n')
                        Fail(QStringLiteral("unterminated text"));
                    if (FText.at(FPos) == u'\'') {
                        // Two quotes in a row stand for one and do not close the part, so ''''
                        // reads as a single quote mark.
                        if (FPos + 1 < FText.size() && FText.at(FPos + 1) == u'\'') {
                            text += u'\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    text += FText.at(FPos++);
                }
            } else if (c == u'#') {
                const qsizetype start = ++FPos;
                while (FPos < FText.size() && FText.at(FPos).isDigit())
                    ++FPos;
                bool ok = false;
                const uint code = FText.mid(start, FPos - start).toUInt(&ok);
                // A bare # fails as well, since no digits convert to no number. The limit is one
                // UTF-16 unit; a character beyond it is stored as two codes in a row.
                if (!ok || code > 0xFFFF)
                    Fail(QStringLiteral("bad character code"));
                text += QChar(char16_t(code));
            } else {
                // Any other character, even a blank, ends the text; 'a'#233 is therefore one text,
                // but 'a' #233 is two.
                break;
            }
        }
        return text;
    }

    QString FText;
    qsizetype FPos = 0;
    TToken FToken;
};

} // namespace

// Writes the form that TObjectReader reads. AutoLoad and ActiveGroup appear only when false or not
// empty, and an unnamed component leaves out the name with its colon.
QString ComponentToText(const TvdSpecialDays& component)
{
    QStringList lines;
    lines << QStringLiteral("object ") + (component.Name.isEmpty() ? QString() : component.Name + QStringLiteral(": "))
                 + QStringLiteral("TvdSpecialDays");
    if (!component.AutoLoad())
        lines << QStringLiteral("  AutoLoad = False");
    if (!component.ActiveGroup.isEmpty())
        lines << QStringLiteral("  ActiveGroup = ") + QuotedText(component.ActiveGroup);
    const TSpecialDays& days = component.SpecialDays();
    if (days.Count() == 0) {
        lines << QStringLiteral("  SpecialDays = <>");
    } else {
        lines << QStringLiteral("  SpecialDays = <");
        for (int i = 0; i < days.Count(); ++i)
            WriteItem(*days.Items(i), lines);
        // The closing bracket goes on the last item's line, making it "    end>"; this needs at
        // least one item, which the branch guarantees.
        lines.last() += u'>';
    }
    lines << QStringLiteral("end");
    return lines.join(QLatin1String("\r\n"));
}

// Answers null for text that cannot be read and stores the reason if error is given; on success
// error is left untouched. Exceptions other than TTextError pass through.
std::unique_ptr<TvdSpecialDays> TextToComponent(const QString& text, QString* error)
{
    try {
        TObjectReader reader(text);
        return reader.ReadComponent();
    } catch (const TTextError& e) {
        if (error)
            *error = e.Reason;
        return nullptr;
    }
}
