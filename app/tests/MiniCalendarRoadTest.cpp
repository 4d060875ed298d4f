// The mini calendar as the program opens it: "Show Mini Calendar" opens it at
// (0, 0) with the entry's check mark; Escape closes it and the mark goes; the
// entry opens a new one; a date set through the calendar views shows.
#include "app/tests/CalendarProgramTest.h"

#include "app/calendar/CCalendarManagerBindings.h"
#include "calendar/views/forms/FCalendar.h"
#include "foundation/CDateTime.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QCalendarWidget>
#include <QPointer>
#include <QScreen>

// Follows one menu entry through two open and close cycles and compares the window and the entry's
// check mark after each step. The bindings are created in the program's setup callback and kept in
// a local pointer, which the second callback uses while the program runs. The window is fetched
// anew through MiniCalendar() after each trigger, because closing destroys it and the next trigger
// builds another.
TEST_F(CalendarProgramTest, ShowMiniCalendarOpensClosesAndFollowsTheMessageDate)
{
    TCalendarManagerBindings* views = nullptr;
    RunProgram([&](TFormUiServices& ui) { views = Add<TCalendarManagerBindings>(ui, *Calendar); },
               [&](TFrmMain&, TFrmApp& frame) {
                   QAction* entry = frame.Menus->Action(QStringLiteral("MenuMiniCalendar"));
                   ASSERT_NE(entry, nullptr);
                   EXPECT_EQ(entry->text(), QStringLiteral("Show Mini Calendar"));
                   entry->trigger();
                   // A QPointer turns null by itself when the window is destroyed, so it can still
                   // be asked after Escape; a plain pointer would dangle there.
                   QPointer<TFrmCalendar> mini = views->MiniCalendar();
                   ASSERT_NE(mini, nullptr);
                   EXPECT_TRUE(mini->isVisible());
                   EXPECT_TRUE(entry->isChecked());
                   EXPECT_EQ(mini->windowTitle(), QStringLiteral("Mini Calendar"));
                   EXPECT_EQ(mini->pos(), mini->screen()->geometry().topLeft());
                   views->SetMiniCalendarDate(DateTimeUtil::EncodeDate(2023, 11, 7));
                   EXPECT_EQ(mini->Calendar->selectedDate(), QDate(2023, 11, 7));
                   FormsTest::Screenshot(mini, QStringLiteral("mini-calendar"));

                   QTest::keyClick(mini->Calendar, Qt::Key_Escape);
                   // Qt holds back deleteLater() until control returns to a suitable event loop.
                   // Delivering the deferred deletes by hand makes the closed window go now,
                   // before the null check.
                   QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                   EXPECT_TRUE(mini.isNull()) << "Escape closes it";
                   EXPECT_FALSE(entry->isChecked());

                   entry->trigger();
                   ASSERT_NE(views->MiniCalendar(), nullptr) << "a new one";
                   EXPECT_TRUE(entry->isChecked());
                   entry->trigger();
                   EXPECT_EQ(views->MiniCalendar(), nullptr) << "the entry closes it again";
                   EXPECT_FALSE(entry->isChecked());
               });
}
