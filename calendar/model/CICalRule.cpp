#include "calendar/model/CICalRule.h"

#include "calendar/model/CvdFormatProfile.h"

#include <algorithm>

namespace {

// RFC 5545 weekday codes in ISO order: index + 1 is QDate's dayOfWeek.
const char* const kIsoCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
// A walk that has not reached its last day after this many periods stops.
constexpr int kMostPeriods = 200000;

int IsoWeekdayOf(const QString& code)
{
    for (int i = 0; i < 7; ++i) {
        if (code.compare(QLatin1String(kIsoCodes[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

QString IsoCode(int weekday)
{
    return QLatin1String(kIsoCodes[(weekday + 6) % 7]);
}

// The calendar's codes run Sunday .. Saturday; ISO weekdays Monday .. Sunday.
QString PatternCode(int isoWeekday)
{
    return IsoCode(isoWeekday);
}

bool ReadNumberList(const QString& text, QList<int>& list, int low, int high)
{
    for (const QString& piece : text.split(u',')) {
        bool ok = false;
        const int value = piece.trimmed().toInt(&ok);
        if (!ok || value == 0 || value < low || value > high)
            return false;
        list << value;
    }
    return true;
}

bool ReadByDay(const QString& text, QList<TICalRule::TByDay>& list)
{
    for (const QString& raw : text.split(u',')) {
        const QString piece = raw.trimmed();
        if (piece.size() < 2)
            return false;
        TICalRule::TByDay entry;
        entry.Weekday = IsoWeekdayOf(piece.right(2));
        if (entry.Weekday == 0)
            return false;
        const QString ordinal = piece.left(piece.size() - 2);
        if (!ordinal.isEmpty()) {
            bool ok = false;
            entry.Ordinal = ordinal.toInt(&ok);
            if (!ok || entry.Ordinal == 0 || entry.Ordinal < -53 || entry.Ordinal > 53)
                return false;
        }
        list << entry;
    }
    return true;
}

TICalRule::TFrequency FrequencyOf(const QString& text)
{
    static const char* const kNames[] = {"SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    for (int i = 0; i < 7; ++i) {
        if (text.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return TICalRule::TFrequency(i);
    }
    return TICalRule::fUnknown;
}

bool MatchesMonthDay(const QList<int>& days, const QDate& d)
{
    for (const int day : days) {
        if ((day > 0 && d.day() == day) || (day < 0 && d.daysInMonth() + day + 1 == d.day()))
            return true;
    }
    return false;
}

// BYDAY inside a month or a year: "+2TU" is the second Tuesday from first,
// "-1FR" the last Friday up to last.
bool MatchesByDay(const QList<TICalRule::TByDay>& days, const QDate& d, const QDate& first, const QDate& last)
{
    for (const TICalRule::TByDay& entry : days) {
        if (d.dayOfWeek() != entry.Weekday)
            continue;
        if (entry.Ordinal == 0)
            return true;
        if (entry.Ordinal > 0 && first.daysTo(d) / 7 + 1 == entry.Ordinal)
            return true;
        if (entry.Ordinal < 0 && d.daysTo(last) / 7 + 1 == -entry.Ordinal)
            return true;
    }
    return false;
}

bool HasWeekday(const QList<TICalRule::TByDay>& days, int weekday)
{
    return std::any_of(days.cbegin(), days.cend(), [weekday](const auto& e) { return e.Weekday == weekday; });
}

class TPeriods {
public:
    TPeriods(const TICalRule& rule, const QDate& start) : R(rule), Start(start) {}

    // The first day of period k.
    QDate First(int k) const
    {
        const int step = k * R.Interval;
        switch (R.Frequency) {
        case TICalRule::fDaily:
            return Start.addDays(step);
        case TICalRule::fWeekly:
            return Start.addDays(-((Start.dayOfWeek() - R.WeekStart + 7) % 7) + 7LL * step);
        case TICalRule::fMonthly:
            return QDate(Start.year(), Start.month(), 1).addMonths(step);
        default:
            return QDate(Start.year() + step, 1, 1);
        }
    }

    // The candidate days of the period beginning at first, ascending, before BYSETPOS.
    QList<QDate> Days(const QDate& first) const
    {
        QList<QDate> days;
        switch (R.Frequency) {
        case TICalRule::fDaily:
            if (Keeps(first, first, first))
                days << first;
            break;
        case TICalRule::fWeekly:
            for (int i = 0; i < 7; ++i) {
                const QDate d = first.addDays(i);
                const bool weekday = R.ByDay.isEmpty() ? d.dayOfWeek() == Start.dayOfWeek() : HasWeekday(R.ByDay, d.dayOfWeek());
                if (weekday && (R.ByMonth.isEmpty() || R.ByMonth.contains(d.month())))
                    days << d;
            }
            break;
        case TICalRule::fMonthly:
            if (R.ByMonth.isEmpty() || R.ByMonth.contains(first.month()))
                days = MonthDays(first);
            break;
        default:
            days = YearDays(first.year());
            break;
        }
        return days;
    }

private:
    // A day of a daily rule passes its filters.
    bool Keeps(const QDate& d, const QDate&, const QDate&) const
    {
        return (R.ByMonth.isEmpty() || R.ByMonth.contains(d.month()))
            && (R.ByMonthDay.isEmpty() || MatchesMonthDay(R.ByMonthDay, d))
            && (R.ByDay.isEmpty() || HasWeekday(R.ByDay, d.dayOfWeek()));
    }

    QList<QDate> MonthDays(const QDate& first) const
    {
        QList<QDate> days;
        const QDate last = first.addDays(first.daysInMonth() - 1);
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            const bool plain = R.ByMonthDay.isEmpty() && R.ByDay.isEmpty();
            if (plain ? d.day() == Start.day()
                      : (R.ByMonthDay.isEmpty() || MatchesMonthDay(R.ByMonthDay, d))
                            && (R.ByDay.isEmpty() || MatchesByDay(R.ByDay, d, first, last)))
                days << d;
        }
        return days;
    }

    QList<QDate> YearDays(int year) const
    {
        QList<QDate> days;
        if (R.ByMonth.isEmpty() && R.ByMonthDay.isEmpty() && R.ByDay.isEmpty()) {
            const QDate d(year, Start.month(), Start.day());
            if (d.isValid())
                days << d;
            return days;
        }
        if (R.ByMonthDay.isEmpty() && R.ByDay.isEmpty()) {
            QList<int> months = R.ByMonth;
            std::sort(months.begin(), months.end());
            for (const int month : months) {
                const QDate d(year, month, Start.day());
                if (d.isValid())
                    days << d;
            }
            return days;
        }
        if (R.ByMonth.isEmpty() && R.ByMonthDay.isEmpty()) {
            const QDate first(year, 1, 1);
            const QDate last(year, 12, 31);
            for (QDate d = first; d <= last; d = d.addDays(1)) {
                if (MatchesByDay(R.ByDay, d, first, last))
                    days << d;
            }
            return days;
        }
        for (int month = 1; month <= 12; ++month) {
            if (!R.ByMonth.isEmpty() && !R.ByMonth.contains(month))
                continue;
            const QDate first(year, month, 1);
            const QDate last = first.addDays(first.daysInMonth() - 1);
            for (QDate d = first; d <= last; d = d.addDays(1)) {
                if ((R.ByMonthDay.isEmpty() || MatchesMonthDay(R.ByMonthDay, d))
                    && (R.ByDay.isEmpty() || MatchesByDay(R.ByDay, d, first, last)))
                    days << d;
            }
        }
        return days;
    }

    const TICalRule& R;
    QDate Start;
};

QList<QDate> ApplySetPos(const QList<QDate>& days, const QList<int>& positions)
{
    if (positions.isEmpty())
        return days;
    QList<QDate> picked;
    for (const int position : positions) {
        const qsizetype at = position > 0 ? position - 1 : days.size() + position;
        if (at >= 0 && at < days.size() && !picked.contains(days.at(at)))
            picked << days.at(at);
    }
    std::sort(picked.begin(), picked.end());
    return picked;
}

// The position of a BYDAY or BYSETPOS as the calendar's occurrence text: 1..4 or the last.
bool PositionText(int position, QString& text)
{
    if (position == -1)
        text = QStringLiteral("1-");
    else if (position >= 1 && position <= 4)
        text = QString::number(position) + u'+';
    else
        return false;
    return true;
}

// A monthly or yearly position of the rule: one weekday with an ordinal, or
// weekdays and one BYSETPOS; code is the calendar's (a weekday, WD or WN).
bool PositionOf(const TICalRule& r, QString& occurrence, QString& code)
{
    if (!r.ByMonthDay.isEmpty() || r.ByDay.isEmpty())
        return false;
    if (r.BySetPos.isEmpty()) {
        if (r.ByDay.size() != 1)
            return false;
        code = PatternCode(r.ByDay.first().Weekday);
        return PositionText(r.ByDay.first().Ordinal, occurrence);
    }
    if (r.BySetPos.size() != 1 || std::any_of(r.ByDay.cbegin(), r.ByDay.cend(), [](const auto& e) { return e.Ordinal != 0; }))
        return false;
    QList<int> weekdays;
    for (const TICalRule::TByDay& e : r.ByDay)
        weekdays << e.Weekday;
    std::sort(weekdays.begin(), weekdays.end());
    if (weekdays.size() == 1)
        code = PatternCode(weekdays.first());
    else if (weekdays == QList<int>{1, 2, 3, 4, 5})
        code = QStringLiteral("WD");
    else if (weekdays == QList<int>{6, 7})
        code = QStringLiteral("WN");
    else
        return false;
    return PositionText(r.BySetPos.first(), occurrence);
}

// "MO TU" from the weekdays, in the calendar's order.
QString Modifier(const QList<TICalRule::TByDay>& days)
{
    QStringList codes;
    for (int weekday : {7, 1, 2, 3, 4, 5, 6}) {
        if (HasWeekday(days, weekday))
            codes << PatternCode(weekday);
    }
    return codes.join(u' ');
}

// The RFC weekday list of a modifier's codes, Monday first.
QString WeekdayList(const QString& modifier)
{
    QStringList codes;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (modifier.contains(IsoCode(weekday)))
            codes << IsoCode(weekday);
    }
    return codes.join(u',');
}

// A day of the month that the calendar moves back into a short month: the
// last of the days 28..day.
QString ClampedMonthDay(int day)
{
    if (day >= 1 && day <= 28)
        return QStringLiteral("BYMONTHDAY=%1").arg(day);
    QStringList days;
    for (int d = 28; d <= day; ++d)
        days << QString::number(d);
    return QStringLiteral("BYMONTHDAY=%1;BYSETPOS=-1").arg(days.join(u','));
}

// BYDAY/BYMONTHDAY(/BYSETPOS) of a position pattern; empty when RFC 5545 has no match.
QString PositionRule(const TvdRecurPattern& p)
{
    const QString& spec = p.OccurSpecifier;
    int position = 1;
    if (spec.size() > 1 && spec.at(1) == u'-')
        position = -1;
    else if (!spec.isEmpty())
        position = spec.at(0).digitValue();
    if (position != -1 && (position < 1 || position > 4))
        return {};
    const QString number = QString::number(position);
    if (p.Modifier.isEmpty())
        return QStringLiteral("BYMONTHDAY=") + number;
    if (p.Modifier == u"WD")
        return QStringLiteral("BYDAY=MO,TU,WE,TH,FR;BYSETPOS=") + number;
    if (p.Modifier == u"WN")
        return QStringLiteral("BYDAY=SA,SU;BYSETPOS=") + number;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (p.Modifier == IsoCode(weekday))
            return QStringLiteral("BYDAY=%1%2").arg(position > 0 ? u'+' + number : number, IsoCode(weekday));
    }
    return {};
}

} // namespace

bool TICalRule::Read(const QString& value, TICalRule& rule, QString* why)
{
    rule = TICalRule();
    auto fail = [why](const QString& part) {
        if (why)
            *why = QStringLiteral("unreadable rule part \"%1\"").arg(part);
        return false;
    };
    for (const QString& part : value.trimmed().split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals <= 0)
            return fail(part);
        const QString name = part.left(equals).trimmed().toUpper();
        const QString text = part.mid(equals + 1).trimmed();
        bool ok = true;
        if (name == u"FREQ") {
            rule.Frequency = FrequencyOf(text);
            ok = rule.Frequency != fUnknown;
        } else if (name == u"INTERVAL") {
            rule.Interval = text.toInt(&ok);
            ok = ok && rule.Interval >= 1;
        } else if (name == u"COUNT") {
            rule.Count = text.toInt(&ok);
            ok = ok && rule.Count >= 1;
        } else if (name == u"UNTIL") {
            rule.Until = text;
        } else if (name == u"BYDAY") {
            ok = ReadByDay(text, rule.ByDay);
        } else if (name == u"BYMONTHDAY") {
            ok = ReadNumberList(text, rule.ByMonthDay, -31, 31);
        } else if (name == u"BYMONTH") {
            ok = ReadNumberList(text, rule.ByMonth, 1, 12);
        } else if (name == u"BYSETPOS") {
            ok = ReadNumberList(text, rule.BySetPos, -366, 366);
        } else if (name == u"WKST") {
            rule.WeekStart = IsoWeekdayOf(text);
            ok = rule.WeekStart != 0;
        } else {
            rule.Unfollowed << name;
        }
        if (!ok)
            return fail(part);
        if (name != u"COUNT" && name != u"UNTIL")
            rule.Shape << name + u'=' + text;
    }
    if (rule.Frequency == fUnknown)
        return fail(QStringLiteral("FREQ"));
    return true;
}

bool TICalRule::Expandable() const
{
    return Frequency >= fDaily && Frequency <= fYearly && Unfollowed.isEmpty();
}

QList<QDate> TICalRule::Expand(const QDate& start, double startTime, TDateTime untilWall, const QDate& last) const
{
    QList<QDate> dates;
    if (!Expandable() || !start.isValid() || start > last)
        return dates;
    dates << start;
    const auto beyond = [&](const QDate& d) {
        return d > last || (untilWall != 0 && DateTimeOfDate(d) + startTime > untilWall + 1.0 / 86400);
    };
    const TPeriods periods(*this, start);
    for (int k = 0; k < kMostPeriods; ++k) {
        const QDate first = periods.First(k);
        if (!first.isValid() || first > last)
            break;
        for (const QDate& d : ApplySetPos(periods.Days(first), BySetPos)) {
            if (d <= start)
                continue;
            if (beyond(d) || (Count > 0 && dates.size() >= Count))
                return dates;
            dates << d;
        }
    }
    return dates;
}

bool TICalRule::ProposePattern(const QDate& start, TvdRecurPattern& p, int& endType) const
{
    if (!Expandable())
        return false;
    p = TvdRecurPattern();
    p.StartDate = DateTimeOfDate(start);
    p.EndDate = p.StartDate;
    p.Interval = Interval;
    p.Count = Count > 0 ? Count : -1;
    p.StartOfWeek = WeekStart % 7;
    endType = Count > 0 ? retCount : Until.isEmpty() ? retNever : retEndDate;
    const bool ordinals = std::any_of(ByDay.cbegin(), ByDay.cend(), [](const auto& e) { return e.Ordinal != 0; });
    switch (Frequency) {
    case fDaily:
        if (!ByMonth.isEmpty() || !ByMonthDay.isEmpty() || !BySetPos.isEmpty() || ordinals)
            return false;
        if (!ByDay.isEmpty() && Interval != 1)
            return false;
        p.Rule = rrDaily;
        p.Modifier = Modifier(ByDay);
        return true;
    case fWeekly:
        if (!ByMonth.isEmpty() || !ByMonthDay.isEmpty() || !BySetPos.isEmpty() || ordinals)
            return false;
        p.Rule = rrWeekly;
        p.Modifier = Modifier(ByDay);
        return true;
    case fMonthly: {
        if (!ByMonth.isEmpty())
            return false;
        p.Rule = rrMonthly;
        if (ByDay.isEmpty() && BySetPos.isEmpty()) {
            const int day = ByMonthDay.isEmpty() ? start.day() : ByMonthDay.size() == 1 ? ByMonthDay.first() : 0;
            if (day == -1) {
                p.RuleType = rtByPosition;
                p.OccurSpecifier = QStringLiteral("1-");
                return true;
            }
            p.RuleType = rtByDay;
            p.Modifier = QString::number(day);
            return day >= 1 && day <= 28;
        }
        p.RuleType = rtByPosition;
        return PositionOf(*this, p.OccurSpecifier, p.Modifier);
    }
    case fYearly:
        p.Rule = rrYearly;
        if (ByDay.isEmpty() && BySetPos.isEmpty()) {
            const int month = ByMonth.isEmpty() ? start.month() : ByMonth.size() == 1 ? ByMonth.first() : 0;
            const int day = ByMonthDay.isEmpty() ? start.day() : ByMonthDay.size() == 1 ? ByMonthDay.first() : 0;
            p.RuleType = rtByMonth;
            p.Modifier = QString::number(month);
            p.OccurSpecifier = QString::number(day);
            return month == start.month() && day >= 1;
        }
        if (ByMonth.size() != 1 || Interval != 1)
            return false;
        p.RuleType = rtByPosition;
        p.Interval = ByMonth.first();
        return PositionOf(*this, p.OccurSpecifier, p.Modifier);
    default:
        return false;
    }
}

bool TICalRule::KeepPattern(const QDate& start, TvdRecurPattern& p, int& endType) const
{
    if (!Expandable())
        return false;
    p = TvdRecurPattern();
    p.StartDate = DateTimeOfDate(start);
    p.EndDate = p.StartDate;
    p.Interval = Interval;
    p.Count = Count > 0 ? Count : -1;
    p.StartOfWeek = WeekStart % 7;
    endType = Count > 0 ? retCount : Until.isEmpty() ? retNever : retEndDate;
    switch (Frequency) {
    case fDaily:
        p.Rule = rrDaily;
        break;
    case fWeekly:
        p.Rule = rrWeekly;
        p.Modifier = PatternCode(start.dayOfWeek());
        break;
    case fMonthly:
        p.Rule = rrMonthly;
        p.RuleType = rtByDay;
        p.Modifier = QString::number(start.day());
        break;
    default:
        p.Rule = rrYearly;
        p.RuleType = rtByMonth;
        p.Modifier = QString::number(start.month());
        p.OccurSpecifier = QString::number(start.day());
        break;
    }
    p.ICalRule = Shape.join(u';');
    return true;
}

QString ICalRuleOfPattern(const TvdRecurPattern& p, const QDate& first)
{
    if (p.WeekEndMove != wemNothing)
        return {};
    const QString interval = QString::number(std::max(1, p.Interval));
    switch (p.Rule) {
    case rrDaily:
        if (p.Modifier.isEmpty())
            return QStringLiteral("FREQ=DAILY;INTERVAL=") + interval;
        return QStringLiteral("FREQ=DAILY;BYDAY=") + WeekdayList(p.Modifier);
    case rrWeekly: {
        QString rule = QStringLiteral("FREQ=WEEKLY;INTERVAL=") + interval;
        if (!p.Modifier.isEmpty())
            rule += QStringLiteral(";BYDAY=") + WeekdayList(p.Modifier);
        return rule + QStringLiteral(";WKST=") + IsoCode(p.StartOfWeek == 0 ? 7 : p.StartOfWeek);
    }
    case rrMonthly: {
        if (p.RuleType == rtByDay) {
            bool ok = false;
            const int day = p.Modifier.toInt(&ok);
            if (!ok || day < 1 || day > 31)
                return {};
            return QStringLiteral("FREQ=MONTHLY;INTERVAL=%1;%2").arg(interval, ClampedMonthDay(day));
        }
        const QString position = PositionRule(p);
        return position.isEmpty() ? QString() : QStringLiteral("FREQ=MONTHLY;INTERVAL=%1;%2").arg(interval, position);
    }
    case rrYearly: {
        if (p.RuleType == rtByMonth) {
            bool ok = false;
            const int day = p.OccurSpecifier.toInt(&ok);
            if (!ok || day < 1 || day > 31)
                return {};
            return QStringLiteral("FREQ=YEARLY;INTERVAL=%1;BYMONTH=%2;%3")
                .arg(interval, QString::number(first.month()), ClampedMonthDay(day));
        }
        const QString position = PositionRule(p);
        if (position.isEmpty() || p.Interval < 1 || p.Interval > 12)
            return {};
        return QStringLiteral("FREQ=YEARLY;BYMONTH=%1;%2").arg(p.Interval).arg(position);
    }
    default:
        return {};
    }
}
