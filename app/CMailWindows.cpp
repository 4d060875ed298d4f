/*
 * Carries out the mail controller's requests on the list pane, the folder tree and the status bar,
 * mostly by passing them straight on.
 */
#include "app/CMailWindows.h"

#include "mail/model/CMailbox.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FListHeader.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/forms/FStatusPanels.h"
#include "shell/forms/FUiServices.h"

#include <QTreeView>

void TMailWindows::ListOpened()
{
    FPane.ShowOpenedFolder();
}

int TMailWindows::ListWidth() const
{
    return FPane.ViewWidth();
}

void TMailWindows::SelectFolder(TtwMailbox* mailbox)
{
    // A tree already destroyed, a null mailbox or a folder without an item all end here, and the
    // current selection stays as it was.
    if (QTreeWidgetItem* item = FTree && mailbox ? FTree->ItemOf(mailbox->FolderNode) : nullptr) {
        FTree->setCurrentItem(item);
        FTree->scrollToItem(item);
    }
}

void TMailWindows::FocusList()
{
    FPane.View()->setFocus();
}

void TMailWindows::SetHeaderColours(const TListHeaderColours& colours)
{
    FPane.SetHeaderColours(colours);
}

QString TMailWindows::StatusText(int kind) const
{
    const TStatusPanelsBar* panels = FUi.StatusPanels();
    // Without a status bar the text reads as empty.
    return panels ? panels->Panels().Text(kind) : QString();
}
