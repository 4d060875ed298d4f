// Our classifier against an independent one (tests/data/bayes_oracle.py):
// 300 generated messages, learning from databases with fractional and
// mixed-case counts, the files both write, every score and token count.
#include "automation/CJunkMailService.h"
#include "automation/tests/JunkTestSupport.h"
#include "SorlaTestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

// Builds raw messages, headers and body, from one seeded random generator. Each draw moves the
// generator on, so adding or dropping a draw changes all that follows. The comparison does not
// depend on the exact messages, since both classifiers get the same bytes.
class TMessageMaker {
public:
    explicit TMessageMaker(unsigned seed) : FRandom(seed) {}

    QByteArray Message(bool junk)
    {
        QByteArrayList headers;
        // About one message in twenty has no headers at all. It begins with the blank line, and
        // the extra lines below are skipped for it too.
        if (Chance(95)) {
            headers << "From: " + Words(2, junk) + " <" + Word(junk) + "@" + Host() + ">";
            headers << "Subject: " + Words(Int(1, 8), junk);
            headers << "Received: from " + Host() + " (" + Host() + " [10.0.0." + QByteArray::number(Int(1, 254)) +
                           "])";
            headers << "\tby " + Host() + " with ESMTP id " + Noise(12);
        }
        // All ten lines are made for every message, and each is then kept with a chance of 30 in
        // 100. Some are odd on purpose: a line starting with a tab continues whatever header came
        // before it, one has no colon, and one is a second subject in capitals.
        const QByteArray extra[] = {
            "X-Tavo-Score: " + QByteArray::number(Int(0, 100)),
            "\tdetail " + Words(3, junk),
            "Message-ID: <" + Noise(20) + "@" + Host() + ">",
            "Content-Transfer-Encoding: quoted-printable",
            "SUBJECT: " + Words(2, junk).toUpper(),
            "X_Weird_Name: " + Words(2, junk),
            "no colon here " + Words(2, junk),
            "late colon: " + Words(1, junk),
            "X-Mailer: " + Noise(Int(5, 50)),
            "Content-Type: text/html; charset=\"utf-8\"",
        };
        for (const QByteArray& line : extra)
            if (!headers.isEmpty() && Chance(30))
                headers << line;
        QByteArray text;
        for (const QByteArray& line : headers)
            text += line + "\r\n";
        text += "\r\n";
        // Zero lines is allowed and gives a message with an empty body.
        const int lines = Int(0, 25);
        for (int i = 0; i < lines; ++i)
            text += BodyLine(junk) + "\r\n";
        return text;
    }

private:
    // Both ends are included, so an index into a list of n entries is Int(0, n - 1).
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    // 0 to count - 1, small ones more often.
    int Skewed(int count)
    {
        const int a = Int(0, count - 1);
        const int b = Int(0, count - 1);
        // The smaller of two draws favours the front of a list. For 25 words the first comes up
        // with 49 chances in 625 and the last with 1 in 625.
        return std::min(a, b);
    }

    // Shared words, and words each kind prefers; a skew makes some common.
    QByteArray Word(bool junk)
    {
        static const char* const shared[] = {"the", "and", "you", "your", "for", "this", "that", "with", "have",
                                             "are", "please", "here", "from", "today", "new", "more", "click",
                                             "time", "about", "now", "info", "mail", "all", "will", "can"};
        static const char* const spam[] = {"free", "offer", "cheap", "pills", "winner", "casino", "$1000",
                                           "viagra", "unsubscribe", "discount!!", "bonus", "credit", "loan",
                                           "amazing", "guaranteed", "act-now", "limited", "risk-free", "cash"};
        static const char* const ham[] = {"meeting", "agenda", "report", "minutes", "project", "review",
                                          "thanks", "lunch", "schedule", "budget", "draft", "attached", "team",
                                          "friday", "call", "notes", "release", "build", "it's"};
        // Of 100 picks, 35 give a shared word, 45 a word of one kind and 20 noise. The word of a
        // kind matches the message 85 times in 100, so the kinds overlap and scores do not all end
        // at the extremes. The numbers 25 and 19 are the lengths of the lists and must change with
        // them.
        const int pick = Int(0, 99);
        if (pick < 35)
            return shared[Skewed(25)];
        if (pick < 80) {
            const bool fromSpam = Chance(85) ? junk : !junk;
            return fromSpam ? spam[Skewed(19)] : ham[Skewed(19)];
        }
        return Noise(Int(1, 45));
    }

    QByteArray Words(int count, bool junk)
    {
        QByteArrayList words;
        for (int i = 0; i < count; ++i)
            words << Word(junk);
        return words.join(' ');
    }

    // Bytes of every kind a tokenizer must sort out.
    QByteArray Noise(int length)
    {
        // The last part holds bytes above 127, which drawn one at a time are mostly not valid
        // UTF-8. CR and LF are left out, so noise cannot break a line or end the headers early.
        static const QByteArray alphabet = QByteArray("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                                      "!$'-._@:=/<>\t ,;&?#%") +
                                           "\xC3\xA9\xE9\xC1\xFF\x80\xE1";
        QByteArray word;
        for (int i = 0; i < length; ++i)
            word += alphabet[Int(0, int(alphabet.size()) - 1)];
        return word;
    }

    QByteArray Host()
    {
        static const char* const hosts[] = {"mx.example.org", "mail.example.net", "relay.spam-house.biz",
                                            "smtp.corp.example.com", "a.b.c.d.e.f.example.info"};
        return hosts[Int(0, 4)];
    }

    QByteArray BodyLine(bool junk)
    {
        QByteArray line;
        const int words = Int(0, 14);
        // A single blank stands three times to be drawn more often. "..." and "/" join words
        // without any blank between them.
        static const char* const joints[] = {" ", " ", " ", ", ", ". ", "! ", " - ", "\t", "...", " = ", "/"};
        for (int i = 0; i < words; ++i)
            line += Word(junk) + joints[Int(0, 10)];
        // Adds a run of 20 to 35 equal letters to one line in ten, directly after the last joint.
        if (Chance(10))
            line += QByteArray(Int(20, 35), "wxyz"[Int(0, 3)]);
        return line;
    }

    std::mt19937 FRandom;
};

// Runs the Python classifier on the folder and returns the JSON object it prints. On failure it
// records the error output and returns an empty object, which the caller must check before using
// any value.
QJsonObject RunOracle(const QString& folder)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {SORLA_TEST_DATA + QStringLiteral("/bayes_oracle.py"), folder});
    // Waits at most 300000 ms, five minutes. A false return also covers an interpreter that could
    // not be started.
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TEST(BayesOracle, ScoresTokensAndFilesAgree)
{
    QTemporaryDir dir;
    const auto path = [&](const QString& name) { return dir.filePath(name); };
    // Starting databases as an older program or an editor left them.
    const QByteArray good = "MEETING=2.5\r\nagenda=.5\r\nFree=1.5\r\nFREE=2\r\nthe=7.25\r\nreport=3.1\r\n";
    // Free and FREE above are one token in two cases, and 1,75 has a decimal comma, so loading has
    // to merge and parse before any learning starts.
    const QByteArray spam = "cheap=1,75\r\nOFFER=4\r\nthe=2.01\r\nSUBJECT-free=6\r\nwinner=0.33\r\n";
    // The learner opens and changes only the "ours-" pair. The plain pair keeps the same starting
    // bytes in the folder handed to the script.
    for (const QString& name : {QStringLiteral("good.ini"), QStringLiteral("ours-good.ini")})
        WriteBytes(path(name), good);
    for (const QString& name : {QStringLiteral("spam.ini"), QStringLiteral("ours-spam.ini")})
        WriteBytes(path(name), spam);

    TMessageMaker maker(20261213);
    QByteArray learnList;
    QByteArray classifyList;
    TJunkMailService learner;
    ASSERT_TRUE(learner.OpenDatabases(path(QStringLiteral("ours-good.ini")), path(QStringLiteral("ours-spam.ini")),
                                      nullptr));
    QList<QByteArray> messages;
    for (int i = 0; i < 300; ++i) {
        // Three messages in ten are junk: 90 of the 300, and 45 of the 150 that are learnt.
        const bool junk = i % 10 < 3;
        messages << maker.Message(junk);
        const QByteArray name = "m" + QByteArray::number(i) + ".eml";
        WriteBytes(path(QString::fromLatin1(name)), messages.last());
        // Even messages are scored with a bias of 2.0 and odd ones with 2.001. The scoring loop
        // below must choose by the same rule, or the two sides compare different sums.
        classifyList += (i % 2 ? "2.001 " : "2.0 ") + name + "\n";
        // Only the first half is learnt, so the scores cover messages the databases have seen as
        // well as new ones.
        if (i >= 150)
            continue;
        learnList += (junk ? "spam " : "good ") + name + "\n";
        const auto message = MessageFromText(messages.last());
        if (junk)
            learner.BayesMessageIsSpam(*message, false);
        else
            learner.BayesMessageIsGood(*message, false);
    }
    WriteBytes(path(QStringLiteral("learn.txt")), learnList);
    WriteBytes(path(QStringLiteral("classify.txt")), classifyList);
    // The databases and both lists must be on disk before the script runs and the files are
    // compared.
    ASSERT_TRUE(learner.SaveDatabases(nullptr));

    const QJsonObject oracle = RunOracle(dir.path());
    ASSERT_FALSE(oracle.isEmpty());
    EXPECT_EQ(ReadBytes(path(QStringLiteral("ours-good.ini"))), ReadBytes(path(QStringLiteral("oracle-good.ini"))));
    EXPECT_EQ(ReadBytes(path(QStringLiteral("ours-spam.ini"))), ReadBytes(path(QStringLiteral("oracle-spam.ini"))));

    // Loaded again from disk, so scoring uses the counts as the files hold them and not the
    // learner's memory.
    const TBayesDB ourGood(path(QStringLiteral("ours-good.ini")));
    const TBayesDB ourSpam(path(QStringLiteral("ours-spam.ini")));
    // Totals are compared exactly, so both sides must add up their counts with the same rounding.
    EXPECT_EQ(ourGood.Total(), oracle.value(QStringLiteral("good_total")).toDouble());
    EXPECT_EQ(ourSpam.Total(), oracle.value(QStringLiteral("spam_total")).toDouble());
    const QJsonArray results = oracle.value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(results.size(), 300);
    int telling = 0;
    for (int i = 0; i < 300; ++i) {
        const QJsonObject expected = results.at(i).toObject();
        const auto message = MessageFromText(messages.at(i));
        TBayesDoc doc;
        doc.Bias = i % 2 ? 2.001 : 2.0;
        doc.TokenizeMessage(message->Headers, message->Body);
        const double score = doc.ScoreDocument(ourGood, ourSpam);
        // Scores may differ by rounding in the last places; the token counts further down may not
        // differ at all.
        EXPECT_NEAR(score, expected.value(QStringLiteral("score")).toDouble(), 1e-9) << "message " << i;
        telling += score < 0.1 || score > 0.9;
        QMap<QByteArray, float> tokens;
        const QJsonObject oracleTokens = expected.value(QStringLiteral("tokens")).toObject();
        // Token bytes travel through JSON as one character per byte. Reading them as Latin-1 gives
        // the bytes back, even where they are not valid UTF-8.
        for (auto it = oracleTokens.begin(); it != oracleTokens.end(); ++it)
            tokens.insert(it.key().toLatin1(), float(it.value().toDouble()));
        EXPECT_EQ(TokensOf(doc), tokens) << "message " << i;
    }
    EXPECT_GT(telling, 150) << "the messages are told apart, so the scores test something";
}

} // namespace
