/*
 * Ties each tab of the bar to a mailbox folder and keeps no list of its own: the folder pointers
 * live in the bar, so every look-up walks its tabs. AddTab searches for the folder's tab first,
 * then takes over an unpinned one or appends. The tab list is saved as comma text of folder paths
 * and restored by resolving each path through FLookup. The folder menus are built separately, by
 * recursion over the mailbox tree, and hand the chosen path to a callback.
 */
#include "mail/ui/forms/FIndexTabs.h"

#include "foundation/CCommaText.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/forms/FAppTabs.h"

#include <QMenu>
#include <QSignalBlocker>

TFolderTabs::TFolderTabs(TFolderTabBar& bar, std::function<TtwMailbox*(const QString&)> lookup)
    : FBar(bar), FLookup(std::move(lookup))
{
}

TtwMailbox* TFolderTabs::ActiveFolder() const { return FBar.TabFolder(FBar.currentIndex()); }

// A null folder gives -1 at once, so it never matches a tab that carries no folder.
int TFolderTabs::GetTab(const TtwMailbox* folder) const
{
    for (int i = 0; folder && i < FBar.count(); ++i)
        if (FBar.TabFolder(i) == folder)
            return i;
    return -1;
}

int TFolderTabs::AddNewTab(TtwMailbox* folder)
{
    const int index = FBar.addTab(folder->GetDisplayName());
    FBar.SetTabFolder(index, folder);
    return index;
}

void TFolderTabs::AddTab(TtwMailbox* folder, bool activate, bool reuse)
{
    if (!folder)
        return;
    // No folder is opened by the change of tab made here.
    const QSignalBlocker quiet(&FBar);
    int found = -1;
    int reusable = -1;
    // One pass finds the folder's own tab and remembers the leftmost unpinned one; a tab without a
    // folder counts as unpinned. With tabs A (pinned), B and C, adding D with reuse replaces B at
    // index 1.
    for (int i = 0; i < FBar.count() && found < 0; ++i) {
        const TtwMailbox* tab = FBar.TabFolder(i);
        if (tab == folder)
            found = i;
        else if (reusable < 0 && !(tab && tab->Sticky))
            reusable = i;
    }
    // An open folder keeps its tab whatever reuse says, so no second one is made here.
    if (found >= 0) {
        if (activate)
            FBar.setCurrentIndex(found);
        return;
    }
    int index;
    if (reuse && reusable >= 0) {
        index = reusable;
        FBar.setTabText(index, folder->GetDisplayName());
        FBar.SetTabFolder(index, folder);
    } else {
        index = AddNewTab(folder);
    }
    if (activate)
        FBar.setCurrentIndex(index);
    FBar.update();
}

void TFolderTabs::ChangeTabOwner(TtwMailbox* folder)
{
    const int index = FBar.currentIndex();
    if (!folder || index < 0)
        return;
    FBar.setTabText(index, folder->GetDisplayName());
    FBar.SetTabFolder(index, folder);
    FBar.update();
}

void TFolderTabs::DeleteTab(TtwMailbox* folder)
{
    if (const int index = GetTab(folder); index >= 0)
        FBar.removeTab(index);
}

void TFolderTabs::DeleteTabs()
{
    while (FBar.count() > 0)
        FBar.removeTab(FBar.count() - 1);
}

// If there is no lookup or it finds nothing, AddTab ignores the null and the bar stays empty. Qt
// itself makes the first tab of an empty bar current, but AddTab's signal blocker keeps that
// silent.
void TFolderTabs::ClearTabs()
{
    DeleteTabs();
    AddTab(FLookup ? FLookup(QStringLiteral("In")) : nullptr, false, false);
}

void TFolderTabs::UpdateTabs()
{
    if (Loading && Loading())
        return;
    for (int i = 0; i < FBar.count(); ++i)
        if (const TtwMailbox* folder = FBar.TabFolder(i))
            FBar.setTabText(i, folder->GetDisplayName());
}

QString TFolderTabs::GetTabList() const
{
    QStringList paths;
    for (int i = 0; i < FBar.count(); ++i)
        if (const TtwMailbox* folder = FBar.TabFolder(i))
            paths << folder->GetPath(false);
    return ListToCommaText(paths);
}

// Paths that no longer resolve are dropped, and a repeated path ends up as one tab because AddTab
// finds the first.
void TFolderTabs::SetTabList(const QString& commaText)
{
    DeleteTabs();
    for (const QString& path : CommaTextToList(commaText))
        if (TtwMailbox* folder = FLookup ? FLookup(path) : nullptr)
            AddTab(folder, false, false);
}

void TFolderTabs::CloseAll(bool pinnedToo)
{
    const int active = FBar.currentIndex();
    // Running from the right keeps the indexes still to visit valid, and the active one too. With
    // five tabs and tab 2 active, 4 and 3 go, 2 is skipped, then 1 and 0 go.
    for (int i = FBar.count() - 1; i >= 0; --i) {
        const TtwMailbox* folder = FBar.TabFolder(i);
        if (i != active && (pinnedToo || !(folder && folder->Sticky)))
            FBar.removeTab(i);
    }
}

void TFolderTabs::MenuClosePageClick()
{
    // The last remaining tab can't be closed this way.
    if (FBar.count() > 1 && FBar.currentIndex() >= 0)
        FBar.removeTab(FBar.currentIndex());
}

void TFolderTabs::MenuPinClick()
{
    TtwMailbox* folder = ActiveFolder();
    if (!folder)
        return;
    // The pin belongs to the folder, not the tab, so it is marked for its settings and survives
    // the tab's closing.
    folder->Sticky = !folder->Sticky;
    folder->MarkSettingsDirty();
    UpdateSticky(folder);
}

void TFolderTabs::UpdateSticky(const TtwMailbox* folder)
{
    PinChecked = folder && folder->Sticky;
    if (FBar.currentIndex() >= 0)
        FBar.update();
}

namespace {

bool BoundToServer(const TtwMailbox* m) { return m->StoreType != stLocal || m->AccountRoot; }

void AddLevel(QMenu& menu, const TtwMailboxes& level, bool filing, const std::function<void(const QString&)>& open)
{
    for (TtwMailbox* m : level.Mailboxes) {
        // Skipping comes before the recursion, so a skipped folder takes its whole subtree out of
        // the menu.
        if (BoundToServer(m) || (filing && m->Virtual))
            continue;
        const QString path = m->GetPath(false);
        const auto addEntry = [&](QMenu& into) {
            QAction* entry = into.addAction(m->GetDisplayName());
            entry->setToolTip(path);
            entry->setStatusTip(path);
            // The callback and path are captured by value because the entry is triggered after
            // this call has returned.
            QObject::connect(entry, &QAction::triggered, [open, path] { open(path); });
        };
        if (m->Children && !m->Children->Mailboxes.isEmpty()) {
            QMenu* sub = menu.addMenu(m->GetDisplayName());
            // A submenu's title only opens it, so the folder needs an entry of its own inside.
            addEntry(*sub);
            sub->addSeparator();
            AddLevel(*sub, *m->Children, filing, open);
        } else {
            addEntry(menu);
        }
    }
}

} // namespace

void TFolderTabs::AddMailboxesMenu(QMenu& menu, const TtwMailboxes& tree, bool filing,
                                   const std::function<void(const QString& path)>& open)
{
    if (tree.Mailboxes.isEmpty())
        return;
    menu.clear();
    AddLevel(menu, tree, filing, open);
}
