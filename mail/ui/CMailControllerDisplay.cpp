/*
 * Takes a list entry to the preview pane or to a window of its own, and handles what follows from
 * showing it: the delayed read mark, fetching the next message, stepping through the rows,
 * printing and the header mode. A request passes OpenInPreview, at once or after FTimerDisplay,
 * then DisplayOrEditMessage, which may turn it down or hand drafts and queued mail to the
 * composer, then DisplayMessage and ShowMessage. Other requests can come in during a load, so
 * FDisplaying, FLoading and the two pending asks decide what is still shown when it ends.
 */
#include "mail/ui/CMailController.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMessageTemplates.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMailWindows.h"
#include "shell/CMainNetworkHost.h"
#include "foundation/CVariableSources.h"
#include "shell/CMainSettings.h"
#include "shell/CNetworkLog.h"
#include "shell/IMailFrame.h"
#include "shell/IUiServices.h"

namespace {

const QString kRetrieving = QStringLiteral("Retrieving message...");
const int kRetrievingKind = 6;

} // namespace

QString TMailController::WindowMenuCaption(const QString& caption)
{
    // A caption of 60 characters stays whole; one of 61 becomes its first 60 and three dots, 63 in
    // all.
    return caption.size() > 60 ? caption.left(60) + QStringLiteral("...") : caption;
}

void TMailController::OpenInPreview(TIndexItem* item, bool atOnce)
{
    // A display still waiting is called off in every case, even when the entry turns out to be in
    // the preview already.
    FTimerDisplay.stop();
    if (FWindows && item && FWindows->PreviewItem() == item)
        return;
    // The delayed way does not remember the entry: TimerDisplayTimer takes whatever is selected
    // when the time is up, so a quick run down the list loads only the last row.
    if (atOnce)
        DisplayOrEditMessage(item, true, false);
    else if (!FMain.Closing())
        FTimerDisplay.start();
}

void TMailController::OpenSelectedInPreview(bool atOnce)
{
    OpenInPreview(FList ? FList->GetSelected() : nullptr, atOnce);
}

void TMailController::TimerDisplayTimer()
{
    FTimerDisplay.stop();
    if (TIndexItem* selected = FList ? FList->GetSelected() : nullptr)
        DisplayOrEditMessage(selected, true, false);
}

void TMailController::CloseBegins()
{
    // Neither timer may fire into the closing program: one would load a message, the other would
    // mark one read.
    FTimerDisplay.stop();
    ResetTimerRead();
}

void TMailController::ReleaseListForClose()
{
    // The kept entry pointers go before the folder does. With FLoading empty, a ShowMessage still
    // in its load finds its entry stale and draws nothing, and with the asks forgotten
    // DisplayMessage has nothing more to show.
    FAwaitedItem = nullptr;
    FBodyAwaited = nullptr;
    FNextItem = nullptr;
    FLoading = nullptr;
    ForgetDisplayAsks();
    ForgetPasswordWait();
    if (!FList)
        return;
    // The settings saved after this step keep the widths and order the user left.
    FList->SaveColumns();
    ReleaseShownFolder();
}

void TMailController::OpenInNewWindow(TIndexItem* item)
{
    DisplayOrEditMessage(item, false, true);
}

void TMailController::OpenSelectedInNewWindow()
{
    OpenInNewWindow(FList ? FList->GetSelected() : nullptr);
}

void TMailController::DisplayOrEditMessage(TIndexItem* item, bool preview, bool window)
{
    const bool previewShown = FWindows && FWindows->PreviewShown();
    if (!item || !(previewShown || window))
        return;
    // Compared by thread key, so another entry object with the same key also counts as shown and
    // is not loaded again.
    if (preview && FWindows) {
        const TIndexItem* shown = FWindows->PreviewItem();
        if (shown && shown->GetThreadKey() == item->GetThreadKey())
            return;
    }
    ResetTimerRead();
    UpdateStatusBar();
    const int folderType = CurrentFolderType();
    // The type of the shown folder decides, not that of the entry's own mailbox. In the preview,
    // drafts and queued mail are displayed like other messages.
    if (window && (folderType == mtOut || folderType == mtDraft)) {
        UpdateStatusMessage(kRetrievingKind, kRetrieving);
        OpenItemInComposer(item, QString(), false, DefaultSignature(), folderType == mtDraft, folderType == mtOut);
        UpdateStatusMessage(kRetrievingKind, QString());
        return;
    }
    DisplayMessage(item, preview, window);
}

// A message window's follow-up row: a draft or queued answer opens in the
// composer, a sent one in the preview. An unknown folder or key does nothing.
void TMailController::EditMessageByKey(const QString& folder, const QString& key)
{
    TtwMailbox* box = GetMailbox(folder);
    if (TIndexItem* item = box ? box->FindByThreadKey(key) : nullptr)
        OpenItemInComposer(item, QString(), false, DefaultSignature(), box->MailboxType == mtDraft,
                           box->MailboxType == mtOut);
}

void TMailController::DisplayMessageByKey(const QString& folder, const QString& key)
{
    TtwMailbox* box = GetMailbox(folder);
    if (TIndexItem* item = box ? box->FindByThreadKey(key) : nullptr)
        DisplayMessage(item, true, false);
}

// The next shown row's message is fetched while this one is read.
void TMailController::FetchAhead(TIndexItem* item)
{
    const TIndexRow* row = RowOfItem(item);
    const TIndexRows& rows = FList->Rows();
    for (const TIndexRow* next = row ? rows.Next(row) : nullptr; next; next = rows.Next(next))
        if (TIndexRows::IsShown(next)) {
            // The walk ends at the first shown row, whether or not it needed fetching, so at most
            // one message is fetched ahead.
            if (next->Data && !next->Data->BodyLocal)
                if (TtwMailbox* folder = MailboxOf(next->Data))
                    folder->FetchFromServer(next->Data);
            return;
        }
}

// Offline, the preview of a message still on the server shows one line.
void TMailController::LoadForDisplay(TIndexItem* item, bool preview, TmsMessage& message)
{
    const bool online = FSettings.Program.OnLine;
    if (!item->BodyLocal && !online && preview) {
        message.Body = {QByteArrayLiteral("[ Message not downloaded, go Online and try again ]")};
        return;
    }
    // Only once the entry's own body is here is the next one fetched. A preview does this online
    // only; a window does it offline too.
    if (item->BodyLocal && ((online && preview) || !preview) && FList)
        FetchAhead(item);
    // For a preview, FBodyAwaited names the entry whose body is still to come, and is emptied when
    // the body is local; a window leaves it alone.
    if (preview)
        FBodyAwaited = item->BodyLocal ? nullptr : item;
    MailboxOf(item)->LoadMessage(item, &message, true);
}

void TMailController::DisplayMessage(TIndexItem* item, bool preview, bool window)
{
    if (!item || !MailboxOf(item) || (!preview && !window))
        return;
    // The running display is left to finish; the newest ask is shown after it.
    if (FDisplaying) {
        (preview ? FPreviewAgain : FWindowAgain) = {item, preview, window};
        // There is one slot for each kind: if A, B and C are asked for the preview during a load,
        // only C is kept.
        return;
    }
    ShowMessage(item, preview, window);
    while (!FMain.Closing() && (FWindowAgain.Item || FPreviewAgain.Item)) {
        // The slot is emptied before the ask is shown: left filled, it would make ShowMessage take
        // that very preview for stale. A waiting window goes before a waiting preview.
        const TDisplayAsk ask = std::exchange(FWindowAgain.Item ? FWindowAgain : FPreviewAgain, {});
        if (MailboxOf(ask.Item))
            ShowMessage(ask.Item, ask.Preview, ask.Window);
    }
    ForgetDisplayAsks();
}

void TMailController::ForgetDisplayAsks()
{
    FPreviewAgain = {};
    FWindowAgain = {};
}

void TMailController::ShowMessage(TIndexItem* item, bool preview, bool window)
{
    FDisplaying = true;
    // Resets FDisplaying on every way out, an exception included; left set, it would make
    // DisplayMessage put off each later request for good.
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } guard{FDisplaying};
    if (preview)
        FMain.StopAnimatingNewMail();
    UpdateStatusMessage(kRetrievingKind, kRetrieving);
    TmsMessage message;
    // Set before the load, so that whoever drops the entry meanwhile can empty FLoading and have
    // the result thrown away.
    FLoading = item;
    LoadForDisplay(item, preview, message);
    // While it was read the entry went, a folder opened, or a newer message
    // was asked for the preview: this one is not shown.
    const bool stale = FLoading != item || (preview && FPreviewAgain.Item);
    FLoading = nullptr;
    // A stale entry may no longer exist, so it is not touched from here on.
    if (stale) {
        UpdateStatusMessage(kRetrievingKind, QString());
        return;
    }
    QString caption;
    if (preview && FWindows) {
        FWindows->SetPreviewItem(item);
        FWindows->ClearMessageWindow();
        FWindows->WritePreview(item, message);
    } else if (window && FWindows) {
        caption = FWindows->OpenMessageWindow(item, message);
    }
    UpdateStatusMessage(kRetrievingKind, QString());
    ZoomForFastReading();
    if (window && FWindows && !caption.isEmpty())
        FWindows->AddWindowMenuItem(WindowMenuCaption(caption));
    if (item->Unread) {
        // A message opened in a window is marked read at once, one in the preview when FTimerRead
        // runs out.
        if (window) {
            ToggleUnread(nullptr, true, false, false);
        } else if (!FMain.Closing()) {
            FReadItem = item;
            // The interval follows the options: they may have changed since the last start.
            if (FSettings.Program.MarkReadAuto)
                FTimerRead.start(FSettings.ReadMarkInterval());
        }
    }
    if (FMain.DebugLog())
        AppendToNetworkLog(FMain.NetworkHost().NetworkLog(), {item->WriteLegacyIndexLine() + QStringLiteral("<br>")},
                           NetworkLogLimit::Controller);
}

void TMailController::ResetTimerRead()
{
    FReadItem = nullptr;
    FTimerRead.stop();
}

void TMailController::TimerReadTimer()
{
    if (!FSettings.Program.MarkReadAuto)
        return;
    // Copied first, because ResetTimerRead empties FReadItem.
    TIndexItem* item = FReadItem;
    ResetTimerRead();
    if (item)
        ToggleUnread(item, true, false, false);
}

void TMailController::MarkItemRead(TIndexItem* item)
{
    if (TtwMailbox* box = MailboxOf(item))
        box->MarkEntryRead(item);
}

void TMailController::ToggleUnread(TIndexItem* item, bool single, bool selectedOnly, bool unread)
{
    if (!FList)
        return;
    TFrmIndex& list = *FList;
    if (single && list.SelectedCount() == 0)
        return;
    if (single) {
        if (TIndexItem* target = item ? item : list.GetFirstSelected(false))
            MarkItemRead(target);
    } else {
        list.BeginUpdate();
        const QList<TIndexItem*> items = selectedOnly ? list.SelectedItems() : QList<TIndexItem*>();
        const auto mark = [&](TIndexItem* entry) {
            // A pending automatic read mark would otherwise undo an unread mark the user sets
            // here.
            ResetTimerRead();
            if (TtwMailbox* box = MailboxOf(entry))
                box->SetEntryUnread(entry, unread);
        };
        if (selectedOnly)
            for (TIndexItem* entry : items)
                mark(entry);
        else
            for (TIndexItem* entry : list.ItemList)
                if (!entry->Deleted && MailboxOf(entry) == list.CurrentMailbox)
                    mark(entry);
        list.EndUpdate();
    }
    list.UpdateMailboxShortcut();
    UpdateStatusBar();
}

bool TMailController::Navigate(int mode, bool forward, bool stay)
{
    if (FMain.NavigationHeld())
        return false;
    if (mode == -1)
        FMain.HoldNavigation();
    if (!FList)
        return true;
    TIndexRows& rows = FList->Rows();
    TIndexRow* from = FList->GetSelectedTreeItem();
    const auto step = [&](const TIndexRow* r) { return forward ? rows.Next(r) : rows.Previous(r); };
    TIndexRow* found = nullptr;
    // Hidden rows are stepped over; with nothing selected there is no start and the walk finds
    // nothing.
    for (TIndexRow* r = from ? step(from) : nullptr; r && !found; r = step(r))
        if (TIndexRows::IsShown(r))
            found = r;
    // There is no wrap to the other end: going forward from the last shown row, the search runs
    // back from the bottom and lands on that same row. With nothing selected it gives the last
    // shown row forward and the first one backward. With stay set, the selection is left alone.
    if (!found && !stay) {
        TIndexRow* end = forward ? rows.Last() : rows.First();
        for (TIndexRow* r = end; r && !found; r = forward ? rows.Previous(r) : rows.Next(r))
            if (TIndexRows::IsShown(r))
                found = r;
    }
    if (found)
        FList->SelectForDisplay(found, false);
    return true;
}

bool TMailController::DisplayPreviousMessage(int mode, bool stay)
{
    return Navigate(mode, false, stay);
}

bool TMailController::DisplayNextMessage(int mode, bool noWrap)
{
    return Navigate(mode, true, noWrap);
}

// The print page of the sender window's message, else of the shown or
// selected row, in the print preview.
void TMailController::PrintPreviewMsg(const TCommandSender& sender)
{
    if (!FWindows)
        return;
    TmsMessage message;
    if (!FWindows->WindowMessage(sender.Form, message)) {
        TIndexItem* item = FWindows->PreviewItem() ? FWindows->PreviewItem() : FList ? FList->GetSelected() : nullptr;
        TtwMailbox* folder = item ? MailboxOf(item) : nullptr;
        if (!folder)
            return;
        folder->LoadMessage(item, &message, true);
    }
    QStringList lines;
    if (BuildPrintPage(message, lines, FMain.Variables()))
        FWindows->ShowPrintPreview(lines);
}

// The header mode is one for every message window: each shows its message again.
void TMailController::SetHeadersState(const TCommandSender&, int state)
{
    // Any state below 1 gives None, 1 gives Short, 2 and above give Full.
    const THeaderMode mode = state <= 0 ? THeaderMode::None : state == 1 ? THeaderMode::Short : THeaderMode::Full;
    FMain.ChangeSettings([mode](TMainSettings& settings) { settings.Mail.HeaderMode = mode; });
    if (FWindows)
        FWindows->HeadersChanged();
}

// None, short, full, none.
void TMailController::ToggleHeaders(const TCommandSender& sender)
{
    const THeaderMode mode = FSettings.Mail.HeaderMode;
    SetHeadersState(sender, mode == THeaderMode::None ? 1 : mode == THeaderMode::Short ? 2 : 0);
}
