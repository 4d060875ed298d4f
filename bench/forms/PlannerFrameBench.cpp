// The year planner's frame: a full-year repaint into a 1000 x 700 image with
// 1,000 and 3,000 events of 1 to 10 days and random types; every paint
// rebuilds the segments and fits the bars. Prints milliseconds and the share
// of a 16.7 ms frame (goal: 1,000 events within one frame on 2 cores).
// "--remind FILE COUNT" writes the same events as a remind(1) file instead.
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/views/forms/FvdPlannerGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr double kFrameMs = 16.7;
const TDateTime kNewYear = DateTimeUtil::EncodeDate(2026, 1, 1);

struct TBenchEvent {
    int Start, Days, Type;
};

std::vector<TBenchEvent> Events(int count)
{
    QRandomGenerator random(42);
    std::vector<TBenchEvent> events;
    for (int i = 0; i < count; ++i)
        events.push_back({int(kNewYear) + int(random.bounded(355)), 1 + int(random.bounded(10)), int(random.bounded(15))});
    return events;
}

void PlannerFrame(benchmark::State& state)
{
    TvdPlannerGrid grid;
    grid.resize(1000, 700);
    grid.Model().SetYear(2026);
    TPlannerEvents& list = grid.Model().PlannerEvents();
    for (const TBenchEvent& e : Events(int(state.range(0))))
        list.AddEvent(e.Type, QStringLiteral("e"), e.Start, e.Start + e.Days - 1, false)->Description =
            QStringLiteral("Event");
    QImage image(1000, 700, QImage::Format_RGB32);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        grid.render(&image);
        total += timer.nsecsElapsed() / 1e6;
    }
    state.counters["ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(total / kFrameMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(PlannerFrame)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

int WriteRemind(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (const TBenchEvent& e : Events(count)) {
        const QDate from = DateOfDateTime(e.Start);
        const QDate until = from.addDays(e.Days - 1);
        file.write(QStringLiteral("REM %1 *1 UNTIL %2 MSG Event %3\n")
                       .arg(from.toString(Qt::ISODate), until.toString(Qt::ISODate))
                       .arg(e.Type)
                       .toUtf8());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--remind")
        return WriteRemind(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
