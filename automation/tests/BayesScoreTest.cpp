// Scores over tiny hand-made databases: when a token counts, how it weighs,
// which twenty decide.
#include "automation/tests/JunkTestSupport.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// What the scorer makes of a probability: cut to 8 decimals, clamped.
double Cut(double p) { return std::clamp(std::trunc(p * 100000000) / 100000000, 0.0001, 0.9999); }

// Writes small database files into a folder of its own for each test, loads them and scores a list
// of tokens. Score replaces both files on every call, so one test can score many pairs without
// counts carrying over.
class BayesScore : public ::testing::Test {
protected:
    QTemporaryDir Dir;

    std::unique_ptr<TBayesDB> Database(const QString& name, const QByteArray& text)
    {
        // Null and empty differ here: a null text removes the file, so the database starts without
        // one, while an empty text that is not null writes a file of zero bytes.
        if (text.isNull())
            QFile::remove(Dir.filePath(name));
        else
            WriteBytes(Dir.filePath(name), text);
        return std::make_unique<TBayesDB>(Dir.filePath(name));
    }

    double Score(const QByteArray& good, const QByteArray& junk, const QByteArrayList& tokens, double bias = 2.0)
    {
        const auto g = Database(QStringLiteral("good.ini"), good);
        const auto s = Database(QStringLiteral("spam.ini"), junk);
        TBayesDoc doc;
        doc.Bias = bias;
        for (const QByteArray& token : tokens)
            doc.AddToken(token);
        return doc.ScoreDocument(*g, *s);
    }
};

// The evidence for a token is 2g + s. At 5 it still stays at 0.5, and at 6 it counts: 2 and 2 give
// 0.02 / (0.02 + 2 * 0.02), a third, cut to 0.33333333. With a single telling token the document's
// score is that token's probability.
TEST_F(BayesScore, EvidenceThreshold)
{
    // Each database holds 100 counts, so a count of n is a probability of n / 100.
    const struct {
        QByteArray Good, Junk;
        double Expected;
        const char* Why;
    } cases[] = {
        {"tok=2\r\nrest=98\r\n", "tok=1\r\nrest=99\r\n", 0.5, "2g + s = 5: neutral"},
        {"tok=1\r\nrest=99\r\n", "tok=3\r\nrest=97\r\n", 0.5, "g + 3 = 5: neutral"},
        {"tok=2\r\nrest=98\r\n", "tok=2\r\nrest=98\r\n", Cut(0.02 / (0.02 + 2 * 0.02)), "2g + s = 6 counts"},
        {"rest=100\r\n", "tok=6\r\nrest=94\r\n", 0.9999, "junk only: 1, clamped"},
        {"tok=6\r\nrest=94\r\n", "rest=100\r\n", 0.0001, "good only: 0, clamped"},
        {"rest=100\r\n", "rest=100\r\n", 0.5, "absent everywhere"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Score(c.Good, c.Junk, {"tok"}), c.Expected, 1e-12) << c.Why;
}

// The bias multiplies the good side: s / (s + bias * g). With equal shares of 0.03 that is 1 / 3 =
// 0.33333333 for 2.0 and about 0.33322 for 2.001, a gap that survives the cut to 8 decimals.
TEST_F(BayesScore, Bias)
{
    const QByteArray both = "tok=3\r\nrest=97\r\n";
    EXPECT_NEAR(Score(both, both, {"tok"}, 2.0), Cut(1 / 3.0), 1e-12);
    EXPECT_NEAR(Score(both, both, {"tok"}, 2.001), Cut(1 / 3.001), 1e-12);
    EXPECT_NE(Cut(1 / 3.0), Cut(1 / 3.001)) << "the default bias 20 tells apart";
}

TEST_F(BayesScore, NearlyEmptyDatabase)
{
    // Below a total of 0.0001 every token counts 0.0001 there.
    const auto empty = Database(QStringLiteral("empty.ini"), QByteArray());
    EXPECT_EQ(empty->CountOf("anything"), 0.0001);
    EXPECT_EQ(empty->TokenProbability("anything"), 0.0001);
    // A total of 0.00005 is above zero but still under the limit, so a token the file lacks also
    // counts 0.0001.
    const auto tiny = Database(QStringLiteral("tiny.ini"), "dust=0.00005\r\n");
    EXPECT_EQ(tiny->CountOf("other"), 0.0001);
    const auto some = Database(QStringLiteral("some.ini"), "spam=10\r\n");
    EXPECT_EQ(some->CountOf("absent"), 0);
    // The database gives the plain share, 10 of 10; the clamp to 0.9999 belongs to the scorer.
    EXPECT_EQ(some->TokenProbability("SPAM"), 1);

    // The result is about 0.9998, just under the clamp at 0.9999, so the small good count can be
    // seen in the score.
    EXPECT_NEAR(Score(QByteArray(), "spam=10\r\n", {"spam"}), Cut(1 / (1 + 2 * 0.0001)), 1e-12)
        << "good counts 0.0001: the token is not certain junk";
    EXPECT_EQ(Score(QByteArray(), QByteArray(), {"spam"}), 0.5) << "two empty databases";
    QByteArrayList many;
    for (int i = 0; i < 40; ++i)
        many << "token" + QByteArray::number(i);
    EXPECT_EQ(Score(QByteArray(), QByteArray(), many), 0.5) << "lookups asked for ahead in tables without slots";
    EXPECT_EQ(Score(QByteArray(), "spam=10\r\n", many), 0.5) << "and in a database that never held them";
}

TEST_F(BayesScore, TwentyMostTellingTokensDecide)
{
    QByteArray good;
    QByteArrayList goodOnly;
    for (int i = 0; i < 20; ++i) {
        // These names sort after "0spam" and before "zspam", which the cases below rely on.
        goodOnly << "aaa" + QByteArray::number(100 + i);
        good += goodOnly.last() + "=6\r\n";
    }
    const QByteArray junk = "zspam=6\r\n0spam=6\r\n";
    const double twenty = Score(good, junk, goodOnly);
    const double p = std::pow(0.0001, 20);
    // Twenty tokens clamped to 0.0001 give a product of 1e-80, so the tolerance has to be far
    // smaller still to test anything.
    EXPECT_NEAR(twenty, p / (p + std::pow(0.9999, 20)), 1e-90);
    EXPECT_EQ(Score(good, junk, goodOnly + QByteArrayList{"zspam"}), twenty)
        << "a junk-only token as far from 0.5 but sorting after twenty others is left out";
    // All these tokens lie 0.4999 away from 0.5, so the name breaks the tie. "0spam" pushes out
    // one good token, and the score rises from about 1e-80 to about 1e-72.
    EXPECT_GT(Score(good, junk, goodOnly + QByteArrayList{"0spam"}), twenty)
        << "sorting before them it is taken, clamped to 0.9999";
    EXPECT_EQ(Score(good, junk, goodOnly + QByteArrayList{"neutral"}), twenty) << "a neutral token adds nothing";
}

// A probability of 0.5 halves the product for junk and the product for good alike, so it cancels
// out. Halving is exact in binary, which is why the scores are compared for equality.
TEST_F(BayesScore, TokensOfExactlyHalfChangeNothing)
{
    // "even" is 0.06 / (0.06 + 2 * 0.03) = 0.5 exactly; absent tokens are 0.5 too.
    const QByteArray good = "even=3\r\nham=6\r\nrest=91\r\n";
    const QByteArray junk = "even=6\r\nspam=6\r\nwin=20\r\nrest=68\r\n";
    // "even" has evidence 2 * 3 + 6 = 12, so it is really weighed and comes out at one half, while
    // the absent tokens are neutral for want of evidence.
    QByteArrayList neutral{"even"};
    for (int i = 0; i < 30; ++i)
        neutral << "absent" + QByteArray::number(i);
    for (const QByteArrayList& telling : {QByteArrayList{"spam"}, QByteArrayList{"ham", "win"},
                                          QByteArrayList{"ham", "spam", "win"}})
        EXPECT_EQ(Score(good, junk, telling + neutral), Score(good, junk, telling))
            << telling.join(' ').constData() << ": fewer than twenty tell, the rest fill up with 0.5";
    EXPECT_EQ(Score(good, junk, neutral), 0.5) << "nothing tells";
}

TEST_F(BayesScore, OneDocumentScoresMessageAfterMessage)
{
    // A document keeps room from one score to the next: a long message's
    // telling tokens must not reach the next, shorter one.
    const auto good = Database(QStringLiteral("good.ini"), "ham=60\r\nrest=40\r\n");
    const auto junk = Database(QStringLiteral("spam.ini"), "spam=60\r\nwin=30\r\nrest=10\r\n");
    TBayesDoc reused;
    QByteArrayList longer{"spam", "win"};
    for (int i = 0; i < 40; ++i)
        longer << "absent" + QByteArray::number(i);
    // Each shorter list follows a longer or more telling one. If "spam" and "win" stayed behind
    // from the first round, "ham" would score too high and "nothing" would not be 0.5.
    for (const QByteArrayList& tokens : {longer, QByteArrayList{"ham"}, QByteArrayList{"nothing"}, longer}) {
        reused.Clear();
        TBayesDoc fresh;
        for (const QByteArray& token : tokens) {
            reused.AddToken(token);
            fresh.AddToken(token);
        }
        // The fresh document has no past, so its score is the reference for the reused one.
        EXPECT_EQ(reused.ScoreDocument(*good, *junk), fresh.ScoreDocument(*good, *junk)) << tokens.size();
    }
}

// Without tokens nothing speaks for either side, and the score is exactly neutral.
TEST_F(BayesScore, EmptyDocument)
{
    EXPECT_EQ(Score("tok=10\r\n", "tok=10\r\n", {}), 0.5);
}

TEST_F(BayesScore, LookupsIgnoreCase)
{
    // The token is junk only with evidence 6, so a lookup that missed the other spelling would
    // show as 0.5 instead of the clamped 0.9999.
    EXPECT_EQ(Score("rest=100\r\n", "SUBJECT-Cheap=6\r\nrest=94\r\n", {"subject-cheap"}), 0.9999);
}

} // namespace
