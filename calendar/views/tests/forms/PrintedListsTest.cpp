// A printed day and a printed task list: what they paint (read back through
// a paint engine that keeps the texts and where they went) and that the
// calendar manager's report prints them, not its screen.
#include "../DayViewWorld.h"

#include "calendar/model/CvdTasks.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdCalendarManagerReport.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdPrintedLists.h"
#include "foundation/CDateTime.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct TDrawnText {
    QString Text;
    QPointF At;
    bool StruckOut = false;
};

// Keeps every text run a painter draws, with its place and font.
class TTextRecorder final : public QPaintDevice {
public:
    explicit TTextRecorder(QSize size) : FSize(size), FEngine(this) {}
    QPaintEngine* paintEngine() const override { return &FEngine; }
    QList<TDrawnText> Texts;

    // The first run that is (or, not exact, holds) text; none when nothing drew it.
    const TDrawnText* Find(const QString& text, bool exact = false) const
    {
        for (const TDrawnText& drawn : Texts)
            if (exact ? drawn.Text == text : drawn.Text.contains(text))
                return &drawn;
        return nullptr;
    }
    QString All() const
    {
        QStringList all;
        for (const TDrawnText& drawn : Texts)
            all << drawn.Text;
        return all.join(u'|');
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return FSize.width();
        case PdmHeight: return FSize.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class TEngine final : public QPaintEngine {
    public:
        explicit TEngine(TTextRecorder* owner) : FOwner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyTransform)
                FTransform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            FOwner->Texts << TDrawnText{item.text(), FTransform.map(at), item.font().strikeOut()};
        }
        Type type() const override { return User; }

    private:
        TTextRecorder* FOwner;
        QTransform FTransform;
    };
    QSize FSize;
    mutable TEngine FEngine;
};

void PaintDay(TTextRecorder& paper, const QList<TPrintedAppointment>& rows)
{
    QPainter painter(&paper);
    PaintPrintedDay(painter, QRect(0, 0, 469, 710), rows);
}

struct PrintedLists : ::testing::Test, TDayViewWorld {
    TvdAppointment* Item(const char* subject, TDateTime day, const char* start, const char* end, bool allDay = false,
                         TDateTime endDay = 0)
    {
        TvdAppointment* item = Add(0, day, QLatin1String(start), QLatin1String(end), allDay, endDay);
        item->SetSubject(QLatin1String(subject));
        return item;
    }
};

} // namespace

// A day prints its all-day items above the hours and each timed item in the
// hour rows of its start; other days' items stay off, one crossing midnight
// prints on both its days.
TEST_F(PrintedLists, ADayPrintsItsItemsInTheirHours)
{
    Item("Company holiday", kMonday, "", "", true);
    Item("Weekly standup", kMonday, "10:00 AM", "11:00 AM")->SetLocation(QStringLiteral("Room 4"));
    Item("Review", kMonday, "2:00 PM", "3:30 PM");
    Item("Early run", kMonday, "6:30 AM", "7:00 AM");
    Item("Night shift", kMonday - 1, "11:00 PM", "1:00 AM", false, kMonday);
    Item("Tomorrow's call", kMonday + 1, "10:00 AM", "11:00 AM");
    Item("Ends at midnight", kMonday - 1, "9:00 PM", "12:00 AM", false, kMonday);

    TTextRecorder day(QSize(469, 710));
    PaintDay(day, PrintedDay(Appointments(), kMonday));
    for (const char* absent : {"Tomorrow's call", "Ends at midnight"})
        EXPECT_EQ(day.Find(QLatin1String(absent)), nullptr) << absent << " in " << day.All().toStdString();
    // Hour labels are whole runs; an item's run holds its times and text.
    const auto y = [&](const char* text) {
        const bool hour = QByteArray(text).endsWith(" AM") || QByteArray(text).endsWith(" PM");
        const TDrawnText* drawn = day.Find(QLatin1String(text), hour);
        EXPECT_NE(drawn, nullptr) << text << " missing from " << day.All().toStdString();
        return drawn ? drawn->At.y() : -1.0;
    };
    EXPECT_LT(y("Company holiday"), y("12:00 AM")) << "all-day items above the hours";
    struct TCase {
        const char* Subject;
        const char* Hour;
        const char* NextHour;
    } cases[] = {{"Weekly standup (Room 4)", "10:00 AM", "11:00 AM"},
                 {"Review", "2:00 PM", "3:00 PM"},
                 {"Early run", "6:00 AM", "7:00 AM"},
                 {"Night shift", "12:00 AM", "1:00 AM"}};
    for (const TCase& c : cases) {
        EXPECT_GE(y(c.Subject), y(c.Hour)) << c.Subject;
        EXPECT_LT(y(c.Subject), y(c.NextHour)) << c.Subject;
    }
    EXPECT_NE(day.Find(QStringLiteral("10:00 AM - 11:00 AM")), nullptr) << "each item shows its times";
    EXPECT_NE(day.Find(QStringLiteral("5:00 PM"), true), nullptr) << "the working day prints whole";
    EXPECT_EQ(day.Find(QStringLiteral("6:00 PM"), true), nullptr) << "hours after the working day are left off";
}

// The task list prints each task's fields in the pad's order, the done ones
// ticked off and struck through, and no entry row.
TEST_F(PrintedLists, TasksPrintAsATableInThePadsOrder)
{
    TvdTasks tasks;
    tasks.SetResource(Resources.GetItem(0));
    tasks.AddTask(QStringLiteral("File the report"), QString(), kMonday, kMonday + 2, false);
    TvdTask* done = tasks.AddTask(QStringLiteral("Book the room"), QString(), kMonday, kMonday + 1, false);
    done->SetComplete(true);
    tasks.AddTask(QStringLiteral("Call the printer"), QString(), kMonday, kMonday + 3, false)->SetVisible(false);

    TTextRecorder paper(QSize(469, 710));
    {
        QPainter painter(&paper);
        PaintPrintedTasks(painter, QRect(0, 0, 469, 710), PrintedTasks(tasks));
    }
    const TDrawnText* first = paper.Find(QStringLiteral("File the report"));
    const TDrawnText* second = paper.Find(QStringLiteral("Book the room"));
    ASSERT_NE(first, nullptr) << paper.All().toStdString();
    ASSERT_NE(second, nullptr) << paper.All().toStdString();
    EXPECT_LT(first->At.y(), second->At.y());
    EXPECT_FALSE(first->StruckOut);
    EXPECT_TRUE(second->StruckOut);
    for (const char* shown : {"Subject", "Due Date", "Priority", "Status"})
        EXPECT_NE(paper.Find(QLatin1String(shown)), nullptr) << shown;
    const TDrawnText* due = paper.Find(FormatDateTime(FormatProfile().ShortDateFormat, kMonday + 2));
    ASSERT_NE(due, nullptr) << paper.All().toStdString();
    EXPECT_EQ(due->At.y(), first->At.y()) << "the due date on its task's row";
    EXPECT_EQ(paper.Find(QStringLiteral("Call the printer")), nullptr) << "a hidden task is not printed";
    EXPECT_EQ(paper.Find(QStringLiteral("Click here")), nullptr);
}

// A task's due date prints whole in the date formats of several machines,
// the widest day and month of the year included.
TEST_F(PrintedLists, DueDatesPrintWhole)
{
    const TFormatProfile machines[] = {
        UsProfile(),
        GermanProfile(),
        SecondsProfile(),
        ProfileWith(QStringLiteral("hh:nn"), QStringLiteral("dd mmm yyyy"), u' ', {}, {}),
    };
    for (const TFormatProfile& machine : machines) {
        SCOPED_TRACE(machine.ShortDateFormat.toStdString());
        const TFormatProfileBinding profile(machine);
        TvdTasks tasks;
        tasks.SetResource(Resources.GetItem(0));
        const TDateTime due = DateTimeUtil::EncodeDate(2026, 12, 28);
        tasks.AddTask(QStringLiteral("Send the year's last invoices to every customer"), QString(), due - 7, due, false);
        TTextRecorder paper(QSize(469, 710));
        {
            QPainter painter(&paper);
            PaintPrintedTasks(painter, QRect(0, 0, 469, 710), PrintedTasks(tasks));
        }
        const QString date = FormatDateTime(machine.ShortDateFormat, due);
        EXPECT_NE(paper.Find(date, true), nullptr) << date.toStdString() << " in " << paper.All().toStdString();
        for (const char* header : {"Subject", "Due Date", "Priority", "Status"})
            EXPECT_NE(paper.Find(QLatin1String(header), true), nullptr) << header;
    }
}

// The manager's report prints the shown day whatever the screen shows: the
// same page from the day and the work week, in greys only (no screen colours).
TEST_F(PrintedLists, TheManagersReportPrintsTheDayNotTheScreen)
{
    TDayViewWorld world(1, 1, false);
    TvdTasks tasks;
    tasks.SetResource(world.Resources.GetItem(0));
    tasks.AddTask(QStringLiteral("File the report"), QString(), kMonday, kMonday + 2, false);
    TvdCalendarManager manager(world.Resources, &world.Action);
    manager.resize(1000, 640);
    manager.show();
    manager.SetOptions(kCalendarViewOptions);
    manager.AfterLoad();
    world.Control = &manager.DayViewControl()->Model();
    world.Add(0, kMonday, QStringLiteral("10:00 AM"), QStringLiteral("11:00 AM"));
    world.Control->SetControlDate(kMonday);
    TvdCalendarManagerReport report(&manager);
    const QSize size(469, 710);

    world.Control->ChangeViewKind(vk5Days);
    const QImage week = report.DayView()->RenderReportImage(size);
    world.Control->ChangeViewKind(vk1Day);
    const QImage day = report.DayView()->RenderReportImage(size);
    const QImage taskList = report.TaskGrid()->RenderReportImage(size);
    week.save(FormsTest::ArtifactPath("printed-day.png"));
    taskList.save(FormsTest::ArtifactPath("printed-tasks.png"));
    EXPECT_EQ(week, day) << "the printed day does not follow the view kind";
    for (const QImage& image : {day, taskList}) {
        ASSERT_EQ(image.size(), size);
        bool grey = true;
        for (int y = 0; y < image.height() && grey; ++y)
            for (int x = 0; x < image.width() && grey; ++x) {
                const QRgb pixel = image.pixel(x, y);
                grey = qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
            }
        EXPECT_TRUE(grey) << "paper in greys, not the screen's colours";
    }
}

// The report's month calendar is laid out at the printed size, whether the
// screen shows it (the calendar view) or keeps it hidden and small (the tasks
// view): its letters keep their size, not stretched to the section, and the
// calendar on screen keeps its own size.
TEST_F(PrintedLists, TheManagersReportLaysTheMonthsOutAtThePrintedSize)
{
    TDayViewWorld world(1, 1, false);
    TvdCalendarManager manager(world.Resources, &world.Action);
    manager.resize(1000, 640);
    manager.show();
    manager.SetOptions(kCalendarViewOptions);
    manager.AfterLoad();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    TvdMultiMonths* months = manager.MultiMonths();
    ASSERT_NE(months, nullptr);
    TvdCalendarManagerReport report(&manager);
    const QSize section(469, 130);
    // A glyph stretched to the section stands several times its font's height.
    const int tallest = 2 * QFontMetrics(months->font()).height();
    const auto tallestDarkRun = [](const QImage& image) {
        int longest = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0, run = 0; y < image.height(); ++y) {
                run = qGray(image.pixel(x, y)) < 96 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        return longest;
    };
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden and small");
        if (!shown) {
            months->hide();
            months->resize(98, 28);
        }
        const QSize before = months->size();
        const QImage image = report.MultiMonths()->RenderReportImage(section);
        image.save(FormsTest::ArtifactPath(shown ? "printed-months.png" : "printed-months-hidden.png"));
        ASSERT_EQ(image.size(), section);
        EXPECT_LE(tallestDarkRun(image), tallest) << "stretched to the section";
        EXPECT_GT(tallestDarkRun(image), 0) << "nothing drawn";
        EXPECT_EQ(months->size(), before) << "the calendar on screen keeps its size";
    }
}

