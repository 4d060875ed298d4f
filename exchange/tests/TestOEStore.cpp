// The Outlook Express reader over stores built from the layout: the edge
// cases, one damage table, a store cut at every byte, hostile folder names,
// and the import into the local store.
#include "DbxWriter.h"
#include "ImportFixture.h"
#include "fuzz/DbxFuzzBody.h"

#include "SorlaTestPaths.h"
#include "exchange/COEStore.h"

#include <QDirIterator>

namespace {

// Builds a CRLF mail whose body repeats a 19-byte line until it holds at least bodyBytes. For a
// one-digit n, the default 40 gives three lines, 57 bytes, and 1500 gives 79 lines, 1501 bytes;
// the headers and the blank line add 38. The text in extra must end with its own CRLF, because the
// blank line that closes the headers follows directly.
QByteArray OEMessage(int n, int bodyBytes = 40, const QByteArray& extra = {})
{
    QByteArray body;
    while (body.size() < bodyBytes)
        body += "line of message " + QByteArray::number(n) + "\r\n";
    return "From: a@example.org\r\nSubject: oe " + QByteArray::number(n) + "\r\n" + extra + "\r\n" + body;
}

// Reads the index first, then fetches each text through the offset its entry carries, so the list
// has the order of the index. Success of ReadOEIndex is expected on every call, also for the
// damaged and shortened stores passed in below: they must give fewer messages, not an error.
QStringList Texts(const QString& path)
{
    TOEIndex index;
    EXPECT_TRUE(ReadOEIndex(path, index));
    QStringList texts;
    for (const Toe5_MessageInfo& info : index.Messages)
        texts << QString::fromLatin1(ReadOEMessageText(path, info.MessageOffset));
    return texts;
}

class OEStoreTest : public ImportTest {
protected:
    QString Write(const char* name, const QByteArray& data)
    {
        const QString path = Source() + QLatin1String(name);
        WriteImportFile(path, data);
        return path;
    }
};

} // namespace

TEST_F(OEStoreTest, ReadsMessagesInTreeOrderOverSeveralBlocks)
{
    const QList<QByteArray> messages{OEMessage(1), OEMessage(2, 1500), OEMessage(3)};
    TDbxWriter writer;
    const QString path = Write("Inbox.dbx", FolderFile(messages, &writer));
    // The 38 header bytes and 1501 body bytes of message 2 have to be spread over a chain of
    // blocks. If the writer ever used larger blocks, the comparison below would still pass without
    // testing that texts are joined across blocks, so the fixture is checked first.
    ASSERT_GE(writer.Blocks[1].size(), 3) << "fixture: the second message spans several blocks";
    EXPECT_EQ(Texts(path), (QStringList{QString::fromLatin1(messages[0]), QString::fromLatin1(messages[1]),
                                        QString::fromLatin1(messages[2])}));
}

TEST_F(OEStoreTest, EdgeCasesOfTheLayout)
{
    TDbxWriter folders;
    // Three records differ in what names their file: the first has neither property 3 nor 6, the
    // second has only 6, the third is a complete folder from AddFolder. All three hang on one node
    // in this order, so dropping the first puts the second at index 0 and the third at index 1.
    const quint32 none = folders.AddRecord({{0x80, 1, {}}, {2, 0, "Neither\0"}});
    const quint32 six = folders.AddRecord({{0x80, 2, {}}, {6, 0, QByteArray(4, '\0')}, {2, 0, "Six\0"}});
    const quint32 both = folders.AddFolder(3, "Both", "Both.dbx");
    folders.Finish(folders.AddNode({{none, 0}, {six, 0}, {both, 0}}), 3);
    TOEIndex index;
    ASSERT_TRUE(ReadOEIndex(Write("folders.dbx", folders.Data), index));
    ASSERT_EQ(index.Folders.size(), 2) << "no entry without property 3 or 6";
    EXPECT_EQ(index.Folders[0].FileName, QString()) << "property 6 only: an empty file name";
    EXPECT_EQ(index.Folders[1].FileName, QStringLiteral("Both.dbx"));
    EXPECT_EQ(index.Folders[1].FolderId, 3u);

    TDbxWriter cycle;
    const quint32 r1 = cycle.AddMessage(OEMessage(1));
    const quint32 r2 = cycle.AddMessage(OEMessage(2));
    // Node a has to exist before b can point to it, and b has no offset until it is added. The
    // pointer back from a to b is therefore patched in afterwards, at offset 8 of a. A reader that
    // did not remember visited nodes would go round a and b without end.
    const quint32 a = cycle.AddNode({{r1, 0}});
    const quint32 b = cycle.AddNode({{r2, a}}, a);
    cycle.PutUInt32(a + 8, b);
    cycle.Finish(a, 2);
    EXPECT_EQ(Texts(Write("cycle.dbx", cycle.Data)).size(), 2) << "child pointers in a cycle: each node once";

    TDbxWriter zero;
    const QByteArray withZero = FolderFile({OEMessage(1)}, &zero);
    QByteArray data = withZero;
    // The text of a block starts 16 bytes after the block's own offset, so block + 16 + 10 is the
    // eleventh character. The block's stored count stays as it was; only the zero byte can shorten
    // the text, to "From: a@ex".
    const quint32 block = zero.Blocks.last().first();
    data[block + 16 + 10] = '\0';
    EXPECT_EQ(Texts(Write("zero.dbx", data)).value(0), QString::fromLatin1(OEMessage(1).left(10)))
        << "a zero byte before the count ends the block's text";

    TDbxWriter empty;
    QByteArray counted = FolderFile({OEMessage(1)}, &empty);
    // The four bytes at 196 are the item count. The tree and the record are still in the file, so
    // the empty result shows that the count is obeyed. The 150-byte cut ends before this field,
    // and even that must read as an empty store.
    counted.replace(196, 4, QByteArray(4, '\0'));
    EXPECT_TRUE(Texts(Write("count0.dbx", counted)).isEmpty()) << "item count 0: no message";
    EXPECT_TRUE(Texts(Write("short.dbx", counted.left(150))).isEmpty()) << "shorter than the header";
}

TEST_F(OEStoreTest, DamageKeepsWhatIsIntact)
{
    const QList<QByteArray> messages{OEMessage(1), OEMessage(2, 1500), OEMessage(3)};
    // A case states two results, since a damaged message may still be listed: a broken block chain
    // spoils the text of message 1 but leaves its record, so three are counted and only 0 and 2
    // are compared in full.
    struct Case {
        const char* why;
        // Edits the finished store in place through the offsets the writer kept. The pointer to
        // the next block sits 12 bytes into a block, which is what the first two cases overwrite.
        std::function<void(TDbxWriter&)> damage;
        QList<int> intact; // messages read whole
        int count;         // records read
    };
    const Case cases[] = {
        {"chain A→B→A", [](TDbxWriter& w) { w.PutUInt32(w.Blocks[1][1] + 12, w.Blocks[1][0]); }, {0, 2}, 3},
        {"next block past the end", [](TDbxWriter& w) { w.PutUInt32(w.Blocks[1][0] + 12, 0x7FFFFFF0); }, {0, 2}, 3},
        {"entry count 0xFFFFFF", [](TDbxWriter& w) {
             // The word 16 bytes into the node carries the entry count in its upper three bytes,
             // so 0xFFFFFF00 means 0xFFFFFF entries. A loop trusting that number would run far
             // beyond the node; only message 0 is expected to remain.
             const quint32 child = w.UInt32(w.UInt32(48) + 28);
             w.PutUInt32(child + 16, 0xFFFFFF00);
         }, {0}, 1},
        {"record length past the end", [](TDbxWriter& w) { w.PutUInt32(w.MessageRecords[1] + 4, 0x7FFFFFF0); }, {0, 2}, 2},
        {"data offset past L", [](TDbxWriter& w) {
             // An index entry keeps its property in the low byte and an offset in the upper three.
             // Keeping the low byte and writing 0xFFFF00 leaves the property alone and moves its
             // offset to 65535, past the record's data.
             const quint32 entry = w.UInt32(w.MessageRecords[1] + 16);
             w.PutUInt32(w.MessageRecords[1] + 16, (entry & 0xFF) | (0xFFFF00u));
         }, {0, 2}, 3},
        {"text without zero at the data end", [](TDbxWriter& w) {
             // The data length is at offset 4 and the data starts at offset 12, so the last data
             // byte is at r + 12 + length - 1. Overwriting it takes away the final zero, and the
             // reader has to stop at the length instead.
             const quint32 r = w.MessageRecords[2];
             const quint32 length = w.UInt32(r + 4);
             w.Data[r + 12 + length - 1] = 'x';
         }, {0, 1, 2}, 3},
    };
    for (const Case& c : cases) {
        // Each case needs a newly built store, as the damage changes the writer's data and would
        // otherwise add up from case to case.
        TDbxWriter w;
        FolderFile(messages, &w);
        c.damage(w);
        const QStringList texts = Texts(Write("damaged.dbx", w.Data));
        EXPECT_EQ(texts.size(), c.count) << c.why;
        for (int i : c.intact)
            EXPECT_TRUE(texts.contains(QString::fromLatin1(messages[i]))) << c.why << " message " << i;
    }
}

TEST_F(OEStoreTest, StoreCutAtEveryByte)
{
    const QByteArray whole = FolderFile({OEMessage(1), OEMessage(2, 1100), OEMessage(3)});
    const QString path = Write("cut.dbx", whole);
    QFile cut(path);
    // Shrinks one file a byte at a time instead of writing a new one for each size, down to and
    // including zero bytes. Opening must succeed even then.
    for (qsizetype size = whole.size(); size >= 0; --size) {
        ASSERT_TRUE(cut.resize(size));
        TOEFile file;
        ASSERT_TRUE(file.Open(path));
        TOEIndex index;
        // The result is ignored because a cut store may or may not still have a readable index;
        // what matters is that any entry it does give can be followed.
        ReadOEIndex(file, path, index);
        // Only the first 64 bytes are compared, since a longer text is split by block headers and
        // is not found in the file in one piece. An empty text passes, as every byte array
        // contains the empty one.
        for (const Toe5_MessageInfo& info : index.Messages)
            ASSERT_TRUE(whole.contains(ReadOEMessageText(file, info.MessageOffset).left(64))) << "cut at " << size;
    }
}

TEST_F(OEStoreTest, KeptFuzzInputsReplay)
{
    QDirIterator it(SORLA_SOURCE_DIR + QStringLiteral("/exchange/tests/fuzz/regressions"), QDir::Files);
    int replayed = 0;
    while (it.hasNext()) {
        ReadDbxInput(ReadImportFile(it.next()), Source());
        ++replayed;
    }
    // An iterator over a missing or empty folder simply ends, so without this count the test would
    // pass having replayed nothing.
    EXPECT_GT(replayed, 0);
    ReadDbxInput(FolderFile({OEMessage(1), OEMessage(2, 1500)}), Source());
}

TEST_F(OEStoreTest, ScanOEIntoTheStandardFolders)
{
    const QString store = Source() + QStringLiteral("oe/");
    WriteOEStore(store, {{"Inbox.dbx", {OEMessage(1), OEMessage(2, 1500)}},
                         {"Sent Items.dbx", {OEMessage(3)}},
                         {"Work.dbx", {OEMessage(4, 40, "X-Tavo-Status: RWX\r\n")}},
                         {"Drafts.dbx", {OEMessage(5).replace("\r\n", "\r")}}});
    ASSERT_TRUE(Runner().ScanOE(store, QString()));
    EXPECT_EQ(PythonMboxCount(MailboxFile(QStringLiteral("In"))), 2);
    EXPECT_EQ(PythonMboxCount(MailboxFile(QStringLiteral("Sent"))), 1);
    EXPECT_EQ(PythonMboxCount(MailboxFile(QStringLiteral("Work"))), 1);
    EXPECT_TRUE(PythonMboxView(MailboxFile(QStringLiteral("Draft"))).startsWith(QStringLiteral("('oe 5'")))
        << "CR-only line ends";
    // The header was in the source message, so this shows the import leaves out a status line that
    // the message brought along.
    EXPECT_FALSE(ReadImportFile(MailboxFile(QStringLiteral("Work"))).contains("\nX-Tavo-Status: RWX"));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();

    // The second scan reads the same store into a folder. Sent must still hold one message
    // afterwards, which shows that nothing was added to the standard mailbox.
    ASSERT_TRUE(Runner().ScanOE(store, QStringLiteral("Old")));
    EXPECT_EQ(PythonMboxCount(MailboxFile(QStringLiteral("Old\\Sent Items"))), 1) << "a target in a folder is not mapped";
    EXPECT_EQ(PythonMboxCount(MailboxFile(QStringLiteral("Sent"))), 1);
}

TEST_F(OEStoreTest, HostileFolderNamesWriteNothingOutside)
{
    const QString store = Source() + QStringLiteral("oe/");
    const QStringList before = FilesBelow(Root());
    // Each round has a good file before the bad name and one after it. Good therefore gains a
    // message per round, three in the end, while Late must never come into being. ScanOE still
    // returns true: the failure is told through Errors alone.
    for (const char* name : {"..\\..\\x.dbx", "a/b.dbx", ""}) {
        Errors.clear();
        WriteOEStore(store, {{"Good.dbx", {OEMessage(1)}}, {name, {OEMessage(2)}}, {"Late.dbx", {OEMessage(3)}}});
        ASSERT_TRUE(Runner().ScanOE(store, QString()));
        EXPECT_EQ(Errors, QStringList{QStringLiteral("Cannot access mailbox: ") + QString::fromUtf8(name)});
    }
    // The mail folder and the source store are meant to change, so they are left out; any other
    // new file below the root was written through a folder name.
    QStringList added;
    for (const QString& file : FilesBelow(Root()))
        if (!before.contains(file) && !file.startsWith(QLatin1String("data/Mail/")) && !file.startsWith(QLatin1String("source/")))
            added << file;
    EXPECT_EQ(added, QStringList());
    EXPECT_EQ(PythonMboxCount(MailboxFile(QStringLiteral("Good"))), 3);
    EXPECT_EQ(Mailbox(QStringLiteral("Late")), nullptr) << "the error ends the walk";
}

TEST_F(OEStoreTest, SingleFolderFile)
{
    const QString path = Write("Sent Items.dbx", FolderFile({OEMessage(1), OEMessage(2)}));
    // The lower-case name still reaches Sent, so the mapping ignores case. With a folder in front,
    // as in Old\Inbox below, the name is taken as it stands.
    ASSERT_TRUE(Runner().ImportOEMailbox(path, QString(), QStringLiteral("sent items")));
    EXPECT_EQ(PythonMboxCount(MailboxFile(QStringLiteral("Sent"))), 2);
    ASSERT_TRUE(Runner().ImportOEMailbox(path, QString(), QStringLiteral("Old\\Inbox")));
    EXPECT_EQ(PythonMboxCount(MailboxFile(QStringLiteral("Old\\Inbox"))), 2);
    EXPECT_EQ(Counters, (QList<int>{0, 1, 0, 1}));
    // A missing file also returns true and is reported with its full path. Errors was not cleared
    // in this test, so the exact list shows too that the two imports before raised none.
    EXPECT_TRUE(Runner().ImportOEMailbox(Source() + QStringLiteral("missing.dbx"), QString(), QString()));
    EXPECT_EQ(Errors, QStringList{QStringLiteral("Cannot access mailbox: ") + Source() + QStringLiteral("missing.dbx")});
}
