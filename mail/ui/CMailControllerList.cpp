/*
 * Small commands of the controller that pass their work on to the list, the message windows, the
 * settings, the dialogs or the services. The list and the windows may be missing, so the methods
 * that use FList or FWindows test them first and leave that part out. Changes to an entry come in
 * through IndexItemChanged, which updates the row and, on request, loads the preview again.
 */
#include "mail/ui/CMailController.h"

#include "foundation/CDataPaths.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/IMailFrame.h"
#include "shell/IFocusBox.h"
#include "shell/IUiServices.h"

void TMailController::ToggleUnread(TIndexItem* item, bool allSelected, bool unread)
{
    // Without allSelected the single form runs: the given entry, or the first selected one.
    ToggleUnread(item, !allSelected, allSelected, unread);
}

void TMailController::FileSelectedAsJunkMail()
{
    FMain.Services().JunkMail->FileSelectedAsJunkMail();
}

TtwMailbox* TMailController::GetMailbox(const QString& pathOrName)
{
    return FMain.NetworkHost().GetMailbox(pathOrName);
}

// The quick search reads the list's interval itself each time it starts.
void TMailController::SetRefreshInterval(int) {}

void TMailController::SetFolderCaption(const QString& caption)
{
    if (FWindows)
        FWindows->SetFolderCaption(caption);
}

// Fast reading asks the windows whether the pane is zoomed when it zooms.
void TMailController::NoteMessagePaneZoomed() {}
void TMailController::SetFocusText(const QString& text)
{
    if (IFocusBox* box = FocusBox())
        box->ReplaceFocusText(text);
}
QStringList TMailController::FocusTerms() const
{
    QStringList terms;
    if (FList)
        for (const TFocusTerm& term : std::as_const(FList->FocusTerms))
            terms << term.Text;
    return terms;
}

void TMailController::Rewrite()
{
    if (FWindows)
        FWindows->RewritePreview();
}

bool TMailController::JunkFilterEnabled() const
{
    return FSettings.Program.JunkFilterEnabled;
}

void TMailController::EnableJunkFilter()
{
    FMain.ChangeSettings([](TMainSettings& settings) { settings.SetJunkFilterEnabled(true); });
}

// The word list in whatever letter case it was written.
QString TMailController::JunkListFile(int list) const
{
    // JunkSender.txt is the choice for every other value of list.
    const QString name = list == jlBannedSubjects   ? QStringLiteral("JunkSubject.txt")
                         : list == jlAllowedSenders ? QStringLiteral("ExceptSenders.txt")
                                                    : QStringLiteral("JunkSender.txt");
    // A file kept as "junksender.txt" is found and used under that name; when there is none, the
    // usual spelling is returned. The folder must already end in a separator.
    const QString found = DataPaths::FindEntryIgnoringCase(FMain.MailFolder(), name);
    return FMain.MailFolder() + (found.isEmpty() ? name : found);
}

bool TMailController::AskYesNo(const QString& question)
{
    // Leaving the dialog in any other way than with Yes counts as No.
    return FUi.Ask(question, TMessageKind::Confirmation, pbYes | pbNo, pbYes) == pbYes;
}

bool TMailController::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return FUi.AskText(caption, prompt, value);
}

void TMailController::ShowHintBalloon(const QString& text, int kind)
{
    FUi.ShowHintBalloon(text, kind);
}

bool TMailController::ShowsItem(const TIndexItem* item) const
{
    // Only the preview counts; a message window showing the entry does not.
    return item && FWindows && FWindows->PreviewItem() == item;
}

void TMailController::ClearMessageWindow(bool)
{
    if (FWindows) {
        FWindows->SetPreviewItem(nullptr);
        FWindows->ClearMessageWindow();
    }
}

void TMailController::IndexItemChanged(TIndexItem* item, bool reload)
{
    if (!item)
        return;
    if (FList)
        FList->UpdateIndexItem(item);
    if (reload && ShowsItem(item)) {
        // Forgotten first: if the new display is put off or dropped, OpenInPreview would otherwise
        // take the entry for shown and skip it.
        FWindows->SetPreviewItem(nullptr);
        DisplayMessage(item, true, false);
    }
}
