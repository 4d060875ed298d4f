// The user's replies to a message, found in the account's draft and sent
// mailboxes and in Out.
#include "MailboxTools.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMessageReplies.h"
#include "mail/model/tests/support/CRecordingStoreHost.h"
#include "mail/model/CmsMessage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks which mailboxes are searched for replies to a message, and in what order they are
// reported. The host stands in for the mailbox lookups, with one map for the user's mailboxes and
// one for the system ones. The account named in the message's X-Account header picks the draft and
// sent mailboxes, and the search then matches In-Reply-To against the Message-Id.
class ReplyHost : public TRecordingStoreHost {
public:
    QMap<QString, TtwMailbox*> Local;
    QMap<QString, TtwMailbox*> System;
    // A name missing from the map gives a null pointer, which is how the account's draft mailbox
    // \"Missing\" is reported as not there.
    TtwMailbox* GetMailbox(const QString& name) const override { return Local.value(name); }
    TtwMailbox* GetSystemMailbox(const QString& name) const override { return System.value(name); }
};

TEST(Replies, FromDraftOutAndSentInThatOrder)
{
    QTemporaryDir dir;
    TTestLevel level(dir.path());
    TtwMailbox draft(&level, stLocal, mtDraft, "Draft");
    TtwMailbox out(&level, stLocal, mtOut, "Out");
    TtwMailbox sent(&level, stLocal, mtSent, "Sent");
    TtwMailbox mySent(&level, stLocal, mtUser, "Work Sent");
    TtwAccounts accounts(dir.filePath("accounts.ini"));
    auto work = std::make_unique<TtwAccount>();
    work->Name = QStringLiteral("Work");
    work->SentMailbox = QStringLiteral("Work Sent");
    work->DraftMailbox = QStringLiteral("Missing");
    ASSERT_TRUE(accounts.Add(std::move(work)));

    ReplyHost host;
    host.AccountList = &accounts;
    host.Local = {{"Work Sent", &mySent}};
    host.System = {{"Draft", &draft}, {"Out", &out}, {"Sent", &sent}};
    const TScopedStoreHost binding(&host);

    const QByteArray reply = "In-Reply-To: <orig@example.org>\n";
    auto add = [](TtwMailbox& box, int n, const QByteArray& headers) {
        auto message = SampleMessage(n, headers);
        return box.AddMessage(message.get(), false, false);
    };
    TIndexItem* inDraft = add(draft, 1, reply);
    add(draft, 2, "In-Reply-To: <other@example.org>\n");
    TIndexItem* inOut = add(out, 3, reply);
    TIndexItem* gone = add(mySent, 4, reply);
    TIndexItem* inMySent = add(mySent, 5, reply);
    // This reply matches too but must not be listed, since the account has a sent mailbox of its
    // own.
    add(sent, 6, reply);
    add(mySent, 7, {});
    ASSERT_TRUE(inDraft && inOut && gone && inMySent);
    gone->Deleted = true;

    TmsMessage original;
    original.Headers = {"Message-Id: <orig@example.org>", "X-Account: Work"};
    QStringList results;
    FindRepliesToMessage(original, &results);
    // Each result is a digit for the kind of mailbox (0 draft, 1 out, 2 sent), the mailbox name, a
    // slash and the thread key. The deleted reply is left out.
    EXPECT_EQ(results, QStringList({"0Draft/" + inDraft->GetThreadKey(), "1Out/" + inOut->GetThreadKey(),
                                    "2Work Sent/" + inMySent->GetThreadKey()}))
        << "missing draft mailbox falls back to the system one; the account's sent mailbox wins";

    original.Headers = {"X-Account: Work"};
    // The list still holds three results from the first call, so this also shows that a search
    // clears it.
    FindRepliesToMessage(original, &results);
    EXPECT_TRUE(results.isEmpty()) << "without a Message-Id nothing matches, not every entry without In-Reply-To";
    // A null list must be accepted.
    FindRepliesToMessage(original, nullptr);
}

} // namespace
