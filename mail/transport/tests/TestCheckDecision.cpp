/*
 * Checks, without any server, the rules by which a mail check decides to download, delete, leave
 * or skip a message. Account settings go in as TCheckRules and what is known of the message as
 * TMessageFacts or TServerItemFacts; the result is a set of flags or a yes or no. DecideHeaders
 * makes the first choice, while ApplyStatusLetters and ApplyServerRequests change flags that are
 * already there. FlagText spells the flags as five letters so that the tables can be read and
 * compared. Each test builds its own rules and facts from the defaults, so their order does not
 * matter.
 */
#include "mail/transport/CCheckDecision.h"

#include <gtest/gtest.h>

namespace {

// Each flag has a fixed place, with a dash where it is not set: cfDelete with cfDownload gives
// "DG---". A bit outside these five would not show.
QString FlagText(int flags)
{
    QString s;
    s += (flags & cfDelete) ? u'D' : u'-';
    s += (flags & cfDownload) ? u'G' : u'-';
    s += (flags & cfLeaveUnrecorded) ? u'L' : u'-';
    s += (flags & cfTooBig) ? u'B' : u'-';
    s += (flags & cfTooBigRecorded) ? u'R' : u'-';
    return s;
}

TEST(CheckDecision, HeaderThreshold)
{
    TCheckRules rules;
    // The size limit is in KB and can only lower the default of 6144 bytes. A limit of 50 is 51200
    // bytes and changes nothing, 4 gives 4096, and a negative one ends at 0.
    EXPECT_EQ(HeaderThreshold(rules), 6144);
    rules.SkipBig = true;
    rules.SkipBigSize = 50;
    EXPECT_EQ(HeaderThreshold(rules), 6144);
    rules.SkipBigSize = 4;
    EXPECT_EQ(HeaderThreshold(rules), 4096);
    rules.SkipBigSize = -3;
    EXPECT_EQ(HeaderThreshold(rules), 0);
}

TEST(CheckDecision, HeaderDecisionTable)
{
    struct Case {
        const char* what;
        TCheckRules rules;
        TMessageFacts facts;
        const char* flags;
        bool known;
        bool removeItem;
    };
    // Both helpers start from the default values, so a row spells out just what sets it apart.
    auto rules = [](auto edit) {
        TCheckRules r;
        edit(r);
        return r;
    };
    auto facts = [](auto edit) {
        TMessageFacts f;
        edit(f);
        return f;
    };
    const auto none = [](auto&) {};
    // The SkipBig rows rely on the default limit of 50 KB, which is itself still allowed: 51200
    // bytes are downloaded, 61440 are not. With three leave days a message of 3.4 days stays and
    // one of 3.6 goes, so the cut is not at exactly 3.0.
    const Case cases[] = {
        {"plain new message", rules(none), facts(none), "DG---", false, false},
        {"SkipBig 50, 60 KB", rules([](TCheckRules& r) { r.SkipBig = true; }),
         facts([](TMessageFacts& f) { f.Size = 60 * 1024; }), "---B-", false, false},
        {"SkipBig 50, exactly 50 KB", rules([](TCheckRules& r) { r.SkipBig = true; }),
         facts([](TMessageFacts& f) { f.Size = 50 * 1024; }), "DG---", false, false},
        {"leave mail", rules([](TCheckRules& r) { r.LeaveMail = true; }), facts(none), "-G---", false, false},
        {"leave, days 3, 3.4 days old",
         rules([](TCheckRules& r) { r.LeaveMail = r.LeaveUntilDaysEnabled = true; r.LeaveMailDays = 3; }),
         facts([](TMessageFacts& f) { f.AgeDays = 3.4; }), "-G---", false, false},
        {"leave, days 3, 3.6 days old",
         rules([](TCheckRules& r) { r.LeaveMail = r.LeaveUntilDaysEnabled = true; r.LeaveMailDays = 3; }),
         facts([](TMessageFacts& f) { f.AgeDays = 3.6; }), "DG---", false, false},
        {"leave days without the switch",
         rules([](TCheckRules& r) { r.LeaveMail = true; r.LeaveMailDays = 3; }),
         facts([](TMessageFacts& f) { f.AgeDays = 30; }), "-G---", false, false},
        {"fetched before, left",
         rules([](TCheckRules& r) { r.LeaveMail = true; }),
         facts([](TMessageFacts& f) { f.LeaveListEmpty = false; f.ServerItem.Found = f.ServerItem.Fetched = true; }),
         "-----", true, false},
        {"fetched before, delete requested",
         rules([](TCheckRules& r) { r.LeaveMail = true; }), facts([](TMessageFacts& f) {
             // A delete request wins over LeaveMail. The message was fetched before, so it is
             // deleted without another download, and its server item goes with it.
             f.LeaveListEmpty = false;
             f.ServerItem.Found = f.ServerItem.Fetched = f.ServerItem.DeleteRequested = true;
         }),
         "D----", true, true},
        {"headers only before, now whole though too big",
         rules([](TCheckRules& r) { r.LeaveMail = r.SkipBig = true; }), facts([](TMessageFacts& f) {
             // Found without Fetched means that just the headers were taken earlier. The whole
             // message is now downloaded although 90 KB is above the limit.
             f.Size = 90 * 1024;
             f.LeaveListEmpty = false;
             f.ServerItem.Found = true;
         }),
         "-G---", true, false},
        {"too big and recorded",
         rules([](TCheckRules& r) { r.LeaveMail = r.SkipBig = true; }), facts([](TMessageFacts& f) {
             // Differs from the row before in Fetched alone, and that turns the download into "too
             // big and recorded": nothing is fetched or deleted.
             f.Size = 90 * 1024;
             f.LeaveListEmpty = false;
             f.ServerItem.Found = f.ServerItem.Fetched = true;
         }),
         "---BR", true, false},
        {"leave off, list not empty, fetched before: deleted now",
         rules(none), facts([](TMessageFacts& f) {
             // LeaveMail has been switched off since this message was fetched, so the copy left
             // behind is deleted and not downloaded again.
             f.LeaveListEmpty = false;
             f.ServerItem.Found = f.ServerItem.Fetched = true;
         }),
         "D----", true, true},
        {"rss item without id", rules([](TCheckRules& r) { r.Rss = true; }),
         facts([](TMessageFacts& f) { f.HasServerId = false; }), "D-L--", true, false},
    };
    // EXPECT lets the loop go on after a mismatch, so the row's text is needed to tell which case
    // failed.
    for (const Case& c : cases) {
        const THeaderDecision d = DecideHeaders(c.rules, c.facts);
        EXPECT_EQ(FlagText(d.Flags), QString::fromLatin1(c.flags)) << c.what;
        EXPECT_EQ(d.KnownOnServer, c.known) << c.what;
        EXPECT_EQ(d.RemoveServerItem, c.removeItem) << c.what;
    }
}

TEST(CheckDecision, IncludeAndExcludeCompareWholeAddresses)
{
    struct Case {
        QStringList to, cc;
        const char* list;
        bool match;
    } cases[] = {
        {{"bob@x.com"}, {}, "bob@x.com", true},
        {{"jimbob@x.com"}, {}, "bob@x.com", false},
        {{"BOB@X.com"}, {}, " alice@y.org , Bob@x.com", true},
        {{"carol@z.net"}, {"bob@x.com"}, "bob@x.com", true},
        {{"bob@x.com.evil"}, {}, "bob@x.com", false},
        {{"bob@x.com"}, {}, "Bob Smith <bob@x.com>; eve@e.org", true},
        {{"bob@x.com"}, {}, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressListMatches(c.to, QString::fromLatin1(c.list)) ||
                      AddressListMatches(c.cc, QString::fromLatin1(c.list)),
                  c.match)
            << c.list;

    TCheckRules include;
    include.IncludeFilter = true;
    include.IncludeDownload = QStringLiteral("bob@x.com");
    TMessageFacts facts;
    facts.To = {QStringLiteral("jimbob@x.com")};
    // A message the filter keeps out gets no flag at all, not even for deletion, so it stays on
    // the server.
    EXPECT_EQ(FlagText(DecideHeaders(include, facts).Flags), QStringLiteral("-----"));
    facts.To = {QStringLiteral("bob@x.com")};
    EXPECT_EQ(FlagText(DecideHeaders(include, facts).Flags), QStringLiteral("DG---"));

    TCheckRules exclude;
    exclude.ExcludeFilter = true;
    exclude.ExcludeDownload = QStringLiteral("bob@x.com");
    // The facts still name bob from the step before, so the address just let in by the include
    // list is now kept out by the exclude list.
    EXPECT_EQ(FlagText(DecideHeaders(exclude, facts).Flags), QStringLiteral("-----"));
    facts.To = {QStringLiteral("jimbob@x.com")};
    EXPECT_EQ(FlagText(DecideHeaders(exclude, facts).Flags), QStringLiteral("DG---"));
}

TEST(CheckDecision, StatusLettersAndServerRequests)
{
    struct Case {
        int flags;
        const char* status;
        const char* result;
    } cases[] = {
        {cfDelete | cfDownload, "R", "DG---"},
        {cfDelete | cfDownload, "Rd", "D----"},
        {cfTooBig, "G", "-G---"},
        {cfDelete | cfDownload, "l", "--L--"},
        {cfTooBig, "dgl", "--L--"},
    };
    // The letters replace the earlier decision: "Rd" turns "DG---" into "D----", and "G" clears
    // the too-big flag. An l outweighs d and g, so "dgl" leaves "--L--" alone.
    for (const Case& c : cases) {
        QStringList trace;
        EXPECT_EQ(FlagText(ApplyStatusLetters(c.flags, QString::fromLatin1(c.status), &trace)),
                  QString::fromLatin1(c.result))
            << c.status;
    }
    // The trace gets a line for each of the three letters, in order, even though l overrides the
    // other two in the result.
    QStringList trace;
    ApplyStatusLetters(0, QStringLiteral("dgl"), &trace);
    EXPECT_EQ(trace, (QStringList{QStringLiteral(" * Message DEL"), QStringLiteral(" * Message RETR"),
                                  QStringLiteral(" * Message LEAVE")}));

    TServerItemFacts item;
    // An item that was not found adds nothing. Requests add up: delete alone gives D, and a
    // download request on top gives DG.
    EXPECT_EQ(ApplyServerRequests(0, item), 0);
    item.Found = item.DeleteRequested = true;
    EXPECT_EQ(FlagText(ApplyServerRequests(0, item)), QStringLiteral("D----"));
    item.DownloadRequested = true;
    EXPECT_EQ(FlagText(ApplyServerRequests(0, item)), QStringLiteral("DG---"));
}

TEST(CheckDecision, NeedsActionAndSkip)
{
    TCheckRules rules;
    rules.LeaveMail = rules.LeaveUntilDaysEnabled = true;
    rules.LeaveMailDays = 3;
    TServerItemFacts item;
    EXPECT_FALSE(NeedsAction(rules, item));
    item.Found = item.Fetched = true;
    item.AgeDays = 3.4;
    EXPECT_FALSE(NeedsAction(rules, item));
    item.AgeDays = 3.6;
    EXPECT_TRUE(NeedsAction(rules, item));
    // The age goes back below the limit, so the server state has to call for action by itself, and
    // after it the download request.
    item.AgeDays = 1;
    item.ServerState = 2;
    EXPECT_TRUE(NeedsAction(rules, item));
    item.ServerState = 1;
    item.DownloadRequested = true;
    EXPECT_TRUE(NeedsAction(rules, item));

    // A known message is skipped only while LeaveMail is on and both other arguments are false;
    // changing any one of the three makes the check look at it.
    EXPECT_TRUE(SkipKnownMessage(rules, false, false));
    EXPECT_FALSE(SkipKnownMessage(rules, true, false));
    EXPECT_FALSE(SkipKnownMessage(rules, false, true));
    rules.LeaveMail = false;
    EXPECT_FALSE(SkipKnownMessage(rules, false, false));
}

} // namespace
