/*
 * Keeps the frame's tab bar in step with the folder shown in the message list. A reset of the list
 * model, a request from the folder pane or a choice in the tab menu leads to FTabs, which adds,
 * reuses or reassigns a tab, and the resulting list is then written to the settings. Store notices
 * remove, rename or repaint tabs. The tab bar, the list pane and the controller can go in
 * different orders, so handlers check FBar and the controller, and Unhook cuts the callbacks that
 * the tab bar holds into this object.
 */
#include "mail/ui/forms/FFolderTabsBinding.h"

#include "mail/model/CMailbox.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/FMailboxes.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/IMailServices.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppTabs.h"

#include <QMenu>

// The list pane owns this object, while the menu belongs to the tab bar. FTabs looks folders up
// through FController at the time of the call, so it follows Unhook without being told.
TFolderTabsBinding::TFolderTabsBinding(TFrmApp& frame, IMailFrame& mail, TMessageListPane& pane,
                                       std::function<TMailController*()> controller)
    : QObject(&pane), FFrame(frame), FMail(mail), FPane(pane), FController(std::move(controller)),
      FTabs(*frame.PC,
            [this](const QString& path) {
                TMailController* c = FController();
                return c ? c->GetMailbox(path) : nullptr;
            }),
      FBar(frame.PC), FMenu(new QMenu(frame.PC))
{
    FMenu->setObjectName(QStringLiteral("PopupTabs"));
    FTabs.Loading = [&mail] { return mail.Loading(); };
    FTabs.SetTabList(mail.Settings().Program.IndexTabs);
    if (frame.PC->count() == 0)
        FTabs.ClearTabs();
    frame.PC->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in the tab bar's own coordinates, but popup wants screen
    // coordinates.
    connect(frame.PC, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        FillMenu();
        FMenu->popup(FFrame.PC->mapToGlobal(at));
    });
    // FolderOpened reads the list's CurrentMailbox, so that must be set before the model resets.
    connect(&pane.List().Model(), &QAbstractItemModel::modelReset, this, [this] { FolderOpened(); });
    // The cast is made here because IStoreObserver is a private base: emplace would convert the
    // pointer inside std::optional, where that base is not accessible.
    if (IMailStore* store = mail.MailStore())
        FStore.emplace(store->LocalTree(), static_cast<IStoreObserver*>(this));
    // Both hooks capture this and live in the tab bar, so they must be cleared before this object
    // ends.
    frame.PC->MailboxesUpdating = [this] { return FUpdateLocks > 0; };
    frame.PC->FolderBusy = [this](TtwMailbox* folder) {
        const TMailController* c = FController();
        const IOnlineFolders* online = c ? c->Main().Services().OnlineFolders : nullptr;
        return online && online->IsWorkingOn(folder);
    };
}

TFolderTabsBinding::~TFolderTabsBinding() { Unhook(); }

// The tab bar may outlive the list pane, and the pane the controller.
void TFolderTabsBinding::Unhook()
{
    // A function that returns null, not an empty one: calling an empty std::function throws, and
    // FTabs may still ask for a mailbox.
    FController = [] { return static_cast<TMailController*>(nullptr); };
    // Ends the subscription before the test of FBar, so it also ends when the tab bar went first.
    FStore.reset();
    if (!FBar)
        return;
    FFrame.PC->MailboxesUpdating = nullptr;
    FFrame.PC->FolderBusy = nullptr;
}

void TFolderTabsBinding::FollowFolderPane(TFrmMailboxes& pane)
{
    // The pane keeps these callbacks and may outlive this object, hence the guarded pointer in
    // place of this.
    QPointer<TFolderTabsBinding> self(this);
    pane.AddTab = [self](TtwMailbox* folder, bool reuse) {
        if (self)
            self->ShowInTab(folder, true, reuse);
    };
    pane.ChangeTabOwner = [self](TtwMailbox* folder) {
        if (self)
            self->ShowInTab(folder, false, false);
    };
}

// A folder that has a tab is shown in it; otherwise a new (or reused) tab,
// or the current one, takes it.
void TFolderTabsBinding::ShowInTab(TtwMailbox* folder, bool newTab, bool reuse)
{
    if (!folder || !FBar)
        return;
    // A folder that already has a tab goes to AddTab even when no new tab was asked for, so the
    // current tab keeps its own folder.
    if (newTab || FTabs.GetTab(folder) >= 0)
        FTabs.AddTab(folder, true, reuse);
    else
        FTabs.ChangeTabOwner(folder);
    FTabs.UpdateSticky(folder);
    KeepTabList();
}

void TFolderTabsBinding::OnMailboxDeleted(TtwMailbox* mailbox)
{
    if (!FBar || FTabs.GetTab(mailbox) < 0)
        return;
    FTabs.DeleteTab(mailbox);
    // At close the trees empty after the tab list was kept.
    if (FMail.Closing())
        return;
    if (FBar->count() == 0)
        FTabs.ClearTabs();
    KeepTabList();
}

void TFolderTabsBinding::RefreshMailboxCaption(TtwMailbox* mailbox)
{
    if (FBar && FTabs.GetTab(mailbox) >= 0)
        FTabs.UpdateTabs();
}

void TFolderTabsBinding::OnLockMailboxUpdates(TtwMailbox*) { ++FUpdateLocks; }

void TFolderTabsBinding::OnUnlockMailboxUpdates(TtwMailbox*)
{
    // Locks are counted without regard to the mailbox. After two locks the first unlock leaves 1
    // and paints nothing, the second reaches 0 and repaints; an unlock at 0 is ignored, so the
    // count cannot go negative.
    if (FUpdateLocks > 0 && --FUpdateLocks == 0 && FBar)
        FBar->update();
}

void TFolderTabsBinding::RedrawTabs()
{
    if (FBar)
        FBar->update();
}

// The folder tree's rule: a folder with a tab activates it; otherwise the
// active tab takes the folder, unless it is pinned (then another tab is used).
void TFolderTabsBinding::FolderOpened()
{
    TtwMailbox* folder = FPane.List().CurrentMailbox;
    if (!folder || !FBar || FMail.Closing())
        return;
    TtwMailbox* active = FFrame.PC->TabFolder(FFrame.PC->currentIndex());
    // The active tab already has this folder, so a reload of the same folder neither moves tabs
    // nor writes settings.
    if (active == folder)
        return;
    // With A active and unpinned, opening B without a tab turns A's tab into B's. If A is pinned,
    // or no tab is active, AddTab finds B a place.
    if (FTabs.GetTab(folder) >= 0 || !active || active->Sticky)
        FTabs.AddTab(folder, true, true);
    else
        FTabs.ChangeTabOwner(folder);
    FTabs.UpdateSticky(folder);
    KeepTabList();
}

void TFolderTabsBinding::SetTabList(const QString& commaText)
{
    FTabs.SetTabList(commaText);
    // Stores what FTabs gives back, which need not be the text passed in.
    KeepTabList();
}

void TFolderTabsBinding::KeepTabList()
{
    const QString tabs = FTabs.GetTabList();
    FMail.ChangeSettings([&tabs](TMainSettings& settings) { settings.Program.IndexTabs = tabs; });
}

void TFolderTabsBinding::OpenInTab(const QString& path, bool newTab)
{
    TMailController* controller = FController();
    TtwMailbox* folder = controller ? controller->GetMailbox(path) : nullptr;
    if (!folder)
        return;
    // The new tab is made before the folder opens, so FolderOpened finds it when the list resets.
    // Without newTab the choice of tab is left to FolderOpened.
    if (newTab)
        FTabs.AddTab(folder, true, false);
    controller->OpenMailboxByName(path);
    KeepTabList();
}

void TFolderTabsBinding::FillMenu()
{
    FMenu->clear();
    const auto command = [this](const QString& caption, const QString& name, std::function<void()> run) {
        QAction* action = FMenu->addAction(caption);
        action->setObjectName(name);
        // The tab list is saved after the command has run, so the settings get its result.
        connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
            run();
            KeepTabList();
        });
        return action;
    };
    command(QStringLiteral("Close Active Folder"), QStringLiteral("MenuClosePage"), [this] { FTabs.MenuClosePageClick(); });
    command(QStringLiteral("Close Others"), QStringLiteral("CloseOthers1"), [this] { FTabs.CloseOthers1Click(); });
    command(QStringLiteral("Close All Others"), QStringLiteral("CloseAll1"), [this] { FTabs.CloseAll1Click(); });
    FMenu->addSeparator();
    FTabs.UpdateSticky(FFrame.PC->TabFolder(FFrame.PC->currentIndex()));
    QAction* pin = command(QStringLiteral("Pin This Tab"), QStringLiteral("MenuPin"), [this] { FTabs.MenuPinClick(); });
    pin->setCheckable(true);
    // setChecked does not emit triggered, so filling the menu does not run MenuPinClick.
    pin->setChecked(FTabs.PinChecked);
    FMenu->addSeparator();
    IMailStore* store = FMail.MailStore();
    if (!store)
        return;
    QMenu* here = FMenu->addMenu(QStringLiteral("Open In This Tab"));
    here->setObjectName(QStringLiteral("OpenInThisTab"));
    // The menu passes a path, not a mailbox pointer; OpenInTab looks it up again and does nothing
    // if the folder has gone meanwhile.
    TFolderTabs::AddMailboxesMenu(*here, store->LocalTree(), false, [this](const QString& path) { OpenInTab(path, false); });
    QMenu* fresh = FMenu->addMenu(QStringLiteral("Open in New Tab"));
    fresh->setObjectName(QStringLiteral("OpenInNewTab"));
    TFolderTabs::AddMailboxesMenu(*fresh, store->LocalTree(), false, [this](const QString& path) { OpenInTab(path, true); });
}
