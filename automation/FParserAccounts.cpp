// The account statements: Read statements fill a variable from the run's
// account copy, Set statements change it and hand it to the account list.
// Passwords cross the script only in the scrambled form of the accounts file.
#include "automation/CScriptArgs.h"
#include "automation/FParser.h"
#include "foundation/CScramble.h"
#include "mail/model/CAccountPasswordKeys.h"
#include "mail/model/CAccounts.h"

#include <QEventLoop>
#include <QPointer>

using namespace ScriptArgs;

namespace {

constexpr int kPasswordLength = 255;

using TAccountText = QString TtwAccount::*;

QString ScrambledForScript(const QString& password, uint16_t key)
{
    return ScramblePassword(password.left(kPasswordLength), key);
}

QString UnscrambledFromScript(const QString& text, uint16_t key)
{
    return UnscramblePassword(text.left(2 * kPasswordLength), key);
}

} // namespace

void TFrmParser::ReadAccountText(const QByteArrayList& tokens, const char* name, QString (*read)(const TtwAccount&))
{
    const QByteArray countText = QByteArray(name) + " needs 1 parameter";
    const QByteArray kindText = "Parameter for " + QByteArray(name) + " has to be a string variable ($var)";
    NeedCount(tokens, 1, countText.constData());
    const int v = Target(tokens, '$', kindText.constData());
    Variables.VarValues[v] = RunAccount ? read(*RunAccount).toUtf8() : QByteArray();
}

void TFrmParser::SetAccountText(const QByteArrayList& tokens, const char* name,
                                void (*write)(TtwAccount&, const QString&))
{
    const QByteArray countText = QByteArray(name) + " needs 1 parameter";
    NeedCount(tokens, 1, countText.constData());
    const QString value = QString::fromUtf8(GetValue(tokens.at(1)));
    if (RunAccount)
        write(*RunAccount, value);
    UpdateAccount();
}

// The account of the list with the run's name receives the run's settings and
// is saved with the accounts; an account deleted meanwhile receives nothing.
void TFrmParser::UpdateAccount()
{
    TtwAccounts* accounts = FHost.Accounts();
    TtwAccount* target = RunAccount && accounts ? accounts->FindAccount(RunAccount->Name) : nullptr;
    if (!target)
        return;
    target->Assign(*RunAccount);
    target->Modified = true;
}

#define SORLA_ACCOUNT_TEXT(Read, Set, Field)                                                                    \
    void TFrmParser::Read(const QByteArrayList& tokens, int&)                                                  \
    {                                                                                                          \
        ReadAccountText(tokens, #Read, [](const TtwAccount& a) { return a.Field; });                           \
    }                                                                                                          \
    void TFrmParser::Set(const QByteArrayList& tokens, int&)                                                   \
    {                                                                                                          \
        SetAccountText(tokens, #Set, [](TtwAccount& a, const QString& v) { a.Field = v; });                    \
    }

SORLA_ACCOUNT_TEXT(ReadFullname, SetFullname, FullName)
SORLA_ACCOUNT_TEXT(ReadEmail, SetEmail, Email)
SORLA_ACCOUNT_TEXT(ReadPOPServer, SetPOPServer, POPServer)
SORLA_ACCOUNT_TEXT(ReadPOPLogin, SetPOPLogin, POPUser)
SORLA_ACCOUNT_TEXT(ReadSMTP, SetSMTP, SMTP)
SORLA_ACCOUNT_TEXT(ReadSignature, SetSignature, Sig)
SORLA_ACCOUNT_TEXT(ReadAccountTag, SetAccountTag, Tag)

#undef SORLA_ACCOUNT_TEXT

void TFrmParser::ReadAccount(const QByteArrayList& tokens, int&)
{
    ReadAccountText(tokens, "ReadAccount", [](const TtwAccount& a) { return a.Name; });
}

void TFrmParser::ReadPassword(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "ReadPassword needs 1 parameter");
    const int v = Target(tokens, '$', "Parameter for ReadPassword has to be a string variable ($var)");
    // Escape or a stop during the wait ends the run; the variable stays.
    if (RunAccount && !AwaitServerPassword())
        return;
    Variables.VarValues[v] =
        RunAccount ? ScrambledForScript(RunAccount->POPPass, AccountPasswordKeys::kServer).toUtf8() : QByteArray();
}

// The store may hold the password behind an unlock prompt: the run waits for
// its answer as for a send, the windows answering and Escape ending the wait.
bool TFrmParser::AwaitServerPassword()
{
    QEventLoop loop;
    auto heard = std::make_shared<bool>(false);
    // The answer may come after a stopped wait has left.
    const std::shared_ptr<TSecretAnswer> answer = RunAccount->AskSecret(
        TtwAccount::TSecret::Incoming, [heard, wake = QPointer<QEventLoop>(&loop)](const TSecretAnswer&) {
            *heard = true;
            if (wake)
                wake->quit();
        });
    if (!answer)
        return true;
    while (!*heard) {
        if (EscapePressed || StopRequested)
            return false;
        FWaitLoop = &loop;
        loop.exec();
        FWaitLoop = nullptr;
    }
    RunAccount->TakeSecret(TtwAccount::TSecret::Incoming, *answer);
    return true;
}

void TFrmParser::SetPassword(const QByteArrayList& tokens, int&)
{
    SetAccountText(tokens, "SetPassword", [](TtwAccount& a, const QString& v) {
        a.POPPass = UnscrambledFromScript(v, AccountPasswordKeys::kServer);
    });
}

void TFrmParser::SetEncryptionPassword(const QByteArrayList& tokens, int&)
{
    SetAccountText(tokens, "SetEncryptionPassword", [](TtwAccount& a, const QString& v) {
        a.EncryptPass = UnscrambledFromScript(v, AccountPasswordKeys::kEncrypt);
    });
}

void TFrmParser::SetAccount(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "SetAccount needs 1 parameter");
    const QString name = QString::fromUtf8(GetValue(tokens.at(1)));
    if (!RunAccount)
        return;
    const TtwAccount* found = AccountNamed(FHost, name);
    if (!found) {
        RunAccount.reset();
        return;
    }
    RunAccount->Assign(*found);
}
