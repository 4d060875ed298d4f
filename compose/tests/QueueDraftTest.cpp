// Queueing and splitting into Out, and drafts with the automatic save.
#include "compose/tests/support/ComposeWorld.h"
#include "compose/tests/support/MessageCheck.h"

#include "compose/CComposeText.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsHeaders.h"

#include <QBuffer>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TmsMessage> Parsed(const QByteArray& bytes)
{
    auto message = std::make_unique<TmsMessage>();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    message->LoadFromStream(buffer);
    return message;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class QueueTest : public ::testing::Test {
protected:
    TComposeModel& Mail(const QString& to)
    {
        TComposeModel& m = W.NewModel();
        m.MemoTo = to;
        m.EditSubject = QStringLiteral("queued");
        W.Body.Plain = {QStringLiteral("queued body")};
        return m;
    }
    TComposeWorld W;
};

} // namespace

TEST_F(QueueTest, QueuedMessageNamesCopiesInsideTheAttachmentsFolder)
{
    const QString outside = W.WriteFile(QStringLiteral("report.txt"), "line one\nline two\n");
    const QString inside = W.Settings.AttachFolder + QStringLiteral("kept.bin");
    QFile f(inside);
    f.open(QIODevice::WriteOnly);
    f.write("already here");
    f.close();
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    m.AttachFile(outside);
    m.AttachFile(inside);
    m.BtnQueueClick();
    EXPECT_EQ(W.Host.Closes, 1);
    const QList<QByteArray> out = W.EmlFiles("Out");
    ASSERT_EQ(out.size(), 1);
    auto queuedPtr = Parsed(out[0]);
    TmsMessage& queued = *queuedPtr;
    EXPECT_EQ(GetHeaderField(queued.Headers, QStringLiteral("Status")), QStringLiteral("RQ"));
    const QStringList paths = GetStoredAttachmentList(queued);
    ASSERT_EQ(paths.size(), 2);
    for (const QString& path : paths)
        EXPECT_TRUE(IsInsideAttachmentFolder(path, W.Settings.AttachFolder)) << path.toStdString();
    EXPECT_EQ(FileBytes(paths[0]), FileBytes(outside));
    EXPECT_EQ(QFileInfo(paths[0]).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(paths[1], inside);
    EXPECT_EQ(queued.Attachments().Count(), 0) << "the files are read when the queue is sent";
}

TEST_F(QueueTest, WithEncodeAttOutTheFilesAreBase64Parts)
{
    W.Settings.EncodeAttOut = true;
    const QString lf = W.WriteFile(QStringLiteral("lf.txt"), "a\nb\n");
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    m.AttachFile(lf);
    m.BtnQueueClick();
    const QByteArray out = W.EmlFiles("Out").value(0);
    EXPECT_TRUE(out.contains("Content-Transfer-Encoding: Base64")) << out.toStdString();
    EXPECT_TRUE(UnpackedFiles(out).values().contains(QByteArray("a\nb\n")));
}

TEST_F(QueueTest, AFileThatCannotBeReadKeepsTheComposerOpen)
{
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    m.AttachFile(W.Root + QStringLiteral("Files/missing.txt"));
    m.BtnQueueClick();
    EXPECT_EQ(W.Host.Closes, 0);
    ASSERT_EQ(W.Host.Errors.size(), 1);
    EXPECT_TRUE(W.Host.Errors[0].startsWith(QStringLiteral("Cannot attach file: ")));
    EXPECT_TRUE(W.EmlFiles("Out").isEmpty());
}

// A cancelled spell check before queueing: the settings or the question
// decide; "don't ask again" keeps the answer for the next send.
TEST_F(QueueTest, ACancelledSpellCheckAsksUnlessTheAnswerWasKept)
{
    struct Case {
        bool askSpell, spellProceed, answer, askAgain;
        bool queued, asked;
        QList<bool> kept;
        const char* why;
    };
    const Case cases[] = {
        {true, false, true, true, true, true, {}, "asked, Yes sends, asked again next time"},
        {true, true, false, true, false, true, {}, "asked, No keeps the composer"},
        {true, false, true, false, true, true, {true}, "Yes with the box ticked is kept"},
        {true, true, false, false, false, true, {false}, "No with the box ticked is kept"},
        {false, true, false, true, true, false, {}, "not asked: SpellProceed on sends"},
        {false, false, true, true, false, false, {}, "not asked: SpellProceed off stops"},
    };
    for (const Case& c : cases) {
        TComposeWorld w;
        w.Settings.SpellCheck = true;
        w.Settings.AskSpell = c.askSpell;
        w.Settings.SpellProceed = c.spellProceed;
        w.Body.SpellOk = false;
        w.Host.SpellProceed = c.answer;
        w.Host.SpellAskAgain = c.askAgain;
        TComposeModel& m = w.NewModel();
        m.MemoTo = QStringLiteral("bob@sorla.test");
        m.EditSubject = QStringLiteral("spelt");
        w.Body.Plain = {QStringLiteral("tpyo")};
        m.BtnQueueClick();
        EXPECT_EQ(w.EmlFiles("Out").size(), c.queued ? 1 : 0) << c.why;
        EXPECT_EQ(w.Host.Questions.contains(QStringLiteral("Spell check canceled")), c.asked) << c.why;
        EXPECT_EQ(w.Services.KeptSpellAnswers, c.kept) << c.why;
        if (!c.kept.isEmpty()) {
            EXPECT_FALSE(m.Settings().AskSpell) << c.why;
            EXPECT_EQ(m.Settings().SpellProceed, c.kept.first()) << c.why;
        }
    }
}

TEST_F(QueueTest, SplitGivesPartsOfTheChosenSize)
{
    QStringList to;
    for (int i = 0; i < 51; ++i)
        to << QStringLiteral("r%1@sorla.test").arg(i);
    TComposeModel& m = Mail(to.join(QStringLiteral(", ")));
    m.BtnQueueClick();
    EXPECT_EQ(W.Host.SplitRecipients, 51);
    EXPECT_EQ(W.Host.SplitOffered, 50);
    QList<int> sizes;
    for (const QByteArray& bytes : W.Tree->FindMailbox(QStringLiteral("Out")) ? W.EmlFiles("Out") : QList<QByteArray>())
        sizes << Parsed(bytes)->Recipients.Count();
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<int>{1, 50}));
    EXPECT_EQ(W.Host.Closes, 1);
}

TEST_F(QueueTest, APartWithoutToGoesToTheSender)
{
    TComposeModel& m = Mail(QStringLiteral("first@sorla.test"));
    m.MemoCc = QStringLiteral("c1@sorla.test, c2@sorla.test");
    m.MemoBcc = QStringLiteral("b1@sorla.test");
    m.ChooseSplit();
    W.Host.SplitAnswer = 2;
    m.BtnQueueClick();
    QList<QByteArray> out = W.EmlFiles("Out");
    ASSERT_EQ(out.size(), 2);
    QStringList tos;
    for (const QByteArray& bytes : out) {
        auto partPtr = Parsed(bytes);
        TmsMessage& part = *partPtr;
        tos << part.Recipients.Items(0)->Address;
        if (part.Recipients.Items(0)->Address == QStringLiteral("ann@sorla.test")) {
            EXPECT_EQ(GetHeaderField(part.Headers, QStringLiteral("X-Bcc")), QStringLiteral("b1@sorla.test"));
        }
    }
    tos.sort();
    EXPECT_EQ(tos, (QStringList{"ann@sorla.test", "first@sorla.test"}))
        << "the first To recipient gets no second copy";
}

class DraftTest : public QueueTest {};

TEST_F(DraftTest, AMinuteOfTypingSavesOnceFiveSecondsAfterTheLastKey)
{
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    // The window's timers: the save timer every 60 s, the typing pause 5 s
    // after the last change. Keys every second from 0 s to 90 s.
    QList<int> saves;
    int lastKey = -100;
    for (int t = 0; t <= 200; ++t) {
        const int before = int(W.Services.Changed.size());
        if (t <= 90) {
            m.BodyChanged();
            lastKey = t;
        }
        if (t > 0 && t % 60 == 0)
            m.TimerSaveTimer();
        if (t == lastKey + 5)
            m.TypingPaused();
        if (W.Services.Changed.size() > before)
            saves << t;
    }
    EXPECT_EQ(saves, QList<int>{95});
    EXPECT_EQ(W.EmlFiles("Draft").size(), 1);
}

TEST_F(DraftTest, NoAutomaticSaveWhenSavedOrInTemplateAndLocalModes)
{
    for (int mode : {0, 2, 3}) {
        TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
        m.EditMode = quint8(mode);
        m.Saved = mode == 0;
        m.TimerSaveTimer();
        EXPECT_TRUE(W.EmlFiles("Draft").isEmpty()) << mode;
    }
}

TEST_F(DraftTest, TwoSavesOneFileAndBccSurvives)
{
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    m.MemoBcc = QStringLiteral("secret@sorla.test, other@sorla.test");
    ASSERT_TRUE(m.SaveToDraft());
    W.Body.Plain = {QStringLiteral("changed")};
    ASSERT_TRUE(m.SaveToDraft());
    const QList<QByteArray> drafts = W.EmlFiles("Draft");
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_TRUE(drafts[0].contains("changed"));
    auto storedPtr = Parsed(drafts[0]);
    TmsMessage& stored = *storedPtr;
    EXPECT_EQ(GetHeaderField(stored.Headers, QStringLiteral("Status")), QStringLiteral("RP"));
    HeadersToBcc(stored);
    EXPECT_EQ(stored.BCC.Count(), 2);
    EXPECT_TRUE(m.Saved);
    EXPECT_TRUE(m.DraftSaved);
    ASSERT_TRUE(m.SourceItem) << "a new message behaves as opened from Draft";
    EXPECT_EQ(m.SourceMailbox, &W.Box("Draft"));
}

TEST_F(DraftTest, AnAutomaticSaveOutlivesACrash)
{
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    m.Saved = false;
    m.TimerSaveTimer();
    ASSERT_EQ(W.EmlFiles("Draft").size(), 1);
    // What the next start reads when the program was killed after the save.
    TtwMailboxes next;
    next.Directory = W.Root;
    TtwMailbox* draft = next.AddMailbox(QStringLiteral("Draft"), mtDraft, stLocal);
    draft->EmlStore = true;
    ASSERT_TRUE(draft->EnsureIndexLoaded());
    EXPECT_EQ(draft->CountTotal(), 1);
}

TEST_F(DraftTest, StatusLetterP)
{
    const struct {
        const char* in;
        const char* out;
    } rows[] = {{"", "P"}, {"R", "RP"}, {"RP", "RP"}, {"Rp", "Rp"}};
    for (const auto& row : rows) {
        QByteArrayList headers{"Status: " + QByteArray(row.in)};
        AppendStatusLetter(headers, u'P');
        EXPECT_EQ(GetHeaderField(headers, QStringLiteral("Status")), QString::fromLatin1(row.out)) << row.in;
    }
}

TEST_F(DraftTest, ABlockedSaveLeavesTheComposerUnsavedAndSaysWhy)
{
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    m.Saved = false;
    QDir(W.Root + QStringLiteral("Draft")).removeRecursively();
    QFile block(W.Root + QStringLiteral("Draft"));
    block.open(QIODevice::WriteOnly);
    block.close();
    EXPECT_FALSE(m.SaveToDraft());
    EXPECT_FALSE(m.Saved);
    EXPECT_FALSE(m.DraftSaved);
    EXPECT_EQ(W.Host.Errors.size(), 1);
    m.BtnDraftClick();
    EXPECT_EQ(W.Host.Closes, 0) << "the window stays while its draft could not be stored";
}

TEST_F(DraftTest, DeleteRemovesTheDraftCopyOnlyOnYes)
{
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    ASSERT_TRUE(m.SaveToDraft());
    for (TComposeAnswer answer : {TComposeAnswer::No, TComposeAnswer::Cancel}) {
        W.Host.Answers = {answer};
        m.BtnDeleteClick();
        EXPECT_TRUE(W.Services.Deleted.isEmpty());
    }
    m.BtnDeleteClick();
    EXPECT_EQ(W.Services.Deleted.size(), 1);
    EXPECT_FALSE(m.DraftItem);
    EXPECT_EQ(W.Host.Closes, 1);
}

TEST_F(DraftTest, PrintingPreviewsTheStoredDraft)
{
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    m.BodyPrint();
    ASSERT_EQ(W.Services.Printed.size(), 1);
    EXPECT_EQ(W.Services.Printed[0], QByteArray("queued"));
}
