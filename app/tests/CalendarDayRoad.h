// The whole program on the same data folder each run, its calendar's clock at
// ten in the morning of today: what a run saves at its close the next one
// loads at its start. The steps the calendar roads share: the day view shown,
// a slot's point, a date box entered and left, the items stored by subject.
#pragma once
#include "app/tests/WholeProgramTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/calendar/CCalendarManagerBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>

#include <cmath>

// Ten in the morning of today, so the day's slots and the series stay in the day.
class TMorningClock : public IClock {
public:
    TDateTime Now() const override { return std::floor(SystemClock().Now()) + 10.0 / 24; }
    qint64 MonotonicMs() const override { return SystemClock().MonotonicMs(); }
};

class CalendarDayRoad : public WholeProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram([&](TFrmMain& main, TFrmApp& frame) {
            const TCalendarClockBinding clock(Morning);
            during(main, frame);
        });
    }
    TFrmCalendarDB& Db() const { return Unit<TCalendarBindings>()->CalendarDB(); }

    // The day view of the calendar, shown over five days from eight in the morning; none when it did not show.
    TvdDayViewControl* ShowDayView(TFrmApp& frame)
    {
        frame.Menus->Action(QStringLiteral("MenuShow2"))->trigger();
        TvdDayViewControl* view = Unit<TCalendarManagerBindings>()->View();
        if (!view || !FormsTest::WaitFor([&] { return view->isVisible() && view->height() > 300; }))
            return nullptr;
        view->Model().ChangeViewKind(vk5Days);
        view->Model().ScrollToTime(NormalizeTimeText(QStringLiteral("8:00 AM")), true, false);
        return view;
    }
    // The point of the slot at time on the shown day (0 the first).
    static QPoint SlotPoint(TvdDayViewGridModel& grid, int day, const char* time)
    {
        return QPoint(grid.Left + grid.ColumnRect(day).center().x(),
                      grid.RowTop(grid.TimeToRow(NormalizeTimeText(QLatin1String(time)), false)) + 4);
    }

    // A date box given the focus; left for next, as a click elsewhere in its dialog does.
    static void Enter(TvdDateEdit* box)
    {
        box->setFocus();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return box->hasFocus(); }));
    }
    static void Leave(TvdDateEdit* box, QWidget* next)
    {
        next->setFocus();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !box->hasFocus(); }));
    }

    // The main calendar's items of subject, as the start loaded them.
    QList<TvdAppointment*> Stored(const QString& subject) const
    {
        QList<TvdAppointment*> found;
        TvdAppointments* items = Db().AppointmentsOf(0);
        for (int i = 0; i < items->Count(); ++i)
            if (items->GetItem(i)->Subject() == subject)
                found.append(items->GetItem(i));
        return found;
    }

    TMorningClock Morning;
};
