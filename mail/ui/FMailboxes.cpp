/*
 * Turns a tree row into what the main area shows. A command takes a folder from the clicked or
 * selected row and hands it to OpenMailboxItem, which clears the new-mail count of the folder
 * being left, saves the indexes, marks the new folder in the tree, unloads the list and lets
 * Dispatch pick a view or the message list. The controller's ShownMailbox is the shared state: it
 * is read before the open to see whether there is work to do, and again afterwards to set the
 * online menus.
 */
#include "mail/ui/FMailboxes.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IStoreRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IFolderPaneWindow.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/CViewPages.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

#include <QScopedValueRollback>

// The cursor and the repaint hold come back on every way out of an open.
class TFrmMailboxes::TBusy {
public:
    explicit TBusy(IFolderPaneWindow& window) : FWindow(window)
    {
        FWindow.SetBusyCursor(true);
        FWindow.BeginUpdate();
    }
    // Undone in the reverse of the constructor's order, so the update hold ends while the busy
    // cursor is still on.
    ~TBusy()
    {
        FWindow.EndUpdate();
        FWindow.SetBusyCursor(false);
    }
    // A copy would end the same update twice, hence none is allowed.
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    IFolderPaneWindow& FWindow;
};

TFrmMailboxes::TFrmMailboxes(IMailFrame& main, TMailController& controller, IFolderPaneWindow& window)
    : FMain(main), FUi(main.Ui()), FController(controller), FWindow(window)
{
    // Holds the frame by reference, so the frame must outlive this object. The services are looked
    // up at each call, not here. The root must not be null; one without an account lists nothing.
    GetOnlineFolders = [&main](TtwMailbox* root) {
        if (root->Account)
            main.Services().OnlineFolders->ListFolders(*root->Account);
    };
}

// Defined here because the header only forward-declares IFolderViews, and deleting Views needs the
// complete type.
TFrmMailboxes::~TFrmMailboxes() = default;

TtwMailboxes& TFrmMailboxes::LocalTree() const
{
    return FMain.MailStore()->LocalTree();
}

// None while there is no store; LocalTree, by contrast, needs one.
TtwMailbox* TFrmMailboxes::InMailbox() const
{
    return FMain.MailStore() ? FMain.MailStore()->SystemMailbox(mtIn) : nullptr;
}

TtwMailbox* TFrmMailboxes::GetMailbox(const IFolderTreeRow* row)
{
    return row ? row->Mailbox() : nullptr;
}

QString TFrmMailboxes::GetRelPath(const IFolderTreeRow* row)
{
    const TtwMailbox* mailbox = GetMailbox(row);
    return mailbox ? mailbox->GetPath(false) : QString();
}

// A click counts for one command: once consumed, the next command falls back to the selection.
// PopupPopup peeks, so the menu entry chosen afterwards still finds the clicked row.
IFolderTreeRow* TFrmMailboxes::GetSelectedNode(bool peek)
{
    if (IFolderTreeRow* clicked = ClickedRow) {
        if (!peek)
            ClickedRow = nullptr;
        return clicked;
    }
    if (IFolderTreeRow* selected = FWindow.SelectedRow())
        return selected;
    const TtwMailbox* in = InMailbox();
    return in ? in->FolderNode : nullptr;
}

// The root row stands for no row: its parent is none.
IFolderTreeRow* TFrmMailboxes::ParentRowOf(const IFolderTreeRow* row) const
{
    IFolderTreeRow* parent = row ? row->ParentRow() : nullptr;
    return parent == FWindow.RootRow() ? nullptr : parent;
}

// Climbs through the folders' levels, not the rows, and ends at a level no folder owns. Folders
// whose count is already zero are not redrawn.
void TFrmMailboxes::UnTagMailbox(IFolderTreeRow* row)
{
    for (TtwMailbox* mailbox = GetMailbox(row); mailbox;
         mailbox = mailbox->Level ? mailbox->Level->OwnerMailbox() : nullptr) {
        if (mailbox->NewMailCount > 0) {
            mailbox->NewMailCount = 0;
            mailbox->RefreshNode();
        }
    }
}

void TFrmMailboxes::RevealFolder()
{
    ExpandToReveal(FController.ShownMailbox());
}

void TFrmMailboxes::ExpandToReveal(TtwMailbox* mailbox)
{
    if (mailbox)
        mailbox->ExpandParentNodes();
}

// The shown folder's row is read from the folder after the rebuild, since a row remembered from
// before might no longer exist.
void TFrmMailboxes::Refresh1Click()
{
    FWindow.Rebuild();
    RevealFolder();
    if (TtwMailbox* shown = FController.ShownMailbox(); shown && shown->FolderNode)
        FWindow.SelectRow(shown->FolderNode);
}

bool TFrmMailboxes::ListShowsAnotherThan(const IFolderTreeRow* row) const
{
    const TtwMailbox* mailbox = GetMailbox(row);
    return mailbox && mailbox->ListsMessages && !mailbox->AccountRoot && mailbox != FController.ShownMailbox();
}

// --- Opening ---

void TFrmMailboxes::SelectMailboxItem()
{
    // A delayed open may fire in a save's wait while the program closes,
    // when the list it would fill is already unloaded.
    if (FMain.Loading() || FMain.Closing())
        return;
    IFolderTreeRow* row = FWindow.SelectedRow();
    if (!row)
        return;
    if (TtwMailbox* mailbox = GetMailbox(row)) {
        // Without keys, a shown folder that is not Sticky gives up its tab to the new one;
        // otherwise a tab is asked for. Shift asks for a tab and keeps the others. Ctrl is tested
        // last and wins: Shift with Ctrl ends as inTab false, keepTabs true, and Dispatch then
        // ignores keepTabs.
        bool inTab = true;
        bool keepTabs = false;
        if (TtwMailbox* shown = FController.ShownMailbox(); shown && !shown->Sticky)
            inTab = false;
        if (FWindow.ShiftHeld())
            inTab = keepTabs = true;
        if (FWindow.CtrlHeld())
            inTab = false;
        OpenMailboxItem(mailbox, inTab, keepTabs);
    } else if (row->Group()) {
        row->SetExpanded(true);
    }
}

void TFrmMailboxes::OpenMailboxItem(TtwMailbox* mailbox, bool inTab, bool keepTabs)
{
    // Recorded before the early return, so asking again for the shown folder counts too.
    LastRequested = mailbox;
    // A null request does not stop here: it still clears the new-mail count of the folder being
    // left.
    if (mailbox && mailbox == FController.ShownMailbox())
        return;
    TBusy busy(FWindow);
    if (TtwMailbox* shown = FController.ShownMailbox(); shown && shown->NewMailCount > 0) {
        shown->NewMailCount = 0;
        shown->RefreshNode();
    }
    if (!mailbox)
        return;
    IMailStore& store = *FMain.MailStore();
    store.LocalTree().SaveAllIndexes();
    store.SystemTree().SaveAllIndexes();
    // These rows only hold others. The list and the tree's highlight stay as they were, though the
    // indexes have been saved by now.
    const bool newsRoot = mailbox->AccountRoot && mailbox->StoreType == stNews;
    if (mailbox->MailboxType == mtSpecialFolders || mailbox->MailboxType == mtLocalFolders || newsRoot)
        return;
    MarkOpened(mailbox);
    if (TFrmIndex* list = FController.MessageList())
        list->Unload();
    Dispatch(mailbox, inTab, keepTabs);
    // Asked again instead of using mailbox, because the open may leave another folder shown, or
    // none.
    const TtwMailbox* shown = FController.ShownMailbox();
    if (UpdateOnlineMenus)
        UpdateOnlineMenus(shown && shown->StoreType != stLocal);
}

// Both trees are cleared before the flag is set, so the highlight moves to this folder even when
// the last one was in the other tree.
void TFrmMailboxes::MarkOpened(TtwMailbox* mailbox)
{
    if (mailbox->FolderNode)
        FWindow.SelectRow(mailbox->FolderNode);
    mailbox->NewMailCount = 0;
    FMain.MailStore()->LocalTree().ClearHighlight();
    FMain.MailStore()->SystemTree().ClearHighlight();
    mailbox->Highlighted = true;
    mailbox->RefreshNode();
}

// First match wins: the view pseudo-folders, an IMAP server root, a folder
// that lists messages, else the empty view.
void TFrmMailboxes::Dispatch(TtwMailbox* mailbox, bool inTab, bool keepTabs)
{
    IFolderViews* views = Views.get();
    const auto view = [this, views](void (IFolderViews::*display)()) {
        if (!views)
            return;
        // The tasks and planner rows run the same commands as the menu, which
        // otherwise come back through this tree.
        const QScopedValueRollback opening(FController.OpeningViewFolder, true);
        (views->*display)();
    };
    switch (mailbox->MailboxType) {
    case mtOnlineFolders: return view(&IFolderViews::DisplayAccountsOverview);
    case mtQuickGuide: return view(&IFolderViews::DisplayQuickGuide);
    case mtContacts: return view(&IFolderViews::DisplayContacts);
    case mtToday: return view(&IFolderViews::DisplayToday);
    case mtCalendar: return view(&IFolderViews::DisplayCalendar);
    case mtNotes: return view(&IFolderViews::DisplayNotes);
    case mtDiary: return view(&IFolderViews::DisplayDiary);
    case mtTasks: return view(&IFolderViews::DisplayTasks);
    case mtYear: return view(&IFolderViews::DisplayYear);
    case mtPlanner: return view(&IFolderViews::DisplayPlanner);
    default: break;
    }
    // The overview is shown offline as well; the folder list is fetched only while the program is
    // set online.
    if (mailbox->AccountRoot && mailbox->StoreType == stIMAP) {
        if (views)
            views->DisplayAccountOverview(mailbox->Account);
        if (FMain.Settings().Program.OnLine && GetOnlineFolders)
            GetOnlineFolders(mailbox);
        return;
    }
    if (mailbox->ListsMessages) {
        // The tab first: the list's own rule for a folder it opens then finds
        // the folder's tab already active.
        if (inTab && AddTab)
            AddTab(mailbox, !keepTabs);
        else if (!inTab && ChangeTabOwner)
            ChangeTabOwner(mailbox);
        // Skipped when the tab callback has already opened the folder.
        if (FController.ShownMailbox() != mailbox)
            FController.OpenMailbox(mailbox, true);
        if (views)
            views->SetView(mvMessages);
        return;
    }
    if (views)
        views->DisplayEmptyView();
    // Takes back the highlight MarkOpened set, as this folder has nothing to show.
    mailbox->Highlighted = false;
    mailbox->RefreshNode();
}

void TFrmMailboxes::MenuCurrentTabClick()
{
    OpenMailboxItem(GetMailbox(GetSelectedNode()), false, false);
}

void TFrmMailboxes::MenuNewTabClick()
{
    OpenMailboxItem(GetMailbox(GetSelectedNode()), true, true);
}
