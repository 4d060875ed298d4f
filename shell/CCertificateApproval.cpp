/*
 * Asks the user whether to trust a refused certificate and records a Yes in the account. Ask
 * filters out repeats through FAsked, then has QuestionText word the prompt. FAsked lives as long
 * as the object, so one object must serve the whole run.
 */
#include "shell/CCertificateApproval.h"

#include "foundation/IUiPrompts.h"
#include "mail/model/CAccounts.h"

QString TCertificateApproval::QuestionText(const TtwAccount& account, const QString& fingerprint,
                                           const QString& reason)
{
    const bool changed = !account.TrustedCertSHA256.isEmpty() &&
                         account.TrustedCertSHA256.compare(fingerprint, Qt::CaseInsensitive) != 0;
    QString text = changed ? QStringLiteral("The certificate of a server of account \"%1\" has changed since you "
                                            "trusted it.")
                           : QStringLiteral("The certificate of a server of account \"%1\" could not be verified.");
    // Filled in before the reason is appended, so a "%1" within the reason stays as it is.
    text = text.arg(account.Name);
    text += QStringLiteral("\n\nReason: ") + reason;
    text += QStringLiteral("\nSHA-256 fingerprint: ") + fingerprint;
    text += QStringLiteral("\n\nTrust this certificate for the account from now on?");
    return text;
}

bool TCertificateApproval::Ask(TtwAccount& account, const QString& fingerprint, const QString& reason,
                               IUiPrompts& prompts)
{
    if (fingerprint.isEmpty())
        return false;
    const QString key = account.Name.toLower() + u'\n' + fingerprint.toLower();
    if (FAsked.contains(key))
        return false;
    // Recorded before the prompt, so a No also counts as asked, and a second call while the prompt
    // is open returns false.
    FAsked.insert(key);
    const int answer = prompts.Ask(QuestionText(account, fingerprint, reason), TMessageKind::Confirmation,
                                       pbYes | pbNo, pbNo);
    if (answer != pbYes)
        return false;
    account.TrustedCertSHA256 = fingerprint;
    account.Modified = true;
    return true;
}
