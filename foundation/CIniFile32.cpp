/*
 * Answers lookups by scanning FLines from the top: FindSection gives the index of a header,
 * SectionEnd that of the next one, and the keys lie between them. There is no parsed index, so
 * lines that are neither headers nor keys stay in place when a key is written. Each edit changes
 * the list first and then calls Changed, which either marks the object or writes the whole list
 * out. LoadFromFile and SaveToFile mirror each other: decipher then decode, encode then encipher.
 * A failed load sets FLoadFailed, which blocks every later save.
 */
#include "foundation/CIniFile32.h"

#include "foundation/CCodePages.h"
#include "foundation/CCryptLib.h"
#include "foundation/CHexValue.h"
#include "foundation/CReplaceFile.h"

#include <QFile>

namespace {

bool IsLowChar(QChar c)
{
    return c.unicode() <= 32;
}

// Trims characters of code 32 and below, not Unicode blanks: a value may end
// in a no-break space on purpose.
QString TrimControl(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsLowChar(text.at(first)))
        ++first;
    while (last > first && IsLowChar(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// Folds A to Z only, so "Ä" and "ä" stay different in any locale.
QChar LowerAscii(QChar c)
{
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
}

bool SameTextAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// The class library's integer text: optional sign, then decimal digits or
// "$" and up to eight hexadecimal digits (which wrap to a signed value).
std::optional<int> ParseInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    bool hex = i < text.size() && text.at(i) == u'$';
    if (hex)
        ++i;
    // Nothing but blanks, a lone sign or a lone "$" is no number.
    if (i >= text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        // isDigit also accepts digits of other scripts, so the character must be ASCII before '0'
        // is subtracted.
        int digit = hex ? HexValue(text.at(i).unicode()) : (text.at(i).isDigit() && text.at(i).unicode() < 128 ? text.at(i).unicode() - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + digit;
        // Checked after each digit, so value cannot grow far enough to wrap its 64 bits. The
        // decimal limit is 2147483648, one above the largest int, to let "-2147483648" through;
        // without the minus sign that number is turned down after the loop.
        if (value > (hex ? 0xFFFFFFFFull : 0x80000000ull))
            return std::nullopt;
    }
    if (hex)
        return negative ? -static_cast<int>(static_cast<quint32>(value)) : static_cast<int>(static_cast<quint32>(value));
    if (!negative && value > 0x7FFFFFFFull)
        return std::nullopt;
    return negative ? static_cast<int>(-static_cast<qint64>(value)) : static_cast<int>(value);
}

// CR, LF and CR LF each end a line; a final line end adds no empty line.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Takes the LF of a CR LF pair along with its CR; otherwise "a", CR LF, "b" would give an
        // empty line between the two.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace

TIniFile32::TIniFile32(const QString& FileName, const QString& Password)
    : FFileName(FileName), FPassword(Password)
{
    // A missing file is no load failure, so a later save may create it.
    if (QFile::exists(FFileName))
        LoadFromFile();
}

TIniFile32::~TIniFile32()
{
    // In immediate mode Changed has already tried to save, so nothing is repeated here.
    // OnSaveError must not throw at this point: an exception that leaves a destructor ends the
    // program.
    if (FDeferredWrites && FModified) {
        QString error;
        if (!SaveToFile(&error) && OnSaveError)
            OnSaveError(FFileName, error);
    }
}

bool TIniFile32::IsSectionLine(const QString& Line)
{
    QString t = TrimControl(Line);
    // Only the two ends are looked at, so "[]" is a header and so is "[a]=[b]", which therefore
    // never counts as a key line.
    return t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']');
}

QString TIniFile32::KeyOfLine(const QString& Line)
{
    // The first "=" divides the line: "a=b=c" has the key "a" and the value "b=c". A line without
    // one has an empty key.
    qsizetype eq = Line.indexOf(u'=');
    return eq < 0 ? QString() : TrimControl(Line.left(eq));
}

QString TIniFile32::ValueOfLine(const QString& Line, const QString& Ident)
{
    qsizetype eq = Line.indexOf(u'=');
    if (Line.isEmpty() || Ident.isEmpty() || eq < 0)
        return QString();
    // A loose test: Ident need only occur somewhere in the key, in any case. Callers that want the
    // exact key compare it beforehand, as ReadString does.
    if (!Line.left(eq).toLower().contains(Ident.toLower()))
        return QString();
    QString value = TrimControl(Line.mid(eq + 1));
    // One pair of quotes comes off after the trimming, so blanks inside the quotes survive. The
    // length test keeps a value that is a single quote mark from being taken as a pair.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

int TIniFile32::FindSection(const QString& Name) const
{
    const QString header = u'[' + TrimControl(Name) + u']';
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        // The first matching header wins; the keys under a second section of the same name are not
        // reached through here.
        if (SameTextAscii(FLines.at(i), header))
            return static_cast<int>(i);
    }
    return -1;
}

// The index of the next section header after header, or the line count.
int TIniFile32::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < FLines.size() && !IsSectionLine(FLines.at(i)))
        ++i;
    return i;
}

QString TIniFile32::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    int header = FindSection(Section);
    if (header < 0)
        return Default;
    // The requested name is lower-cased by the locale's rules, the stored key
    // compared only ASCII-blind: a key with non-ASCII capitals is never found.
    const QString wanted = Ident.toLower();
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString& line = FLines.at(i);
        // A line without "=" has an empty key, which would equal an empty Ident and return an
        // empty text instead of Default. A key that is present with nothing after the "=" does
        // give an empty text, not Default.
        if (line.contains(u'=') && SameTextAscii(KeyOfLine(line), wanted))
            return ValueOfLine(line, Ident);
    }
    return Default;
}

int TIniFile32::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    QString text = ReadString(Section, Ident, QString());
    // Rewrites the C prefix to the one ParseInteger knows: "0x1F" becomes "$1F" and gives 31. A
    // missing key arrives here as an empty text, which does not parse and so ends in Default, just
    // like malformed text.
    if (text.size() > 2 && (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))))
        text = u'$' + text.mid(2);
    return ParseInteger(text).value_or(Default);
}

bool TIniFile32::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    // Any number but 0 is true; words such as "yes" do not parse and give Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile32::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    QString value = Value;
    value.remove(QChar(0));
    const QString line = Ident + u'=' + value;
    int header = FindSection(Section);
    if (header < 0) {
        // A new section goes to the end of the list, with a blank line to set it off.
        FLines << QString() << (u'[' + Section + u']') << line;
    } else {
        int i = header + 1;
        // The key must match exactly here, case included, whereas ReadString ignores ASCII case.
        // The loop stops at the key, the next header or the end of the list.
        while (i < FLines.size() && !IsSectionLine(FLines.at(i)) && KeyOfLine(FLines.at(i)) != Ident)
            ++i;
        if (i < FLines.size() && !IsSectionLine(FLines.at(i)))
            FLines[i] = line;
        else
            FLines.insert(i, line);
    }
    Changed();
}

void TIniFile32::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFile32::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile32::ReadSection(const QString& Section, QStringList& Strings) const
{
    Strings.clear();
    int header = FindSection(Section);
    if (header < 0)
        return;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        QString key = KeyOfLine(FLines.at(i));
        // Drops blank lines and others without a key; a key that occurs twice is listed twice.
        if (!key.isEmpty())
            Strings.append(key);
    }
}

void TIniFile32::ReadSections(QStringList& Strings) const
{
    Strings.clear();
    for (const QString& line : FLines) {
        if (IsSectionLine(line)) {
            QString t = TrimControl(line);
            Strings.append(TrimControl(t.mid(1, t.size() - 2)));
        }
    }
}

void TIniFile32::DeleteKey(const QString& Section, const QString& Ident)
{
    int header = FindSection(Section);
    if (header < 0)
        return;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        // Removes the first exact match only, case included. When there is none, Changed is not
        // called and the file stays untouched.
        if (KeyOfLine(FLines.at(i)) == Ident) {
            FLines.removeAt(i);
            Changed();
            return;
        }
    }
}

void TIniFile32::EraseSection(const QString& Section)
{
    int header = FindSection(Section);
    if (header < 0)
        return;
    FLines.removeAt(header);
    // The index stays put, because each removal moves the next line into its place.
    while (header < FLines.size() && !IsSectionLine(FLines.at(header)))
        FLines.removeAt(header);
    // A blank line takes the place of the erased section, unless that section opened the file.
    if (header > 0)
        FLines.insert(header, QString());
    Changed();
}

bool TIniFile32::UpdateFile(QString* error)
{
    if (!SaveToFile(error))
        return false;
    // Cleared only after a successful save, so a failed one leaves the changes pending for the
    // destructor or another call.
    FModified = false;
    return true;
}

void TIniFile32::Changed()
{
    if (FDeferredWrites) {
        FModified = true;
        return;
    }
    QString error;
    // In immediate mode each single change rewrites the whole file.
    if (!SaveToFile(&error)) {
        FModified = true;
        if (OnSaveError)
            OnSaveError(FFileName, error);
    }
}

void TIniFile32::LoadFromFile()
{
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        FLoadFailed = true;
        FLoadError = file.errorString();
        return;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        FLoadFailed = true;
        FLoadError = file.errorString();
        return;
    }
    // Deciphering comes before the zero bytes are removed, since enciphered data may contain zeros
    // that belong to it.
    if (!FPassword.isEmpty()) {
        try {
            TCryptLib crypt;
            crypt.SetPassword(FPassword);
            crypt.DecryptStream(data);
        } catch (const ECryptLibError& e) {
            FLoadFailed = true;
            FLoadError = e.Message;
            return;
        }
    }
    data.replace('\0', QByteArray());
    FLines = SplitLines(CodePages::DecodeUtf8OrSystem(data));
}

bool TIniFile32::SaveToFile(QString* error)
{
    // After a failed load FLines does not hold the file's content, and saving it would wipe the
    // settings on disk. The flag is never reset, so this object refuses for the rest of its life.
    if (FLoadFailed) {
        if (error)
            *error = QStringLiteral("\"%1\" could not be read, so it is not saved over: %2").arg(FFileName, FLoadError);
        return false;
    }
    QString text;
    for (const QString& line : FLines) {
        qsizetype nul = line.indexOf(QChar(0));
        text += nul < 0 ? line : QString(line).remove(nul, 1);
        text += QLatin1String("\r\n");
    }
    // The file is always written as UTF-8 with CR LF line ends, whatever it had when it was
    // loaded.
    QByteArray data = text.toUtf8();
    if (!FPassword.isEmpty()) {
        try {
            TCryptLib crypt;
            crypt.SetPassword(FPassword);
            crypt.EncryptStream(data);
        } catch (const ECryptLibError& e) {
            if (error)
                *error = e.Message;
            return false;
        }
    }
    // Reached only with complete data; an encryption error returns earlier and leaves the file
    // alone.
    return ReplaceFile(FFileName, data, error);
}
