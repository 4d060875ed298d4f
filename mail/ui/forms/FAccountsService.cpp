/*
 * Opens the accounts dialog and the account editor, and carries an accepted edit back to the
 * running program. RunEditor sets up the editor for every path: EditAccount calls it for one
 * account, EditAccountName reaches it through EditAccount, and the accounts dialog calls it
 * through its EditAccount callback. The callers differ in the name check they pass in and in what
 * follows acceptance. Everything shared comes from the frame, which is held by reference and must
 * outlive this object.
 */
#include "mail/ui/forms/FAccountsService.h"

#include "foundation/FListFillers.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/CAccountsWriteBack.h"
#include "mail/ui/forms/FAccounts.h"
#include "mail/ui/forms/FEditAccount.h"
#include "shell/CCertificateApproval.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"
#include "shell/forms/FWidgetSettings.h"

#include <memory>

namespace {
const char* const kPositionSection = "AccountsWindow";
}

// The parent is kept as a function and called for each dialog, so a dialog gets the window that is
// current when it opens.
TAccountsWindows::TAccountsWindows(IMailFrame& main, TMailController* controller, std::function<QWidget*()> parent)
    : FMain(main)
    , FController(controller)
    , FParent(std::move(parent))
{
}

TAccountEditorLists TAccountsWindows::EditorLists() const
{
    TAccountEditorLists lists;
    // Without a mail store the folder list stays empty and the editor still opens.
    if (IMailStore* store = FMain.MailStore())
        ListMailboxPaths(store->LocalTree(), lists.Folders);
    FillSignatureNames(lists.Signatures, FMain.SignaturesFolder());
    lists.Signatures.sort(Qt::CaseInsensitive);
    lists.Templates = FMain.Services().Templates->TemplateNames();
    return lists;
}

bool TAccountsWindows::RunEditor(TtwAccount& account, bool isNew,
                                 const std::function<bool(const QString&, QString*)>& checkName)
{
    TFrmEditAccount editor(EditorLists(), FParent ? FParent() : nullptr);
    editor.CheckName = checkName;
    editor.FetchNewsgroups = FetchNewsgroups;
    // Only pbYes accepts the certificate; any other answer refuses it.
    editor.ApproveCertificate = [this](const TtwAccount& edited, const QString& fingerprint, const QString& reason) {
        return FMain.Ui().Ask(TCertificateApproval::QuestionText(edited, fingerprint, reason),
                              TMessageKind::Confirmation, pbYes | pbNo, pbNo) == pbYes;
    };
    editor.InitSkin(FMain.Settings().Skin);
    editor.SetAccount(&account, isNew);
    // Must come before exec(), which blocks until the editor closes.
    if (OnEditorShown)
        OnEditorShown(editor);
    return editor.exec() == QDialog::Accepted;
}

bool TAccountsWindows::EditAccount(TtwAccount& account, bool save, bool isNew)
{
    TtwAccounts* accounts = FMain.Accounts();
    // The lookup uses the trimmed name, so " Work " collides with "Work". Finding the edited
    // account itself is no collision, which lets an account keep its name. Line breaks are looked
    // for in the untrimmed text, so a trailing one is refused too.
    const auto checkName = [accounts, &account](const QString& name, QString* error) {
        const TtwAccount* holder = accounts ? accounts->FindAccount(name.trimmed()) : nullptr;
        if (name.trimmed().isEmpty() || name.contains(u'\n') || name.contains(u'\r')) {
            *error = QStringLiteral("Please enter a valid account name.");
            return false;
        }
        if (holder && holder != &account) {
            *error = QStringLiteral("An account with this name already exists!");
            return false;
        }
        return true;
    };
    // A copy taken before the editor runs, because the editor works on this same account and the
    // old groups are needed for the comparison below.
    const QString groups = account.Newsgroup;
    if (!RunEditor(account, isNew, checkName))
        return false;
    account.Modified = true;
    // The running folders follow the edit as they do after the accounts
    // dialog: new groups become rows, a renamed account's root follows.
    if (!isNew) {
        TProgramAccountsWriteBack host(FMain, FController);
        if (account.Protocol == apNNTP && account.Newsgroup != groups)
            host.NewsgroupsChanged(account);
        host.AccountChanged(account);
    }
    QString error;
    // A failed save is reported but the result stays true, since the edit was accepted and the
    // account in memory is already marked as modified.
    if (save && !FMain.SaveAccounts(&error))
        FMain.Ui().ShowMessage(QStringLiteral("The accounts could not be saved: ") + error, TMessageKind::Error);
    return true;
}

void TAccountsWindows::EditAccountName(const QString& name)
{
    TtwAccounts* accounts = FMain.Accounts();
    if (TtwAccount* account = accounts ? accounts->FindAccount(name) : nullptr)
        EditAccount(*account, true, false);
}

void TAccountsWindows::Accounts1Click()
{
    TtwAccounts* accounts = FMain.Accounts();
    if (!accounts)
        return;
    // The password is asked for only when the setting demands it. A refusal still opens the
    // dialog, but without a model.
    const bool locked = FMain.Settings().Program.PassAccounts && !FMain.CheckPrivacyPassword();
    std::unique_ptr<TAccountsDialog> model =
        locked ? nullptr : std::make_unique<TAccountsDialog>(*accounts, FMain.Settings().Mail.DefaultAccount);
    TProgramAccountsWriteBack host(FMain, FController);
    TFrmAccounts dialog(model.get(), host, FParent ? FParent() : nullptr);
    if (TIniFile32* positions = FMain.PositionFile())
        LoadFormPosition(*positions, QLatin1String(kPositionSection), &dialog);
    // The model is declared before the dialog and so destroyed after it, which keeps this pointer
    // valid for the callback.
    TAccountsDialog* working = model.get();
    dialog.EditAccount = [this, working](TtwAccount& account, bool isNew) {
        return RunEditor(account, isNew, [working, &account](const QString& name, QString* error) {
            return working->CheckName(name, &account, error);
        });
    };
    dialog.Init();
    if (OnAccountsShown)
        OnAccountsShown(dialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The position is kept after a cancel as well.
    if (TIniFile32* positions = FMain.PositionFile())
        SaveFormPosition(*positions, QLatin1String(kPositionSection), &dialog);
    if (!ok || !model || !model->DefaultChanged())
        return;
    // The choice is a name, so it is looked up again among the program's accounts; a name not
    // found leaves the default as it was.
    if (TtwAccount* chosen = accounts->FindAccount(model->DefaultChoice().trimmed())) {
        FMain.SetDefaultAccount(chosen);
        FMain.VerifyDefaultAccount();
    }
}
