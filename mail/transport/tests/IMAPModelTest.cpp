// Recorded Dovecot answers replayed into the model, and the model's own rules.
#include "IMAPTestSupport.h"

#include <QIODevice>

#include <gtest/gtest.h>

namespace {

// Replays the fixtures of one session in order: what each one reports.
struct ReplayCase {
    // A recorded server answer, read by name through ImapFixture.
    const char* fixture;
    // The expected log lines. A completion reads tag, result, text, where result 0 stands for OK
    // and 1 for NO.
    QStringList events;
    const char* why;
};

TEST(IMAPModel, DovecotAnswersReplayedInOrder)
{
    const ReplayCase cases[] = {
        {"greeting-preauth.txt", {"greeting 2 Logged in as test"}, "PREAUTH greeting, its capability code ignored"},
        {"capability.txt", {"capability", "t1 0 Capability completed (0.001 + 0.000 secs)."}, "CAPABILITY"},
        {"append.txt", {"t2 0 Append completed (0.069 + 0.000 + 0.068 secs)."}, "APPENDUID code"},
        {"list-slash.txt",
         {"list Entw&APw-rfe", "list Work", "list Work/Reports", "list INBOX", "t8 0 List completed (0.001 + 0.000 secs)."},
         "LIST under /"},
        {"lsub.txt", {"lsub Work/Reports", "t9 0 Lsub completed (0.001 + 0.000 secs)."}, "LSUB"},
        {"status.txt", {"status INBOX", "t10 0 Status completed (0.004 + 0.000 + 0.003 secs)."}, "STATUS"},
        {"select.txt",
         {"flags", "permanentflags", "read-write", "t11 0 Select completed (0.004 + 0.000 + 0.003 secs)."},
         "EXISTS before the tagged OK only remembers the count"},
    };
    // One model takes all fixtures in turn, so each case builds on the state left by those before
    // it. The checks after the loop read the sum of them.
    TIMAPModel model;
    TRecordingEvents events;
    for (const auto& c : cases) {
        events.Log.clear();
        QByteArray data = ImapFixture(c.fixture);
        // Stops at a fixture that could not be read, which would otherwise look like an answer
        // without events.
        ASSERT_FALSE(data.isEmpty()) << c.fixture;
        EXPECT_EQ(ReplayInto(data, model, events), 0) << c.why;
        // Timings in the completions differ by run: compare up to them.
        ASSERT_EQ(events.Log.size(), c.events.size()) << c.why << ": " << events.Log.join('|').toStdString();
        // The part before the first bracket is compared, for instance "t10 0 Status completed ". A
        // line without a bracket is compared whole.
        for (int i = 0; i < c.events.size(); ++i)
            EXPECT_EQ(events.Log[i].section('(', 0, 0), c.events[i].section('(', 0, 0)) << c.why;
    }
    EXPECT_TRUE(model.HasImap4rev1);
    EXPECT_TRUE(model.HasCapability("idle"));
    EXPECT_TRUE(model.HasCapability("MOVE"));
    EXPECT_EQ(model.Delimiter, '/');
    // EXISTS has been noted as 3 while the message list is still empty. SelectCompleted below
    // turns the count into 3 messages.
    EXPECT_EQ(model.LastExists, 3);
    EXPECT_EQ(model.UIDValidity, 1797153729u);
    EXPECT_EQ(model.UIDNext, 4u);
    // The byte 1 stands before, between and after the flags, so that each name is bounded on both
    // sides. When adding a flag, mind that \x takes in all hex digits that follow: here a
    // backslash, a $ or the closing quote ends it.
    EXPECT_EQ(model.FlagsText, QByteArray("\x01\\Answered\x01\\Flagged\x01\\Deleted\x01\\Seen\x01\\Draft\x01$Work\x01"));
    EXPECT_EQ(model.MessageCount(), 0) << "not selected until the caller says so";

    TIMAPMailbox* work = model.FindMailbox("Work");
    ASSERT_TRUE(work);
    EXPECT_FALSE(work->Selectable);
    // Levels count from the root, so a top mailbox has level 1 and its child level 2.
    EXPECT_EQ(work->Level(), 1);
    TIMAPMailbox* reports = model.FindMailbox("Work/Reports");
    ASSERT_TRUE(reports);
    EXPECT_EQ(reports->Parent(), work);
    EXPECT_EQ(reports->Level(), 2);
    EXPECT_TRUE(reports->Selectable);
    EXPECT_TRUE(reports->Subscribed);
    EXPECT_EQ(model.Inbox()->Messages, 3u);
    EXPECT_EQ(model.Inbox()->Unseen, 2u);
    EXPECT_EQ(model.Inbox()->UIDValidity, 1797153729u);
    // Mailboxes are looked up by the name on the wire, in modified UTF-7. "&APw-" is the two bytes
    // 00 FC in base64, the letter ü, which only DisplayName decodes.
    TIMAPMailbox* drafts = model.FindMailbox("Entw&APw-rfe");
    ASSERT_TRUE(drafts);
    EXPECT_EQ(drafts->DisplayName(), QString::fromUtf8("Entwürfe"));

    // The model does not select by itself on the tagged OK: the caller has to report it, since a
    // completion alone does not say which command it ends.
    model.SelectCompleted();
    EXPECT_EQ(model.MessageCount(), 3);

    events.Log.clear();
    ASSERT_EQ(ReplayInto(ImapFixture("fetch-all.txt"), model, events), 0);
    // Each FETCH answer reports its flags before its structure. Positions count from 0, so server
    // message 1 is position 0.
    EXPECT_EQ(events.Log.mid(0, 6), (QStringList{"flags 0 uid 1", "structure 0 uid 1", "flags 1 uid 2", "structure 1 uid 2",
                                                  "flags 2 uid 3", "structure 2 uid 3"}));

    std::optional<TIMAPMessage> first = model.MessageCopy(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->UID, 1u);
    EXPECT_EQ(first->Size, 195);
    EXPECT_TRUE(first->IsSeen());
    EXPECT_EQ(first->Subject, QByteArray("say \"hi\" \\ there")) << "subject sent as a literal";
    EXPECT_EQ(first->From.FullAddressAt(0), QByteArray("Ann Example <ann@example.org>"));
    EXPECT_EQ(first->To.Count(), 2);
    EXPECT_EQ(first->To.FullAddressAt(0), QByteArray("bob@example.org")) << "no personal name: the bare address";
    EXPECT_EQ(first->To.FullAddressAt(1), QByteArray("Carl <carl@example.net>"));
    EXPECT_EQ(first->Cc.Count(), 0);
    EXPECT_EQ(first->MessageId, QByteArray("<one@example.org>"));
    // 63 is 1+2+4+8+16+32: the six lowest bits are set, so every part of this fetch arrived.
    EXPECT_EQ(first->PresentBits, 63);
    // The model keeps the date in local time. The expected value goes through toLocalTime as well,
    // so the result does not depend on the machine's time zone.
    EXPECT_NEAR(first->Date, DateTimeUtil::FromQDateTime(QDateTime(QDate(2007, 7, 3), QTime(8, 15), QTimeZone::utc()).toLocalTime()), 1e-6);

    std::optional<TIMAPMessage> bare = model.MessageCopy(1);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->Subject.isEmpty()) << "NIL subject";
    EXPECT_EQ(bare->From.Count(), 0) << "NIL address list";
    EXPECT_FALSE(bare->IsSeen());
    // A message that is not multipart still has one part, with section 1.
    ASSERT_EQ(bare->Parts.size(), 1u);
    EXPECT_EQ(bare->Parts[0]->Section, QByteArray("1"));
    // FetchLine counts parts from 1 while Parts counts from 0: FetchLine(1) names the section of
    // Parts[0].
    EXPECT_EQ(bare->FetchLine(1), QByteArray("UID FETCH 2 (BODY[1])"));

    std::optional<TIMAPMessage> nested = model.MessageCopy(2);
    ASSERT_TRUE(nested);
    // Only the system flag sets a bit. The keyword $Work is kept among the names, in upper case.
    EXPECT_EQ(nested->FlagBits, TIMAPMessage::kFlagged);
    EXPECT_TRUE(nested->FlagNames.contains("$WORK"));
    EXPECT_EQ(nested->ContentTypeCode, 3);
    EXPECT_EQ(nested->ContentSubtypeCode, 6);
    // Parts lists the leaves alone. The inner multipart, section 1, is missing here and is reached
    // as the parent of 1.1 and 1.2.
    ASSERT_EQ(nested->Parts.size(), 3u) << "the leaves in order";
    EXPECT_EQ(nested->Parts[0]->Section, QByteArray("1.1"));
    EXPECT_EQ(nested->Parts[1]->Section, QByteArray("1.2"));
    EXPECT_EQ(nested->Parts[1]->SubtypeCode, 3);
    EXPECT_EQ(nested->Parts[1]->EncodingCode, 4);
    EXPECT_EQ(nested->Parts[1]->Charset, QByteArray("utf-8"));
    EXPECT_EQ(nested->Parts[2]->Section, QByteArray("2"));
    EXPECT_EQ(nested->Parts[2]->Number, 3);
    EXPECT_EQ(nested->Parts[2]->Name, QByteArray("a.bin"));
    EXPECT_EQ(nested->Parts[2]->EncodingCode, 3);
    EXPECT_EQ(nested->Parts[2]->Size, 8);
    // Each part points back to its message. In a copy that must be the copy itself, or the pointer
    // would lead into the model, where the message can go at the next EXPUNGE.
    EXPECT_EQ(nested->Parts[1]->Message, &*nested) << "copies own their parts";
    EXPECT_EQ(nested->FetchLine(2), QByteArray("UID FETCH 3 (BODY[1.2])"));

    events.Log.clear();
    ASSERT_EQ(ReplayInto(ImapFixture("search.txt"), model, events), 0);
    EXPECT_EQ(events.Log.value(0), QStringLiteral("search 1 2 3"));

    events.Log.clear();
    ASSERT_EQ(ReplayInto(ImapFixture("select-missing.txt"), model, events), 0);
    // The missing mailbox shows as result 1, a tagged NO. The expected text ends in a blank
    // because the cut falls right before the bracket.
    EXPECT_EQ(events.Log.value(0).section('(', 0, 0), QStringLiteral("t16 1 Mailbox doesn't exist: Missing "));

    events.Log.clear();
    ASSERT_EQ(ReplayInto(ImapFixture("list-delimiter.txt"), model, events), 0);
    // The one event left is the completion: the answer sets the delimiter and reports no mailbox.
    EXPECT_EQ(events.Log.size(), 1) << "LIST \"\" \"\" names the delimiter only";

    events.Log.clear();
    ASSERT_EQ(ReplayInto(ImapFixture("logout.txt"), model, events), 0);
    EXPECT_EQ(events.Log.value(0), QStringLiteral("bye Logging out"));
}

TEST(IMAPModel, SectionLiteralsMatchTheMessage)
{
    QByteArray message = ImapFixture("nested.eml");
    // The part is expected as it stands in the message, still quoted-printable: =C3=A4 is not
    // decoded at this level.
    QByteArray html = "<p>HTML part =C3=A4.</p>";
    ASSERT_TRUE(message.contains(html));
    const struct {
        const char* fixture;
        QByteArray section;
        QByteArray bytes;
    } cases[] = {
        {"fetch-section.txt", "1.2", html},
        {"fetch-empty-literal.txt", "TEXT", ""},
    };
    for (const auto& c : cases) {
        TReplaySource source{ImapFixture(c.fixture), 0, 5};
        // std::ref lets the reader draw from this very source and not from a copy, so the source
        // must outlive the reader.
        TIMAPReader reader(std::ref(source));
        int seen = 0;
        // Called from within ReadResponse, with the literal's bytes as a stream.
        reader.OnLiteralDone = [&](const TIMAPLiteralInfo& info, QIODevice& stream, const QString&) {
            ++seen;
            EXPECT_EQ(info.Section, c.section);
            EXPECT_EQ(stream.readAll(), c.bytes);
        };
        TIMAPResponse response;
        ASSERT_EQ(reader.ReadResponse(response), 0) << c.fixture;
        // Without this count the checks in the handler would pass unseen if it never ran. An empty
        // literal has to be reported once, too.
        EXPECT_EQ(seen, 1) << c.fixture;
    }
}

TEST(IMAPModel, DotSeparatedNamespace)
{
    TIMAPModel model;
    TRecordingEvents events;
    ASSERT_EQ(ReplayInto(ImapFixture("list-dot.txt"), model, events), 0);
    EXPECT_EQ(model.Delimiter, '.');
    TIMAPMailbox* reports = model.FindMailbox("Work.Reports");
    ASSERT_TRUE(reports);
    // The dot learned from the answer splits the name, so the parent is Work even though the path
    // is joined with another delimiter than in the other fixtures.
    EXPECT_EQ(reports->Parent()->Name(), QByteArray("Work"));
    EXPECT_EQ(reports->FullName(), QByteArray("Work.Reports"));
}

TEST(IMAPModel, HandWrittenAnswers)
{
    // Greeting lines carry 0 for NO, 1 for OK and 2 for PREAUTH. In the literal case {6} counts A,
    // CR, LF, B, / and C, so the line break belongs to the name. A tag such as E00004 is logged as
    // E4.
    const struct {
        QByteArray data;
        QStringList events;
        const char* why;
    } cases[] = {
        {"* NO Go away\r\n", {"greeting 0 Go away"}, "NO greeting"},
        {"* OK hi\r\n* OK [ALERT] Disk full\r\n", {"greeting 1 hi", "alert Disk full"}, "ALERT posts the text after it"},
        {"* OK hi\r\n* CAPABILITY IMAP4 AUTH=cram-md5\r\n* CAPABILITY IMAP4rev1\r\n",
         {"greeting 1 hi", "capability"}, "frozen capabilities ignore a later answer"},
        {"* OK hi\r\n* LIST () \"/\" inbox\r\n", {"greeting 1 hi", "list INBOX"}, "inbox in lower case is the INBOX node"},
        {"* OK hi\r\n* LIST () \"/\" {6}\r\nA\r\nB/C\r\n", {"greeting 1 hi", "list A\r\nB/C"}, "literal name"},
        {"* OK hi\r\n* LIST () NIL a/b.c\r\n", {"greeting 1 hi", "list a/b.c"}, "NIL delimiter: one level"},
        {"* OK hi\r\n* BYE [ALERT] shutting down now\r\n", {"greeting 1 hi", "alert shutting down now", "bye shutting down now"}, "BYE keeps its text"},
        {"* OK hi\r\nE00004 NO [ALERT] no such\r\n", {"greeting 1 hi", "alert no such", "E4 1 no such"}, "tagged NO"},
        {"* OK hi\r\n* 1 FETCH (FLAGS (\\Seen))\r\n", {"greeting 1 hi"}, "FETCH while not selected changes nothing"},
    };
    for (const auto& c : cases) {
        // A new model for each case, so each text has to begin with a greeting of its own.
        TIMAPModel model;
        TRecordingEvents events;
        // The case is picked by the first word of its description. Rewording that text would send
        // it down the ordinary path and compare its events.
        if (QByteArray(c.why).startsWith("frozen"))
            model.CapabilitiesFrozen = false;
        EXPECT_EQ(ReplayInto(c.data, model, events), 0) << c.why;
        if (QByteArray(c.why).startsWith("frozen")) {
            EXPECT_TRUE(model.HasImap4rev1) << "unfrozen: the later answer replaces";
            EXPECT_FALSE(model.HasAuthMechanism("CRAM-MD5"));
            // Only the resulting capabilities count for this case; its event list is not compared.
            continue;
        }
        EXPECT_EQ(events.Log, c.events) << c.why;
    }
    TIMAPModel frozen;
    TRecordingEvents events;
    // The first list must come in before the freeze. After it the IMAP4rev1 answer is read without
    // error but changes nothing.
    ASSERT_EQ(ReplayInto("* OK hi\r\n* CAPABILITY IMAP4 AUTH=cram-md5\r\n", frozen, events), 0);
    frozen.CapabilitiesFrozen = true;
    ASSERT_EQ(ReplayInto("* CAPABILITY IMAP4rev1\r\n", frozen, events), 0);
    EXPECT_TRUE(frozen.HasImap4);
    EXPECT_FALSE(frozen.HasImap4rev1);
    EXPECT_TRUE(frozen.HasAuthMechanism("cram-md5"));
}

// A model with a folder of count messages selected; answers replayed after.
struct TSelected {
    explicit TSelected(int count)
    {
        // The greeting comes first because the model takes the first answer as such. EXISTS then
        // only notes the count, and SelectCompleted makes it the size of the folder.
        Replay("* OK hi\r\n* " + QByteArray::number(count) + " EXISTS\r\n");
        Model.SelectCompleted();
    }
    // Returns what ReplayInto does, 0 for success, and adds to the same log on each call.
    int Replay(const QByteArray& answers) { return ReplayInto(answers, Model, Events); }

    TIMAPModel Model;
    TRecordingEvents Events;
};

TEST(IMAPModel, ExpungeRenumbersAndLaterFetchesFindTheirMessage)
{
    TSelected selected(4);
    TIMAPModel& model = selected.Model;
    // After "2 EXPUNGE" the UIDs 11, 12, 13, 14 become 11, 13, 14, so the next "2 FETCH" marks UID
    // 13 as deleted. "5 EXISTS" then appends two messages whose UIDs are unknown.
    ASSERT_EQ(selected.Replay("* 1 FETCH (UID 11)\r\n* 2 FETCH (UID 12)\r\n* 3 FETCH (UID 13)\r\n"
                              "* 4 FETCH (UID 14)\r\n* 2 EXPUNGE\r\n* 2 FETCH (FLAGS (\\Deleted))\r\n* 5 EXISTS\r\n"),
              0);
    // The event still names the old position, 1, and the UID of the message that left.
    EXPECT_TRUE(selected.Events.Log.contains("expunged 1 uid 12"));
    ASSERT_EQ(model.MessageCount(), 5);
    std::optional<TIMAPMessage> second = model.MessageCopy(1);
    EXPECT_EQ(second->UID, 13u) << "positions renumbered";
    EXPECT_EQ(second->Position, 1);
    EXPECT_EQ(second->FlagBits, TIMAPMessage::kDeleted);
    EXPECT_EQ(second->FetchPrefix(), QByteArray("UID FETCH 13 ("));
    // A message is fetched by UID once that is known. Until then its sequence number serves, which
    // is the position plus 1.
    EXPECT_EQ(model.MessageCopy(4)->FetchPrefix(), QByteArray("FETCH 5 (")) << "no UID known yet";
    EXPECT_EQ(model.MessageCopy(4)->FetchLine(-1), QByteArray("FETCH 5 (RFC822)"));
}

// Messages no FETCH told about are made only when asked for: an expunge among
// them still renumbers the known ones, and a visit of a range sees only those.
TEST(IMAPModel, MessagesNoFetchToldAboutKeepTheirPlaces)
{
    TSelected selected(6);
    TIMAPModel& model = selected.Model;
    // UID 12 is message 2 and UID 15 message 5 of six. Expunging 3 moves 15 to place 4; expunging
    // 1 moves 12 to place 1 and 15 to place 3. Four messages remain, and the last FETCH gives the
    // fourth UID 16.
    ASSERT_EQ(selected.Replay("* 2 FETCH (UID 12)\r\n* 5 FETCH (UID 15 FLAGS (\\Seen))\r\n* 3 EXPUNGE\r\n"
                              "* 1 EXPUNGE\r\n* 4 FETCH (UID 16)\r\n"),
              0);
    EXPECT_TRUE(selected.Events.Log.contains("expunged 2 uid 0")) << "an unknown message still leaves";
    ASSERT_EQ(model.MessageCount(), 4);
    // The full copy has an entry for each place, with UID 0 where no FETCH has told about the
    // message.
    const std::vector<TIMAPMessage> all = model.MessagesCopy();
    const std::pair<int, quint32> expected[] = {{0, 12}, {1, 0}, {2, 15}, {3, 16}};
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Position, expected[i].first) << i;
        EXPECT_EQ(all[i].UID, expected[i].second) << i;
    }
    EXPECT_EQ(model.MessageCopy(1)->FetchPrefix(), QByteArray("FETCH 2 ("));
    EXPECT_EQ(model.MessageCopy(2)->FlagBits, TIMAPMessage::kSeen);
    EXPECT_FALSE(model.MessageCopy(4)) << "out of range";
    QList<quint32> visited;
    model.ForEachMessage(0, 3, [&](const TIMAPMessage& m) { visited << m.UID; });
    // The last index is included, as UID 16 at position 3 shows. Position 1 is passed over
    // although a copy of it was asked for above.
    EXPECT_EQ(visited, QList<quint32>({12, 15, 16}));
}

TEST(IMAPModel, FetchPairOfTheWrongShapeEndsTheWalk)
{
    TSelected selected(1);
    // RFC822.SIZE wants a number and gets a string. The UID before it is kept, the FLAGS after it
    // are not read, and the replay still goes on to the next answer.
    ASSERT_EQ(selected.Replay("* 1 FETCH (UID 5 RFC822.SIZE \"big\" FLAGS (\\Seen))\r\n* OK still\r\n"), 0);
    std::optional<TIMAPMessage> m = selected.Model.MessageCopy(0);
    EXPECT_EQ(m->UID, 5u);
    EXPECT_EQ(m->PresentBits, int(TIMAPMessage::kUid));
}

TEST(IMAPMailboxTree, PathsAndLookups)
{
    TIMAPMailbox root;
    // Asked for first by itself; the longer path below must then reuse this node and add only
    // Reports.
    TIMAPMailbox* work = root.FindOrCreatePath("Work", '/');
    TIMAPMailbox* reports = root.FindOrCreatePath("Work/Reports", '/');
    EXPECT_EQ(reports->Parent(), work);
    EXPECT_EQ(root.FindOrCreatePath("work/reports", '/'), reports) << "names match without regard to case";
    // A delimiter at the end adds no empty child.
    EXPECT_EQ(root.FindOrCreatePath("Work/", '/'), work);
    EXPECT_EQ(root.FindOrCreatePath("", '/'), nullptr);
    TIMAPMailbox* top = root.FindOrCreatePath("/abs", '/');
    // A leading delimiter becomes a node of its own, named "/". FullName does not put a second
    // delimiter after it.
    EXPECT_EQ(top->Parent()->Name(), QByteArray("/"));
    EXPECT_EQ(top->FullName(), QByteArray("/abs"));
    TIMAPMailbox* flat = root.FindOrCreatePath("a.b", 0);
    EXPECT_EQ(flat->Parent(), &root) << "without a delimiter the whole name is one level";
    EXPECT_EQ(root.FindOrAddChild("Work", '.'), work) << "listed again under another delimiter: one node";
    EXPECT_EQ(work->Delimiter, '.');
    // Put back because the lookups below split their paths at the slash.
    work->Delimiter = '/';

    EXPECT_EQ(root.FindPath("Work/Reports"), reports);
    EXPECT_EQ(root.FindPath("WORK"), work);
    // A path found only in part gives null, not the deepest node reached.
    EXPECT_EQ(root.FindPath("Work/Missing"), nullptr);
    EXPECT_EQ(root.FindPath(""), nullptr);
    EXPECT_EQ(reports->FindPath("x"), nullptr) << "a node without children";
}

// The prefix search at the root starts where the path would sort and does not
// go back to earlier children, as the component always did.
TEST(IMAPMailboxTree, PrefixSearchSkipsEarlierChildren)
{
    TIMAPMailbox root;
    // Makes A and x below it and returns x, the last node of the path.
    TIMAPMailbox* a = root.FindOrCreatePath("A/x", '/');
    root.FindOrCreatePath("B", '/');
    EXPECT_EQ(root.FindPath("A/x"), a) << "found from where the path sorts";
    // With "A-b" .. "A-d" between, the search starts at "A-d" ("-" sorts
    // before "/") and never goes back to "A".
    root.FindOrCreatePath("A-b", '/');
    root.FindOrCreatePath("A-c", '/');
    root.FindOrCreatePath("A-d", '/');
    // The node still exists; null is the outcome of where the search starts. A caller must not
    // take it as proof that the mailbox was never listed.
    EXPECT_EQ(root.FindPath("A/x"), nullptr);
}

TEST(IMAPMessageModel, AssignIsDeep)
{
    TIMAPModel model;
    TRecordingEvents events;
    // The fixture supplies the greeting, and the added EXISTS the three messages that
    // fetch-all.txt describes.
    ASSERT_EQ(ReplayInto(ImapFixture("greeting-preauth.txt") + "* 3 EXISTS\r\n", model, events), 0);
    model.SelectCompleted();
    ASSERT_EQ(ReplayInto(ImapFixture("fetch-all.txt"), model, events), 0);
    TIMAPMessage copy;
    {
        // MessageAt gives the model's own message and not a copy, so the lock is held for as long
        // as it is used.
        QMutexLocker lock(&model.MessageLock);
        copy.Assign(*model.MessageAt(2));
        // The original is stripped of structure, parts and sender. What the checks below still
        // find can only belong to the copy.
        model.MessageAt(2)->Structure.reset();
        model.MessageAt(2)->Parts.clear();
        model.MessageAt(2)->From.Clear();
    }
    ASSERT_EQ(copy.Parts.size(), 3u);
    EXPECT_EQ(copy.Parts[2]->Message, &copy);
    // The parent has to be found in the copied structure, as the original tree is gone.
    EXPECT_EQ(copy.Parts[0]->Parent->Section, QByteArray("1"));
    EXPECT_EQ(copy.From.AddressAt(0), QByteArray("dora@example.org"));
}

TEST(IMAPAddressList, Addresses)
{
    TAddressList list;
    // The arguments are trimmed. A name of blanks counts as none, so the full form is the bare
    // address.
    list.AddAddress("  ", "", "bob", " example.org ");
    // Without a host the address is the mailbox name alone, with no @ after it.
    list.AddAddress("Ann", "", " ann ", "");
    EXPECT_EQ(list.AddressAt(0), QByteArray("bob@example.org"));
    EXPECT_EQ(list.FullAddressAt(0), QByteArray("bob@example.org"));
    EXPECT_EQ(list.AddressAt(1), QByteArray("ann"));
    EXPECT_EQ(list.FullAddressAt(1), QByteArray("Ann <ann>"));
    // An index past the end or below 0 gives an empty result, so callers need not check the range
    // first.
    EXPECT_EQ(list.AddressAt(2), QByteArray());
    EXPECT_EQ(list.NameAt(-1), QByteArray());
}

} // namespace
