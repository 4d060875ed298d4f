/*
 * Keeps a log of HTML fragments at a bounded length and writes the controller's entries into it.
 * TControllerLog works on a list owned by its caller, which therefore has to outlive it, and trims
 * after each entry through AppendToNetworkLog. A separate helper splits display names.
 */
#include "shell/CNetworkLog.h"

#include <QDateTime>
#include <QLocale>

void AppendToNetworkLog(QStringList& log, const QStringList& lines, int limit)
{
    log.append(lines);
    // With 98 lines, 5 new ones and a limit of 100, the 3 oldest go.
    if (log.size() > limit)
        log.erase(log.begin(), log.begin() + (log.size() - limit));
}

QString LogText(const QString& outside)
{
    return outside.toHtmlEscaped();
}

int TControllerLog::ErrorLevel(int level, const QString& text)
{
    return ErrorLevel(level, text, QDateTime::currentDateTime());
}

int TControllerLog::ErrorLevel(int level, const QString& text, const QDateTime& now)
{
    FLevel = level;
    // Without a text only the level is stored; the log stays as it is.
    if (text.isEmpty())
        return FLevel;
    const QString stamp = QLocale::system().toString(now, QLocale::ShortFormat);
    switch (level) {
    case 1:
        FLog.append(QStringLiteral("<br><font size=\"+1\" color=\"#006600\">Progress on ") + stamp +
                    QStringLiteral("</font><br>"));
        break;
    case 2:
        FLog.append(QStringLiteral("<br><font size=\"+1\" color=\"#660000\">Error on ") + stamp +
                    QStringLiteral("</font><br>"));
        break;
    case 3:
        FLog.append(QStringLiteral("<ul><li><b>") + text + QStringLiteral("</b></ul><br>"));
        break;
    default:
        FLog.append(QStringLiteral("<br><font size=\"+1\" color=\"#000000\">") + stamp +
                    QStringLiteral("</font><br>"));
        break;
    }
    if (level != 3)
        FLog.append(text + QStringLiteral("<br>"));
    // Nothing to append, only the trimming; a heading and its text count as two lines.
    AppendToNetworkLog(FLog, {}, NetworkLogLimit::Controller);
    return FLevel;
}

void GetFirstLast(const QString& name, QString& first, QString& last)
{
    const qsizetype blank = name.indexOf(u' ');
    if (blank < 0) {
        first = name.trimmed();
        const qsizetype at = first.indexOf(u'@');
        // A leading @ leaves the text whole.
        if (at > 0)
            first = first.left(at);
        return;
    }
    // "One Two Three" gives "One" here and "Three" below.
    first = name.left(blank).trimmed();
    // From the end: the first non-empty text after a blank.
    for (qsizetype i = name.size() - 1; i >= 0 && last.isEmpty(); --i)
        if (name[i] == u' ')
            last = name.mid(i + 1).trimmed();
}
