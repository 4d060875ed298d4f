// Received mail through both roads into the user's tree: the check's, which
// shapes the message (its filters run in between) and then files it, and the
// online folder's, which does both in one step. Each row runs both roads on a
// fresh folder; they must land the same bytes, entry and New Mail link, and
// fall back alike when a mailbox cannot take the message.
#include "MailboxTools.h"
#include "MessageTools.h"
#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/tests/support/CRecordingStoreHost.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class TRoad { Check, Download };

// What a road left behind, comparable between the roads.
struct TFiled {
    QString Mailbox;   // where the entry is; empty: nowhere
    QByteArray Stored; // the message as stored
    QString Entry;     // the entry's persisted fields that do not depend on the clock
    int Links = 0;     // New Mail links to the entry
    int Events = 0;    // times the arrival events ran
};

QString EntryText(const TIndexItem& e)
{
    return QStringList{e.Subject, e.From, e.To, e.MessageId, e.Account, e.SizeText, e.Preview,
                       QString::number(e.Date), QString::number(e.Offset), QString::number(e.Length),
                       QString::number(e.MsgNo), e.Unread ? "unread" : "read", e.IsNew ? "new" : "old"}
        .join(u'|');
}

// A folder of its own: the user's tree with In, the New Mail list beside it,
// and "blocked" mailboxes whose file is a folder, so nothing can be written.
class TFilingWorld {
public:
    explicit TFilingWorld(const QStringList& blocked) : Lists(Dir.path())
    {
        DataPaths::SetDataRoot(Dir.path() + u'/');
        for (const QString& name : blocked)
            QDir().mkpath(Dir.filePath(name + QStringLiteral(".mbx")));
        Tree.Directory = Dir.path() + u'/';
        Tree.AddMailbox(QStringLiteral("In"), mtIn, stLocal);
        NewMail = std::make_unique<TtwMailbox>(&Lists, stLocal, mtNewMail, QStringLiteral("New Mail"));
        Tree.NewMailList = NewMail.get();
    }

    TFiled File(TRoad road, const QByteArray& raw, const TtwAccount& account)
    {
        TRecordingStoreHost host;
        TScopedStoreHost bound(&host);
        TFiled filed = FileOnce(road, raw, account);
        filed.Events = int(host.Log.count(QStringLiteral("events 3")));
        return filed;
    }

    TFiled FileOnce(TRoad road, const QByteArray& raw, const TtwAccount& account)
    {
        std::unique_ptr<TmsMessage> message = ParseMessage(raw);
        TIndexItem* entry = nullptr;
        if (road == TRoad::Check) {
            bool scan = false, detached = false;
            PrepareReceivedMessage(*message, &account, scan, detached, QString());
            entry = Tree.FileReceived(*message, &account);
        } else {
            entry = Tree.FileDownloaded(*message, &account, nullptr);
        }
        TFiled filed;
        if (!entry)
            return filed;
        auto* mailbox = static_cast<TtwMailbox*>(entry->Mailbox);
        filed.Mailbox = mailbox->GetPath(false);
        mailbox->ReadMessage(entry, filed.Stored);
        filed.Entry = EntryText(*entry);
        for (const TIndexItem* link : NewMail->Items)
            filed.Links += link->SourceMailbox == mailbox && link->UID == entry->UID ? 1 : 0;
        return filed;
    }

    QTemporaryDir Dir;
    TPlainFolderLevel Lists;
    TtwMailboxes Tree;
    std::unique_ptr<TtwMailbox> NewMail;
};

const QByteArray kMessage = "From: Anna <anna@example.org>\r\nTo: me@example.org\r\nSubject: Filed\r\n"
                            "Date: Mon, 2 Mar 2026 09:00:00 +0000\r\nMessage-ID: <filed@example.org>\r\n\r\n"
                            "From the start of a line\r\nbody\r\n";

} // namespace

TEST(ReceivedFiling, BothRoadsLandTheSameAndFallBackToIn)
{
    const struct {
        const char* accountMailbox;
        QStringList blocked;
        const char* landsIn; // "": nowhere, the server copy stays
        const char* why;
    } cases[] = {
        {"", {}, "In", "no mailbox of its own: In"},
        {"Work\\Projects", {}, "Work\\Projects", "the account's mailbox, made when missing"},
        {"Work", {"Work"}, "In", "the account's mailbox cannot take it: In"},
        {"Work", {"Work", "In"}, "", "In cannot take it either: reported, kept on the server"},
        {"", {"In"}, "", "no mailbox of its own and In cannot take it"},
    };
    for (const auto& c : cases) {
        TtwAccount account;
        account.Name = QStringLiteral("Home");
        account.Mailbox = QString::fromLatin1(c.accountMailbox);
        TFilingWorld checked(c.blocked), downloaded(c.blocked);
        const TFiled a = checked.File(TRoad::Check, kMessage, account);
        const TFiled b = downloaded.File(TRoad::Download, kMessage, account);
        EXPECT_EQ(a.Mailbox, QString::fromLatin1(c.landsIn)) << c.why;
        EXPECT_EQ(b.Mailbox, a.Mailbox) << c.why;
        EXPECT_EQ(b.Stored, a.Stored) << c.why;
        EXPECT_EQ(b.Entry, a.Entry) << c.why;
        EXPECT_EQ(a.Links, a.Mailbox.isEmpty() ? 0 : 1) << c.why;
        EXPECT_EQ(b.Links, a.Links) << c.why;
        EXPECT_EQ(a.Events, a.Mailbox.isEmpty() ? 0 : 1) << c.why << ": the arrival events run once where it lands";
        EXPECT_EQ(b.Events, a.Events) << c.why;
        if (!a.Mailbox.isEmpty()) {
            EXPECT_TRUE(a.Stored.contains("Subject: Filed")) << c.why;
            EXPECT_TRUE(a.Stored.contains("\r\n From the start")) << c.why << ": body From line protected";
            EXPECT_TRUE(a.Stored.contains("X-Account: Home")) << c.why;
            EXPECT_TRUE(a.Entry.endsWith("|unread|new")) << c.why;
        }
    }
}

// A folder that does not announce new mail gets no link.
TEST(ReceivedFiling, NoLinkFromAQuietFolder)
{
    TFilingWorld world({});
    world.Tree.InMailbox()->SetNotify(false);
    TtwAccount account;
    EXPECT_EQ(world.File(TRoad::Download, kMessage, account).Links, 0);
    EXPECT_TRUE(world.NewMail->Items.isEmpty());
}

// The account's mailbox refuses the message only when it writes it, after
// the arrival events ran: In files it as they left it, without running them
// a second time.
TEST(ReceivedFiling, TheArrivalEventsRunOnceWhenInTakesWhatTheTargetRefused)
{
    for (const TRoad road : {TRoad::Check, TRoad::Download}) {
        TFilingWorld world({});
        const QString work = world.Dir.filePath(QStringLiteral("Work.mbx"));
        QFile file(work);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/chattr"), {QStringLiteral("+i"), work}), 0);
        TtwAccount account;
        account.Name = QStringLiteral("Home");
        account.Mailbox = QStringLiteral("Work");
        const TFiled filed = world.File(road, kMessage, account);
        QProcess::execute(QStringLiteral("/usr/bin/chattr"), {QStringLiteral("-i"), work});
        EXPECT_EQ(filed.Mailbox, QStringLiteral("In"));
        EXPECT_EQ(filed.Events, 1);
        EXPECT_EQ(filed.Links, 1);
    }
}
