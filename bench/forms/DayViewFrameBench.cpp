// The day view's frame: one day and five days of one calendar and of three,
// with 100 or 200 mutually overlapping appointments on every shown day and
// 20,000 more outside the range; placing the boxes with the day layout,
// painting the whole window into a 1280 x 900 image, and a one-line scroll.
// Each prints its milliseconds and its share of a 16.7 ms frame (goal: every
// case with 100 under one frame on 2 cores).
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/views/forms/FvdDayViewControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const TDateTime kMonday = DateTimeUtil::EncodeDate(2026, 3, 9);
constexpr double kFrameMs = 16.7;

class TBenchClock : public IClock {
public:
    TDateTime Now() const override { return kMonday + 8.0 / 24; }
    qint64 MonotonicMs() const override { return 0; }
};

void AddItem(TvdAppointments& list, TDateTime day, int startMinute, int minutes)
{
    auto* item = static_cast<TvdAppointment*>(list.NewItem());
    item->SuspendIndexing = true;
    item->SetStartDateTime(day + startMinute / 1440.0);
    item->SetEndDateTime(day + (startMinute + minutes) / 1440.0);
    item->SetSubject(QStringLiteral("Meeting %1").arg(startMinute));
    item->SuspendIndexing = false;
    item->Reindex();
}

// The window over its calendars, filled and laid out as on screen.
struct TFrame {
    TFrame(int days, int calendars, int perDay)
    {
        for (int c = 0; c < calendars; ++c)
            Resources.GetItem(Resources.Add()->Index())->SetCaption(QStringLiteral("Calendar %1").arg(c + 1));
        View = std::make_unique<TvdDayViewControl>(Resources, nullptr);
        TvdDayViewControlModel& model = View->Model();
        model.Settings.StartAtCurrentTime = false;
        model.MaxVisibleResourceCount = calendars;
        View->resize(1280, 900);
        model.ArrangeResources(true, false, true);
        model.GoToDate(kMonday);
        if (days > 1)
            model.ChangeViewKind(vk5Days);
        for (int c = 0; c < calendars; ++c) {
            auto& list = *static_cast<TvdAppointments*>(Resources.GetItem(c)->Appointments);
            list.BeginUpdate();
            for (int d = 0; d < days; ++d)
                for (int i = 0; i < perDay; ++i)
                    AddItem(list, kMonday + d, 8 * 60 + i % 60, 240); // every one overlaps every other
            for (int i = 0; i < 20000 / calendars; ++i)
                AddItem(list, kMonday + 30 + i % 300, 9 * 60, 60);
            list.EndUpdate();
        }
        model.ScrollToTime(NormalizeTimeText(QStringLiteral("8:00 AM")), true, false);
        model.Relayout();
    }
    TvdResources Resources;
    std::unique_ptr<TvdDayViewControl> View;
};

template <class Step>
void Measure(benchmark::State& state, Step step)
{
    TBenchClock clock;
    TCalendarClockBinding binding(clock);
    TFrame frame(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        step(frame);
        total += timer.nsecsElapsed() / 1e6;
    }
    state.counters["ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(total / kFrameMs, benchmark::Counter::kAvgIterations);
}

void Placement(benchmark::State& state)
{
    Measure(state, [](TFrame& frame) { frame.View->Model().Relayout(); });
}

void Paint(benchmark::State& state)
{
    Measure(state, [](TFrame& frame) { benchmark::DoNotOptimize(frame.View->Picture()); });
}

void ScrollLine(benchmark::State& state)
{
    int direction = 1;
    Measure(state, [&direction](TFrame& frame) {
        TvdDayViewControlModel& model = frame.View->Model();
        const int before = model.ScrollPosition();
        model.ScrollPixels(before + direction * model.CurrentGrid()->RowHeight(0));
        if (model.ScrollPosition() == before)
            direction = -direction;
        benchmark::DoNotOptimize(frame.View->Picture());
    });
}

// days, calendars, appointments on every shown day
#define DAYVIEW_CASES ArgsProduct({{1, 5}, {1, 3}, {100, 200}})->Unit(benchmark::kMillisecond)
BENCHMARK(Placement)->DAYVIEW_CASES;
BENCHMARK(Paint)->DAYVIEW_CASES;
BENCHMARK(ScrollLine)->DAYVIEW_CASES;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
