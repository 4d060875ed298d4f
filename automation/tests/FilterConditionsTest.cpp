// Condition rows over small messages: one table of field, value, flags and
// message against the answer and the headers a row adds, with a fixed clock.
#include "FilterTestSupport.h"

#include "automation/CJunkScore.h"
#include "foundation/CDateTime.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CmsHeaders.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Tuesday 31 March 2026, noon.
TDateTime FixedNow() { return DateTimeUtil::FromQDateTime(QDateTime(QDate(2026, 3, 31), QTime(12, 0))); }

// Dated on the day of the fixed clock, with "noon" in the body alone. That makes it the match for
// today's date and separates body searches from header searches.
const char* const kPlain = "From: Bob Smith <bob@example.org>\nTo: me@home.test\nSubject: Lunch plans\n"
                           "Date: Tue, 31 Mar 2026 09:00:00 +0000\nX-Mailer: Mutt\n\nSee you at noon.\n";
// Has no Date header, so it covers date rows without a date. The size rows work with the 5000
// given in X-Tavo-ServerSize, although the text itself is much shorter.
const char* const kShouting = "From: deals@spam.test\nTo: undisclosed-recipients:;\nSubject: FREE MONEY NOW\n"
                              "X-Mark: 3\nX-Tavo-Score: +5\nX-Tavo-ServerSize: 5000\n\nClick here for free money!!\n";
// Three To and two Cc addresses make five recipients. The tags and the hyphen split the phrase
// "free money inside", and the comment holds a word that is not visible text.
const char* const kHtml = "From: news@shop.test\nTo: a@x.test, b@x.test, c@x.test\nCc: d@x.test, e@x.test\n"
                          "Subject: News\nDate: Fri, 02 Jan 2026 10:00:00 +0000\nContent-Type: text/html\n\n"
                          "<p><b>Free</b>-<i>money</i> <!-- hidden --> inside</p>\n";

// One rule with a single condition row. Not and Case go into the row's NotFlags and MatchCase, and
// Expected is the answer after negation.
struct TRow {
    const char* Field;
    const char* Value;
    bool Not;
    bool Case;
    const char* Message;
    bool Expected;
};

// An empty value matches a header that is absent, not one with text. Negation has no effect on
// %marked%, and a limit that is no number never matches. With a score of 5, %junkatmost% fails for
// 5 and holds for 6, so it excludes its own number, whereas %sizeatmost% includes it: 5000 passes
// for 5000. A message without a date fails a date row and passes its negation. On 31 March the
// past three months reach back to 1 January, which takes in 2 January; last month is February and
// does not.
const TRow kRows[] = {
    {"Subject", "lunch", false, false, kPlain, true},
    {"Subject", "lunch", false, true, kPlain, false},
    {"Subject", "lunch", true, false, kPlain, false},
    {"Subject", "", false, false, kPlain, false},
    {"X-Mailer", "", false, false, kShouting, true},
    {"X-Mailer", "", false, false, kPlain, false},
    {"From", "bob@example", false, false, kPlain, true},
    {"%message%", "noon", false, false, kPlain, true},
    {"%headers%", "noon", false, false, kPlain, false},
    {"%marked%", "", false, false, kShouting, true},
    {"%marked%", "", true, false, kShouting, true},
    {"%marked%", "", false, false, kPlain, false},
    {"%markedas%", "%3%", false, false, kShouting, true},
    {"%markedas%", "3", false, false, kShouting, true},
    {"%markedas%", "2", false, false, kShouting, false},
    {"%junkatmost%", "5", false, false, kShouting, false},
    {"%junkatmost%", "6", false, false, kShouting, true},
    {"%junkatleast%", "4", false, false, kShouting, true},
    {"%junkatleast%", "x", false, false, kPlain, false},
    {"%sizeatmost%", "5000", false, false, kShouting, true},
    {"%sizeatleast%", "5001", false, false, kShouting, false},
    {"%recipientsatleast%", "5", false, false, kHtml, true},
    {"%recipientsatmost%", "4", false, false, kHtml, false},
    {"%recipients%", "d@x.test", false, false, kHtml, true},
    {"%dateon%", "%today%", false, false, kPlain, true},
    {"%dateon%", "%today%", true, false, kShouting, true},
    {"%dateon%", "%today%", false, false, kShouting, false},
    {"%datebefore%", "%today%", false, false, kHtml, true},
    {"%dateafter%", "%yesterday%", false, false, kPlain, true},
    {"%dateon%", "%thisyear%", false, false, kHtml, true},
    {"%dateon%", "%past3months%", false, false, kHtml, true},
    {"%dateon%", "%lastmonth%", false, false, kHtml, false},
    {"Subject", "%uppercase%:\"subject\"", false, true, kShouting, true},
    {"Subject", "%uppercase%:\"subject\"", false, true, kPlain, false},
    {"Subject", "%header%:\"subject\"", false, false, kPlain, true},
    {"To", "%email%", false, false, kPlain, true},
    {"To", "%replyto%", false, false, kPlain, false},
    {"%body%", "free money", false, false, kShouting, true},
    {"%junksenders%", "", false, false, kPlain, false},
    {"From", "%junksenders%", false, false, kShouting, true},
    {"From", "%junksenders%", true, false, kPlain, true},
    {"Subject", "%junksubjects%", false, false, kPlain, false},
    {"From", "%exceptsenders%", false, false, kPlain, false},
};

// The engine's context holds plain pointers into this fixture, so Accounts and Home must live as
// long as rules are evaluated.
class FilterConditions : public ::testing::Test, public FilterStoreFixture {
protected:
    void SetUp() override
    {
        // Words such as %today% depend on the clock, so without a fixed one the expected dates
        // would hold on one day only.
        Engine.Context.Now = FixedNow;
        Engine.Context.ListFiles.Senders = Dir.path() + QStringLiteral("/junksender.txt");
        // The path is set but no file is written here; the test that needs body phrases writes its
        // own.
        Engine.Context.ListFiles.Body = Dir.path() + QStringLiteral("/junkbody.txt");
        // The comment line and the empty line must not act as phrases. An empty phrase would match
        // each sender, and the negated %junksenders% row for Bob would then fail.
        WriteFile(Engine.Context.ListFiles.Senders, "#\"spam.test is a comment\n\nDEALS@\n");
        Accounts = std::make_unique<TtwAccounts>(Dir.path() + QStringLiteral("/accounts.ini"));
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->Email = QStringLiteral("me@home.test");
        // The pointer is taken before the account is moved into the list. Afterwards the local
        // variable is empty, while the object stays where it is.
        Home = account.get();
        Accounts->Add(std::move(account));
        Engine.Context.Accounts = Accounts.get();
        // Home is read when the function is called, not when it is set up.
        Engine.Context.DefaultAccount = [this] { return Home; };
    }
    // Replaces the whole file. The bytes are on disk when the function returns, because the file
    // object closes at its end. A failed open leaves just this function, so the calling test runs
    // on with the failure recorded.
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Builds a new evaluator for each call, so whatever carries over between calls lives outside
    // it. Rule and message are passed as changeable objects because a row can rewrite the rule or
    // add headers to the message.
    bool Evaluate(TtwFilter& rule, TmsMessage& message, int kind = flkIncoming)
    {
        TFilterConditions conditions(Engine.Context);
        return conditions.EvaluateConditions(rule, kind, message);
    }

    std::unique_ptr<TtwAccounts> Accounts;
    TtwAccount* Home = nullptr;
};

TEST_F(FilterConditions, RowsOverMessages)
{
    for (const TRow& row : kRows) {
        TtwFilter rule;
        rule.ConditionFields[0] = QString::fromLatin1(row.Field);
        rule.ConditionValues[0] = QString::fromLatin1(row.Value);
        rule.NotFlags[0] = row.Not;
        rule.MatchCase[0] = row.Case;
        // Each row gets a newly parsed message, so headers added by one row cannot influence the
        // next.
        auto message = ParseMessageText(row.Message);
        EXPECT_EQ(Evaluate(rule, *message), row.Expected)
            << row.Field << " / " << row.Value << (row.Not ? " not" : "") << " on " << message->Subject.toStdString();
    }
}

TEST_F(FilterConditions, JoinersCombineLeftToRight)
{
    auto message = ParseMessageText(kPlain);
    TtwFilter rule;
    // Four rows are filled, and Joiners[n] stands between row n and row n+1. The rows answer
    // false, true, false, true.
    rule.ConditionFields = {QStringLiteral("Subject"), QStringLiteral("Subject"), QStringLiteral("Subject"),
                            QStringLiteral("Subject"), {}, {}};
    rule.ConditionValues = {QStringLiteral("nope"), QStringLiteral("lunch"), QStringLiteral("nope"),
                            QStringLiteral("lunch"), {}, {}};
    // False or true gives true, and true and false gives false. The empty joiner then ends the
    // reading before the fourth row, which would have matched.
    rule.Joiners = {fjOr, fjAnd, fjNone, fjOr, fjOr};
    EXPECT_FALSE(Evaluate(rule, *message)) << "false or true and false";
    // Now the reading ends after two rows with false or true, and the third and fourth rows have
    // no say.
    rule.Joiners = {fjOr, fjNone, fjOr, fjOr, fjOr};
    EXPECT_TRUE(Evaluate(rule, *message)) << "rows after an empty joiner are never read";
    rule.ConditionValues[0] = QStringLiteral("lunch");
    // Unless means "and not": with both rows true, the second cancels the first.
    rule.Joiners = {fjUnless, fjNone, fjNone, fjNone, fjNone};
    EXPECT_FALSE(Evaluate(rule, *message)) << "true unless true";
}

TEST_F(FilterConditions, JunkBodyPhrasesAddPointsAndDetailsButNeverMatch)
{
    // Each usable line holds a quoted phrase and its points. The comment, the unquoted "click
    // here" and the line with three parts add nothing.
    WriteFile(Engine.Context.ListFiles.Body, "#\"comment,5\n\"click here\",7\nclick here,2\n\"free money\",3\nnot,a,phrase\nnothing,9\n");
    auto message = ParseMessageText(kShouting);
    TtwFilter rule;
    rule.ConditionFields[0] = QStringLiteral("%body%");
    rule.ConditionValues[0] = QStringLiteral("%junkbody%");
    // The row reports no match even though phrases were found: its effect lies in the score alone,
    // so a rule must not rely on it to start an action.
    EXPECT_FALSE(Evaluate(rule, *message));
    // The message comes with 5 points, and the two phrases found add 7 and 3, which gives 15.
    EXPECT_EQ(JunkScoreOf(*message), 15);
    const QStringList details = GetHeaderFields(message->Headers, QStringLiteral("X-Tavo-Score-Detail"));
    ASSERT_EQ(details.size(), 2);
    // Points, row in capitals, phrase found, row as written: the same order as for a score action,
    // with the phrase added.
    EXPECT_EQ(details[0], QStringLiteral("+7 [%BODY%=%JUNKBODY%] \"click here\" (Message body %junkbody%)"));
    // With this switch on, the junk test runs before the body has been fetched, so body phrases
    // must not count.
    Program.JunkPreFetch = true;
    // A new copy is needed, since the first message already carries its 15 points.
    auto test = ParseMessageText(kShouting);
    Evaluate(rule, *test, flkJunkTest);
    EXPECT_EQ(JunkScoreOf(*test), 5) << "the junk test before download leaves the body alone";
}

TEST_F(FilterConditions, BayesWithoutEnoughTokensIsFalseEvenNegated)
{
    // The service has no open databases and so nothing to judge by.
    TJunkMailService junk;
    Engine.Context.JunkMail = &junk;
    auto message = ParseMessageText(kShouting);
    TtwFilter rule;
    rule.ConditionFields[0] = QStringLiteral("%bayes%");
    rule.ActionKinds[0] = faScore;
    rule.ActionArguments[0] = QStringLiteral("+20");
    // Negation must not turn "cannot tell" into a match. Otherwise a negated row would give 20
    // points to each message until the training is done.
    for (const bool negated : {false, true}) {
        rule.NotFlags[0] = negated;
        EXPECT_FALSE(Evaluate(rule, *message));
        EXPECT_EQ(rule.ConditionValues[0], QString()) << "the rule is left as it was";
    }
}

// Databases trained past a thousand tokens each: the row turns the rule's first
// action into "score" and writes what it saw into the rule's first value.
TEST_F(FilterConditions, BayesWithTrainedDatabasesRewritesTheRule)
{
    TJunkMailService junk;
    ASSERT_TRUE(junk.OpenDatabases(Dir.filePath(QStringLiteral("Mail/DBGood.ini")),
                                   Dir.filePath(QStringLiteral("Mail/DBSpam.ini")), nullptr));
    // Each topic gets 40 messages of 30 numbered words. The number i * 30 + j does not repeat, so
    // this makes 1200 different words per database, for example casino0 to casino1199, besides the
    // bare topic word.
    const auto train = [&](const char* topic, bool spam) {
        for (int i = 0; i < 40; ++i) {
            QByteArray words = QByteArray("Subject: ") + topic + "\r\n\r\n";
            for (int j = 0; j < 30; ++j)
                words += topic + QByteArray::number(i * 30 + j) + ' ' + topic + ' ';
            auto message = ParseMessageText(words);
            // The topic decides which of the two databases learns the message.
            spam ? junk.BayesMessageIsSpam(*message, false) : junk.BayesMessageIsGood(*message, false);
        }
    };
    train("casino", true);
    train("agenda", false);
    // Checked before the cases run, because an inactive filter would answer false to each of them
    // and hide the real cause.
    ASSERT_TRUE(junk.BayesActive());
    Engine.Context.JunkMail = &junk;
    const QByteArray spam = "From: x@spam.test\nSubject: casino\n\ncasino casino casino\n";
    const QByteArray good = "From: bob@example.org\nSubject: agenda\n\nagenda agenda agenda\n";
    // GoodScore and Bias are settings made before the evaluation. Argument and BiasText are the
    // texts expected in the rule afterwards.
    struct TCase {
        const QByteArray* Message;
        bool Not;
        int GoodScore;
        double Bias;
        bool Expected;
        const char* Argument;
        const char* BiasText;
        bool Spammy; // P at least the threshold
    };
    // A spam message matches with +20 points. A good one matches only if GoodScore is not zero,
    // and then takes points off: 5 becomes "-5". Negated, the good message gets the +20 and the
    // spam message nothing. A bias of 2.001 is shown as "+20" and 3.001 as "+30", ten times the
    // value without its fraction, and it does not change the points given.
    const TCase cases[] = {
        {&spam, false, 0, 2.001, true, "+20", "+20", true},
        {&good, false, 0, 2.001, false, "", "", false},
        {&good, false, 5, 2.001, true, "-5", "+20", false},
        {&good, true, 0, 2.001, true, "+20", "+20", false},
        {&spam, true, 0, 2.001, false, "", "", true},
        {&spam, false, 0, 3.001, true, "+20", "+30", true},
    };
    for (const TCase& c : cases) {
        Program.JunkBayesGScore = c.GoodScore;
        Program.JunkBayesBias = c.Bias;
        TtwFilter rule;
        rule.ConditionFields[0] = QStringLiteral("%bayes%");
        rule.NotFlags[0] = c.Not;
        // Starts as a move with a following action allowed, so that the checks can see both being
        // overwritten.
        rule.ActionKinds[0] = faMove;
        rule.NextActionFlags[0] = true;
        auto message = ParseMessageText(*c.Message);
        const std::string label = c.Message->left(20).toStdString() + (c.Not ? " not" : "");
        EXPECT_EQ(Evaluate(rule, *message), c.Expected) << label;
        // The rewrite happens whether or not the row matches, so the original first action is lost
        // once the rule has been evaluated with trained databases.
        EXPECT_EQ(rule.ActionKinds[0], faScore) << label;
        EXPECT_FALSE(rule.NextActionFlags[0]) << label;
        EXPECT_EQ(rule.ActionArguments[0], QString::fromLatin1(c.Argument)) << label;
        // Without a match the rule's value stays empty, so there is no text to take apart.
        if (!c.Expected) {
            EXPECT_EQ(rule.ConditionValues[0], QString()) << label;
            continue;
        }
        // The threshold is written out as 90 in the pattern, so another value fails the match. P
        // is captured as digits and compared below.
        const QRegularExpressionMatch seen =
            QRegularExpression(QStringLiteral("^P=(\\d+);T=90;Bias=(.*)$")).match(rule.ConditionValues[0]);
        // Must stop here on a mismatch: the captured parts would be empty, and P would then be
        // read as 0.
        ASSERT_TRUE(seen.hasMatch()) << rule.ConditionValues[0].toStdString();
        EXPECT_EQ(seen.captured(1).toInt() >= 90, c.Spammy) << label << " " << rule.ConditionValues[0].toStdString();
        EXPECT_EQ(seen.captured(2), QString::fromLatin1(c.BiasText)) << label;
    }
    // Switched off, the row answers false before it touches the rule, although the databases are
    // still trained and attached.
    Program.JunkBayesOn = false;
    TtwFilter rule;
    rule.ConditionFields[0] = QStringLiteral("%bayes%");
    auto message = ParseMessageText(spam);
    EXPECT_FALSE(Evaluate(rule, *message)) << "switched off";
    EXPECT_NE(rule.ActionKinds[0], faScore);
}

TEST_F(FilterConditions, AListFileRewrittenAtOnceIsReadAgain)
{
    TtwFilter rule;
    rule.ConditionFields[0] = QStringLiteral("From");
    rule.ConditionValues[0] = QStringLiteral("%junksenders%");
    auto message = ParseMessageText(kShouting);
    // This first call has the list read, so the second one has an older reading it could wrongly
    // fall back on.
    EXPECT_TRUE(Evaluate(rule, *message));
    // The same size, written within the same millisecond as the read before.
    WriteFile(Engine.Context.ListFiles.Senders, "#\"spam.test is a comment\n\nOTHER@\n");
    // "OTHER@" is as long as "DEALS@", so comparing size and time alone could miss the change and
    // still answer true.
    EXPECT_FALSE(Evaluate(rule, *message));
}

TEST_F(FilterConditions, WordCharactersSkipTagsOfHtml)
{
    auto message = ParseMessageText(kHtml);
    TtwFilter rule;
    rule.ConditionFields[0] = QStringLiteral("%body%");
    rule.ConditionValues[0] = QStringLiteral("free money inside");
    // Searched as it stands, the body has tags and a hyphen between the words, so the phrase is
    // not found.
    EXPECT_FALSE(Evaluate(rule, *message));
    // Now tags are left out and the hyphen counts as a gap, so "Free</b>-<i>money" reads as "free
    // money".
    rule.WordCharsOnly = 1;
    EXPECT_TRUE(Evaluate(rule, *message));
    rule.ConditionValues[0] = QStringLiteral("hidden");
    EXPECT_FALSE(Evaluate(rule, *message)) << "comments are skipped too";
}

TEST(FilterDateRanges, WeeksFromMondayAndMonthAndYearEnds)
{
    // Counts days from 30 December 1899, the day zero of TDateTime; 1 January 1900 is therefore 2.
    const auto day = [](int y, int m, int d) { return int(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); };
    // From is the first day of the range and To is the day after the last one.
    struct TRange {
        int Kind;
        QDate Today, From, To;
    };
    // The week of Tuesday 31 March runs from Monday the 30th up to, but not including, 6 April. A
    // Sunday still belongs to the week begun six days earlier. Kind 5 on 15 January has to step
    // back into December of the previous year, and kind 4 in February 2024 must include the 29th.
    const TRange ranges[] = {
        {2, QDate(2026, 3, 31), QDate(2026, 3, 30), QDate(2026, 4, 6)},
        {2, QDate(2026, 3, 29), QDate(2026, 3, 23), QDate(2026, 3, 30)}, // a Sunday
        {3, QDate(2026, 3, 30), QDate(2026, 3, 23), QDate(2026, 3, 30)},
        {5, QDate(2026, 1, 15), QDate(2025, 12, 1), QDate(2026, 1, 1)},
        {6, QDate(2026, 3, 31), QDate(2026, 1, 1), QDate(2026, 4, 1)},
        {4, QDate(2024, 2, 29), QDate(2024, 2, 1), QDate(2024, 3, 1)},
        {7, QDate(2026, 12, 31), QDate(2026, 1, 1), QDate(2027, 1, 1)},
        {8, QDate(2026, 1, 1), QDate(2025, 1, 1), QDate(2026, 1, 1)},
        {1, QDate(2026, 1, 1), QDate(2025, 12, 31), QDate(2026, 1, 1)},
    };
    for (const TRange& r : ranges) {
        const TDayRange range = DateRangeOf(r.Kind, day(r.Today.year(), r.Today.month(), r.Today.day()));
        EXPECT_EQ(range.From, day(r.From.year(), r.From.month(), r.From.day())) << r.Kind << " " << r.Today.toString().toStdString();
        EXPECT_EQ(range.To, day(r.To.year(), r.To.month(), r.To.day())) << r.Kind << " " << r.Today.toString().toStdString();
    }
}

TEST(FilterScores, ParseAndFormat)
{
    // Blanks around the number and a leading plus are accepted. Text that is no number gives 0
    // instead of an error, and "+-2" counts as such text, not as -2.
    const std::pair<const char*, int> texts[] = {{" +12 ", 12}, {"-3", -3}, {"", 0}, {"x", 0}, {"+-2", 0}, {"7", 7}};
    for (const auto& [text, value] : texts)
        EXPECT_EQ(ParseScoreText(QString::fromLatin1(text)), value) << text;
    // Zero is written with a plus sign as well, so a formatted score always starts with a sign.
    EXPECT_EQ(FormatScoreText(0), QStringLiteral("+0"));
    EXPECT_EQ(FormatScoreText(-4), QStringLiteral("-4"));
    TmsMessage message;
    // Two score headers at once: setting the score must leave a single one with the new value,
    // neither adding to the old ones nor keeping the second.
    message.Headers << "X-Tavo-Score: +1" << "X-Tavo-Score: +2";
    SetJunkScore(message, 9);
    EXPECT_EQ(message.Headers, QByteArrayList{"X-Tavo-Score: +9"});
}

} // namespace
