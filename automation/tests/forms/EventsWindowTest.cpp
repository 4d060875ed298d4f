// "Events" and "Edit Event" driven by clicks and keys: the side bar switches
// the kind, a new event shows, Cancel and an unchanged OK leave "events.ini"
// alone, the editor's units and targets.
#include "automation/tests/forms/AutomationFormsSupport.h"

#include "automation/CEventItems.h"
#include "automation/forms/FEditEvent.h"
#include "automation/forms/FEvents.h"

#include <QComboBox>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Hashes the raw bytes, so a rewrite that changes only the layout of the lines shows up even when
// the events in them stay equal. An unreadable file gives an empty array instead of a hash.
QByteArray Sha256(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// Two timed events, one start event; line ends a save would not write.
const char kEventsFile[] = "x,5,first,,,,1,2,2,1,,10,,,,,,,,0,0,45292.5\n"
                           "x,4,,,,,0,1,5,0,,10,,,,,,,,0,0,45292.5\n"
                           "x,1,Tidy,,,,1,1,5,0,,20\n";

// Each test gets its own temporary folder with a fresh "events.ini", already loaded into Events.
// The windows are built over Events, so a test can compare three states: what the window shows,
// what Events holds, and what is on disk.
class EventsWindow : public ::testing::Test, public FilterWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        File = Dir.filePath("events.ini");
        QFile file(File);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kEventsFile);
        // Closing flushes the buffered bytes to disk. LoadFromFile goes by the file name, so
        // without the close it could read an empty or partial file.
        file.close();
        Events.FileName = File;
        Events.LoadFromFile();
    }

    // Gives the rows in display order, as the markup that column 0 holds and not as the rendered
    // text, so the expected strings carry the tags.
    QStringList ItemTexts(const TFrmEvents& window) const
    {
        QStringList texts;
        for (int i = 0; i < window.EventTree->topLevelItemCount(); ++i)
            texts << window.EventTree->topLevelItem(i)->text(0);
        return texts;
    }
    // visualItemRect answers in viewport coordinates, so the click must go to the viewport and not
    // to the tree itself. The row must exist and be laid out, which is why the window is shown
    // first.
    static void Click(QTreeWidget* tree, int row)
    {
        const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QTemporaryDir Dir;
    QString File;
    TtwEvents Events;
    // Tests pick from this list by index: 1 is "Work". The last entry is a nested path with a
    // single backslash, doubled here only for the C++ literal.
    const QStringList Mailboxes{QStringLiteral("In"), QStringLiteral("Work"), QStringLiteral("Work\\Projects")};
};

// The window opens on the timed events, hence two rows out of the three lines in the file.
// Choosing row 1 of the side bar must bring the combo box, the current kind and the tree along
// together.
TEST_F(EventsWindow, SideBarSwitchesTheKind)
{
    TFrmEvents window(Automation, Events, Mailboxes);
    window.show();
    EXPECT_EQ(window.EventTree->topLevelItemCount(), 2);
    FormsTest::Screenshot(&window, QStringLiteral("events-window"));
    const QRect starting = window.SideBar->visualItemRect(window.SideBar->item(1));
    QTest::mouseClick(window.SideBar->viewport(), Qt::LeftButton, {}, starting.center());
    EXPECT_EQ(window.cbEventKind->currentText(), QStringLiteral("Application starting  [OnStart]"));
    EXPECT_EQ(window.GetCurrentEventKind(), TEventKind::OnStart);
    ASSERT_EQ(window.EventTree->topLevelItemCount(), 1);
    // The start event is the file's third line. Its text ends after the target, with no "Next run"
    // part, because it has no time to wait for.
    EXPECT_EQ(ItemTexts(window).first(), QStringLiteral("<html><b>Run script</b>: Tidy"));
}

TEST_F(EventsWindow, NewEventAppearsAndOkSavesIt)
{
    TFrmEvents window(Automation, Events, Mailboxes);
    window.show();
    // The handler is set up before the click on BtnNew, because the editor is opened, filled and
    // closed within that click.
    FormsTest::WhenModal([](QWidget* modal) {
        auto* editor = qobject_cast<TFrmEditEvent*>(modal);
        ASSERT_NE(editor, nullptr);
        // Index 6 is the "Display dialog" action, stored as eaShowText. The spaces typed around
        // the target below must be gone from both the tree text and the saved event.
        editor->cbAction->setCurrentIndex(6);
        QTest::keyClicks(editor->cbTarget->lineEdit(), QStringLiteral("  Hello %fromname%  "));
        editor->gbFolder->setChecked(true);
        editor->cbMailbox->setCurrentIndex(1);
        editor->cbSubitems->setChecked(true);
        FormsTest::Screenshot(editor, QStringLiteral("edit-event-new"));
        QTest::mouseClick(editor->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(window.BtnNew, Qt::LeftButton);
    // The tree shows the current kind only: two timed events plus the new one make 3. Events
    // counts all kinds, so after OK it holds 4.
    ASSERT_EQ(window.EventTree->topLevelItemCount(), 3);
    // Only the start is compared, since the time after "Next run" depends on when the test runs.
    EXPECT_TRUE(ItemTexts(window).last().startsWith(
        "<html><b>Display dialog</b>: Hello %fromname%<br><b>Folder</b>: Work, include sub-folders<br><b>Next run</b>: "));
    FormsTest::Screenshot(&window, QStringLiteral("events-window-new"));
    QTest::mouseClick(window.BtnOK, Qt::LeftButton);
    ASSERT_EQ(Events.Count(), 4);
    // A second object reads the file again, which proves the event reached the disk and not just
    // Events. The new event comes last, at index 3.
    TtwEvents reread(File);
    ASSERT_EQ(reread.Count(), 4);
    EXPECT_EQ(reread.Items(3)->Target, QStringLiteral("Hello %fromname%"));
    EXPECT_EQ(reread.Items(3)->Folder, QStringLiteral("Work"));
    EXPECT_EQ(reread.Items(3)->Action, eaShowText);
}

TEST_F(EventsWindow, CancelAfterDeletionsLeavesTheFile)
{
    const QByteArray before = Sha256(File);
    TFrmEvents window(Automation, Events, Mailboxes);
    window.show();
    // Row 0 is clicked both times: once the first event is gone, the second has moved up into its
    // place.
    for (int n = 0; n < 2; ++n) {
        Click(window.EventTree, 0);
        QTest::mouseClick(window.BtnDelete, Qt::LeftButton);
    }
    EXPECT_EQ(window.EventTree->topLevelItemCount(), 0);
    // With no row left there is nothing to delete, so the button must go off.
    EXPECT_FALSE(window.BtnDelete->isEnabled());
    QTest::mouseClick(window.BtnCancel, Qt::LeftButton);
    EXPECT_EQ(Sha256(File), before);
    // The two deletions must not reach the caller's Events: it still holds both timed events and
    // the start event.
    EXPECT_EQ(Events.Count(), 3);
}

// The fixture's text differs from what a save produces, so even a save of the same events would
// change the hash.
TEST_F(EventsWindow, OkWithoutChangesDoesNotWrite)
{
    const QByteArray before = Sha256(File);
    TFrmEvents window(Automation, Events, Mailboxes);
    window.show();
    QTest::mouseClick(window.BtnOK, Qt::LeftButton);
    EXPECT_EQ(Sha256(File), before);
}

TEST_F(EventsWindow, CheckBoxSwitchesTheEventOff)
{
    TFrmEvents window(Automation, Events, Mailboxes);
    window.show();
    QTreeWidgetItem* item = window.EventTree->topLevelItem(0);
    // Setting the state from code emits the tree's itemChanged signal just as a click on the box
    // does, so the window's own handling runs.
    item->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(window.EventOf(item)->Enabled);
    EXPECT_TRUE(window.Changed());
    QTest::mouseClick(window.BtnOK, Qt::LeftButton);
    // Row 0 of the tree is the first line of the file. The temporary TtwEvents lives until the end
    // of the full expression, long enough for the flag to be read through the pointer.
    EXPECT_FALSE(TtwEvents(File).Items(0)->Enabled);
}

// Tests the text function alone, without a window. The current day is passed in, so the result
// does not depend on the clock.
TEST(EventItems, NextRunTodayShowsTheTimeOtherDaysTheDate)
{
    TtwEvent event(0);
    event.Action = eaRunFilterList;
    event.Target = QStringLiteral("2");
    event.Repeating = true;
    event.IntervalUnit = 2;
    event.IntervalCount = 2;
    const TDateTime today = DateTimeUtil::EncodeDate(2024, 3, 5);
    // The fraction is the part of the day: 0.75 of 24 hours is 18:00. As the day equals today, the
    // text gives the time, and unit 2 with count 2 adds "every 2 hours".
    event.NextRun = today + 0.75;
    // The expected time and date are built with the default locale, so the test holds under any
    // regional setting.
    const QLocale locale;
    EXPECT_EQ(EventItemText(event, today),
              "<html><b>Filter</b>: Pre-Download filters<br><b>Next run</b>: " +
                  locale.toString(QTime(18, 0), QLocale::ShortFormat) + ", every 2 hours");
    event.Repeating = false;
    // 1.75 days on is 18:00 on 6 March. Another day shows the date alone, and without Repeating
    // the interval goes too.
    event.NextRun = today + 1.75;
    EXPECT_EQ(EventItemText(event, today),
              "<html><b>Filter</b>: Pre-Download filters<br><b>Next run</b>: " +
                  locale.toString(QDate(2024, 3, 6), QLocale::ShortFormat));
    event.Target = QStringLiteral("8");
    // NextRun is still set here, but a start event must leave it out of the text.
    event.Kind = TEventKind::OnStart;
    EXPECT_EQ(EventItemText(event, today), QStringLiteral("<html><b>Filter</b>: Junk Mail filters"));
}

TEST_F(EventsWindow, EditorShowsSecondsAsMinutesAndEmptiesTheSendTarget)
{
    TtwEvent event(0);
    event.Repeating = true;
    // Unit 0 has no entry of its own in the editor: it is shown as minutes and therefore saved
    // back as unit 1.
    event.IntervalUnit = 0;
    event.IntervalCount = 7;
    event.Action = eaShowText;
    event.Target = QStringLiteral("typed before");
    TFrmEditEvent editor(Automation, Mailboxes);
    editor.LoadFromEvent(event);
    editor.show();
    EXPECT_EQ(editor.cbFrequency->currentText(), QStringLiteral("minutes"));
    EXPECT_EQ(editor.cbTarget->currentText(), QStringLiteral("typed before"));
    EXPECT_TRUE(editor.cbFreqAmount->isEnabled());
    FormsTest::Screenshot(&editor, QStringLiteral("edit-event-timed"));
    // Index 5 is the action stored as eaSendQueued, which takes no target. The box is disabled and
    // the text typed before must be saved as empty, not carried over to the new action.
    editor.cbAction->setCurrentIndex(5);
    EXPECT_FALSE(editor.cbTarget->isEnabled());
    editor.SaveToEvent(event);
    EXPECT_EQ(event.IntervalUnit, 1);
    EXPECT_EQ(event.Action, eaSendQueued);
    EXPECT_EQ(event.Target, QString());

    event.Kind = TEventKind::OnAdd;
    TFrmEditEvent other(Automation, Mailboxes);
    other.LoadFromEvent(event);
    // isVisible is false for every child of a window not yet shown, so the visibility checks below
    // mean something only after this call.
    other.show();
    EXPECT_FALSE(other.gbTimed->isVisible());
    // For this action the setup button takes the place of the target box.
    other.cbAction->setCurrentIndex(1);
    EXPECT_TRUE(other.BtnSetup->isVisible());
    EXPECT_FALSE(other.cbTarget->isVisible());
}

} // namespace
