// Character sets of the message library: MIME charset names to code pages,
// conversions of header text and body bytes, ISO-2022-JP and Shift_JIS, and the
// fixed translation of Cyrillic and Central European text into Windows code pages.
#pragma once
#include <QByteArray>
#include <QString>

class TmsCustomMessage;

// The code page of a MIME charset name (IANA names and common aliases); 0 when unknown.
int MailCharsetCodePage(const QString& charset);
bool IsUtf8Charset(const QString& charset);

// Bytes in the named charset as text; an unknown charset reads as the system code page.
QString DecodeCharsetText(const QByteArray& bytes, const QString& charset);
// Text in the named charset; false (and out unusable) when a character does not fit.
bool EncodeCharsetText(const QString& text, const QString& charset, QByteArray& out);

// The name to send the bytes under: ISO-8859-1 text that holds bytes
// 0x80-0x9F (control codes there, Windows-1252 punctuation such as the en
// dash here) is labelled windows-1252; any other charset stays as it is.
QString CharsetLabelForBytes(const QString& charset, const QByteArray& bytes);

QByteArray Iso2022JpToShiftJis(const QByteArray& text);
QByteArray ShiftJisToIso2022Jp(const QByteArray& text);
// Iso2022JpToShiftJis into sjis when ShiftJisToIso2022Jp gives the same text
// back; false when some byte is not JIS text (8-bit bytes under a JIS label)
// or some character has no Shift_JIS code, which the conversion would lose.
bool Iso2022JpToShiftJisLossless(const QByteArray& text, QByteArray& sjis);

// Maps the body bytes of a KOI8-R, ISO-8859-2 or ISO-8859-15 message to
// Windows-1251, -1250 or -1252 and relabels the message accordingly.
void TranslateCharset(TmsCustomMessage& message);
