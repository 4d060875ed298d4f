// "Recurrence" offscreen, typed into and clicked like a user; the calendar's
// dialogs open it for a rule.
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/tests/TestSupport.h"
#include "calendar/views/forms/FvdCalendarDialogs.h"
#include "calendar/views/forms/FvdRecurrenceEditor.h"
#include "calendar/views/forms/FvdSpinEdit.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

// Drives the recurrence editor with real key presses and clicks, then checks the widgets, the
// editor's model and the rule it edits. The fixture fixes the clock, date formats, prompts and
// dialog service, so that messages and beeps are recorded and can be counted. Most tests build the
// editor directly from a setup record and show it before typing, because focus and visibility
// matter; the last one goes through the rule's own Edit call and answers the modal dialog from a
// timer.
class TBeepingDialogs : public TvdCalendarDialogs {
public:
    void Beep() override { ++Beeps; }
    int Beeps = 0;
};

struct RecurrenceWindow : ::testing::Test {
    // 0.4 of a day is 9:36 in the morning of May 1, 2024.
    TFixedClock Clock{EncodeDate(2024, 5, 1) + 0.4};
    TCalendarClockBinding ClockBinding{Clock};
    // Optional so that a test can end this binding and start another format in its place, as the
    // time box test does for each row.
    std::optional<TFormatProfileBinding> Profile{std::in_place, UsProfile()};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
    TBeepingDialogs Dialogs;
    // Declared after the dialogs it binds, so it is released before they are destroyed.
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TvdRecurrences Rules{nullptr, mcCustomEvent};

    // May 15, 2024 is a Wednesday and the third one of its month; the weekly and monthly checks
    // rest on that.
    static TvdRecurrenceEditorSetup Setup(int rule)
    {
        TvdRecurrenceEditorSetup s;
        s.StartTime = QStringLiteral("9:00 AM");
        s.EndTime = QStringLiteral("10:00 AM");
        s.StartDate = EncodeDate(2024, 5, 15);
        s.Rule = rule;
        return s;
    }
    static void Show(QWidget& w)
    {
        w.show();
        // Waits for the window to be exposed before activating it, since the tests that follow
        // type into focused boxes and read visibility.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
    }
};

TEST_F(RecurrenceWindow, TimeBoxesCompleteWhatIsTyped)
{
    // A 9 cannot begin a two-digit hour, so the colon follows at once, while a 1 may still become
    // 10, 11 or 12 and waits. In "103" the hour is complete after 10, giving "10:3"; the 24-hour
    // German format likewise turns "143" into "14:3". A p becomes PM only in the US format, and
    // text that is no time stays as typed.
    struct Row {
        bool german;
        const char* keys;
        const char* shown;
    } rows[] = {{false, "9", "9:"}, {false, "1", "1"},   {false, "9p", "9: PM"}, {false, "103", "10:3"},
                {false, "x", "x"},  {true, "9", "9:"},   {true, "9p", "9:p"},    {true, "143", "14:3"}};
    for (const Row& row : rows) {
        // The previous format ends before the next one is bound, and the dialog is built
        // afterwards so that it starts under the row's format.
        Profile.reset();
        Profile.emplace(row.german ? GermanProfile() : UsProfile());
        TfrmRecurrenceEditor dialog(nullptr, nullptr, Setup(rrDaily));
        Show(dialog);
        dialog.cboAppStartTime->setFocus();
        // Selecting the preset 9:00 AM makes the first key replace it rather than add to it.
        dialog.cboAppStartTime->lineEdit()->selectAll();
        QTest::keyClicks(dialog.cboAppStartTime->lineEdit(), QLatin1String(row.keys));
        EXPECT_EQ(dialog.cboAppStartTime->currentText(), QLatin1String(row.shown)) << row.keys;
    }
}

TEST_F(RecurrenceWindow, LeavingABadTimeShowsTheErrorAndStays)
{
    TfrmRecurrenceEditor dialog(nullptr, nullptr, Setup(rrDaily));
    Show(dialog);
    dialog.cboAppEndTime->setFocus();
    dialog.cboAppEndTime->lineEdit()->selectAll();
    QTest::keyClicks(dialog.cboAppEndTime->lineEdit(), QStringLiteral("xx"));
    // Tab tries to leave the box, which is what triggers the check of the text; the error must
    // hold the focus there.
    QTest::keyClick(dialog.cboAppEndTime->lineEdit(), Qt::Key_Tab);
    ASSERT_FALSE(Prompts.Log.isEmpty());
    EXPECT_EQ(Prompts.Log.last().What, QStringLiteral("message"));
    EXPECT_TRUE(dialog.cboAppEndTime->hasFocus());
}

TEST_F(RecurrenceWindow, WeeklyDaysRangeAndDescription)
{
    TvdRecurrence* rule = Rules.AddRecurrence(nullptr, rrWeekly);
    // Nine twenty-fourths of a day puts the start at 9:00 AM.
    rule->SetStartDate(EncodeDate(2024, 5, 15) + 9.0 / 24);
    rule->SetEndDate(EncodeDate(2024, 6, 30));
    TfrmRecurrenceEditor dialog(nullptr, rule, Setup(rrWeekly));
    Show(dialog);
    EXPECT_TRUE(dialog.pnlWeekly->isVisible());
    EXPECT_FALSE(dialog.pnlDaily->isVisible());
    // The boxes count from Sunday as 0, so 3 is Wednesday and 5 is Friday.
    EXPECT_TRUE(dialog.cbDays[3]->isChecked()) << "a Wednesday start ticks Wednesday";
    // The last ticked day cannot be cleared.
    QTest::mouseClick(dialog.cbDays[3], Qt::LeftButton, {}, QPoint(5, dialog.cbDays[3]->height() / 2));
    EXPECT_TRUE(dialog.cbDays[3]->isChecked());
    EXPECT_EQ(Dialogs.Beeps, 1);
    // The click lands 5 pixels from the left edge, on the tick box itself, and not at the widget's
    // centre, which may lie beyond the caption.
    QTest::mouseClick(dialog.cbDays[5], Qt::LeftButton, {}, QPoint(5, dialog.cbDays[5]->height() / 2));
    // Typing the count chooses End after.
    dialog.spedtOccurrence->setFocus();
    dialog.spedtOccurrence->selectAll();
    // The rule came with an end date of June 30; typing a count must switch the range over to it.
    // Four occurrences on Wednesdays and Fridays from May 15 are the 15th, 17th, 22nd and 24th,
    // hence the 5/24/2024 in the description.
    QTest::keyClicks(dialog.spedtOccurrence, QStringLiteral("4"));
    EXPECT_TRUE(dialog.rbEndAfter->isChecked());
    EXPECT_EQ(dialog.memOccurDescription->toPlainText(),
              QStringLiteral("Occurs every Wednesday and Friday effective 5/15/2024 until 5/24/2024 from 9:00 AM to "
                             "10:00 AM."));
    dialog.grab().save(FormsTest::ArtifactPath(QStringLiteral("recurrence-weekly.png")));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    // The rule is read back after Close has reported OK, and must hold both days and the count in
    // place of the end date.
    EXPECT_EQ(dialog.Model().Close(), eoOK);
    EXPECT_EQ(rule->Modifier(), QStringLiteral("WE FR"));
    EXPECT_EQ(rule->Duration(), 4);
    EXPECT_EQ(rule->RecurEndType(), retCount);
}

TEST_F(RecurrenceWindow, EveryPatternPanelShows)
{
    // The weekly pattern is left to the test above.
    const std::pair<int, const char*> rows[] = {{rrDaily, "daily"},   {rrMonthly, "monthly"},
                                                {rrYearly, "yearly"}, {rrCustom, "custom"}};
    for (const auto& [rule, name] : rows) {
        TfrmRecurrenceEditor dialog(nullptr, nullptr, Setup(rule));
        Show(dialog);
        QWidget* panels[] = {dialog.pnlDaily, dialog.pnlWeekly, dialog.pnlMonthly, dialog.pnlYearly, dialog.pnlCustom};
        // The panel array is in the order of the rr constants, so the rule's value doubles as the
        // index of the one panel that may show. Keep both orders in step.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(panels[i]->isVisible(), i == rule) << name;
        EXPECT_EQ(dialog.pnlHandleWeekend->isVisible(), rule != rrCustom);
        if (rule == rrMonthly) {
            // The start date, May 15, is the third Wednesday of May 2024.
            EXPECT_EQ(dialog.cboMonthPosition->currentText(), QStringLiteral("third"));
        }
        dialog.grab().save(FormsTest::ArtifactPath(QStringLiteral("recurrence-%1.png").arg(QLatin1String(name))));
    }
}

TEST_F(RecurrenceWindow, CustomDatesDeletedDownToNone)
{
    TfrmRecurrenceEditor dialog(nullptr, nullptr, Setup(rrCustom));
    Show(dialog);
    dialog.Model().AddCustomDate(EncodeDate(2024, 5, 20));
    dialog.Model().AddCustomDate(EncodeDate(2024, 5, 27));
    QTest::mouseClick(dialog.btnClearCustomDates, Qt::LeftButton); // shows the model's list first
    EXPECT_EQ(dialog.lbxCustomDates->count(), 0);
    dialog.Model().AddCustomDate(EncodeDate(2024, 5, 20));
    dialog.Model().AddCustomDate(EncodeDate(2024, 5, 27));
    // The dates were added to the model behind the window's back; clicking the pattern button
    // brings the list box up to date.
    dialog.rbCustom->click();
    ASSERT_EQ(dialog.lbxCustomDates->count(), 2);
    dialog.lbxCustomDates->setCurrentRow(1);
    QTest::mouseClick(dialog.btnDeleteCustomDate, Qt::LeftButton);
    // Deleting the last row moves the selection to the one before it, so a second click on Delete
    // works without choosing again.
    EXPECT_EQ(dialog.lbxCustomDates->currentRow(), 0);
    QTest::mouseClick(dialog.btnDeleteCustomDate, Qt::LeftButton);
    EXPECT_EQ(dialog.lbxCustomDates->count(), 0);
    // With no dates left there is nothing to delete or clear, so both buttons must go grey.
    EXPECT_FALSE(dialog.btnDeleteCustomDate->isEnabled());
    EXPECT_FALSE(dialog.btnClearCustomDates->isEnabled());
}

TEST_F(RecurrenceWindow, WithoutTheTimeBoxTheFormShrinks)
{
    TfrmRecurrenceEditor full(nullptr, nullptr, Setup(rrDaily));
    TvdRecurrenceEditorSetup setup = Setup(rrDaily);
    setup.ShowApptTime = false;
    TfrmRecurrenceEditor small(nullptr, nullptr, setup);
    Show(full);
    Show(small);
    EXPECT_FALSE(small.gbApptTime->isVisible());
    // Size hints are compared, so the space of the hidden box must really be given up in the
    // layout.
    EXPECT_LT(small.sizeHint().height(), full.sizeHint().height());
}

TEST_F(RecurrenceWindow, TheRuleOpensItThroughTheDialogs)
{
    TvdRecurrence* rule = Rules.AddRecurrence(nullptr, rrDaily);
    rule->SetStartDate(EncodeDate(2024, 5, 15) + 9.0 / 24);
    rule->SetInterval(2);
    // Queued before Edit, which blocks in the modal dialog until this closes it.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TfrmRecurrenceEditor*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // The interval of 2 set on the rule must arrive in the daily count box.
        EXPECT_EQ(dialog->spedtDDayCount->text(), QStringLiteral("2"));
        dialog->btnCancel->click();
    });
    EXPECT_FALSE(rule->Edit());
    // Edit's false is paired with a stored outcome that names the reason, here a cancel.
    EXPECT_EQ(rule->EditorOutcome, eoCancelled);
}

} // namespace
