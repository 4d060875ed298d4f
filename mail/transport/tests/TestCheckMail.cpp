// The mail check of POP3 and IMAP accounts against a Dovecot of its own.
#include "CheckMailFixture.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CCheckSession.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsPOPClient.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLocale>
#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

TEST_F(CheckMail, WithoutLeaveMailEveryMessageIsStoredAndTheServerEmptied)
{
    QList<QByteArray> sent;
    // By the 60 KB for 3300 lines used further down, a filler line takes some 18 bytes. Twenty
    // lines stay far below the threshold of 6144 bytes, while 400 come to about 7 KB and exceed
    // it.
    for (int n = 1; n <= 4; ++n) {
        sent << FixtureMessage(n, {}, n == 4 ? 400 : 20); // the last one above the header threshold
        Put(n, sent.back());
    }
    World.RunCheck();
    const QList<QByteArray> stored = World.StoredMessages();
    ASSERT_EQ(stored.size(), 4) << World.LastTrace.join(u'\n').toStdString();
    for (int n = 0; n < 4; ++n) {
        // The check adds fields of its own to the stored text, so it is the content that is
        // compared and not the raw bytes.
        EXPECT_EQ(ContentOf(stored[n]), ContentOf(sent[n])) << n;
        EXPECT_TRUE(stored[n].contains("X-Account: Check\r\n"));
        EXPECT_TRUE(stored[n].contains("Delivery-Date: "));
        // The line break in front keeps "Delivery-Date: " from passing as the Date field.
        EXPECT_TRUE(stored[n].contains("\r\nDate: ")) << "filed with a Date";
    }
    EXPECT_EQ(ServerCount(), 0);
    // Once the messages have left the server, no live item may remain to stand for them.
    EXPECT_EQ(LiveServerItems(), 0);
    EXPECT_FALSE(World.Host.Flags.ErrorOccurred);
    const QString log = World.Host.Log.join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("<li>4 messages waiting on server;<br>"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("<li>4 messages deleted, No messages left on server;<br>")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("</ul><br>")));
}

// Rules whose run lets events through: the first turns of this check's
// messages on the main thread come while another run is still under way.
class TRunUnderWayFilters : public TPassThroughFilters {
public:
    // The argument is how many main-thread questions get the answer "busy" before the other run
    // counts as over.
    explicit TRunUnderWayFilters(int busyTurns) : BusyTurns(busyTurns) {}
    bool FilterMessage(TmsMessage&, TIndexItem*, TtwMailbox*, TtwAccount*, TFilterList list) override
    {
        // Adds one for a call with the incoming list and nothing for other lists, so Runs can be
        // compared with the number of messages.
        Runs += list == TFilterList::Incoming;
        return false;
    }
    bool FiltersBusy() const override
    {
        // The thread is tested first, so questions from the check's own thread use up no turn.
        // With 3 turns the first three main-thread calls answer true and the fourth false; the
        // counter then falls below zero and the answer stays false.
        return QThread::currentThread() == QCoreApplication::instance()->thread() && BusyTurns.fetchAndAddRelaxed(-1) > 0;
    }
    void EnsureFiltersIdle() override
    {
        // Trying to run the filters while they are busy ends in an error, so the check has to
        // wait. Asking here uses up a turn as well.
        if (FiltersBusy())
            throw EmsError(QStringLiteral("Cannot run filters"));
    }
    // Mutable because FiltersBusy is const and yet counts down.
    mutable QAtomicInt BusyTurns;
    int Runs = 0;
};

// Each message is filtered and leaves the server, however its turns fall.
TEST_F(CheckMail, AMessageWhoseTurnComesDuringAnotherRunIsFilteredWhenItEnds)
{
    for (const int busyTurns : {1, 3}) {
        SCOPED_TRACE(busyTurns);
        TRunUnderWayFilters filters(busyTurns);
        World.Filters = &filters;
        for (int n = 1; n <= 2; ++n)
            Put(n, FixtureMessage(10 * busyTurns + n));
        World.RunCheck();
        // The filters object lives for one round only, so World must stop pointing at it before
        // the loop body ends.
        World.Filters = &World.PassThrough;
        // Two runs for two messages: neither was passed over while the filters were busy, and
        // neither was filtered twice.
        EXPECT_EQ(filters.Runs, 2) << World.LastTrace.join(u'\n').toStdString();
        EXPECT_EQ(ServerCount(), 0);
        EXPECT_FALSE(World.Host.Flags.ErrorOccurred);
    }
    EXPECT_EQ(World.StoredMessages().size(), 4);
}

TEST_F(CheckMail, LeaveMailKeepsEverythingAndASecondCheckFetchesNothing)
{
    World.Account().LeaveMail = true;
    for (int n = 1; n <= 3; ++n)
        Put(n, FixtureMessage(n));
    World.RunCheck();
    EXPECT_EQ(World.StoredMessages().size(), 3);
    EXPECT_EQ(ServerCount(), 3);
    EXPECT_EQ(LiveServerItems(), 3);

    World.RunCheck();
    EXPECT_EQ(World.StoredMessages().size(), 3) << World.LastTrace.join(u'\n').toStdString();
    // Three messages are known, so the scan starts at 4, one past the last, and finds nothing to
    // fetch.
    EXPECT_TRUE(World.LastTrace.contains(QStringLiteral(" Scan messages from message: 4")));

    // Another client takes message 2: its item goes.
    QDir cur(Maildir + QStringLiteral("/cur"));
    // The file is removed behind the server's back. Dovecot may add flags to the end of a maildir
    // name, so a fragment of the name picks out message 2.
    for (const QString& f : cur.entryList(QDir::Files))
        if (f.contains(QStringLiteral("002.M1P1")))
            cur.remove(f);
    World.RunCheck();
    // The copy already stored stays; what goes is just the record of a message the server no
    // longer has.
    EXPECT_EQ(World.StoredMessages().size(), 3);
    EXPECT_EQ(LiveServerItems(), 2);
    EXPECT_EQ(ServerCount(), 2);
}

TEST_F(CheckMail, LeaveDaysDeleteOnlyWhatIsOlderThanTheLimit)
{
    TtwAccount& a = World.Account();
    a.LeaveMail = a.LeaveUntilDaysEnabled = true;
    a.LeaveMailDays = 3;
    Put(1, FixtureMessage(1, DateHeader(3.4)));
    Put(2, FixtureMessage(2, DateHeader(3.6)));
    // Dated two days ahead: its first Received header dates it.
    Put(3, FixtureMessage(3, DateHeader(-2) + "Received: from a by b; " + DateHeader(3.6).mid(6)));
    World.RunCheck();
    // Age decides about the server copy alone, so even the messages past the limit are downloaded
    // first.
    EXPECT_EQ(World.StoredMessages().size(), 3);
    // Message 1, at 3.4 days, is the one that stays. Message 2 is over the limit at 3.6 days, and
    // so is message 3 through its Received header, where mid(6) drops the six characters of "Date:
    // " and keeps the bare date.
    EXPECT_EQ(ServerCount(), 1);
    EXPECT_EQ(LiveServerItems(), 1);
}

TEST_F(CheckMail, SkipBigKeepsOnlyTheHeadersAndLeavesTheMessage)
{
    World.Account().SkipBig = true;
    World.Account().SkipBigSize = 50;
    Put(1, FixtureMessage(1, {}, 3300)); // about 60 KB
    Put(2, FixtureMessage(2));
    World.RunCheck();
    const QList<QByteArray> stored = World.StoredMessages();
    ASSERT_EQ(stored.size(), 2);
    // The headers-only copy is marked as such and records the size on the server, so the message
    // can still be recognized as not fetched whole.
    EXPECT_TRUE(stored[0].contains("X-Tavo-ServerStatus: S\r\n")) << World.LastTrace.join(u'\n').toStdString();
    EXPECT_TRUE(stored[0].contains("X-Tavo-ServerSize: "));
    // This line lies well inside the 3300 lines of the body, so finding it would mean that the
    // body was stored.
    EXPECT_FALSE(stored[0].contains("filler line 2000"));
    // LeaveMail is off, so the small message was deleted after its download; the one left is the
    // big one, of which just the headers were taken.
    EXPECT_EQ(ServerCount(), 1);
}

// Private fields a sender wrote lose their meaning before anything reads
// them; attachments are filed in the attachments folder.
TEST_F(CheckMail, PrivateFieldsFromOutsideAreRenamedAndAttachmentsFiled)
{
    QTemporaryDir outside;
    // A file outside the mail root that the message will name as its attachment. It must be
    // neither taken over nor changed.
    const QString victim = outside.filePath(QStringLiteral("victim.txt"));
    {
        // The inner block closes the file, so its text is on disk before the check runs.
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    Put(1, FixtureMessage(1, "X-Tavo-Attachment: " + victim.toUtf8() + "\r\nX-Account: Intruder\r\n"
                                 "X-Tavo-Status: D\r\n"));
    Put(2, "From: s2@sorla.test\r\nTo: b@sorla.test\r\nSubject: check 2\r\nMessage-Id: <att2@sorla.test>\r\n"
           "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
           "--b1\r\nContent-Type: text/plain\r\n\r\nsee attached\r\n"
           "--b1\r\nContent-Type: application/octet-stream; name=\"setup.exe\"\r\n"
           "Content-Disposition: attachment; filename=\"setup.exe\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
           + QByteArray("MZ program bytes").toBase64() + "\r\n--b1--\r\n");
    World.RunCheck();
    const QList<QByteArray> stored = World.StoredMessages();
    ASSERT_EQ(stored.size(), 2) << World.LastTrace.join(u'\n').toStdString();

    const QByteArray first = stored[0];
    // The sender's value is kept for reading under the X-Orig-Tavo- prefix, where it no longer
    // counts as the program's own field.
    EXPECT_TRUE(first.contains(QByteArray("X-Orig-Tavo-Attachment: " + victim.toUtf8()))) << first.toStdString();
    EXPECT_TRUE(first.contains("X-Orig-Tavo-Status: D"));
    EXPECT_FALSE(first.contains("\nX-Tavo-Attachment:"));
    // The sender's X-Account is dropped and not renamed; the one field left carries the account's
    // real name.
    EXPECT_FALSE(first.contains("Intruder"));
    EXPECT_EQ(first.count("X-Account: "), 1);
    EXPECT_TRUE(first.contains("X-Account: Check\r\n"));
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));

    const auto second = Parsed(stored[1]);
    const QString filed = GetHeaderField(second->Headers, QStringLiteral("X-Tavo-Attachment")).trimmed();
    ASSERT_FALSE(filed.isEmpty()) << stored[1].toStdString();
    // Both sides are resolved through symbolic links, since a temporary directory may be reached
    // by one. For a file that does not exist the canonical path is empty, and the comparison
    // fails.
    EXPECT_TRUE(QFileInfo(filed).canonicalFilePath().startsWith(QFileInfo(World.Root).canonicalFilePath()));
    QFile attachment(filed);
    ASSERT_TRUE(attachment.open(QIODevice::ReadOnly));
    EXPECT_EQ(attachment.readAll(), QByteArray("MZ program bytes"));
    EXPECT_TRUE(World.Host.Flags.AttachmentsSaved) << "an .exe is one the scanner looks at";
}

TEST_F(CheckMail, AMessageThatDoesNotParseStaysOnTheServerAndIsKept)
{
    for (int n = 1; n <= 3; ++n)
        Put(n, FixtureMessage(n));
    World.RunCheck([](TCheckThread& t) {
        // The hook is called with the message's number and throws for message 2 alone, so the
        // check has to go on to message 3 after a failure in the middle.
        t.ParseFault = [](int number) {
            if (number == 2)
                throw std::runtime_error("injected parse failure");
        };
    });
    const QList<QByteArray> stored = World.StoredMessages();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_TRUE(stored[0].contains("Subject: check 1"));
    EXPECT_TRUE(stored[1].contains("Subject: check 3"));
    // LeaveMail is off, so messages 1 and 3 are deleted; the one that could not be parsed keeps
    // its server copy.
    EXPECT_EQ(ServerCount(), 1);
    const QDir unparsed(World.Root + QStringLiteral("/Unparsed"));
    const QStringList kept = unparsed.entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile file(unparsed.filePath(kept[0]));
    // The kept file holds somebody's mail, so neither the group nor others may read it.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte with what was sent: the raw message is kept, without the fields added
    // to stored mail.
    EXPECT_EQ(file.readAll(), FixtureMessage(2));
    EXPECT_TRUE(World.Host.Log.join(QString()).contains(QStringLiteral("Encountered error while fetching message 2:")));
}

TEST_F(CheckMail, AFailedLoginIsLoggedAndTouchesNothing)
{
    World.Account().LeaveMail = true;
    Put(1, FixtureMessage(1));
    // A good check comes first, so that there is a server item which the failed login could
    // wrongly remove.
    World.RunCheck();
    ASSERT_EQ(LiveServerItems(), 1);
    World.Account().POPPass = QStringLiteral("wrong");
    World.RunCheck();
    EXPECT_TRUE(World.LastFailed);
    EXPECT_TRUE(World.Host.Flags.ErrorOccurred);
    // A failed login must not be read as an empty server, which would drop the items of messages
    // that are still there.
    EXPECT_EQ(LiveServerItems(), 1);
    EXPECT_TRUE(World.LastTrace.filter(QStringLiteral(" POP LOGIN error: ")).size() == 1);
}

TEST_F(CheckMail, StopDuringALargeDownloadLeavesTheServerUntouched)
{
    QByteArray big = FixtureMessage(1, {}, 0);
    const QByteArray line(76, 'x');
    // Each line adds 78 bytes, so it takes about 269,000 of them to reach 20 MB. The size keeps
    // the download going long enough for the stop to arrive in the middle of it.
    while (big.size() < 20 * 1024 * 1024)
        big += line + "\r\n";
    Put(1, big);
    bool stopped = false;
    bool stoppingSeen = false;
    World.Errors->OnRowsChanged = [&] {
        const auto rows = World.Errors->LiveRows();
        // The rows also change when the last one goes, and rows[0] would then read past the end.
        if (rows.empty())
            return;
        // The flag is set before the stop is posted, so further status changes during the download
        // do not post it again.
        if (!stopped && rows[0]->Status.startsWith(QStringLiteral("Downloading"))) {
            stopped = true;
            // Queued and not called directly, because this code runs inside the notification of a
            // row change and stopping a row changes the rows again.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { World.Errors->StopRow(1); },
                                      Qt::QueuedConnection);
        }
        // Remembers that the status was seen at some point, since it is gone again by the time the
        // check ends.
        stoppingSeen = stoppingSeen || rows[0]->Status == QStringLiteral("Stopping...");
    };
    World.RunCheck();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(stoppingSeen);
    EXPECT_TRUE(World.Errors->LiveRows().empty());
    EXPECT_TRUE(World.Host.Log.contains(QStringLiteral("<li>Operation canceled.<br>"))) << World.Host.Log.join(u'\n').toStdString();
    // A stop by the user is logged as canceled and does not count as an error.
    EXPECT_FALSE(World.Host.Flags.ErrorOccurred);
    // The part already downloaded must not be filed as if it were a message.
    EXPECT_EQ(World.StoredMessages().size(), 0);
    EXPECT_EQ(ServerCount(), 1);
}

// The child: a check killed after its messages are on disk, before QUIT.
TEST(CheckMailChild, KilledBeforeQuit)
{
    // Only the parent test below sets this variable; in an ordinary run of the suite the test
    // skips itself.
    const QString root = qEnvironmentVariable("SORLA_CHECK_CHILD_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "runs as a child only";
    // Opens the parent's mail root, so the parent can look at what is on disk after the kill.
    TCheckWorld child(root);
    child.Account().POPServer = qEnvironmentVariable("SORLA_CHECK_CHILD_SERVER");
    child.Account().Protocol = TAccountProtocol(qEnvironmentVariableIntValue("SORLA_CHECK_CHILD_PROTOCOL"));
    const QByteArray point = qgetenv("SORLA_CHECK_CHILD_POINT");
    child.Account().POPUser = QString::fromLatin1(kPeerUser);
    child.Account().POPPass = QString::fromLatin1(kPeerPassword);
    child.RunCheck([point](TCheckThread& t) {
        // The check names each point it passes, and the comparison is by text. SIGKILL cannot be
        // caught, so no destructor runs, no buffer is flushed and no QUIT is sent.
        t.FaultPoint = [point](const char* where) {
            if (point == where)
                ::raise(SIGKILL);
        };
    });
    // Reached only if the check ended without passing the point. The child then exits normally,
    // and the parent's test for a crash exit fails too.
    FAIL() << "the fault point was not reached";
}

// A check killed after its stored messages are on disk and before the server
// copy goes (POP3: before QUIT; IMAP: before the first UID STORE): the
// messages are in "In" and on the server, and the next check completes.
TEST_F(CheckMail, AKilledCheckLosesNothing)
{
    for (const bool imap : {false, true}) {
        SCOPED_TRACE(imap ? "IMAP" : "POP3");
        // A world of its own for each protocol, so the mail stored in the POP3 round does not
        // count in the IMAP round.
        TCheckWorld world;
        TtwAccount& a = world.Account();
        a.POPUser = QString::fromLatin1(kPeerUser);
        a.POPPass = QString::fromLatin1(kPeerPassword);
        a.Protocol = imap ? apIMAP4 : apPOP3;
        a.POPServer = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QString::fromLatin1(imap ? "imap" : "pop3")));
        for (int n = 1; n <= 3; ++n)
            Put(n, FixtureMessage(n));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SORLA_CHECK_CHILD_ROOT"), world.Root);
        env.insert(QStringLiteral("SORLA_CHECK_CHILD_SERVER"), a.POPServer);
        env.insert(QStringLiteral("SORLA_CHECK_CHILD_PROTOCOL"), QString::number(int(a.Protocol)));
        env.insert(QStringLiteral("SORLA_CHECK_CHILD_POINT"), QString::fromLatin1(imap ? "before-store-flag" : "before-quit"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same test program again with a filter for the child test, which finds its
        // settings in the environment.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CheckMailChild.KilledBeforeQuit")});
        ASSERT_TRUE(child.waitForFinished(120000));
        // A process killed by a signal is reported as CrashExit. Anything else means that the
        // child was skipped or failed, and its merged output says why.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
        // The child changed the mailbox files from another process, so what this one holds in
        // memory has to be read anew.
        world.ReopenMailboxes();
        // POP3 deletes at QUIT, after all three messages are stored. IMAP deletes message by
        // message, so at the first UID STORE just one has been stored.
        EXPECT_EQ(world.StoredMessages().size(), imap ? 1 : 3);
        EXPECT_EQ(ServerCount(), 3);
        world.RunCheck();
        EXPECT_FALSE(world.LastFailed) << world.LastTrace.join(u'\n').toStdString();
        EXPECT_EQ(ServerCount(), 0);
        // A set, because a message stored before the kill may be fetched again by the next check.
        // The test rules out loss, not duplicates.
        QSet<QString> subjects;
        for (const QByteArray& m : world.StoredMessages())
            subjects.insert(Parsed(m)->Subject);
        EXPECT_EQ(subjects, (QSet<QString>{QStringLiteral("check 1"), QStringLiteral("check 2"), QStringLiteral("check 3")}));
    }
}

TEST_F(CheckMail, ImapWithoutLeaveMailStoresEverythingAndEmptiesTheFolder)
{
    UseImap();
    QList<QByteArray> sent;
    for (int n = 1; n <= 3; ++n) {
        sent << FixtureMessage(n, {}, n == 3 ? 400 : 20);
        Put(n, sent.back());
    }
    World.RunCheck();
    const QList<QByteArray> stored = World.StoredMessages();
    ASSERT_EQ(stored.size(), 3) << World.LastTrace.join(u'\n').toStdString();
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(ContentOf(stored[n]), ContentOf(sent[n])) << n;
    EXPECT_EQ(ServerCount(), 0);
    EXPECT_EQ(LiveServerItems(), 0);
    EXPECT_FALSE(World.Host.Flags.ErrorOccurred);
}

// A folder that notifies links what it stores into "New Mail".
TEST_F(CheckMail, StoredMessagesAreLinkedIntoNewMailWhileTheFolderNotifies)
{
    Put(1, FixtureMessage(1));
    Put(2, FixtureMessage(2));
    World.RunCheck();
    // The index has to be loaded before Items can be relied on.
    World.NewMail->EnsureIndexLoaded();
    ASSERT_EQ(World.NewMail->Items.size(), 2) << World.LastTrace.join(u'\n').toStdString();
    for (const TIndexItem* link : World.NewMail->Items) {
        // The entry in New Mail points back to In, where the message itself is stored.
        EXPECT_EQ(link->SourceMailbox, World.In);
        EXPECT_TRUE(link->Subject.startsWith(QStringLiteral("check ")));
    }
    // With notifying off, the third message is stored like the others, but New Mail stays at two
    // links.
    World.In->SetNotify(false);
    Put(3, FixtureMessage(3));
    World.RunCheck();
    EXPECT_EQ(World.StoredMessages().size(), 3);
    EXPECT_EQ(World.NewMail->Items.size(), 2);
}

// A message its account's mailbox cannot take goes to In; one that In cannot
// take either stays on the server, and the check says so.
TEST_F(CheckMail, AMessageNoMailboxCanTakeStaysOnTheServer)
{
    // A directory under the mailbox's file name makes opening it fail, even for a user whom file
    // permissions would not hold back.
    ASSERT_TRUE(QDir().mkpath(World.Root + QStringLiteral("/Work.mbx"))) << "a folder where the file should be";
    World.Account().Mailbox = QStringLiteral("Work");
    Put(1, FixtureMessage(1));
    World.RunCheck();
    EXPECT_EQ(World.StoredMessages().size(), 1) << World.LastTrace.join(u'\n').toStdString();
    EXPECT_EQ(ServerCount(), 0);
    // Falling back to In is a normal outcome: the message is stored, so its server copy may go and
    // the check does not fail.
    EXPECT_FALSE(World.LastFailed);

    // In's own file and index have to go first, since a directory cannot take the name of an
    // existing file.
    for (const char* file : {"/In.mbx", "/In.idb"})
        QFile::remove(World.Root + QLatin1String(file));
    ASSERT_TRUE(QDir().mkpath(World.Root + QStringLiteral("/In.mbx")));
    World.ReopenMailboxes();
    World.Account().Mailbox = QStringLiteral("Work");
    Put(2, FixtureMessage(2));
    World.RunCheck();
    EXPECT_TRUE(World.LastFailed);
    const QString log = World.Host.Log.join(u'\n');
    // The number is the message's place on the server, not the fixture's number 2: the first
    // message is gone, so this one is now 1.
    EXPECT_TRUE(log.contains(QStringLiteral("Message 1 could not be stored: "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("; left on the server.")));
    EXPECT_TRUE(log.contains(QStringLiteral("1 message could not be stored; left on the server.")));
    EXPECT_EQ(ServerCount(), 1) << "the server copy stays";
}

// The server numbered its messages anew (another UIDVALIDITY): the items
// kept are found again by Message-Id and take the new ids; nothing is
// fetched twice.
TEST_F(CheckMail, ImapRenumberedServerIsMatchedByMessageId)
{
    UseImap();
    World.Account().LeaveMail = true;
    for (int n = 1; n <= 3; ++n)
        Put(n, FixtureMessage(n));
    World.RunCheck();
    ASSERT_EQ(World.StoredMessages().size(), 3);
    const quint32 validity = World.ServerFolder->UIDValidity;
    ASSERT_NE(validity, 0u) << "the first check keeps the server's validity";
    QStringList ids;
    // Acts out the renumbering on the local side: an item with id 1 gets 901, and the validity is
    // one off. Neither agrees with the server any more, while ids keeps the true values for the
    // comparison below.
    for (TIndexItem* item : World.ServerFolder->Items) {
        ids << item->ServerUID;
        item->ServerUID = QStringLiteral("90") + item->ServerUID;
    }
    World.ServerFolder->UIDValidity = validity + 1;

    World.RunCheck();
    EXPECT_EQ(World.StoredMessages().size(), 3) << World.LastTrace.join(u'\n').toStdString();
    EXPECT_EQ(LiveServerItems(), 3);
    QStringList now;
    // Deleted items are passed over, so the list holds just those that still stand for a server
    // message.
    for (const TIndexItem* item : World.ServerFolder->Items)
        if (!item->Deleted)
            now << item->ServerUID;
    // The same ids in the same order: the kept items were corrected in place of new ones being
    // added for a second download.
    EXPECT_EQ(now, ids);
    // Reading the folder again from disk shows that the corrected validity was saved and not just
    // held in memory.
    World.ReopenMailboxes();
    World.ServerFolder->EnsureIndexLoaded();
    EXPECT_EQ(World.ServerFolder->UIDValidity, validity);
}

// A one-shot IMAP folder or newsgroup serves the next check only; the one
// after it uses the account's own again.
TEST_F(CheckMail, AOneShotFolderServesTheNextCheckOnly)
{
    struct Case {
        const char* What;
        TAccountProtocol Protocol;
        // A pointer to the account field, so one test body can set and check either the IMAP
        // folder or the newsgroup.
        QString TtwAccount::*Once;
    };
    for (const Case& c : {Case{"imap", apIMAP4, &TtwAccount::NextIMAPMailbox},
                          Case{"news", apNNTP, &TtwAccount::NextNewsgroup}}) {
        SCOPED_TRACE(c.What);
        TtwAccount& account = World.Account();
        account.Protocol = c.Protocol;
        // The news case gets the IMAP port too, but its session is refused below before a
        // connection is made.
        account.POPServer = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QStringLiteral("imap")));
        account.IMAPMailbox = QStringLiteral("INBOX");
        account.Newsgroup = QStringLiteral("sorla.test");
        const QString once = QStringLiteral("Once") + QString::fromLatin1(c.What);
        account.*c.Once = once;
        Put(1, FixtureMessage(1));
        if (c.Protocol == apIMAP4) {
            const QString user = QString::fromLatin1(kPeerUser);
            // The one-shot folder has to exist before a message can be saved into it. Message 1
            // lies in the inbox, so the folder each check used shows in what it fetched.
            Doveadm(*Peer, {QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"), user, once});
            Doveadm(*Peer, {QStringLiteral("save"), QStringLiteral("-u"), user, QStringLiteral("-m"), once},
                    FixtureMessage(2));
        }
        QStringList folders;
        auto record = [&](TCheckThread& thread) {
            // Wraps the thread's own session factory: real copies it before the assignment
            // replaces it, and the wrapper notes the folder of each connection before calling it.
            thread.MakeSession = [&, real = thread.MakeSession](const TCheckConnection& connection) {
                folders << connection.Folder;
                // There is no news peer, so the news checks fail at this point, after the folder
                // has been recorded.
                if (c.Protocol != apIMAP4)
                    throw EmsError(QStringLiteral("no news server here"));
                return real(connection);
            };
        };
        World.RunCheck(record);
        // The one-shot name is cleared even in the news case, where the check itself failed.
        EXPECT_TRUE((account.*c.Once).isEmpty()) << "used once";
        World.RunCheck(record);
        EXPECT_EQ(folders, (QStringList{once, c.Protocol == apIMAP4 ? account.IMAPMailbox : account.Newsgroup}));
        if (c.Protocol == apIMAP4) {
            QStringList subjects;
            for (const QByteArray& text : World.StoredMessages())
                subjects << Parsed(text)->Subject;
            EXPECT_EQ(subjects, (QStringList{QStringLiteral("check 2"), QStringLiteral("check 1")}))
                << "the one-shot folder's message first, then the inbox's";
        }
    }
}

TEST_F(CheckMail, ImapLeaveMailKeepsEverythingAndASecondCheckFetchesNothing)
{
    UseImap();
    World.Account().LeaveMail = true;
    for (int n = 1; n <= 3; ++n)
        Put(n, FixtureMessage(n));
    World.RunCheck();
    EXPECT_EQ(World.StoredMessages().size(), 3);
    // Message count and live server items must agree here, because the next check tells by these
    // items what it already has.
    EXPECT_EQ(ServerCount(), 3);
    EXPECT_EQ(LiveServerItems(), 3);
    World.RunCheck();
    // Still three stored messages: the second check recognized them and fetched none again.
    EXPECT_EQ(World.StoredMessages().size(), 3);
    EXPECT_EQ(LiveServerItems(), 3);
}

