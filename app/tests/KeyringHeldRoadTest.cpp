// A secret store that holds its first prompt (a new keyring's password) far
// longer than a user waits: the first frame after the setup wizard, Accounts
// > OK with a changed password, and a send whose server needs no password
// each come while that store's answer is still pending. The road runs this
// binary again inside its own session bus with a store that answers as told.
#include "WholeProgramTest.h"

#include "SorlaTestPaths.h"
#include "app/compose/CComposeBindings.h"
#include "app/mail/CAccountsBindings.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "compose/tests/support/SmtpDeliveries.h"
#include "foundation/CIniFile32.h"
#include "mail/model/CAccounts.h"
#include "mail/ui/forms/FAccounts.h"
#include "mail/ui/forms/FAccountsService.h"
#include "mail/ui/forms/FEditAccount.h"
#include "platform/CKeyring.h"
#include "shell/forms/FWizardPIM.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "tests/support/TestTimeScale.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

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

class KeyringHeldChild : public WholeProgramTest {};

} // namespace

TEST(KeyringHeldRoad, NoWindowWaitsOnAStoreThatHoldsItsPrompt)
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
    // The first prompt is answered long after every step below has ended.
    child.start("sh", {SORLA_SOURCE_DIR + QStringLiteral("/foundation/tests/data/slow_secret_session.sh"), log,
                       "accept@600", "--", QCoreApplication::applicationFilePath(),
                       "--gtest_filter=KeyringHeldChild.*"});
    ASSERT_TRUE(child.waitForFinished(TestGuard(900000)));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(out);
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << qPrintable(out);
}

TEST_F(KeyringHeldChild, TheFrameTheAccountsDialogAndASendComeWhileTheStoreWaits)
{
    if (!InChild())
        GTEST_SKIP() << "runs inside a session whose store holds its prompt";
    // No bound on a read's wait: a road that waits on the store at all waits
    // until the prompt is answered, and then finds nothing pending.
    Keyring::SetWait(3600000);
    const QString smtp = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
    bool wizardDone = false;
    WindowPrompts = true;
    FormsTest::WhenModalIs<TFrmSetupWizardPIM>([&](TFrmSetupWizardPIM* wizard) {
        QTest::keyClicks(wizard->EditFullName, QStringLiteral("Ann Writer"));
        QTest::keyClicks(wizard->EditEmail, QStringLiteral("ann@example.org"));
        QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
        Retype(wizard->EditPOPServer, QStringLiteral("127.0.0.1:1"));
        Retype(wizard->EditSMTP, smtp);
        Retype(wizard->EditPOPPass, QStringLiteral("first secret"));
        QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
        // The rest of the run answers its questions itself, as offscreen.
        FormUi->ModalPrompts = false;
        wizardDone = true;
        QTest::mouseClick(wizard->BtnFinish, Qt::LeftButton);
    });
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_TRUE(wizardDone);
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
        auto* compose = Unit<TComposeBindings>();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(compose->Composers().size(), 1);
        QPointer<TFrmCompose> w = compose->Composers().first();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClicks(w->MemoTo, QStringLiteral("bob@example.org"));
        QTest::keyClick(w->MemoTo, Qt::Key_Tab);
        QTest::keyClicks(w->EditSubject, QStringLiteral("While the keyring waits"));
        w->Body->setFocus();
        QTest::keyClicks(w->Body, QStringLiteral("Sent without a password."));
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
}
