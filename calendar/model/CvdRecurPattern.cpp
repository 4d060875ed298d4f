// The sentence that describes a rule: "Occurs every 2 weeks on Monday and
// Thursday effective 3/1/2007 until 6/28/2007 from 9:00 AM to 10:00 AM."
#include "calendar/model/CvdRecurrence.h"

#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdUtils.h"

#include <optional>

namespace {

// "A", "A and B", "A, B, and C".
QString JoinWithAnd(const QStringList& parts)
{
    if (parts.size() <= 1)
        return parts.value(0);
    if (parts.size() == 2)
        return parts.at(0) + QLatin1String(" and ") + parts.at(1);
    QString text;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        text += parts.at(i) + QLatin1String(", ");
    return text + QLatin1String("and ") + parts.last();
}

// The whole text apart from blanks around it must be one integer: " 15 " gives 15, while "15th",
// an empty field or a number too large for int gives no value.
std::optional<int> Number(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Turns the stored position into the zero-based index that PositionName takes. "1-" has to be
// tested first, since the digit test would read it as "1" and give 0 instead of 5. Otherwise only
// the first character counts, so any text starting with 3 gives 2.
std::optional<QString> PositionWord(const QString& spec)
{
    int index = 0;
    if (spec == QLatin1String("1-"))
        index = 5;
    else if (!spec.isEmpty() && spec.at(0) >= u'1' && spec.at(0) <= u'5')
        index = spec.at(0).unicode() - u'1';
    else
        return std::nullopt;
    QString word;
    PositionName(index, word);
    return word;
}

std::optional<QString> MonthName(int month)
{
    // Months count from 1 and the name list from 0; the check keeps a stored 0 or 13 from putting
    // an empty name into the sentence.
    if (month < 1 || month > 12)
        return std::nullopt;
    return FormatProfile().LongMonthNames.value(month - 1);
}

QString ShortDate(TDateTime value)
{
    return FormatDateTime(FormatProfile().ShortDateFormat, value);
}

QString ShortTime(TDateTime value)
{
    return FormatDateTime(FormatProfile().ShortTimeFormat, value);
}

// The rule's words between "Occurs"/"Due" and the range; none when a field
// does not read.
std::optional<QString> RuleSentence(const TvdRecurPattern& p)
{
    const int interval = std::max(1, p.Interval);
    const bool once = interval == 1;
    QString dayName;
    switch (p.Rule) {
    case rrDaily:
        if (!p.Modifier.isEmpty())
            return QStringLiteral("every weekday");
        return once ? QStringLiteral("every day") : QStringLiteral("every %1 days").arg(interval);
    case rrWeekly: {
        const QString days = TvdRecurrence::DayListText(p.Modifier);
        return once ? QStringLiteral("every %1").arg(days) : QStringLiteral("every %1 weeks on %2").arg(interval).arg(days);
    }
    case rrMonthly: {
        // By day, the modifier is the day number: 15 with interval 2 gives "day 15 of every 2
        // months". By position it is a day code instead, and OccurSpecifier says which of those
        // days.
        if (p.RuleType == rtByDay) {
            const std::optional<int> day = Number(p.Modifier);
            if (!day)
                return std::nullopt;
            return once ? QStringLiteral("day %1 of every 1 month").arg(*day)
                        : QStringLiteral("day %1 of every %2 months").arg(*day).arg(interval);
        }
        const std::optional<QString> position = PositionWord(p.OccurSpecifier);
        if (!position)
            return std::nullopt;
        DayCodeName(p.Modifier, dayName);
        return once ? QStringLiteral("the %1 %2 of every 1 month").arg(*position, dayName)
                    : QStringLiteral("the %1 %2 of every %3 months").arg(*position, dayName).arg(interval);
    }
    case rrYearly: {
        if (p.RuleType == rtByMonth) {
            const std::optional<int> month = Number(p.Modifier);
            const std::optional<int> day = Number(p.OccurSpecifier);
            const std::optional<QString> name = month ? MonthName(*month) : std::nullopt;
            if (!name || !day)
                return std::nullopt;
            return once ? QStringLiteral("every %1 %2 of every year").arg(*name).arg(*day)
                        : QStringLiteral("every %1 %2 of every %3 years").arg(*name).arg(*day).arg(interval);
        }
        const std::optional<QString> position = PositionWord(p.OccurSpecifier);
        // Here Interval holds the month, not a step in years, so it is read as stored: the clamped
        // value would turn an unreadable 0 into month 1.
        const std::optional<QString> name = MonthName(p.Interval);
        if (!position || !name)
            return std::nullopt;
        DayCodeName(p.Modifier, dayName);
        return QStringLiteral("the %1 %2 of %3").arg(*position, dayName, *name);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString TvdRecurrence::DayListText(const QString& modifier)
{
    QStringList names;
    QString code;
    // Looking up each weekday in turn gives the names in weekday order, whatever the order of the
    // codes in the modifier, and names a repeated code once.
    for (int n = 1; n <= 7; ++n) {
        WeekdayCode(n, code);
        if (modifier.contains(code))
            names.append(FormatProfile().LongDayNames.value(n - 1));
    }
    return JoinWithAnd(names);
}

QString TvdRecurrence::DateListText(const TvdDateList& dates)
{
    QStringList texts;
    for (int i = 0; i < dates.Count(); ++i)
        texts.append(ShortDate(dates.GetDate(i)));
    return JoinWithAnd(texts);
}

void TvdRecurrence::PatternText(const TvdDateList& dates, const TvdRecurPattern& pattern, QString& text)
{
    if (dates.Count() == 0)
        return;
    // An end date without a time of day marks a series of due dates, whose sentence gets neither
    // an end nor times.
    const bool due = HasNoTimePart(pattern.EndDate);
    if (pattern.Rule == rrCustom) {
        const QString list = QStringLiteral("on %1").arg(DateListText(dates));
        // With a custom rule the caller's text is an input as well: "Occurs" keeps it in front of
        // the date list, while "Due" replaces it.
        text = due ? QString(QLatin1String("Due ") + list) : QString(QLatin1String("Occurs ") + text + u' ' + list);
        return;
    }
    // A kept imported rule is named as written: the pattern's words would not say its dates.
    const std::optional<QString> sentence = pattern.ICalRule.isEmpty()
        ? RuleSentence(pattern)
        : std::optional<QString>(QStringLiteral("as imported (%1)").arg(pattern.ICalRule));
    if (!sentence)
        return;
    if (due) {
        // The range is formatted apart and then joined: the sentence may carry an imported rule's
        // text, where a percent sign with a digit would be taken for a place to fill.
        text = QLatin1String("Due ") + *sentence + u' '
            + QStringLiteral("effective %1.").arg(ShortDate(pattern.StartDate));
        return;
    }
    text = QLatin1String("Occurs ") + *sentence + u' '
        + QStringLiteral("effective %1 until %2 from %3 to %4.")
              .arg(ShortDate(pattern.StartDate), ShortDate(pattern.EndDate), ShortTime(pattern.StartDate),
                   ShortTime(pattern.EndDate));
}

// The end shown is the stored one. RecalcRecurDates caps only its own copy of the pattern, so a
// far end date is printed in full although the dates stop at the horizon.
void TvdRecurrence::GetPatternText(QString& text)
{
    PatternText(RecurDates(), Pattern(), text);
}
