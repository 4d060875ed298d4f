// Frame commands in the running program: Help's "&Email Support..." opens a
// plain composer with the redacted settings files, View's "Activate &Privacy
// Sheet" (Shift+F12) covers the frame until a click, and File's "Page
// Set&up..." shows the program printer's page set-up.
#include "shell/tests/forms/FrameTestSupport.h"
#include "FileSubmenu.h"

#include "app/automation/CAutomationBindings.h"
#include "app/compose/CComposeBindings.h"
#include "app/shell/CFrameCommandBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "app/mail/CNetworkBindings.h"
#include "app/shell/CPrintBindings.h"
#include "compose/CCompose.h"
#include "compose/forms/FCompose.h"
#include "mail/model/CAccounts.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FPrivacy.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPushButton>

// Builds the program's frame with the bindings for network, compose, mail, automation, frame
// commands and printing, and drives three frame commands through their menus and keys. RunProgram
// makes the bindings when the form services exist, binds most of them to the main object through
// AlsoBind and releases those when AlsoBind is called with null. The tests reach into the
// fixture's Compose and Print members to see what a command did, so these are valid only inside
// the function given to RunProgram.
class SupportRoad : public FrameTest {
protected:
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Network = std::make_unique<TNetworkBindings>();
                               Compose = std::make_unique<TComposeBindings>(&ui);
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               Automation = std::make_unique<TAutomationBindings>(ui);
                               // The frame commands take a reference to the automation bindings,
                               // so those have to be made first.
                               Commands = std::make_unique<TFrameCommandBindings>(ui, *Automation);
                               Print = std::make_unique<TPrintBindings>(ui, nullptr, nullptr);
                               // Called with the main object to bind and with null to let go. The
                               // early return keeps the two paths apart.
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       Network->Bind(main);
                                       Compose->Bind(main);
                                       MailUi->Bind(main);
                                       Commands->Bind(main);
                                       Print->Bind(main);
                                       return;
                                   }
                                   // Released in the reverse order of their making. Automation is
                                   // not among them, so it is still there when the commands that
                                   // refer to it go.
                                   Print.reset();
                                   Commands.reset();
                                   MailUi.reset();
                                   Compose.reset();
                                   Network.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }
    // Members are destroyed from the last to the first, so Commands also goes before Automation
    // when the fixture itself ends; keep this order.
    std::unique_ptr<TNetworkBindings> Network;
    std::unique_ptr<TComposeBindings> Compose;
    std::unique_ptr<TMailUiBindings> MailUi;
    std::unique_ptr<TAutomationBindings> Automation;
    std::unique_ptr<TFrameCommandBindings> Commands;
    std::unique_ptr<TPrintBindings> Print;
};

TEST_F(SupportRoad, EmailSupportOpensAPlainComposerWithoutPasswords)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        main.ShowHelpFlyAtStart = false;
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->FullName = QStringLiteral("Ann Writer");
        account->Email = QStringLiteral("ann@example.org");
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
        // The passwords are appended to the file directly and not set on the account, so they are
        // in the text the support command has to redact. The second key is indented, which tests
        // that leading blanks do not hide a password line.
        QFile accounts(main.DataFolder + QStringLiteral("accounts.ini"));
        ASSERT_TRUE(accounts.open(QIODevice::Append));
        accounts.write("\r\n[Home]\r\nSMTPPass=hunter2\r\n  EncryptPass=opensesame\r\n");
        accounts.close();

        RunMenuItem(app, Qt::Key_H, QStringLiteral("Help1"), QStringLiteral("MenuEmailSupport"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !Compose->Composers().isEmpty(); }));
        // A guarded pointer, which turns null if the composer is destroyed; the wait below tests
        // it before use.
        QPointer<TFrmCompose> w = Compose->Composers().last();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w && w->isVisible(); }));
        EXPECT_EQ(w->EditSubject->text(), QStringLiteral("[SorlaSupport]: "));
        EXPECT_EQ(w->Model().Format, cfPlain);
        EXPECT_TRUE(w->Model().KeepFormatLast);
        // A fixed count makes sure the loop below has files to look at; with an empty list it
        // would pass without checking anything.
        ASSERT_EQ(w->Model().ListAttach.size(), 3);
        for (const TAttachEntry& entry : w->Model().ListAttach) {
            // The entry's caption serves as the path, so what is read is the attached file itself
            // and not the original settings.
            QFile file(entry.Caption);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.Caption.toStdString();
            const QByteArray text = file.readAll();
            EXPECT_FALSE(text.contains("hunter2")) << entry.Caption.toStdString();
            EXPECT_FALSE(text.contains("opensesame")) << entry.Caption.toStdString();
        }
        FormsTest::Screenshot(w, QStringLiteral("support-composer"));
        // Set before the close, so that no question about the unsent message holds up the end of
        // the run.
        w->Model().CloseWithoutAsking = true;
        w->close();
    });
}

TEST_F(SupportRoad, ShiftF12CoversTheFrameUntilAClick)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        // Switched off because the test expects a plain click to be enough to take the sheet away.
        main.Settings.Program.PassSheet = false;
        QTest::keyClick(&app, Qt::Key_F12, Qt::ShiftModifier);
        QPointer<TFrmPrivacy> sheet;
        ASSERT_TRUE(FormsTest::WaitFor([&] {
            // The sheet is a window of its own and not a child of the frame, so it is looked for
            // among the top-level windows. Hidden ones are passed over.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = qobject_cast<TFrmPrivacy*>(w); s && s->isVisible())
                    sheet = s;
            return sheet != nullptr;
        }));
        // The frame is hidden while the sheet is up, not merely covered by it.
        EXPECT_FALSE(app.isVisible());
        EXPECT_EQ(sheet->Button1->text(), QStringLiteral("&Close"));
        QTest::mouseClick(sheet, Qt::LeftButton);
        // The sheet may be hidden or destroyed by the click. The null test comes first, so a
        // destroyed sheet is not touched.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !sheet || !sheet->isVisible(); }));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return app.isVisible(); }));
    });
}

TEST_F(SupportRoad, PageSetUpShowsTheProgramPrintersPage)
{
    RunProgram([&](TFrmMain&, TFrmApp& app) {
        bool shown = false;
        // Set up before the menu item is run, since the modal dialog would otherwise wait for an
        // answer nobody gives.
        FormsTest::WhenModalIs<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
            // Compares addresses: the dialog must work on the program's own printer object, as
            // changes made to a copy would not reach later printing.
            shown = dialog->printer() == &Print->Printer();
            // Closes the dialog without taking over any setting, so the menu command can return.
            dialog->reject();
        });
        RunMenuItem(app, Qt::Key_F, QStringLiteral("File1"), QStringLiteral("PageSetup1"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return shown; }));
    });
}
