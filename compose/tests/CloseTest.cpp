// Closing a composer, its files (Open, Save As) and editing a stored message.
#include "compose/tests/support/ComposeWorld.h"

#include "compose/CComposeText.h"
#include "mail/model/CmsHeaders.h"

#include <gtest/gtest.h>

namespace {

// Drives a composer model through closing, saving to files, opening a file and editing a stored
// message, and checks both the answer and what it leaves behind. The world's host supplies
// prepared answers and records balloons, questions, errors and closes, while its services record
// deleted drafts. Mailbox folders are real directories whose message files are counted or read.
// The table tests use one world for all their rows, so they empty the records and folders they
// count before acting on the model.
class CloseTest : public ::testing::Test {
protected:
    // A model with unsaved work. It has a recipient because queueing is refused without one, and
    // BodyChanged tells it about the words put straight into the world's body.
    TComposeModel& Changed()
    {
        TComposeModel& m = W.NewModel();
        m.MemoTo = QStringLiteral("bob@sorla.test");
        m.EditSubject = QStringLiteral("closing");
        W.Body.Plain = {QStringLiteral("words")};
        m.BodyChanged();
        return m;
    }
    // A file that cannot be opened reads as empty, so the comparison fails and not the read.
    QByteArray Read(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    TComposeWorld W;
};

} // namespace

TEST_F(CloseTest, TheCloseQueryByFlagsAndAnswers)
{
    enum Flag { None, Preparing, WithoutAsking, Saved, NoConfirm, Queued, Draft };
    // A queued message answered with yes is put back into Out and its draft is deleted, yet this
    // close itself is refused. No allows the close and deletes the draft, and cancel changes
    // nothing. For plain unsaved changes the first close is refused with a balloon and no
    // question.
    const struct {
        const char* name;
        Flag flag;
        TComposeAnswer answer;
        TCloseAnswer first;
        int outFiles, draftDeletes, balloons;
    } rows[] = {
        {"preparing", Preparing, TComposeAnswer::Yes, TCloseAnswer::Refuse, 0, 0, 0},
        {"without asking", WithoutAsking, TComposeAnswer::Yes, TCloseAnswer::Allow, 0, 0, 0},
        {"saved", Saved, TComposeAnswer::Yes, TCloseAnswer::Allow, 0, 0, 0},
        {"changed", None, TComposeAnswer::Yes, TCloseAnswer::Refuse, 0, 0, 1},
        {"no confirmation", NoConfirm, TComposeAnswer::Yes, TCloseAnswer::Allow, 0, 0, 0},
        {"queued, yes", Queued, TComposeAnswer::Yes, TCloseAnswer::Refuse, 1, 1, 0},
        {"queued, no", Queued, TComposeAnswer::No, TCloseAnswer::Allow, 0, 1, 0},
        {"queued, cancel", Queued, TComposeAnswer::Cancel, TCloseAnswer::Refuse, 0, 0, 0},
        {"draft, no", Draft, TComposeAnswer::No, TCloseAnswer::Allow, 0, 1, 0},
        {"draft, cancel", Draft, TComposeAnswer::Cancel, TCloseAnswer::Refuse, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The world outlives the row, so earlier balloons, deletions and queued files would be
        // counted again.
        W.Host.Balloons.clear();
        W.Services.Deleted.clear();
        for (const QString& f : QDir(W.Root + QStringLiteral("Out")).entryList({QStringLiteral("*.eml")}))
            QFile::remove(W.Root + QStringLiteral("Out/") + f);
        W.Settings.ConfirmClose = row.flag != NoConfirm;
        TComposeModel& m = Changed();
        if (row.flag == Queued || row.flag == Draft) {
            ASSERT_TRUE(m.SaveToDraft());
            // Saving first gives the row a draft that can be deleted; the change has to follow it
            // so that there is unsaved work to ask about.
            m.BodyChanged();
            // Both flags are set outright, whatever the save left in them, so that a row tests
            // just one of the two states.
            m.WasQueued = row.flag == Queued;
            m.DraftSaved = row.flag == Draft;
        }
        m.Preparing = row.flag == Preparing;
        m.CloseWithoutAsking = row.flag == WithoutAsking;
        if (row.flag == Saved)
            m.Saved = true;
        W.Host.Answers = {row.answer};
        EXPECT_EQ(m.FormCloseQuery(true), row.first);
        EXPECT_EQ(W.EmlFiles("Out").size(), row.outFiles);
        EXPECT_EQ(W.Services.Deleted.size(), row.draftDeletes);
        EXPECT_EQ(W.Host.Balloons.size(), row.balloons);
        if (row.flag == None) {
            // The balloon is a warning given once: closing again right after it abandons the
            // message.
            EXPECT_EQ(m.FormCloseQuery(true), TCloseAnswer::Allow) << "the second close passes";
        }
    }
}

TEST_F(CloseTest, TheProgramsCloseAsksBeforeUnsavedWorkGoes)
{
    enum Flag { Unchanged, Edited, Warned, Preparing };
    // This close has no second attempt to rely on, so it puts a question where the user's close
    // shows a balloon. Yes leaves one draft, no leaves none, and cancel refuses. A build in
    // progress refuses without asking, even with changes present.
    const struct {
        const char* name;
        Flag flag;
        TComposeAnswer answer;
        TCloseAnswer result;
        int questions, drafts;
    } rows[] = {
        {"nothing changed since the last save", Unchanged, TComposeAnswer::Yes, TCloseAnswer::Allow, 0, 0},
        {"changed, save", Edited, TComposeAnswer::Yes, TCloseAnswer::Allow, 1, 1},
        {"changed, discard", Edited, TComposeAnswer::No, TCloseAnswer::Allow, 1, 0},
        {"changed, cancel", Edited, TComposeAnswer::Cancel, TCloseAnswer::Refuse, 1, 0},
        {"after the abandon balloon", Warned, TComposeAnswer::Yes, TCloseAnswer::Allow, 1, 1},
        {"while sending", Preparing, TComposeAnswer::Yes, TCloseAnswer::Refuse, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& f : QDir(W.Root + QStringLiteral("Draft")).entryList({QStringLiteral("*.eml")}))
            QFile::remove(W.Root + QStringLiteral("Draft/") + f);
        TComposeModel& m = Changed();
        if (row.flag == Unchanged)
            m.Saved = true;
        if (row.flag == Warned) {
            // Uses up the warning first. The program's close must still ask, although another
            // close by the user would now pass.
            ASSERT_EQ(m.FormCloseQuery(true), TCloseAnswer::Refuse) << "the balloon";
        }
        m.Preparing = row.flag == Preparing;
        // Cleared after the warning step, so just the questions of the call under test are
        // counted.
        W.Host.Questions.clear();
        W.Host.Answers = {row.answer};
        // False marks the close as the program's own and not the user's.
        EXPECT_EQ(m.FormCloseQuery(false), row.result);
        EXPECT_EQ(W.Host.Questions.size(), row.questions);
        EXPECT_EQ(W.EmlFiles("Draft").size(), row.drafts);
    }
}

TEST_F(CloseTest, AnAbandonedReplyRestoresTheRepliedMark)
{
    TmsMessage stored;
    stored.Subject = QStringLiteral("answered");
    stored.Sender.Address = QStringLiteral("a@sorla.test");
    TtwMailbox& box = W.Box("Draft");
    TIndexItem* item = box.StoreAsEml(&stored, nullptr, false, false);
    ASSERT_NE(item, nullptr);
    box.SetEntryFlags(item, 0x10);
    // A second item standing for the entry shown in the list. It is separate from the one in the
    // mailbox, and both must get their flags back.
    TIndexItem listed;
    listed.Flags = 0x10;
    W.Services.ListItem = &listed;
    TComposeModel& m = Changed();
    m.SourceItem = std::make_unique<TIndexItem>();
    // The model holds its own copy of the item, so restoring has to reach the mailbox's item and
    // not just this copy.
    m.SourceItem->Assign(*item);
    m.SourceMailbox = &box;
    // The flags from before the reply, which closing has to put back in place of 0x10.
    m.SavedSourceFlags = 0;
    m.UpdateSourceState = false;
    EXPECT_EQ(m.FormCloseQuery(true), TCloseAnswer::Refuse);
    EXPECT_EQ(m.FormCloseQuery(true), TCloseAnswer::Allow);
    // The two queries only decide whether the composer may close; the flags are checked after this
    // call, which also returns the values to remember.
    const TComposeClosingValues values = m.FormClose();
    EXPECT_EQ(item->Flags, 0);
    EXPECT_EQ(listed.Flags, 0);
    EXPECT_EQ(values.FormatLast, cfPlain);
    EXPECT_EQ(values.ComposeShowHeaders, QStringLiteral("1111100"));
}

TEST_F(CloseTest, NewsModeAndKeptFormatLeaveFormatLast)
{
    TComposeModel& m = Changed();
    m.EditGroup = QStringLiteral("sorla.test");
    m.EditGroupChange();
    // -1 means that the remembered format stays as it is; an ordinary mail composer returns its
    // own format here, as the test above shows.
    EXPECT_EQ(m.FormClose().FormatLast, -1);
    TComposeModel& k = Changed();
    k.KeepFormatLast = true;
    EXPECT_EQ(k.FormClose().FormatLast, -1);
}

TEST_F(CloseTest, SaveAsTextHtmlAndMessage)
{
    TComposeModel& m = Changed();
    // The bare "<" tells the two exports apart: it stays in the text file and must be escaped in
    // the HTML one.
    W.Body.Plain = {QStringLiteral("a < b")};
    ASSERT_TRUE(m.SaveAsFile(W.Root + QStringLiteral("body.txt")));
    // An exact comparison, so the text file gets no line break added at its end.
    EXPECT_EQ(Read(W.Root + QStringLiteral("body.txt")), QByteArray("a < b"));
    ASSERT_TRUE(m.SaveAsFile(W.Root + QStringLiteral("body.htm")));
    const QByteArray html = Read(W.Root + QStringLiteral("body.htm"));
    EXPECT_TRUE(html.contains("<html>") && !html.contains("a < b")) << html.toStdString();
    ASSERT_TRUE(m.SaveAsFile(W.Root + QStringLiteral("message.eml")));
    EXPECT_TRUE(Read(W.Root + QStringLiteral("message.eml")).contains("Subject: closing"));
}

TEST_F(CloseTest, AnUnreadableAttachmentWritesNoFile)
{
    TComposeModel& m = Changed();
    // No file was written under this name, so the attachment cannot be read when the message is
    // built.
    m.AttachFile(W.Root + QStringLiteral("Files/gone.bin"));
    EXPECT_FALSE(m.SaveAsFile(W.Root + QStringLiteral("never.eml")));
    // The build has to succeed before the target is created, or a broken message would be left on
    // disk.
    EXPECT_FALSE(QFile::exists(W.Root + QStringLiteral("never.eml")));
    ASSERT_EQ(W.Host.Errors.size(), 1);
    EXPECT_TRUE(W.Host.Errors[0].startsWith(QStringLiteral("Cannot attach file: ")));
}

TEST_F(CloseTest, OpeningAMessageFileReplacesEveryField)
{
    const QString file = W.WriteFile(QStringLiteral("open.eml"),
                                      "From: Z <z@sorla.test>\r\nTo: new@sorla.test\r\nSubject: opened\r\n"
                                      "Content-Type: text/html\r\n\r\n<html><body>opened body</body></html>\r\n");
    TComposeModel& m = Changed();
    // Filled in advance with values the file does not have, to show that opening empties such
    // fields and does not merge the two messages.
    m.MemoCc = QStringLiteral("old@sorla.test");
    m.EditReplyTo = QStringLiteral("old-reply@sorla.test");
    m.AttachFile(W.WriteFile(QStringLiteral("old.bin"), "old"));
    ASSERT_TRUE(m.OpenFile(file));
    EXPECT_EQ(m.MemoTo, QStringLiteral("new@sorla.test"));
    EXPECT_TRUE(m.MemoCc.isEmpty());
    EXPECT_EQ(m.EditSubject, QStringLiteral("opened"));
    EXPECT_TRUE(m.ListAttach.isEmpty());
    // The format follows the file's content type, here text/html, and the plain lines are filled
    // with the text of that HTML.
    EXPECT_EQ(m.Format, cfStyled);
    EXPECT_TRUE(W.Body.Plain.join(u' ').contains(QStringLiteral("opened body")));
    // The opened text counts as unsaved work, so closing will not drop it silently.
    EXPECT_FALSE(m.Saved);
}

TEST_F(CloseTest, LocalEditsFromTheRawViewAndAFailedBuild)
{
    TmsMessage original;
    original.Subject = QStringLiteral("stored");
    original.Sender.Address = QStringLiteral("a@sorla.test");
    original.Body = {"stored body"};
    TtwMailbox& box = W.Box("Draft");
    TIndexItem* item = box.StoreAsEml(&original, nullptr, false, false);
    ASSERT_NE(item, nullptr);
    // Kept to show byte for byte that the failed save leaves the stored file alone.
    const QByteArray before = W.EmlFiles("Draft").value(0);

    TComposeModel& m = W.NewModel();
    m.EditMode = 3;
    W.Body.BodyClear();
    ASSERT_TRUE(m.OpenMessage(original, item, 0, nullptr, false, true));
    m.SetFormat(cfStyled);
    // Makes the build fail before anything is stored. It stays set for the rest of the test, so
    // the later save from the raw view cannot depend on the editor's HTML.
    W.Body.HtmlFails = true;
    m.MenuSaveLocalClick();
    ASSERT_EQ(W.Host.Errors.size(), 1);
    EXPECT_EQ(W.Host.Errors[0], QStringLiteral("There was a problem saving the message, the original was left intact."));
    EXPECT_EQ(W.EmlFiles("Draft").value(0), before);

    m.BtnRawViewClick();
    ASSERT_TRUE(m.RawViewActive);
    // The raw view starts from the stored source message and not from the editor's current state.
    EXPECT_EQ(m.RawViewText.toUtf8(), MessageBytes(m.SourceMessage));
    m.RawViewText.replace(QStringLiteral("stored body"), QStringLiteral("raw edit"));
    m.BtnSaveLocalClick();
    EXPECT_TRUE(m.Saved);
    EXPECT_TRUE(W.EmlFiles("Draft").value(0).contains("raw edit"));
    // One close over both saves: the successful one closes the composer, while the failed one
    // leaves it open with its text.
    EXPECT_EQ(W.Host.Closes, 1);
}
