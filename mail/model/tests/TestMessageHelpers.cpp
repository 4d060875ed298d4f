// Received dates, Bcc recipients kept as headers, typed addresses, and the
// address edit through the prompts.
#include "PeerTools.h"

#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/IAddressBooks.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IEmailHistory.h"

#include <gtest/gtest.h>

namespace {

// Checks how a message's headers turn into fields and back, and how addresses typed by the user
// become list entries. The header tests call the helpers on hand-made header lists and compare
// exact texts. The address tests first bind fakes in place of the address books, the history and
// the prompts, because the code under test reaches these through process-wide bindings rather than
// arguments. Each binding is scoped, so one test's fakes do not reach the next.
TEST(ReceivedDate, FirstAndLast)
{
    // The first Received header is folded: its date stands on the tab-indented second entry, so
    // the lookup must join continuation lines before it reads what follows the semicolon. First
    // means topmost, 10:00:02 here, and last means lowest, 10:00:00.
    const TmsHeaders headers = {
        "Received: from relay.example (relay [10.0.0.1])",
        "\tby mx.example; Tue, 3 Jan 2006 10:00:02 +0100",
        "Subject: x",
        "Received: by relay.example (Postfix, from userid 1000); Tue, 3 Jan 2006 10:00:01 +0100",
        "Received: from origin.example; Tue, 3 Jan 2006 10:00:00 +0100",
    };
    EXPECT_EQ(GetReceivedDateText(headers, "", true), QString("Tue, 3 Jan 2006 10:00:02 +0100"));
    EXPECT_EQ(GetReceivedDateText(headers, "", false), QString("Tue, 3 Jan 2006 10:00:00 +0100"));
    const TmsHeaders byFirst = {
        "Received: from a.example; Mon, 2 Jan 2006 09:00:00 +0000",
        "Received: by b.example; Mon, 2 Jan 2006 08:00:00 +0000",
    };
    EXPECT_EQ(GetReceivedDateText(byFirst, "", true), QString("Mon, 2 Jan 2006 09:00:00 +0000"))
        << "a header starting with 'by' is a header of its own";
    // With no Received header the second argument comes back whole, and when that is empty too the
    // result is empty.
    EXPECT_EQ(GetReceivedDateText({"Subject: x"}, "From a@b Tue Jan  3 10:00:00 2006", true),
              QString("From a@b Tue Jan  3 10:00:00 2006"));
    EXPECT_EQ(GetReceivedDateText({"Subject: x"}, "", false), QString());
}

TEST(BccHeaders, RoundTrip)
{
    TmsMessage m;
    // Stale X-Bcc headers, one of them without a value, must all go before the current recipients
    // are written; otherwise the old addresses would come back as recipients.
    m.Headers = {"Subject: x", "X-Bcc: old@example.com", "X-Bcc:", "X-Bcc: \"Doe, Jane\" <jane@example.com>"};
    m.BCC.AddAddress("First@Example.com", "First");
    m.BCC.AddAddress("second@example.com", "");
    BccToHeaders(m);
    EXPECT_EQ(m.Headers, TmsHeaders({"Subject: x", "X-Bcc: First@Example.com", "X-Bcc: second@example.com"}));

    // The first address differs from the one already in BCC only by case, and the comma inside the
    // quotes must not split the name. Two recipients plus one new one make three.
    m.Headers.append("X-Bcc: first@example.com, \"Doe, Jane\" <jane@example.com>");
    HeadersToBcc(m);
    ASSERT_EQ(m.BCC.Count(), 3) << "no duplicates, whatever the case";
    EXPECT_EQ(m.BCC[2]->Address, QString("jane@example.com"));
    EXPECT_EQ(m.BCC[2]->Name, QString("Doe, Jane"));
    EXPECT_EQ(m.Headers, TmsHeaders({"Subject: x"}));

    TmsMessage fresh;
    fresh.Headers = {"Subject: y"};
    fresh.BCC.AddAddress("a@x", "");
    fresh.BCC.AddAddress("b@x", "");
    BccToHeaders(fresh);
    fresh.BCC.Clear();
    HeadersToBcc(fresh);
    ASSERT_EQ(fresh.BCC.Count(), 2);
    EXPECT_EQ(fresh.BCC[0]->Address, QString("a@x"));
    EXPECT_EQ(fresh.BCC[1]->Address, QString("b@x"));
}

class FakeBooks : public IAddressBooks {
public:
    int AutoCompleteOptions() const override { return 0; }
    TAddressItem* Complete(TCompletionField, QString&, bool, bool) override { return nullptr; }
    QStringList ResolveNick(const QString&) override { return {}; }
    bool HasContactAddress(const QString& address) override
    {
        return address.compare(QStringLiteral("known@example.com"), Qt::CaseInsensitive) == 0;
    }
};

class FakeHistory : public IEmailHistory {
public:
    QStringList Added;
    bool AddToEmailHistory(const QString& name, const QString& address) override
    {
        Added << name + QLatin1Char('|') + address;
        return true;
    }
};

TEST(TypedAddresses, AddAddressToList)
{
    FakeBooks books;
    FakeHistory history;
    TmsAddressList list;
    {
        const TScopedBinding<SetAddressBooks> bookBinding(&books);
        const TScopedBinding<SetEmailHistory> historyBinding(&history);
        // The spaces around the text and the trailing comma must not become part of the name or
        // add an empty entry.
        AddAddressToList(list, "  John Doe <john@example.com>, ");
        AddAddressToList(list, "Known <KNOWN@example.com>");
        AddAddressToList(list, "   ");
        AddAddressToList(list, "bare@example.com");
    }

    // Four calls leave three entries, because the blank text adds none.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0]->Name, QString("John Doe"));
    EXPECT_EQ(list[0]->Address, QString("john@example.com"));
    EXPECT_EQ(list[2]->Name, QString());
    EXPECT_EQ(history.Added, QStringList({"John Doe|john@example.com", "|bare@example.com"}))
        << "addresses of contacts stay out of the history";
}

TEST(TypedAddresses, EditThroughPrompts)
{
    TRecordingPrompts prompts;
    const TScopedBinding<SetUiPrompts> binding(&prompts);
    TmsMailAddress address("old@example.com", "Old");
    // Only the address prompt has an answer queued, so the name prompt counts as cancelled. The
    // address already typed must then be dropped, not half applied.
    prompts.Texts = {"new@example.com"};
    EXPECT_FALSE(address.Edit()) << "cancelled at the name";
    EXPECT_EQ(address.Address, QString("old@example.com"));
    prompts.Texts = {"new@example.com", "New"};
    EXPECT_TRUE(address.Edit());
    EXPECT_EQ(address.Address, QString("new@example.com"));
    EXPECT_EQ(address.Name, QString("New"));
}

} // namespace
