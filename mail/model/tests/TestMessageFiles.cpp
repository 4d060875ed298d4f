// Messages kept as files of their own (Out, Draft) and the enciphered form.
#include "MailboxFixture.h"
#include "MessageTools.h"
#include "foundation/CCryptError.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/FProcs.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageCipher.h"
#include "mail/model/CmsMessage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Composed(TmsMessage& message) { return ComposeMessage(message); }

// Returns bare file names sorted by name, so a result can be compared with a QStringList directly.
// A folder that does not exist gives an empty list too, so an emptiness check says the same
// whether the folder was emptied or removed.
QStringList EmlFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
}

// The mailboxes are locals of each test, so they are destroyed before the fixture's members and
// may still use Level, the prompts and the temporary folder while they shut down. Opening two
// mailboxes of one name gives two independent objects over the same files, which the tests below
// use to play a program that starts again.
class MessageFilesTest : public TMailboxFixture {
protected:
    std::unique_ptr<TtwMailbox> Draft()
    {
        auto box = std::make_unique<TtwMailbox>(Level.get(), 0, mtDraft, QStringLiteral("Draft"));
        box->EmlStore = true;
        return box;
    }
    // Leaves EmlStore as the constructor set it. Messages of such a mailbox are found as byte
    // ranges of <name>.mbx, given by the Offset and Length of their entry.
    std::unique_ptr<TtwMailbox> Folder(const QString& name)
    {
        return std::make_unique<TtwMailbox>(Level.get(), 0, mtUser, name);
    }
    QString Path(const QString& name) const { return Dir.filePath(name); }

    TRecordingPrompts Prompts;
    // Declared after Prompts, so it is destroyed first and the binding never points at a recorder
    // that is already gone.
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
};

} // namespace

TEST_F(MessageFilesTest, DraftIsOneFilePerMessage)
{
    auto draft = Draft();
    auto message = SampleMessage(1);
    // The expected bytes are composed from a second, equal sample, not from the one being stored,
    // so nothing the store does to its own message can leak into the expectation.
    const QByteArray text = Composed(*SampleMessage(1));
    TIndexItem* entry = draft->AddMessage(message.get(), false, false);
    ASSERT_NE(entry, nullptr);
    const QString file = Path(QStringLiteral("Draft/")) + entry->GetFileId() + QStringLiteral(".eml");
    EXPECT_EQ(ReadAll(file), text);
    // The entry covers a whole file of its own, so its range starts at 0 and its length is the
    // size of the composed text.
    EXPECT_EQ(entry->MsgNo, 0);
    EXPECT_EQ(entry->Offset, 0);
    EXPECT_EQ(entry->Length, text.size());
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(draft->Items.size(), 1);

    // A new entry never takes an existing file: the number at the end grows.
    auto next = std::make_unique<TIndexItem>();
    // Giving the new entry the id of the stored draft forces the clash: both would name the same
    // .eml file.
    next->SetFileId(entry->GetFileId());
    auto second = SampleMessage(2);
    TIndexItem* stored = draft->StoreAsEml(second.get(), next.get(), false, false);
    ASSERT_EQ(stored, next.get());
    // After a successful store the mailbox owns the entry, so the unique_ptr has to let go or the
    // entry would be freed twice. Had the assertion above failed, the test would have returned
    // with the pointer still owning it.
    next.release();
    QString bumped = entry->GetFileId();
    // Works in place, hence the copy of the id. The stored entry must carry exactly the next
    // number, not just some different name.
    IncrementTrailingNumber(bumped);
    EXPECT_EQ(stored->GetFileId(), bumped);
    EXPECT_EQ(ReadAll(file), text) << "the first draft is untouched";
    EXPECT_EQ(EmlFiles(Path(QStringLiteral("Draft"))).size(), 2);
}

// A deleted draft leaves the folder at once: its file and its entry go when
// the deleted entries are purged, the other draft stays.
TEST_F(MessageFilesTest, PurgingADeletedDraftRemovesItsFile)
{
    auto draft = Draft();
    auto first = SampleMessage(1);
    auto second = SampleMessage(2);
    TIndexItem* gone = draft->AddMessage(first.get(), false, false);
    TIndexItem* kept = draft->AddMessage(second.get(), false, false);
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(kept, nullptr);
    // Taken before the purge. The entry behind gone leaves Items there, so that pointer is not
    // used again afterwards.
    const QString keptFile = kept->GetFileId() + QStringLiteral(".eml");
    draft->DeleteMessage(gone);
    EXPECT_TRUE(draft->PurgeDeleted());
    EXPECT_EQ(draft->Items.size(), 1);
    EXPECT_EQ(EmlFiles(Path(QStringLiteral("Draft"))), QStringList{keptFile});
}

TEST_F(MessageFilesTest, RewritingADraftKeepsItsFileAndEntry)
{
    auto draft = Draft();
    auto message = SampleMessage(1);
    TIndexItem* entry = draft->AddMessage(message.get(), false, false);
    ASSERT_NE(entry, nullptr);
    const QString fileId = entry->GetFileId();
    auto changed = SampleMessage(1, {}, "New body.\r\n");
    // Null is the expected answer here: a draft is rewritten in its own file and no new entry
    // arises. A mailbox with a folder file returns a fresh entry instead. Null alone would not
    // prove that anything was written, so the file's content is checked as well.
    EXPECT_EQ(draft->RewriteMessage(entry, changed.get()), nullptr);
    EXPECT_EQ(entry->GetFileId(), fileId);
    EXPECT_EQ(draft->Items.size(), 1);
    EXPECT_TRUE(ReadAll(Path(QStringLiteral("Draft/")) + fileId + QStringLiteral(".eml")).contains("New body."));
    EXPECT_EQ(EmlFiles(Path(QStringLiteral("Draft"))), QStringList{fileId + QStringLiteral(".eml")});
}

TEST_F(MessageFilesTest, RewritingAMailboxEntryKeepsItsState)
{
    auto box = Folder(QStringLiteral("Box"));
    auto message = SampleMessage(1);
    TIndexItem* old = box->AddMessage(message.get(), false, false);
    ASSERT_NE(old, nullptr);
    old->Unread = false;
    old->Mark = 3;
    box->SetEntryAnnotation(old, QStringLiteral("keep"));
    // Assigned last and not or-ed in, so the flags going into the rewrite are exactly ifReplied
    // and the fresh entry can be compared for equality.
    old->Flags = ifReplied;
    // No message is passed, so the new copy has to come from what the mailbox already stores. The
    // old entry stays in place, marked as deleted, and the state set above has to move to the new
    // one.
    TIndexItem* fresh = box->RewriteMessage(old, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(old->Deleted);
    EXPECT_FALSE(fresh->Deleted);
    EXPECT_FALSE(fresh->Unread);
    EXPECT_EQ(fresh->Mark, 3);
    EXPECT_EQ(fresh->GetAnnotation(), QStringLiteral("keep"));
    EXPECT_EQ(fresh->Flags, ifReplied);
    // The new copy is appended right behind the old one. With an old entry at offset 0 and a
    // length of 500, the fresh entry would start at 500.
    EXPECT_EQ(fresh->Offset, old->Offset + old->Length);
}

TEST_F(MessageFilesTest, CipherRoundTripIsByteIdentical)
{
    auto box = Folder(QStringLiteral("Box"));
    box->EncryptionPassword = QStringLiteral("s3cret");
    // The body is chosen to expose any rewriting on the way: a lone byte e9 is not valid UTF-8, so
    // a recoding would alter it, and a line that begins with "From " looks like an mbox separator,
    // which a store might escape.
    auto message = SampleMessage(7, "X-Mailer: test\r\n", "caf\xe9 in latin-1\r\nFrom here\r\n");
    // Composed before the first call because CryptMessage changes the message in place.
    const QByteArray original = Composed(*message);
    ASSERT_TRUE(box->CryptMessage(message.get(), true));
    const QByteArray form = Composed(*message);
    EXPECT_TRUE(form.contains("X-Encrypted-By: Sorla")) << form.constData();
    EXPECT_TRUE(form.contains("Status: X"));
    EXPECT_FALSE(form.contains("Anna"));
    // The message object itself now holds the enciphered form, whose From line is blank. Fields
    // parsed earlier must not survive beside it.
    EXPECT_TRUE(message->Sender.Address.isEmpty());

    // Enciphering again changes nothing.
    ASSERT_TRUE(box->CryptMessage(message.get(), true));
    EXPECT_EQ(Composed(*message), form);

    // A wrong password has to be noticed and the message left exactly as it was. If it were
    // replaced by badly deciphered bytes, the attempt with the right password below could no
    // longer succeed.
    box->EncryptionPassword = QStringLiteral("wrong");
    EXPECT_FALSE(box->CryptMessage(message.get(), false));
    EXPECT_EQ(Composed(*message), form) << "stays enciphered";

    // With the mailbox's own password empty, the one remembered by the tree host is used, so
    // deciphering works without any password set on the mailbox.
    box->EncryptionPassword.clear();
    TreeHost.Remembered = QStringLiteral("s3cret");
    ASSERT_TRUE(box->CryptMessage(message.get(), false));
    EXPECT_EQ(Composed(*message), original);
}

TEST_F(MessageFilesTest, EnciphererForm)
{
    const QByteArray form = MakeEncipheredForm("A: 1\r\n\r\nbody", QStringLiteral("pw"), QStringLiteral("Sorla 2.0 (1)"),
                                               QStringLiteral("Mon, 2 Mar 2026 10:00:00 +0100"));
    const QByteArrayList lines = form.split('\n');
    // Splitting at the line feed leaves the carriage return on each piece, which is why the
    // expected lines end in \r. Eight pieces mean seven line feeds: five header lines, the blank
    // line and one line of enciphered data.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "From ???@???\r");
    EXPECT_EQ(lines[1], "From:  \r");
    EXPECT_EQ(lines[2], "X-Encrypted-By: Sorla 2.0 (1)\r");
    EXPECT_EQ(lines[3], "Date: Mon, 2 Mar 2026 10:00:00 +0100\r");
    EXPECT_EQ(lines[4], "Status: X\r");
    EXPECT_EQ(lines[5], "\r");
    // Drops the carriage return, since OpenEncipheredForm takes the data line without its line
    // end.
    const QByteArray seventh = lines[6].chopped(1);
    EXPECT_GT(seventh.size(), 32 + 2 * 14);
    EXPECT_EQ(seventh, seventh.toUpper());
    QByteArray back;
    EXPECT_TRUE(OpenEncipheredForm(seventh, QStringLiteral("pw"), back));
    EXPECT_EQ(back, "A: 1\r\n\r\nbody");
    // A password that differs in one letter and a data line cut to 40 characters, less than the
    // minimum of 60 checked above, must both be reported as failures and not yield some other
    // text.
    EXPECT_FALSE(OpenEncipheredForm(seventh, QStringLiteral("px"), back));
    EXPECT_FALSE(OpenEncipheredForm(seventh.left(40), QStringLiteral("pw"), back));
    // Thirteen characters are too long for the cipher. It throws and does not shorten the password
    // silently, and callers have to turn that into a notice, as the mailbox does in a later test.
    EXPECT_THROW(MakeEncipheredForm("x", QStringLiteral("1234567890123"), {}, {}), ECryptLibError);
    // The program's name is compared without regard to case, so SORLA is accepted as well as
    // Sorla.
    EXPECT_TRUE(IsEncipheredByThisProgram(QStringLiteral("SORLA 1.0")));
    EXPECT_FALSE(IsEncipheredByThisProgram(QStringLiteral("Other 1.0")));
}

TEST_F(MessageFilesTest, AutoEncipheredAppendHidesTheIndexFields)
{
    auto box = Folder(QStringLiteral("In"));
    TreeHost.AccountPasswords.insert(QStringLiteral("Work"), QStringLiteral("acct"));
    // The mailbox has no password of its own. The X-Account header picks the password stored for
    // "Work", and the X-Tavo-Encrypt-Auto header makes AddMessage encipher before it stores.
    auto message = SampleMessage(3, "X-Account: Work\r\nX-Tavo-Encrypt-Auto: 1\r\n");
    TIndexItem* entry = box->AddMessage(message.get(), false, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Flags & ifEncrypted);
    // Saved explicitly so that the bytes read from In.idb below surely include the entry just
    // added.
    ASSERT_TRUE(box->SaveIndex());
    const QByteArray stored = ReadAll(Path(QStringLiteral("In.mbx")));
    EXPECT_TRUE(stored.startsWith("From ???@???\r\n")) << stored.left(200).constData();
    EXPECT_FALSE(stored.contains("X-Tavo-Encrypt-Auto"));
    EXPECT_FALSE(stored.contains("anna@example.org"));
    const QByteArray index = ReadAll(Path(QStringLiteral("In.idb")));
    EXPECT_FALSE(index.contains("anna")) << "no sender in the index";
    EXPECT_FALSE(index.contains("bob")) << "no recipient in the index";

    bool ok = false;
    // Python's mailbox module serves as an independent reader: the enciphered message must still
    // be an ordinary mbox entry. It prints the blank sender as '', then the program's mark, then
    // the status X, which the checks look for at both ends of the output.
    const QByteArray out = RunPython(QStringLiteral(R"(
import email, mailbox, sys
m = list(mailbox.mbox(sys.argv[1]))[0]
print(repr(m['From']), m['X-Encrypted-By'], m['Status'])
)"),
                                     {Path(QStringLiteral("In.mbx"))}, &ok);
    ASSERT_TRUE(ok) << out.constData();
    EXPECT_TRUE(out.startsWith("'' Sorla ")) << out.constData();
    EXPECT_TRUE(out.trimmed().endsWith(" X")) << out.constData();

    // The account's password reads it back; the decipherment is stored.
    box->EncryptionPassword = QStringLiteral("acct");
    box->DecryptMessage(entry);
    // In a mailbox with a folder file the deciphered message is a new entry at the end of Items,
    // so the test goes on with the last entry and not with the old pointer.
    TIndexItem* plain = box->Items.last();
    EXPECT_FALSE(plain->Flags & ifEncrypted);
    TmsMessage loaded;
    box->LoadMessage(plain, &loaded, false);
    EXPECT_EQ(loaded.Sender.Address, QStringLiteral("anna@example.org"));
    EXPECT_EQ(loaded.Subject, QStringLiteral("Message 3"));
}

TEST_F(MessageFilesTest, FailedCipherStoresAsItIsAndNamesOnlyTheMailbox)
{
    auto box = Folder(QStringLiteral("Secret"));
    // No password at all: stored in clear, X off, the notice without the text.
    auto message = SampleMessage(4, "X-Tavo-Encrypt-Auto: 1\r\n", "Top secret body line.\r\n");
    TIndexItem* entry = box->AddMessage(message.get(), false, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->Flags & ifEncrypted);
    EXPECT_TRUE(ReadAll(Path(QStringLiteral("Secret.mbx"))).contains("Top secret body line."));
    ASSERT_EQ(Prompts.TextsOf(QStringLiteral("message")).size(), 1);
    const QString notice = Prompts.TextsOf(QStringLiteral("message")).first();
    // The same heading is used although it was enciphering that failed, and it ends in a lone
    // carriage return.
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Error decrypting:\r"))) << notice.toStdString();
    // The comparison minds case, so this can only be met by the mailbox name: the body has
    // "secret" in lower case. For the same reason the check for "Top secret" below does not
    // stumble over the name.
    EXPECT_TRUE(notice.contains(QStringLiteral("Secret")));
    EXPECT_FALSE(notice.contains(QStringLiteral("Top secret")));

    // Thirteen characters: the cipher's own error reaches the notice.
    box->EncryptionPassword = QStringLiteral("1234567890123");
    // The exception thrown for a password of this length does not leave EncryptMessage. It ends up
    // as a second notice, hence last() where the first check used first(), and the message stays
    // stored in clear.
    box->EncryptMessage(entry);
    const QString tooLong = Prompts.TextsOf(QStringLiteral("message")).last();
    EXPECT_TRUE(tooLong.contains(QStringLiteral("TCryptLib: "))) << tooLong.toStdString();
    EXPECT_FALSE(tooLong.contains(QStringLiteral("Top secret")));
    EXPECT_FALSE(box->Items.last()->Flags & ifEncrypted);
}

TEST_F(MessageFilesTest, EnciphersAndDeciphersADraftInPlace)
{
    auto draft = Draft();
    draft->EncryptionPassword = QStringLiteral("pw");
    auto message = SampleMessage(5);
    TIndexItem* entry = draft->AddMessage(message.get(), false, false);
    ASSERT_NE(entry, nullptr);
    // The path is worked out once and used after both steps, so the test also fails if enciphering
    // or deciphering moved the draft to another file. Unlike in a mailbox with a folder file, the
    // entry pointer stays valid and its flag simply changes.
    const QString file = Path(QStringLiteral("Draft/")) + entry->GetFileId() + QStringLiteral(".eml");
    draft->EncryptMessage(entry);
    EXPECT_TRUE(entry->Flags & ifEncrypted);
    EXPECT_FALSE(ReadAll(file).contains("anna@example.org"));
    draft->DecryptMessage(entry);
    EXPECT_FALSE(entry->Flags & ifEncrypted);
    EXPECT_TRUE(ReadAll(file).contains("anna@example.org"));
    EXPECT_EQ(draft->Items.size(), 1);
}

TEST_F(MessageFilesTest, CopiesBetweenMailboxAndDraftKeepTheBytes)
{
    auto box = Folder(QStringLiteral("Box"));
    auto draft = Draft();
    auto message = SampleMessage(6);
    TIndexItem* entry = box->AddMessage(message.get(), false, false);
    ASSERT_NE(entry, nullptr);
    TIndexItem* copy = draft->CopyMessage(entry, box.get(), false, false);
    ASSERT_NE(copy, nullptr);
    // Cuts the message out of the folder file with the entry's own range, which gives the stored
    // bytes rather than a newly composed text.
    const QByteArray range = ReadAll(Path(QStringLiteral("Box.mbx"))).mid(entry->Offset, entry->Length);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Draft/")) + copy->GetFileId() + QStringLiteral(".eml")), range)
        << "the byte range with its separator line";
    // The copy gets a UID of its own, and its file is named after that UID. Taking over the
    // source's UID would leave two messages with one identity.
    EXPECT_EQ(copy->GetFileId(), copy->UID);
    EXPECT_NE(copy->UID, entry->UID);
}

TEST_F(MessageFilesTest, EmptyingADraftRemovesItsFiles)
{
    auto draft = Draft();
    for (int i = 0; i < 3; ++i) {
        auto message = SampleMessage(i);
        ASSERT_NE(draft->AddMessage(message.get(), false, false), nullptr);
    }
    // Makes sure that there is something to remove. Without this the checks for emptiness below
    // would also pass if nothing had been stored.
    ASSERT_EQ(EmlFiles(Path(QStringLiteral("Draft"))).size(), 3);
    EXPECT_TRUE(draft->EmptyMailbox());
    EXPECT_TRUE(EmlFiles(Path(QStringLiteral("Draft"))).isEmpty());
    EXPECT_TRUE(draft->Items.isEmpty());
}

TEST_F(MessageFilesTest, KilledDraftSavesLeaveAWholeDraft)
{
    auto draft = Draft();
    // The bodies are large and differ clearly in size, 4000 lines of 30 bytes (120,000) against
    // 6000 of 40 (240,000), so that a kill has a fair chance to fall into a write and a torn or
    // mixed file cannot be taken for either version.
    const QByteArray bodyA = QByteArray("A line of the first version.\r\n").repeated(4000);
    const QByteArray bodyB = QByteArray("The second version, longer lines here.\r\n").repeated(6000);
    auto first = SampleMessage(1, {}, bodyA);
    TIndexItem* entry = draft->AddMessage(first.get(), false, false);
    ASSERT_NE(entry, nullptr);
    const QString file = Path(QStringLiteral("Draft/")) + entry->GetFileId() + QStringLiteral(".eml");
    // Both permitted results are read back from the store, the second after one undisturbed
    // rewrite, so the comparison below is against exactly what a complete save leaves on disk.
    const QByteArray versionA = ReadAll(file);
    auto second = SampleMessage(1, {}, bodyB);
    ASSERT_EQ(draft->RewriteMessage(entry, second.get()), nullptr);
    const QByteArray versionB = ReadAll(file);
    ASSERT_NE(versionA, versionB);

    for (int round = 0; round < 12; ++round) {
        // The child works on its own copy of the mailbox in memory and shares only the files. Its
        // loop has no end, so it never returns into the test framework or runs destructors; the
        // signal alone stops it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                // Even passes write the first body and odd ones the second, so the file changes
                // its content and its size with every save.
                auto again = SampleMessage(1, {}, i % 2 ? bodyB : bodyA);
                draft->RewriteMessage(entry, again.get());
            }
        }
        // The wait grows from 2 ms in round 0 to 18.5 ms in round 11, which moves the kill to
        // different points of the save.
        usleep(useconds_t(2000 + round * 1500));
        kill(child, SIGKILL);
        int status = 0;
        // Besides reaping the child, this makes sure it is gone before the file is read, so the
        // comparison does not race with a last write.
        waitpid(child, &status, 0);
        const QByteArray now = ReadAll(file);
        EXPECT_TRUE(now == versionA || now == versionB) << "round " << round << ": " << now.size() << " bytes";
    }
}

// Out and Draft list their files in the index alone: what a killed program
// stored there is what the next start reads, whole.
TEST_F(MessageFilesTest, WhatOutAndDraftStoreTheNextStartReadsWhole)
{
    const struct {
        const char* Name;
        quint8 Type;
    } folders[] = {{"Out", mtOut}, {"Draft", mtDraft}};
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.Name);
        const auto open = [&] {
            auto box = std::make_unique<TtwMailbox>(Level.get(), 0, folder.Type, QString::fromLatin1(folder.Name));
            box->EmlStore = true;
            return box;
        };
        // Opens a second mailbox while the first is still alive and has not been told to save, so
        // it sees only what has already reached the disk. An assertion in a lambda leaves just the
        // lambda, which is why the calls are wrapped in ASSERT_NO_FATAL_FAILURE.
        const auto nextStart = [&](const char* body) {
            auto next = open();
            ASSERT_TRUE(next->EnsureIndexLoaded());
            ASSERT_EQ(next->CountTotal(), 2);
            QByteArray text;
            ASSERT_TRUE(next->ReadMessage(next->Items.first(), text));
            EXPECT_TRUE(text.endsWith(body)) << text.toStdString();
        };
        auto box = open();
        auto source = Folder(QStringLiteral("Source"));
        auto first = SampleMessage(1);
        TIndexItem* held = source->AddMessage(first.get(), false, false);
        ASSERT_NE(held, nullptr);
        auto queued = SampleMessage(2, {}, "Queued just before the crash.\r\n");
        TIndexItem* entry = box->AddMessage(queued.get(), false, false);
        ASSERT_NE(entry, nullptr);
        // Copying has to record its entry on disk at once just as adding does: the next start
        // expects both messages.
        ASSERT_NE(box->CopyMessage(held, source.get(), false, false), nullptr);
        ASSERT_NO_FATAL_FAILURE(nextStart("Queued just before the crash.\r\n"));
        // With 50 lines of 26 bytes this is far longer than the first body, so a reader still
        // using the old length would lose the end that nextStart looks for.
        auto longer = SampleMessage(2, {}, QByteArray("A longer second version.\r\n").repeated(50));
        ASSERT_EQ(box->RewriteMessage(entry, longer.get()), nullptr);
        ASSERT_NO_FATAL_FAILURE(nextStart("A longer second version.\r\n"));
    }
}

// Compaction of Out and Draft, which keep each message in a file: a deleted
// message's entry and file go, every other message stays listed and whole,
// with or without the (empty) folder file and whether or not the index could
// be read.
TEST_F(MessageFilesTest, CompactingAFolderOfMessageFilesDropsOnlyTheDeleted)
{
    const struct {
        const char* Name;
        quint8 Type;
        bool FolderFile;
        bool IndexReadable;
    } folders[] = {{"Out", mtOut, true, true},
                   {"Draft", mtDraft, true, true},
                   {"Out", mtOut, false, true},
                   {"Out", mtOut, true, false},
                   {"Draft", mtDraft, false, false}};
    for (const auto& folder : folders) {
        SCOPED_TRACE(std::string(folder.Name) + (folder.FolderFile ? "" : ", no folder file") +
                     (folder.IndexReadable ? "" : ", unreadable index"));
        const QString name = QString::fromLatin1(folder.Name);
        // The table uses the same folder names several times, so message files and index of an
        // earlier row have to go before the next one counts.
        QDir(Path(name)).removeRecursively();
        QFile::remove(Path(name + QStringLiteral(".idb")));
        const auto open = [&] {
            auto box = std::make_unique<TtwMailbox>(Level.get(), 0, folder.Type, name);
            box->EmlStore = true;
            return box;
        };
        QString keptFile, goneFile;
        auto box = open();
        {
            auto kept = SampleMessage(1, {}, "Still queued.\r\n");
            auto gone = SampleMessage(2);
            TIndexItem* keptEntry = box->AddMessage(kept.get(), false, false);
            TIndexItem* goneEntry = box->AddMessage(gone.get(), false, false);
            ASSERT_TRUE(keptEntry && goneEntry);
            keptFile = keptEntry->GetFileId() + QStringLiteral(".eml");
            goneFile = goneEntry->GetFileId() + QStringLiteral(".eml");
            // Only the mark is set and saved. The file is still there, and removing it is left to
            // the compaction under test.
            goneEntry->Deleted = true;
            ASSERT_TRUE(box->SaveIndex());
        }
        if (!folder.FolderFile) {
            ASSERT_TRUE(QFile::remove(Path(name + QStringLiteral(".mbx"))));
        }
        if (!folder.IndexReadable) {
            ASSERT_TRUE(WriteAll(Path(name + QStringLiteral(".idb")), QByteArray(300, '\xff')));
            // A new object is needed because the first one still has the entries in memory. This
            // one has nothing but the damaged index to go by.
            box = open();
            if (!folder.FolderFile) {
                // QFile::remove fails for a missing file, so the assertion also tells that the
                // folder file was back after the mailbox had been reopened. It must be removed
                // again to get the state this row asks for.
                ASSERT_TRUE(QFile::remove(Path(name + QStringLiteral(".mbx"))));
            }
        }

        EXPECT_TRUE(box->RunCompress()) << box->LastError.toStdString();
        QStringList left{keptFile};
        // The deletion mark was lost with the index, so both messages count as live and both files
        // must remain.
        if (!folder.IndexReadable)
            left << goneFile;
        left.sort();
        EXPECT_EQ(EmlFiles(Path(name)), left) << "a message is removed only when a read index said it was deleted";
        auto next = open();
        ASSERT_TRUE(next->EnsureIndexLoaded());
        QStringList listed;
        for (TIndexItem* item : next->Items) {
            QByteArray text;
            EXPECT_TRUE(next->ReadMessage(item, text));
            listed << item->GetFileId() + QStringLiteral(".eml");
            if (item->GetFileId() + QStringLiteral(".eml") == keptFile) {
                EXPECT_TRUE(text.endsWith("Still queued.\r\n")) << text.toStdString();
            }
        }
        listed.sort();
        EXPECT_EQ(listed, EmlFiles(Path(name))) << "every message file is listed";
    }
}

// Killed between a rewrite of an Out or Draft message and the index save:
// the next start reads the rewritten message whole, longer or shorter.
TEST_F(MessageFilesTest, ARewriteKilledBeforeTheIndexSaveReadsTheNewMessageWhole)
{
    const struct {
        const char* Name;
        quint8 Type;
        int Repeat;
    } cases[] = {{"Out", mtOut, 50}, {"Draft", mtDraft, 50}, {"Draft", mtDraft, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.Repeat ? ", longer" : ", shorter"));
        const QString name = QString::fromLatin1(c.Name);
        const auto open = [&] {
            auto box = std::make_unique<TtwMailbox>(Level.get(), 0, c.Type, name);
            box->EmlStore = true;
            return box;
        };
        // The first body has 400 bytes. The rewritten one has 1200 or 8, so a length taken from
        // the old index would either cut the text short or reach past its end.
        const QByteArray body = c.Repeat ? QByteArray("The rewritten version.\r\n").repeated(c.Repeat)
                                         : QByteArray("Short.\r\n");
        {
            auto box = open();
            ASSERT_TRUE(box->EnsureIndexLoaded());
            // The temporary message lives until the end of this statement, which is long enough
            // for the call. Only the returned entry may be used later.
            TIndexItem* entry = box->AddMessage(SampleMessage(7, {}, QByteArray("The first version.\r\n").repeated(20)).get(), false, false);
            ASSERT_NE(entry, nullptr);
            const QByteArray savedIndex = ReadAll(Path(name + QStringLiteral(".idb")));
            ASSERT_EQ(box->RewriteMessage(entry, SampleMessage(7, {}, body).get()), nullptr);
            // The kill: the index on disk is the one from before the rewrite.
            ASSERT_TRUE(WriteAll(Path(name + QStringLiteral(".idb")), savedIndex));
            // Tells the mailbox that nothing is left to save. A save when it goes out of scope
            // would replace the old index and undo the simulated kill.
            box->IndexSaved = true;
        }
        auto next = open();
        ASSERT_TRUE(next->EnsureIndexLoaded());
        ASSERT_EQ(next->CountTotal(), 1);
        QByteArray text;
        ASSERT_TRUE(next->ReadMessage(next->Items.first(), text));
        EXPECT_TRUE(text.endsWith(body)) << text.right(120).toStdString();
        EXPECT_FALSE(text.contains("The first version.")) << text.right(120).toStdString();
        // Two of the cases use Draft and each expects a single message, so everything in the data
        // folder is removed between them, folders as well as files.
        for (const QString& f : QDir(Dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            QFileInfo(Path(f)).isDir() ? (void)QDir(Path(f)).removeRecursively() : (void)QFile::remove(Path(f));
    }
}

// An index that cannot be written refuses the store: no file is left that
// nothing lists.
TEST_F(MessageFilesTest, AnUnwritableDraftIndexRefusesTheMessage)
{
    auto draft = Draft();
    // Loaded while the path is still usable, so that the refusal below comes from writing the
    // index and not from reading it.
    ASSERT_TRUE(draft->EnsureIndexLoaded());
    QFile::remove(Path(QStringLiteral("Draft.idb")));
    // A directory in the index's place makes it impossible to write a file of that name, whatever
    // rights the user running the test has.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Draft.idb"))));
    auto message = SampleMessage(1);
    EXPECT_EQ(draft->AddMessage(message.get(), false, false), nullptr);
    EXPECT_FALSE(draft->LastError.isEmpty());
    EXPECT_TRUE(draft->Items.isEmpty());
    EXPECT_TRUE(EmlFiles(Path(QStringLiteral("Draft"))).isEmpty());
}
