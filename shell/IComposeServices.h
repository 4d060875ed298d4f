// What the composer asks of the rest of the program: the accounts, the system
// mailboxes, the controller's status texts and refreshes, the message list, the
// print preview and the pieces the send and post threads run with. Bound in
// app/ by the compose window's binding.
#pragma once
#include <QString>

class IClock;
class IMessageFilters;
class INetworkHost;
class IProgressTasks;
class TIndexItem;
class TmsMessage;
class TtwAccount;
class TtwAccounts;
class TtwMailbox;
class TtwMailboxes;

class TComposeServices {
public:
    virtual ~TComposeServices() = default;

    virtual TtwAccounts* Accounts() = 0;
    // The default account (after VerifyDefaultAccount), or none.
    virtual TtwAccount* DefaultAccount() = 0;
    // The local mail tree and its system mailboxes ("Out", "Draft").
    virtual TtwMailboxes* MailTree() = 0;
    virtual TtwMailbox* OutMailbox() = 0;
    virtual TtwMailbox* DraftMailbox() = 0;

    // The controller: status texts by kind, a changed record, the message
    // window's record, deleting for good.
    virtual void UpdateStatusMessage(int kind, const QString& text) = 0;
    virtual void IndexItemChanged(TIndexItem* item, TtwMailbox* mailbox, bool refresh) = 0;
    // The thread key of the record the message window shows; empty when none.
    virtual QString DisplayedThreadKey() = 0;
    virtual void DisplayMessage(TIndexItem* item, TtwMailbox* mailbox) = 0;
    virtual void DeleteMessage(TIndexItem* item, TtwMailbox* mailbox) = 0;

    // The message list.
    virtual void ListBeginUpdate() = 0;
    virtual void ListEndUpdate() = 0;
    virtual bool SelectForDisplay(TIndexItem* item) = 0;
    // The list's own record equal to item, or none.
    virtual TIndexItem* GetOriginalItem(const TIndexItem& item) = 0;

    // The print preview of a message through the print template; false when
    // printing is not available.
    virtual bool CanPrintPreview() = 0;
    virtual void PrintPreviewMsg(TmsMessage& message) = 0;

    // What the send and post threads run with.
    virtual INetworkHost& NetworkHost() = 0;
    virtual IProgressTasks* Tasks() = 0;
    virtual IMessageFilters& Filters() = 0;
    virtual bool DialUp() = 0;
    virtual void HangUp() = 0;
    virtual void AnimateSendMail() = 0;
    virtual void AnimateStop() = 0;
    // The progress window's log page, brought to the front when asked.
    virtual void ShowErrorLog(bool toFront) = 0;

    virtual IClock& Clock() = 0;
    // One of the program's file dialogs is open: no automatic save.
    virtual bool FileDialogOpen() = 0;
    // The template folder changed: the collection rescans, every template
    // menu is rebuilt.
    virtual void TemplatesChanged() = 0;
    // Opens a folder in the desktop's file manager.
    virtual void OpenFolder(const QString& path) = 0;
    // The spelling question is not to be asked again: later sends take the
    // answer given ([Program] AskSpell off, SpellProceed the answer).
    virtual void KeepSpellAnswer(bool proceed) = 0;
};
