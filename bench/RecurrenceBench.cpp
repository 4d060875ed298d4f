// Recurrence: with --vs-libical, expands nine rules with our walk and with
// libical's iterator (best of five each), fails when the date lists differ and
// prints both times and the ratio ours/libical (goal: at most 0.5). Without
// it, Google Benchmark times building 1,000 series over a one-week window.
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdRecurrences.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Monday 1 January 2024, as a constant: the date epoch of another file may not be set up yet.
constexpr TDateTime kStart = 45292;

class TBenchClock : public IClock {
public:
    // The horizon lies past every rule's last date.
    TDateTime Now() const override { return DateTimeUtil::EncodeDate(2200, 1, 1); }
    qint64 MonotonicMs() const override { return 0; }
};

struct TCompared {
    const char* RRule;
    TvdRecurPattern Pattern;
};

TvdRecurPattern Pattern(int rule, int type, int interval, int count, const char* modifier, const char* spec)
{
    TvdRecurPattern p;
    p.Rule = rule;
    p.RuleType = type;
    p.StartDate = kStart;
    p.EndDate = kStart;
    p.Interval = interval;
    p.Count = count;
    p.Modifier = QLatin1String(modifier);
    p.OccurSpecifier = QLatin1String(spec);
    p.StartOfWeek = swMon;
    return p;
}

std::vector<TCompared> ComparedRules()
{
    return {
        {"FREQ=DAILY;COUNT=3650", Pattern(rrDaily, rtByNone, 1, 3650, "", "")},
        {"FREQ=DAILY;INTERVAL=3;COUNT=1000", Pattern(rrDaily, rtByNone, 3, 1000, "", "")},
        {"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;COUNT=2600", Pattern(rrDaily, rtByNone, 0, 2600, "MO TU WE TH FR", "")},
        {"FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=1560", Pattern(rrWeekly, rtByNone, 1, 1560, "MO WE FR", "")},
        {"FREQ=MONTHLY;BYMONTHDAY=15;COUNT=240", Pattern(rrMonthly, rtByDay, 1, 240, "15", "")},
        {"FREQ=MONTHLY;BYDAY=-1FR;COUNT=120", Pattern(rrMonthly, rtByPosition, 1, 120, "FR", "1-")},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=120",
         Pattern(rrMonthly, rtByPosition, 1, 120, "WD", "1-")},
        {"FREQ=YEARLY;BYMONTH=11;BYDAY=4TH;COUNT=100", Pattern(rrYearly, rtByDay, 11, 100, "TH", "4+")},
        // A yearly rule by month takes its month from the start: 14 March 2024.
        {"FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=14;COUNT=100", [] {
             TvdRecurPattern p = Pattern(rrYearly, rtByMonth, 1, 100, "3", "14");
             p.StartDate = p.EndDate = kStart + 73;
             return p;
         }()},
    };
}

std::vector<int> Ours(const TvdRecurPattern& p)
{
    TvdDateList dates;
    TvdRecurrence::ExpandDates(dates, p);
    std::vector<int> days;
    days.reserve(size_t(dates.Count()));
    for (int i = 0; i < dates.Count(); ++i)
        days.push_back(int(dates.GetDate(i)));
    return days;
}

std::vector<int> Libical(const char* rrule, const QDate& first)
{
    struct icalrecurrencetype recur = icalrecurrencetype_from_string(rrule);
    const QByteArray start = first.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    icalrecur_iterator* it = icalrecur_iterator_new(recur, icaltime_from_string(start.constData()));
    std::vector<int> days;
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it))
        days.push_back(int(DateTimeOfDate(QDate(t.year, t.month, t.day))));
    icalrecur_iterator_free(it);
    return days;
}

template <class F>
double BestOfFive(F run)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

int CompareWithLibical()
{
    int failures = 0;
    std::printf("%-58s %10s %10s %7s\n", "rule", "ours ms", "libical ms", "ratio");
    for (const TCompared& c : ComparedRules()) {
        const std::vector<int> ours = Ours(c.Pattern);
        if (ours.empty()) {
            std::printf("%s: no dates\n", c.RRule);
            ++failures;
            continue;
        }
        const QDate first = DateOfDateTime(ours.front());
        const std::vector<int> theirs = Libical(c.RRule, first);
        if (ours != theirs) {
            std::printf("%s: the lists differ (%zu and %zu dates)\n", c.RRule, ours.size(), theirs.size());
            ++failures;
            continue;
        }
        const double ourTime = BestOfFive([&] {
            TvdDateList dates;
            TvdRecurrence::ExpandDates(dates, c.Pattern);
            benchmark::DoNotOptimize(dates.Count());
        });
        const double theirTime = BestOfFive([&] { benchmark::DoNotOptimize(Libical(c.RRule, first)); });
        std::printf("%-58s %10.3f %10.3f %7.2f\n", c.RRule, ourTime, theirTime, ourTime / theirTime);
    }
    return failures == 0 ? 0 : 1;
}

// The collection's series rules, made and handed to it.
TvdRecurrences* WithSeriesRules(TvdAppointments& appointments)
{
    auto owned = std::make_unique<TvdRecurrences>(&appointments, mcAppointment);
    TvdRecurrences* rules = owned.get();
    appointments.SetRecurrences(std::move(owned));
    return rules;
}

// A series: an appointment from 09:00 to 10:00 every interval days from
// kStart to kStart + lastDay, its occurrences made.
void AddDailySeries(TvdAppointments& appointments, TvdRecurrences& rules, int lastDay, int interval)
{
    auto* master = static_cast<TvdAppointment*>(appointments.Add());
    master->SetStartDate(kStart);
    master->SetStartTime(QStringLiteral("09:00"));
    master->SetEndDate(kStart);
    master->SetEndTime(QStringLiteral("10:00"));
    TvdRecurrence* rule = rules.AddRecurrence(master, rrDaily);
    rule->SetStartDate(kStart + 9.0 / 24);
    rule->SetEndDate(kStart + lastDay + 10.0 / 24);
    rule->SetInterval(interval);
    rule->SetDuration(-1);
    rule->GenerateSeries(master, 0, kStart, kStart + lastDay, true);
}

void BM_GenerateSeriesWeek(benchmark::State& state)
{
    TvdAppointments appointments;
    TvdRecurrences* rules = WithSeriesRules(appointments);
    // A rebuild reaches to the series' end, not the window's: the series end with the week.
    for (int i = 0; i < 1000; ++i)
        AddDailySeries(appointments, *rules, 6, 1 + i % 3);
    for (auto _ : state) {
        for (int i = 0; i < rules->Count(); ++i)
            rules->GetItem(i)->GenerateSeries(nullptr, 2, kStart, kStart + 6, true);
    }
    state.counters["items"] = appointments.Count();
}
BENCHMARK(BM_GenerateSeriesWeek)->Unit(benchmark::kMillisecond);

// A calendar's close: every series lets its occurrences go. Each series runs
// a year of days, so the collection holds the occurrences of all of them.
void BM_CloseSeries(benchmark::State& state)
{
    const int series = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TvdAppointments appointments;
        TvdRecurrences* rules = WithSeriesRules(appointments);
        for (int i = 0; i < series; ++i)
            AddDailySeries(appointments, *rules, 364, 1);
        state.counters["items"] = appointments.Count();
        state.ResumeTiming();
        appointments.Clear();
    }
}
BENCHMARK(BM_CloseSeries)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TBenchClock clock;
    TCalendarClockBinding binding(clock);
    TFormatProfileBinding profile(TFormatProfile::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    if (argc > 1 && std::strcmp(argv[1], "--vs-libical") == 0)
        return CompareWithLibical();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
