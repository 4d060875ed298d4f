// The word database files: what loads from an old or edited file, what is
// written, and that nothing learnt is lost or skewed on the way.
#include "automation/tests/JunkTestSupport.h"
#include "SorlaTestPaths.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Data(const char* name) { return SORLA_TEST_DATA + QStringLiteral("/") + QLatin1String(name); }

// Counts are written with at most two decimals, without a leading zero or trailing zeros. A count
// that rounds to nothing gives empty text: 0.005f lies just below 0.005 as a float and vanishes,
// while 0.0051f becomes ".01". 16777217 has no 32-bit float, so the literal itself is already
// 16777216 before it is formatted.
TEST(BayesDatabase, FormatCount)
{
    const struct {
        float Count;
        const char* Text;
    } cases[] = {
        {12, "12"},       {3, "3"},          {1.25f, "1.25"}, {0.5f, ".5"},  {1.5f, "1.5"},
        {2.1f, "2.1"},    {0.995f, "1"},     {0.004f, ""},    {0.005f, ""}, {0.0051f, ".01"},
        {0.125f, ".13"},  {100, "100"},      {16777217.0f, "16777216"},         {1e20f, "100000002004087734272"},
        {-0.5f, "-.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TBayesDB::FormatCount(c.Count), QByteArray(c.Text)) << c.Count;
}

// A comma is taken as the decimal point and blanks around the number are ignored, but a second
// separator, hex, "inf" and a value too large for a float are refused.
TEST(BayesDatabase, ParseCount)
{
    const struct {
        const char* Text;
        bool Parses;
        float Count;
    } cases[] = {
        {"12", true, 12}, {"1.25", true, 1.25f}, {".5", true, 0.5f}, {"1,5", true, 1.5f},  {"5.", true, 5},
        {" 7 ", true, 7}, {"1e3", true, 1000},   {"abc", false, 0},  {"", false, 0},       {"1.2.3", false, 0},
        {"--1", false, 0}, {"1e999", false, 0},  {"1,5,0", false, 0}, {"0x10", false, 0},  {"inf", false, 0},
        {"0", true, 0}, {"007", true, 7}, {"9999999", true, 9999999.0f}, {"16777217", true, 16777216.0f},
        {"123456789", true, 123456789.0f}, {"+3", true, 3},
    };
    for (const auto& c : cases) {
        float count = 0;
        EXPECT_EQ(TBayesDB::ParseCount(c.Text, count), c.Parses) << c.Text;
        // For refused text only the return value is checked, so callers cannot read from this test
        // what is left in count.
        if (c.Parses) {
            EXPECT_EQ(count, c.Count) << c.Text;
        }
    }
}

TEST(BayesDatabase, HandEditedFileLoads)
{
    const TBayesDB db(Data("db-hand-edited.ini"));
    EXPECT_TRUE(db.LoadError().isEmpty());
    const float longCount = float(1234567890123456.0); // 16 of its 20 characters
    const QMap<QByteArray, float> expected = {
        {"zebra", 3}, {"apple", 1.25f}, {"half", 1.5f}, {"long", longCount},
        {"Cheap", 5}, {QByteArray(70000, 'x'), 4}, {"\xc3\xa9t\xc3\xa9", 2},
    };
    EXPECT_EQ(TokensOf(db), expected) << "unsorted lines, '1,5', a long count, one token in two cases";
    EXPECT_EQ(db.DroppedLines(), 5) << "free=abc, an empty token, no '=', two lines of binary garbage";
    // Cheap enters as its two lines, 2 and 3, which the token map shows merged to 5. The long
    // count is added as the float that is stored, not as the decimal number in the file.
    EXPECT_EQ(db.Total(), 3 + 1.25 + 1.5 + double(longCount) + 2 + 3 + 4 + 2);
}

TEST(BayesDatabase, MissingFolderAndEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("not/yet/DBGood.ini"));
    TBayesDB missing(path);
    // The folder is there before Save has run, so constructing the database is what creates it.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("not/yet"))).isDir());
    EXPECT_EQ(missing.TokenCount(), 0);
    EXPECT_TRUE(missing.LoadError().isEmpty());
    EXPECT_TRUE(missing.Save(nullptr));
    EXPECT_FALSE(QFile::exists(path)) << "nothing changed, nothing written";

    // From here on the file exists with zero bytes, which must load like a missing one.
    WriteBytes(path, QByteArray());
    const TBayesDB empty(path);
    EXPECT_EQ(empty.TokenCount(), 0);
    EXPECT_EQ(empty.Total(), 0);
}

TEST(BayesDatabase, LearningOneMessageGivesTheGoldenFile)
{
    QTemporaryDir dir;
    const auto message = MessageFromText(ReadBytes(Data("learn-one-message.eml")));
    TBayesDB db(dir.filePath(QStringLiteral("DBSpam.ini")));
    TBayesDoc doc;
    doc.TokenizeMessage(message->Headers, {});
    // Headers and body are learnt as two documents, one AddDocument call each. The golden file and
    // the total of 25 hold for this split.
    db.AddDocument(doc);
    doc.TokenizeMessage({}, message->Body);
    db.AddDocument(doc);
    EXPECT_FALSE(db.Unchanged());
    ASSERT_TRUE(db.Save(nullptr));
    EXPECT_TRUE(db.Unchanged());
    EXPECT_EQ(ReadBytes(db.FileName), ReadBytes(Data("learn-one-message.DBSpam.ini")));
    EXPECT_EQ(db.Total(), 25);
}

// Load, learn, unlearn: the same bytes again, whatever the locale says.
void ExpectRoundTrip(const char* why)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DBGood.ini"));
    // The counts are already spelt the way FormatCount writes them, ".5" and not "0.5", and the
    // lines end in CR LF; otherwise a rewritten file could not match byte for byte.
    const QByteArray original = "zeta=12\r\nmid=1.25\r\nalpha=.5\r\n";
    WriteBytes(path, original);
    TBayesDB db(path);
    TBayesDoc doc;
    // "mid" raises a fractional count the file has, from 1.25 to 2.25, and "new" makes a token it
    // lacks. Unlearning has to undo both.
    doc.TokenizeBody("mid new new");
    db.AddDocument(doc);
    EXPECT_EQ(db.StoredCount("mid"), 2.25f);
    db.RemoveDocument(doc);
    EXPECT_EQ(db.TokenCount(), 3) << why << ": unlearnt down to 0 deletes the token";
    ASSERT_TRUE(db.Save(nullptr));
    EXPECT_EQ(ReadBytes(path), original) << why;
}

TEST(BayesDatabase, ChangeAndChangeBackSavesTheSameBytes)
{
    ExpectRoundTrip("default locale");
    // Keeps the present default, because setDefault works for the whole process and later tests
    // would otherwise run under the locale set here.
    const QLocale before;
    // German writes a decimal comma, so a count formatted or parsed through the default locale
    // would turn 1.25 into "1,25" and fail the byte comparison.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ExpectRoundTrip("German locale");
    QLocale::setDefault(QLocale::c());
    ExpectRoundTrip("C locale");
    QLocale::setDefault(before);
}

TEST(BayesDatabase, UnlearningWhatWasNeverLearnt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DBSpam.ini"));
    WriteBytes(path, "shared=3\r\nother=2\r\n");
    TBayesDB db(path);
    TBayesDoc doc;
    doc.TokenizeBody("shared unknown");
    db.RemoveDocument(doc);
    // "shared" goes from 3 to 2, and "unknown" gets no entry with a negative count. The total
    // falls from 5 to 4, by what was really taken away and not by the two words of the document.
    EXPECT_EQ(TokensOf(db), (QMap<QByteArray, float>{{"shared", 2}, {"other", 2}}));
    EXPECT_EQ(db.Total(), 4);
}

TEST(BayesDatabase, MergeSumsInSinglePrecision)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DBSpam.ini"));
    WriteBytes(path, "big=16777216\r\n");
    TBayesDB db(path);
    TBayesDoc doc;
    doc.TokenizeBody("big");
    db.AddDocument(doc);
    EXPECT_EQ(db.StoredCount("big"), 16777216.0f) << "2^24 + 1 is no 32-bit float";
    // The total must follow the stored counts: 16777216 + 1 rounds back to 16777216, so the total
    // grows by 0, not by 1.
    EXPECT_EQ(db.Total(), 16777216.0) << "the change summed as stored: nothing";
}

TEST(BayesDatabase, FractionalChangesSumInAscendingTokenOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DBSpam.ini"));
    // Neither the file nor the text below has its tokens in ascending order, so the expected sum
    // cannot come out by keeping either order.
    WriteBytes(path, "zulu=0.7\r\nalpha=0.1\r\nmid=3\r\n");
    TBayesDB db(path);
    const double loaded = db.Total();
    TBayesDoc doc;
    doc.TokenizeBody("zulu new alpha mid");
    db.AddDocument(doc);
    float change = 0;
    // Each step is what the float count really grew by, which can differ from 1 in the last bits.
    // Float sums depend on their order, and the total is compared exactly, so this list must stay
    // in ascending token order.
    for (const float stored : {0.1f, 3.0f, 0.0f, 0.7f}) // alpha, mid, new, zulu
        change += (stored + 1) - stored;
    EXPECT_EQ(db.Total(), loaded + double(change));
    EXPECT_EQ(db.StoredCount("zulu"), 0.7f + 1);
}

TEST(BayesDatabase, SaveMarksUnchangedAndFailedSaveKeepsChanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DBGood.ini"));
    TBayesDB db(path);
    TBayesDoc doc;
    doc.TokenizeBody("hello world");
    db.AddDocument(doc);
    ASSERT_TRUE(db.Save(nullptr));
    // With the file gone, a second Save that wrote anything would be seen by the file coming back.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(db.Save(nullptr));
    EXPECT_FALSE(QFile::exists(path)) << "an unchanged database is not written again";

    // A plain file stands where the folder would have to be, so the folder cannot be made and the
    // write must fail.
    WriteBytes(dir.filePath(QStringLiteral("blocker")), "a file where a folder should be");
    TBayesDB blocked(dir.filePath(QStringLiteral("blocker/DBGood.ini")));
    blocked.AddDocument(doc);
    QString error;
    EXPECT_FALSE(blocked.Save(&error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("DBGood.ini: "))) << error.toStdString();
    // A failed Save must leave the database marked as changed, or the next Save would skip the
    // write and the learnt counts would be lost.
    EXPECT_FALSE(blocked.Unchanged());
}

} // namespace
