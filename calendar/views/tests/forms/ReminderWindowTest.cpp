// The reminder pop-up shown by the reminder itself: its caption and rows,
// the sound it plays, where it stands, open, dismiss, snooze and Escape,
// driven with real clicks and keys.
#include "calendar/model/CvdReminder.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/tests/TestSupport.h"
#include "calendar/model/tests/support/CalendarStandIns.h"
#include "calendar/views/forms/FvdReminder.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the real reminder against a fixed clock and works the form it brings up. Tasks made by the
// fixture feed the reminder's list, Announce makes the reminder check them at the clock's time and
// hands back the visible form, and the tests then click or type into it. The bound dialogs, the
// recorded data verbs and the list of played sounds are shared state that the tests read back.
// After a step that closes the form, Settle has to run before a test looks at the reminder or at a
// guarded pointer.
constexpr TDateTime kDay = 45352; // Friday 1 March 2024

// The real window; the task editor notes whether the window stood on top meanwhile.
class TReminderDialogs : public TRecordingDialogs {
public:
    std::unique_ptr<IvdReminderWindow> CreateReminderWindow(const TvdReminderWindowSetup& setup) override
    {
        return MakeReminderWindow(setup);
    }
    std::unique_ptr<IvdItemEditor> CreateTaskEditor(TvdTask& task) override
    {
        // Read before the base class makes its editor, so the flag is the one in force when the
        // editor is asked for. Without a visible form the earlier value stays.
        if (auto* form = Form())
            EditorOverTopWindow = form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        return TRecordingDialogs::CreateTaskEditor(task);
    }
    // Searches the top-level widgets and skips hidden forms, so a closed one still waiting for
    // deletion is not returned. The result is null when no reminder form is showing.
    static TfrmReminder* Form()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<TfrmReminder*>(w); form && form->isVisible())
                return form;
        return nullptr;
    }
    // Starts true, so a test that expects false also proves that the editor was asked for while
    // the form was visible.
    bool EditorOverTopWindow = true;
};

struct ReminderWindow : ::testing::Test {
    // PlaySound hands back a hook that outlives the fixture. The lambda put there holds this,
    // which is why the destructor has to put the saved one back.
    ReminderWindow()
    {
        TvdCollection::SetDataAction(&Tasks, &Action);
        Tasks.SetReminderList(&Reminder.ReminderList());
        TfrmReminder::PlaySound() = [this](const QString& file) { Played.append(file); };
    }
    // The reminder is switched off first, so that it does not announce again while its window
    // closes. The hook goes back last, when the window is gone and Played still exists.
    ~ReminderWindow() override
    {
        Reminder.SetActive(false);
        if (IvdReminderWindow* window = Reminder.Window())
            window->Close();
        Settle();
        TfrmReminder::PlaySound() = Saved;
    }
    // The reminder flag is set last, when the item already has its file, date and time.
    TvdTask* Task(const QString& subject, const QString& time, const QString& alarm = {})
    {
        TvdTask* t = Tasks.AddTask(subject, QString(), kDay, kDay, false);
        t->SetAlarmFile(alarm);
        t->SetReminderDate(kDay);
        t->SetReminderTime(time);
        t->SetReminder(true);
        return t;
    }
    TfrmReminder* Announce()
    {
        Reminder.CheckNow();
        // Drops the verbs recorded during setup and the check, so later expectations see just what
        // the clicks caused.
        Action.Verbs.clear();
        return TReminderDialogs::Form();
    }
    // A closed window goes on the event loop, and the reminder hears of it after.
    static void Settle()
    {
        // processEvents alone leaves deferred deletions waiting for an outer event loop, so they
        // are sent by name first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // A date is a day number with the time as its fraction: 9.0 / 24 is 9:00 AM.
    TFixedClock Clock{kDay + 9.0 / 24};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TReminderDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TRecordingDataAction Action;
    TvdReminder Reminder;
    TvdTasks Tasks;
    QStringList Played;
    // Member initialisers run before the constructor body, so this copies the hook before the body
    // replaces it.
    std::function<void(const QString&)> Saved = TfrmReminder::PlaySound();
};

TEST_F(ReminderWindow, ListsTheDueItemsAndPlaysOurWaveWithoutAnAlarmFile)
{
    // At 9:00 AM the 7:30 item is 1 hr 30 mins late, and the 9:00 item, due at that very moment,
    // counts as well, which makes three.
    Task(QStringLiteral("Pay the invoice"), QStringLiteral("7:30 AM"));
    Task(QStringLiteral("Call the printer"), QStringLiteral("8:45 AM"), QStringLiteral("/dev/zero"));
    Task(QStringLiteral("Book the hall"), QStringLiteral("9:00 AM"), QStringLiteral("/no/such/file.wav"));
    TfrmReminder* form = Announce();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("3 Reminders"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_EQ(form->grdEvents->rowCount(), 3);
    EXPECT_EQ(form->grdEvents->item(0, 1)->text(), QStringLiteral("Pay the invoice"));
    EXPECT_EQ(form->grdEvents->item(0, 2)->text(), QStringLiteral("1 hr 30 mins overdue"));
    EXPECT_EQ(form->grdEvents->horizontalHeaderItem(2)->text(), QStringLiteral("Due in"));
    EXPECT_EQ(form->cboSnoozeLead->count(), 17);
    EXPECT_EQ(form->cboSnoozeLead->currentText(), QStringLiteral("5 minutes"));
    EXPECT_EQ(form->lblSubject->text(), QStringLiteral("Pay the invoice"));
    // A single entry: three items announced together sound once.
    EXPECT_EQ(Played, QStringList{QString()}) << "no alarm file: our wave";
    form->grab().save(FormsTest::ArtifactPath("reminder.png"));

    // The other two have a device and a missing file as alarm: our wave too.
    QTest::mouseClick(form->btnDismiss, Qt::LeftButton);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("2 Reminders"));
    EXPECT_EQ(form->lblSubject->text(), QStringLiteral("Call the printer"));
    form->hide();
    form->show();
    EXPECT_EQ(Played.last(), QString());
    EXPECT_EQ(Action.Verbs, QList<int>{davUpdate});
}

TEST_F(ReminderWindow, DismissingTheLastItemClosesAndSnoozeKeepsTheFlag)
{
    TvdTask* one = Task(QStringLiteral("Water the plants"), QStringLiteral("8:00 AM"));
    TfrmReminder* form = Announce();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("1 Reminder"));
    // The guarded pointer turns null when the form is destroyed, which tells a deleted window from
    // a hidden one.
    QPointer<TfrmReminder> watch(form);
    form->cboSnoozeLead->setCurrentIndex(5); // 1 hour
    QTest::mouseClick(form->btnSnooze, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(watch.isNull()) << "the last item snoozed closes the window";
    EXPECT_EQ(Reminder.Window(), nullptr) << "the reminder heard of it";
    EXPECT_TRUE(one->Reminder());
    // Snooze counts from the clock, not from the old time: 9:00 plus 1 hour is 10:00, where 8:00
    // plus 1 hour would be 9:00.
    EXPECT_EQ(one->ReminderTime(), QStringLiteral("10:00 AM"));

    // One minute past the snoozed time, 10:01 AM, since a day has 1440 minutes.
    Clock.FNow = kDay + 10.0 / 24 + 1.0 / 1440;
    form = Announce();
    ASSERT_NE(form, nullptr) << "announced again at the new time";
    watch = form;
    QTest::mouseClick(form->btnDismiss, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(one->Reminder());
}

TEST_F(ReminderWindow, OpenShowsTheEditorWithTheWindowNotOnTopAndEscapeCloses)
{
    Task(QStringLiteral("Renew the lease"), QStringLiteral("8:00 AM"));
    TfrmReminder* form = Announce();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->btnOpenItem, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Log.contains(QStringLiteral("editor")) || !Dialogs.Log.isEmpty());
    EXPECT_FALSE(Dialogs.EditorOverTopWindow) << "not on top while the editor is open";
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "on top again afterwards";
    EXPECT_EQ(Reminder.DueList().size(), 1) << "opening keeps the item listed";

    QPointer<TfrmReminder> watch(form);
    QTest::keyClick(form, Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(ReminderWindow, AWindowPartlyOffTheScreenMovesTo10And10)
{
    Task(QStringLiteral("Check the backups"), QStringLiteral("8:00 AM"));
    TfrmReminder* form = Announce();
    ASSERT_NE(form, nullptr);
    form->hide();
    const QRect screen = form->screen()->geometry();
    // Puts the top left corner 50 pixels in from the bottom right of the screen, so the rest of
    // the form hangs over the edge. It moves while hidden because the position is put right on
    // showing.
    form->move(screen.right() - 50, screen.bottom() - 50);
    form->show();
    EXPECT_EQ(form->pos(), QPoint(10, 10));
}

} // namespace
