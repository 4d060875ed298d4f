/*
 * Answers the calendar's questions with windows and turns each outcome into a plain return value.
 * Most calls build a dialog over the active window, run it modally and read its result before it
 * goes out of scope. The task and appointment editors are instead built at once, wrapped in a
 * TvdEditorWindow and handed to the caller, who runs them later with ShowModal.
 */
#include "calendar/views/forms/FvdCalendarDialogs.h"

#include "calendar/model/CvdTasks.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "calendar/views/forms/FvdAttachmentListEditor.h"
#include "calendar/views/forms/FvdEventSideDialogs.h"
#include "calendar/views/forms/FvdRecurrenceEditor.h"
#include "calendar/views/forms/FvdReminder.h"
#include "calendar/views/forms/FvdResourceEditor.h"
#include "calendar/views/forms/FvdTimeBlockEditor.h"
#include "calendar/views/forms/FvdTaskEditor.h"

#include <QApplication>

namespace {

// An editor window as the collections hold it: made now, shown modally later.
class TvdEditorWindow : public IvdItemEditor {
public:
    // The wrapper owns the form, so the editor and its fields live until the caller drops the
    // wrapper, not just until ShowModal returns.
    explicit TvdEditorWindow(std::unique_ptr<TfrmBaseEventEditor> form) : FForm(std::move(form)) {}
    bool ShowModal() override { return FForm->exec() == QDialog::Accepted; }

private:
    std::unique_ptr<TfrmBaseEventEditor> FForm;
};

} // namespace

int TvdCalendarDialogs::AskTwoOptions(const QString& caption, const QString& message, const QString& firstOption,
                                      const QString& secondOption)
{
    std::unique_ptr<TfrmRecurDlgBox> box(
        TfrmRecurDlgBox::CreateWithTexts(Owner(), caption, secondOption, firstOption, message));
    // The result of exec is not used: the answer comes from Choice(), however the box was closed.
    box->exec();
    return box->Choice();
}

int TvdCalendarDialogs::ShowConflicts(const QList<TvdCustomEvent*>& items)
{
    TfrmConflictDlg dialog(Owner(), items);
    dialog.exec();
    return dialog.Decision;
}

int TvdCalendarDialogs::ShowSharedEvent()
{
    TfrmSharedEventDlg dialog(Owner());
    // Any outcome but acceptance answers 3, whatever ShareMode holds by then.
    return dialog.exec() == QDialog::Accepted ? dialog.ShareMode : 3;
}

bool TvdCalendarDialogs::PickTemplate(TvdApptTemplateList& list, int& index)
{
    TfrmApptTemplatePickerDlg dialog(Owner());
    dialog.SetTemplateList(list);
    // On cancel the caller's index keeps its old value, so it may be read only after a true
    // result.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    index = dialog.Selected;
    return true;
}

bool TvdCalendarDialogs::EditAttachments(TvdAttachmentList& list, bool viewOnly)
{
    TfrmAttachmentListEditor dialog(Owner());
    dialog.SetAttachments(list);
    dialog.SetViewOnly(viewOnly);
    return dialog.exec() == QDialog::Accepted;
}

int TvdCalendarDialogs::MessageBox(const QString&, const QString& text, TMessageKind kind, int buttons)
{
    // With one button or none there is nothing to choose, so the text is just shown and the answer
    // is pbOK, even for pbNone.
    if (buttons == pbOK || buttons == pbNone) {
        UiPrompts().ShowMessage(text, kind);
        return pbOK;
    }
    // The last argument is the lowest bit set in the button mask: for a mask of 6, 6 & -6 gives 2.
    // The caption is ignored.
    return UiPrompts().Ask(text, kind, buttons, buttons & -buttons);
}

void TvdCalendarDialogs::Beep()
{
    QApplication::beep();
}

int TvdCalendarDialogs::EditRecurrence(TvdRecurrence& rule, const TvdRecurrenceEditorSetup& setup)
{
    TfrmRecurrenceEditor dialog(Owner(), &rule, setup);
    return dialog.Execute();
}

bool TvdCalendarDialogs::PickResources(TvdResources& resources, TvdResourceList& result)
{
    return ShowResourcePicker(resources, result, Owner());
}

bool TvdCalendarDialogs::EditResource(TvdResource& resource)
{
    TfrmResourceEditor dialog(Owner(), resource, TimeBlocks, ResourceImages);
    return dialog.exec() == QDialog::Accepted;
}

bool TvdCalendarDialogs::EditTimeBlocks(TvdTimeBlocks& blocks)
{
    TfrmTimeBlockEditor dialog(Owner(), blocks);
    return dialog.exec() == QDialog::Accepted;
}

QWidget* TvdCalendarDialogs::Owner()
{
    // Null when no window of the application is active; the dialogs then open without a parent.
    return QApplication::activeWindow();
}

std::unique_ptr<IvdItemEditor> TvdCalendarDialogs::CreateTaskEditor(TvdTask& task)
{
    // A task that belongs to no list has no interval setting to take over, so the editor falls
    // back to Min30.
    const TIntervals intervals = task.Events() ? task.Events()->Intervals() : Min30;
    return std::make_unique<TvdEditorWindow>(
        std::make_unique<TfrmTaskEditor>(Owner(), intervals, task, EditorServices));
}

// Only the built-in editor is known; any registered class name opens it too.
std::unique_ptr<IvdItemEditor> TvdCalendarDialogs::CreateAppointmentEditor(TvdAppointment& item, const QString&,
                                                                           TIntervals intervals)
{
    return std::make_unique<TvdEditorWindow>(
        std::make_unique<TfrmAppointmentEditor>(Owner(), intervals, item, EditorServices));
}

std::unique_ptr<IvdReminderWindow> TvdCalendarDialogs::CreateReminderWindow(const TvdReminderWindowSetup& setup)
{
    // Unlike the dialogs above, this window is given only the setup and not the active window.
    return MakeReminderWindow(setup);
}
