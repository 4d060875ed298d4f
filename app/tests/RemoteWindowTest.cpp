// View Mail on Server in the running program: Ctrl+K opens the window over
// the controller's accounts, Connect lists the Dovecot peer's mail, and a
// message marked Get and Delete is filed in In and gone from the server.
#include "PeerMaildir.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/mail/CMailUiBindings.h"
#include "app/mail/CNetworkBindings.h"
#include "app/mail/CRemoteWindowBindings.h"
#include "foundation/CIniFile32.h"
#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/transport/forms/FRemoteForm.h"
#include "shell/CMainNetworkHost.h"
#include "shell/forms/FUiServices.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

// Runs the program with network, mail and remote-window bindings, and works the remote window
// through the frame's shortcut. RunProgram builds the three bindings in the services callback and
// hands AlsoBind a hook that binds them when given the main object and destroys them when given
// null. The tests reach the window through Remote and the prompt settings through Ui, so both are
// valid only inside the function passed to RunProgram. Network work and closing the window finish
// later than the input that starts them, hence the waits before the checks.
class RemoteWindow : public FrameTest {
protected:
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // The exit code of the run is part of the test: anything but 0 fails it, even if the body
        // passed.
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Ui = &ui;
                               Network = std::make_unique<TNetworkBindings>();
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               Remote = std::make_unique<TRemoteWindowBindings>(ui);
                               // One hook serves both ends of the run: a main object means bind,
                               // null means tear down.
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       Network->Bind(main);
                                       MailUi->Bind(main);
                                       Remote->Bind(main);
                                       return;
                                   }
                                   // Released in the reverse of the order they were made in, so
                                   // the remote window's bindings go while the mail and network
                                   // ones still exist.
                                   Remote.reset();
                                   MailUi.reset();
                                   Network.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // Borrowed from the running frame and set before the test body starts; the fixture does not
    // own it.
    TFormUiServices* Ui = nullptr;
    std::unique_ptr<TNetworkBindings> Network;
    std::unique_ptr<TMailUiBindings> MailUi;
    std::unique_ptr<TRemoteWindowBindings> Remote;
};

TEST_F(RemoteWindow, CtrlKListsThePeersMailAndProcessingFilesAMessage)
{
    TPeerMaildir server;
    for (int n = 1; n <= 3; ++n)
        server.Put(QStringLiteral("16000%1.M1P1.remote").arg(n),
                   QStringLiteral("From: sender@example.org\r\nTo: sorla@example.org\r\nSubject: waiting %1\r\n"
                                  "Message-ID: <waiting%1@example.org>\r\n\r\nbody %1\r\n")
                       .arg(n)
                       .toLatin1());
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        auto added = std::make_unique<TtwAccount>();
        added->Name = QStringLiteral("Peer");
        // Host and port travel in one string, with the port taken from the running peer.
        added->POPServer = QStringLiteral("127.0.0.1:%1").arg(TPeerMaildir::Port("pop3"));
        added->POPUser = QString::fromLatin1(kPeerUser);
        added->POPPass = QString::fromLatin1(kPeerPassword);
        // The mailbox that a fetched message goes to; the end of the test looks for it there.
        added->Mailbox = QStringLiteral("In");
        // Ownership moves to the account list, so added is empty from here on and its fields have
        // to be filled before.
        ASSERT_TRUE(main.Accounts()->Add(std::move(added)));

        QTest::keyClick(&app, Qt::Key_K, Qt::ControlModifier);
        TFrmRemoteForm* window = Remote->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
        window->AccountsList->setCurrentText(QStringLiteral("Peer"));
        QTest::mouseClick(window->BtnConnect, Qt::LeftButton);
        // Three rows alone are not enough: the window may still be talking to the server, and the
        // marks below need it idle.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->IndexTree->topLevelItemCount() == 3 && !window->Remote().Busy(); },
                                       60000))
            << window->StatusBar->text().toStdString();
        // The marks are key presses on the tree, so the window has to be active and the tree
        // focused with a current row.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isActiveWindow(); }));
        window->IndexTree->setFocus();
        window->IndexTree->setCurrentItem(window->IndexTree->topLevelItem(0));
        // Noted before processing removes the row. The test does not assume which of the three
        // mails is listed first.
        const QString subject = window->IndexTree->topLevelItem(0)->text(0);
        // G marks the current row to be fetched and D to be deleted; Return then carries out both
        // marks.
        QTest::keyClick(window->IndexTree, Qt::Key_G);
        QTest::keyClick(window->IndexTree, Qt::Key_D);
        QTest::keyClick(window->IndexTree, Qt::Key_Return);
        // One of three rows was marked for deletion, so two remain once the work is done.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->IndexTree->topLevelItemCount() == 2 && !window->Remote().Busy(); },
                                       60000))
            << window->StatusBar->text().toStdString() << " " << window->IndexTree->topLevelItem(0)->text(9).toStdString();
        EXPECT_EQ(server.Files().size(), 2);
        TtwMailbox* in = main.MainNetworkHost().GetMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        // Items is read directly below, so the index has to be in memory first.
        in->EnsureIndexLoaded();
        QStringList filed;
        for (const TIndexItem* item : in->Items)
            if (!item->Deleted)
                filed << item->Subject;
        EXPECT_TRUE(filed.contains(subject)) << filed.join(u',').toStdString();
        // The name comes back through the argument, and the return value tells whether there was
        // one.
        QString account;
        EXPECT_TRUE(Ui->RemoteWindowAccount(account));
        EXPECT_EQ(account, QStringLiteral("Peer"));
        window->close();
    });
}

// With the program password set for it, the window opens only after the
// password: a wrong one is refused with a message and makes no window.
TEST_F(RemoteWindow, APasswordGuardedWindowOpensOnlyForTheRightPassword)
{
    // Outlives the run, while the binding below ends with the test body, so the bound pointer does
    // not outlast its object.
    TRecordingPrompts prompts;
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TScopedBinding<SetUiPrompts> bound(&prompts);
        main.Settings.SetPrivacyPassword(QStringLiteral("s3cret"));
        // The guard needs both settings: a program password, and this flag that applies it to the
        // remote window.
        main.Settings.Program.PassRemote = true;
        // The password box as the user meets it.
        Ui->ModalPrompts = true;
        const auto typeAndCtrlK = [&app](const QString& typed) {
            // The password box took the frame's activation: Ctrl+K goes to the active frame.
            QApplication::setActiveWindow(&app);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return app.isActiveWindow(); }));
            // The answer is registered before the shortcut, because the password box opens while
            // that key is being handled.
            FormsTest::WhenModalIs<QInputDialog>([typed](QInputDialog* dialog) {
                dialog->setTextValue(typed);
                dialog->accept();
            });
            QTest::keyClick(&app, Qt::Key_K, Qt::ControlModifier);
        };
        typeAndCtrlK(QStringLiteral("wrong"));
        EXPECT_EQ(Remote->Window(), nullptr);
        // Compares the whole list, so a second message would fail as well as a missing one.
        EXPECT_EQ(prompts.TextsOf(QStringLiteral("message")), QStringList{QStringLiteral("Incorrect password!")});
        typeAndCtrlK(QStringLiteral("s3cret"));
        TFrmRemoteForm* window = Remote->Window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
        window->close();
        // Put back before the run ends, so the rest of the shutdown has the setting it started
        // with.
        Ui->ModalPrompts = false;
    });
}

// The window opens over the frame the first time; moved, sized and with a
// column widened, it opens there again and with that width, from the
// "RemoteWindow" section of position.ini.
TEST_F(RemoteWindow, TheWindowOpensOverTheFrameAndThenWhereItWasLeft)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        // A fixed frame gives the first position something definite to be checked against.
        app.setGeometry(120, 90, 700, 500);
        // Returns the window, so it uses EXPECT: a failing ASSERT returns without a value and is
        // allowed only in void functions. The caller checks the pointer.
        const auto open = [&] {
            QApplication::setActiveWindow(&app);
            EXPECT_TRUE(FormsTest::WaitFor([&] { return app.isActiveWindow(); }));
            QTest::keyClick(&app, Qt::Key_K, Qt::ControlModifier);
            TFrmRemoteForm* window = Remote->Window();
            EXPECT_TRUE(window && FormsTest::WaitFor([&] { return window->isVisible(); }));
            return window;
        };
        TFrmRemoteForm* window = open();
        ASSERT_NE(window, nullptr);
        // Only the centre has to lie within the frame; the exact first position is left open.
        EXPECT_TRUE(app.frameGeometry().contains(window->geometry().center()))
            << window->geometry().x() << "," << window->geometry().y();
        // Differs from the frame's own rectangle in position and size, so a window merely placed
        // over the frame again would not pass.
        const QRect left(60, 70, 640, 380);
        window->setGeometry(left);
        window->IndexTree->header()->resizeSection(1, 233);
        window->close();
        // The window goes away some time after close; its absence shows that closing has finished,
        // and the next shortcut then has to make a new one.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Remote->Window() == nullptr; }));
        const TIniFile32& positions = *main.PositionFile();
        // The default of 0 matches neither 70 nor 233, so a missing key fails. Column 1 is stored
        // as "Col1".
        EXPECT_EQ(positions.ReadInteger(QStringLiteral("RemoteWindow"), QStringLiteral("Top"), 0), left.top());
        EXPECT_EQ(positions.ReadInteger(QStringLiteral("RemoteWindow"), QStringLiteral("Col1"), 0), 233);

        window = open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->geometry(), left);
        EXPECT_EQ(window->IndexTree->header()->sectionSize(1), 233);
        window->close();
    });
}
