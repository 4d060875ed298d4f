// A feed's folder in the whole program against the HTTP peer: the account's
// online folder reads the feed, the list shows its items with their dates,
// and an item the feed gained since, filed into In by a check meanwhile or
// come after a restart, is listed with its date and shown whole after a
// Refresh. Options → OK rebuilds the folder tree: the selected row keeps its
// name and icon.
#include "FindWidget.h"
#include "ViewerTestSupport.h"
#include "WholeProgramTest.h"

#include "app/mail/CMailUiBindings.h"
#include "app/mail/CNetworkBindings.h"
#include "app/mail/COnlineFolderBindings.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/transport/COnlineThread.h"
#include "mail/transport/tests/support/TPeers.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/CInternalCommand.h"
#include "shell/CViewPages.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FSettingsPIM.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The feed on the peer with items 1 to count, each with its date and text.
void PutFeed(const QString& name, int count)
{
    // The feed is a plain file in the HTTP peer's files folder, so writing it again under the same
    // name is how a test makes the feed gain an item.
    const QString dir = TPeers::Instance().Http().Value(QStringLiteral("dir")) + QStringLiteral("/files/");
    QDir().mkpath(dir);
    QByteArray text = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Walk Feed</title>"
                      "<link>http://example.org/</link><description>walks</description>";
    // The day is written as "0" and n, so count must stay below 10: n = 3 gives "03 Nov", n = 10
    // would give "010 Nov". An item keeps its guid from one call to the next, so a feed written
    // with 2 and then with 3 holds the same first two items and one new one.
    for (int n = 1; n <= count; ++n)
        text += "<item><title>Walk " + QByteArray::number(n) + "</title><guid>walk-" + QByteArray::number(n)
                + "</guid><pubDate>Mon, 0" + QByteArray::number(n) + " Nov 2026 09:30:00 +0000</pubDate>"
                + "<description>The walk of day " + QByteArray::number(n) + " went well.</description></item>";
    QFile file(dir + name);
    // ASSERT_TRUE returns from this helper only, which is why it returns void; the calling test
    // goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed when it goes out of scope, so the whole feed is on the disk once PutFeed
    // returns.
    file.write(text + "</channel></rss>");
}

// Work waiting in the queue and work a thread has in hand both count. An empty queue without
// threads is idle too, so idle alone does not prove that the feed was read; the waits for feed
// items therefore pair it with an item or row count.
bool Idle(const TtwOnlineFolder& folder)
{
    return folder.QueuedJobs() == 0 && std::none_of(folder.Threads.cbegin(), folder.Threads.cend(),
                                                    [](const TtwOnlineThread* t) { return t->HasActiveJob(); });
}

// Items can still hold entries flagged as deleted, so its size would be too high: three items with
// one of them deleted count as 2.
int Live(const TtwMailbox& mailbox)
{
    return int(std::count_if(mailbox.Items.cbegin(), mailbox.Items.cend(),
                             [](const TIndexItem* item) { return !item->Deleted; }));
}

// The program's only account: a feed of the peer's file, its items kept in
// folder (empty: the account's own folder); the online folders started.
TtwAccount* OnlyFeedAccount(TFrmMain& main, const QString& name, const QString& folder, const QString& file)
{
    // DefaultAccount is a bare pointer to an account, so it is cleared before the list it may
    // point into is emptied.
    main.DefaultAccount = nullptr;
    main.Accounts()->Clear();
    auto made = std::make_unique<TtwAccount>();
    made->Name = name;
    made->Protocol = apRSS;
    made->Newsgroup = folder;
    // A feed account has its feed's full address in POPServer, port and path included, and its
    // folder name in Newsgroup.
    made->POPServer = QStringLiteral("http://127.0.0.1:%1/files/%2")
                          .arg(TPeers::Instance().Http().Port(QStringLiteral("http")))
                          .arg(file);
    // The bare pointer is taken before the move, which leaves made empty. The list owns the
    // account from then on, so the pointer is good only while the account stays in the list.
    TtwAccount* account = made.get();
    if (!main.Accounts()->Add(std::move(made)))
        return nullptr;
    // The account is in the list before the online folders are set up, and they are set up before
    // they are started. A refused account and a failed start both come back as nullptr.
    main.InitOnlineFolders();
    return main.StartOnlineFolders() ? account : nullptr;
}

} // namespace

class FeedFolderRoad : public WholeProgramTest {};

// The account editor leaves a feed account without a folder name: the
// account's own folder then holds the items, and the check keeps its record
// of the items it met there too.
TEST_F(FeedFolderRoad, AnItemAddedLaterIsListedAndShownWhole)
{
    struct TCase {
        const char* Name;
        const char* Folder; // empty: the account's own folder
    };
    for (const TCase& c : {TCase{.Name = "Feeds", .Folder = "Walks"}, TCase{.Name = "Edited", .Folder = ""}}) {
        SCOPED_TRACE(c.Name);
        // Each case has a feed file of its own, Feeds.xml or Edited.xml, so the two accounts never
        // read the same address.
        const QString file = QString::fromLatin1(c.Name) + QStringLiteral(".xml");
        PutFeed(file, 2);
        RunProgram([&](TFrmMain& main, TFrmApp& frame) {
            TtwAccount* account = OnlyFeedAccount(main, QString::fromLatin1(c.Name), QString::fromLatin1(c.Folder), file);
            // A failed ASSERT in here leaves the lambda, not the test, so the loop can still go on
            // to the next case.
            ASSERT_NE(account, nullptr);
            TMailController* controller = Unit<TMailUiBindings>()->Controller();
            const TtwOnlineFolder* folder = Unit<TOnlineFolderBindings>()->Folders.FindByAccount(account);
            ASSERT_TRUE(controller && folder);
            TtwMailbox* root = controller->GetAccountOnlineMailbox(account);
            ASSERT_NE(root, nullptr);
            TtwMailbox* feed = root;
            // The first character decides: "Walks" starts with a letter, so the items are expected
            // in the first folder below the account's; "" starts with the terminating zero, so
            // feed stays the account's own folder.
            if (*c.Folder) {
                ASSERT_TRUE(root->Children && !root->Children->Mailboxes.empty());
                feed = root->Children->Mailboxes.front();
            }

            frame.resize(1200, 800);
            frame.SetView(mvMessages);
            ASSERT_TRUE(controller->OpenMailbox(feed, false));
            // The time limit is long because the items come over HTTP. Both conditions are asked
            // together, since the count can reach 2 while a job is still at work.
            ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*folder) && Live(*feed) == 2; }, 60000)) << Live(*feed);
            QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
            // The folder's items and the rows of the list are waited for separately: the first
            // shows that the feed was read, the second that the view has followed.
            ASSERT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 2; }));

            PutFeed(file, 3);
            // The account's check files the new item into In first.
            TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
            ASSERT_NE(in, nullptr);
            // In may hold messages already, so the wait below looks for growth over this count and
            // not for a fixed number.
            const int before = Live(*in);
            controller->CheckMail(QString::fromLatin1(c.Name));
            // The new message alone is not enough: the check may still be running when it appears,
            // and the refresh is meant to start after the check has ended.
            ASSERT_TRUE(FormsTest::WaitFor(
                [&] { return Live(*in) > before && !Unit<TNetworkBindings>()->MailCheck.Running(); }, 60000))
                << Live(*in);
            QAction* refresh = frame.findChild<QAction*>(QStringLiteral("MenuRefresh"));
            ASSERT_NE(refresh, nullptr);
            frame.Menus->RefreshStates();
            // Triggering a disabled QAction does nothing, so without this check a disabled Refresh
            // would show only as a timeout a minute later.
            ASSERT_TRUE(refresh->isEnabled());
            refresh->trigger();
            ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*folder) && Live(*feed) == 3; }, 60000)) << Live(*feed);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 3; })) << "the list shows it";
            // The wait ends as soon as the count is 3. Counting again after the list has caught up
            // shows an item that was stored twice in the meantime.
            EXPECT_EQ(Live(*feed), 3) << "each item once";

            for (int row = 0; row < 3; ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                const TIndexItem* item = TIndexModel::RowOf(index)->Data;
                ASSERT_NE(item, nullptr);
                EXPECT_NE(item->Date, 0) << "row " << row << ": " << item->Subject.toStdString();
                QStringList cells;
                for (int column = 0; column < list->model()->columnCount(); ++column)
                    cells << list->model()->index(row, column).data().toString();
                // The time may stand in any column, so the whole row is searched. The bar between
                // the cells keeps two neighbours from forming "09:30" together, as "09" and ":30"
                // would.
                EXPECT_TRUE(cells.join(u'|').contains(QStringLiteral("09:30")))
                    << "row " << row << " shows its date: " << cells.join(u'|').toStdString();
            }
            auto* preview = FindWidget<TFrmMsg>(frame);
            ASSERT_NE(preview, nullptr);
            for (int day = 1; day <= 3; ++day) {
                const QString subject = QStringLiteral("Walk %1").arg(day);
                int row = -1;
                // The rows are searched by subject because no sort order is assumed. If none
                // matches, row stays -1 and the check below stops the test before a click.
                for (int r = 0; r < 3; ++r)
                    if (TIndexModel::RowOf(list->model()->index(r, 0))->Data->Subject == subject)
                        row = r;
                ASSERT_GE(row, 0) << subject.toStdString();
                // The click goes to the viewport, as visualRect gives its rectangle in viewport
                // coordinates.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(list->model()->index(row, 0)).center());
                // The day number ties the text to this item: while the preview still shows "day
                // 1", the wait for "day 2" cannot end early.
                const QString text = QStringLiteral("The walk of day %1 went well.").arg(day);
                EXPECT_TRUE(
                    FormsTest::WaitFor([&] { return ViewerTest::PageText(preview->Viewer()).contains(text); }, 30000))
                    << subject.toStdString() << ": " << ViewerTest::PageText(preview->Viewer()).toStdString();
            }
        });
    }
}

// The same across a restart: the folder's index and bodies come from the
// disk, and the refresh of the next run adds the new item to them.
TEST_F(FeedFolderRoad, AnItemAddedAfterARestartIsListedAndShownWhole)
{
    PutFeed(QStringLiteral("later.xml"), 2);
    // The account is written to the file and not added by OnlyFeedAccount, so both runs load the
    // same account as they start. The section name is the name FindAccount looks for below.
    Write(Data + QStringLiteral("accounts.ini"),
          QStringLiteral("[Feeds]\r\nRSS=1\r\nNewsgroup=Walks\r\nPOPServer=http://127.0.0.1:%1/files/later.xml\r\n")
              .arg(TPeers::Instance().Http().Port(QStringLiteral("http")))
              .toLatin1());
    // The results come back through reference parameters because ASSERT macros need a function
    // returning void. The pointers belong to one run of the program, so each run looks them up
    // again.
    const auto feedOf = [this](TFrmMain& main, TtwMailbox*& feed, const TtwOnlineFolder*& folder) {
        TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Feeds"));
        ASSERT_NE(account, nullptr);
        folder = Unit<TOnlineFolderBindings>()->Folders.FindByAccount(account);
        TtwMailbox* root = Unit<TMailUiBindings>()->Controller()->GetAccountOnlineMailbox(account);
        // The order matters: each pointer is tested before it is followed, and the list must not
        // be empty when front() is called.
        ASSERT_TRUE(folder && root && root->Children && !root->Children->Mailboxes.empty());
        feed = root->Children->Mailboxes.front();
    };
    for (int run = 1; run <= 2; ++run) {
        // The third item appears between the runs, while no program is there to see it arrive.
        if (run == 2)
            PutFeed(QStringLiteral("later.xml"), 3);
        RunProgram([&](TFrmMain& main, TFrmApp& frame) {
            TtwMailbox* feed = nullptr;
            const TtwOnlineFolder* folder = nullptr;
            // A failed ASSERT inside feedOf would only end feedOf; this wrapper ends the run as
            // well, before a null feed or folder is used.
            ASSERT_NO_FATAL_FAILURE(feedOf(main, feed, folder));
            TMailController* controller = Unit<TMailUiBindings>()->Controller();
            frame.resize(1200, 800);
            frame.SetView(mvMessages);
            ASSERT_TRUE(controller->OpenMailbox(feed, false));
            QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
            // The second run must first list the two items the first one kept, although the feed
            // already has three. Only then is Refresh run, so the third item is seen to be added
            // to what came from the disk.
            if (run == 2) {
                ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*folder) && list->model()->rowCount() == 2; }, 60000));
                QAction* refresh = frame.findChild<QAction*>(QStringLiteral("MenuRefresh"));
                frame.Menus->RefreshStates();
                ASSERT_TRUE(refresh && refresh->isEnabled());
                refresh->trigger();
            }
            // The expected count follows the run: 2 items in run 1, 3 in run 2.
            ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*folder) && Live(*feed) == run + 1; }, 60000)) << Live(*feed);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == run + 1; }));
            // The first run only fills the folder. This return leaves the lambda, so the loop goes
            // on to the second run.
            if (run == 1)
                return;
            auto* preview = FindWidget<TFrmMsg>(frame);
            ASSERT_NE(preview, nullptr);
            for (int row = 0; row < 3; ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                const TIndexItem* item = TIndexModel::RowOf(index)->Data;
                EXPECT_NE(item->Date, 0) << item->Subject.toStdString();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                // The text is derived from the row's own subject, so the order of the rows does
                // not matter: "Walk 3" ends in "3" and asks for day 3. This works for numbers of
                // one digit.
                const QString text = QStringLiteral("The walk of day %1 went well.").arg(item->Subject.right(1));
                EXPECT_TRUE(FormsTest::WaitFor([&] { return ViewerTest::PageText(preview->Viewer()).contains(text); }, 30000))
                    << item->Subject.toStdString() << ": " << ViewerTest::PageText(preview->Viewer()).toStdString();
            }
        });
    }
}

// Options → OK rebuilds the folder tree: the selected row, a feed account's
// own folder or a mail folder, is built again with its name and icon.
TEST_F(FeedFolderRoad, OptionsOkKeepsTheSelectedRowsNameAndIcon)
{
    PutFeed(QStringLiteral("options.xml"), 1);
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TtwAccount* account = OnlyFeedAccount(main, QStringLiteral("Feeds"), QString(), QStringLiteral("options.xml"));
        ASSERT_NE(account, nullptr);
        TMailController* controller = Unit<TMailUiBindings>()->Controller();
        const TtwOnlineFolder* folder = Unit<TOnlineFolderBindings>()->Folders.FindByAccount(account);
        // Without a controller feed is null too, so the single check below covers the controller
        // as well.
        TtwMailbox* feed = controller ? controller->GetAccountOnlineMailbox(account) : nullptr;
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_TRUE(folder && feed && in);
        frame.resize(1200, 800);
        frame.SetView(mvMessages);
        auto* pane = FindWidget<TFrmMailboxesPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeWidget* tree = pane->Tree();

        struct TCase {
            const char* Name;
            TtwMailbox* Mailbox;
        };
        for (const TCase& c : {TCase{"Feeds", feed}, TCase{"In", in}}) {
            SCOPED_TRACE(c.Name);
            ASSERT_NE(c.Mailbox->FolderNode, nullptr);
            // A row can be clicked only when it is laid out and in sight, so the folders above it
            // are expanded and the tree is scrolled before its rectangle is asked for.
            c.Mailbox->ExpandParentNodes();
            QTreeWidgetItem* item = pane->Tree()->ItemOf(c.Mailbox->FolderNode);
            ASSERT_NE(item, nullptr);
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            ASSERT_TRUE(FormsTest::WaitFor([&] { return controller->ShownMailbox() == c.Mailbox; }, 30000));
            // The feed's jobs are let finish first, so that the rebuild is the only thing left
            // that changes the tree.
            ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*folder); }, 60000));

            bool seen = false;
            // The handler is set up before the command runs, because the dialog is modal and has
            // to be answered while the command is still at work.
            FormsTest::WhenModalIs<TfrmSettingsPIM>([&](TfrmSettingsPIM* dialog) {
                seen = true;
                QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
            });
            ExecuteInternalCommand(QStringLiteral("options/general"), TCommandSender{TCommandSender::TKind::Frame, nullptr});
            // This tells a dialog that never opened from one that was answered; without it the
            // checks below could pass on a tree that was not rebuilt.
            ASSERT_TRUE(seen);

            const QList<QTreeWidgetItem*> selected = tree->selectedItems();
            ASSERT_EQ(selected.size(), 1);
            // The row is looked up again from the folder's node, as the item clicked above may not
            // have outlived the rebuild.
            EXPECT_EQ(selected.front(), pane->Tree()->ItemOf(c.Mailbox->FolderNode)) << "the shown folder's row";
            // The name only has to be part of the text, so anything else the row shows beside it
            // does not matter.
            EXPECT_TRUE(selected.front()->text(0).contains(QLatin1String(c.Name)))
                << "its name: \"" << selected.front()->text(0).toStdString() << '"';
            EXPECT_FALSE(selected.front()->icon(0).isNull()) << "its icon";
        }
    });
}
