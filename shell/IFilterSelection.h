// What a filter run on the message list's selection needs of the mail
// windows: the selected items, their stored messages, deleting and refreshing
// an item, the locked interface, the folder tree's update brackets, the status
// bar and the junk test's report box. The mail windows implement it; the
// filter engine runs the lists over it.
#pragma once
#include <QList>
#include <QString>
#include <memory>

class TIndexItem;
class TmsMessage;
class TtwAccount;

class IFilterSelection {
public:
    virtual ~IFilterSelection() = default;
    virtual QList<TIndexItem*> SelectedItems() = 0;
    // The stored message with its index state applied to its headers; none
    // when it could not be read.
    virtual std::unique_ptr<TmsMessage> LoadMessage(TIndexItem* item) = 0;
    // The account the item names, else the default account.
    virtual TtwAccount* AccountOf(TIndexItem* item) = 0;
    virtual void DeleteItem(TIndexItem* item) = 0;
    // The index entry takes the filtered message's state and is redrawn;
    // the message file stays as it is.
    virtual void RefreshItem(TIndexItem* item, TmsMessage& message) = 0;
    virtual void LockUI(bool locked) = 0;
    // The folder tree and the message list stop and resume drawing.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void SetStatusText(const QString& text) = 0;
    // The junk test's report; waits for OK.
    virtual void ShowReport(const QString& text, bool warning) = 0;
    // The last item kept (or the list's current one when none) is selected
    // and shown; none clears the message window.
    virtual void SelectAfterRun(TIndexItem* kept) = 0;
};
