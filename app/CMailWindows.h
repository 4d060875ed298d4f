// The mail windows as the mail controller sees them: the list pane in the
// frame's list dock and the folder tree beside it.
#pragma once
#include "mail/ui/IMailWindows.h"
#include "mail/ui/forms/FFolderTree.h"

#include <QPointer>

class TMessageListPane;

class TMailWindows final : public IMailWindows {
public:
    // The pane owns this object's use: it goes with the pane; the tree may go first.
    TMailWindows(TMessageListPane& pane, TFolderTreeView& tree) : FPane(pane), FTree(&tree) {}

    void ListOpened() override;
    int ListWidth() const override;
    void SelectFolder(TtwMailbox* mailbox) override;
    void FocusList() override;

private:
    TMessageListPane& FPane;
    QPointer<TFolderTreeView> FTree;
};
