/*
 * Runs whole mail imports from a fake Outlook into a temporary folder and examines the mailboxes,
 * index markers and notices they leave. A test fills the fake folders, sets the importer's options
 * and target, calls Import once, and then reads the files back. The reading is done by a Python
 * script, in places also by the program's own parser and mailbox store, so that a mistake common
 * to writer and parser can still show. Two header tests skip the files and call BuildMessage
 * directly. Later tests cover merged folder names, backups, cancelling and a disk that fills up.
 */
#include "IngestorTestTools.h"
#include "TFakeOutlookSource.h"
#include "foundation/CWorkerThread.h"
#include "foundation/FMailboxFiles.h"
#include "ingestor/CMailImporter.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailboxLevel.h"

#include <QBuffer>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The MAPI property set for public named properties. The header test stores an item's categories
// in it under the name Keywords.
const QUuid kPublicStrings(QStringLiteral("{00020329-0000-0000-C000-000000000046}"));

// A file that cannot be opened gives empty bytes, so a check for expected text fails without a
// separate error path.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One store with Outlook's default folders, as most users have it.
struct TOneStore {
    // Members are initialised in the order they are declared, and Add uses Source and Store, so
    // these two have to stay above the folders.
    TFakeOutlookSource Source;
    std::shared_ptr<TFakeOutlookFolder> Store = Source.AddStore("Personal Folders");
    std::shared_ptr<TFakeOutlookFolder> Inbox = Add("Inbox", olFolderInbox);
    std::shared_ptr<TFakeOutlookFolder> Outbox = Add("Outbox", olFolderOutbox);
    std::shared_ptr<TFakeOutlookFolder> Sent = Add("Sent Items", olFolderSentMail);
    std::shared_ptr<TFakeOutlookFolder> Drafts = Add("Drafts", olFolderDrafts);
    std::shared_ptr<TFakeOutlookFolder> Deleted = Add("Deleted Items", olFolderDeletedItems);
    std::shared_ptr<TFakeOutlookFolder> Contacts = Add("Contacts", olFolderContacts, "IPM.Contact", 2);

    std::shared_ptr<TFakeOutlookFolder> Add(const QString& name, int kind, const QString& cls = "IPM.Note", int type = 0)
    {
        auto folder = TFakeOutlookSource::AddFolder(*Store, name, cls, type);
        // Being listed as a default is what lets the importer know the folder's role: the inbox
        // then becomes In.mbx, whatever its Outlook name.
        Source.Defaults[kind] = folder;
        return folder;
    }
};

// The handful of messages every mailbox test starts from.
void FillInbox(TFakeOutlookFolder& inbox)
{
    // "From " at the start of a line would look like the next message in a mailbox and has to be
    // escaped; "From:" would not.
    TFakeMail plain = Mail("Plain one");
    plain.Body = "Line one\r\nFrom here on\r\nFrom: not escaped\r\n";
    inbox.Items << MakeMailItem(plain);
    TFakeMail both;
    both.Subject = "Both bodies";
    both.Html = "<html><body><p>Hi</p></body></html>";
    auto multi = MakeMailItem(both);
    // The first attachment holds a zero byte, so its length is given, as a plain C string would
    // end there. The last number is the storage method: 1 is by value, and the link with 4 is left
    // out with a notice.
    multi->Attachments << TOutlookAttachment{"data.bin", "data.bin", 4, 1, QByteArray("\x00\x01\xff\n", 4)}
                       << TOutlookAttachment{"empty.txt", "empty.txt", 0, 1, {}}
                       << TOutlookAttachment{"link.lnk", "link.lnk", 0, 4, {}};
    inbox.Items << multi;
    // One date fails to read and two hold values that mean no date, 0 and 949998.0. The message
    // must still be imported without defects.
    auto broken = MakeMailItem(Mail("Broken dates"));
    broken->FailingTags << 0x00390040;
    broken->Properties[0x002A0040] = TOutlookValue::FromTime(0);
    broken->Properties[0x0E060040] = TOutlookValue::FromTime(949998.0);
    inbox.Items << broken;
    // Letters outside ASCII need encoding in headers, and the comma in the sender's name would
    // split the address in two if it were not quoted.
    TFakeMail international = Mail(QString::fromUtf8("Grüße aus Köln"));
    international.SenderName = QString::fromUtf8("Jörg, Müller");
    international.Recipients = {{QString::fromUtf8("Zoë"), "zoe@example.org", 1}, {"Carl", "carl@example.org", 2}};
    inbox.Items << MakeMailItem(international);
    // These two classes are not plain mail. They are the 2 skipped items in the notice, so 4 of
    // the inbox's 6 items arrive.
    for (const char* cls : {"IPM.Note.SMIME.MultipartSigned", "REPORT.IPM.Note.NDR"}) {
        TFakeMail other = Mail(cls);
        other.MessageClass = cls;
        inbox.Items << MakeMailItem(other);
    }
}

// GoogleTest makes a new fixture object for each test, so the folder on disk and the fake store
// start out fresh and changes to them do not carry over.
class MailImportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString Path(const QString& name) const { return Dir.filePath(name); }

    // The script's answer is keyed by file path. A failed run is reported here, and the caller
    // then gets an empty array.
    QJsonArray PythonMessages(const QString& mbx)
    {
        QString error;
        const QJsonObject all = ReadMailboxesWithPython({mbx}, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        return all.value(mbx).toArray();
    }

    // Message n (from 1) through our own parser.
    std::unique_ptr<TmsMessage> OurMessage(const QString& mbx, int n)
    {
        QByteArray data;
        EXPECT_TRUE(ReadMboxMessageByNumber(data, mbx, n));
        // Drops the mailbox's separator line, which is not part of the message and would confuse
        // the header parser.
        data = data.mid(data.indexOf('\n') + 1);
        auto message = std::make_unique<TmsMessage>();
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        message->LoadFromStream(buffer);
        return message;
    }

    QTemporaryDir Dir;
    TOneStore One;
};

TEST_F(MailImportTest, OneStoreLandsInTheSystemMailboxesAndReadsBack)
{
    FillInbox(*One.Inbox);
    One.Sent->Items << MakeMailItem(Mail("Sent one"));
    TMailImporter importer(One.Source, Dir.path());
    importer.AllFolders = true;
    importer.WithAttachments = true;
    // The target's name without its extension becomes the folder that holds the mailboxes, here
    // Outlook.
    importer.FolderPair.Target = Path("Outlook.mbx");
    ASSERT_TRUE(importer.Import());
    EXPECT_FALSE(importer.Import()) << "done until reset";

    const QString in = Path("Outlook/In.mbx");
    ASSERT_TRUE(QFile::exists(in)) << qPrintable(importer.Messages.join('\n'));
    EXPECT_TRUE(QFile::exists(Path("Outlook/Sent.mbx")));
    // The marker asks for the index to be rebuilt. Opening the mailbox further down does that and
    // removes it.
    EXPECT_TRUE(QFile::exists(Path("Outlook/In.compress")));
    EXPECT_FALSE(QFile::exists(Path("Outlook/Contacts.mbx")));
    EXPECT_FALSE(QFile::exists(Path("Outlook/Trash.mbx"))) << "an empty folder writes no mailbox";
    EXPECT_TRUE(importer.Messages.contains("Skipping non-Mail folder [\\\\Personal Folders\\Contacts]."));
    EXPECT_TRUE(importer.Messages.contains(
        "Skipped 2 items that are not plain mail in folder [\\\\Personal Folders\\Inbox]."));
    // 4 messages from the inbox and 1 from Sent Items make 5.
    EXPECT_TRUE(importer.Messages.contains("Successfully imported 5 messages from 6 folders in 1 stores."))
        << qPrintable(importer.Messages.join('\n'));

    const QJsonArray messages = PythonMessages(in);
    // Asserted because the loop and the checks below use fixed positions 0 to 3.
    ASSERT_EQ(messages.size(), 4);
    const char* subjects[] = {"Plain one", "Both bodies", "Broken dates", "Grüße aus Köln"};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject m = messages.at(i).toObject();
        EXPECT_EQ(m.value("subject").toString(), QString::fromUtf8(subjects[i]));
        EXPECT_TRUE(m.value("defects").toArray().isEmpty()) << i << qPrintable(QJsonDocument(m).toJson());
        EXPECT_EQ(OurMessage(in, i + 1)->Subject, QString::fromUtf8(subjects[i])) << "our parser agrees";
    }
    const QJsonArray types = messages.at(1).toObject().value("types").toArray();
    ASSERT_GE(types.size(), 3);
    EXPECT_EQ(types.at(0).toString(), "multipart/mixed");
    // The search text depends on Qt's indented JSON, one entry a line. It proves that the HTML
    // part directly follows the plain text, the order in which multipart/alternative puts the
    // richest form last.
    EXPECT_TRUE(QJsonDocument(types).toJson().contains("\"text/plain\",\n    \"text/html\""))
        << qPrintable(QJsonDocument(types).toJson());
    const QJsonArray attachments = messages.at(1).toObject().value("attachments").toArray();
    // Three were attached, but the link is not stored by value. The empty file is kept, with no
    // content.
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments.at(0).toString(), "0001ff0a") << "by value, byte for byte";
    EXPECT_EQ(attachments.at(1).toString(), "");
    EXPECT_TRUE(importer.Messages.join('\n').contains("is not encoded ByValue (the actual encoding is 4)"));
    const QJsonObject international = messages.at(3).toObject();
    const QString from = international.value("from").toString();
    // Name and address are checked apart, which leaves room for the quotes around a name with a
    // comma.
    EXPECT_TRUE(from.contains(QString::fromUtf8("Jörg, Müller")) && from.endsWith("<ann@example.org>")) << qPrintable(from);
    EXPECT_TRUE(international.value("to").toString().contains(QString::fromUtf8("Zoë <zoe@example.org>")));

    // The raw bytes are read here because a mailbox reader may hide the separator lines and the
    // escaping.
    const QByteArray text = ReadFile(in);
    EXPECT_TRUE(text.contains("\r\n>From here on\r\n"));
    EXPECT_TRUE(text.contains("\r\nFrom: not escaped\r\n"));
    EXPECT_TRUE(text.startsWith("From ???@??? "));
    EXPECT_TRUE(importer.Messages.join('\n').contains("could not respond to PR_CLIENT_SUBMIT_TIME"));

    // The store opens the folder and lists every message after the marker's rebuild.
    TPlainFolderLevel level(Path("Outlook"));
    // The mailbox holds a pointer to the level, so the level is declared first and destroyed last.
    // EnsureIndexLoaded must come before the marker and item checks.
    TtwMailbox box(&level, stLocal, mtIn, "In");
    ASSERT_TRUE(box.EnsureIndexLoaded());
    EXPECT_FALSE(QFile::exists(Path("Outlook/In.compress")));
    ASSERT_EQ(box.Items.size(), 4);
    EXPECT_EQ(box.Items.at(3)->Subject, QString::fromUtf8("Grüße aus Köln"));
}

TEST_F(MailImportTest, ThreeStoresGetAMailboxAndFolderEach)
{
    TFakeOutlookSource source;
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        auto store = source.AddStore(name);
        // A message in the top folder itself makes the store need a mailbox of its own beside its
        // folder, such as Alpha.mbx next to Alpha.
        store->Items << MakeMailItem(Mail(QString("top of ") + name));
        auto inbox = TFakeOutlookSource::AddFolder(*store, "Inbox");
        inbox->Items << MakeMailItem(Mail(QString("in ") + name));
        // Just the first store's inbox becomes the default. Even that one is written as Inbox.mbx,
        // since with several stores the system names are not used.
        if (!source.Defaults.contains(olFolderInbox))
            source.Defaults[olFolderInbox] = inbox;
    }
    TMailImporter importer(source, Dir.path());
    importer.AllFolders = true;
    importer.FolderPair.Target = Path("Outlook.mbx");
    ASSERT_TRUE(importer.Import());
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        EXPECT_TRUE(QFile::exists(Path(QString("Outlook/%1.mbx").arg(name)))) << name;
        EXPECT_TRUE(QFile::exists(Path(QString("Outlook/%1/Inbox.mbx").arg(name)))) << "no system name: " << name;
    }
    EXPECT_FALSE(QFile::exists(Path("Outlook/Alpha/In.mbx")));
}

TEST_F(MailImportTest, StoreTopFolderWithMessagesIsNamedAfterTheStore)
{
    // The top folder's own name would give a file called ".mbx", so a message placed there shows
    // whether the store's name is used.
    One.Store->Items << MakeMailItem(Mail("loose"));
    TMailImporter importer(One.Source, Dir.path());
    importer.AllFolders = true;
    importer.FolderPair.Target = Path("Outlook.mbx");
    ASSERT_TRUE(importer.Import());
    EXPECT_FALSE(QFile::exists(Path("Outlook/.mbx")));
    EXPECT_EQ(PythonMessages(Path("Outlook/Personal Folders.mbx")).size(), 1);
}

// Sorla lists one of two mailboxes whose names differ only in letter case, so
// such folders share the first one's mailbox and folder: nothing goes unseen.
TEST_F(MailImportTest, FoldersDifferingOnlyInCaseShareOneMailbox)
{
    for (const char* name : {"Projects", "PROJECTS"}) {
        auto folder = TFakeOutlookSource::AddFolder(*One.Store, name);
        folder->Items << MakeMailItem(Mail(QString("in ") + name));
        // The second letter tells the two names apart, so the subfolders differ in case as well
        // and the merging is tested one level down.
        auto sub = TFakeOutlookSource::AddFolder(*folder, name[1] == 'r' ? "Old" : "OLD");
        sub->Items << MakeMailItem(Mail(QString("old ") + name));
    }
    TMailImporter importer(One.Source, Dir.path());
    importer.AllFolders = true;
    importer.FolderPair.Target = Path("Outlook.mbx");
    ASSERT_TRUE(importer.Import());
    EXPECT_EQ(PythonMessages(Path("Outlook/Projects.mbx")).size(), 2);
    EXPECT_EQ(PythonMessages(Path("Outlook/Projects/Old.mbx")).size(), 2);
    // Qt matches name filters without regard to case, so a separate PROJECTS folder or mailbox
    // would appear in this list and fail the test.
    EXPECT_EQ(QDir(Path("Outlook")).entryList({"projects", "projects.mbx"}, QDir::AllEntries),
              QStringList({"Projects", "Projects.mbx"}));
    EXPECT_EQ(QDir(Path("Outlook/Projects")).entryList({"*.mbx"}, QDir::Files), QStringList({"Old.mbx"}));
}

// Two stores whose names become one file name: the second joins the first's
// mailbox and folder, its messages after the first's.
TEST_F(MailImportTest, StoreNamesSanitisingAlikeShareOneMailbox)
{
    TFakeOutlookSource source;
    // The colon and the slash both turn into an underscore, so two stores end up as Mail_2024.
    // Other shows that an unrelated store is left alone.
    for (const char* name : {"Mail:2024", "Mail/2024", "Other"}) {
        auto store = source.AddStore(name);
        store->Items << MakeMailItem(Mail(QString("top of ") + name));
        auto inbox = TFakeOutlookSource::AddFolder(*store, "Inbox");
        inbox->Items << MakeMailItem(Mail(QString("in ") + name));
    }
    TMailImporter importer(source, Dir.path());
    importer.AllFolders = true;
    importer.FolderPair.Target = Path("Outlook.mbx");
    ASSERT_TRUE(importer.Import());
    const QJsonArray top = PythonMessages(Path("Outlook/Mail_2024.mbx"));
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(PythonMessages(Path("Outlook/Mail_2024/Inbox.mbx")).size(), 2);
    EXPECT_EQ(PythonMessages(Path("Outlook/Other.mbx")).size(), 1);
}

TEST_F(MailImportTest, ChosenFolderWithSpecialFolders)
{
    FillInbox(*One.Inbox);
    One.Sent->Items << MakeMailItem(Mail("Sent one"));
    One.Drafts->Items << MakeMailItem(Mail("Draft one"));
    TMailImporter importer(One.Source, Dir.path());
    // No folder is chosen, so the default Inbox goes to the target itself. The other default
    // folders with mail go into a folder named after it: 4 + 1 + 1 = 6 messages.
    importer.SpecialFolders = true;
    importer.FolderPair.Target = Path("Import.mbx");
    ASSERT_TRUE(importer.Import());
    EXPECT_EQ(PythonMessages(Path("Import.mbx")).size(), 4) << "the default Inbox when none is chosen";
    EXPECT_EQ(PythonMessages(Path("Import/Sent.mbx")).size(), 1);
    EXPECT_EQ(PythonMessages(Path("Import/Draft.mbx")).size(), 1);
    EXPECT_TRUE(importer.Messages.contains("Successfully imported 6 messages from 0 folders."));
}

TEST_F(MailImportTest, ContactFolderChosenIsSkippedWithItsNotice)
{
    One.Contacts->Items << MakeContactItem("A", "B", "a@b");
    TMailImporter importer(One.Source, Dir.path());
    importer.FolderPair.AssignFolder(One.Contacts);
    importer.FolderPair.Target = Path("Contacts.mbx");
    // Skipping the chosen folder still counts as a finished import: the result is true, with 0
    // messages and no file.
    ASSERT_TRUE(importer.Import());
    EXPECT_TRUE(importer.Messages.contains("Skipping non-Mail folder [\\\\Personal Folders\\Contacts]."));
    EXPECT_FALSE(QFile::exists(Path("Contacts.mbx")));
    EXPECT_TRUE(importer.Messages.contains("Successfully imported 0 messages."));
}

TEST_F(MailImportTest, SecondRunAppendsAndKeepsTheOldContentAsBackup)
{
    One.Inbox->Items << MakeMailItem(Mail("first"));
    for (int run = 0; run < 2; ++run) {
        // A new importer for each run, because one that has finished answers false to a second
        // Import.
        TMailImporter importer(One.Source, Dir.path());
        importer.FolderPair.Target = Path("Box.mbx");
        ASSERT_TRUE(importer.Import());
        if (run == 0) {
            // The first run finds no earlier mailbox, so there is nothing to back up. The second
            // saves the one old message and then appends its own, giving 2 in Box.mbx and 1 in the
            // backup.
            EXPECT_FALSE(QFile::exists(Path("Box.~mbx")));
            One.Inbox->Items[0] = MakeMailItem(Mail("second"));
        }
    }
    EXPECT_EQ(PythonMessages(Path("Box.mbx")).size(), 2);
    EXPECT_EQ(PythonMessages(Path("Box.~mbx")).size(), 1);
}

TEST_F(MailImportTest, CancelMidwayKeepsWhatWasAppended)
{
    for (int i = 0; i < 10; ++i)
        One.Inbox->Items << MakeMailItem(Mail(QString("m%1").arg(i)));
    TCancelToken token;
    // The index counts from 1, so 4 is the item with subject m3. It is still completed, which
    // leaves m0 to m3, and the loop stops before m4.
    One.Inbox->OnItem = [&](int index) {
        if (index == 4)
            token.Cancel();
    };
    TMailImporter importer(One.Source, Dir.path());
    importer.SetCancelToken(&token);
    importer.FolderPair.Target = Path("Box.mbx");
    ASSERT_TRUE(importer.Import());
    // A cancelled import also ends as Done and returns true; the caller sees the cancel through
    // its own token.
    EXPECT_EQ(importer.State, TOutlookItemImporter::Done);
    const QJsonArray messages = PythonMessages(Path("Box.mbx"));
    ASSERT_EQ(messages.size(), 4) << "the item being read when cancelled is still finished";
    EXPECT_EQ(messages.at(3).toObject().value("subject").toString(), "m3");
    // Opening the mailbox shows that stopping early left a file the program can index in full.
    TPlainFolderLevel level(Dir.path());
    TtwMailbox box(&level, stLocal, mtUser, "Box");
    ASSERT_TRUE(box.EnsureIndexLoaded());
    EXPECT_EQ(box.Items.size(), 4);
}

TEST_F(MailImportTest, HeaderTable)
{
    // The line break in the subject would begin a new Bcc header if it were written as it stands.
    // It is removed, and the rest stays on the subject line.
    auto item = MakeMailItem(Mail("Evil\r\nBcc: victim@example.org"));
    // Transport headers are carried over, with one exception: the program's own status header is
    // renamed, so that a sender cannot set the state of a message.
    item->Properties[0x007D001E] = TOutlookValue::FromText(
        "Received: from relay\r\nX-Tavo-Status: RS\r\nFrom: Real <real@example.org>\r\nTo: t@example.org\r\n"
        "Date: Tue, 1 Aug 2023 10:00:00 +0200\r\n");
    // Importance 2 becomes X-Priority 1, the highest, and 0 becomes 5 in the second message below.
    item->Properties[0x00170003] = TOutlookValue::FromInt(2);
    item->Properties[0x10900003] = TOutlookValue::FromInt(2);
    item->Properties[0x00360003] = TOutlookValue::FromInt(3);
    item->Properties[0x0005000B] = TOutlookValue::FromBool(true);
    item->Properties[0x0004001E] = TOutlookValue::FromText("fwd");
    // The empty first entry is not a category: the header starts at Red, and a list with that
    // entry alone gives no header.
    item->Named[TFakeOutlookItem::NamedKey({kPublicStrings, 0, "Keywords"})] =
        TOutlookValue::FromTexts({"", "Red", "Blue"});
    item->Sender = "Assistant";
    item->OnBehalfOf = "Boss";
    TMailImporter importer(One.Source, Dir.path());
    std::unique_ptr<TmsMessage> message = importer.BuildMessage(*item);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    message->SaveToStream(buffer);
    const QByteArray text = buffer.data();
    // The 2 extra bytes keep the last header's line end, so the checks can include \r\n and match
    // whole values.
    const QByteArray head = text.left(text.indexOf("\r\n\r\n") + 2);
    EXPECT_TRUE(head.contains("Received: from relay\r\n")) << head.constData();
    EXPECT_TRUE(head.contains("X-Orig-Tavo-Status: RS\r\n")) << "an outside status is renamed";
    EXPECT_TRUE(head.contains("X-Tavo-Status: R\r\n"));
    EXPECT_TRUE(head.contains("Date: Tue, 1 Aug 2023 10:00:00 +0200\r\n")) << "its own Date is kept";
    // The leading line feed ties the match to the start of a line, since Delivery-Date also
    // contains this text. The Bcc check below does the same.
    EXPECT_FALSE(head.contains("\nDate: Wed")) << "no synthesised Date over the transport headers";
    EXPECT_TRUE(head.contains("X-Priority: 1\r\n"));
    EXPECT_TRUE(head.contains("X-Outlook-Flag: Marked\r\n"));
    EXPECT_TRUE(head.contains("X-Outlook-Sensitivity: Confidential\r\n"));
    EXPECT_TRUE(head.contains("X-Outlook-AutoForwarded: true\r\nX-Outlook-AutoForwardComment: fwd\r\n"));
    EXPECT_TRUE(head.contains("X-Outlook-Categories: Red, Blue\r\n"));
    EXPECT_TRUE(head.contains("X-Outlook-ReceivedOnBehalfOf: Boss\r\n"));
    EXPECT_FALSE(head.contains("\nBcc:")) << "a subject cannot add a header";
    EXPECT_TRUE(head.contains("Subject: EvilBcc: victim@example.org\r\n")) << head.constData();

    // Without transport headers the importer makes the Date, Received and Delivery-Date lines from
    // the item's own times.
    auto plain = MakeMailItem();
    // With a sender that differs from the represented person and no OnBehalfOf on the item, both
    // names go into the one address.
    plain->Sender = "Assistant";
    plain->Properties[0x00170003] = TOutlookValue::FromInt(0);
    // Flag and sensitivity cannot be read here, and the message must still be built.
    plain->FailingTags << 0x10900003 << 0x00360003;
    plain->Named[TFakeOutlookItem::NamedKey({kPublicStrings, 0, "Keywords"})] = TOutlookValue::FromTexts({""});
    std::unique_ptr<TmsMessage> synthesised = importer.BuildMessage(*plain);
    QBuffer second;
    second.open(QIODevice::ReadWrite);
    synthesised->SaveToStream(second);
    const QByteArray h2 = second.data();
    EXPECT_TRUE(h2.contains("Date: Wed, 15 Mar 2023 12:00:00 UTC\r\n")) << h2.constData();
    EXPECT_TRUE(h2.contains("Received: Wed, 15 Mar 2023 12:00:00 UTC\r\n"));
    EXPECT_TRUE(h2.contains("Delivery-Date: Wed, 15 Mar 2023 12:00:00 UTC\r\n"));
    EXPECT_TRUE(h2.contains("X-Priority: 5\r\n"));
    EXPECT_TRUE(h2.contains("Assistant on behalf of Ann Sender <ann@example.org>")) << h2.constData();
    EXPECT_TRUE(h2.contains("X-Tavo-Status: R\r\n"));
    EXPECT_FALSE(h2.contains("X-Outlook-Categories")) << "a category array with upper bound 0 holds none";
}

TEST_F(MailImportTest, EachOutlookRowFailingInTurnLeavesOnlyItsHeaderOut)
{
    // Pairs a property and its value with the exact header line it must produce.
    struct Row {
        quint32 tag;
        TOutlookValue value;
        const char* header;
    };
    // Times are days counted from 30 December 1899, with the hour as a fraction: 45000 is 15 March
    // 2023, and 45001.25 is the next day at 06:00.
    const Row rows[] = {
        {0x0005000B, TOutlookValue::FromBool(true), "X-Outlook-AutoForwarded: true"},
        {0x0002000B, TOutlookValue::FromBool(true), "X-Outlook-AlternateRecipientAllowed: true"},
        {0x000F0040, TOutlookValue::FromTime(45001.25), "X-Outlook-DeferredDeliveryTime: Thu, 16 Mar 2023 06:00:00 UTC"},
        {0x00150040, TOutlookValue::FromTime(45002), "X-Outlook-ExpiryTime: Fri, 17 Mar 2023 00:00:00 UTC"},
        {0x10900003, TOutlookValue::FromInt(1), "X-Outlook-Flag: Complete"},
        {0x30080040, TOutlookValue::FromTime(45000), "X-Outlook-LastModificationTime: Wed, 15 Mar 2023 00:00:00 UTC"},
        {0x002B000B, TOutlookValue::FromBool(true), "X-Outlook-RecipientReassignmentProhibited: true"},
        {0x00360003, TOutlookValue::FromInt(1), "X-Outlook-Sensitivity: Personal"},
        {0x00170003, TOutlookValue::FromInt(0), "X-Priority: 5"},
        {0x0E070003, TOutlookValue::FromInt(0), "X-Tavo-Status: U"},
    };
    TMailImporter importer(One.Source, Dir.path());
    // Builds and saves a message and returns its headers, including the final line end that the
    // checks below look for.
    auto headOf = [&](TFakeOutlookItem& item) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        importer.BuildMessage(item)->SaveToStream(buffer);
        return buffer.data().left(buffer.data().indexOf("\r\n\r\n") + 2);
    };
    for (const Row& failing : rows) {
        auto item = MakeMailItem();
        for (const Row& row : rows)
            item->Properties[row.tag] = row.value;
        // The value stays set and just the reading fails, so a missing header is due to the
        // failure and not to a missing property.
        item->FailingTags << failing.tag;
        const QByteArray head = headOf(*item);
        for (const Row& row : rows) {
            // Comparing addresses finds the failing row itself. This works because both loops take
            // the rows by reference, not as copies.
            if (&row == &failing)
                EXPECT_FALSE(head.contains(QByteArray(QByteArray(row.header) + "\r\n"))) << row.header;
            else
                EXPECT_TRUE(head.contains(QByteArray(QByteArray(row.header) + "\r\n"))) << row.header << " with "
                                                                             << failing.header << " failing";
        }
    }
    // 0 and 949998.0 are valid numbers that would turn into dates in 1899 and 4501, so they must
    // be recognised as empty and written nowhere.
    auto zeroTimes = MakeMailItem();
    zeroTimes->Properties[0x00390040] = TOutlookValue::FromTime(0);
    zeroTimes->Properties[0x002A0040] = TOutlookValue::FromTime(949998.0);
    zeroTimes->Properties[0x00150040] = TOutlookValue::FromTime(0);
    const QByteArray head = headOf(*zeroTimes);
    EXPECT_FALSE(head.contains("\nDate:")) << "no date of 1899 or 4501";
    EXPECT_FALSE(head.contains("\nReceived:"));
    EXPECT_FALSE(head.contains("X-Outlook-ExpiryTime"));
}

TEST_F(MailImportTest, FullDiskReportsTheMessageAndKeepsTheMailboxReadable)
{
    // Six messages of more than 3000 bytes need over 18,000, well past the limit of 10,000 set
    // below.
    for (int i = 0; i < 6; ++i) {
        TFakeMail mail = Mail(QString("big %1").arg(i));
        mail.Body = QString(3000, u'x') + "\r\n";
        One.Inbox->Items << MakeMailItem(mail);
    }
    const QString mbx = Path("Box.mbx");
    // The child imports under the limit and the parent reads the result without it. The temporary
    // folder is shared, and _exit keeps the child from deleting it on the way out.
    const pid_t child = fork();
    if (child == 0) {
        // Ignoring the signal turns the exceeded limit into a failed write, which the importer can
        // report and carry on from.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit {10000, 10000};
        setrlimit(RLIMIT_FSIZE, &limit);
        TMailImporter importer(One.Source, Dir.path());
        importer.FolderPair.Target = mbx;
        importer.Import();
        // The subject is matched up to its number because the headers add to the size, so which
        // message fails first is not fixed.
        const bool noticed = importer.Messages.join('\n').contains("Error reading the message following From[ann@example.org] Subject[big ");
        _exit(noticed ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "each failed append has its notice";
    const QJsonArray messages = PythonMessages(mbx);
    // At least one message fits, and four bodies of 3000 bytes would already exceed 10,000, so
    // three is the most there can be.
    EXPECT_GE(messages.size(), 1);
    EXPECT_LE(messages.size(), 3);
    for (const auto& m : messages)
        EXPECT_TRUE(m.toObject().value("defects").toArray().isEmpty()) << "no message was cut";
    // A write cut short could fill the file right up to the limit. A smaller size goes with the
    // failed message having been taken out again.
    EXPECT_LT(QFileInfo(mbx).size(), 10000);
}

TEST(EscapeFromLines, OnlyFromAndBlank)
{
    // The blank after From decides: "From:" and "Fromage" stay as they are, and a line already
    // escaped gets no second mark. Line ends become CRLF, and the last line gains one.
    EXPECT_EQ(EscapeFromLines("From x\nFrom:y\n>From z\nFromage"), ">From x\r\nFrom:y\r\n>From z\r\nFromage\r\n");
}

} // namespace
