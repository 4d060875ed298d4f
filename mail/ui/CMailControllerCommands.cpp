/*
 * Handles view, font, lock, exit and compaction commands for the mail window, along with the
 * account checks used by other commands. Settings changes go through FMain.ChangeSettings as a
 * lambda that edits the settings in place. The compaction commands share one frame: they raise
 * FCompressions, lock the interface, empty the list and the message window, run the work under a
 * progress window, then undo this and open the shown mailbox again. LockUI and UnlockUI both end
 * in ChangeUIState, which also carries the keyboard focus across the lock.
 */
#include "mail/ui/CMailController.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/FIndex.h"
#include "mail/model/CMailboxes.h"
#include "shell/CMainSettings.h"
#include "shell/CMainStoreHost.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

namespace {

const int kLargestFont = 20;
const int kSmallestFont = 6;

// Compares pointers only and never reads through account, so a pointer to an account that has
// since been removed can be tested here. A null list gives false.
bool Listed(const TtwAccounts* accounts, const TtwAccount* account)
{
    for (int i = 0; accounts && i < accounts->Count(); ++i)
        if (accounts->Items(i) == account)
            return true;
    return false;
}

} // namespace

// --- Lookups ---

bool TMailController::VerifyAccount(TtwAccount*& account)
{
    // The caller's pointer is changed in place: an account no longer in the list is dropped first,
    // then the default account fills the gap. False means the pointer is null.
    if (account && !Listed(FMain.Accounts(), account))
        account = nullptr;
    if (!account && FMain.VerifyDefaultAccount())
        account = FMain.DefaultAccount();
    return account != nullptr;
}

bool TMailController::VerifyDefaultNewsAccount()
{
    if (!FMain.Accounts())
        return false;
    FMain.VerifyDefaultNewsAccount();
    return FMain.DefaultNewsAccount() != nullptr;
}

// --- View commands ---

void TMailController::ToggleGuideOnStartUp(bool show)
{
    // Stays null when the guide is switched off or there is no Today mailbox; Program.Opened then
    // keeps its old value.
    const TtwMailbox* today = show ? FMain.SystemMailbox(mtToday) : nullptr;
    FMain.ChangeSettings([show, today](TMainSettings& settings) {
        settings.Program.OpenLastUsed = !show;
        if (today)
            settings.Program.Opened = today->GetPath(false);
    });
    ShowHintBalloon(QStringLiteral("Today screen will") + (show ? QString() : QStringLiteral(" no longer"))
                        + QStringLiteral("\rdisplay on start-up"),
                    0);
}

void TMailController::OpenFolderAndFocus(const QString& name)
{
    OpenMailboxByName(name);
    if (FWindows)
        FWindows->FocusList();
}

void TMailController::MUserMbx1Click(int number)
{
    const auto& names = FSettings.Program.UserMbx;
    // Menu numbers start at 1, so 1 reads names[0]. A number outside the list gives the same empty
    // name as a blank entry and ends in the balloon.
    const QString name = number >= 1 && number <= int(names.size()) ? names[size_t(number - 1)].trimmed() : QString();
    if (name.isEmpty())
        ShowHintBalloon(QStringLiteral("Menu not defined -\rdefine in Options (F7)"), 2);
    else
        OpenFolderAndFocus(name);
}

// --- Small commands ---

void TMailController::UpdateIndexIcons(TIndexItem* entry, QChar letter)
{
    if (!entry)
        return;
    // The low two bits survive a change of group: icon 6 with letter F gives 6 & 3 = 2, then 2 + 8
    // = 10. A letter other than W, F or B sets the icon to 0, low bits included.
    const int base = entry->Icon & 3;
    const QChar upper = letter.toUpper();
    const int group = upper == u'W' ? 4 : upper == u'F' ? 8 : upper == u'B' ? 12 : -1;
    if (TtwMailbox* box = MailboxOf(entry))
        box->SetEntryIcon(entry, group < 0 ? 0 : base + group);
}

void TMailController::StepMessageFonts(int step)
{
    const auto& program = FSettings.Program;
    const int size = program.MessageFontSize + step;
    // The message font decides whether the step happens at all: at 20, a step up leaves both fonts
    // alone. The mono font is clamped instead, so 15 and 20 become 16 and 20.
    if (size > kLargestFont || size < kSmallestFont)
        return;
    FMain.ChangeSettings([size, step](TMainSettings& settings) {
        settings.Program.MessageFontSize = size;
        settings.Program.MessageMonoFontSize =
            qBound(kSmallestFont, settings.Program.MessageMonoFontSize + step, kLargestFont);
    });
    FMain.SetMessageFontSizes(program.MessageFontSize, program.MessageMonoFontSize);
}

void TMailController::BtnFontLargerClick(const TCommandSender& sender)
{
    if (sender.IsMessageWindow())
        StepMessageFonts(1);
}

void TMailController::BtnFontSmallerClick(const TCommandSender& sender)
{
    if (sender.IsMessageWindow())
        StepMessageFonts(-1);
}

void TMailController::Exit1Click()
{
    if (FWindows && FWindows->ModalDialogShown())
        ShowHintBalloon(QStringLiteral("Please close any dialog boxes\ryou have open before exiting!"), 1);
    else
        FMain.Exit();
}

void TMailController::AttachDirNotPresent()
{
    ShowHintBalloon(QStringLiteral("Attachment folder not present -\rpress F2 to change it"), 2);
}

// --- The interface lock ---

void TMailController::ChangeUIState(bool enabled)
{
    // Must run before the windows are disabled. The flag keeps a second lock from overwriting the
    // focus saved by the first.
    if (!enabled && !FFocusRemembered && FWindows && FWindows->ListEnabled()) {
        FWindows->RememberFocus();
        FFocusRemembered = true;
    }
    FMain.SetUiLocked(!enabled);
    if (FWindows)
        FWindows->SetInterfaceEnabled(enabled);
    // Focus returns only once the list is enabled again; until then the flag stays set for a later
    // unlock.
    if (enabled && FFocusRemembered && FWindows && FWindows->ListEnabled()) {
        FWindows->RestoreFocus();
        FFocusRemembered = false;
    }
}

void TMailController::LockUI()
{
    ChangeUIState(false);
}

void TMailController::UnlockUI()
{
    ChangeUIState(true);
}

// --- Compaction ---

void TMailController::CompressMailbox1Click()
{
    TtwMailbox* mailbox = ShownMailbox();
    if (!mailbox || !FList)
        return;
    // A counter, not a flag, because compactions can overlap: when one of two ends, 1 remains and
    // the compressing state stays on.
    ++FCompressions;
    FMain.SetCompressingMailbox(true);
    LockUI();
    FList->BeginUpdate();
    FList->Clear();
    ClearMessageWindow(false);
    UpdateStatusMessage(6, QStringLiteral("Compressing Mailbox..."));
    FMain.StoreHost().Progress.CreateProgressWindow(QStringLiteral("Compressing Mailbox..."));
    const bool compressed = mailbox->RunCompress();
    // Read while the progress window still exists. A cancelled run is not reported as an error
    // below.
    const bool cancelled = FMain.StoreHost().Progress.CancelRequested();
    FMain.StoreHost().Progress.FreeProgressWindow();
    if (!compressed && !cancelled && !mailbox->LastError.isEmpty())
        FUi.ShowMessage(mailbox->LastError, TMessageKind::Error);
    UpdateStatusMessage(6, QString());
    FMain.SetCompressingMailbox(--FCompressions > 0);
    UnlockUI();
    FList->EndUpdate();
    // The list was emptied above, so the mailbox is opened again to fill it.
    if (FList && OpenMailbox(mailbox, false))
        FList->ScrollLastIntoView(true);
}

void TMailController::CompressAllMailboxes()
{
    IMailStore* store = FMain.MailStore();
    if (!store)
        return;
    // Noted before the list is cleared, for reopening at the end.
    TtwMailbox* shown = ShownMailbox();
    ++FCompressions;
    FMain.SetCompressingMailbox(true);
    LockUI();
    if (FList) {
        FList->SaveColumns();
        FList->Clear();
    }
    ClearMessageWindow(false);
    UpdateStatusMessage(6, QStringLiteral("Compressing Folders..."));
    FMain.StoreHost().Progress.CreateProgressWindow(QStringLiteral("Compressing Folders..."));
    // Cancel (or Escape) stops each walk before its next folder.
    store->LocalTree().CompressAll();
    store->SystemTree().CompressAll();
    FMain.StoreHost().Progress.FreeProgressWindow();
    UpdateStatusMessage(6, QString());
    FMain.SetCompressingMailbox(--FCompressions > 0);
    UnlockUI();
    if (shown)
        OpenMailbox(shown, false);
}
