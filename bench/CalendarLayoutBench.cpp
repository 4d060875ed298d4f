// The calendar's per-frame and per-minute work: laying out one day column of
// overlapping boxes in a time-slot view (goal: 100 pieces within one 16 ms
// frame), one conflict check against 10,000 appointments, and one minute
// check of the reminder list with 10,000 reminders.
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdReminder.h"
#include "calendar/model/tests/support/CalendarStandIns.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// A TDateTime counts in days, so parts of a day are added as fractions: kDay + 0.5 is noon of 10
// March 2026.
const TDateTime kDay = DateTimeUtil::EncodeDate(2026, 3, 10);

// A clock that stands still at noon of kDay. However long a benchmark runs, each check sees the
// same moment, so no reminder can become due halfway through.
class TBenchClock : public IClock {
public:
    TDateTime Now() const override { return kDay + 0.5; }
    qint64 MonotonicMs() const override { return 0; }
};

// The time formats are set by hand so that strings such as "09:00" and "08:05" fit the profile on
// every machine, whatever its own locale is.
TFormatProfile Profile24()
{
    TFormatProfile p = TFormatProfile::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    p.ShortTimeFormat = QStringLiteral("hh:nn");
    p.LongTimeFormat = QStringLiteral("hh:nn");
    p.TimeSeparator = u':';
    return p;
}

TvdAppointment* AddAppointment(TvdAppointments& appointments, int startMinute, int minutes)
{
    auto* a = static_cast<TvdAppointment*>(appointments.Add());
    // Minutes become day fractions by dividing by 1440: a startMinute of 480 adds a third of a
    // day, which is 08:00.
    a->SetStartDateTime(kDay + startMinute / 1440.0);
    a->SetEndDateTime(kDay + (startMinute + minutes) / 1440.0);
    return a;
}

void LayoutDay(benchmark::State& state)
{
    TFormatProfileBinding profile(Profile24());
    // Declared before the appointments that get its address, so it is destroyed after them.
    TStandInGrid grid;
    TvdAppointments appointments;
    appointments.SetGrid(&grid);
    appointments.BeginUpdate();
    const int pieces = int(state.range(0));
    // 7 and 240 share no factor, so up to 240 pieces all start at different minutes, from 08:00 to
    // 11:59, and last 60 to 179 minutes. Piece 35 starts at 08:05 (245 % 240 = 5) and lasts 155
    // minutes (60 + 455 % 120), to 10:40. None reaches midnight, so all stay in the one column.
    for (int i = 0; i < pieces; ++i)
        AddAppointment(appointments, 8 * 60 + (i * 7) % 240, 60 + (i * 13) % 120);
    appointments.EndUpdate();
    for (auto _ : state)
        appointments.LayoutDay(QRect(0, 40, 1200, 960), kDay);
}
BENCHMARK(LayoutDay)->Arg(20)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void CheckConflict(benchmark::State& state)
{
    TFormatProfileBinding profile(Profile24());
    TvdAppointments appointments;
    appointments.SetConflictingAppt(caDisAllowed);
    appointments.BeginUpdate();
    for (int i = 0; i < 10000; ++i) {
        auto* a = static_cast<TvdAppointment*>(appointments.Add());
        // One appointment a day from 06:00 to 07:12, so none overlaps another.
        a->SetStartDateTime(kDay + i + 0.25);
        a->SetEndDateTime(kDay + i + 0.30);
    }
    appointments.EndUpdate();
    for (auto _ : state) {
        QList<TvdCustomEvent*> list;
        // The last appointment lies on day 9999, and the asked span is on day 20000, from 12:00 to
        // 14:24. No conflict is there to be found, so no pass can end early on a hit.
        benchmark::DoNotOptimize(appointments.CheckConflict(nullptr, false, kDay + 20000.5, kDay + 20000.6, &list, true));
    }
}
BENCHMARK(CheckConflict)->Unit(benchmark::kMillisecond);

void MinuteCheck(benchmark::State& state)
{
    TFormatProfileBinding profile(Profile24());
    TBenchClock clock;
    TCalendarClockBinding binding(clock);
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding dialogsBinding(dialogs);
    // Declared before the appointments, which keep a pointer into it, so that its list is still
    // there when they are destroyed.
    TvdReminder reminder;
    TvdAppointments appointments;
    appointments.SetReminderList(&reminder.ReminderList());
    for (int i = 0; i < 10000; ++i) {
        auto* a = static_cast<TvdAppointment*>(appointments.Add());
        // Whole-number division puts 100 appointments on each of the 100 days after kDay: number
        // 250 falls on kDay + 3.
        a->SetStartDate(kDay + 1 + i / 100);
        a->SetEndDate(a->StartDate());
        a->SetStartTime(QStringLiteral("09:00"));
        a->SetReminderDate(a->StartDate());
        // The minutes run from 08:00 to 08:59, so number 65 gets 08:05. The earliest reminder is
        // at 08:00 on the day after kDay, 20 hours ahead of the clock, and none is due in the
        // loop.
        a->SetReminderTime(QStringLiteral("08:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
        a->SetReminder(true);
    }
    for (auto _ : state)
        reminder.CheckReminders();
}
BENCHMARK(MinuteCheck)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
