// "Mark To Retrieve" and "Retrieve Marked From Server" on every message of a
// server folder, in the whole program against the Dovecot peer's IMAP: the
// bodies arrive in several fetches, each stored as one append to the folder
// file, and what the user then holds is the server's messages, once each,
// also after the folder's index is read again from the disk.
#include "FindWidget.h"
#include "MessageListRows.h"
#include "PeerMaildir.h"
#include "WholeProgramTest.h"

#include "app/mail/CMailUiBindings.h"
#include "app/mail/COnlineFolderBindings.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/COnlineThread.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CViewPages.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QItemSelectionModel>
#include <QSet>
#include <QTreeView>

#include <algorithm>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int kMessages = 300;
// Four messages are large: three of them take a fetch past its 8 MB per
// command, so the fourth comes in another.
constexpr int kLargeBytes = 3 << 20;
bool Large(int n) { return n % 70 == 40; }

QByteArray MessageId(int n) { return "<dl" + QByteArray::number(n) + "@example.org>"; }

// A message with a body of its own: lines that name it, many for a large one.
QByteArray ServerMessage(int n)
{
    QByteArray text = "From: a@example.org\r\nSubject: download " + QByteArray::number(n) + "\r\nMessage-ID: " +
                      MessageId(n) + "\r\nDate: Mon, 14 Dec 2026 09:00:00 +0000\r\n\r\n";
    const QByteArray line = "message " + QByteArray::number(n) + " line ";
    const qsizetype size = Large(n) ? kLargeBytes : 200;
    for (int i = 0; text.size() < size; ++i)
        text += line + QByteArray::number(i).rightJustified(60, 'x') + "\r\n";
    return text;
}

QList<TIndexItem*> LiveEntries(const TtwMailbox& mailbox)
{
    QList<TIndexItem*> live;
    for (TIndexItem* item : mailbox.Items)
        if (!item->Deleted)
            live << item;
    return live;
}

// No job queued or under way in the account's online folder, a fetch
// included (an IMAP thread stays, idle, after its job). A job just handed to
// an idle thread does not show yet: each wait pairs this with what the job makes.
bool Idle(const TtwOnlineFolder& folder)
{
    return folder.QueuedJobs() == 0 && std::all_of(folder.Threads.cbegin(), folder.Threads.cend(),
                                                   [](const TtwOnlineThread* t) { return t->Job() == ojIdle; });
}

// The file takes appends only: it cannot be opened to be flushed, nor cut.
bool SetAppendOnly(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// The body of a message's text, from after its blank line.
QByteArray BodyOf(const QByteArray& text) { return text.mid(text.indexOf("\r\n\r\n") + 4); }

} // namespace

class ServerFolderDownloadRoad : public WholeProgramTest {
protected:
    void PutMessages(int count)
    {
        for (int n = 1; n <= count; ++n) {
            Sent.insert(QString::fromLatin1(MessageId(n)), ServerMessage(n));
            Server.Put(QStringLiteral("19400%1.M1P1.download").arg(n), Sent.value(QString::fromLatin1(MessageId(n))));
        }
    }

    // Every server message once, with its body, in entries that cover the
    // folder file from its start to its end without a gap or a spare byte.
    void ExpectEveryBodyOnce(TtwMailbox& folder) const
    {
        QList<TIndexItem*> live = LiveEntries(folder);
        ASSERT_EQ(live.size(), Sent.size());
        std::sort(live.begin(), live.end(), [](const TIndexItem* a, const TIndexItem* b) { return a->Offset < b->Offset; });
        QSet<QString> seen;
        qint64 end = 0;
        for (TIndexItem* entry : live) {
            ASSERT_TRUE(entry->BodyLocal) << qPrintable(entry->Subject);
            ASSERT_TRUE(Sent.contains(entry->MessageId)) << qPrintable(entry->MessageId);
            EXPECT_FALSE(seen.contains(entry->MessageId)) << "twice: " << qPrintable(entry->MessageId);
            seen.insert(entry->MessageId);
            EXPECT_EQ(entry->Offset, end) << qPrintable(entry->Subject);
            end = qint64(entry->Offset) + entry->Length;
            // The store writes the message anew (its own MIME form): it reads
            // back as the server's message.
            TmsMessage stored;
            folder.LoadMessage(entry, &stored, false);
            const QByteArray server = Sent.value(entry->MessageId);
            EXPECT_EQ(stored.Subject, entry->Subject);
            const QByteArray subject = "\r\nSubject: " + stored.Subject.toLatin1() + "\r\n";
            EXPECT_TRUE(server.contains(subject)) << qPrintable(entry->Subject);
            const QByteArray body = stored.Body.join("\r\n");
            EXPECT_TRUE(body == BodyOf(server)) << qPrintable(entry->Subject) << ": " << body.left(300).constData();
        }
        EXPECT_EQ(end, QFileInfo(folder.GetPath() + QStringLiteral(".mbx")).size());
    }

    int DeletedOnServer() const
    {
        const QStringList files = Server.Files();
        return int(std::count_if(files.cbegin(), files.cend(), [](const QString& path) {
            return path.section(QStringLiteral(":2,"), 1).contains(u'T');
        }));
    }

    // The account "Home" on the server's IMAP, its server folder shown and
    // synchronised by "Refresh": every message listed, headers only.
    void ShowSyncedServerFolder(TFrmMain& main, TFrmApp& frame)
    {
        ASSERT_NO_FATAL_FAILURE(UsePeerImapAccountOnly(main));
        TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Home"));
        Controller = Unit<TMailUiBindings>()->Controller();
        ASSERT_NE(Controller, nullptr);
        Online = Unit<TOnlineFolderBindings>()->Folders.FindByAccount(account);
        ASSERT_NE(Online, nullptr);
        Root = Controller->GetAccountOnlineMailbox(account);
        ASSERT_NE(Root, nullptr);

        frame.resize(1000, 700);
        frame.SetView(mvMessages);
        ASSERT_TRUE(Controller->OpenMailbox(Root, false));
        ASSERT_NO_FATAL_FAILURE(Run(frame, "MenuRefresh"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*Online) && LiveEntries(*Root).size() == Sent.size(); },
                                       TestWait::kPeerMs))
            << LiveEntries(*Root).size();
        List = FindWidget<TMessageListPane>(frame)->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return List->model()->rowCount() == Sent.size(); }));
        for (const TIndexItem* entry : LiveEntries(*Root))
            ASSERT_FALSE(entry->BodyLocal) << "headers only before the download";
    }

    // A menu item as the user picks it.
    static void Run(TFrmApp& frame, const char* name)
    {
        frame.Menus->RefreshStates(); // as opening the menu does
        QAction* action = frame.Menus->Action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }

    // Every row selected, marked to retrieve, and the marked retrieved.
    void RetrieveAll(TFrmApp& frame) const
    {
        List->setFocus();
        ASSERT_NO_FATAL_FAILURE(Run(frame, "SelectAll1"));
        ASSERT_EQ(List->selectionModel()->selectedRows().size(), Sent.size());
        ASSERT_NO_FATAL_FAILURE(Run(frame, "MenuOnlineToGet"));
        ASSERT_NO_FATAL_FAILURE(Run(frame, "MenuOnlineGet"));
    }

    bool AllBodiesHere() const
    {
        const QList<TIndexItem*> live = LiveEntries(*Root);
        return std::all_of(live.cbegin(), live.cend(), [](const TIndexItem* e) { return e->BodyLocal; });
    }

    // The list shows another folder; the server folder's index is read again from the disk.
    void ReloadIndex(TFrmMain& main) const
    {
        ASSERT_TRUE(Controller->OpenMailbox(main.MailStore()->FindMailbox(QStringLiteral("In")), false));
        ASSERT_TRUE(Root->UnloadIndex()) << qPrintable(Root->LastError);
        ASSERT_TRUE(Root->LoadIndex(false)) << qPrintable(Root->LastError);
    }

    TPeerMaildir Server;
    QHash<QString, QByteArray> Sent;
    TMailController* Controller = nullptr;
    const TtwOnlineFolder* Online = nullptr;
    TtwMailbox* Root = nullptr;
    QTreeView* List = nullptr;
};

TEST_F(ServerFolderDownloadRoad, RetrievingEveryMarkedMessageStoresEachBodyOnce)
{
    PutMessages(kMessages);
    bool ran = false;
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ran = true;
        ASSERT_NO_FATAL_FAILURE(ShowSyncedServerFolder(main, frame));

        // The first message read in the preview comes on its own; the
        // retrieval of all of them does not store it again.
        ASSERT_TRUE(ClickRow(frame, QStringLiteral("download 1"), {}));
        TIndexItem* read = nullptr;
        for (TIndexItem* entry : LiveEntries(*Root))
            read = entry->Subject == QStringLiteral("download 1") ? entry : read;
        ASSERT_NE(read, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*Online) && read->BodyLocal; }, TestWait::kPeerMs));
        ASSERT_NO_FATAL_FAILURE(RetrieveAll(frame));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*Online) && AllBodiesHere(); }, TestWait::kPeerMs));
        ASSERT_NO_FATAL_FAILURE(ExpectEveryBodyOnce(*Root));

        // Closed and opened again: the index read from the disk says the same.
        ASSERT_NO_FATAL_FAILURE(ReloadIndex(main));
        EXPECT_TRUE(Root->IndexSaved) << "nothing to index anew";
        ASSERT_NO_FATAL_FAILURE(ExpectEveryBodyOnce(*Root));
        ASSERT_TRUE(Controller->OpenMailbox(Root, false));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return List->model()->rowCount() == kMessages; }));

        // A fetched message deleted from the server leaves the list too.
        ASSERT_TRUE(ClickRow(frame, QStringLiteral("download 2"), {}));
        ASSERT_NO_FATAL_FAILURE(Run(frame, "MenuOnlineToDelete"));
        ASSERT_NO_FATAL_FAILURE(Run(frame, "MenuOnlineDelete"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*Online) && DeletedOnServer() == 1; }, TestWait::kPeerMs));
        const QList<TIndexItem*> left = LiveEntries(*Root);
        EXPECT_EQ(left.size(), kMessages - 1);
        EXPECT_TRUE(std::none_of(left.cbegin(), left.cend(), [](const TIndexItem* e) {
            return e->Subject == QStringLiteral("download 2");
        }));
    });
    EXPECT_TRUE(ran) << "the program ran";
}

// A fetch whose bodies cannot be flushed to the folder file (an append-only
// file: the flush's open is refused, and so is cutting the file back) leaves
// header-only entries, fetched again later; the copies left in the file are
// never listed beside them, not even after a compaction.
TEST_F(ServerFolderDownloadRoad, BodiesThatCouldNotReachTheDiskAreFetchedAgainAndStoredOnce)
{
    PutMessages(20);
    QString mbx;
    bool ran = false;
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ran = true;
        ASSERT_NO_FATAL_FAILURE(ShowSyncedServerFolder(main, frame));
        mbx = Root->GetPath() + QStringLiteral(".mbx");
        {
            QFile file(mbx);
            ASSERT_TRUE(file.open(QIODevice::Append));
        }
        if (!SetAppendOnly(mbx, true))
            GTEST_SKIP() << "the file system or the user cannot make a file append-only";
        ASSERT_NO_FATAL_FAILURE(RetrieveAll(frame));
        // The batch was appended and undone in one step: the bytes it left show it ran.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*Online) && QFileInfo(mbx).size() > 0; }, TestWait::kPeerMs));
        for (const TIndexItem* entry : LiveEntries(*Root))
            EXPECT_FALSE(entry->BodyLocal) << qPrintable(entry->Subject);
        EXPECT_EQ(LiveEntries(*Root).size(), Sent.size());

        ASSERT_TRUE(SetAppendOnly(mbx, false));
        ASSERT_NO_FATAL_FAILURE(RetrieveAll(frame));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*Online) && AllBodiesHere(); }, TestWait::kPeerMs));
        EXPECT_EQ(LiveEntries(*Root).size(), Sent.size());

        ASSERT_NO_FATAL_FAILURE(ReloadIndex(main));
        EXPECT_EQ(LiveEntries(*Root).size(), Sent.size());
        ASSERT_TRUE(Root->RunCompress()) << qPrintable(Root->LastError);
        ASSERT_NO_FATAL_FAILURE(ExpectEveryBodyOnce(*Root));
    });
    EXPECT_TRUE(ran) << "the program ran";
    if (!mbx.isEmpty())
        SetAppendOnly(mbx, false);
}
