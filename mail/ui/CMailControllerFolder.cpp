// TMailController: the folder-level commands with logic of their own:
// emptying a folder (Trash copies kept on a server go from there too), and
// enciphering and deciphering the selected messages with the run's password.
#include "mail/ui/CMailController.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/FIndex.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

namespace {

constexpr int kStatusWork = 6;
constexpr int kStatusEsc = 10;
constexpr int kMinPassword = 3;
constexpr int kMaxPassword = 12;

} // namespace

void TMailController::EmptyMailbox(TtwMailbox* mailbox)
{
    if (!mailbox)
        return;
    // The marks are made while the entries still exist, since each needs the entry's account and
    // message id.
    if (mailbox->MailboxType == mtTrash && mailbox->EnsureIndexLoaded())
        for (TIndexItem* entry : std::as_const(mailbox->Items))
            if (!entry->Deleted)
                MarkServerCopyDeleted(mailbox, entry);
    const bool shown = ShownMailbox() == mailbox;
    // The preview and the list let go of the entries before the mailbox drops them.
    if (shown) {
        ClearMessageWindow(true);
        FList->Unload();
    }
    const bool emptied = mailbox->EmptyMailbox();
    // Opened again even after a failure, so the list shows what is left.
    if (shown)
        OpenMailbox(mailbox, false);
    if (!emptied)
        FUi.ShowMessage(QStringLiteral("The folder \"%1\" could not be emptied completely.").arg(mailbox->Name),
                               TMessageKind::Error);
}

void TMailController::EmptySystemMailbox(int mailboxType)
{
    if (IMailStore* store = FMain.MailStore())
        EmptyMailbox(store->SystemMailbox(mailboxType));
}

// The password dialog: at most 12 characters; false when cancelled.
bool TMailController::AskEncryptionPassword(const QString& prompt, QString& password)
{
    // The dialog starts with the password kept for this run, so it need not be typed again.
    password = FMain.EncryptionPassword();
    if (!FUi.AskPassword(QStringLiteral("Message Encryption"), prompt, password))
        return false;
    // Cut without a word: of 15 characters the first 12 count.
    password = password.left(kMaxPassword);
    return true;
}

void TMailController::EncryptMenuClick()
{
    if (Selection(false).isEmpty())
        return;
    QString password;
    if (!AskEncryptionPassword(QStringLiteral("Enter password:"), password))
        return;
    if (password.size() < kMinPassword) {
        FUi.ShowMessage(QStringLiteral("The password is too short to provide any security;\n"
                                              "Please pick a password with at least 3 characters."),
                               TMessageKind::Information);
        return;
    }
    // A password already in use this run needs no second entry.
    if (password != FMain.EncryptionPassword()) {
        QString again;
        // The second entry is cut like the first; uncut, a typed 15 characters could never equal
        // the 12 kept. A mismatch or a cancel ends here, before the new password is stored.
        if (!FUi.AskPassword(QStringLiteral("Message Encryption"), QStringLiteral("Confirm password:"), again) ||
            again.left(kMaxPassword) != password)
            return;
    }
    // Stored first, because CipherSelection is given no password of its own.
    FMain.SetEncryptionPassword(password);
    if (CipherSelection(true, QStringLiteral("Encrypting messages...")) > 0)
        FUi.ShowMessage(QStringLiteral("Encryption has failed on selected messages;\n"
                                              "Original unencrypted messages will not be deleted."),
                               TMessageKind::Error);
}

void TMailController::DecryptPermMenuClick()
{
    if (Selection(false).isEmpty())
        return;
    QString password;
    // Neither the length nor a second entry is checked here, unlike for encrypting.
    if (!AskEncryptionPassword(QStringLiteral("Enter password:"), password))
        return;
    // The password is kept for the run before the messages are tried, whatever the outcome.
    FMain.SetEncryptionPassword(password);
    if (CipherSelection(false, QStringLiteral("Decrypting messages...")) > 0)
        FUi.ShowMessage(QStringLiteral("Decryption has failed on selected messages;\n"
                                              "Original encrypted messages will not be deleted."),
                               TMessageKind::Error);
}

void TMailController::ForgetPassClick()
{
    FMain.SetEncryptionPassword(QString());
}

// Each selected message in list order, those already in the wanted form
// skipped; the count of messages that could not be stored again.
int TMailController::CipherSelection(bool encrypt, const QString& status)
{
    const QList<TIndexItem*> selection = Selection(false);
    int failed = 0;
    UpdateStatusMessage(kStatusWork, status);
    UpdateStatusMessage(kStatusEsc, QStringLiteral("Press ESC to abort..."));
    if (FList)
        FList->BeginUpdate();
    for (TIndexItem* entry : selection) {
        // Esc is looked at before each message; those already done stay done, and the rest are not
        // counted as failed.
        if (EscapePressed && EscapePressed())
            break;
        auto* holder = dynamic_cast<TtwMailbox*>(entry->Mailbox);
        // Encrypting skips enciphered entries and decrypting skips plain ones; neither counts as a
        // failure, nor does an entry without a mailbox.
        const bool enciphered = entry->Flags & ifEncrypted;
        if (!holder || enciphered == encrypt)
            continue;
        // One message that throws is counted and the next one is tried.
        try {
            encrypt ? holder->EncryptMessage(entry) : holder->DecryptMessage(entry);
        } catch (const std::exception&) {
            ++failed;
        }
    }
    if (FList)
        FList->EndUpdate();
    UpdateStatusMessage(kStatusWork, QString());
    UpdateStatusMessage(kStatusEsc, QString());
    return failed;
}
