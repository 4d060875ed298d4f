// TFrmMain: the accounts list and its protection. While [Program] PassStart
// is on the accounts live only in "accounts.enc", enciphered with the typed
// program password; no clear copy is written.
#include "shell/FMain.h"

#include "mail/model/CAccounts.h"
#include "shell/CLoadError.h"
#include "shell/IUiServices.h"

#include <QFileInfo>

namespace {

// The accounts as read back from the file equal those in memory.
bool SameAccounts(const TtwAccounts& a, const TtwAccounts& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const TtwAccount* x = a.Items(i);
        const TtwAccount* y = b.FindAccount(x->Name);
        if (!y || x->Email != y->Email || x->POPServer != y->POPServer || x->POPUser != y->POPUser ||
            x->SMTP != y->SMTP || x->Protocol != y->Protocol)
            return false;
    }
    return true;
}

} // namespace

void TFrmMain::LoadAccounts()
{
    const QString clearFile = DataFolder + QStringLiteral("accounts.ini");
    const QString protectedFile = DataFolder + QStringLiteral("accounts.enc");
    const bool protect = Settings.Program.PassStart;
    // A clear file left from before the protection was switched on is read
    // once and goes into the enciphered file at the next save.
    const bool fromClear = protect && !QFileInfo::exists(protectedFile) && QFileInfo::exists(clearFile);
    FAccounts = std::make_unique<TtwAccounts>(protect && !fromClear ? protectedFile : clearFile);
    FAccounts->SecretStoreId = Settings.Program.SecretStoreId;
    if (protect && !fromClear)
        FAccounts->Password = FProgramPassword;
    QString error;
    if (!FAccounts->LoadAccounts(&error)) {
        if (!protect)
            throw ELoadError(QStringLiteral("The accounts could not be read: ") + error);
        // The enciphered file stays as it is; nothing may be saved over it.
        FAccountsSaveBlocked = true;
        FAccounts->Clear();
        AddDebug(QStringLiteral("  Protected accounts not read: ") + error);
        FUi.ShowMessage(QStringLiteral("The protected accounts file \"accounts.enc\" could not be opened:\n") + error +
                            QStringLiteral("\nYour accounts are not loaded, and they will not be saved in this run."),
                        TMessageKind::Error);
        return;
    }
    if (fromClear) {
        FAccounts->SetFileName(protectedFile);
        FAccounts->Password = FProgramPassword;
    }
}

bool TFrmMain::SaveAccounts(QString* error)
{
    if (!FAccounts || FAccountsSaveBlocked)
        return true;
    if (!FAccounts->SaveAccounts(error))
        return false;
    const QString clearFile = DataFolder + QStringLiteral("accounts.ini");
    if (FAccounts->Password.isEmpty() || !QFileInfo::exists(clearFile))
        return true;
    // A clear file left from before goes only once the enciphered one reads
    // back as the accounts in memory.
    TtwAccounts readBack(FAccounts->FileName());
    readBack.Password = FAccounts->Password;
    QString readError;
    if (!readBack.LoadAccounts(&readError) || !SameAccounts(*FAccounts, readBack)) {
        if (error)
            *error = (readError.isEmpty() ? QStringLiteral("it does not read back as written") : readError) +
                     QStringLiteral("; \"accounts.ini\" is kept");
        return false;
    }
    Crypt.WipeFile(clearFile);
    return true;
}
