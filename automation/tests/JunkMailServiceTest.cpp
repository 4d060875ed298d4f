// The junk service: learning and unlearning through the controller's
// operations, the junk and good commands, loading and saving both databases.
#include "automation/CJunkMailService.h"
#include "automation/tests/JunkTestSupport.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "mail/model/CIndexItem.h"
#include "shell/CSettingsSections.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Drives TJunkMailService from learning a message to the bytes of its two database files, with the
// message window's commands replaced by a recorder that keeps them as text. The JunkMailService
// fixture joins the service to that recorder, to program settings and to recorded prompts, all
// over a temporary folder. The databases must be opened first; learning then changes memory, and
// the files change on SaveDatabases or when the save flag is given. JunkLearntHeaders builds on
// this with both databases already trained.
class TRecordingJunkCommands : public IJunkMessageCommands {
public:
    QStringList Calls;
    void ClassifyMessages(bool learnAsJunk, bool tagOnly, bool unlearn) override
    {
        // QString::arg prints a bool as 1 or 0, so learning as junk without tagging or unlearning
        // reads "ClassifyMessages 1 0 0".
        Calls << QStringLiteral("ClassifyMessages %1 %2 %3").arg(learnAsJunk).arg(tagOnly).arg(unlearn);
    }
    void DeleteSelected(bool toJunk) override { Calls << QStringLiteral("DeleteSelected %1").arg(toJunk); }
    void DeleteMessage(TIndexItem* item, bool toTrash, bool linkOnly, bool selectNext, bool toJunk) override
    {
        // The item shows as a word rather than an address, which would differ from run to run.
        Calls << QStringLiteral("DeleteMessage %1 %2 %3 %4 %5")
                     .arg(item ? QStringLiteral("item") : QStringLiteral("-"))
                     .arg(toTrash)
                     .arg(linkOnly)
                     .arg(selectNext)
                     .arg(toJunk);
    }
};

// A message of its own words, so learning one shows in the counts.
std::unique_ptr<TmsMessage> Numbered(int n, const QByteArray& topic)
{
    // The number goes into the sender, the subject and the body. The same number and topic give
    // the same text again, and the unlearning tests rely on that to take back exactly what was
    // learnt.
    const QByteArray id = QByteArray::number(n);
    return MessageFromText("From: sender" + id + "@example.org\r\nSubject: " + topic + " number" + id +
                           "\r\nX-Tavo-Score: 12\r\n\r\nSome " + topic + " text about item" + id + " and more " +
                           topic + "\r\nsecond line " + id + id + id + "\r\n");
}

class JunkMailService : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TJunkMailService Junk;
    TRecordingJunkCommands Commands;
    TProgramSettings Program;
    TRecordingPrompts Prompts;
    // Declared after Prompts, so it is destroyed first and the binding ends while the object it
    // points to still exists.
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};

    void SetUp() override
    {
        Junk.MessageCommands = &Commands;
        Junk.Program = &Program;
    }

    QString Good() const { return Dir.filePath(QStringLiteral("Mail/DBGood.ini")); }
    QString Spam() const { return Dir.filePath(QStringLiteral("Mail/DBSpam.ini")); }
    // The Mail folder need not exist: without files both databases open empty, and the first save
    // creates what is needed.
    bool Open(QString* error = nullptr) { return Junk.OpenDatabases(Good(), Spam(), error); }
};

TEST_F(JunkMailService, FileAsJunkMail)
{
    ASSERT_TRUE(Open());
    const auto message = Numbered(1, "offer");
    TIndexItem item;
    // Starts at 4 so that adding one can be told from setting the counter to 1.
    Program.JunkFalseNeg = 4;
    Junk.FileAsJunkMail(&item, *message);
    EXPECT_EQ(Program.JunkFalseNeg, 5);
    // Neither to the trash nor link only, but select the next message and move this one to junk.
    EXPECT_EQ(Commands.Calls, QStringList{QStringLiteral("DeleteMessage item 0 0 1 1")});
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("notice")), QStringList{QStringLiteral("Message classified as Junk")});
    EXPECT_GT(Junk.SpamDatabase()->StoredCount("offer"), 0);
    EXPECT_EQ(Junk.GoodDatabase()->TokenCount(), 0);
    EXPECT_FALSE(QFile::exists(Spam())) << "learnt without saving";
    ASSERT_TRUE(Junk.SaveDatabases(nullptr));
    EXPECT_TRUE(QFile::exists(Spam()));
}

TEST_F(JunkMailService, ClassifyAsGoodAndNothingWithoutAnItem)
{
    ASSERT_TRUE(Open());
    const auto message = Numbered(2, "meeting");
    // Without an item both commands do nothing at all, although a valid message is passed: no
    // counter, no command, no notice, no learning.
    Junk.FileAsJunkMail(nullptr, *message);
    Junk.ClassifyAsGood(nullptr, *message);
    EXPECT_EQ(Program.JunkFalseNeg, 0);
    EXPECT_TRUE(Commands.Calls.isEmpty());
    EXPECT_TRUE(Prompts.Log.isEmpty());
    EXPECT_EQ(Junk.SpamDatabase()->TokenCount() + Junk.GoodDatabase()->TokenCount(), 0);

    TIndexItem item;
    Junk.ClassifyAsGood(&item, *message);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("notice")), QStringList{QStringLiteral("Message classified as Good")});
    EXPECT_GT(Junk.GoodDatabase()->StoredCount("meeting"), 0);
    // Good mail stays where it is; only the learning and the notice happen.
    EXPECT_TRUE(Commands.Calls.isEmpty());
}

TEST_F(JunkMailService, FileSelectedAsJunkMail)
{
    Junk.FileSelectedAsJunkMail();
    // The order matters: the selected messages must be learnt before the delete takes them out of
    // the selection. No database is open here, since the service just passes both steps on.
    EXPECT_EQ(Commands.Calls,
              (QStringList{QStringLiteral("ClassifyMessages 1 0 0"), QStringLiteral("DeleteSelected 1")}));
}

TEST_F(JunkMailService, LearningIsTheDatabaseOperations)
{
    ASSERT_TRUE(Open());
    const auto message = Numbered(3, "invoice");
    Junk.BayesMessageIsSpam(*message, false);

    TBayesDB direct(Dir.filePath(QStringLiteral("direct/DBSpam.ini")));
    TBayesDoc doc;
    // Learning adds headers and body as two documents, one after the other. The text of a database
    // built that way by hand must equal the service's own.
    doc.TokenizeMessage(message->Headers, {});
    direct.AddDocument(doc);
    doc.TokenizeMessage({}, message->Body);
    direct.AddDocument(doc);
    EXPECT_EQ(Junk.SpamDatabase()->FileText(), direct.FileText());
    EXPECT_GT(Junk.SpamDatabase()->StoredCount("SUBJECT-invoice"), 0) << "headers learnt with their prefixes";
    // Numbered gives each message a score header of 12, and that header must leave no token
    // behind.
    EXPECT_EQ(Junk.SpamDatabase()->StoredCount("X-TAVO-SCORE-12"), 0);
}

TEST_F(JunkMailService, ClassifyScoresWhatLearningAddsAndKeepsTheBias)
{
    ASSERT_TRUE(Open());
    for (int i = 0; i < 5; ++i) {
        Junk.BayesMessageIsSpam(*Numbered(i, "lottery"), false);
        Junk.BayesMessageIsGood(*Numbered(i, "minutes"), false);
    }
    const auto message = Numbered(9, "lottery");
    TBayesDoc doc;
    // Scoring tokenizes headers and body together as one document, unlike learning, which adds
    // them separately.
    doc.TokenizeMessage(message->Headers, message->Body);
    const double expected = doc.ScoreDocument(*Junk.GoodDatabase(), *Junk.SpamDatabase());
    EXPECT_GT(expected, 0.9);
    // The service returns a float, so the double is narrowed before the exact comparison.
    EXPECT_EQ(Junk.BayesClassifyMessage(*message), float(expected));
    EXPECT_EQ(Junk.Document().Bias, 2.0);
    Junk.SetBayesBias(2.001);
    Junk.BayesClassifyMessage(*message);
    // Checked after another classification, because scoring must not put the bias back to its
    // default of 2.0.
    EXPECT_EQ(Junk.Document().Bias, 2.001) << "the caller's bias stays";
}

TEST_F(JunkMailService, UnlearningFiftyGivesTheSameBytes)
{
    ASSERT_TRUE(Open());
    for (int i = 0; i < 20; ++i) {
        Junk.BayesMessageIsSpam(*Numbered(i, "pills"), false);
        Junk.BayesMessageIsGood(*Numbered(i, "agenda"), false);
    }
    ASSERT_TRUE(Junk.SaveDatabases(nullptr));
    const QByteArray good = ReadBytes(Good());
    const QByteArray spam = ReadBytes(Spam());
    // Numbers 100 to 149 keep clear of the first 20. The good database now also learns "pills", a
    // topic the junk one already knows, so unlearning has to work on words the two share.
    for (int i = 100; i < 150; ++i) {
        Junk.BayesMessageIsSpam(*Numbered(i, "casino"), false);
        Junk.BayesMessageIsGood(*Numbered(i, "pills"), false);
    }
    ASSERT_TRUE(Junk.SaveDatabases(nullptr));
    // Guards the comparison below: had learning changed nothing, equal bytes after unlearning
    // would prove nothing.
    ASSERT_NE(ReadBytes(Spam()), spam);
    for (int i = 100; i < 150; ++i) {
        // Each call must match an earlier one in message and database, or counts would be left
        // over.
        Junk.BayesMessageIsNotSpam(*Numbered(i, "casino"), false);
        Junk.BayesMessageIsNotGood(*Numbered(i, "pills"), false);
    }
    ASSERT_TRUE(Junk.SaveDatabases(nullptr));
    EXPECT_EQ(ReadBytes(Spam()), spam) << "unlearning junk undoes learning it";
    EXPECT_EQ(ReadBytes(Good()), good) << "unlearning good undoes learning it";
}

// Both databases learn the same bodies, past a thousand tokens each, from
// one sender and subject each: those headers are all that tells them apart.
class JunkLearntHeaders : public JunkMailService {
protected:
    static constexpr const char* kJunkSender = "From: Prize Desk <desk@prizes.example>";
    static constexpr const char* kJunkSubject = "Subject: Claim your reward";
    static constexpr const char* kGoodSender = "From: Ann Lee <ann@work.example>";
    static constexpr const char* kGoodSubject = "Subject: Minutes of the review";
    // This sender and the subject below are in none of the training messages, so they carry no
    // weight of their own.
    static constexpr const char* kOtherSender = "From: Bob Stone <bob@elsewhere.example>";
    static constexpr const char* kOtherSubject = "Subject: Hello again";

    void SetUp() override
    {
        // The base class must connect the service first. A fatal failure in SetUp keeps the test
        // body from running on half-trained databases.
        JunkMailService::SetUp();
        ASSERT_TRUE(Open());
        for (int i = 0; i < 60; ++i) {
            Junk.BayesMessageIsSpam(*Message(kJunkSender, kJunkSubject, i), false);
            Junk.BayesMessageIsGood(*Message(kGoodSender, kGoodSubject, i), false);
        }
        // Needs a thousand tokens in each database, which the 1,100 shared words provide.
        ASSERT_TRUE(Junk.BayesActive());
        // As the filter engine sets it from the default "JunkBayesBias" 20.
        Junk.SetBayesBias(2.001);
    }

    // 40 of 1,100 shared words; over 60 bodies each word comes two or three
    // times, enough to weigh, and as often in good mail as in junk.
    static std::unique_ptr<TmsMessage> Message(const char* from, const char* subject, int body)
    {
        QByteArray text = QByteArray(from) + "\r\n" + subject + "\r\n\r\n";
        // Body 27 starts at word 1080, runs to 1099 and goes on at 0 to 19. The 60 bodies fill
        // 2,400 places, so words 0 to 199 come three times and the others twice. A line break
        // follows every tenth word.
        for (int i = 0; i < 40; ++i)
            text += "shared" + QByteArray::number((body * 40 + i) % 1100) + (i % 10 == 9 ? "\r\n" : " ");
        return MessageFromText(text);
    }
};

// A user who files a sender's mail as junk teaches the filter that sender:
// the next mail from it scores as junk though its body tells nothing, as does
// the junk subject from a sender never seen.
TEST_F(JunkLearntHeaders, ALearntSenderOrSubjectAloneScoresAsJunk)
{
    struct TCase {
        const char* From;
        const char* Subject;
        bool Junk; // the filter engine's test: 100 x score, truncated, at least 90
        const char* Why;
    };
    const TCase cases[] = {
        {kJunkSender, kOtherSubject, true, "the sender learnt as junk"},
        {kOtherSender, kJunkSubject, true, "the subject learnt as junk"},
        {kGoodSender, kOtherSubject, false, "the sender learnt as good"},
        {kOtherSender, kOtherSubject, false, "nothing learnt: the body alone is no junk"},
    };
    for (const TCase& c : cases) {
        // Body 1000 wraps to words 400 to 439, each learnt twice as junk and twice as good.
        // Whatever moves the score must come from the sender or the subject.
        const float score = Junk.BayesClassifyMessage(*Message(c.From, c.Subject, 1000));
        // Truncation makes the limit strict: a score of 0.899 gives 89 and is not junk.
        EXPECT_EQ(int(score * 100) >= 90, c.Junk) << c.Why << ": " << score;
    }
    // Asks more than the table does: a sender learnt as good pulls the score clearly down instead
    // of merely keeping it below 90.
    EXPECT_LT(Junk.BayesClassifyMessage(*Message(kGoodSender, kOtherSubject, 1000)), 0.1);
}

// Learning a message and unlearning it again leaves each database as it was,
// byte for byte, and the message's score where it was.
TEST_F(JunkLearntHeaders, LearnThenUnlearnLeavesTheDatabaseAsItWas)
{
    struct TCase {
        bool Junk;
        const char* From;
        const char* Subject;
    };
    // Two cases learn new headers, and two go against the training, such as junk from a sender
    // known as good. These change counts that exist already, where an inexact undo would show.
    const TCase cases[] = {
        {true, kOtherSender, kOtherSubject},
        {false, kOtherSender, kOtherSubject},
        {true, kGoodSender, kJunkSubject},
        {false, kJunkSender, kGoodSubject},
    };
    for (const TCase& c : cases) {
        const std::string label = std::string(c.Junk ? "junk: " : "good: ") + c.From + ", " + c.Subject;
        const auto message = Message(c.From, c.Subject, 7);
        // Saved first so that the bytes read next match what is in memory. Each case starts from
        // the state the one before it restored.
        ASSERT_TRUE(Junk.SaveDatabases(nullptr));
        const QByteArray good = ReadBytes(Good());
        const QByteArray spam = ReadBytes(Spam());
        const float before = Junk.BayesClassifyMessage(*message);
        // Six times, to move the counts well away from where they were. The undo loop below must
        // run exactly as often.
        for (int i = 0; i < 6; ++i)
            c.Junk ? Junk.BayesMessageIsSpam(*message, false) : Junk.BayesMessageIsGood(*message, false);
        ASSERT_TRUE(Junk.SaveDatabases(nullptr));
        ASSERT_NE(ReadBytes(c.Junk ? Spam() : Good()), c.Junk ? spam : good) << label;
        EXPECT_NE(Junk.BayesClassifyMessage(*message), before) << label << ": learning moved it";
        for (int i = 0; i < 6; ++i)
            c.Junk ? Junk.BayesMessageIsNotSpam(*message, false) : Junk.BayesMessageIsNotGood(*message, false);
        ASSERT_TRUE(Junk.SaveDatabases(nullptr));
        EXPECT_EQ(ReadBytes(Good()), good) << label;
        EXPECT_EQ(ReadBytes(Spam()), spam) << label;
        // Exact equality of floats is fair here, as the same counts go through the same
        // calculation.
        EXPECT_EQ(Junk.BayesClassifyMessage(*message), before) << label;
    }
}

TEST_F(JunkMailService, SaveFlagWritesAtOnce)
{
    ASSERT_TRUE(Open());
    QString error;
    EXPECT_TRUE(Junk.BayesMessageIsGood(*Numbered(1, "report"), true, &error));
    EXPECT_TRUE(QFile::exists(Good()));
    // The save flag writes the database that learnt; the other one gets no file.
    EXPECT_FALSE(QFile::exists(Spam()));
}

TEST_F(JunkMailService, ActiveFromAThousandTokensInBoth)
{
    ASSERT_TRUE(Open());
    EXPECT_FALSE(Junk.BayesActive());
    QByteArray words;
    for (int i = 0; i < 999; ++i)
        words += "word" + QByteArray::number(i) + ' ';
    // The leading line break ends an empty header block, so the body's words are the only tokens
    // and the count is exactly 999.
    const auto message = MessageFromText("\r\n" + words);
    Junk.BayesMessageIsGood(*message, false);
    Junk.BayesMessageIsSpam(*message, false);
    EXPECT_FALSE(Junk.BayesActive()) << "999 tokens";
    Junk.BayesMessageIsGood(*MessageFromText("\r\nthousandth"), false);
    // The good database has reached 1,000 while the junk one still has 999, and both must get
    // there.
    EXPECT_FALSE(Junk.BayesActive()) << "only the good database has 1000";
    Junk.BayesMessageIsSpam(*MessageFromText("\r\nthousandth"), false);
    EXPECT_TRUE(Junk.BayesActive());
}

TEST_F(JunkMailService, BeforeOpeningNothingHappens)
{
    const auto message = Numbered(1, "early");
    // With no databases the score is 0.5, halfway between good and junk. Learning and saving
    // report success in that state, even with the save flag set.
    EXPECT_EQ(Junk.BayesClassifyMessage(*message), 0.5f);
    EXPECT_TRUE(Junk.BayesMessageIsSpam(*message, true));
    EXPECT_TRUE(Junk.SaveDatabases(nullptr));
    EXPECT_FALSE(Junk.BayesActive());
}

QByteArray Sha256(const QString& path)
{
    return QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha256).toHex();
}

// Root reads any file: the load runs as nobody then.
class TRunAsNobody {
public:
    // Changes the effective user only when that is root, since other users are already stopped by
    // the file's permissions. The real user ID stays root, which is what lets the destructor
    // switch back. 65534 is the usual number for nobody.
    TRunAsNobody() : FRoot(::geteuid() == 0) { FOk = !FRoot || ::seteuid(65534) == 0; }
    ~TRunAsNobody()
    {
        if (FRoot)
            (void)::seteuid(0);
    }
    // Must be checked before the test relies on it: if the switch failed, root would read the file
    // and the load would succeed.
    bool Ok() const { return FOk; }

private:
    bool FRoot;
    bool FOk;
};

TEST_F(JunkMailService, BothDatabasesLoadAndFailuresAreToldGoodFirst)
{
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("Mail"))));
    WriteBytes(Good(), "fine=3\r\n");
    WriteBytes(Spam(), "offer=5\r\n");
    ASSERT_TRUE(Open());
    EXPECT_EQ(Junk.GoodDatabase()->StoredCount("fine"), 3);
    EXPECT_EQ(Junk.SpamDatabase()->StoredCount("offer"), 5);
    EXPECT_EQ(Junk.SpamDatabase()->StoredCount("fine"), 0) << "each file in its own database";

    // A folder where each file should be: neither can be read.
    for (const QString& file : {Good(), Spam()}) {
        // A folder cannot be read as a file, not even by root, so this failure needs no change of
        // user.
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkpath(file));
    }
    QString error;
    EXPECT_FALSE(Open(&error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("DBGood.ini could not be read: "))) << error.toStdString();
    // Both failures arrive in one text, the good database's first, with a semicolon between them.
    EXPECT_TRUE(error.contains(QStringLiteral("; DBSpam.ini could not be read: "))) << error.toStdString();
}

TEST_F(JunkMailService, UnreadableDatabaseIsReportedAndNeverSavedOver)
{
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("Mail"))));
    WriteBytes(Spam(), "years=40\r\nof=30\r\ncounts=20\r\n");
    WriteBytes(Good(), "fine=3\r\n");
    // Open to others (the load may run as nobody, still in root's group).
    const auto reachable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(Dir.path(), reachable);
    QFile::setPermissions(Dir.filePath(QStringLiteral("Mail")), reachable);
    QFile::setPermissions(Good(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Takes away every permission, while the good file stays readable, so one load fails and the
    // other works.
    QFile::setPermissions(Spam(), {});
    const QByteArray before = Sha256(Spam());
    QString error;
    {
        // The inner block ends the change of user straight after the load. The saving and hashing
        // below run as the original user again.
        TRunAsNobody nobody;
        ASSERT_TRUE(nobody.Ok());
        EXPECT_FALSE(Open(&error));
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("DBSpam.ini could not be read: "))) << error.toStdString();
    EXPECT_EQ(Junk.GoodDatabase()->StoredCount("fine"), 3) << "the other database loads";

    // Learning into the unread database still goes ahead in memory, which sets up the danger: a
    // save would replace the old counts with this one message.
    Junk.BayesMessageIsSpam(*Numbered(1, "spam"), false);
    Junk.BayesMessageIsGood(*Numbered(1, "good"), false);
    QFile::setPermissions(Good(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result is failure although the good database is written. The junk file must keep its old
    // bytes.
    EXPECT_FALSE(Junk.SaveDatabases(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("DBSpam.ini could not be read at start"))) << error.toStdString();
    EXPECT_EQ(Sha256(Spam()), before);
    // A new TBayesDB on the file shows that the word reached the disk and not just the service's
    // memory.
    EXPECT_GT(TBayesDB(Good()).StoredCount("good"), 0) << "a failure of one does not keep the other unsaved";
}

} // namespace
