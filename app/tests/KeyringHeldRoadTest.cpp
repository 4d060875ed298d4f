// A secret store that holds its first prompt (a new keyring's password) far
// longer than a user waits: the first frame after the setup wizard, Accounts
// > OK with a changed password, and a send whose server needs no password
// each come while that store's answer is still pending, and the password
// still waiting at the exit is kept. With a locked store whose unlock is held,
// a check, a send through a server that asks a password and the options
// dialog each wait on their own, the user typing on meanwhile, and go on when
// the store answers; so do View Mail on Server and a send through the
// program's own server, an account's password kept before the data folder
// had its id still found, the online folder's login, a news post from an
// account with a login, and a check's and a send's copies stored enciphered
// with the account's password, and a remote picture fetched through a proxy
// whose password the store holds. A password whose write the store refused
// after the frame read the accounts is taken from the settings file by the
// running program. A protected folder opens with its password question once
// the store gives its password, the user opening another folder meanwhile,
// and a server folder's transfer waits for its stored password on its own
// thread. The road runs this binary again inside its own session bus with a
// store that answers as told.
#include "MessageListRows.h"
#include "PeerMaildir.h"
#include "WholeProgramTest.h"

#include "SorlaTestPaths.h"
#include "app/tests/StoredMessages.h"
#include "app/compose/CComposeBindings.h"
#include "app/mail/CAccountsBindings.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "compose/tests/support/SmtpDeliveries.h"
#include "app/mail/CMailUiBindings.h"
#include "app/mail/CNetworkBindings.h"
#include "app/mail/COnlineFolderBindings.h"
#include "app/mail/CRemoteWindowBindings.h"
#include "foundation/CIniFile32.h"
#include "foundation/CScramble.h"
#include "mail/model/CAccountPasswordKeys.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/CmsHeaders.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/forms/FSettingsPIM.h"
#include "mail/ui/forms/FAccounts.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMsg.h"
#include "mail/ui/forms/FAccountsService.h"
#include "mail/ui/forms/FEditAccount.h"
#include "mail/ui/forms/FMailProp.h"
#include "mail/ui/FIndex.h"
#include "mail/transport/COnlineThread.h"
#include "mail/transport/CmsNNTPClient.h"
#include "mail/transport/FRemote.h"
#include "mail/ui/CMailController.h"
#include "mail/transport/forms/FRemoteForm.h"
#include "platform/CKeyring.h"
#include "shell/forms/FWizardPIM.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "tests/support/TestTimeScale.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QInputDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

const char kChildFlag[] = "SORLA_KEYRING_HELD_CHILD";

bool InChild()
{
    return qEnvironmentVariableIsSet(kChildFlag);
}

// The store's prompts so far: "shown" when one came up, "answered" when it
// was answered.
QByteArray PromptLog()
{
    QFile log(qEnvironmentVariable(kChildFlag));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// The store has not answered yet: its first prompt is still to come or held.
void ExpectStoreStillHeld(const char* where)
{
    EXPECT_GT(Keyring::PendingJobs(), 0) << where;
    EXPECT_FALSE(PromptLog().contains("answered")) << where;
}

void Retype(QLineEdit* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Ctrl+N in the frame, then a message to bob typed into the composer, as a
// user types it: every key goes where it was typed and no window asks
// anything meanwhile. written stays the composer.
void TypeNewMessage(TComposeBindings& compose, TFrmApp& frame, const QString& subject, const QString& body,
                    QPointer<TFrmCompose>& written)
{
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    const qsizetype open = compose.Composers().size();
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(compose.Composers().size(), open + 1);
    written = compose.Composers().last();
    ASSERT_TRUE(QTest::qWaitForWindowActive(written));
    QTest::keyClicks(written->MemoTo, QStringLiteral("bob@example.org"));
    QTest::keyClick(written->MemoTo, Qt::Key_Tab);
    QTest::keyClicks(written->EditSubject, subject);
    written->Body->setFocus();
    QTest::keyClicks(written->Body, body);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), written.data());
    EXPECT_EQ(written->EditSubject->text(), subject);
}

// Lets the store answer the prompt it holds "until released".
void ReleasePrompt()
{
    QFile release(qEnvironmentVariable(kChildFlag) + QStringLiteral(".release"));
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
}

int SmtpLogins()
{
    return ReadPeerJson(TPeers::Instance().Smtp().Value(QStringLiteral("dir")) + QStringLiteral("/stats.json"))
        .value(QStringLiteral("logins"))
        .toInt();
}

int LiveMessages(TtwMailbox* mailbox)
{
    int n = 0;
    for (const TIndexItem* item : mailbox->Items)
        n += item->Deleted ? 0 : 1;
    return n;
}

// Locks the session's store, as a desktop does after a while.
void LockStore()
{
    QProcess::execute("gdbus", {"call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                                "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock", "[]"});
}

// A message for the peer's user, in its maildir under that file name.
void PutOnServer(const TPeerMaildir& server, const char* fileName, const char* subject, const char* id)
{
    server.Put(QString::fromLatin1(fileName) + QStringLiteral(".M1P1.keyring"),
               QByteArray("From: sender@example.org\r\nTo: sorla@example.org\r\nSubject: ") + subject
                   + "\r\nMessage-ID: <" + id + ">\r\nDate: Mon, 2 Mar 2026 09:00:00 +0000\r\n\r\nbody\r\n");
}

QString NewsServer()
{
    return QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp")));
}

// The news peer's group: its newest article's number, and that article.
QByteArray NewestArticle(qint64* last)
{
    TmsNNTPClient reader;
    reader.SetHost(NewsServer());
    reader.Connect();
    reader.SetNewsgroup(QStringLiteral("sorla.test"));
    *last = reader.GroupCount ? reader.GroupLast : 0;
    const QByteArray article = *last ? reader.Article(*last) : QByteArray();
    reader.Quit();
    return article;
}

qint64 NewestArticleNumber()
{
    qint64 last = 0;
    NewestArticle(&last);
    return last;
}

// Whether a store read ever waited on the main thread. A read that waits
// there holds every window; the watch runs inside its wait too, and sees it.
class TMainThreadReadWatch {
public:
    TMainThreadReadWatch()
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Waited = Waited || Keyring::WaitingReads() > 0; });
        FTimer.start();
    }
    bool Waited = false;

private:
    QTimer FTimer;
};

// The store shows its unlock prompt and holds it.
void AwaitHeldPrompt(const TFrmMain& main)
{
    ASSERT_TRUE(FormsTest::WaitFor([] { return PromptLog().endsWith("answered\nshown\n"); }, 60000))
        << PromptLog().toStdString() << main.ProgressLog.join(u'\n').toStdString();
}

// The held unlock prompt was answered, once, and no read waited on the main
// thread meanwhile.
void ExpectUnlockedWithoutAWait(const TMainThreadReadWatch& watch)
{
    EXPECT_EQ(PromptLog(), "ready\nshown\nanswered\nshown\nanswered\n");
    EXPECT_FALSE(watch.Waited);
}

// A check from the menu into In: In's live messages before it, and whether
// it has fetched the one message the server held and ended.
struct TMenuCheck {
    TtwMailbox* In = nullptr;
    int Before = 0;
    TNetworkBindings* Network = nullptr;

    bool Fetched(const TPeerMaildir& server) const
    {
        return LiveMessages(In) == Before + 1 && server.Files().isEmpty() && !Network->MailCheck.Running();
    }
};

// Runs this binary's child test of that name in a session whose store answers
// its prompts as told; inside a child, nothing.
void RunChild(const QStringList& answers, const char* test)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the program";
    QTemporaryDir home;
    const QString log = home.filePath("prompts.log");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildFlag, log);
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.remove("XDG_CURRENT_DESKTOP");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("sh", QStringList{SORLA_SOURCE_DIR + QStringLiteral("/foundation/tests/data/slow_secret_session.sh"),
                                  log} +
                          answers +
                          QStringList{"--", QCoreApplication::applicationFilePath(),
                                      QStringLiteral("--gtest_filter=KeyringHeldChild.") + QString::fromLatin1(test)});
    ASSERT_TRUE(child.waitForFinished(TestGuard(900000)));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(out);
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << qPrintable(out);
}

class KeyringHeldChild : public WholeProgramTest {
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        if (!InChild())
            GTEST_SKIP() << "runs inside a session whose store holds its prompt";
    }

    // The first start's setup wizard answered as a user answers it: ann's
    // name and address, then the servers' page as servers() fills it. The
    // rest of the run answers its questions itself, as offscreen.
    void AnswerTheWizard(std::function<void(TFrmSetupWizardPIM&)> servers)
    {
        WindowPrompts = true;
        FormsTest::WhenModalIs<TFrmSetupWizardPIM>([this, servers = std::move(servers)](TFrmSetupWizardPIM* wizard) {
            QTest::keyClicks(wizard->EditFullName, QStringLiteral("Ann Writer"));
            QTest::keyClicks(wizard->EditEmail, QStringLiteral("ann@example.org"));
            QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
            servers(*wizard);
            QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
            FormUi->ModalPrompts = false;
            WizardDone = true;
            QTest::mouseClick(wizard->BtnFinish, Qt::LeftButton);
        });
    }
    bool WizardDone = false;

    // A first start that keeps what keep() sets, the new keyring made at
    // once; then the store locked, as a desktop locks it after a while.
    void KeepThenLock(const std::function<void(TFrmMain&)>& keep)
    {
        RunProgram([&](TFrmMain& main, TFrmApp&) {
            keep(main);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(FormsTest::WaitFor([] { return Keyring::PendingJobs() == 0; }, 60000));
        });
        if (HasFatalFailure())
            return;
        ASSERT_EQ(PromptLog(), "ready\nshown\nanswered\n");
        LockStore();
    }

    // The peer's account alone, changed by change() and saved.
    static void SaveHomeAccount(TFrmMain& main, const std::function<void(TtwAccount&)>& change)
    {
        ASSERT_NO_FATAL_FAILURE(UsePeerAccountOnly(main));
        TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Home"));
        ASSERT_NE(account, nullptr);
        change(*account);
        account->Modified = true;
        ASSERT_TRUE(main.Accounts()->SaveAccounts());
    }

    // A check of every account from the menu, In's index loaded first.
    void StartCheck(TFrmMain& main, TMenuCheck& check)
    {
        check.In = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_TRUE(check.In && check.In->EnsureIndexLoaded());
        check.Before = LiveMessages(check.In);
        check.Network = Unit<TNetworkBindings>();
        ASSERT_NE(check.Network, nullptr);
        ExecuteInternalCommand(QStringLiteral("menu/checkmail"), {});
    }

    // A check that asks the store, which shows its unlock prompt and holds it.
    void CheckUpToTheHeldPrompt(TFrmMain& main, TMenuCheck& check)
    {
        ASSERT_NO_FATAL_FAILURE(StartCheck(main, check));
        ASSERT_NO_FATAL_FAILURE(AwaitHeldPrompt(main));
        EXPECT_TRUE(check.Network->MailCheck.Running());
    }

    static void ExpectFetched(const TFrmMain& main, const TMenuCheck& check, const TPeerMaildir& server)
    {
        EXPECT_TRUE(FormsTest::WaitFor([&] { return check.Fetched(server); }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
    }
};

} // namespace

TEST(KeyringHeldRoad, NoWindowWaitsOnAStoreThatHoldsItsPrompt)
{
    // The first prompt is answered long after every step has ended.
    RunChild({"accept@600"}, "TheFrameTheAccountsDialogAndASendComeWhileTheStoreWaits");
}

TEST(KeyringHeldRoad, ReadsWaitOffTheWindowsAndGoOnWhenTheStoreAnswers)
{
    // The new keyring is made at once; the unlock of the second start waits
    // until the road lets it go.
    RunChild({"accept@0", "accept@release"}, "ACheckASendAndTheOptionsWaitOnTheirOwnForTheUnlock");
}

TEST(KeyringHeldRoad, ViewOnServerAndTheProgramsOwnServerWaitOffTheWindows)
{
    RunChild({"accept@0", "accept@release"}, "TheServerViewAndASendThroughTheProgramsServerWaitForTheUnlock");
}

TEST(KeyringHeldRoad, TheOnlineFolderLogsInOnceTheStoreAnswers)
{
    RunChild({"accept@0", "accept@release"}, "TheOnlineFolderWaitsOnItsOwnForTheUnlock");
}

TEST(KeyringHeldRoad, ANewsPostWaitsOffTheWindowsForTheUnlock)
{
    RunChild({"accept@0", "accept@release"}, "ANewsPostWaitsOnItsOwnForTheUnlock");
}

TEST(KeyringHeldRoad, EncipheredCopiesWaitOffTheWindowsForTheAccountsPassword)
{
    RunChild({"accept@0", "accept@release"}, "ACheckAndASendStoreEncipheredOnceTheStoreAnswers");
}

TEST(KeyringHeldRoad, ARemotePictureWaitsOffTheWindowsForTheProxyPassword)
{
    RunChild({"accept@0", "accept@release"}, "APictureGoesThroughTheProxyOnceTheStoreAnswers");
}

TEST(KeyringHeldRoad, APasswordTheStoreRefusesIsUsedFromTheSettingsFile)
{
    // The new keyring's prompt is cancelled once the frame is up.
    RunChild({"dismiss@release"}, "TheWizardsPasswordRefusedByTheStoreChecksAndOutlivesAccountsOk");
}

TEST(KeyringHeldRoad, AProtectedFolderOpensOnceTheStoreAnswers)
{
    RunChild({"accept@0", "accept@release"}, "AProtectedFolderWaitsOnItsOwnForTheUnlock");
}

TEST(KeyringHeldRoad, AServerFolderUploadsOnceTheStoreAnswers)
{
    RunChild({"accept@0", "accept@release"}, "AServerFoldersTransferWaitsOnItsOwnForTheUnlock");
}

TEST_F(KeyringHeldChild, TheFrameTheAccountsDialogAndASendComeWhileTheStoreWaits)
{
    // No bound on a read's wait: a road that waits on the store at all waits
    // until the prompt is answered, and then finds nothing pending.
    Keyring::SetWait(3600000);
    const QString smtp = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
    AnswerTheWizard([smtp](TFrmSetupWizardPIM& wizard) {
        Retype(wizard.EditPOPServer, QStringLiteral("127.0.0.1:1"));
        Retype(wizard.EditSMTP, smtp);
        Retype(wizard.EditPOPPass, QStringLiteral("first secret"));
    });
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_TRUE(WizardDone);
        ExpectStoreStillHeld("the first frame after the wizard");
        const QString accountsFile = main.DataFolder + QStringLiteral("accounts.ini");
        TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("My Account"));
        ASSERT_NE(account, nullptr) << "the wizard made the account";
        EXPECT_EQ(TIniFile32(accountsFile).ReadString(account->Name, QStringLiteral("POPPass"), "<none>"), "")
            << "the file keeps no form of the password while the store answers";

        // Accounts > OK with the password changed in the editor.
        TAccountsWindows* windows = Unit<TAccountsBindings>()->Windows();
        bool edited = false;
        windows->OnEditorShown = [&edited](TFrmEditAccount& editor) {
            QTimer::singleShot(0, &editor, [&editor, &edited] {
                Retype(editor.findChild<QLineEdit*>(QStringLiteral("EditInPass")), QStringLiteral("second secret"));
                edited = true;
                QTest::mouseClick(editor.BtnOK, Qt::LeftButton);
            });
        };
        windows->OnAccountsShown = [](TFrmAccounts& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] {
                QListWidget* list = dialog.AccountTree;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BtnEdit")), Qt::LeftButton);
                QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
            });
        };
        frame.activateWindow();
        QTest::keyClick(&frame, Qt::Key_F3);
        windows->OnEditorShown = nullptr;
        windows->OnAccountsShown = nullptr;
        EXPECT_TRUE(edited);
        ExpectStoreStillHeld("the accounts dialog's OK");
        EXPECT_EQ(account->POPPass, QStringLiteral("second secret"));
        EXPECT_EQ(TIniFile32(accountsFile).ReadString(account->Name, QStringLiteral("POPPass"), "<none>"), "");

        // A send through a server that needs no password.
        ASSERT_EQ(account->SMTPAuthType, 0);
        QPointer<TFrmCompose> w;
        ASSERT_NO_FATAL_FAILURE(TypeNewMessage(*Unit<TComposeBindings>(), frame, QStringLiteral("While the keyring waits"),
                                               QStringLiteral("Sent without a password."), w));
        const int before = SmtpDelivered();
        QTest::keyClick(w->Body, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w.isNull() && SmtpDelivered() == before + 1; }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
        ExpectStoreStillHeld("the send");
        EXPECT_TRUE(SmtpDeliveredData(before + 1, nullptr).contains("Subject: While the keyring waits\r\n"));
        // What the program was not waiting for: the store's prompt, shown and held.
        EXPECT_TRUE(FormsTest::WaitFor([] { return PromptLog() == "ready\nshown\n"; }, 60000)) << PromptLog().toStdString();
        EXPECT_GT(Keyring::PendingJobs(), 0);
    });
    // The program ended with the password's write unanswered: the settings
    // file keeps it, so the next start does not ask the user again.
    EXPECT_GT(Keyring::PendingJobs(), 0);
    TIniFile32 accounts(Data + QStringLiteral("accounts.ini"));
    const QString kept = accounts.ReadString(QStringLiteral("My Account"), QStringLiteral("POPPass"), QString());
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_EQ(UnscrambleText(kept, AccountPasswordKeys::kServer), QStringLiteral("second secret"));
}

// The user cancels the store's prompt for the wizard's password after the
// frame has read the accounts: the running program takes the password the
// settings file kept, for a check and at Accounts > OK, as a later start does.
TEST_F(KeyringHeldChild, TheWizardsPasswordRefusedByTheStoreChecksAndOutlivesAccountsOk)
{
    Keyring::SetWait(30000);
    TPeerMaildir server;
    PutOnServer(server, "1910000009", "after the refusal", "refused@example.org");
    AnswerTheWizard([](TFrmSetupWizardPIM& wizard) {
        Retype(wizard.EditPOPServer, QStringLiteral("127.0.0.1:%1").arg(TPeerMaildir::Port("pop3")));
        Retype(wizard.EditPOPAccount, QString::fromLatin1(kPeerUser));
        Retype(wizard.EditPOPPass, QString::fromLatin1(kPeerPassword));
    });
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        ASSERT_TRUE(WizardDone);
        const QString accountsFile = main.DataFolder + QStringLiteral("accounts.ini");
        TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("My Account"));
        ASSERT_NE(account, nullptr);
        ExpectStoreStillHeld("the first frame after the wizard");
        ReleasePrompt();
        const QString kept = ScrambleText(QString::fromLatin1(kPeerPassword), AccountPasswordKeys::kServer);
        ASSERT_TRUE(FormsTest::WaitFor([&] {
            return Keyring::PendingJobs() == 0
                   && TIniFile32(accountsFile).ReadString(account->Name, QStringLiteral("POPPass"), QString()) == kept;
        }, 60000)) << PromptLog().toStdString();

        TMenuCheck check;
        ASSERT_NO_FATAL_FAILURE(StartCheck(main, check));
        ExpectFetched(main, check, server);

        // Accounts > OK with nothing changed keeps the kept password.
        TAccountsWindows* windows = Unit<TAccountsBindings>()->Windows();
        bool shown = false;
        windows->OnAccountsShown = [&shown](TFrmAccounts& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, &shown] {
                shown = true;
                QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
            });
        };
        ExecuteInternalCommand(QStringLiteral("menu/accounts"), {});
        windows->OnAccountsShown = nullptr;
        EXPECT_TRUE(shown);
        EXPECT_EQ(TIniFile32(accountsFile).ReadString(account->Name, QStringLiteral("POPPass"), QString()), kept);
        EXPECT_EQ(PromptLog(), "ready\nshown\nanswered\n") << "nothing asked the store again";
    });
}

TEST_F(KeyringHeldChild, ACheckASendAndTheOptionsWaitOnTheirOwnForTheUnlock)
{
    Keyring::SetWait(3600000);
    TPeerMaildir server;
    const QString smtp = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
    // The first start keeps the program's own outgoing password in the store,
    // which gives the data folder its id there; the second one an account's.
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        main.Settings.Mail.SMTPPass = QStringLiteral("program secret");
        ASSERT_TRUE(main.Settings.SaveIni());
        ASSERT_TRUE(FormsTest::WaitFor([] { return Keyring::PendingJobs() == 0; }, 60000));
    });
    ASSERT_NO_FATAL_FAILURE(KeepThenLock([&](TFrmMain& main) {
        SaveHomeAccount(main, [&](TtwAccount& account) {
            account.SMTP = smtp;
            account.SMTPAuthType = 1;
            account.SMTPUser = QString::fromLatin1(kPeerUser);
            account.SMTPPass = QString::fromLatin1(kPeerPassword);
            account.Email = QStringLiteral("home@example.org");
        });
    }));
    EXPECT_EQ(TIniFile32(Data + QStringLiteral("accounts.ini")).ReadString("Home", "POPPass", "<none>"), "");

    PutOnServer(server, "1910000001", "behind the unlock", "unlock@example.org");
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TMenuCheck check;
        ASSERT_NO_FATAL_FAILURE(CheckUpToTheHeldPrompt(main, check));

        // Meanwhile the user writes and sends a message through a server that
        // asks a password: every key goes where it was typed, and no window
        // asks for a password the store still holds.
        QPointer<TFrmCompose> w;
        ASSERT_NO_FATAL_FAILURE(TypeNewMessage(*Unit<TComposeBindings>(), frame, QStringLiteral("Behind the unlock"),
                                               QStringLiteral("Typed while the store waits."), w));
        const int sentBefore = SmtpDelivered();
        const int loginsBefore = SmtpLogins();
        QTest::keyClick(w->Body, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(SmtpDelivered(), sentBefore) << "the send waits for the store";
        EXPECT_EQ(LiveMessages(check.In), check.Before) << "the check waits for the store";
        EXPECT_FALSE(PromptLog().endsWith("answered\n"));

        // The options come at once with the program's password not known yet,
        // and show it when the store gives it.
        bool seen = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            auto* password = qobject_cast<QLineEdit*>(dialog->Control(QStringLiteral("SMTPPass")));
            ASSERT_NE(password, nullptr);
            EXPECT_EQ(password->text(), QString());
            EXPECT_FALSE(PromptLog().endsWith("answered\n"));
            ReleasePrompt();
            EXPECT_TRUE(FormsTest::WaitFor([&] { return password->text() == QStringLiteral("program secret"); },
                                           60000));
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        });
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_F7);
        EXPECT_TRUE(seen);

        // The answer lets the check and the send go on with the stored passwords.
        ExpectFetched(main, check, server);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w.isNull() && SmtpDelivered() == sentBefore + 1; }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
        EXPECT_TRUE(SmtpDeliveredData(sentBefore + 1, nullptr).contains("Subject: Behind the unlock\r\n"));
        EXPECT_EQ(SmtpLogins(), loginsBefore + 1) << "the send logged in with the stored password";
        EXPECT_EQ(main.Settings.Mail.SMTPPass, QStringLiteral("program secret"));
        EXPECT_EQ(PromptLog(), "ready\nshown\nanswered\nshown\nanswered\n");
    });
}

TEST_F(KeyringHeldChild, TheServerViewAndASendThroughTheProgramsServerWaitForTheUnlock)
{
    // A window that still read the store itself would hang here until the
    // store gave up on its prompt, then ask the user.
    Keyring::SetWait(30000);
    TPeerMaildir server;
    const QString smtp = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
    // The program's own outgoing server asks a password, the account sends
    // through it; both passwords go into the store.
    ASSERT_NO_FATAL_FAILURE(KeepThenLock([&](TFrmMain& main) {
        SaveHomeAccount(main, [](TtwAccount& account) { account.Email = QStringLiteral("home@example.org"); });
        main.Settings.Mail.SMTP = smtp;
        main.Settings.Mail.SMTPAuth = true;
        main.Settings.Mail.SMTPAuthType = 1;
        main.Settings.Mail.SMTPUser = QString::fromLatin1(kPeerUser);
        main.Settings.Mail.SMTPPass = QString::fromLatin1(kPeerPassword);
        ASSERT_TRUE(main.Settings.SaveIni());
    }));
    PutOnServer(server, "1910000002", "listed behind the unlock", "listed@example.org");

    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TMainThreadReadWatch watch;
        // A send through the program's server: the store's unlock prompt comes
        // up and is held, and nothing asks the user for the password.
        QPointer<TFrmCompose> w;
        ASSERT_NO_FATAL_FAILURE(TypeNewMessage(*Unit<TComposeBindings>(), frame, QStringLiteral("Via the program"),
                                               QStringLiteral("Sent once the store answers."), w));
        const int sentBefore = SmtpDelivered();
        const int loginsBefore = SmtpLogins();
        QTest::keyClick(w->Body, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(AwaitHeldPrompt(main));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(SmtpDelivered(), sentBefore) << "the send waits for the store";

        // View Mail on Server: Connect leaves the window usable while the
        // store holds its prompt, and Stop drops the wait.
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_K, Qt::ControlModifier);
        TFrmRemoteForm* window = Unit<TRemoteWindowBindings>()->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
        window->AccountsList->setCurrentText(QStringLiteral("Home"));
        QTest::mouseClick(window->BtnConnect, Qt::LeftButton);
        EXPECT_TRUE(window->Remote().WaitingForStore());
        EXPECT_TRUE(window->BtnStop->isVisible());
        EXPECT_FALSE(PromptLog().endsWith("answered\n"));
        QTest::mouseClick(window->BtnStop, Qt::LeftButton);
        EXPECT_FALSE(window->Remote().Busy());
        EXPECT_TRUE(window->BtnConnect->isEnabled());
        // Connect again: this wait goes on when the store answers.
        QTest::mouseClick(window->BtnConnect, Qt::LeftButton);
        EXPECT_TRUE(window->Remote().WaitingForStore());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(window->IndexTree->topLevelItemCount(), 0);
        EXPECT_EQ(SmtpDelivered(), sentBefore);

        ReleasePrompt();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return window->IndexTree->topLevelItemCount() == 1 &&
                                                    !window->Remote().Busy(); }, 60000))
            << window->StatusBar->text().toStdString();
        EXPECT_EQ(window->IndexTree->topLevelItem(0)->text(0), QStringLiteral("listed behind the unlock"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w.isNull() && SmtpDelivered() == sentBefore + 1; }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
        EXPECT_TRUE(SmtpDeliveredData(sentBefore + 1, nullptr).contains("Subject: Via the program\r\n"));
        EXPECT_EQ(SmtpLogins(), loginsBefore + 1) << "the send logged in with the stored password";
        ExpectUnlockedWithoutAWait(watch);
        window->close();
    });
}

TEST_F(KeyringHeldChild, TheOnlineFolderWaitsOnItsOwnForTheUnlock)
{
    Keyring::SetWait(30000);
    TPeerMaildir server;
    ASSERT_NO_FATAL_FAILURE(KeepThenLock([](TFrmMain& main) {
        SaveHomeAccount(main, [](TtwAccount& account) {
            account.Protocol = apIMAP4;
            account.POPServer = QStringLiteral("127.0.0.1:%1").arg(TPeerMaildir::Port("imap"));
        });
    }));
    EXPECT_EQ(TIniFile32(Data + QStringLiteral("accounts.ini")).ReadString("Home", "POPPass", "<none>"), "");
    PutOnServer(server, "1910000003", "online behind the unlock", "online@example.org");

    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TMainThreadReadWatch watch;
        TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Home"));
        ASSERT_NE(account, nullptr);
        ASSERT_EQ(account->Protocol, apIMAP4);
        main.InitOnlineFolders();
        ASSERT_TRUE(main.StartOnlineFolders());
        TMailController* controller = Unit<TMailUiBindings>()->Controller();
        ASSERT_NE(controller, nullptr);
        TtwMailbox* root = controller->GetAccountOnlineMailbox(account);
        ASSERT_NE(root, nullptr);

        // The folder's login asks the store, which holds its unlock prompt;
        // meanwhile the user writes a message, every key where it was typed.
        ASSERT_TRUE(controller->GetOnlineMailboxIndex(root));
        ASSERT_NO_FATAL_FAILURE(AwaitHeldPrompt(main));
        QPointer<TFrmCompose> w;
        ASSERT_NO_FATAL_FAILURE(TypeNewMessage(*Unit<TComposeBindings>(), frame, QStringLiteral("While it logs in"),
                                               QStringLiteral("Typed meanwhile."), w));
        EXPECT_EQ(LiveMessages(root), 0);

        ReleasePrompt();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return LiveMessages(root) == 1; }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
        EXPECT_EQ(account->POPPass, QString::fromLatin1(kPeerPassword));
        ExpectUnlockedWithoutAWait(watch);
        w->close();
    });
}

TEST_F(KeyringHeldChild, ANewsPostWaitsOnItsOwnForTheUnlock)
{
    // A post that still read the store on the main thread would hold every
    // window here until the store gave up, then post without its password.
    Keyring::SetWait(30000);
    ASSERT_NO_FATAL_FAILURE(KeepThenLock([](TFrmMain& main) {
        SaveHomeAccount(main, [](TtwAccount& account) {
            account.Protocol = apNNTP;
            account.POPServer = NewsServer();
            account.Email = QStringLiteral("home@example.org");
        });
    }));
    EXPECT_EQ(TIniFile32(Data + QStringLiteral("accounts.ini")).ReadString("Home", "POPPass", "<none>"), "");
    const qint64 before = NewestArticleNumber();

    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TMainThreadReadWatch watch;
        auto* compose = Unit<TComposeBindings>();
        ASSERT_NE(compose, nullptr);
        // An article from the account that logs in with the stored password:
        // the post asks the store, which shows its unlock prompt and holds it.
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(compose->Composers().size(), 1);
        QPointer<TFrmCompose> post = compose->Composers().first();
        ASSERT_TRUE(QTest::qWaitForWindowActive(post));
        QTest::keyClicks(post->EditGroup, QStringLiteral("sorla.test"));
        ASSERT_EQ(post->Model().EditMode, 1) << "a newsgroup: news";
        post->EditSubject->setFocus();
        QTest::keyClicks(post->EditSubject, QStringLiteral("Posted behind the unlock"));
        post->Body->setFocus();
        QTest::keyClicks(post->Body, QStringLiteral("Waits for the store, not the window."));
        QTest::keyClick(post->Body, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(AwaitHeldPrompt(main));

        // Meanwhile the user writes a message, every key where it was typed.
        QPointer<TFrmCompose> w;
        ASSERT_NO_FATAL_FAILURE(TypeNewMessage(*compose, frame, QStringLiteral("While it posts"),
                                               QStringLiteral("Typed meanwhile."), w));
        EXPECT_FALSE(post.isNull()) << "the post waits for the store";
        EXPECT_EQ(NewestArticleNumber(), before);
        EXPECT_FALSE(PromptLog().endsWith("answered\n"));

        // The answer lets the post go on.
        ReleasePrompt();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return post.isNull(); }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
        qint64 last = 0;
        const QByteArray article = NewestArticle(&last);
        EXPECT_EQ(last, before + 1) << main.ProgressLog.join(u'\n').toStdString();
        EXPECT_TRUE(article.contains(" Posted behind the unlock\r\n")) << article.toStdString();
        EXPECT_TRUE(article.contains("Waits for the store, not the window.")) << article.toStdString();
        ExpectUnlockedWithoutAWait(watch);
        w->close();
    });
}

namespace {

// The newest live message of the mailbox: its stored text, and the message
// deciphered with the program's remembered password.
void StoredAndDeciphered(TtwMailbox* mailbox, QByteArray& stored, TmsMessage& deciphered)
{
    TIndexItem* newest = nullptr;
    for (TIndexItem* item : mailbox->Items)
        if (!item->Deleted)
            newest = item;
    ASSERT_NE(newest, nullptr) << mailbox->Name.toStdString();
    QByteArrayList lines;
    mailbox->LoadMessageLines(newest, lines);
    stored = lines.join("\r\n");
    mailbox->LoadMessage(newest, &deciphered, true);
}

} // namespace

TEST_F(KeyringHeldChild, ACheckAndASendStoreEncipheredOnceTheStoreAnswers)
{
    // A read that still waited on the main thread would hold it until the
    // store gave up, then store the copies in clear.
    Keyring::SetWait(30000);
    TPeerMaildir server;
    const QString smtp = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
    // Received and sent mail of the account is stored enciphered; its
    // server needs no password to send.
    ASSERT_NO_FATAL_FAILURE(KeepThenLock([&](TFrmMain& main) {
        SaveHomeAccount(main, [&](TtwAccount& account) {
            account.Email = QStringLiteral("home@example.org");
            account.SMTP = smtp;
            account.EncryptIn = account.EncryptOut = true;
            account.EncryptPass = QStringLiteral("cipher pass");
        });
    }));
    // The server password kept in the file: the encryption password is the
    // only one the store is asked for.
    {
        TIniFile32 accounts(Data + QStringLiteral("accounts.ini"));
        ASSERT_EQ(accounts.ReadString("Home", "EncryptPass", "<none>"), "");
        accounts.WriteString("Home", "POPPass", ScrambleText(QString::fromLatin1(kPeerPassword), AccountPasswordKeys::kServer));
        ASSERT_TRUE(accounts.UpdateFile());
    }
    PutOnServer(server, "1910000004", "enciphered behind the unlock", "enciphered@example.org");

    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TMainThreadReadWatch watch;
        // The check fetches the message and asks the store for the password
        // its copy is enciphered with; the store holds its unlock prompt.
        TMenuCheck check;
        ASSERT_NO_FATAL_FAILURE(CheckUpToTheHeldPrompt(main, check));

        // Meanwhile a message is written and sent: it goes out at once, every
        // key where it was typed; its Sent copy waits for the password too.
        QPointer<TFrmCompose> w;
        ASSERT_NO_FATAL_FAILURE(TypeNewMessage(*Unit<TComposeBindings>(), frame, QStringLiteral("Kept enciphered"),
                                               QStringLiteral("Sent while the store waits."), w));
        const int sentBefore = SmtpDelivered();
        QTest::keyClick(w->Body, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return SmtpDelivered() == sentBefore + 1; }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(LiveMessages(check.In), check.Before) << "the check waits for the store";
        EXPECT_FALSE(PromptLog().endsWith("answered\n"));

        ReleasePrompt();
        ExpectFetched(main, check, server);
        TtwMailbox* sent = nullptr;
        EXPECT_TRUE(FormsTest::WaitFor([&] {
            sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
            return w.isNull() && sent && sent->EnsureIndexLoaded() && LiveMessages(sent) == 1;
        }, 60000)) << main.ProgressLog.join(u'\n').toStdString();
        ASSERT_NE(sent, nullptr);
        ExpectUnlockedWithoutAWait(watch);

        // Both copies are stored enciphered with the account's password.
        main.EncryptionPassword = QStringLiteral("cipher pass");
        for (const auto& [mailbox, subject] : {std::pair{check.In, QStringLiteral("enciphered behind the unlock")},
                                               std::pair{sent, QStringLiteral("Kept enciphered")}}) {
            QByteArray stored;
            TmsMessage deciphered;
            ASSERT_NO_FATAL_FAILURE(StoredAndDeciphered(mailbox, stored, deciphered));
            EXPECT_TRUE(stored.contains("X-Encrypted-By: ")) << stored.toStdString();
            EXPECT_FALSE(stored.contains(subject.toUtf8())) << stored.toStdString();
            EXPECT_EQ(GetHeaderField(deciphered.Headers, QStringLiteral("Subject")), subject);
        }
    });
}

namespace {

QByteArray HttpRequests()
{
    QFile log(TPeers::Instance().Http().Value(QStringLiteral("dir")) + QStringLiteral("/requests.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

} // namespace

TEST_F(KeyringHeldChild, APictureGoesThroughTheProxyOnceTheStoreAnswers)
{
    // A viewer that still read the store on the main thread would hold it
    // until the store gave up, then fetch without the password.
    Keyring::SetWait(30000);
    ASSERT_NO_FATAL_FAILURE(KeepThenLock([](TFrmMain& main) {
        SaveHomeAccount(main, [](TtwAccount& account) { account.Email = QStringLiteral("home@example.org"); });
        main.Settings.Program.ProxyHost = QStringLiteral("127.0.0.1");
        main.Settings.Program.ProxyPort = TPeers::Instance().Http().Port(QStringLiteral("http"));
        main.Settings.Program.ProxyUsername = QStringLiteral("proxy");
        main.Settings.Program.ProxyPassword = QStringLiteral("proxy secret");
        ASSERT_TRUE(main.Settings.SaveIni());
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")),
                         "From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Pictured\r\n"
                         "Message-ID: <pictured@example.org>\r\nContent-Type: text/html\r\n"
                         "Date: Mon, 14 Dec 2026 08:00:00 +0000\r\n\r\n"
                         "<html><body><p>A picture:</p><img src=\"http://pictures.invalid/redirect/0\"></body></html>\r\n");
    }));

    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TMainThreadReadWatch watch;
        main.Settings.Program.StripHTML = false;
        main.Settings.Program.ShowImages = true;
        ASSERT_NE(ClickInsOnlyMessage(frame), nullptr);

        // The picture's fetch asks the store, which holds its unlock prompt;
        // meanwhile the user writes a message, every key where it was typed.
        ASSERT_NO_FATAL_FAILURE(AwaitHeldPrompt(main));
        QPointer<TFrmCompose> w;
        ASSERT_NO_FATAL_FAILURE(TypeNewMessage(*Unit<TComposeBindings>(), frame, QStringLiteral("While it fetches"),
                                               QStringLiteral("Typed meanwhile."), w));
        EXPECT_FALSE(HttpRequests().contains("pictures.invalid")) << "nothing goes without the password";

        ReleasePrompt();
        const QByteArray authorization =
            QByteArray("Proxy-Authorization: Basic ") + QByteArray("proxy:proxy secret").toBase64();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return HttpRequests().contains(authorization); }, 60000))
            << HttpRequests().toStdString();
        EXPECT_TRUE(HttpRequests().contains("GET http://pictures.invalid/redirect/0 HTTP/1.1\r\n"));
        ExpectUnlockedWithoutAWait(watch);
        w->close();
    });
}

TEST_F(KeyringHeldChild, AProtectedFolderWaitsOnItsOwnForTheUnlock)
{
    // An opening that still read the store itself would hold every window
    // here until the store gave up on its prompt.
    Keyring::SetWait(30000);
    ASSERT_NO_FATAL_FAILURE(KeepThenLock([](TFrmMain& main) {
        for (const char* name : {"Secret", "Private"}) {
            TtwMailbox* folder = main.MailStore()->CreateMailbox(QString::fromLatin1(name));
            ASSERT_NE(folder, nullptr);
            folder->Protected = true;
            folder->SetProtectionPassword(QString::fromLatin1(name) + QStringLiteral(" pw"));
            ASSERT_TRUE(folder->SaveSettings()) << qPrintable(folder->LastError);
        }
    }));

    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TMainThreadReadWatch watch;
        TMailController* controller = Unit<TMailUiBindings>()->Controller();
        ASSERT_NE(controller, nullptr);
        TtwMailbox* secret = main.MailStore()->FindMailbox(QStringLiteral("Secret"));
        TtwMailbox* priv = main.MailStore()->FindMailbox(QStringLiteral("Private"));
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_TRUE(secret && priv && in);
        ASSERT_TRUE(secret->Protected && priv->Protected);
        // Every question for a folder's password is answered as a user
        // answers it, and counted with every message shown; the answering
        // outlives this block safely.
        FormUi->ModalPrompts = true;
        struct TQuestions {
            QStringList Asked;
            bool Done = false;
            std::function<void()> Next;
            // Runs right after a question is answered, while its prompt's
            // own loop still turns.
            std::function<void(const QString& question)> Answered;
        };
        const auto state = std::make_shared<TQuestions>();
        state->Next = [weak = std::weak_ptr<TQuestions>(state)] {
            FormsTest::WhenModalMatches(
                [](QWidget* modal) {
                    return qobject_cast<QInputDialog*>(modal) != nullptr || qobject_cast<QMessageBox*>(modal) != nullptr;
                },
                [weak](QWidget* modal) {
                    const auto state = weak.lock();
                    if (!state || state->Done)
                        return;
                    // A message ("Wrong password entered!") is noted and closed.
                    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                        state->Asked << box->text();
                        box->close();
                        state->Next();
                        return;
                    }
                    auto* dialog = qobject_cast<QInputDialog*>(modal);
                    state->Asked << dialog->windowTitle();
                    const QString name = dialog->windowTitle().section(u' ', 2);
                    auto* field = dialog->findChild<QLineEdit*>();
                    ASSERT_NE(field, nullptr);
                    QTest::keyClicks(field, name + QStringLiteral(" pw"));
                    QTest::keyClick(field, Qt::Key_Return);
                    state->Next();
                    if (state->Answered)
                        state->Answered(dialog->windowTitle());
                });
        };
        state->Next();
        const QStringList& questions = state->Asked;

        // Opening the folder asks the store, which holds its unlock prompt;
        // the windows stay usable and no question comes meanwhile.
        controller->OpenMailboxByName(QStringLiteral("Secret"));
        ASSERT_NO_FATAL_FAILURE(AwaitHeldPrompt(main));
        EXPECT_TRUE(controller->WaitingForStore());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(controller->ShownMailbox(), nullptr);

        // The user goes to another folder meanwhile, and looks at another
        // protected folder's properties: they wait too, and are cancelled.
        controller->OpenMailboxByName(QStringLiteral("In"));
        EXPECT_FALSE(controller->WaitingForStore());
        EXPECT_EQ(controller->ShownMailbox(), in);
        bool propertiesSeen = false;
        FormsTest::WhenModalIs<TFrmMailProp>([&](TFrmMailProp* dialog) {
            propertiesSeen = true;
            EXPECT_TRUE(dialog->windowTitle().startsWith(QStringLiteral("Waiting for the keyring")))
                << dialog->windowTitle().toStdString();
            EXPECT_FALSE(dialog->btnOK->isEnabled());
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        });
        DisplayMailboxProperties(main.MailFrame(), *controller, priv, &frame);
        EXPECT_TRUE(propertiesSeen);

        // Back to the first folder, which waits again; the store's answers
        // to the asks given up on open nothing, the last one opens it.
        controller->OpenMailboxByName(QStringLiteral("Secret"));
        EXPECT_TRUE(controller->WaitingForStore());
        EXPECT_TRUE(questions.isEmpty());
        ReleasePrompt();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return controller->ShownMailbox() == secret; }, 60000))
            << PromptLog().toStdString();
        EXPECT_TRUE(FormsTest::WaitFor([] { return Keyring::PendingJobs() == 0; }, 60000));
        QCoreApplication::processEvents();
        EXPECT_EQ(questions, QStringList{QStringLiteral("Password for Secret")});
        EXPECT_FALSE(controller->MessageList()->Unavailable);
        EXPECT_EQ(controller->ShownMailbox(), secret);

        // The other folder's properties, asked again, come with its password
        // once the (now open) store gives it and the user has typed it. They
        // are looked at first at once when that question is answered, while
        // the prompt's own loop still turns: the dialog fills itself only
        // after that loop returns, so nothing may wait on it from in there.
        propertiesSeen = false;
        const QDeadlineTimer guard(60000);
        const std::function<bool(QWidget*)> filled = [guard](QWidget* modal) {
            auto* dialog = dynamic_cast<TFrmMailProp*>(modal);
            return dialog && (dialog->btnOK->isEnabled() || guard.hasExpired());
        };
        const std::function<void(QWidget*)> look = [&](QWidget* modal) {
            auto* dialog = dynamic_cast<TFrmMailProp*>(modal);
            propertiesSeen = true;
            EXPECT_TRUE(dialog->btnOK->isEnabled()) << dialog->windowTitle().toStdString() << "\n"
                                                    << PromptLog().toStdString();
            EXPECT_EQ(dialog->EditPass1->text(), QStringLiteral("Private pw"));
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        };
        state->Answered = [&](const QString& question) {
            if (question != QStringLiteral("Password for Private"))
                return;
            if (QWidget* modal = QApplication::activeModalWidget(); modal && filled(modal))
                look(modal);
            else
                FormsTest::WhenModalMatches(filled, look);
        };
        DisplayMailboxProperties(main.MailFrame(), *controller, priv, &frame);
        state->Answered = nullptr;
        EXPECT_TRUE(propertiesSeen);
        EXPECT_EQ(questions.size(), 2);
        state->Done = true;
        FormUi->ModalPrompts = false;
        ExpectUnlockedWithoutAWait(watch);
    });
}

TEST_F(KeyringHeldChild, AServerFoldersTransferWaitsOnItsOwnForTheUnlock)
{
    Keyring::SetWait(30000);
    TPeerMaildir server;
    // A folder bound to the peer's IMAP mailbox keeps its server password in
    // the store.
    QString settingsFile;
    ASSERT_NO_FATAL_FAILURE(KeepThenLock([&](TFrmMain& main) {
        TtwMailbox* remote = main.MailStore()->CreateMailbox(QStringLiteral("Remote"));
        ASSERT_NE(remote, nullptr);
        remote->StoreType = stIMAP;
        remote->Server = QStringLiteral("127.0.0.1:%1").arg(TPeerMaildir::Port("imap"));
        remote->Username = QString::fromLatin1(kPeerUser);
        remote->ServerMailbox = QStringLiteral("INBOX");
        remote->SetServerPassword(QString::fromLatin1(kPeerPassword));
        ASSERT_TRUE(remote->SaveSettings()) << qPrintable(remote->LastError);
        settingsFile = remote->GetPath(true) + QStringLiteral(".dat");
    }));
    EXPECT_EQ(TIniFile32(settingsFile).ReadString("Store", "Password", "<none>"), "");

    RunProgram([&](TFrmMain& main, TFrmApp&) {
        TMainThreadReadWatch watch;
        TtwMailbox* remote = main.MailStore()->FindMailbox(QStringLiteral("Remote"));
        ASSERT_NE(remote, nullptr);
        ASSERT_EQ(remote->StoreType, stIMAP);
        QByteArray text("From: ann@example.org\r\nTo: sorla@example.org\r\nSubject: uploaded behind the unlock\r\n"
                        "Message-ID: <upload@example.org>\r\n\r\nbody\r\n");
        QBuffer buffer(&text);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        TmsMessage message;
        message.LoadFromStream(buffer);

        // The transfer asks the store from its thread; the store holds its
        // unlock prompt, and nothing waits on the main thread meanwhile.
        remote->UploadMessage(&message, QStringLiteral("INBOX"));
        ASSERT_NE(remote->Thread, nullptr);
        ASSERT_NO_FATAL_FAILURE(AwaitHeldPrompt(main));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(server.Files().isEmpty());

        ReleasePrompt();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return server.Files().size() == 1 && !remote->Thread; }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
        EXPECT_EQ(remote->GetServerPassword(), QString::fromLatin1(kPeerPassword));
        ExpectUnlockedWithoutAWait(watch);
    });
}
