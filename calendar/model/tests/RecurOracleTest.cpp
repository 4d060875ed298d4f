// Seeded rules of the shapes RFC 5545 expresses alike, each starting on one of
// its occurrences: our dates equal dateutil's rrule and libical's iterator.
#include "SorlaTestPaths.h"
#include "TestSupport.h"
#include "calendar/model/CvdRecurrence.h"
#include "calendar/model/CvdUtils.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <cmath>
#include <random>

namespace {

// Sunday comes first, so index n matches bit n of the weekday masks and DayOfWeek(day) - 1.
// Another order would break NextIn and the position codes alike.
const char* const kCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// One rule written twice: Pattern feeds our expansion, RRule feeds both references. RRule carries
// no start, so Pattern.StartDate has to be handed over beside it.
struct TOracleRule {
    TvdRecurPattern Pattern;
    QString RRule;
};

QString IsoDay(int day)
{
    return DateOfDateTime(day).toString(Qt::ISODate);
}

// Draws rules from one seeded engine. The sequence of Pick calls decides every rule, so adding,
// dropping or swapping a draw changes all the rules after it.
class TRuleMaker {
public:
    explicit TRuleMaker(unsigned seed, TDateTime horizon) : FRandom(seed), FHorizon(horizon) {}

    // Picks a shape, moves base onto one of that shape's occurrences, then adds either a count or
    // an end date. Each branch has to keep Pattern and RRule saying the same thing.
    TOracleRule Make()
    {
        TOracleRule r;
        TvdRecurPattern& p = r.Pattern;
        // RRULE weeks start on Monday unless WKST says otherwise, and the texts built here carry
        // no WKST.
        p.StartOfWeek = swMon;
        int base = Pick(45000, 46000); // 2023 .. 2025
        switch (Pick(0, 6)) {
        case 0:
            p.Rule = rrDaily;
            p.Interval = Pick(1, 9);
            r.RRule = QStringLiteral("FREQ=DAILY;INTERVAL=%1").arg(p.Interval);
            break;
        case 1:
            p.Rule = rrDaily;
            p.Interval = 0;
            p.Modifier = QStringLiteral("MO TU WE TH FR");
            // Bits 1 to 5 are Monday to Friday, so a base on Saturday moves two days on to Monday.
            base = NextIn(base, 0b0111110);
            r.RRule = QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
            break;
        // No interval is drawn, and RRULE without INTERVAL means every week. Longer intervals
        // would not compare: RecurrenceTest shows that ours then scans the seven days ending on
        // the anchor's weekday.
        case 2: {
            p.Rule = rrWeekly;
            // The mask is at least 1 because NextIn would never end on an empty one.
            const unsigned mask = unsigned(Pick(1, 127));
            QStringList codes;
            for (int n = 0; n < 7; ++n) {
                if (mask & (1u << n))
                    codes.append(QLatin1String(kCodes[n]));
            }
            p.Modifier = codes.join(u' ');
            base = NextIn(base, mask);
            r.RRule = QStringLiteral("FREQ=WEEKLY;BYDAY=%1").arg(codes.join(u','));
            break;
        }
        case 3: {
            p.Rule = rrMonthly;
            p.RuleType = rtByDay;
            p.Interval = Pick(1, 6);
            // Days stop at 28 because the two sides treat short months differently: for day 31
            // ours falls back to the last day of the month, while RRULE skips a month without that
            // day.
            const int day = Pick(1, 28);
            p.Modifier = QString::number(day);
            base = int(DayInMonth(day, base));
            r.RRule = QStringLiteral("FREQ=MONTHLY;INTERVAL=%1;BYMONTHDAY=%2").arg(p.Interval).arg(day);
            break;
        }
        case 4: {
            p.Rule = rrMonthly;
            p.RuleType = rtByPosition;
            p.Interval = Pick(1, 6);
            // Position has to run before the text is built, since it leaves the BYDAY or
            // BYMONTHDAY part in FPositionText.
            base = Position(p, base);
            r.RRule = QStringLiteral("FREQ=MONTHLY;INTERVAL=%1;%2").arg(p.Interval).arg(FPositionText);
            break;
        }
        case 5: {
            p.Rule = rrYearly;
            p.RuleType = rtByMonth;
            p.Interval = Pick(1, 3);
            // The upper limit of 28 also keeps out 29 February, which ours moves to the 28th in
            // common years and RRULE skips.
            const int month = Pick(1, 12), day = Pick(1, 28);
            p.Modifier = QString::number(month);
            p.OccurSpecifier = QString::number(day);
            base = int(DateTimeOfDate(QDate(DateOfDateTime(base).year(), month, day)));
            r.RRule = QStringLiteral("FREQ=YEARLY;INTERVAL=%1;BYMONTH=%2;BYMONTHDAY=%3").arg(p.Interval).arg(month).arg(day);
            break;
        }
        // In this shape Interval holds the month, not a step: 11 means November of every year. The
        // text therefore has BYMONTH and no INTERVAL.
        default: {
            p.Rule = rrYearly;
            p.RuleType = rtByDay;
            p.Interval = Pick(1, 12);
            base = Position(p, int(DateTimeOfDate(QDate(DateOfDateTime(base).year(), p.Interval, 1))));
            r.RRule = QStringLiteral("FREQ=YEARLY;BYMONTH=%1;%2").arg(p.Interval).arg(FPositionText);
            break;
        }
        }
        p.StartDate = base;
        // A yearly rule every 3 years gets at most 150 / 3 = 50 dates, which span about 150 years.
        // The longest monthly rule, 300 dates 6 months apart, spans 150 years too.
        if (Pick(0, 1) == 0) {
            // libical stops in year 2582; yearly counts stay far below it.
            p.Count = p.Rule == rrYearly ? Pick(1, 150 / std::max(1, p.Interval)) : Pick(1, 300);
            // The end lies on the start itself, so the comparison also shows that a count
            // overrides the end date.
            p.EndDate = base;
            r.RRule += QStringLiteral(";COUNT=%1").arg(p.Count);
        } else {
            p.Count = -1;
            // Without a count our expansion stops at the clock's horizon, which RRULE knows
            // nothing of, so the same limit has to go into UNTIL. With now at noon on 2024-06-15
            // the cap is 2026-06-15, later than any base drawn here.
            p.EndDate = std::min(double(base + Pick(0, 1500)), std::floor(FHorizon));
            r.RRule += QStringLiteral(";UNTIL=%1").arg(DateOfDateTime(p.EndDate).toString(QStringLiteral("yyyyMMdd")));
        }
        return r;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
    // The first day from day on whose weekday (bit 0 Sunday) is in mask.
    static int NextIn(int day, unsigned mask)
    {
        // DayOfWeek counts from 1 for Sunday, hence the - 1. A mask with at least one of the seven
        // bits ends this within six steps.
        while (!(mask & (1u << (DayOfWeek(day) - 1))))
            ++day;
        return day;
    }
    // A position rule in the month of day; answers its date in that month.
    int Position(TvdRecurPattern& p, int day)
    {
        const int pos = Pick(0, 4); // 4 stands for last
        // 0 is any day, 1 to 7 are Sunday to Saturday, 8 is a weekday and 9 a weekend day.
        const int kind = Pick(0, 9);
        // A fifth position is never drawn: ours spills into the next month when there is none,
        // while RRULE skips that month.
        p.OccurSpecifier = pos == 4 ? QStringLiteral("1-") : QStringLiteral("%1+").arg(pos + 1);
        QString code;
        if (kind >= 1 && kind <= 7)
            code = QLatin1String(kCodes[kind - 1]);
        else if (kind == 8)
            code = QStringLiteral("WD");
        else if (kind == 9)
            code = QStringLiteral("WN");
        p.Modifier = code;
        const QString setpos = pos == 4 ? QStringLiteral("-1") : QString::number(pos + 1);
        // A single weekday takes its position as a prefix, as in BYDAY=+2TU. For WD and WN the
        // position counts through the whole set of days, which needs BYSETPOS; a prefix would
        // apply to each weekday separately.
        if (kind == 0)
            FPositionText = QStringLiteral("BYMONTHDAY=%1").arg(setpos);
        else if (kind <= 7)
            FPositionText = QStringLiteral("BYDAY=%1%2").arg(pos == 4 ? QStringLiteral("-1") : QStringLiteral("+%1").arg(pos + 1), code);
        else if (kind == 8)
            FPositionText = QStringLiteral("BYDAY=MO,TU,WE,TH,FR;BYSETPOS=%1").arg(setpos);
        else
            FPositionText = QStringLiteral("BYDAY=SA,SU;BYSETPOS=%1").arg(setpos);
        return int(NthDayOfMonth(pos == 4 ? 5 : pos, kind, 2, day));
    }

    std::mt19937 FRandom;
    TDateTime FHorizon;
    // Carries the text from Position to the branch of Make that called it; the next call
    // overwrites it.
    QString FPositionText;
};

QString Ours(const TvdRecurPattern& p)
{
    std::vector<int> days;
    EXPECT_TRUE(TvdRecurrence::ExpandDays(p, days));
    QStringList out;
    for (int d : days)
        out.append(IsoDay(d));
    return out.join(u' ');
}

QString Libical(const TOracleRule& r)
{
    const QByteArray rule = r.RRule.toLatin1();
    struct icalrecurrencetype recur = icalrecurrencetype_from_string(rule.constData());
    const QByteArray start = DateOfDateTime(r.Pattern.StartDate).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    icalrecur_iterator* it = icalrecur_iterator_new(recur, icaltime_from_string(start.constData()));
    QStringList out;
    // The loop ends at the null time, which comes because Make gives each rule a COUNT or an
    // UNTIL.
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it))
        out.append(QDate(t.year, t.month, t.day).toString(Qt::ISODate));
    icalrecur_iterator_free(it);
    return out.join(u' ');
}

TEST(RecurOracle, SeededRulesMatchDateutilAndLibical)
{
    const TDateTime now = DateTimeUtil::EncodeDate(2024, 6, 15) + 0.5;
    TFixedClock clock(now);
    TCalendarClockBinding binding(clock);
    // This horizon has to equal the bound clock's now plus the 730 days after which ExpandDays
    // stops, or rules without a count would differ at their tail.
    TRuleMaker maker(20240615, now + 730);
    QList<TOracleRule> rules;
    QByteArray input;
    for (int i = 0; i < 2000; ++i) {
        rules.append(maker.Make());
        // One line per rule: the start, a tab, the RRULE. The answers are matched by line number
        // alone.
        input += DateOfDateTime(rules.last().Pattern.StartDate).toString(Qt::ISODate).toLatin1() + '\t'
            + rules.last().RRule.toLatin1() + '\n';
    }
    QProcess oracle;
    oracle.start(QStringLiteral("/usr/bin/python3"), {SORLA_SOURCE_DIR + QStringLiteral("/calendar/model/tests/RecurOracle.py")});
    ASSERT_TRUE(oracle.waitForStarted());
    oracle.write(input);
    // Closing the channel gives the script its end of input.
    oracle.closeWriteChannel();
    ASSERT_TRUE(oracle.waitForFinished(120000));
    ASSERT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().toStdString();
    const QStringList expected = QString::fromLatin1(oracle.readAllStandardOutput()).split(u'\n');
    // The split keeps empty lines, so a trailing newline adds one more element; hence at least,
    // not equal.
    ASSERT_GE(expected.size(), rules.size());
    int mismatches = 0;
    // Stops after five differing rules to keep a broad failure readable. One rule can still report
    // twice, once for each reference.
    for (qsizetype i = 0; i < rules.size() && mismatches < 5; ++i) {
        const QString ours = Ours(rules.at(i).Pattern);
        const QString why = rules.at(i).RRule + QStringLiteral(" from ") + IsoDay(int(rules.at(i).Pattern.StartDate));
        if (ours != expected.at(i) || ours != Libical(rules.at(i)))
            ++mismatches;
        EXPECT_EQ(ours, expected.at(i)) << why.toStdString();
        EXPECT_EQ(ours, Libical(rules.at(i))) << why.toStdString();
    }
}

} // namespace
