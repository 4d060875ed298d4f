// The question put when a server's certificate was refused: once per account
// and fingerprint in a run. Yes trusts that certificate for the account from
// then on (its fingerprint kept with the account).
#pragma once
#include <QSet>
#include <QString>

class IUiPrompts;
class TtwAccount;

class TCertificateApproval {
public:
    // The question's text: the account, the reason and the fingerprint; a
    // certificate other than the one the account trusts is said to have changed.
    static QString QuestionText(const TtwAccount& account, const QString& fingerprint, const QString& reason);

    // True when the user trusts the certificate: the live account then holds
    // its fingerprint. Asked once per account and fingerprint; never with an
    // empty fingerprint.
    bool Ask(TtwAccount& account, const QString& fingerprint, const QString& reason, IUiPrompts& prompts);

private:
    QSet<QString> FAsked;
};
