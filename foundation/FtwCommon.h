// Plain text procedures every subsystem shares: comma-separated lines, mail
// addresses and person names, Booleans as text, quoted-printable and Base64
// clean-up, short random texts. Stateless; none of them throws.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

class TAddressItem;

// --- Lists and comma-separated text ---

// Fields of a comma-separated line; quoted fields may hold commas and doubled
// quotes. A comma at the very end adds no field.
void CsvLineToList(QStringList& list, QStringView line);
// The same, but a comma at the very end adds one empty field.
void CsvLineToStrings(QStringList& strings, QStringView line);
// The same fields as views of the line, for readers that copy only some:
// a field with a doubled quote is made in Held. Valid while both live.
struct TCsvFields {
    QVarLengthArray<QStringView, 80> Views;
    QStringList Held;
};
void CsvLineToStrings(TCsvFields& fields, QStringView line);
// The lines of a whole text, ending at CR or LF, each split as that splits a
// line, in one pass over the text; lines of blanks alone are passed over.
class TCsvLines {
public:
    explicit TCsvLines(QStringView text) : FText(text) {}
    // The next line and its fields (views of the text); false after the last.
    bool Next(QStringView& line, TCsvFields& fields);

private:
    QStringView FText;
    qsizetype FPos = 0;
};
// Appends the trimmed pieces between commas outside double quotes; quotes stay.
void SplitQuotedCommaList(const QString& text, QStringList& list);
QString RemoveCommas(const QString& text);

// --- Mail addresses and names ---

void StripToEmailAddress(QString& text);
QString GetEmailAddress(const QString& text);
QString ExtractEmailAddress(const QString& text);
void StripToDisplayName(QString& text);
// Looks at the first 1024 characters only.
QString GetDisplayName(const QString& text);
QString ExtractDisplayName(const QString& text);
void DeleteParenthesized(QString& text);
void ExtractQuotedText(QString& text);
// "Name <address>", the name quoted when it holds a comma or an angle bracket.
QString FormatMailAddress(const QString& name, const QString& address);
QString NormalizeAddressLine(const QString& line);
QString GetFirstName(const QString& fullName);
QString GetLastName(const QString& fullName);
QString GetMiddleName(const QString& fullName);
// Removes one "Re:", "Fwd:" or "Re[n]:" prefix.
QString StripReplyPrefix(const QString& subject);
// Completes text in place from the bound address books as the auto-complete
// options allow; the contact found, or null.
TAddressItem* CompleteAddressText(QString& text, bool withAddress);

// --- Booleans and digits ---

// False only for "0", "false", "off" and "no" in any case.
bool IsTrueText(QStringView text);
QString BoolToDigitStr(bool value);
QString BoolToFlagStr(bool value);
QString FlagToDigitStr(int value); // by its low byte
QChar BoolToDigitChar(bool value);
QChar DigitToChar(int n);

// --- Encodings ---

void KeepBase64Chars(QByteArray& text);
void KeepBase64Chars(QString& text);
// Encodes controls, "=" and 8-bit bytes as "=XX". With maxLine above 0 a hard
// line break (plus a blank when fold) keeps lines to maxLine - 3 characters.
QByteArray EncodeQuotedPrintableText(const QByteArray& text, int maxLine, bool fold);
// "=XX" to its byte; an "=" not followed by two hex digits becomes a blank.
QByteArray DecodeQuotedPrintableText(const QByteArray& text);
// Decoded lines joined; a trailing "=" joins a line to the next, other lines end in CR LF.
QByteArray DecodeQuotedPrintableLines(const QByteArrayList& lines);

// --- Text ---

// Count characters drawn from 0-9 and A-Z by the program-wide generator.
QString RandomAlnumString(int count);
// Count decimal digits drawn by the program-wide generator.
QString RandomDigits(int count);
// Text cut to max characters, ending in "..." when cut.
QString EllipsizeText(const QString& text, int max);
QString EllipsizeWideText(const QString& text, int max);
// The program's text resource of that name as lines. A missing resource gives
// false and an empty list; a null list only reports whether it exists.
bool LoadTextResource(const QString& name, QStringList* list);
