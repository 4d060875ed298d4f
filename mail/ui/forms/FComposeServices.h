// What a composer asks of the program, answered by the mail side: the
// frame's accounts and system folders, the mail controller's status texts and
// list while it runs, the network side the send and post threads run with.
#pragma once
#include "shell/IComposeServices.h"

class IMailFrame;

class TProgramComposeServices final : public TComposeServices {
public:
    explicit TProgramComposeServices(IMailFrame& frame) : FFrame(frame) {}

    TtwAccounts* Accounts() override;
    TtwAccount* DefaultAccount() override;
    TtwMailboxes* MailTree() override;
    TtwMailbox* OutMailbox() override;
    TtwMailbox* DraftMailbox() override;
    void UpdateStatusMessage(int kind, const QString& text) override;
    void IndexItemChanged(TIndexItem* item, TtwMailbox* mailbox, bool refresh) override;
    QString DisplayedThreadKey() override;
    void DisplayMessage(TIndexItem* item, TtwMailbox* mailbox) override;
    void DeleteMessage(TIndexItem* item, TtwMailbox* mailbox) override;
    void ListBeginUpdate() override {}
    void ListEndUpdate() override {}
    bool SelectForDisplay(TIndexItem* item) override;
    TIndexItem* GetOriginalItem(const TIndexItem& item) override;
    bool CanPrintPreview() override { return true; }
    void PrintPreviewMsg(TmsMessage& message) override;
    INetworkHost& NetworkHost() override;
    IProgressTasks* Tasks() override;
    IMessageFilters& Filters() override;
    bool DialUp() override { return false; }
    void HangUp() override {}
    void AnimateSendMail() override;
    void AnimateStop() override;
    void ShowErrorLog(bool toFront) override;
    IClock& Clock() override;
    bool FileDialogOpen() override;
    void TemplatesChanged() override;
    void OpenFolder(const QString& path) override;
    void KeepSpellAnswer(bool proceed) override;

private:
    IMailFrame& FFrame;
};
