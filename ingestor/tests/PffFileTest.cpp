// The data-file backend on files our writer makes (tests/pst/pstwriter.py):
// first the gate (two outside readers agree with the plan), then libpff
// through CPffReader, damaged files, and the program's unattended run.
#include "IngestorTestTools.h"
#include "contacts/CAddressBook.h"
#include "ingestor/CPffOutlookSource.h"
#include "ingestor/CPffReader.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a set of data files once with the Python writer, then reads them in three ways: with
// outside tools, through CPffOutlookSource and IPffReader inside this process, and by running the
// built ingestor as a child process. The files lie in one static temporary folder that the tests
// only read; exports, damaged copies and imported mail go to folders of their own. Expected values
// follow the JSON plans the files were made from, so a change to a plan has to be matched here. If
// WriterGate fails, look at the writer before the reader.
const QUuid kAddressSet(QStringLiteral("{00062004-0000-0000-C000-000000000046}"));
// The one attachment in the plan of store A. The tests meet it as raw bytes, as base64 in a
// mailbox and as hex from the Python reader, and all are derived from this constant.
const QByteArray kAttachment = QByteArray::fromBase64("UmVwb3J0IGxpbmUgMQpSZXBvcnQgbGluZSAyCgABAgP/");

// Runs a program to its end, for at most two minutes, and returns its output with the error
// channel mixed in, so that a failed check can print the tool's own complaint. A crash is reported
// as status -1, which no test takes for success.
QString RunTool(const QString& program, const QStringList& args, int* status = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(120000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

class PffFileTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, since each file costs a Python run. A failed ASSERT returns
    // at once and leaves the remaining files unmade.
    static void SetUpTestSuite()
    {
        Files = new QTemporaryDir;
        // Each entry is file name, store display name, plan and encoding switch. A.pst and
        // A-permuted.pst share a plan, so that they can be compared item by item. B.pst has no
        // display name, which tests the fallback to the file name.
        for (const auto& [name, store, plan, crypt] :
             {std::tuple{"A.pst", "Store A", "store-a.json", ""}, std::tuple{"B.pst", "", "store-b.json", ""},
              std::tuple{"A-permuted.pst", "Store A", "store-a.json", "--permute"},
              std::tuple{"RTF.pst", "RTF examples", "rtf-examples.json", ""}}) {
            int status = 0;
            const QString pst = SORLA_SOURCE_DIR + QStringLiteral("/ingestor/tests/pst/");
            const QString out = RunTool(QStringLiteral("/usr/bin/python3"),
                                    {pst + QStringLiteral("pstwriter.py"), File(QLatin1String(name)), QLatin1String(store),
                                     pst + QLatin1String(plan), QLatin1String(crypt)},
                                    &status);
            ASSERT_EQ(status, 0) << out.toStdString();
        }
    }
    static void TearDownTestSuite() { delete Files; }
    static QString File(const QString& name) { return Files->filePath(name); }
    static QTemporaryDir* Files;
};
// Null until SetUpTestSuite has run, so File() may be used only from tests of this suite.
QTemporaryDir* PffFileTest::Files = nullptr;

// Counts folders, not files, because pffexport makes a folder for each item, such as
// Inbox/Message00003. It does not go into subfolders, so the messages of Inbox/Lists are not added
// to those of Inbox.
int CountFiles(const QString& folder, const QString& pattern)
{
    int n = 0;
    for (QDirIterator it(folder, {pattern}, QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext(); it.next())
        ++n;
    return n;
}

TEST_F(PffFileTest, WriterGate)
{
    // pffinfo only has to accept the files; their content is checked with the two tools below.
    for (const char* name : {"A.pst", "B.pst"}) {
        int status = 0;
        const QString info = RunTool(QStringLiteral("pffinfo"), {File(QLatin1String(name))}, &status);
        ASSERT_EQ(status, 0) << "pffinfo refused " << name << ": " << info.toStdString();
    }
    QTemporaryDir out;
    int status = 0;
    QString text = RunTool(QStringLiteral("pffexport"), {QStringLiteral("-f"), QStringLiteral("all"), QStringLiteral("-t"),
                                                     out.filePath(QStringLiteral("a")), File(QStringLiteral("A.pst"))}, &status);
    ASSERT_EQ(status, 0) << "pffexport refused: " << text.toStdString();
    // pffexport adds ".export" to the target name it is given, so "a" becomes "a.export".
    const QString top = out.filePath(QStringLiteral("a.export/Top of Personal Folders/"));
    for (const char* folder : {"Inbox", "Inbox/Lists", "Sent Items", "Drafts", "Contacts", "Calendar"})
        EXPECT_TRUE(QFileInfo(top + QLatin1String(folder)).isDir()) << folder;
    EXPECT_EQ(CountFiles(top + QStringLiteral("Inbox"), QStringLiteral("Message*")), 4);
    EXPECT_EQ(CountFiles(top + QStringLiteral("Contacts"), QStringLiteral("Contact*")), 2);
    // The third message, "HTML in RTF with a file", carries the attachment. The "1_" in front of
    // the name comes from pffexport's numbering; the reader's own test expects the name without
    // it.
    QFile attachment(top + QStringLiteral("Inbox/Message00003/Attachments/1_report 2023.txt"));
    ASSERT_TRUE(attachment.open(QIODevice::ReadOnly)) << "pffexport found no attachment";
    EXPECT_EQ(attachment.readAll(), kAttachment);
    QFile rtf(top + QStringLiteral("Inbox/Message00003/Message.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly)) << "pffexport found no RTF body";
    // This control word marks RTF that wraps an HTML body, the form from which HtmlBody() has to
    // recover the HTML.
    EXPECT_TRUE(rtf.readAll().contains("\\fromhtml1"));

    text = RunTool(QStringLiteral("readpst"), {QStringLiteral("-r"), QStringLiteral("-o"), out.path(), File(QStringLiteral("A.pst"))}, &status);
    ASSERT_EQ(status, 0) << "readpst refused: " << text.toStdString();
    // readpst names its output folder after the store's display name, here "Store A".
    QFile inbox(out.filePath(QStringLiteral("Store A/Inbox/mbox")));
    ASSERT_TRUE(inbox.open(QIODevice::ReadOnly)) << text.toStdString();
    const QByteArray mbox = inbox.readAll();
    for (const char* subject : {"Plain text only", "Both bodies", "HTML in RTF with a file", "Signed item"})
        EXPECT_TRUE(mbox.contains(QByteArray(QByteArray("Subject: ") + subject))) << subject;
    // The first 40 of the 44 base64 characters are enough to show that the attachment arrived.
    EXPECT_TRUE(mbox.contains(kAttachment.toBase64().left(40)));
    QFile contacts(out.filePath(QStringLiteral("Store A/Contacts/contacts")));
    ASSERT_TRUE(contacts.open(QIODevice::ReadOnly));
    EXPECT_EQ(contacts.readAll().count("BEGIN:VCARD"), 2);
}

// The "compressible" encoding: both outside readers and ours read the
// permuted file as the plain one.
TEST_F(PffFileTest, PermutedBlocksReadAsThePlainFile)
{
    int status = 0;
    const QString info = RunTool(QStringLiteral("pffinfo"), {File(QStringLiteral("A-permuted.pst"))}, &status);
    ASSERT_EQ(status, 0) << info.toStdString();
    // Proves that the file really is encoded. Without this the comparison below could pass on two
    // plain files.
    EXPECT_TRUE(info.contains(QStringLiteral("Encryption type:\tcompressible"))) << info.toStdString();
    QTemporaryDir out;
    const QString text = RunTool(QStringLiteral("readpst"), {QStringLiteral("-r"), QStringLiteral("-o"), out.path(),
                                                         File(QStringLiteral("A-permuted.pst"))}, &status);
    ASSERT_EQ(status, 0) << "readpst refused: " << text.toStdString();
    QFile inbox(out.filePath(QStringLiteral("Store A/Inbox/mbox")));
    ASSERT_TRUE(inbox.open(QIODevice::ReadOnly)) << text.toStdString();
    const QByteArray mbox = inbox.readAll();
    for (const char* subject : {"Plain text only", "Both bodies", "HTML in RTF with a file", "Signed item"})
        EXPECT_TRUE(mbox.contains(QByteArray(QByteArray("Subject: ") + subject))) << subject;

    CPffOutlookSource plain({File(QStringLiteral("A.pst"))}, OpenPffReader);
    CPffOutlookSource permuted({File(QStringLiteral("A-permuted.pst"))}, OpenPffReader);
    // Stores, folders and items are counted from 1 on this interface. Folder 1 is the Inbox.
    auto a = plain.Store(1)->Folder(1);
    auto b = permuted.Store(1)->Folder(1);
    // A fatal check, because the loop uses a's count to index b as well.
    ASSERT_EQ(b->ItemCount(), a->ItemCount());
    for (int i = 1; i <= a->ItemCount(); ++i) {
        EXPECT_EQ(b->Item(i)->Property(0x0037001E).String, a->Item(i)->Property(0x0037001E).String) << i;
        EXPECT_EQ(b->Item(i)->Property(OutlookTags::PR_BODY).String, a->Item(i)->Property(OutlookTags::PR_BODY).String) << i;
        EXPECT_EQ(b->Item(i)->HtmlBody(), a->Item(i)->HtmlBody()) << i;
    }
    ASSERT_EQ(b->Item(3)->AttachmentCount(), 1);
    EXPECT_EQ(b->Item(3)->Attachment(1).Data, kAttachment);
}

// The first folder below folder holding messages, depth first.
std::shared_ptr<IPffItem> FirstMailFolder(const std::shared_ptr<IPffItem>& folder)
{
    // Null goes straight back, so a missing root folder shows up at the caller's ASSERT. A folder
    // with messages of its own is returned before its subfolders are looked at.
    if (!folder || folder->MessageCount() > 0)
        return folder;
    // IPffItem counts from 0, unlike the Outlook-style interface of the other tests, which counts
    // from 1.
    for (int i = 0; i < folder->SubFolderCount(); ++i)
        if (auto found = FirstMailFolder(folder->SubFolder(i)))
            return found;
    return nullptr;
}

// The two worked examples of the published compressed-RTF format, stored as
// they are, decompress to their published texts.
TEST_F(PffFileTest, CompressedRtfExamplesGiveTheirTexts)
{
    std::unique_ptr<IPffReader> reader = OpenPffReader(File(QStringLiteral("RTF.pst")));
    ASSERT_TRUE(reader);
    const std::shared_ptr<IPffItem> examples = FirstMailFolder(reader->RootFolder());
    ASSERT_TRUE(examples);
    ASSERT_EQ(examples->MessageCount(), 2);
    // In the order of the messages in the plan. The second text repeats WXYZ five times, so its
    // decompression depends on copying from output already produced.
    const QByteArray texts[] = {"{\\rtf1\\ansi\\ansicpg1252\\pard hello world}\r\n", "{\\rtf1 WXYZWXYZWXYZWXYZWXYZ}"};
    for (int i = 0; i < 2; ++i) {
        QByteArray rtf = examples->Message(i)->RtfBody();
        // Zero bytes at the end are not part of the text, and the comparison would fail on them;
        // any number is removed.
        while (rtf.endsWith('\0'))
            rtf.chop(1);
        EXPECT_EQ(rtf, texts[i]) << "example " << i + 1;
    }
}

TEST_F(PffFileTest, ReaderAnswersThePlan)
{
    CPffOutlookSource source({File(QStringLiteral("A.pst")), File(QStringLiteral("B.pst"))}, OpenPffReader);
    // One store for each file, in the order the files were given.
    ASSERT_EQ(source.StoreCount(), 2);
    auto a = source.Store(1);
    EXPECT_EQ(a->Name(), u"Store A");
    EXPECT_EQ(source.Store(2)->Name(), u"B") << "no display name: the file's base name";
    // Only top folders count: Lists lies inside Inbox and is seen through PR_SUBFOLDERS instead.
    // The check is fatal because folders 4 and 5 are indexed below.
    ASSERT_EQ(a->FolderCount(), 5);
    auto inbox = a->Folder(1);
    EXPECT_EQ(inbox->FullFolderPath(), u"\\\\Store A\\Inbox");
    EXPECT_EQ(inbox->DefaultMessageClass(), u"IPM.Note");
    EXPECT_EQ(a->Folder(4)->DefaultItemType(), 2);
    EXPECT_EQ(a->Folder(5)->DefaultItemType(), 1);
    EXPECT_EQ(inbox->Property(OutlookTags::PR_SUBFOLDERS).Int, 1);
    ASSERT_EQ(inbox->ItemCount(), 4);
    auto plain = inbox->Item(1);
    EXPECT_EQ(plain->Property(0x0037001E).String, u"Plain text only");
    EXPECT_EQ(plain->Property(OutlookTags::PR_BODY).String, u"Hello Bob,\r\nFrom here on it is plain.\r\n");
    // The date is a number of days whose fraction is the time of day, so .5 is noon. A wrong time
    // zone shift would show here.
    EXPECT_DOUBLE_EQ(plain->Property(0x00390040).Date, 45000.5);
    EXPECT_EQ(plain->SenderName(), u"Ann Sender");
    EXPECT_EQ(inbox->Item(2)->HtmlBody(), u"<html><body><p>HTML part</p></body></html>");
    auto rich = inbox->Item(3);
    EXPECT_EQ(rich->HtmlBody(), QStringLiteral("<html><body><b>Bold</b> café</body></html>")) << "HTML inside the RTF body";
    ASSERT_EQ(rich->RecipientCount(), 3);
    EXPECT_EQ(rich->Recipient(2).Address, u"dan@example.org");
    // Type 3 is a blind-copy recipient, so hidden recipients are read too.
    EXPECT_EQ(rich->Recipient(3).Type, 3);
    ASSERT_EQ(rich->AttachmentCount(), 1);
    EXPECT_EQ(rich->Attachment(1).FileName, u"report 2023.txt");
    EXPECT_EQ(rich->Attachment(1).Data, kAttachment);
    // This tag asks for text with type 001F, while the subject above is asked for with 001E; both
    // have to give a string.
    EXPECT_TRUE(rich->Property(0x007D001F).String.startsWith(QStringLiteral("Received: ")));
    EXPECT_EQ(inbox->Item(4)->Property(OutlookTags::PR_MESSAGE_CLASS).String, u"IPM.Note.SMIME.MultipartSigned");
    auto contact = a->Folder(4)->Item(1);
    // Named properties are looked up by property set and identifier, because the tag behind them
    // can differ from file to file.
    EXPECT_EQ(contact->NamedProperty({kAddressSet, 0x8083, {}}, false).String, u"ann@example.org");
    EXPECT_EQ(source.DefaultFolder(olFolderInbox)->Name(), u"Inbox");
    EXPECT_EQ(source.DefaultFolder(olFolderSentMail)->Name(), u"Sent Items");
    EXPECT_EQ(source.DefaultFolder(olFolderDrafts)->Name(), u"Drafts");
    EXPECT_EQ(source.DefaultFolder(olFolderContacts)->Name(), u"Contacts");
}

// Every cut and a flipped byte in every 512-byte stretch: an error or what is intact, never a crash.
TEST_F(PffFileTest, DamagedFilesGiveAnErrorOrWhatIsIntact)
{
    QFile whole(File(QStringLiteral("A.pst")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QTemporaryDir dir;
    // Reads everything an import could ask for and drops the results. EOutlookError is caught per
    // item, per folder and for the whole source, so one damaged part does not keep the rest from
    // being read. An exception of another type is not caught and fails the test.
    auto walk = [](const QString& path) {
        try {
            CPffOutlookSource source({path}, OpenPffReader);
            // A std::function, because the lambda has to call itself for subfolders.
            std::function<void(IOutlookFolder&)> visit = [&](IOutlookFolder& folder) {
                // If ItemCount() itself throws, the error leaves this folder and is caught by the
                // parent's loop, or by the outer handler for a top store.
                for (int i = 1; i <= folder.ItemCount(); ++i) {
                    try {
                        auto item = folder.Item(i);
                        item->Property(0x0037001F);
                        item->HtmlBody();
                        for (int r = 1; r <= item->RecipientCount(); ++r)
                            item->Recipient(r);
                        for (int t = 1; t <= item->AttachmentCount(); ++t)
                            item->Attachment(t);
                    } catch (const EOutlookError&) {
                    }
                }
                for (int i = 1; i <= folder.FolderCount(); ++i) {
                    try {
                        visit(*folder.Folder(i));
                    } catch (const EOutlookError&) {
                    }
                }
            };
            for (int s = 1; s <= source.StoreCount(); ++s)
                visit(*source.Store(s));
            source.DefaultFolder(olFolderInbox);
        } catch (const EOutlookError&) {
        }
    };
    const QString path = dir.filePath(QStringLiteral("damaged.pst"));
    // The file is closed when f goes out of scope, so walk() finds the data completely written.
    auto save = [&](const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    };
    // The cuts fall at 0, 4096, 8192 and so on; the first one gives an empty file.
    for (qsizetype cut = 0; cut < bytes.size(); cut += 4096) {
        save(bytes.left(cut));
        walk(path);
    }
    // 0x4400 is a multiple of 512, so the byte hit is number 37 of each stretch: 17445, 17957 and
    // so on.
    for (qsizetype at = 0x4400 + 37; at < bytes.size(); at += 512) {
        QByteArray flipped = bytes;
        // Inverting all bits always changes the byte, whatever it was. Each round starts from the
        // intact bytes, so there is one damaged byte at a time.
        flipped[at] = char(~flipped.at(at));
        save(flipped);
        walk(path);
    }
    SUCCEED();
}

TEST_F(PffFileTest, UnattendedProgramRun)
{
    // Found relative to the test binary, so the program must have been built into the neighbouring
    // app folder.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/ingestor");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    QTemporaryDir home;
    const QString mail = home.filePath(QStringLiteral("mail"));
    const QString books = home.filePath(QStringLiteral("books"));
    QDir().mkpath(mail);
    QDir().mkpath(books);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program run without a display. The XDG folders below keep
    // the user's own settings and log out of the run and decide where the log is found afterwards.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    p.setProcessEnvironment(env);
    // /outlookfile is given twice and both files are imported, unlike the target switches, where a
    // later value replaces the earlier one.
    p.start(program, {QStringLiteral("/contactsto"), books, QStringLiteral("/messagesto"), mail, QStringLiteral("/outlookfile"),
                      File(QStringLiteral("A.pst")), QStringLiteral("/outlookfile"), File(QStringLiteral("B.pst"))});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    QFile log(home.filePath(QStringLiteral("state/sorla/ingestor.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    // The 8 messages are the sum of the expected counts below, 3 + 1 + 1 + 1 + 2. The skipped item
    // is the signed one, which is why an Inbox of 4 items gives 3 in In.mbx.
    EXPECT_TRUE(logText.contains("Successfully imported 8 messages")) << logText.toStdString();
    EXPECT_TRUE(logText.contains("Skipped 1 items that are not plain mail")) << logText.toStdString();
    const QStringList boxes = {mail + QStringLiteral("/In.mbx"), mail + QStringLiteral("/Sent.mbx"),
                               mail + QStringLiteral("/Draft.mbx"), mail + QStringLiteral("/Inbox/Lists.mbx"),
                               mail + QStringLiteral("/Archive.mbx")};
    QString error;
    // Python reads the mailboxes so that the result does not rest on the project's own mail code.
    // The answer is keyed by mailbox path.
    const QJsonObject read = ReadMailboxesWithPython(boxes, &error);
    ASSERT_FALSE(read.isEmpty()) << error.toStdString();
    // The plan's mail per folder; readpst also counts the signed item, which Ingestor skips.
    const int expected[] = {3, 1, 1, 1, 2};
    for (int i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(read.value(boxes.at(i)).toArray().size(), expected[i]) << boxes.at(i).toStdString();
    const QJsonArray inbox = read.value(boxes.at(0)).toArray();
    // Index 2 in this zero-based array is item 3 of the Inbox, the message with the attachment.
    EXPECT_EQ(inbox.at(2).toObject().value(QStringLiteral("subject")).toString(), u"HTML in RTF with a file");
    EXPECT_EQ(inbox.at(2).toObject().value(QStringLiteral("attachments")).toArray().at(0).toString(),
              QString::fromLatin1(kAttachment.toHex()));
    // A defect is something Python's mail parser found malformed, so every message written must
    // have an empty list.
    for (const auto& box : boxes)
        for (const auto& m : read.value(box).toArray())
            EXPECT_TRUE(m.toObject().value(QStringLiteral("defects")).toArray().isEmpty()) << box.toStdString();
    TAddressBook book;
    // /contactsto was given a folder, so the book has the default name Address.
    book.Name = QStringLiteral("Address");
    book.Folder = books + u'/';
    ASSERT_TRUE(book.Load());
    ASSERT_EQ(book.Items.size(), 2);
    EXPECT_TRUE(book.Items.at(0)->Email.contains(QStringLiteral("ann@example.org"))) << book.Items.at(0)->Email.toStdString();

    // A file that is no data file: status 1 and the log line.
    QFile bad(home.filePath(QStringLiteral("bad.pst")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a data file");
    bad.close();
    // The same QProcess is started again and keeps its environment, so this run writes to the same
    // log path.
    p.start(program, {QStringLiteral("/messagesto"), mail, QStringLiteral("/outlookfile"), bad.fileName()});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 1);
    // Closed and opened again so that reading starts from the beginning of the file as the second
    // run left it.
    log.close();
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(QByteArray("Cannot open the Outlook data file " + QFile::encodeName(bad.fileName()) + ".")));
}

// A lawfully usable data file named by INGESTOR_TEST_PST, for a local run only.
TEST(PffLocalFile, OpensWhenGiven)
{
    // Stands outside the fixture because it needs none of the generated files. Without the
    // variable the test is reported as skipped, not as passed.
    const QString path = qEnvironmentVariable("INGESTOR_TEST_PST");
    if (path.isEmpty())
        GTEST_SKIP() << "INGESTOR_TEST_PST is not set";
    CPffOutlookSource source({path}, OpenPffReader);
    EXPECT_GE(source.StoreCount(), 1);
    EXPECT_NE(source.DefaultFolder(olFolderInbox), nullptr);
}

} // namespace
