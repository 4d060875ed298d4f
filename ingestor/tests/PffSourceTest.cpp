// The data-file backend's mapping rules over a fake reader, the RTF reader,
// and the real reader on files that are not data files.
#include "ingestor/CMailImporter.h"
#include "ingestor/CPffOutlookSource.h"
#include "ingestor/CPffReader.h"
#include "ingestor/CRtfHtml.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The stored e-mail entry and the lookups in NamedPropertiesByNumberAndName share this set, so
// those lookups can differ in the number alone.
const QUuid kSet(QStringLiteral("{00062004-0000-0000-C000-000000000046}"));

// Splits a 32-bit tag into its halves: 0x0037001E becomes Id 0x0037 and ValueType 0x001E. The data
// is stored as given, so the caller must supply bytes that fit the type.
TPffEntry Entry(quint32 tag, const QByteArray& data)
{
    TPffEntry e;
    e.Id = tag >> 16;
    e.ValueType = tag & 0xFFFF;
    e.Data = data;
    return e;
}

// Two bytes per UTF-16 code unit in host byte order, with no terminator, so "Work" gives 8 bytes.
// The QByteArray constructor copies them, so the result does not depend on the text living on.
QByteArray Utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Takes the bare property id, not a full tag: 0x3001 becomes the tag 0x3001001F before Entry
// splits it again.
TPffEntry Unicode(quint32 id, const QString& text) { return Entry((id << 16) | 0x001F, Utf16(text)); }

TPffEntry Int32(quint32 id, qint32 v)
{
    return Entry((id << 16) | 0x0003, QByteArray(reinterpret_cast<const char*>(&v), 4));
}

// Builds a 24-byte entry id: 20 zero bytes, then the node number at offset 20 in host byte order.
// On a little-endian machine 0x8022 ends the id as 22 80 00 00.
QByteArray EntryIdOf(quint32 node)
{
    QByteArray id(20, '\0');
    id.append(reinterpret_cast<const char*>(&node), 4);
    return id;
}

// One class stands in for the store, folders, messages, recipient tables and attachments; a test
// fills in just the fields its role needs. Every override runs Check() first, through the comma
// operator, so setting Fail makes the whole node throw. Indexes are zero-based here, while
// CPffOutlookSource counts from one.
class FakeItem : public IPffItem {
public:
    explicit FakeItem(quint32 id = 0) : Id(id) {}
    quint32 Identifier() override { return Check(), Id; }
    int RecordSetCount() override { return Check(), int(Sets.size()); }
    // A set number out of range gives an empty list, unlike the at() calls below, which need a
    // valid index.
    QList<TPffEntry> Entries(int set) override { return Check(), Sets.value(set); }
    int SubFolderCount() override { return Check(), int(Folders.size()); }
    std::shared_ptr<IPffItem> SubFolder(int i) override { return Check(), Folders.at(i); }
    int MessageCount() override { return Check(), int(Messages.size()); }
    std::shared_ptr<IPffItem> Message(int i) override { return Check(), Messages.at(i); }
    std::shared_ptr<IPffItem> Recipients() override { return Check(), RecipientTable; }
    int AttachmentCount() override { return Check(), int(Attachments.size()); }
    std::shared_ptr<IPffItem> Attachment(int i) override { return Check(), Attachments.at(i); }
    QByteArray AttachmentData() override { return Check(), Data; }
    QByteArray RtfBody() override { return Check(), Rtf; }

    // The name becomes the first entry of the folder's only record set. Tests rely on that place:
    // they append to Sets[0] to add properties and overwrite Sets[0][0] to rename the folder.
    std::shared_ptr<FakeItem> AddFolder(const QString& name, quint32 id = 0)
    {
        auto folder = std::make_shared<FakeItem>(id);
        folder->Sets = {{Unicode(0x3001, name)}};
        Folders << folder;
        return folder;
    }

    quint32 Id;
    bool Fail = false;
    // One record set with no entries, not zero sets, so Sets[0] can be appended to straight away.
    QList<QList<TPffEntry>> Sets = {{}};
    QList<std::shared_ptr<IPffItem>> Folders, Messages, Attachments;
    std::shared_ptr<IPffItem> RecipientTable;
    QByteArray Data, Rtf;

private:
    void Check()
    {
        if (Fail)
            throw EOutlookError(QStringLiteral("broken node"));
    }
};

// The accessors hand out shared pointers to nodes the tests may hold as well. An identifier that
// is not in ById gives a null pointer rather than an exception.
class FakeReader : public IPffReader {
public:
    std::shared_ptr<IPffItem> MessageStore() override { return Store; }
    std::shared_ptr<IPffItem> RootFolder() override { return Root; }
    std::shared_ptr<IPffItem> ItemByIdentifier(quint32 id) override { return ById.value(id); }
    int AsciiCodePage() override { return CodePage; }

    std::shared_ptr<FakeItem> Store = std::make_shared<FakeItem>();
    std::shared_ptr<FakeItem> Root = std::make_shared<FakeItem>();
    QHash<quint32, std::shared_ptr<IPffItem>> ById;
    int CodePage = 1252;
};

// A file with a store name, an IPM subtree (node 0x8022) holding Inbox,
// "Sent Items", Contacts and a calendar.
struct FakeFile {
    // An empty storeName leaves the store without a name and without the 0x35E0 entry that points
    // at the subtree. The order of the AddFolder calls matters, because tests address the folders
    // by one-based position: Inbox 1, Sent Items 2, Contacts 3, Calendar 4. Only the subtree goes
    // into ById; the others are reached by walking down from it.
    FakeFile(const QString& storeName = QStringLiteral("Personal Folders"))
    {
        if (!storeName.isEmpty())
            Reader->Store->Sets = {{Unicode(0x3001, storeName), Entry(0x35E00102, EntryIdOf(0x8022))}};
        Subtree = Reader->Root->AddFolder(QStringLiteral("Top of Personal Folders"), 0x8022);
        Reader->ById[0x8022] = Subtree;
        Inbox = Subtree->AddFolder(QStringLiteral("Inbox"), 0x8062);
        Sent = Subtree->AddFolder(QStringLiteral("Sent Items"), 0x8082);
        Contacts = Subtree->AddFolder(QStringLiteral("Contacts"), 0x80A2);
        Contacts->Sets[0] << Unicode(0x3613, QStringLiteral("IPF.Contact"));
        Calendar = Subtree->AddFolder(QStringLiteral("Calendar"), 0x80C2);
        Calendar->Sets[0] << Unicode(0x3613, QStringLiteral("IPF.Appointment"));
    }
    // Hands the reader over once.
    CPffOutlookSource::TOpener Opener()
    {
        // The lambda captures this, so the FakeFile must still exist when the opener runs.
        // release() leaves Reader null, so changes made through file.Reader have to come before
        // the source is constructed.
        return [this](const QString&) { return std::unique_ptr<IPffReader>(Reader.release()); };
    }
    std::unique_ptr<FakeReader> Reader = std::make_unique<FakeReader>();
    // Shared ownership keeps these folders usable by the test after Reader has been given away.
    std::shared_ptr<FakeItem> Subtree, Inbox, Sent, Contacts, Calendar;
};

// The entries become the message's single record set. The message is returned so that a test can
// still add recipients, attachments or an RTF body, or set Fail.
std::shared_ptr<FakeItem> AddMessage(FakeItem& folder, QList<TPffEntry> entries)
{
    auto message = std::make_shared<FakeItem>();
    message->Sets = {entries};
    folder.Messages << message;
    return message;
}

// Covers store naming, duplicate paths and the one-based store index.
TEST(PffSource, StoresAndFolderPaths)
{
    FakeFile a;
    FakeFile b(QString{});
    // The opener hands these out in call order, so a.pst gets the named store and b.pst the
    // nameless one. There are just two, so the repeated path has to be dropped before the opener
    // is called for it.
    std::unique_ptr<FakeReader> readers[] = {std::move(a.Reader), std::move(b.Reader)};
    int next = 0;
    CPffOutlookSource source({QStringLiteral("/x/a.pst"), QStringLiteral("/x/b.pst"), QStringLiteral("/x/a.pst")},
                             [&](const QString&) { return std::unique_ptr<IPffReader>(readers[next++].release()); });
    ASSERT_EQ(source.StoreCount(), 2) << "a file named twice is one store";
    auto first = source.Store(1);
    EXPECT_EQ(first->Name(), u"Personal Folders") << "the message store's display name";
    EXPECT_EQ(source.Store(2)->Name(), u"b") << "else the file's base name";
    ASSERT_EQ(first->FolderCount(), 4) << "the folders below the IPM subtree";
    auto inbox = first->Folder(1);
    // The path goes from the store name straight to the folder; the subtree's own name, "Top of
    // Personal Folders", does not appear in it.
    EXPECT_EQ(inbox->FullFolderPath(), u"\\\\Personal Folders\\Inbox");
    EXPECT_THROW(source.Store(3), EOutlookError);
}

// Replacing the store's entries removes the 0x35E0 pointer to the subtree. The store then lists
// what lies directly below the root, which is the subtree folder itself, so the count is 1 instead
// of 4.
TEST(PffSource, StoreWithoutIpmSubtreeShowsTheRootsFolders)
{
    FakeFile file;
    file.Reader->Store->Sets = {{Unicode(0x3001, QStringLiteral("Bare"))}};
    CPffOutlookSource source({QStringLiteral("bare.pst")}, file.Opener());
    auto top = source.Store(1);
    ASSERT_EQ(top->FolderCount(), 1);
    EXPECT_EQ(top->Folder(1)->Name(), u"Top of Personal Folders");
}

// Runs each container class through a folder of its own and checks both values derived from it.
TEST(PffSource, ContainerClassGivesMessageClassAndItemType)
{
    struct Case {
        const char* containerClass;
        const char* messageClass;
        int itemType;
    };
    // A null class means the folder has no 0x3613 entry at all. IPF.Contact.MOC.QuickContacts
    // shows that a longer class takes the mapping of the class it extends, and IPF.Imap that an
    // unknown one falls back to IPM.Note with type 0. Journal is the case where the two names
    // differ: IPF.Journal gives IPM.Activity.
    const Case kCases[] = {
        {nullptr, "IPM.Note", 0},           {"IPF.Note", "IPM.Note", 0},       {"IPF.Contact", "IPM.Contact", 2},
        {"IPF.Appointment", "IPM.Appointment", 1}, {"IPF.Task", "IPM.Task", 3}, {"IPF.Journal", "IPM.Activity", 4},
        {"IPF.StickyNote", "IPM.StickyNote", 5}, {"IPF.Contact.MOC.QuickContacts", "IPM.Contact", 2},
        {"IPF.Imap", "IPM.Note", 0},
    };
    for (const Case& c : kCases) {
        // Built anew for each case, since a FakeFile can give its reader away only once.
        FakeFile file;
        if (c.containerClass)
            file.Inbox->Sets[0] << Unicode(0x3613, QLatin1String(c.containerClass));
        CPffOutlookSource source({QStringLiteral("a.pst")}, file.Opener());
        auto folder = source.Store(1)->Folder(1);
        EXPECT_EQ(folder->DefaultMessageClass(), QLatin1String(c.messageClass)) << c.containerClass;
        EXPECT_EQ(folder->DefaultItemType(), c.itemType) << c.containerClass;
    }
}

// None of the entries here carries an access or subfolder property, so the source has to supply
// both. Access defaults to readable for folder and message alike, and the subfolder value comes
// from the real children: 1 for the Inbox with "Lists", 0 for Sent Items.
TEST(PffSource, AbsentAccessReadsAsReadableAndSubfoldersAreCounted)
{
    FakeFile file;
    file.Inbox->AddFolder(QStringLiteral("Lists"));
    AddMessage(*file.Inbox, {});
    CPffOutlookSource source({QStringLiteral("a.pst")}, file.Opener());
    auto inbox = source.Store(1)->Folder(1);
    EXPECT_EQ(inbox->Property(OutlookTags::PR_ACCESS).Int, OutlookTags::MAPI_ACCESS_READ);
    EXPECT_EQ(inbox->Property(OutlookTags::PR_SUBFOLDERS).Int, 1);
    EXPECT_EQ(source.Store(1)->Folder(2)->Property(OutlookTags::PR_SUBFOLDERS).Int, 0);
    EXPECT_EQ(inbox->Item(1)->Property(OutlookTags::PR_ACCESS).Int, OutlookTags::MAPI_ACCESS_READ);
}

// A property is found by its id whichever string type the caller asks for, and the value is
// converted from the type that was stored.
TEST(PffSource, PropertiesOfEitherStringTypeAndTimes)
{
    FakeFile file;
    file.Reader->CodePage = 1251;
    // A FILETIME counts 100 ns steps from 1601. Divided by 864000000000 steps a day this is 154205
    // days; 1899-12-30, day zero of an OLE date, is day 109205, which leaves the 45000.0 expected
    // below.
    const quint64 filetime = 133233120000000000ull; // 2023-03-15 00:00 UTC
    // The six subject bytes spell the Russian word only in code page 1251. Read with the fake's
    // default of 1252 they would come out as accented Latin letters.
    AddMessage(*file.Inbox, {Entry(0x0037001E, QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")),
                             Unicode(0x001A, QStringLiteral("IPM.Note")),
                             Entry(0x00390040, QByteArray(reinterpret_cast<const char*>(&filetime), 8)),
                             Int32(0x0E07, 1), Entry(0x0E1B000B, QByteArray(1, '\1'))});
    CPffOutlookSource source({QStringLiteral("a.pst")}, file.Opener());
    auto item = source.Store(1)->Folder(1)->Item(1);
    EXPECT_EQ(item->Property(0x0037001F).String, QStringLiteral("Привет")) << "8-bit text in the file's code page";
    EXPECT_EQ(item->Property(0x0037001E).String, QStringLiteral("Привет"));
    EXPECT_EQ(item->Property(OutlookTags::PR_MESSAGE_CLASS).String, u"IPM.Note") << "asked 8-bit, stored Unicode";
    EXPECT_DOUBLE_EQ(item->Property(0x00390040).Date, 45000.0);
    EXPECT_EQ(item->Property(0x0E070003).Int, 1);
    EXPECT_EQ(item->Property(0x0E1B000B).Kind, TOutlookValue::Boolean);
    // 0x1000 was never stored, so the answer is an empty value, not an exception.
    EXPECT_EQ(item->Property(0x1000001F).Kind, TOutlookValue::Empty);
}

// A named property is looked up by its set plus a number or a string. The ids 0x8005 and 0x8010
// are only where the entries happen to sit in this file, and no named lookup mentions them.
TEST(PffSource, NamedPropertiesByNumberAndName)
{
    FakeFile file;
    TPffEntry email = Unicode(0x8005, QStringLiteral("ann@example.org"));
    email.Named = true;
    email.NameSet = kSet;
    email.NameNumber = 0x8083;
    TPffEntry keywords;
    keywords.Id = 0x8010;
    keywords.ValueType = 0x101F;
    const QByteArray one = Utf16(QStringLiteral("Work")), two = Utf16(QStringLiteral("Golf"));
    // Layout of a multi-valued string: the count, then one offset per string measured from the
    // start of the data. The header takes 3 * 4 = 12 bytes, so "Work" starts at 12 and, being 8
    // bytes long, puts "Golf" at 20.
    const quint32 header[] = {2, 12, quint32(12 + one.size())};
    keywords.Data = QByteArray(reinterpret_cast<const char*>(header), 12) + one + two;
    keywords.Named = true;
    keywords.NameSet = QUuid(QStringLiteral("{00020329-0000-0000-C000-000000000046}"));
    keywords.NameString = QStringLiteral("Keywords");
    AddMessage(*file.Contacts, {email, keywords});
    CPffOutlookSource source({QStringLiteral("a.pst")}, file.Opener());
    auto item = source.Store(1)->Folder(3)->Item(1);
    EXPECT_EQ(item->NamedProperty({kSet, 0x8083, {}}, false).String, u"ann@example.org");
    // Same set with a neighbouring number, which shows that matching the set alone is not enough.
    EXPECT_EQ(item->NamedProperty({kSet, 0x8084, {}}, false).Kind, TOutlookValue::Empty);
    EXPECT_EQ(item->NamedProperty({kSet, 0x8083, {}}, true).Kind, TOutlookValue::Empty) << "single asked as multi";
    EXPECT_EQ(item->NamedProperty({keywords.NameSet, 0, QStringLiteral("Keywords")}, true).Strings,
              QStringList({QStringLiteral("Work"), QStringLiteral("Golf")}));
    EXPECT_EQ(item->Property(0x8005001F).Kind, TOutlookValue::Empty) << "a named id is not a plain tag";
}

// Checks the two ways to a default folder: an entry id in the store, or else the folder's English
// name.
TEST(PffSource, DefaultFoldersFromEntryIdsElseEnglishNames)
{
    FakeFile file;
    // The store points "Sent" at a renamed folder; Drafts exists only by name.
    file.Sent->Sets[0][0] = Unicode(0x3001, QStringLiteral("Gesendet"));
    // 0x8082 is the identifier FakeFile gave the Sent folder. With the folder renamed to
    // "Gesendet", a search by English name could not find it, so success proves that the entry id
    // was used.
    file.Reader->Store->Sets[0] << Entry(0x35E40102, EntryIdOf(0x8082));
    file.Subtree->AddFolder(QStringLiteral("Drafts"), 0x80E2);
    CPffOutlookSource source({QStringLiteral("a.pst")}, file.Opener());
    EXPECT_EQ(source.DefaultFolder(olFolderSentMail)->Name(), u"Gesendet");
    EXPECT_EQ(source.DefaultFolder(olFolderInbox)->Name(), u"Inbox");
    EXPECT_EQ(source.DefaultFolder(olFolderDrafts)->Name(), u"Drafts");
    EXPECT_EQ(source.DefaultFolder(olFolderContacts)->Name(), u"Contacts");
    // Neither an entry id nor a folder of that name exists, and the result is a null pointer
    // rather than an exception.
    EXPECT_EQ(source.DefaultFolder(olFolderOutbox), nullptr);
}

// The first message tests the order of preference among competing properties and HTML taken from
// RTF; the second tests stored HTML and the plain sender as fallback.
TEST(PffSource, SenderRecipientsAttachmentsAndBodies)
{
    FakeFile file;
    auto message = AddMessage(*file.Inbox, {Unicode(0x0042, QStringLiteral("Boss")), Unicode(0x0C1A, QStringLiteral("Assistant")),
                                            Unicode(0x0044, QStringLiteral("Team"))});
    // Each record set is one recipient. Ann has both an SMTP and an Exchange address, so the
    // choice shows; Bob has only 0x3003 and no type, which must read as type 1.
    auto recipients = std::make_shared<FakeItem>();
    recipients->Sets = {{Unicode(0x3001, QStringLiteral("Ann")), Unicode(0x39FE, QStringLiteral("ann@example.org")),
                         Unicode(0x3003, QStringLiteral("/o=EX/cn=ann")), Int32(0x0C15, 2)},
                        {Unicode(0x3001, QStringLiteral("Bob")), Unicode(0x3003, QStringLiteral("bob@example.org"))}};
    message->RecipientTable = recipients;
    auto byValue = std::make_shared<FakeItem>();
    byValue->Sets = {{Unicode(0x3001, QStringLiteral("Report")), Unicode(0x3704, QStringLiteral("REPORT~1.PDF")),
                      Unicode(0x3707, QStringLiteral("Report 2023.pdf")), Int32(0x3705, 1)}};
    // The explicit length of 7 keeps the bytes from the embedded zero onwards; without it the
    // array would end after "%PDF".
    byValue->Data = QByteArray("%PDF\0\1\2", 7);
    auto embedded = std::make_shared<FakeItem>();
    embedded->Sets = {{Unicode(0x3001, QStringLiteral("Fwd")), Int32(0x3705, 5)}};
    // Non-empty on purpose: if the data were fetched for method 5, the isEmpty() check below would
    // fail.
    embedded->Data = "must not be read";
    message->Attachments = {byValue, embedded};
    message->Rtf = "{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 {\\*\\htmltag1 <b>}hi{\\*\\htmltag1 </b>}}";
    // The HTML bytes are UTF-8, as 65001 says, while the file's code page is 1252. Decoding with
    // the latter would turn the é into two characters.
    auto plain = AddMessage(*file.Inbox, {Unicode(0x0C1A, QStringLiteral("Assistant")),
                                          Entry(0x10130102, QByteArray("<p>caf\xc3\xa9</p>")), Int32(0x3FDE, 65001)});
    // This RTF has no \fromhtml mark and so yields no HTML, which leaves the 0x1013 property as
    // the source of the body.
    plain->Rtf = "{\\rtf1\\ansi plain}";
    CPffOutlookSource source({QStringLiteral("a.pst")}, file.Opener());
    auto item = source.Store(1)->Folder(1)->Item(1);
    EXPECT_EQ(item->SenderName(), u"Boss") << "the represented sender first";
    EXPECT_EQ(item->ReceivedOnBehalfOfName(), u"Team");
    ASSERT_EQ(item->RecipientCount(), 2);
    EXPECT_EQ(item->Recipient(1).Address, u"ann@example.org") << "SMTP address first";
    EXPECT_EQ(item->Recipient(1).Type, 2);
    EXPECT_EQ(item->Recipient(2).Address, u"bob@example.org");
    EXPECT_EQ(item->Recipient(2).Type, 1);
    ASSERT_EQ(item->AttachmentCount(), 2);
    EXPECT_EQ(item->Attachment(1).FileName, u"Report 2023.pdf") << "the long file name first";
    EXPECT_EQ(item->Attachment(1).Data, byValue->Data);
    EXPECT_EQ(item->Attachment(2).Method, 5);
    EXPECT_TRUE(item->Attachment(2).Data.isEmpty()) << "an embedded message has no bytes of its own";
    EXPECT_EQ(item->HtmlBody(), u"<b>hi</b>") << "the HTML inside the RTF body";
    auto second = source.Store(1)->Folder(1)->Item(2);
    EXPECT_EQ(second->SenderName(), u"Assistant");
    EXPECT_EQ(second->HtmlBody(), QStringLiteral("<p>café</p>")) << "PR_HTML in its Internet code page";
}

// The broken message sits between two good ones, so the count of 2 proves that the import passed
// over it and went on to the third.
TEST(PffSource, ABrokenItemFailsEveryCallAndTheImportGoesOn)
{
    FakeFile file;
    AddMessage(*file.Inbox, {Unicode(0x001A, QStringLiteral("IPM.Note")), Unicode(0x0037, QStringLiteral("first"))});
    AddMessage(*file.Inbox, {})->Fail = true;
    AddMessage(*file.Inbox, {Unicode(0x001A, QStringLiteral("IPM.Note")), Unicode(0x0037, QStringLiteral("third"))});
    auto broken = std::static_pointer_cast<FakeItem>(file.Inbox->Messages.at(1));
    QTemporaryDir dir;
    CPffOutlookSource source({QStringLiteral("a.pst")}, file.Opener());
    auto item = source.Store(1)->Folder(1)->Item(2);
    // These calls read different parts of the node (entries, recipients, attachments, bodies), and
    // each must let the reader's EOutlookError through instead of returning an empty value.
    EXPECT_THROW(item->Property(OutlookTags::PR_MESSAGE_CLASS), EOutlookError);
    EXPECT_THROW(item->RecipientCount(), EOutlookError);
    EXPECT_THROW(item->AttachmentCount(), EOutlookError);
    EXPECT_THROW(item->HtmlBody(), EOutlookError);
    EXPECT_THROW(item->SenderName(), EOutlookError);
    // Uses the same source, where the second message still has Fail set.
    TMailImporter importer(source, dir.path());
    importer.FolderPair.Target = dir.filePath(QStringLiteral("Outlook.mbx"));
    importer.Import();
    EXPECT_EQ(importer.MessageCount, 2);
    EXPECT_TRUE(importer.Messages.join(u'\n').contains(QStringLiteral("It has been skipped"))) << importer.Messages.join(u'\n').toStdString();
    (void)broken;
}

// Uses the real OpenPffReader. The constructor throws, so there is no object left to ask; the path
// comes back through the third argument.
TEST(PffSource, AFileThatCannotBeOpenedIsNamed)
{
    QString failed;
    EXPECT_THROW(CPffOutlookSource({QStringLiteral("/no/such.pst")}, OpenPffReader, &failed), EOutlookError);
    EXPECT_EQ(failed, u"/no/such.pst");
}

// Opening may succeed or throw EOutlookError, and both pass. A crash, an exception of another type
// or an error without text does not.
TEST(PffReader, FilesThatAreNotDataFilesGiveAnError)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The 4 signature bytes and 508 zeros make a 512-byte header.
    QByteArray header("!BDN");
    header += QByteArray(508, '\0');
    header[10] = 0x17; // a Unicode file's version, nothing behind it
    // Noise that is the same on each run, so a failure can be repeated. The unsigned factor makes
    // the product wrap modulo 2^32, and the cast keeps bits 13 to 20: i = 0 gives 0x00, i = 1
    // gives 0xBB.
    QByteArray garbage(65536, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 2654435761u) >> 13);
    const Case kCases[] = {{"empty.pst", {}}, {"text.pst", "not a data file\n"}, {"header-only.pst", header},
                           {"header-then-noise.pst", header + garbage}};
    for (const Case& c : kCases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // QFile buffers its writes, so the file must be closed before the reader opens the same
        // path.
        f.close();
        try {
            CPffOutlookSource source({path}, OpenPffReader);
            // What opened must still answer without crashing.
            for (int s = 1; s <= source.StoreCount(); ++s)
                source.Store(s)->FolderCount();
        } catch (const EOutlookError& e) {
            EXPECT_FALSE(e.Message.isEmpty()) << c.name;
        }
    }
}

// Each case is a complete input. An empty result means that the RTF holds no HTML.
TEST(RtfHtml, ExtractHtmlFromRtf)
{
    struct Case {
        const char* rtf;
        const char* html;
        const char* why;
    };
    const Case kCases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
         "{\\*\\htmltag19 <html>}{\\*\\htmltag34 <head>}{\\*\\htmltag41 </head>}"
         "{\\*\\htmltag50 <body>}\\htmlrtf {\\htmlrtf0 Hello\\htmlrtf }\\htmlrtf0 "
         "{\\*\\htmltag58 </body>}{\\*\\htmltag27 </html>}}",
         "<html><head></head><body>Hello</body></html>", "tags and text, RTF-only runs skipped"},
        {"{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 caf\\'e9 \\{x\\} a\\\\b\\par next}", "café {x} a\\b\r\nnext",
         "escapes and a code-page byte"},
        {"{\\rtf1\\ansi\\ansicpg1251\\fromhtml1 \\'cf\\'f0}", "Пр", "the document's code page"},
        {"{\\rtf1\\ansi\\fromhtml1 \\uc1\\u8364?5}", "€5", "a Unicode escape drops its stand-in"},
        {"{\\rtf1\\ansi\\fromhtml1 {\\*\\mhtmltag1 http://x}{\\*\\htmltag1 <img src=\"cid:1\">}}",
         "<img src=\"cid:1\">", "other optional destinations dropped"},
        {"{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}}\\f0 plain text\\par}", "", "RTF that carries no HTML"},
        {"not rtf", "", "not RTF at all"},
        {"{\\rtf1\\fromhtml1 {{{{{\\*\\htmltag1 <b>", "<b>", "unclosed groups end with the text"},
    };
    // The expected text is UTF-8 in this source, while the RTF goes in as raw bytes, because its
    // encoding is part of what is tested.
    for (const Case& c : kCases)
        EXPECT_EQ(ExtractHtmlFromRtf(QByteArray(c.rtf)), QString::fromUtf8(c.html)) << c.why;
}

} // namespace
