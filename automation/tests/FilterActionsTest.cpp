// Actions and whole lists over a real store in a temporary mail folder.
#include "FilterTestSupport.h"

#include "automation/CJunkScore.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaders.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The header names no mark and no score, so an X-Mark or X-Tavo-Score found later was put there by
// a rule. Status starts as "U", which lets the tests tell an untouched message ("U") from one
// marked as deleted ("DU").
const char* const kMessage = "From: Bob Smith <bob@example.org>\nTo: me@home.test\nSubject: Lunch plans\n"
                             "Date: Tue, 31 Mar 2026 09:00:00 +0000\nStatus: U\n\nSee you at noon.\n";

// Fills condition row 0 and action row 0 and leaves the other rows at their defaults. The value
// "lunch" matches the subject "Lunch plans" because letter case is ignored unless a row asks for
// it. Tests needing more actions set further rows before handing the rule over to the list, which
// takes ownership.
std::unique_ptr<TtwFilter> Rule(const QString& value, TFilterAction action, const QString& argument)
{
    auto rule = std::make_unique<TtwFilter>();
    rule->ConditionFields[0] = QStringLiteral("Subject");
    rule->ConditionValues[0] = value;
    rule->ActionKinds[0] = action;
    rule->ActionArguments[0] = argument;
    return rule;
}

class FilterActions : public ::testing::Test, public FilterStoreFixture {
protected:
    // Returns a reference, so Append, Insert and Clear act on the list the engine itself runs, not
    // on a copy.
    TFilterRuleList& Incoming() { return Engine.Lists.List(flkIncoming); }
    QString Status(const TmsMessage& message) { return GetHeaderField(message.Headers, QStringLiteral("Status")); }
    // Gives -1 for a mailbox that does not exist or whose index cannot be loaded. An expected 0
    // therefore also demands that the mailbox is there and readable.
    int Count(const QString& path)
    {
        TtwMailbox* mailbox = Store.FindMailbox(path);
        return mailbox && mailbox->EnsureIndexLoaded() ? mailbox->CountTotal() : -1;
    }
};

TEST_F(FilterActions, MoveStoresThenMarksAndEndsTheList)
{
    // Both rules match the message, so the order decides: the move comes first and must keep the
    // mark rule from running.
    Incoming().Append(Rule(QStringLiteral("lunch"), faMove, QStringLiteral("Friends\\Bob")));
    Incoming().Append(Rule(QStringLiteral("lunch"), faMark, QStringLiteral("2")));
    auto message = ParseMessageText(kMessage);
    // False is the answer when a rule ended the list. The null pointers stand for a message with
    // no index entry, mailbox or account.
    EXPECT_FALSE(Engine.FilterMessage(*message, nullptr, nullptr, nullptr, TFilterList::Incoming));
    // The "D" is put in front of the existing "U" instead of replacing it.
    EXPECT_EQ(Status(*message), QStringLiteral("DU"));
    EXPECT_EQ(Count(QStringLiteral("Friends\\Bob")), 1);
    EXPECT_EQ(GetHeaderField(message->Headers, QStringLiteral("X-Mark")), QString()) << "no later rule ran";
    EXPECT_FALSE(Engine.FiltersBusy());
}

// A move on arrival (the entry not yet in its mailbox) or of a message filed
// elsewhere leaves no live original behind: it is moved, not copied.
TEST_F(FilterActions, MoveLeavesNoLiveOriginal)
{
    Incoming().Append(Rule(QStringLiteral("lunch"), faMove, QStringLiteral("Friends")));
    // A default entry that belongs to no mailbox; together with the null mailbox in the call below
    // it plays a message that is still arriving.
    TIndexItem arriving;
    auto message = ParseMessageText(kMessage);
    EXPECT_FALSE(Engine.FilterMessage(*message, &arriving, nullptr, nullptr, TFilterList::Incoming));
    EXPECT_TRUE(arriving.Deleted) << "the arriving entry is filed as moved away";
    EXPECT_EQ(Count(QStringLiteral("Friends")), 1);

    // The second half starts from a message already filed in Work, so here the move has a stored
    // original to remove.
    TtwMailbox* work = Store.CreateMailbox(QStringLiteral("Work"));
    ASSERT_NE(work, nullptr);
    auto stored = ParseMessageText(kMessage);
    TIndexItem* item = Store.LocalTree().FileMessage(work, *stored, false, false);
    ASSERT_NE(item, nullptr);
    // The rules run over a freshly parsed copy, and item is what ties that copy to the entry
    // stored in Work.
    auto again = ParseMessageText(kMessage);
    EXPECT_FALSE(Engine.FilterMessage(*again, item, work, nullptr, TFilterList::Incoming));
    EXPECT_TRUE(item->Deleted);
    // The entry can still be read through item while the total has dropped from 1 to 0, so the
    // total leaves out deleted entries.
    EXPECT_EQ(work->CountTotal(), 0);
    // One message came from the arriving half and one from Work, so Friends holds 2.
    EXPECT_EQ(Count(QStringLiteral("Friends")), 2);
}

TEST_F(FilterActions, MoveIntoItsOwnMailboxOnlyEndsTheList)
{
    TtwMailbox* work = Store.CreateMailbox(QStringLiteral("Work"));
    ASSERT_NE(work, nullptr);
    auto stored = ParseMessageText(kMessage);
    TIndexItem* item = Store.LocalTree().FileMessage(work, *stored, false, false);
    ASSERT_NE(item, nullptr);
    // The target is written "work" while the mailbox is "Work": the two must count as the same
    // mailbox despite the letter case, or the message would be stored twice or marked as deleted.
    Incoming().Append(Rule(QStringLiteral("lunch"), faMove, QStringLiteral("work")));
    auto message = ParseMessageText(kMessage);
    // Both pointers after the list kind are null, so the entry is all in this call that connects
    // the message with Work. The answer is still false, because a move ends the list even when
    // there is nothing to move.
    EXPECT_FALSE(Engine.RunFilterList(*message, item, flkIncoming, nullptr, nullptr, -1));
    EXPECT_EQ(Status(*message), QStringLiteral("U"));
    EXPECT_EQ(Count(QStringLiteral("Work")), 1);
}

TEST_F(FilterActions, AMoveThatCannotStoreRaisesAndLeavesTheStatus)
{
    // A folder takes the name of the mailbox file, so the file cannot be opened for writing and
    // the store step fails.
    QDir().mkpath(Mail + QStringLiteral("Blocked.mbx"));
    Incoming().Append(Rule(QStringLiteral("lunch"), faMove, QStringLiteral("Blocked")));
    auto message = ParseMessageText(kMessage);
    try {
        Engine.FilterMessage(*message, nullptr, nullptr, nullptr, TFilterList::Incoming);
        // Reached only when nothing was thrown. It records a failure and lets the test go on to
        // the checks below.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Could not store the message in Blocked"));
    }
    // The status may change only after the copy is stored. Marking first would leave a message
    // flagged as deleted with no copy anywhere.
    EXPECT_EQ(Status(*message), QStringLiteral("U"));
    // The busy count has to drop on the way out through an exception too, otherwise the engine
    // would look busy from then on.
    EXPECT_FALSE(Engine.FiltersBusy()) << "the count went down on the error";
}

TEST_F(FilterActions, StopInRowOneStillRunsRowTwoWhenFlagged)
{
    // A stop ends the list after this rule, but not the rule's own remaining rows: those depend on
    // the flags.
    auto rule = Rule(QStringLiteral("lunch"), faStop, QString());
    rule->ActionKinds[1] = faMark;
    rule->ActionArguments[1] = QStringLiteral("4");
    rule->ActionKinds[2] = faAccount;
    rule->ActionArguments[2] = QStringLiteral("Other");
    // Flag n lets action n+1 run. Flag 0 is set, so the mark in row 1 runs; flag 1 keeps its
    // default, so the account change in row 2 does not.
    rule->NextActionFlags[0] = true;
    Incoming().Append(std::move(rule));
    Incoming().Append(Rule(QStringLiteral("lunch"), faCopy, QStringLiteral("Never")));
    auto message = ParseMessageText(kMessage);
    EXPECT_FALSE(Engine.FilterMessage(*message, nullptr, nullptr, nullptr, TFilterList::Incoming));
    EXPECT_EQ(GetHeaderField(message->Headers, QStringLiteral("X-Mark")), QStringLiteral("4"));
    EXPECT_EQ(GetHeaderField(message->Headers, QStringLiteral("X-Account")), QString()) << "row 3 needs flag 2";
    // A copy would have created the mailbox, so its absence shows that the second rule was not
    // carried out.
    EXPECT_EQ(Store.FindMailbox(QStringLiteral("Never")), nullptr);
}

TEST_F(FilterActions, ListAnswerIsTrueUnlessARuleEndedIt)
{
    // A mark does not end the list and the delete rule does not match, so the run gets to the end
    // and answers true.
    Incoming().Append(Rule(QStringLiteral("lunch"), faMark, QStringLiteral("1")));
    Incoming().Append(Rule(QStringLiteral("nothing like it"), faDelete, QString()));
    auto message = ParseMessageText(kMessage);
    EXPECT_TRUE(Engine.FilterMessage(*message, nullptr, nullptr, nullptr, TFilterList::Incoming));
    // A list without a score action must not leave a score header behind, not even one of zero.
    EXPECT_FALSE(HasHeader(*message, "X-Tavo-Score"));
}

TEST_F(FilterActions, ScoresHeadersAndAddedFields)
{
    // A score of +0 runs but writes no detail line, which is why the detail list below has a
    // single entry.
    auto score = Rule(QStringLiteral("lunch"), faScore, QStringLiteral("+0"));
    score->ActionKinds[1] = faScore;
    score->ActionArguments[1] = QStringLiteral("+6");
    score->ActionKinds[2] = faAddHeader;
    // The blanks around the field are cut off, and the text splits at the colon into the name
    // "X-Said" and the value "hi there".
    score->ActionArguments[2] = QStringLiteral(" X-Said: hi there ");
    score->ActionKinds[3] = faAddHeader;
    // A header name may not contain a blank, so this field is dropped while the actions after it
    // still run.
    score->ActionArguments[3] = QStringLiteral("X Bad: no");
    score->ActionKinds[4] = faDecJunk;
    score->ActionArguments[4] = QStringLiteral("2");
    // Four flags carry the run through five actions. The fifth flag has no row after it.
    score->NextActionFlags = {true, true, true, true, false};
    Incoming().Append(std::move(score));
    auto message = ParseMessageText(kMessage);
    Engine.FilterMessage(*message, nullptr, nullptr, nullptr, TFilterList::Incoming);
    // The detail shows the points, then field and value in capitals, then the same condition as it
    // was written. Lowering the score by 2 adds no detail.
    EXPECT_EQ(GetHeaderFields(message->Headers, QStringLiteral("X-Tavo-Score-Detail")),
              QStringList{QStringLiteral("+6 [SUBJECT=LUNCH] (Subject lunch)")});
    // 0 + 6 - 2 = 4.
    EXPECT_EQ(JunkScoreOf(*message), 4);
    EXPECT_EQ(GetHeaderField(message->Headers, QStringLiteral("X-Said")), QStringLiteral("hi there"));
    EXPECT_EQ(GetHeaderField(message->Headers, QStringLiteral("X Bad")), QString());
}

// What python's e-mail parser reads in each queued message: recipients,
// subject and attachment names.
QString ReadQueue(const QString& folder)
{
    // Another parser than the one under test reads the files, so a header that only this program
    // understands would show up. Splitting and joining the To field evens out folded lines, and a
    // missing subject is printed as "None".
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import email,glob,sys\n"
                                 "for p in sorted(glob.glob(sys.argv[1]+'/*.eml')):\n"
                                 " m=email.message_from_binary_file(open(p,'rb'))\n"
                                 " names=[x.get_filename() for x in m.walk() if x.get_filename()]\n"
                                 " print(' '.join(str(m['To']).split()),'|',m['Subject'],'|',','.join(names))\n"),
                  folder});
    // If python is missing or takes longer than ten seconds, the text read is empty or cut short
    // and the comparison in the caller fails.
    python.waitForFinished(10000);
    QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Sorting the lines makes the result independent of the file names in the queue. In the
    // caller's text a quote sorts before "<", and "<" before "B".
    lines.sort();
    return lines.join(u'\n');
}

TEST_F(FilterActions, ForwardsAndRepliesGoToOut)
{
    // The semicolon separates the two recipients, while the comma inside the quoted name does not.
    auto rule = Rule(QStringLiteral("lunch"), faForward, QStringLiteral("\"Ann, A.\" <ann@x.test>; carl@y.test"));
    rule->ActionKinds[1] = faForwardAtt;
    rule->ActionArguments[1] = QStringLiteral("dora@z.test");
    rule->ActionKinds[2] = faReply;
    // A reply whose template is not found is still queued. It goes to the sender and has no
    // subject.
    rule->ActionArguments[2] = QStringLiteral("no such template");
    rule->NextActionFlags = {true, true, false, false, false};
    Incoming().Append(std::move(rule));
    // This text yields no address, so the forward is dropped and the count in Out stays at the
    // first rule's three messages.
    Incoming().Append(Rule(QStringLiteral("lunch"), faForward, QStringLiteral("nobody-known")));
    auto message = ParseMessageText(kMessage);
    Engine.FilterMessage(*message, nullptr, nullptr, nullptr, TFilterList::Incoming);
    EXPECT_EQ(Count(QStringLiteral("Out")), 3) << "a forward without a recipient is not stored";
    // A plain forward keeps the subject and attaches nothing. A forward as attachment has its own
    // subject and carries the original as message.eml.
    EXPECT_EQ(ReadQueue(Mail + QStringLiteral("Out")).toStdString(),
              QStringLiteral("\"Ann, A.\" <ann@x.test>, <carl@y.test> | Lunch plans | \n"
                             "<dora@z.test> | Forwarded message | message.eml\n"
                             "Bob Smith <bob@example.org> | None | ").toStdString());
}

TEST_F(FilterActions, JunkVerdictAtTheSensitivityAndOneBelow)
{
    // The final counts of one junk and one other message fit only a sensitivity of 12: 12 points
    // reach it and 11 do not.
    for (const int points : {12, 11}) {
        SCOPED_TRACE(points);
        // Both passes share one engine, so the lists are emptied first. Otherwise the second pass
        // would score 12 + 11 = 23 and be junk as well.
        Engine.Lists.JunkList().Clear();
        Engine.Lists.JunkList().Append(Rule(QStringLiteral("lunch"), faScore, FormatScoreText(points)));
        // The rule has no condition at all and still runs, so a rule without conditions applies to
        // each message. Its junk action is what runs the junk list.
        auto junkRule = std::make_unique<TtwFilter>();
        junkRule->ActionKinds[0] = faJunk;
        Incoming().Clear();
        Incoming().Append(std::move(junkRule));
        Incoming().Append(Rule(QStringLiteral("lunch"), faMark, QStringLiteral("5")));
        TtwAccount account;
        account.Name = QStringLiteral("Home");
        auto message = ParseMessageText(kMessage);
        const bool junk = points >= Program.JunkSensitivity;
        EXPECT_EQ(Engine.FilterMessage(*message, nullptr, nullptr, &account, TFilterList::Incoming), !junk);
        // The points are recorded whatever the verdict, while the header about exceeding the limit
        // appears for junk alone.
        EXPECT_EQ(GetHeaderField(message->Headers, QStringLiteral("X-Tavo-Scored")), FormatScoreText(points));
        EXPECT_EQ(HasHeader(*message, "X-Tavo-Score-Exceeds"), junk);
        EXPECT_EQ(Status(*message), junk ? QStringLiteral("DU") : QStringLiteral("U"));
        // Junk ends the incoming list, so the mark rule is reached only by the message with 11
        // points.
        EXPECT_EQ(GetHeaderField(message->Headers, QStringLiteral("X-Mark")), junk ? QString() : QStringLiteral("5"));
    }
    EXPECT_EQ(Count(QStringLiteral("Junk Mail")), 1);
    EXPECT_EQ(Program.JunkFiltered, 1);
    EXPECT_EQ(Program.JunkUnfiltered, 1);
}

TEST_F(FilterActions, JunkRuleDoesNothingForFeedsAndAccountsWithoutJunkFilters)
{
    // 50 points would be far over the limit, so a message left alone shows that the verdict was
    // not applied.
    Engine.Lists.JunkList().Append(Rule(QStringLiteral("lunch"), faScore, QStringLiteral("+50")));
    auto junkRule = std::make_unique<TtwFilter>();
    junkRule->ActionKinds[0] = faJunk;
    Incoming().Append(std::move(junkRule));
    TtwAccount feed;
    feed.Protocol = apRSS;
    TtwAccount off;
    off.JunkFilters = false;
    // The two accounts are excluded for different reasons, the feed by its protocol and the other
    // by its own switch. In both cases the list runs on and answers true.
    for (TtwAccount* account : {&feed, &off}) {
        auto message = ParseMessageText(kMessage);
        EXPECT_TRUE(Engine.FilterMessage(*message, nullptr, nullptr, account, TFilterList::Incoming));
        EXPECT_EQ(Status(*message), QStringLiteral("U"));
    }
    EXPECT_EQ(Count(QStringLiteral("Junk Mail")), 0);
}

TEST_F(FilterActions, AccountRestrictionSkipsOtherAccounts)
{
    auto rule = Rule(QStringLiteral("lunch"), faDelete, QString());
    // Blanks and letter case must not matter when this is compared with the account name "Home".
    rule->AccountName = QStringLiteral(" home ");
    TtwAccount other;
    other.Name = QStringLiteral("Work");
    TtwAccount home;
    home.Name = QStringLiteral("Home");
    // Starts false so that the first call has to set it.
    bool matched = false;
    auto message = ParseMessageText(kMessage);
    // For the wrong account the conditions are reported as matched, yet the actions are skipped
    // and the list may go on. A caller must not take matched to mean that something was done.
    EXPECT_TRUE(Engine.RunFilterActions(*message, nullptr, *rule, nullptr, &other, -1, flkIncoming, matched));
    EXPECT_TRUE(matched);
    EXPECT_FALSE(Engine.RunFilterActions(*message, nullptr, *rule, nullptr, &home, -1, flkIncoming, matched));
    EXPECT_TRUE(Status(*message).contains(u'D'));
}

TEST_F(FilterActions, BusyGuardsAndScriptRules)
{
    // With no filter running this must return normally; an exception would fail the test.
    Engine.EnsureFiltersIdle();
    Engine.AddScriptFilter(TScriptFilterList::Incoming, QStringLiteral("Tidy"));
    auto rule = Rule(QStringLiteral("x"), faMark, QStringLiteral("1"));
    rule->ActionKinds[1] = faScript;
    rule->ActionArguments[1] = QStringLiteral("Other");
    // Inserting at the front pushes the script rule for "Tidy" from position 0 to 1, which is
    // where the lookup below must find it.
    Incoming().Insert(0, std::move(rule));
    EXPECT_EQ(TFilterEngine::LocateScriptInFilters(QStringLiteral("tidy"), Incoming()), Incoming().Rule(1));
    // The script is found in the second action row, although the flag that would let that row run
    // is not set.
    EXPECT_EQ(TFilterEngine::LocateScriptInFilters(QStringLiteral("other"), Incoming()), Incoming().Rule(0));
    // "x" is only a condition value here, so the lookup must compare script names and nothing
    // else.
    EXPECT_EQ(TFilterEngine::LocateScriptInFilters(QStringLiteral("x"), Incoming()), nullptr);
    EXPECT_TRUE(FileBytes(Engine.Lists.FiltersFile).contains("scriptonly,Tidy"));
}

} // namespace
