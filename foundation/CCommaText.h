// The class library's comma text, the form of lists kept in one settings value
// ("position.ini" histories, the main settings file, instance commands).
#pragma once
#include <QString>
#include <QStringList>

#include <span>

// Splits at commas or characters of code 32 and below outside double quotes;
// a doubled quote inside quotes stands for one; a final comma adds an empty item.
QStringList CommaTextToList(const QString& text);

// Joins with commas; an item holding a blank, control character, comma or
// quote is written quoted with its quotes doubled; one empty item gives "".
QString ListToCommaText(const QStringList& list);
// Items joined with commas appended to text, each quoted as that list writes
// it; with oneLine, line feeds in items are dropped and carriage returns
// written as blanks, so the text stays one line.
void AppendCommaTextItems(QString& text, std::span<const QStringView> items, bool oneLine = false);

// ListToCommaText for a settings value. A settings file reads a value that
// begins and ends with a quote without those two quotes, which would break a
// list whose first and last items are quoted: such a text gets one more pair.
QString ListToIniCommaText(const QStringList& list);
