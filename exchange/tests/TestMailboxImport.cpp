// Mailbox files into the store: both import modes, what reaches the file and
// the index, private headers from outside, failures and the "Continue
// import?" question.
#include "ImportFixture.h"

#include "SorlaTestPaths.h"
#include "exchange/CImportWriter.h"
#include "foundation/CRandom.h"

#include <QFile>

namespace {

// One message of an mbox as other clients write it, with the blank line
// that ends it.
QByteArray Message(int n, const QByteArray& extraHeaders = {}, const QByteArray& body = {})
{
    // The number goes into the subject and the default body, so a test can tell which messages
    // arrived and in what order. Extra headers have to bring their own line ends, and so does a
    // given body: after it comes just the blank line that closes the message.
    return "From sender@example.org Mon Dec  7 10:00:00 2026\r\n"
           "From: sender@example.org\r\nTo: you@example.org\r\nSubject: note "
           + QByteArray::number(n) + "\r\nDate: Mon, 07 Dec 2026 10:00:00 +0000\r\n" + extraHeaders
           + "\r\n" + (body.isEmpty() ? "body " + QByteArray::number(n) + "\r\n" : body) + "\r\n";
}

// Has Python write the mailbox, so the source does not depend on this program's idea of the
// format. A failure is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
// value, and the path is returned either way.
QString MakePythonMbox(const QString& path, int count)
{
    bool ok = false;
    const QByteArray out = RunPeer(QStringLiteral("/usr/bin/python3"),
                                   {SORLA_TEST_DATA + QStringLiteral("/make_mbox.py"), path, QString::number(count)}, &ok);
    EXPECT_TRUE(ok) << out.constData();
    return path;
}

class MailboxImportTest : public ImportTest {
protected:
    QString File(const QString& name) const { return MailFolder() + name; }

    // The index a load rebuilds for a copy of a mailbox's files, its ".mbx"
    // and the index it had before the import, with the random draws seeded
    // as given: without an index before, by compaction (the copy's ".mbx"
    // after it goes to compacted); with one, by reading the messages after
    // its end one by one. Compaction would rewrite the messages indexed
    // before, with their state in their headers.
    QByteArray RebuiltIndex(const QByteArray& mbx, const QByteArray& index, uint32_t seed, QByteArray& compacted)
    {
        WriteImportFile(File(QStringLiteral("Ref.mbx")), mbx);
        // A null index means that there was none before. An empty but non-null array would be
        // written as an index file, so callers have to leave it default-constructed.
        if (index.isNull())
            WriteImportFile(File(QStringLiteral("Ref.compress")), {});
        else
            WriteImportFile(File(QStringLiteral("Ref.idb")), index);
        // A tree of its own makes the load start from the files just written and not from anything
        // the fixture's tree holds in memory.
        TtwMailboxes tree;
        tree.LoadFromDirectory(MailFolder());
        TtwMailbox* ref = tree.FindMailbox(QStringLiteral("Ref"));
        EXPECT_TRUE(ref);
        if (!ref)
            return {};
        // The index contains random draws, so the seed is set immediately before the load. Any
        // draw in between would shift the sequence and the bytes would differ from those of the
        // import.
        SorlaRandom::RandSeed() = seed;
        EXPECT_TRUE(ref->EnsureIndexLoaded()) << qPrintable(ref->LastError);
        // Unloaded before the files are read back, so that both are read as the mailbox leaves
        // them when it is closed.
        ref->UnloadIndex();
        compacted = ReadImportFile(File(QStringLiteral("Ref.mbx")));
        const QByteArray made = ReadImportFile(File(QStringLiteral("Ref.idb")));
        // Everything named Ref is removed, because a .compress or .idb left over would send the
        // next call down the wrong one of the two paths.
        for (const QString& name : QDir(MailFolder()).entryList({QStringLiteral("Ref.*")}))
            QFile::remove(File(name));
        return made;
    }
};

} // namespace

// Both modes must give the same messages as the source when Python reads them, so the check does
// not rest on the store's own reader. Formail counts the source once more as a second opinion.
TEST_F(MailboxImportTest, BothModesKeepEveryMessageOfAPythonMbox)
{
    const QString source = MakePythonMbox(Source() + QStringLiteral("python.mbox"), 9);
    for (int mode : {0, 2}) {
        const QString target = QStringLiteral("Mode%1").arg(mode);
        ASSERT_TRUE(Runner().ImportRFCMailbox(source, target, mode));
        EXPECT_EQ(PythonMboxView(MailboxFile(target)), PythonMboxView(source)) << mode;
    }
    EXPECT_EQ(FormailCount(source), 9);
    // The list runs from 1 to 9 once although nine messages were imported twice, so one of the two
    // modes did not count.
    EXPECT_EQ(Counters, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "the counter runs in mode 2 only";
    EXPECT_TRUE(Questions.isEmpty());
}

// Each source is imported twice into the same target, so a mailbox that ends badly after the first
// run shows up in the total. With two messages and no final line break, a second import glued to
// the last line would give 3 messages instead of 4.
TEST_F(MailboxImportTest, SourceEdgesKeepMessagesApart)
{
    struct Case {
        QByteArray source;
        int count;
        const char* why;
    };
    const Case cases[] = {
        {Message(1) + Message(2).chopped(4), 2, "no final line break: the next import starts a new message"},
        {"stray preface\r\n\r\n" + Message(1), 1, "lines before the first From belong to no message"},
        {QByteArray(), 0, "an empty file adds nothing"},
        {Message(1).replace("\r\n", "\n") + Message(2).replace("\r\n", "\r"), 2, "LF and CR line ends"},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (int mode : {0, 2}) {
            // The number goes up for each mode too, so no target holds messages from another case
            // or mode.
            const QString source = Source() + QStringLiteral("edge%1").arg(++n);
            WriteImportFile(source, c.source);
            const QString target = QStringLiteral("Edge%1").arg(n);
            ASSERT_TRUE(Runner().ImportRFCMailbox(source, target, mode)) << c.why;
            ASSERT_TRUE(Runner().ImportRFCMailbox(source, target, mode)) << c.why;
            EXPECT_EQ(PythonMboxCount(MailboxFile(target)), 2 * c.count) << c.why << " mode " << mode;
            const QByteArray written = ReadImportFile(MailboxFile(target));
            EXPECT_FALSE(written.contains("stray preface")) << c.why;
            // Equal counts mean that no LF stands without a CR before it, so the message that came
            // with bare LF ends was converted.
            EXPECT_EQ(written.count("\r\n"), written.count('\n')) << c.why << ": CR LF lines";
        }
    }
}

// A line longer than the reader's block was stored cut into pieces with line
// breaks put in, and a piece beginning "From " started a message of its own.
TEST_F(MailboxImportTest, LongLinesStayWhole)
{
    const QByteArray plain(40000, 'x');
    // The 32768 characters in front put "From " exactly where a new piece would begin if the line
    // were cut at that length. The 40000 after it are long enough to be cut again.
    const QByteArray fromInside = QByteArray(32768, 'y') + "From inside a long line " + QByteArray(40000, 'z');
    // The second body ends in a bare LF, which must come out as CR LF like the rest.
    const QByteArray source = Message(1, {}, plain + "\r\n") + Message(2, {}, fromInside + "\n");
    WriteImportFile(Source() + QStringLiteral("long"), source);
    for (int mode : {0, 2}) {
        const QString target = QStringLiteral("Long%1").arg(mode);
        ASSERT_TRUE(Runner().ImportRFCMailbox(Source() + QStringLiteral("long"), target, mode));
        const QByteArray written = ReadImportFile(MailboxFile(target));
        EXPECT_EQ(PythonMboxCount(MailboxFile(target)), 2) << "mode " << mode;
        // The line is searched together with the breaks on both sides, so a break put in anywhere
        // within it makes the check fail.
        EXPECT_TRUE(written.contains(QByteArray("\r\n" + plain + "\r\n"))) << "mode " << mode;
        EXPECT_TRUE(written.contains(QByteArray("\r\n" + fromInside + "\r\n"))) << "mode " << mode;
    }
}

// One ">" is taken off when what follows the quotes is "From " with its blank. ">>>From far" thus
// becomes ">>From far", whereas ">Fromage" and "> From kept" do not fit the pattern and stay.
// ">From here" would become a bare separator, so the store puts a blank in front.
TEST_F(MailboxImportTest, QuotedFromLinesReadAsTheWriterMeantThem)
{
    struct Case {
        const char* source;
        const char* stored;
        const char* why;
    };
    const Case cases[] = {
        {">From here", " From here", "one quote off; the store's own escape keeps it from being a separator"},
        {">>From there", ">From there", "an mboxrd line quoted twice loses one quote"},
        {">>>From far", ">>From far", "any depth loses exactly one"},
        {"> From kept", "> From kept", "a quote with a blank after it is text"},
        {">Fromage", ">Fromage", "only \"From \" was quoted"},
    };
    // All five lines go into the body of one message, so the final count of 1 covers them
    // together: a line taken for a separator would make it 2.
    QByteArray body;
    for (const Case& c : cases)
        body += QByteArray(c.source) + "\r\n";
    WriteImportFile(Source() + QStringLiteral("quoted"), Message(1, {}, body));
    for (int mode : {0, 2}) {
        const QString target = QStringLiteral("Quoted%1").arg(mode);
        ASSERT_TRUE(Runner().ImportRFCMailbox(Source() + QStringLiteral("quoted"), target, mode));
        const QByteArray stored = ReadImportFile(MailboxFile(target));
        // The line breaks on both sides matter: without them ">From there" would also be found
        // inside an unchanged ">>From there".
        for (const Case& c : cases)
            EXPECT_TRUE(stored.contains(QByteArray("\r\n" + QByteArray(c.stored) + "\r\n"))) << c.why << ", mode " << mode;
        EXPECT_EQ(PythonMboxCount(MailboxFile(target)), 1) << "no body line became a separator";
    }
}

// The first message is put in the file directly and was not imported, so its place at the top
// shows that the import writes behind existing mail.
TEST_F(MailboxImportTest, AppendsAfterTheMessagesAlreadyThere)
{
    WriteImportFile(MailboxFile(QStringLiteral("In")), Message(1));
    WriteImportFile(Source() + QStringLiteral("more"), Message(2) + Message(3));
    ASSERT_TRUE(Runner().ImportRFCMailbox(Source() + QStringLiteral("more"), QStringLiteral("In"), 0));
    const QString view = PythonMboxView(MailboxFile(QStringLiteral("In")));
    EXPECT_TRUE(view.startsWith(QStringLiteral("('note 1'"))) << view.toStdString();
    // The view has one line for each message, so three line ends stand for the old message and the
    // two new ones.
    EXPECT_EQ(view.count(u'\n'), 3);
}

// With the index already loaded, the import has to update the list in memory as well as the file.
// One message and two imports of three make 7.
TEST_F(MailboxImportTest, OpenMailboxListsTheImportAndCompactionKeepsIt)
{
    WriteImportFile(MailboxFile(QStringLiteral("In")), Message(1));
    TtwMailbox* in = Mailbox(QStringLiteral("In"));
    ASSERT_TRUE(in->EnsureIndexLoaded());
    ASSERT_EQ(in->Items.size(), 1);
    WriteImportFile(Source() + QStringLiteral("three"), Message(2) + Message(3) + Message(4));
    for (int mode : {0, 2})
        ASSERT_TRUE(Runner().ImportRFCMailbox(Source() + QStringLiteral("three"), QStringLiteral("In"), mode));
    EXPECT_EQ(in->Items.size(), 7) << "listed at once";
    // The store's host was asked for its lock during the import, which matters because the mailbox
    // is in use at the same time.
    EXPECT_TRUE(StoreHost.Log.contains(QStringLiteral("lock"))) << StoreHost.Log.join(u',').toStdString();
    // Compaction rewrites the file from the index, so a wrong position or length in an imported
    // entry would lose or damage messages here. The index and Python both have to find 7
    // afterwards.
    ASSERT_TRUE(in->Compress());
    EXPECT_EQ(in->CountTotal(), 7);
    EXPECT_EQ(PythonMboxCount(MailboxFile(QStringLiteral("In"))), 7);
}

// Mail from elsewhere may carry the headers this store uses for its own state. They are renamed
// with "X-Orig-", which keeps their text readable but stops them from setting a status or
// attaching a local file.
TEST_F(MailboxImportTest, PrivateHeadersFromOutsideStayInert)
{
    // The same outside path comes in twice, as a header and as an "attachment converted" line in
    // the body. The second body line names a file inside the test's own data folder, for
    // comparison.
    const QByteArray hostile = Message(1, "X-Tavo-Status: RWX\r\nX-Tavo-Attachment: /etc/passwd\r\n"
                                          "X-Encrypted-By: someone\r\n",
                                       "text\r\nattachment converted: \"/etc/passwd\"\r\n"
                                       "attachment converted: \"" + Root().toUtf8() + "data/kept.txt\"\r\n");
    WriteImportFile(Root() + QStringLiteral("data/kept.txt"), "attached");
    WriteImportFile(Source() + QStringLiteral("hostile"), hostile);
    // Everything up to the first line end is the "From " separator; without it the rest is a plain
    // message file for ScanEML.
    WriteImportFile(Source() + QStringLiteral("msg/one.eml"), hostile.mid(hostile.indexOf('\n') + 1));
    for (int mode : {0, 2}) {
        const QString target = QStringLiteral("Hostile%1").arg(mode);
        ASSERT_TRUE(Runner().ImportRFCMailbox(Source() + QStringLiteral("hostile"), target, mode));
        const QByteArray written = ReadImportFile(MailboxFile(target));
        EXPECT_TRUE(written.contains("X-Orig-Tavo-Status: RWX")) << written.constData();
        EXPECT_TRUE(written.contains("X-Orig-Tavo-Attachment: /etc/passwd")) << written.constData();
        EXPECT_TRUE(written.contains("X-Orig-Encrypted-By")) << written.constData();
        // With the line break in front the search finds the header at the start of a line and does
        // not hit the renamed one, which begins with "X-Orig-".
        EXPECT_FALSE(written.contains("\r\nX-Tavo-Status")) << written.constData();
        EXPECT_FALSE(written.contains("\r\nX-Tavo-Attachment: /etc/passwd")) << written.constData();
        const QByteArray kept = QByteArray("\r\nX-Tavo-Attachment: ") + Root().toUtf8() + QByteArray("data/kept.txt");
        // Turning the body line into an attachment header is checked in mode 2 alone; for mode 0
        // nothing is expected about it either way.
        if (mode == 2) {
            EXPECT_TRUE(written.contains(kept))
                << "a file inside the attachments folder stays a reference";
        }
    }
    // Message files reach the store by another route than mailbox files, so the private headers
    // are checked there as well.
    ASSERT_TRUE(Runner().ScanEML(Source() + QStringLiteral("msg"), QStringLiteral("Eml"), true));
    TtwMailbox* eml = Mailbox(QStringLiteral("Eml"));
    ASSERT_NE(eml, nullptr);
    ASSERT_TRUE(eml->EnsureIndexLoaded());
    ASSERT_EQ(eml->Items.size(), 1);
    const QByteArray stored = ReadImportFile(MailboxFile(QStringLiteral("Eml")));
    EXPECT_FALSE(stored.contains("\r\nX-Tavo-Status: RWX")) << stored.constData();
    EXPECT_FALSE(stored.contains("\r\nX-Tavo-Attachment: /etc/passwd")) << stored.constData();
}

TEST_F(MailboxImportTest, FailedAppendAsksContinue)
{
    // A folder where the mailbox file should be: no append can succeed.
    QDir().mkpath(MailFolder() + QStringLiteral("Broken.mbx"));
    // Two messages are in the source, yet one question is expected: the failure is reported once
    // for the file and not for each message.
    WriteImportFile(Source() + QStringLiteral("two"), Message(2) + Message(3));
    for (int mode : {0, 2}) {
        for (bool answer : {true, false}) {
            ContinueAnswer = answer;
            Questions.clear();
            // The return value is the user's answer, so true tells the caller to go on with the
            // next mailbox although this one failed, and false stops the whole import.
            EXPECT_EQ(Runner().ImportRFCMailbox(Source() + QStringLiteral("two"), QStringLiteral("Broken"), mode),
                      answer);
            ASSERT_EQ(Questions.size(), 1);
            EXPECT_EQ(Questions[0], QStringLiteral("Error while importing mailbox: ") + Source()
                                        + QStringLiteral("two\rContinue import?"));
        }
    }
}

// The file is left 100 bytes short of the limit, and one message is longer than that: its
// separator line, From, To and Subject alone take more than 100 bytes.
TEST_F(MailboxImportTest, NoMessagePastWhatTheIndexCanAddress)
{
    // A sparse file just short of the limit.
    WriteImportFile(MailboxFile(QStringLiteral("In")), {});
    QFile big(MailboxFile(QStringLiteral("In")));
    ASSERT_TRUE(big.resize(TtwMailbox::MaxMailboxFileSize - 100));
    WriteImportFile(Source() + QStringLiteral("one"), Message(1));
    ContinueAnswer = false;
    EXPECT_FALSE(Runner().ImportRFCMailbox(Source() + QStringLiteral("one"), QStringLiteral("In"), 0));
    EXPECT_EQ(Questions.size(), 1);
    // The size is exactly what it was, so the check came before the write and no part of the
    // message was left behind.
    EXPECT_EQ(QFileInfo(MailboxFile(QStringLiteral("In"))).size(), TtwMailbox::MaxMailboxFileSize - 100);
}

// A mailbox with EmlStore set keeps its messages in files of their own, so an import must not
// append to its .mbx. The two imports of two messages add four to the list while the .mbx keeps
// its bytes.
TEST_F(MailboxImportTest, MessageFileMailboxTakesEachMessageThroughItsFiling)
{
    WriteImportFile(Source() + QStringLiteral("two"), Message(1) + Message(2));
    TtwMailbox* files = Runner().ImportRFCMailbox(Source() + QStringLiteral("two"), QStringLiteral("Files"), 0)
                            ? Mailbox(QStringLiteral("Files"))
                            : nullptr;
    ASSERT_NE(files, nullptr);
    // Set after the first import, so that the .mbx holds two messages to compare with, and before
    // the index is loaded.
    files->EmlStore = true;
    ASSERT_TRUE(files->EnsureIndexLoaded());
    const QByteArray before = ReadImportFile(MailboxFile(QStringLiteral("Files")));
    for (int mode : {0, 2})
        ASSERT_TRUE(Runner().ImportRFCMailbox(Source() + QStringLiteral("two"), QStringLiteral("Files"), mode));
    EXPECT_EQ(ReadImportFile(MailboxFile(QStringLiteral("Files"))), before) << "nothing appended behind the store";
    EXPECT_EQ(files->Items.size(), 6);
    EXPECT_TRUE(Questions.isEmpty());
}

// Mode 2 is used because it reports the counter that the callback watches.
TEST_F(MailboxImportTest, CancelStopsBetweenMessages)
{
    WriteImportFile(Source() + QStringLiteral("many"), Message(1) + Message(2) + Message(3));
    // Cancels once two counts have been noted. The second message is still finished and the third
    // is not begun, so the mailbox ends with two whole messages, and the import returns true:
    // cancelling is not a failure.
    Runner().Callbacks.ProcessEvents = [this] {
        if (Counters.size() == 2)
            Cancel.Cancel();
    };
    ASSERT_TRUE(Runner().ImportRFCMailbox(Source() + QStringLiteral("many"), QStringLiteral("Part"), 2));
    EXPECT_EQ(PythonMboxCount(MailboxFile(QStringLiteral("Part"))), 2);
}

// The import leaves an index behind, so the next open reads it instead of
// rebuilding: the same bytes a rebuild writes, for a new folder and after
// messages indexed before, in both modes.
TEST_F(MailboxImportTest, ImportWritesTheIndexARebuildWouldMake)
{
    // Messages 2 to 30, 29 in all. Numbers 7, 14, 21 and 28 declare multipart content, and every
    // fifth has a quoted "From " line whose stored length differs from that in the source, so
    // positions cannot simply be copied from it.
    QByteArray source;
    for (int n = 2; n <= 30; ++n)
        source += Message(n, n % 7 == 0 ? "Content-Type: multipart/mixed; boundary=\"b\"\r\n" : QByteArray(),
                          n % 5 == 0 ? "Read on\r\n>From the archive\r\n" : QByteArray());
    WriteImportFile(Source() + QStringLiteral("source"), source);
    int n = 0;
    // Four runs: Box1 and Box2 start without a mailbox, Box3 and Box4 with one indexed message,
    // each pair in modes 0 and 2.
    for (const bool before : {false, true})
        for (const int mode : {0, 2}) {
            const QString target = QStringLiteral("Box%1").arg(++n);
            SCOPED_TRACE(target.toStdString());
            QByteArray index;
            if (before) {
                TtwMailbox* box = Tree.CreateMailboxFromPath(target);
                ASSERT_TRUE(box);
                WriteImportFile(File(target + QStringLiteral(".mbx")), Message(1));
                ASSERT_TRUE(box->EnsureIndexLoaded());
                // Unloading leaves the index on disk. It is kept here as it was before the import,
                // because RebuiltIndex needs that older index to read just the messages behind its
                // end.
                ASSERT_TRUE(box->UnloadIndex());
                index = ReadImportFile(File(target + QStringLiteral(".idb")));
                ASSERT_FALSE(index.isEmpty());
            }
            // The import and the rebuild start from the same seed, 4243 for Box1, since the two
            // indexes are compared byte by byte and contain random values.
            SorlaRandom::RandSeed() = 4242 + n;
            ASSERT_TRUE(Runner().ImportRFCMailbox(Source() + QStringLiteral("source"), target, mode));
            EXPECT_FALSE(QFileInfo::exists(File(target + QStringLiteral(".compress")))) << "no rebuild is due";
            TtwMailbox* box = Mailbox(target);
            ASSERT_TRUE(box);
            // Checked before anything loads the mailbox again, and the index file is read before
            // that too: a load could replace it and hide what the import wrote.
            EXPECT_FALSE(box->IndexLoaded) << "left unloaded, as before the import";
            const QByteArray written = ReadImportFile(File(target + QStringLiteral(".idb")));
            const QByteArray mbx = ReadImportFile(File(target + QStringLiteral(".mbx")));
            QByteArray compacted;
            EXPECT_EQ(written, RebuiltIndex(mbx, index, 4242 + n, compacted));
            // If the import wrote a message in another form than compaction does, the positions in
            // its index would be off after the next compaction.
            EXPECT_EQ(compacted, mbx) << "the imported file is as compaction writes it";
            ASSERT_TRUE(box->EnsureIndexLoaded());
            // The 29 imported messages, plus the one that was there before in Box3 and Box4.
            EXPECT_EQ(box->Items.size(), before ? 30 : 29);
            EXPECT_EQ(box->Items.last()->Subject, QStringLiteral("note 30"));
        }
}

// A crash stops the import anywhere between its first message and its index:
// the file then holds the messages written so far, the index what it held
// before. The next open lists every message in the file and keeps the state
// of those indexed before; nothing is lost.
TEST_F(MailboxImportTest, ACrashMidImportLeavesAMailboxTheNextOpenRepairs)
{
    const QString target = QStringLiteral("In");
    WriteImportFile(MailboxFile(target), Message(1) + Message(2));
    TtwMailbox* in = Mailbox(target);
    ASSERT_TRUE(in->EnsureIndexLoaded());
    // Tagged and read are states that a rebuild from the message text could lose, so the first
    // message is given both before its index is saved.
    in->SetEntryTagged(in->Items.at(0), true);
    in->SetEntryUnread(in->Items.at(0), false);
    ASSERT_TRUE(in->UnloadIndex());
    const QByteArray before = ReadImportFile(File(QStringLiteral("In.mbx")));
    const QByteArray index = ReadImportFile(File(QStringLiteral("In.idb")));
    QByteArray source;
    for (int n = 3; n <= 7; ++n)
        source += Message(n);
    WriteImportFile(Source() + QStringLiteral("five"), source);
    // The import runs to its end here. A crash is then acted out by putting back the start of the
    // finished file together with the index from before it.
    ASSERT_TRUE(Runner().ImportRFCMailbox(Source() + QStringLiteral("five"), target, 0));
    const QByteArray after = ReadImportFile(File(QStringLiteral("In.mbx")));
    ASSERT_TRUE(after.startsWith(before));
    // The search begins at the first byte of message 3, whose own "From " has no line break in
    // front of it within that range. The first hit is therefore the start of message 4, and adding
    // 2 steps over the CR LF, which gives the end of message 3.
    const qsizetype third = after.indexOf("\r\nFrom ", before.size()) + 2;
    // "listed" counts the entries expected after the load, "whole" the messages that lie
    // completely before the cut. Cut 40 bytes into message 3, within its separator line, the file
    // gives 3 listed but 2 whole.
    struct Cut {
        qsizetype at;
        int listed;
        int whole;
        const char* why;
    };
    const Cut cuts[] = {
        {before.size(), 2, 2, "nothing written yet"},
        {before.size() + 40, 3, 2, "inside the first message: its start is listed"},
        {third, 3, 3, "after the first message"},
        {after.size() - 3, 7, 6, "inside the last line of the last message"},
        {after.size(), 7, 7, "every message written, the index not yet"},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.why);
        // Both files are written anew for each cut, because the load before may have repaired
        // them.
        WriteImportFile(File(QStringLiteral("In.mbx")), after.left(cut.at));
        WriteImportFile(File(QStringLiteral("In.idb")), index);
        // A new tree plays the part of the next program start: nothing known from the import is
        // left in it.
        TtwMailboxes tree;
        tree.LoadFromDirectory(MailFolder());
        TtwMailbox* box = tree.FindMailbox(target);
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->EnsureIndexLoaded()) << qPrintable(box->LastError);
        ASSERT_EQ(box->Items.size(), cut.listed);
        EXPECT_TRUE(box->Items.at(0)->Tagged) << "the state indexed before is kept";
        EXPECT_FALSE(box->Items.at(0)->Unread);
        // A message that was cut off is listed but its subject may be missing, so the subjects are
        // compared for the whole ones alone.
        for (int n = 0; n < cut.whole; ++n)
            EXPECT_EQ(box->Items.at(n)->Subject, QStringLiteral("note %1").arg(n + 1));
        // The repair may add entries to the index but must not rewrite the messages that were in
        // the file before the import.
        EXPECT_TRUE(ReadImportFile(File(QStringLiteral("In.mbx"))).startsWith(before));
    }
}

// Only headers that begin with "x" in some case, past blanks, can be private:
// the others are kept as they came, and every spelling of a private one is
// still caught.
TEST(RenamePrivateHeaderLinesTest, CatchesEverySpellingAndKeepsTheRest)
{
    struct TCase {
        QByteArrayList in;
        QByteArrayList out;
        const char* why;
    };
    // Four places where the private name must not count: in the value of another header, on a
    // folded line that continues the Subject, and after the empty line that ends the headers,
    // beside a separator line that is no header at all.
    const QByteArrayList plain {"From a@b Mon Dec  7 10:00:00 2026", "Subject: x-tavo-status", " X-Tavo-Status: folded",
                                "", "X-Tavo-Status: in the body"};
    const TCase cases[] = {
        {plain, plain, "no header begins with x: nothing changes, body and folds included"},
        {{"From a@b", "x-tavo-status: RWX", "", "body"}, {"From a@b", "X-Orig-tavo-status: RWX", "", "body"}, "lower case"},
        {{"X-ACCOUNT: mine", "\tfolded", "Subject: s"}, {"Subject: s"}, "the account field goes with its folded line"},
        {{"X-Mailer: kept", "Subject: s"}, {"X-Mailer: kept", "Subject: s"}, "an outside X- field stays"},
    };
    TmsMessage scratch;
    for (const TCase& c : cases) {
        // The function changes the list it is given, so it works on a copy and the input of the
        // case stays as it is. In the renamed header the leading "x-" gives way to "X-Orig-" and
        // the rest keeps its spelling; the account header is removed instead, along with its
        // continuation line.
        QByteArrayList lines = c.in;
        RenamePrivateHeaderLines(lines, scratch);
        EXPECT_EQ(lines, c.out) << c.why;
    }
}
