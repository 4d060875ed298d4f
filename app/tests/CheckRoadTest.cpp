// Every way a user starts a check in the running program reaches the bound
// check against the Dovecot peer: the tray's "&Check Mail", a
// "tavocommand:menu/checkmail" link, the File menu's "Check for &New Mail", the
// account's entry of "Check New Mail for &Account" and
// the tick for an account whose timed check is due. Each start files the
// server's message into In and leaves the server empty.
#include "FileSubmenu.h"
#include "PeerMaildir.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/mail/CMailUiBindings.h"
#include "app/mail/CNetworkBindings.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/forms/FTrayKit.h"
#include "shell/forms/FTrayMenu.h"

#include <QAction>

namespace {

// Counts the entries not flagged Deleted. Flagged ones can still sit in Items, so the size of the
// list would overstate what the folder holds. The index must be loaded first.
int Live(TtwMailbox* mailbox)
{
    int n = 0;
    for (const TIndexItem* item : mailbox->Items)
        n += item->Deleted ? 0 : 1;
    return n;
}

// Matches the entry's text exactly, ampersand included. Answers null when there is no tray, no
// popup menu or no such entry, so callers check before triggering.
QAction* TrayCheckMail(TFormUiServices& ui)
{
    TTrayMenu* tray = ui.Tray() ? ui.Tray()->PopupApp() : nullptr;
    if (tray)
        for (QAction* action : tray->actions())
            if (action->text() == u"&Check Mail")
                return action;
    return nullptr;
}

} // namespace

class CheckRoad : public FrameTest {
protected:
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // Made before RunFrame because the BindServices lambda dereferences it; MailUi has to wait
        // for the callback below, which supplies the ui it is built from.
        Network = std::make_unique<TNetworkBindings>();
        BindServices = [this](TShellServices& services) { Network->AddServices(services); };
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               // Called with the main form to bind and with null to let go.
                               // Letting go runs in reverse: the mail windows' unit is destroyed
                               // while the network unit still exists, and only then is the network
                               // unbound.
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       Network->Bind(main);
                                       MailUi->Bind(main);
                                       return;
                                   }
                                   MailUi.reset();
                                   Network->Bind(nullptr);
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
        Network.reset();
    }
    void Put(int n) const
    {
        // The number is padded to five digits, so n = 3 gives the file name
        // "1910000003.M1P1.road". In the text, arg replaces each %1, giving every message its own
        // subject, Message-ID and body.
        Server.Put(QStringLiteral("19100%1.M1P1.road").arg(n, 5, 10, QLatin1Char('0')),
                   QStringLiteral("From: sender@example.org\r\nTo: sorla@example.org\r\nSubject: road %1\r\n"
                                  "Message-ID: <road%1@example.org>\r\nDate: Mon, 2 Mar 2026 09:00:00 +0000\r\n\r\n"
                                  "body %1\r\n")
                       .arg(n)
                       .toLatin1());
    }

    TPeerMaildir Server;
    std::unique_ptr<TNetworkBindings> Network;
    std::unique_ptr<TMailUiBindings> MailUi;
};

TEST_F(CheckRoad, EveryStartFilesTheServersMessageIntoIn)
{
    struct Start {
        const char* name;
        std::function<void(TFrmMain&, TFrmApp&)> run;
    };
    const Start starts[] = {
        {"the tray's Check Mail",
         [this](TFrmMain&, TFrmApp&) {
             QAction* check = TrayCheckMail(*FormUi);
             ASSERT_NE(check, nullptr);
             // Triggering a disabled action does nothing in Qt, so this fails here instead of as a
             // long wait for mail.
             ASSERT_TRUE(check->isEnabled());
             check->trigger();
         }},
        {"a menu/checkmail link", [](TFrmMain&, TFrmApp&) { ExecuteInternalCommand(QStringLiteral("menu/checkmail"), {}); }},
        {"the File menu's item", [](TFrmMain&, TFrmApp& frame) { RunFileMenuItem(frame, QStringLiteral("CheckforNewMail1")); }},
        {"the account's entry of Check New Mail for Account",
         [](TFrmMain&, TFrmApp& frame) {
             QMenu* file = OpenFileMenu(frame);
             ASSERT_NE(file, nullptr);
             QMenu* accounts = frame.Menus->Menu(QStringLiteral("CheckMailFor2"));
             ASSERT_NE(accounts, nullptr);
             // Highlighting the submenu's entry lets the Right key open it, as a user at the
             // keyboard would.
             file->setActiveAction(accounts->menuAction());
             QTest::keyClick(file, Qt::Key_Right);
             ASSERT_TRUE(FormsTest::WaitFor([&] { return accounts->isVisible(); }));
             ASSERT_FALSE(accounts->actions().isEmpty());
             ASSERT_EQ(accounts->actions().first()->text(), QStringLiteral("Home"));
             accounts->setActiveAction(accounts->actions().first());
             QTest::keyClick(accounts, Qt::Key_Return);
         }},
        {"a timed account that is due",
         [](TFrmMain& main, TFrmApp&) {
             TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Home"));
             account->CheckMailTimed = true;
             // 1/1440 of a day is one minute, so the check is already due when the timer's handler
             // is called directly on the next line.
             account->NextCheck = main.Clock().Now() - 1.0 / 1440;
             main.TimerEventsTimer();
         }},
    };
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UsePeerAccountOnly(main));
        main.Accounts()->FindAccount(QStringLiteral("Home"))->CheckMail = true;
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_TRUE(in && in->EnsureIndexLoaded());
        int n = 0;
        for (const Start& start : starts) {
            Put(++n);
            // In keeps the messages of earlier starts, so each start is measured against its own
            // baseline: the third goes from 2 to 3.
            const int before = Live(in);
            // An ASSERT inside a start returns only from that lambda; this wrapper ends the whole
            // run as well.
            ASSERT_NO_FATAL_FAILURE(start.run(main, frame)) << start.name;
            // Waiting until the check no longer runs keeps one start from overlapping the next. A
            // failure here doesn't stop the loop, but a message left on the server can make the
            // next count wrong too.
            EXPECT_TRUE(FormsTest::WaitFor([&] { return Live(in) == before + 1 && Server.Files().isEmpty()
                                                        && !Network->MailCheck.Running(); }, 60000))
                << start.name << "\n" << main.ProgressLog.join(u'\n').toStdString();
        }
    });
}
