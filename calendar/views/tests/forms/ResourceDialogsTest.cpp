// The resource selector and the event browser, opened from the day view's
// context menu and driven with real clicks and drags.
#include "../DayViewWorld.h"

#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/views/forms/FvdDayViewCommands.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdEventBrowser.h"
#include "calendar/views/forms/FvdResourceSelector.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the resource selector and the event browser over a day view with four calendars, three of
// them in view unless a derived fixture asks for another number. A dialog blocks while it is
// modal, so a test hands its clicks to WhenModal first and opens the dialog afterwards, through
// the context menu with Choose or by calling Execute. The callback works the form and closes it,
// and the test then reads the outcome from the control. Captions and Lines turn resources and list
// rows into plain string lists, so that one comparison covers both content and order.
QStringList Captions(const QList<TvdResource*>& resources)
{
    QStringList captions;
    for (const TvdResource* r : resources)
        captions.append(r->Caption());
    return captions;
}

QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

// Wants exactly one row with this text. A failed assertion leaves this helper alone, and the
// caller goes on. The click goes to the viewport because visualItemRect answers in viewport
// coordinates.
void Pick(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << qPrintable(text);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
}

struct ResourceDialogs : ::testing::Test, TDayViewWorld {
    // The world is a base class, so Resources and the action exist before View is built from them.
    // It then takes over the view's model, and the date is set last, on a view that is already on
    // screen.
    explicit ResourceDialogs(int visible = 3) : TDayViewWorld(4, visible, false), View(Resources, &Action)
    {
        Use(View.Model(), visible);
        View.resize(900, 520);
        View.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&View));
        Control->GoToDate(kMonday);
    }
    // The context menu's entry, clicked.
    void Choose(const QString& text)
    {
        // Sent to the native window rather than the widget: Qt makes the context menu event from a
        // right press at window level, and a click sent straight to a widget brings none.
        QTest::mouseClick(View.windowHandle(), Qt::RightButton, {}, QPoint(300, 200));
        QMenu* menu = View.findChild<QMenu*>(QStringLiteral("DayViewPopupMenu"));
        ASSERT_NE(menu, nullptr);
        // The entries have no place to click until the popup is up, so the menu is waited for.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return menu->isVisible(); }));
        for (QAction* action : menu->actions()) {
            // The text has to match in full, the trailing dots included. Without a match the loop
            // runs out and the test fails below.
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        ADD_FAILURE() << "no entry " << qPrintable(text);
    }
    // As a member it is destroyed before the world base, whose resources and action it was given.
    TvdDayViewControl View;
};

TEST_F(ResourceDialogs, SelectorShowsBothListsAndOkSetsTheChosenCaptionsInOrder)
{
    ASSERT_EQ(Captions(Control->InView()), QStringList({"Calendar 1", "Calendar 2", "Calendar 3"}));
    FormsTest::WhenModal([](QWidget* modal) {
        auto* form = dynamic_cast<TfrmResourceSelector*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Resource Selector"));
        EXPECT_EQ(form->size(), QSize(610, 485));
        EXPECT_EQ(form->lblResources->text(), QStringLiteral("Hidden Resources"));
        EXPECT_EQ(Lines(form->lbxResources), QStringList({"Calendar 4"}));
        EXPECT_EQ(Lines(form->lbxVisibleResources), QStringList({"Calendar 1", "Calendar 2", "Calendar 3"}));
        EXPECT_FALSE(form->ckbSorted->isChecked());
        // Traced through the visible list: 1, 2, 3 becomes 1, 3 when Calendar 2 goes left, then 1,
        // 3, 4 when Calendar 4 comes over, and 1, 4, 3 after one step up.
        Pick(form->lbxVisibleResources, QStringLiteral("Calendar 2"));
        QTest::mouseClick(form->btnMoveLeft, Qt::LeftButton);
        Pick(form->lbxResources, QStringLiteral("Calendar 4"));
        QTest::mouseClick(form->btnMoveRight, Qt::LeftButton);
        Pick(form->lbxVisibleResources, QStringLiteral("Calendar 4"));
        QTest::mouseClick(form->btnMoveUP2, Qt::LeftButton);
        EXPECT_EQ(Lines(form->lbxVisibleResources), QStringList({"Calendar 1", "Calendar 4", "Calendar 3"}));
        form->grab().save(FormsTest::ArtifactPath("resource-selector.png"));
        QTest::mouseClick(form->btnOk, Qt::LeftButton);
    });
    Choose(QStringLiteral("Resource Selector..."));
    // The filter going on is the sign that OK was applied, so the view is read after it and not
    // straight after the menu click.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Resources.Filtered(); }));
    EXPECT_EQ(Captions(Control->InView()), QStringList({"Calendar 1", "Calendar 4", "Calendar 3"}));
    EXPECT_FALSE(Control->ShowsRightArrow(Resources.GetItem(2))) << "no arrows while filtered";
    View.grab().save(FormsTest::ArtifactPath("resource-selector-applied.png"));
}

TEST_F(ResourceDialogs, ListsDragTheirEntriesToEachOther)
{
    TvdResourceSelectorDialog dialog(&View);
    dialog.DayViewControl = &View;
    FormsTest::WhenModal([](QWidget* modal) {
        auto* form = dynamic_cast<TfrmResourceSelector*>(modal);
        ASSERT_NE(form, nullptr);
        QListWidget* from = form->lbxResources;
        const QPoint press = from->visualItemRect(from->item(0)).center();
        // A drag made by hand: the first move goes 4 pixels beyond Qt's drag distance, since a
        // shorter one would still count as a click, and the next move and the release land in the
        // other list.
        QTest::mousePress(from->viewport(), Qt::LeftButton, {}, press);
        QTest::mouseMove(from->viewport(), press + QPoint(QApplication::startDragDistance() + 4, 0));
        QWidget* to = form->lbxVisibleResources->viewport();
        QTest::mouseMove(to, QPoint(20, 20));
        QTest::mouseRelease(to, Qt::LeftButton, {}, QPoint(20, 20));
        // The entry is released near the top of the list and still ends up last.
        EXPECT_EQ(Lines(form->lbxVisibleResources).last(), QStringLiteral("Calendar 4"));
        EXPECT_EQ(form->lbxResources->count(), 0);
        QTest::mouseClick(form->btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(Control->InView().size(), 4);
}

TEST_F(ResourceDialogs, CancelKeepsTheViewAndARefusalMakesNoForm)
{
    TvdResourceSelectorDialog dialog(&View);
    dialog.DayViewControl = &View;
    // Counters for the two events: a cancelled run opens a form, so opened goes to 1, but it does
    // not reach OnAfterExecute, so after stays 0.
    int after = 0, opened = 0;
    dialog.OnAfterExecute = [&](TvdCustomDialog*, QDialog*) { ++after; };
    dialog.OnBeforeDialogOpen = [&](TvdCustomDialog*, QDialog*) { ++opened; };
    FormsTest::WhenModal([](QWidget* modal) {
        auto* form = dynamic_cast<TfrmResourceSelector*>(modal);
        ASSERT_NE(form, nullptr);
        // Moves the hidden calendar over before cancelling, so that there is a change to throw
        // away. The view must still show its three calendars.
        QTest::mouseClick(form->btnMoveAll, Qt::LeftButton);
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(after, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialog.Form(), nullptr);
    EXPECT_EQ(Captions(Control->InView()), QStringList({"Calendar 1", "Calendar 2", "Calendar 3"}));

    // Refusing here ends Execute before a form is opened, so opened keeps the 1 from the first
    // run.
    dialog.OnBeforeExecute = [](TvdCustomDialog*, bool& allow) { allow = false; };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(opened, 1) << "no form made";
}

// The same world with a single calendar in view, for the lower limit of the selector.
struct OneInView : ResourceDialogs {
    OneInView() : ResourceDialogs(1) {}
};

TEST_F(OneInView, TheLastInViewCannotBeMovedOut)
{
    TvdResourceSelectorDialog dialog(&View);
    dialog.DayViewControl = &View;
    FormsTest::WhenModal([](QWidget* modal) {
        auto* form = dynamic_cast<TfrmResourceSelector*>(modal);
        ASSERT_NE(form, nullptr);
        Pick(form->lbxVisibleResources, QStringLiteral("Calendar 1"));
        // The button leaves the row where it is, so the visible list cannot become empty. OK still
        // succeeds, with the same one calendar.
        QTest::mouseClick(form->btnMoveLeft, Qt::LeftButton);
        EXPECT_EQ(Lines(form->lbxVisibleResources), QStringList({"Calendar 1"}));
        QTest::mouseClick(form->btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(Captions(Control->InView()), QStringList({"Calendar 1"}));
}

TEST_F(ResourceDialogs, EventBrowserListsEachCalendarsItemsAndOpensTheirEditors)
{
    // Three appointments at the same hour in the first calendar. They give the count in the node's
    // caption, and the other calendars stay empty.
    for (const char* subject : {"Standup", "Review", "Lunch"})
        Add(0, kMonday, NormalizeTimeText(QStringLiteral("9:00 AM")), NormalizeTimeText(QStringLiteral("10:00 AM")))
            ->SetSubject(QLatin1String(subject));
    TvdTasks tasks;
    // The calendar is lent a local list, so the pointer has to be taken back before the test
    // returns.
    Resources.GetItem(0)->Tasks = &tasks;
    tasks.NewTask()->SetSubject(QStringLiteral("Send the minutes"));
    bool closed = false;
    FormsTest::WhenModal([this, &closed](QWidget* modal) {
        auto* form = dynamic_cast<TvdFrmEventBrowser*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Resource Explorer"));
        TvdEventTreeView* tree = form->vdEventTreeView1;
        ASSERT_EQ(tree->topLevelItemCount(), 4);
        QTreeWidgetItem* first = tree->topLevelItem(0);
        EXPECT_EQ(first->text(0), QStringLiteral("Calendar 1"));
        // One node for appointments and one for tasks. The second calendar has neither and gets no
        // children.
        ASSERT_EQ(first->childCount(), 2);
        EXPECT_EQ(first->child(0)->text(0), QStringLiteral("Appointments (3)"));
        EXPECT_EQ(first->child(0)->childCount(), 3);
        EXPECT_EQ(first->child(1)->text(0), QStringLiteral("Tasks"));
        EXPECT_EQ(tree->topLevelItem(1)->childCount(), 0) << "no node without appointments";
        form->grab().save(FormsTest::ArtifactPath("event-browser.png"));

        // An event opens its editor only; a calendar its resource editor.
        QTreeWidgetItem* event = first->child(0)->child(0);
        const QPoint at = tree->visualItemRect(event).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(tree->LastEvent(), TvdEventTreeView::EventOf(event));
        // The order counts: both double clicks write to the same log, so the absence is checked
        // before the calendar's own double click adds the entry.
        EXPECT_FALSE(Dialogs.Log.contains(QStringLiteral("edit resource")));
        const QPoint top = tree->visualItemRect(tree->topLevelItem(1)).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, top);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, top);
        EXPECT_TRUE(Dialogs.Log.contains(QStringLiteral("edit resource")));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        closed = true;
    });
    Choose(QStringLiteral("Resource Explorer..."));
    // The browser reads the tasks until it is gone.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return closed && !QApplication::activeModalWidget(); }));
    // tasks ends with this test while Resources lives on in the fixture, and would be left
    // pointing at a destroyed list.
    Resources.GetItem(0)->Tasks = nullptr;
}

} // namespace
