// The composer in the running program: Ctrl+N on the frame opens a compose
// window through the mail controller's "New Message", and what is typed there
// reaches the SMTP peer when Ctrl+Enter sends it.
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/CComposeBindings.h"
#include "app/CMailUiBindings.h"
#include "app/CNetworkBindings.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "compose/tests/support/SmtpDeliveries.h"
#include "mail/model/CAccounts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class ComposerRoad : public FrameTest {
protected:
    // The program with the network, mail windows' and composer's units bound as main() binds them.
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Network = std::make_unique<TNetworkBindings>();
                               Compose = std::make_unique<TComposeBindings>(&ui);
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       Network->Bind(main);
                                       Compose->Bind(main);
                                       MailUi->Bind(main);
                                       return;
                                   }
                                   MailUi.reset();
                                   Compose.reset();
                                   Network.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // One account, sending through the SMTP peer.
    static void UseSmtpPeer(TFrmMain& main)
    {
        main.DefaultAccount = nullptr;
        main.Accounts()->Clear();
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->FullName = QStringLiteral("Ann Writer");
        account->Email = QStringLiteral("ann@example.org");
        account->SMTP = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
    }

    std::unique_ptr<TNetworkBindings> Network;
    std::unique_ptr<TComposeBindings> Compose;
    std::unique_ptr<TMailUiBindings> MailUi;
};

TEST_F(ComposerRoad, CtrlNOpensAComposerAndCtrlEnterSendsIt)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(Compose->Composers().size(), 1) << "Ctrl+N opens a composer";
        QPointer<TFrmCompose> w = Compose->Composers().first();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        FormsTest::Turn(20);
        EXPECT_EQ(w->AccountsList->currentText(), QStringLiteral("Home"));
        EXPECT_EQ(w->EditFrom->text(), QStringLiteral("ann@example.org"));
        ASSERT_TRUE(w->MemoTo->hasFocus());
        QTest::keyClicks(w->MemoTo, QStringLiteral("bob@example.org"));
        QTest::keyClick(w->MemoTo, Qt::Key_Tab);
        QTest::keyClicks(w->EditSubject, QStringLiteral("From the program"));
        w->Body->setFocus();
        QTest::keyClicks(w->Body, QStringLiteral("Written in Sorla."));
        FormsTest::Screenshot(w, QStringLiteral("compose-in-program"));

        const int before = SmtpDelivered();
        QTest::keyClick(w->Body, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); }, 30000)) << "the composer closes once sent";
        ASSERT_EQ(SmtpDelivered(), before + 1);
        const QByteArray data = SmtpDeliveredData(before + 1, nullptr);
        EXPECT_TRUE(data.contains("Subject: From the program\r\n")) << data.toStdString();
        EXPECT_TRUE(data.contains("Written in Sorla.")) << data.toStdString();
        EXPECT_TRUE(Compose->Composers().isEmpty());
    });
}
