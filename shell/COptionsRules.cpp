/*
 * Converts option values to what the dialog's controls show and back: ports, column codes, list
 * positions, clock text and folder paths. No function keeps state between calls. Each of the two
 * Today lists has an items, an index and a value function, which must agree on the order, because
 * the list position is their only link.
 */
#include "shell/COptionsRules.h"

#include "foundation/CHostPort.h"

#include "foundation/CDataPaths.h"
#include "foundation/CTranslate.h"
#include "foundation/FTavoCommon.h"

#include <QDir>
#include <QTime>
#include <cmath>

namespace {

constexpr int kSslPort = 465;
constexpr int kTlsPort = 587;
constexpr double kSecond = 1.0 / 86400;
const int kTodayDays[] = {1, 2, 3, 4, 5, 6, 7, 8, 14, 21, 28, 31};
constexpr int kDefaultTodayDays = 3;
constexpr int kDefaultTodayTasks = 8;
constexpr int kMaxTodayTasks = 20;

bool IsMainColumn(char column) { return column >= '1' && column <= '9'; }

} // namespace

QString SetOutgoingPort(const QString& server, bool ssl, bool tls)
{
    // TLS counts only on top of SSL: without ssl the wanted port is 0 whatever tls says, ssl alone
    // gives 465, and both together give 587.
    const int wanted = !ssl ? 0 : (tls ? kTlsPort : kSslPort);
    const THostPort split = SplitHostPort(server);
    if (split.Port != 0 && split.Port != kSslPort && split.Port != kTlsPort)
        return server;
    return JoinHostPort(split.Host, quint16(wanted));
}

const QList<TColumnBox>& ColumnBoxes()
{
    static const QList<TColumnBox> boxes = {
        {'d', "Mark"},     {'a', "Status"}, {'b', "Attachments"}, {'e', "Priority"}, {'1', "Subject"},
        {'2', "From"},     {'3', "Sent"},   {'4', "Size"},        {'c', "Downloaded"}, {'5', "To"},
        {'6', "Received"}, {'7', "Custom 1"}, {'8', "Custom 2"},  {'9', "Custom 3"}};
    return boxes;
}

bool ColumnShown(const QString& code, char column, int mainColumns)
{
    // Digits are checked against the column count first: with mainColumns 6, '7' is hidden even if
    // the code holds it. Letters are searched in the lower-cased code, so the column passed in
    // must be lower case.
    if (IsMainColumn(column))
        return column - '0' <= mainColumns && code.contains(QLatin1Char(column));
    return code.toLower().contains(QLatin1Char(column));
}

QString ApplyColumnBox(const QString& code, char column, bool checked)
{
    const bool present = code.contains(QLatin1Char(column));
    if (checked && !present)
        return code + QLatin1Char(column);
    // remove edits in place, hence the copy of the const text. Every occurrence goes, so "1221"
    // without '2' becomes "11".
    if (!checked && present)
        return QString(code).remove(QLatin1Char(column));
    return code;
}

QStringList TodayDaysItems()
{
    // This entry stands for the table's leading 1, which the loop skips, so list positions match
    // kTodayDays: index 8 is 14 days.
    QStringList items{SorlaTr("Just today")};
    for (int days : kTodayDays)
        if (days > 1)
            items << SorlaTr("%1 days").arg(days);
    return items;
}

int TodayDaysIndex(int days)
{
    for (int i = 0; i < int(std::size(kTodayDays)); ++i)
        if (kTodayDays[i] == days)
            return i;
    // The recursion ends after one step only because the default, 3, is in the table. A count of
    // 10 thus gives index 2.
    return TodayDaysIndex(kDefaultTodayDays);
}

int TodayDaysOfIndex(int index)
{
    return index >= 0 && index < int(std::size(kTodayDays)) ? kTodayDays[index] : kDefaultTodayDays;
}

QStringList TodayTasksItems()
{
    QStringList items{SorlaTr("1 task")};
    for (int n = 2; n <= kMaxTodayTasks; ++n)
        items << SorlaTr("%1 tasks").arg(n);
    return items;
}

int TodayTasksIndex(int tasks)
{
    // The position is one below the count: 5 gives 4, while 0 or 25 gives 7, the default 8 tasks.
    return (tasks >= 1 && tasks <= kMaxTodayTasks ? tasks : kDefaultTodayTasks) - 1;
}

int TodayTasksOfIndex(int index)
{
    return index >= 0 && index < kMaxTodayTasks ? index + 1 : kDefaultTodayTasks;
}

QStringList QuarterHourItems(const QLocale& locale)
{
    QStringList items;
    // Quarter 37, for example, is hour 9 and minute 15.
    for (int quarter = 0; quarter < 96; ++quarter)
        items << locale.toString(QTime(quarter / 4, quarter % 4 * 15), QLocale::ShortFormat);
    return items;
}

QString ShowTimeOfDay(double fraction, const QLocale& locale)
{
    // Near midnight the added second can carry into the next day, so the time part is taken after
    // adding.
    return FormatShortTime(DateTimeUtil::TimePart(fraction + kSecond), locale);
}

std::optional<double> ReadTimeOfDay(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    // Tried in order, and the first format that fits wins, so the locale's own forms go before the
    // fixed ones.
    const QString formats[] = {locale.timeFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::LongFormat),
                               QStringLiteral("H:mm"), QStringLiteral("H:mm:ss"), QStringLiteral("h:mm AP")};
    for (const QString& format : formats) {
        const QTime time = locale.toTime(trimmed, format);
        if (time.isValid())
            return time.msecsSinceStartOfDay() / 86400000.0;
    }
    return std::nullopt;
}

QString InvalidTimeText(const QString& text) { return SorlaTr("'%1' is not a valid time").arg(text); }

QString CacheSizeLabel(int position) { return QString::number(position * 100) + QStringLiteral(" KB"); }

QString FolderOfSetting(const QString& setting, const QString& dataFolder)
{
    QString path = DataPaths::ToNative(setting.trimmed());
    if (path.isEmpty())
        return path;
    if (!QDir::isAbsolutePath(path))
        path = dataFolder + QLatin1Char('/') + path;
    // cleanPath drops a trailing slash, so the slash is added after it; the root already ends in
    // one.
    path = QDir::cleanPath(path);
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
