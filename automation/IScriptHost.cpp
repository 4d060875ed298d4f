/*
 * Checks accounts against the host's list and opens launch targets; AccountNamed passes its find,
 * or null, to VerifyAccount, which falls back to the default account.
 */
#include "automation/IScriptHost.h"

#include "foundation/FOpenFiles.h"
#include "mail/model/CAccounts.h"

#include <QFileInfo>
#include <QProcess>

TtwAccount* VerifyAccount(const IScriptHost& host, TtwAccount* account)
{
    const TtwAccounts* accounts = host.Accounts();
    // The pointer is compared but never followed, so an account deleted meanwhile can still be
    // passed in.
    if (account && accounts)
        for (int i = 0; i < accounts->Count(); ++i)
            if (accounts->Items(i) == account)
                return account;
    return host.DefaultAccount();
}

TtwAccount* AccountNamed(const IScriptHost& host, const QString& name)
{
    const TtwAccounts* accounts = host.Accounts();
    return VerifyAccount(host, accounts && !name.isEmpty() ? accounts->FindAccount(name) : nullptr);
}

void IScriptHost::LaunchTarget(const QString& target)
{
    const QFileInfo file(target);
    if (file.isFile() && file.isExecutable())
        QProcess::startDetached(file.absoluteFilePath(), {});
    else
        ShellOpenFile(target);
}
