// The event editors' side dialogs offscreen, driven with real input.
#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/tests/TestSupport.h"
#include "calendar/model/tests/support/CalendarStandIns.h"
#include "calendar/views/forms/FvdAttachmentListEditor.h"
#include "calendar/views/forms/FvdCalendarDialogs.h"
#include "calendar/views/forms/FvdEventSideDialogs.h"
#include "calendar/views/forms/FvdStringGrid.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

// Runs the dialogs that the event editors open beside themselves: sharing, recurrence choice,
// conflicts and attachments. A fixture fixes the clock, the date format and the prompts, and two
// derived fixtures add conflicting appointments or a list with a real file. Dialogs built directly
// are shown without blocking and then clicked. Those opened through the bound dialogs block in a
// modal loop, so a zero timer queued beforehand answers them. Show waits for exposure and
// activates the window, so that input arrives at a window which is really up.
void Show(QWidget& w)
{
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
}

// A radio button takes a click on its indicator and label only.
void ClickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void DoubleClickRow(QTableWidget* grid, int row, int column)
{
    // The rectangle is in viewport coordinates, so the clicks must go to the viewport and not to
    // the table itself.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    // A plain click goes first, as from a user, so the cell is already current when the double
    // click arrives.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The program's dialogs, with the appointment editor recorded instead of shown.
class TEditorRecordingDialogs : public TvdCalendarDialogs {
public:
    std::unique_ptr<IvdItemEditor> CreateAppointmentEditor(TvdAppointment& item, const QString&, TIntervals) override
    {
        Log.append(QStringLiteral("editor: ") + item.Subject());
        return std::make_unique<TRecordingEditor>(Log, false);
    }
    QStringList Log;
};

struct SideDialogs : ::testing::Test {
    // 18 March 2026 at 0.4 of a day, which is 09:36. It has to be declared before the binding that
    // refers to it.
    TFixedClock Clock{EncodeDate(2026, 3, 18) + 0.4};
    TCalendarClockBinding ClockBinding{Clock};
    // Fixes dates and times to the US form, so expected texts such as "3/20/2026 2:00 PM" do not
    // depend on the machine's locale.
    TFormatProfileBinding Profile{UsProfile()};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
};

TEST_F(SideDialogs, SharedEventAnswersTheCheckedButtonAndThreeForNone)
{
    struct Case {
        // A pointer to member, because every case builds a new dialog and the button exists only
        // inside it. Null stands for no button checked.
        QRadioButton* TfrmSharedEventDlg::*Button;
        int Mode;
    };
    const Case cases[] = {{&TfrmSharedEventDlg::rbAllResources, 0}, {&TfrmSharedEventDlg::rbSelectedResources, 2},
                          {nullptr, 3}};
    for (const Case& c : cases) {
        TfrmSharedEventDlg dialog;
        Show(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Shared Events"));
        // Hidden in this dialog, which is why the table above has no case for it.
        EXPECT_FALSE(dialog.rbSelectedGroup->isVisible());
        if (c.Button) {
            ClickRadio(dialog.*c.Button);
        } else {
            // An exclusive radio button stays checked when it is clicked again. Without
            // exclusivity the click unchecks it, which is the way to reach the state with no
            // button checked and the answer 3.
            dialog.rbAllResources->setAutoExclusive(false);
            ClickRadio(dialog.rbAllResources);
        }
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ShareMode, c.Mode);
    }
}

TEST_F(SideDialogs, RecurBoxTakesTheCallersTextsAndAnswersZeroUnlessOk)
{
    // The series text is passed before the occurrence text, but the occurrence becomes the first
    // option and the series the second. Choosing the series therefore answers 2.
    std::unique_ptr<TfrmRecurDlgBox> box(TfrmRecurDlgBox::CreateWithTexts(
        nullptr, QStringLiteral("Open Recurring Item"), QStringLiteral("Open the series."),
        QStringLiteral("Open this occurrence."), QStringLiteral("\"Walk\" is a recurring item.")));
    Show(*box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Open Recurring Item"));
    EXPECT_EQ(box->rbOption1->text(), QStringLiteral("Open this occurrence."));
    EXPECT_EQ(box->rbOption2->text(), QStringLiteral("Open the series."));
    ClickRadio(box->rbOption2);
    QTest::mouseClick(box->btnOk, Qt::LeftButton);
    EXPECT_EQ(box->Choice(), 2);

    // Built without texts, the box falls back to its delete wording.
    TfrmRecurDlgBox defaults;
    Show(defaults);
    EXPECT_EQ(defaults.windowTitle(), QStringLiteral("Confirm Delete"));
    QTest::mouseClick(defaults.btnCancel, Qt::LeftButton);
    EXPECT_EQ(defaults.Choice(), 0);
}

struct ConflictWorld : SideDialogs {
    ConflictWorld()
    {
        Calendar = Calendars.AddResource();
        Calendar->SetCaption(QStringLiteral("Main"));
        Events.SetResource(Calendar);
        TvdAppointments* events = &Events;
        // Two half-hour appointments on 20 March 2026, at 9:00 and at 14:00. They keep this order
        // in Items, so row 1 of the dialog is the board meeting.
        for (const auto& [subject, hour] : {std::pair{"Dentist", 9}, std::pair{"Board meeting", 14}}) {
            auto* item = static_cast<TvdAppointment*>(events->Add());
            item->SetSubject(QLatin1String(subject));
            item->SetStartDate(EncodeDate(2026, 3, 20));
            item->SetStartTime(QStringLiteral("%1:00").arg(hour));
            item->SetEndDate(EncodeDate(2026, 3, 20));
            item->SetEndTime(QStringLiteral("%1:30").arg(hour));
            Items.append(item);
        }
    }
    TvdResources Calendars;
    TvdResource* Calendar = nullptr;
    TvdAppointments Events;
    // Holds plain pointers to the events of the collection above, in the form that the conflict
    // dialog takes.
    QList<TvdCustomEvent*> Items;
};

TEST_F(ConflictWorld, ConflictDialogListsTheItemsAndAnswersTheChoice)
{
    TfrmConflictDlg dialog(nullptr, Items);
    Show(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Conflicting Appointments"));
    // Stops the test if the row is missing, since item(1, 0) would then be null and is used
    // without a check.
    ASSERT_EQ(dialog.grdConflicts->rowCount(), 2);
    EXPECT_EQ(dialog.grdConflicts->columnWidth(0), 94);
    EXPECT_EQ(dialog.grdConflicts->columnWidth(2), 359);
    EXPECT_EQ(dialog.grdConflicts->item(1, 0)->text(), QStringLiteral("Main"));
    // The start was set as 14:00 and is shown through the bound US format.
    EXPECT_EQ(dialog.grdConflicts->item(1, 1)->text(), QStringLiteral("3/20/2026 2:00 PM"));
    EXPECT_EQ(dialog.grdConflicts->item(1, 2)->text(), QStringLiteral("Board meeting"));
    // The preset choice is to cancel everything, so picking another button below shows that
    // Decision follows the click.
    EXPECT_TRUE(dialog.rbCancelAll->isChecked());
    dialog.grab().save(FormsTest::ArtifactPath(QStringLiteral("conflicts.png")));
    ClickRadio(dialog.rbCancelAffected);
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.Decision, 3);
}

TEST_F(ConflictWorld, ConflictDialogClosedByItsWindowButtonAnswersZero)
{
    TvdCalendarDialogs dialogs;
    TCalendarDialogsBinding binding(dialogs);
    // ShowConflicts does not return until the dialog is closed, so the closing is queued before
    // the call.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TfrmConflictDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // A choice is made on purpose before closing: the answer must still be 0, because only OK
        // makes the choice count.
        ClickRadio(dialog->rbIgnoreAndCreate);
        dialog->close();
    });
    EXPECT_EQ(CalendarDialogs().ShowConflicts(Items), 0);
}

TEST_F(ConflictWorld, DoubleClickOnAConflictRowOpensThatItemsEditor)
{
    // With the real editor the double click would open another window; the recorder only notes
    // which item was asked for.
    TEditorRecordingDialogs dialogs;
    TCalendarDialogsBinding binding(dialogs);
    TfrmConflictDlg dialog(nullptr, Items);
    Show(dialog);
    DoubleClickRow(dialog.grdConflicts, 1, 2);
    EXPECT_EQ(dialogs.Log, QStringList({QStringLiteral("editor: Board meeting"), QStringLiteral("editor shown")}));
    // Opening an item must leave the conflict dialog up, so that the user can still decide.
    EXPECT_TRUE(dialog.isVisible());
}

struct AttachmentDialog : SideDialogs {
    AttachmentDialog()
    {
        const QString path = Folder.filePath(QStringLiteral("agenda.txt"));
        QFile file(path);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("agenda\n");
        List.Add(path);
    }
    // Removes the folder with its file when the fixture is destroyed.
    QTemporaryDir Folder;
    TvdAttachmentList List;
};

TEST_F(AttachmentDialog, RemovingTheOnlyAttachmentLeavesOneEmptyRowAndOkHandsItBack)
{
    TfrmAttachmentListEditor dialog;
    dialog.SetAttachments(List);
    Show(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Attachments"));
    // One attachment gives two rows, since the grid keeps an empty row after the last file.
    ASSERT_EQ(dialog.AttachmentGrid->rowCount(), 2);
    EXPECT_EQ(dialog.AttachmentGrid->item(0, 1)->text(), QStringLiteral("agenda.txt"));
    EXPECT_EQ(dialog.AttachmentGrid->item(0, 2)->text(), QDir::toNativeSeparators(Folder.path()));
    EXPECT_EQ(dialog.AttachmentGrid->horizontalHeaderItem(1)->text(), QStringLiteral("Filename"));
    EXPECT_TRUE(dialog.btnRemove->isEnabled());
    dialog.grab().save(FormsTest::ArtifactPath(QStringLiteral("attachments.png")));

    // Selects the attachment's row, which is the one that Remove acts on.
    QTest::mouseClick(dialog.AttachmentGrid->viewport(), Qt::LeftButton, {},
                      dialog.AttachmentGrid->visualRect(dialog.AttachmentGrid->model()->index(0, 1)).center());
    // Only the first question gets a prepared answer, No, and the list keeps its entry. The second
    // click finds none left and falls back to the recorder's own answer, which lets the removal go
    // ahead.
    Prompts.Answers = {pbNo};
    QTest::mouseClick(dialog.btnRemove, Qt::LeftButton);
    EXPECT_EQ(dialog.WorkingList().Count(), 1);
    QTest::mouseClick(dialog.btnRemove, Qt::LeftButton);
    // Both clicks must have asked, including the one that was refused.
    ASSERT_EQ(Prompts.Log.size(), 2);
    EXPECT_TRUE(Prompts.Log.at(1).Text.startsWith(QStringLiteral("You are about to remove the file link.")));
    // Only the empty row is left, and with no file to act on Remove and Open are switched off.
    EXPECT_EQ(dialog.AttachmentGrid->rowCount(), 1);
    EXPECT_FALSE(dialog.btnRemove->isEnabled());
    EXPECT_FALSE(dialog.btnOpen->isEnabled());
    EXPECT_EQ(List.Count(), 1) << "the caller's list changes only on OK";
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    // OK writes the working list back, so the caller's list is now empty too.
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(AttachmentDialog, OpeningAMissingFileShowsTheShellsErrorAndKeepsTheList)
{
    // Deletes the file on disk but leaves its entry in the list, so the dialog shows a link that
    // leads nowhere.
    QFile::remove(List.Strings(0));
    TfrmAttachmentListEditor dialog;
    dialog.SetAttachments(List);
    Show(dialog);
    DoubleClickRow(dialog.AttachmentGrid, 0, 1);
    ASSERT_EQ(Prompts.Log.size(), 1);
    EXPECT_EQ(Prompts.Log.at(0).What, QStringLiteral("message"));
    EXPECT_TRUE(Prompts.Log.at(0).Text.contains(QStringLiteral("does not exist"))) << qPrintable(Prompts.Log.at(0).Text);
    // A failed opening must not drop the link; the user may still want to keep it.
    EXPECT_EQ(dialog.WorkingList().Count(), 1);
}

TEST_F(AttachmentDialog, ViewingOnlyHidesTheButtonsAndCancelChangesNothing)
{
    TvdCalendarDialogs dialogs;
    TCalendarDialogsBinding binding(dialogs);
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TfrmAttachmentListEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->ButtonPanel->isVisible());
        dialog->btnCancel->click();
    });
    // The second argument asks for viewing only. Cancel answers false, and the caller's list keeps
    // its one entry.
    EXPECT_FALSE(CalendarDialogs().EditAttachments(List, true));
    EXPECT_EQ(List.Count(), 1);
}

} // namespace
