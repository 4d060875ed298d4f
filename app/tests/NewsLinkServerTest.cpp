// A "news:" link to the INN peer, answered Yes, on a loaded controller with
// the online folders bound as the program binds them: the new news account's
// server tree holds the group, and reading its index lists the group's
// newest article from the server.
#include "UnitBoundController.h"

#include "app/mail/COnlineFolderBindings.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/transport/CmsNNTPClient.h"
#include "mail/transport/tests/support/TPeers.h"
#include "mail/ui/CMailController.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDateTime>

// Posts an article straight to the news peer, then lets the controller follow a link to the same
// peer and waits until that article appears in the group's index. Server() gives the address to
// both the posting client and the link, so the two meet on one server. The steps depend on each
// other in order: the account must exist before its online root can be asked for, and the root's
// children before the group can be found.
class NewsLinkServer : public UnitBoundController<TOnlineFolderBindings> {
protected:
    void TearDown() override
    {
        // The online folders are emptied first, while the fixture that the base class takes down
        // is still whole.
        BoundUnit.Folders.Clear();
        UnitBoundController::TearDown();
    }
    static QString Server() { return QStringLiteral("localhost:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp"))); }
};

TEST_F(NewsLinkServer, AfterYesTheNewAccountListsTheGroupFromTheServer)
{
    // The millisecond stamp makes the subject new on each run, so an article left on the server by
    // an earlier run cannot satisfy the wait below.
    const QString subject = QStringLiteral("link check %1").arg(QDateTime::currentMSecsSinceEpoch());
    TmsNNTPClient poster;
    poster.SetHost(Server());
    poster.Connect();
    // The Message-ID carries the clock as well, because a news server refuses an article whose id
    // it already holds.
    poster.Post(("From: Ann <ann@example.org>\r\nNewsgroups: sorla.test\r\nSubject: " + subject.toUtf8()
                 + "\r\nMessage-ID: <" + QByteArray::number(QDateTime::currentMSecsSinceEpoch())
                 + "@link.sorla.test>\r\n\r\nTo be listed.\r\n"));
    poster.Quit();

    TMailController controller(Main->MailFrame());
    // Counted beforehand so that the check holds however many accounts the fixture has loaded.
    const int before = Main->Accounts()->Count();
    controller.GoToNewsgroup(QStringLiteral("news://%1/sorla.test").arg(Server()));
    ASSERT_EQ(Main->Accounts()->Count(), before + 1) << "the question's default, Yes";
    TtwAccount* news = Main->Accounts()->FindAccount(QStringLiteral("My Newsgroups"));
    ASSERT_NE(news, nullptr);
    TtwMailbox* root = controller.GetAccountOnlineMailbox(news);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->Children, nullptr);
    TtwMailbox* group = root->Children->FindServerFolder(news, QStringLiteral("sorla.test"));
    ASSERT_NE(group, nullptr) << "the group is in the account's server tree";

    ASSERT_TRUE(controller.GetOnlineMailboxIndex(group));
    // Scans the items afresh at each poll, since the index fills in while the test waits.
    const auto listed = [&] {
        for (const TIndexItem* item : group->Items)
            if (item->Subject == subject)
                return true;
        return false;
    };
    // Waiting for the account to stop being busy as well keeps the test from ending in the middle
    // of a job.
    EXPECT_TRUE(TestWait::WaitFor([&] { return listed() && !news->Busy(); }, TestWait::kPeerMs))
        << Main->ProgressLog.join(u'\n').toStdString();
}
