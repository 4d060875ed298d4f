/*
 * Selection changes and model resets call RefreshEnabledButtons directly, while store events pass
 * through OutChanged, which lets through only mailboxes of type mtOut.
 */
#include "mail/ui/forms/FEnabledButtonsWatch.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CStoreObservers.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"

#include <QItemSelectionModel>
#include <QTreeView>

TEnabledButtonsWatch::TEnabledButtonsWatch(TFrmApp& frame, IMailStore* store, TMessageListPane& list) : FFrame(frame)
{
    if (store)
        FSubscription = std::make_unique<TStoreSubscription>(store->LocalTree(), this);
    QTreeView* view = list.View();
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, &list,
                     [&frame] { frame.RefreshEnabledButtons(); });
    // A model reset clears the selection without emitting selectionChanged, so it needs its own
    // connection.
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, &list, [&frame] { frame.RefreshEnabledButtons(); });
}

// Defined here because unique_ptr needs the complete TStoreSubscription to delete it, and the
// header only declares that type.
TEnabledButtonsWatch::~TEnabledButtonsWatch() = default;

void TEnabledButtonsWatch::ItemAdded(TtwMailbox* mailbox, TIndexItem*)
{
    OutChanged(mailbox);
}

void TEnabledButtonsWatch::OnItemDeleted(TtwMailbox* mailbox, TIndexItem*)
{
    OutChanged(mailbox);
}

void TEnabledButtonsWatch::OutChanged(const TtwMailbox* mailbox)
{
    if (mailbox && mailbox->MailboxType == mtOut)
        FFrame.RefreshEnabledButtons();
}
