// Our condition engine against an independent one (tests/data/filter_oracle.py):
// generated rules over generated messages, every verdict, the junk score and
// the detail lines the body phrases add.
#include "FilterTestSupport.h"
#include "SorlaTestPaths.h"

#include "automation/CJunkScore.h"
#include "foundation/CDateTime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>

namespace {

// Generates random rules and messages from one fixed seed, writes both as JSON into a temporary
// folder and runs a Python script over that folder. The script's answers come back as one flat
// array, rule by rule, and are compared with what TFilterConditions returns and leaves in the
// message headers. TGenerator draws the data, RuleJson turns a rule into the script's form, and
// the fixture pins the engine's clock and writes the two junk list files. Rules are drawn before
// messages from the same random stream, so an added or removed draw changes what follows it.
constexpr int kRules = 40;
constexpr int kMessages = 1000;
// Both sides must agree on this day: the engine gets it through Context.Now, the script through
// "today" in the input. It is the last day of a 31-day month that follows a 28-day one, so month
// ranges cannot be had by keeping the day number.
const QDate kToday(2026, 3, 31);

// Mixed case on purpose, and several words also stand in the body phrase list that SetUp writes,
// so phrases do hit. "it's" brings in a character that is not a letter.
const char* const kWords[] = {"free", "money", "Lunch", "meeting", "offer", "WINNER", "report", "cheap",
                              "click", "here", "team", "Friday", "bonus", "notes", "cash", "it's"};
// The sender list in SetUp names shop.test as a whole host and example.org within one address;
// home.test is not in it at all.
const char* const kHosts[] = {"example.org", "spam.test", "home.test", "shop.test"};

// Repeatable for one seed as long as the draws keep their order. The engine's output is fixed by
// the C++ standard but uniform_int_distribution's is not, so another standard library may give
// other rules and messages.
class TGenerator {
public:
    explicit TGenerator(unsigned seed) : FRandom(seed) {}

    // Lines end in a bare LF here. The script sees that text as it is, while ParseMessageText
    // turns the line ends into CR LF for our side.
    QByteArray Message()
    {
        QByteArrayList lines;
        lines << "From: " + (Chance(60) ? Words(2) + " <" + Address() + ">" : Address());
        lines << "To: " + Addresses(Int(1, 4));
        if (Chance(50))
            lines << "Cc: " + Addresses(Int(1, 3));
        // One message in ten has no subject, and about one in seven of the rest is all upper case,
        // so the %uppercase% rows have something to find.
        if (Chance(90))
            lines << "Subject: " + (Chance(15) ? Words(Int(1, 4)).toUpper() : Words(Int(1, 5)));
        if (Chance(85))
            lines << "Date: " + DateText();
        if (Chance(50))
            lines << "X-Mailer: " + Words(Int(1, 2));
        if (Chance(30))
            lines << "X-Mark: " + QByteArray::number(Int(1, 8));
        // The number comes with a plus, a minus, no sign or a second blank before it, so scores
        // run from -20 to 20 and the header's parsing is tested along with the comparison.
        if (Chance(40))
            lines << "X-Tavo-Score: " + Pick(QByteArrayList{"+", "-", "", " "}) + QByteArray::number(Int(0, 20));
        lines << "X-Tavo-ServerSize: " + QByteArray::number(Int(1, 10000));
        QByteArray text = lines.join("\n") + "\n\n";
        // Zero lines is a valid draw and leaves a message with headers and an empty body.
        const int body = Int(0, 6);
        for (int i = 0; i < body; ++i)
            text += Words(Int(1, 8)) + "\n";
        return text;
    }

    TtwFilter Rule()
    {
        TtwFilter rule;
        const int rows = Int(1, 3);
        for (int row = 0; row < rows; ++row) {
            Row(rule, row);
            // Joiner row - 1 links the previous row to this one. The cast needs fjOr to fjUnless
            // to be consecutive; fjNone is kept out of the draw because it would end the chain
            // early.
            if (row > 0)
                rule.Joiners[row - 1] = TFilterJoiner(Int(fjOr, fjUnless));
        }
        // With two rows in the chain, rows 0 and 1 are used, row 2 stays empty and row 3 is
        // filled, while joiners 1 and 2 remain fjNone. Three rows reach index 4 at most, inside
        // the six a rule has.
        if (Chance(15)) // rows behind an empty joiner must stay unread
            Row(rule, rows + 1);
        rule.WordCharsOnly = Chance(20) ? 1 : 0;
        return rule;
    }

private:
    // Both ends are included, and low must not exceed high, so Pick needs a list with at least one
    // entry.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    QByteArray Pick(const QByteArrayList& list) { return list.at(Int(0, int(list.size()) - 1)); }
    QByteArray Word() { return kWords[Int(0, std::size(kWords) - 1)]; }
    QByteArray Words(int count)
    {
        QByteArrayList words;
        for (int i = 0; i < count; ++i)
            words << Word();
        return words.join(' ');
    }
    QByteArray Address() { return Word().toLower().replace("'", "") + "@" + kHosts[Int(0, std::size(kHosts) - 1)]; }
    QByteArray Addresses(int count)
    {
        QByteArrayList list;
        for (int i = 0; i < count; ++i)
            list << Address();
        return list.join(", ");
    }
    QByteArray DateText()
    {
        // Most dates fall from 20 January to 10 April 2026, where the day, week and month ranges
        // lie. The others reach from November 2024 to January 2027, which covers last year and
        // days outside every range.
        const QDate day = Chance(60) ? kToday.addDays(Int(-70, 10)) : kToday.addDays(Int(-500, 300));
        // The C locale gives English day and month names whatever the machine's language. Noon UTC
        // stays on the same calendar day in a time zone less than twelve hours from UTC.
        return QLocale::c().toString(day, QStringLiteral("ddd, dd MMM yyyy")).toLatin1() + " 12:00:00 +0000";
    }

    // Draws 0 to 6 each make one special kind of row with a value that suits it, and the remaining
    // three draws make plain text rows. Pairing field and value at random would give mostly
    // senseless rows that match nothing.
    void Row(TtwFilter& rule, int row)
    {
        static const char* const fields[] = {"Subject", "From", "To", "Cc", "X-Mailer", "%body%", "%headers%",
                                             "%message%", "%recipients%"};
        static const char* const numbers[] = {"%sizeatmost%", "%sizeatleast%", "%junkatmost%", "%junkatleast%",
                                              "%recipientsatmost%", "%recipientsatleast%"};
        static const char* const dates[] = {"%dateon%", "%datebefore%", "%dateafter%"};
        static const char* const ranges[] = {"%today%", "%yesterday%", "%thisweek%", "%lastweek%", "%thismonth%",
                                             "%lastmonth%", "%past3months%", "%thisyear%", "%lastyear%"};
        static const char* const forms[] = {"%uppercase%:\"subject\"", "%lowercase%:\"subject\"",
                                            "%header%:\"subject\""};
        QByteArray field, value;
        switch (Int(0, 9)) {
        case 0:
            field = Pick({"%sizeatmost%", "%sizeatleast%"});
            value = Chance(10) ? "x" : QByteArray::number(Int(0, 10000));
            break;
        case 1:
            // Starts at index 2 to skip the two size fields, which case 0 covers with limits up to
            // 10000. The limits here, -5 to 20, suit scores and recipient counts.
            field = numbers[Int(2, 5)];
            value = Chance(10) ? "x" : QByteArray::number(Int(-5, 20));
            break;
        case 2:
            field = dates[Int(0, 2)];
            value = ranges[Int(0, std::size(ranges) - 1)];
            break;
        case 3:
            field = Pick({"%marked%", "%markedas%"});
            // The mark is written bare, in percent signs, with blanks around it and empty.
            // Messages carry marks 1 to 8, so 3 and 5 do occur.
            value = Pick({"3", "%3%", " 5 ", ""});
            break;
        case 4:
            field = Pick({"From", "To", "%recipients%"});
            value = "%junksenders%";
            break;
        case 5:
            field = Pick({"%body%", "Subject"});
            value = "%junkbody%";
            break;
        case 6:
            field = "Subject";
            value = forms[Int(0, 2)];
            break;
        default:
            field = fields[Int(0, std::size(fields) - 1)];
            // Each later draw happens only if the earlier ones failed, so the shares are about 8
            // percent empty, 28 two words, 13 an address and 52 a single word.
            value = Chance(8) ? QByteArray() : Chance(30) ? Words(2) : Chance(20) ? Address() : Word();
            if (Chance(20))
                value = value.toUpper();
            break;
        }
        rule.ConditionFields[row] = QString::fromLatin1(field);
        rule.ConditionValues[row] = QString::fromLatin1(value);
        rule.NotFlags[row] = Chance(30);
        rule.MatchCase[row] = Chance(30);
    }

    std::mt19937 FRandom;
};

// Writes out all rows, used or not, so the script has to find the end of the chain by itself just
// as the engine does.
QJsonObject RuleJson(const TtwFilter& rule)
{
    QJsonArray rows, joiners;
    for (int i = 0; i < kFilterRows; ++i)
        rows.append(QJsonObject{{QStringLiteral("field"), rule.ConditionFields[i]},
                                {QStringLiteral("value"), rule.ConditionValues[i]},
                                {QStringLiteral("not"), rule.NotFlags[i]},
                                {QStringLiteral("case"), rule.MatchCase[i]}});
    // The joiner's number is the index into the names, so this list must keep the order of the
    // TFilterJoiner values, with none at 0.
    for (const TFilterJoiner joiner : rule.Joiners)
        joiners.append(QStringLiteral("none,or,and,unless").split(',').at(joiner));
    return {{QStringLiteral("rows"), rows},
            {QStringLiteral("joiners"), joiners},
            {QStringLiteral("wordchars"), rule.WordCharsOnly == 1}};
}

// Looks at every row, even one behind an empty joiner that is not evaluated. A needless yes costs
// just one extra parse, whereas a missed one would let points leak into later comparisons.
bool AddsPoints(const TtwFilter& rule)
{
    return std::any_of(rule.ConditionValues.begin(), rule.ConditionValues.end(),
                       [](const QString& value) { return value.startsWith(QStringLiteral("%junkbody%")); });
}

class FilterOracle : public ::testing::Test, public FilterStoreFixture {
protected:
    void SetUp() override
    {
        Engine.Context.Now = [] { return DateTimeUtil::FromQDateTime(QDateTime(kToday, QTime(12, 0))); };
        Engine.Context.ListFiles.Senders = Dir.path() + QStringLiteral("/junksender.txt");
        Engine.Context.ListFiles.Body = Dir.path() + QStringLiteral("/junkbody.txt");
        // Covers a comment, a blank line, a name with no host, a host alone and an address with
        // text after a comma. Generated addresses are lower case, so "WINNER@" also tests whether
        // case counts.
        Write(Engine.Context.ListFiles.Senders, "#\"money@spam.test is a comment\n\nWINNER@\nshop.test\n"
                                                "cash@example.org, more\n");
        // The odd lines matter: points that are no number, negative points, and "click,here,4",
        // where a comma stands inside the phrase as well as before the points.
        Write(Engine.Context.ListFiles.Body, "#\"free,9\n\"free money\",5\nwinner,3\ncheap,x\noffer,-2\n"
                                             "click,here,4\n\"Friday\",1\n");
    }
    // ASSERT_TRUE needs a function returning void. A failure leaves Write alone, and the caller
    // carries on.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(FilterOracle, GeneratedRulesOverGeneratedMessages)
{
    TGenerator generator(4812);
    std::vector<TtwFilter> rules;
    QByteArrayList messages;
    QJsonArray rulesJson, messagesJson;
    for (int i = 0; i < kRules; ++i) {
        rules.push_back(generator.Rule());
        rulesJson.append(RuleJson(rules.back()));
    }
    for (int i = 0; i < kMessages; ++i) {
        messages << generator.Message();
        messagesJson.append(QString::fromLatin1(messages.back()));
    }
    Write(Dir.path() + QStringLiteral("/input.json"),
          QJsonDocument(QJsonObject{{QStringLiteral("today"), kToday.toString(Qt::ISODate)},
                                    {QStringLiteral("rules"), rulesJson},
                                    {QStringLiteral("messages"), messagesJson}})
              .toJson());

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {SORLA_TEST_DATA + QStringLiteral("/filter_oracle.py"), Dir.path()});
    // Waits up to five minutes. An interpreter that cannot start also ends up here, as
    // waitForFinished returns false then.
    ASSERT_TRUE(python.waitForFinished(300000) && python.exitCode() == 0) << python.readAllStandardError().toStdString();
    const QJsonArray expected = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // Output that is not JSON parses to an empty array and fails here, before the loops index into
    // it.
    ASSERT_EQ(expected.size(), kRules * kMessages);

    std::vector<std::unique_ptr<TmsMessage>> parsed;
    for (const QByteArray& text : messages)
        parsed.push_back(ParseMessageText(text));
    // Both loops stop at 20 differences, since one wrong rule could otherwise print a thousand
    // messages.
    int failures = 0, matches = 0;
    for (int r = 0; r < kRules && failures < 20; ++r)
        for (int m = 0; m < kMessages && failures < 20; ++m) {
            // The script's answers are ordered by rule, then message: rule 2 with message 5 is
            // entry 2005.
            const QJsonObject want = expected.at(r * kMessages + m).toObject();
            TtwFilter rule = rules[r];
            // Only the body phrases change a message; their rules get a fresh copy.
            std::unique_ptr<TmsMessage> fresh;
            TmsMessage* message = parsed[m].get();
            if (AddsPoints(rule)) {
                fresh = ParseMessageText(messages[m]);
                message = fresh.get();
            }
            const bool verdict = TFilterConditions(Engine.Context).EvaluateConditions(rule, flkIncoming, *message);
            matches += verdict;
            // Must be read after EvaluateConditions, which is what adds the detail lines.
            const QStringList details = GetHeaderFields(message->Headers, QStringLiteral("X-Tavo-Score-Detail"));
            const QJsonArray wantDetails = want.value(QStringLiteral("details")).toArray();
            bool same = verdict == want.value(QStringLiteral("match")).toBool() &&
                        JunkScoreOf(*message) == want.value(QStringLiteral("score")).toInt() &&
                        details.size() == wantDetails.size();
            // An expected detail is a pair of strings, points and phrase. For "+5" and "free
            // money" our line must start with "+5 " and contain the quoted phrase followed by an
            // opening bracket; the rest of the line is not compared.
            for (int d = 0; same && d < details.size(); ++d) {
                const QJsonArray detail = wantDetails.at(d).toArray();
                same = details[d].startsWith(detail.at(0).toString() + QLatin1Char(' ')) &&
                       details[d].contains(QStringLiteral(" \"%1\" (").arg(detail.at(1).toString()));
            }
            if (!same) {
                ++failures;
                ADD_FAILURE() << "rule " << r << " " << QJsonDocument(RuleJson(rules[r])).toJson().toStdString()
                              << "message " << m << ":\n" << messages[m].toStdString() << "ours " << verdict
                              << " score " << JunkScoreOf(*message) << " details "
                              << details.join(QLatin1Char('|')).toStdString() << "\noracle "
                              << QJsonDocument(want).toJson(QJsonDocument::Compact).toStdString();
            }
        }
    // Both answers must occur often, or the comparison proves little.
    EXPECT_GT(matches, kRules * kMessages / 10);
    // Of the 40,000 pairs, more than 4,000 and fewer than 36,000 must match. A run cut short by 20
    // failures may miss the lower bound as well.
    EXPECT_LT(matches, kRules * kMessages * 9 / 10);
}

} // namespace
