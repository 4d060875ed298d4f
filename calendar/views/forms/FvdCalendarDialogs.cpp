#include "calendar/views/forms/FvdCalendarDialogs.h"

#include "calendar/views/forms/FvdAttachmentListEditor.h"
#include "calendar/views/forms/FvdEventSideDialogs.h"

#include <QApplication>

int TvdCalendarDialogs::AskTwoOptions(const QString& caption, const QString& message, const QString& firstOption,
                                      const QString& secondOption)
{
    std::unique_ptr<TfrmRecurDlgBox> box(
        TfrmRecurDlgBox::CreateWithTexts(Owner(), caption, secondOption, firstOption, message));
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
    return dialog.exec() == QDialog::Accepted ? dialog.ShareMode : 3;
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
    if (buttons == pbOK || buttons == pbNone) {
        UiPrompts().ShowMessage(text, kind);
        return pbOK;
    }
    return UiPrompts().Ask(text, kind, buttons, buttons & -buttons);
}

void TvdCalendarDialogs::Beep()
{
    QApplication::beep();
}

QWidget* TvdCalendarDialogs::Owner()
{
    return QApplication::activeWindow();
}
