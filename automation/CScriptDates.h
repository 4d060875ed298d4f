// The classic date pattern language of scripts: d to dddddd, m to mmmm, yy,
// yyyy, h, hh, n, nn, s, ss ("m" right after an hour means minutes), am/pm and
// quoted text. System formats come from the system locale.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

QString FormatScriptDate(const QString& pattern, const QDateTime& when);
// A date in the system's short date format; an invalid date when it is none.
QDate ReadSystemShortDate(const QString& text);
