// Charset names, Windows code pages and the conversions between code-page text
// and Unicode. Conversions run through glibc iconv.
#pragma once
#include <QByteArray>
#include <QString>
class QIODevice;
#include <QStringList>

namespace CodePages {

// The three name tables in their stored "name=value" form and order.
QStringList DefaultCharSets();
QStringList DefaultCodepages();
QStringList DefaultDisplayCharSets();

// Charset name to font character set (65535 marks UTF-8); 0 when unknown.
int CharsetIdOf(const QString& name);
// Charset name to Windows code page; 0 when unknown.
int CodePageOf(const QString& name);
// The display code page of a code page (the code page itself when no row maps it).
int CharsetOfCodePage(int codePage);

// The iconv name of a code page; empty when iconv has no equivalent.
QByteArray IconvName(int codePage);

// The code page that stands for the system code page (setting [Program]
// SystemCodePage, 1252 by default); 0 and unknown code pages mean this one.
int SystemCodePage();
void SetSystemCodePage(int codePage);

// Code-page text to Unicode. Empty text gives empty; an unknown code page or a
// conversion that yields nothing falls back to the system code page.
QString CodePageToWide(const QByteArray& text, int codePage);
// As CodePageToWide, with -1 meaning UTF-8.
QString DecodeCodePageText(const QByteArray& text, int codePage);
QByteArray CodePageToUtf8(const QByteArray& text, int codePage);
// Unicode to code-page text; characters the code page lacks become "?".
QByteArray WideToCodePage(const QString& text, int codePage);

// Settings and data files of old versions were written in the system code
// page: read them as UTF-8 when that is valid, else in the system code page.
QString DecodeUtf8OrSystem(const QByteArray& text);
// The same for everything left to read of a device of about sizeHint bytes,
// read and decoded a piece at a time (a large file's bytes are never held
// whole beside its text); a device that cannot be read gives false.
bool ReadUtf8OrSystem(QIODevice& device, qint64 sizeHint, QString& text);

} // namespace CodePages
