// The open mailbox and a book written in other clients' formats, each read
// back by a peer (python3 mailbox, python3-ldap's ldif, python3 csv) and by
// our own importers; write failures leave no file.
#include "ImportFixture.h"

#include "SorlaTestPaths.h"
#include "contacts/CAddressBook.h"
#include "contacts/CAddressItem.h"
#include "contacts/CEntryEditorState.h"
#include "exchange/CExchangeExports.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CmsMessage.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The source mailbox comes from a Python script and reaches the store through the importer, so an
// export is compared with text the exporter had no part in writing.
class ExportTest : public ImportTest {
protected:
    // Five python-written messages in "Box", the second deleted but not compacted.
    TtwMailbox& MailboxWithDeletedMessage()
    {
        // RunPeer reports through this flag whether the script ran well. Its output is of no
        // interest here, because the script's result is the file it writes at source.
        bool ok = false;
        const QString source = Source() + QStringLiteral("python.mbox");
        RunPeer(QStringLiteral("/usr/bin/python3"),
                {SORLA_TEST_DATA + QStringLiteral("/make_mbox.py"), source, QStringLiteral("5")}, &ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(Runner().ImportRFCMailbox(source, QStringLiteral("Box"), 2));
        TtwMailbox* box = Mailbox(QStringLiteral("Box"));
        EXPECT_TRUE(box && box->EnsureIndexLoaded());
        // The steps below index entries 1 and 4, so they rely on the import having brought in all
        // five messages.
        EXPECT_EQ(box->Items.size(), 5);
        // The flag is set on the index entry alone and the message text stays in Box's file, so an
        // export that merely copied the file would still contain it.
        box->Items[1]->Deleted = true;
        // The list's order is not the file's.
        std::swap(box->Items[0], box->Items[4]);
        return *box;
    }

    // The item is in the book before the caller gets it. Tests go on setting fields such as Notes
    // or First through the returned pointer, and the book's later output shows them because it is
    // the same object.
    TAddressItem* Contact(TAddressBook& book, const QString& name, const QString& email)
    {
        auto* item = new TAddressItem(&book);
        item->Name = name;
        item->Email = email;
        book.AddItem(item, false);
        return item;
    }
};

// Runs a script from the test data folder on the file and returns its non-empty output lines. If
// the script fails, its output becomes the failure text, so a file that Python refuses shows up
// with the reader's own message.
QStringList PythonView(const char* script, const QString& file)
{
    bool ok = false;
    const QByteArray out = RunPeer(QStringLiteral("/usr/bin/python3"), {SORLA_TEST_DATA + u'/' + QLatin1String(script), file}, &ok);
    EXPECT_TRUE(ok) << out.constData();
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(ExportTest, MailboxExportsWriteTheListedMessagesInFileOrder)
{
    TtwMailbox& box = MailboxWithDeletedMessage();
    QStringList expected = PythonMboxView(Source() + QStringLiteral("python.mbox")).split(u'\n', Qt::SkipEmptyParts);
    expected.removeAt(1);
    const QString mbox = Source() + QStringLiteral("out.mbox");
    QString error;
    ASSERT_TRUE(ExportMailboxFile(box, mbox, TMailboxExportKind::Mbox, &error)) << error.toStdString();
    EXPECT_EQ(PythonMboxView(mbox).split(u'\n', Qt::SkipEmptyParts), expected);
    // A body line beginning "From " goes out quoted as other mbox readers undo
    // it, not with the store's own leading blank.
    const QByteArray exported = ReadImportFile(mbox);
    EXPECT_TRUE(exported.contains("\n>From the desk of someone")) << exported.toStdString();
    EXPECT_FALSE(exported.contains("\n From the desk")) << exported.toStdString();

    const QString eudora = Source() + QStringLiteral("out.mbx");
    ASSERT_TRUE(ExportMailboxFile(box, eudora, TMailboxExportKind::Eudora, &error));
    const QByteArray written = ReadImportFile(eudora);
    int separators = 0;
    // Splitting at the line feed leaves the carriage return on each line, hence the added '\r' in
    // the comparison. A body line that went out unquoted as "From the desk..." would also enter
    // this branch and fail, so the loop checks the quoting as well.
    for (const QByteArray& line : written.split('\n'))
        if (line.startsWith("From ")) {
            EXPECT_EQ(line, QByteArray(kEudoraSeparator) + '\r');
            ++separators;
        }
    // Five messages less the deleted one.
    EXPECT_EQ(separators, 4);

    // Our own importer brings the export back whole.
    ASSERT_TRUE(Runner().ImportRFCMailbox(mbox, QStringLiteral("Back"), 0));
    // The comparison reads the file the store wrote for "Back", so export, import and storing
    // together must have lost nothing that the Python view shows.
    EXPECT_EQ(PythonMboxView(MailboxFile(QStringLiteral("Back"))).split(u'\n', Qt::SkipEmptyParts), expected);
}

// A message whose attachment the store keeps as a file leaves whole: the
// file among its parts under the name it came with, no local path in it.
TEST_F(ExportTest, AStoredAttachmentIsExportedInsideItsMessage)
{
    const QString folder = GetAttachmentsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The stored file is named chart1.png while the message knows it as chart.png. The two names
    // differ so that the test can tell which one leaves.
    const QString kept = QDir(folder).filePath(QStringLiteral("chart1.png"));
    WriteImportFile(kept, "chart bytes");
    TtwMailbox* in = Mailbox(QStringLiteral("In"));
    ASSERT_NE(in, nullptr);
    // This is the form the store keeps: one header holds the full local path, the next pairs the
    // stored name with the original one after a slash, and the body has no attachment part at all.
    // The export has to turn the headers into a real part.
    QByteArray text = "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: chart\r\n"
                      "Date: Mon, 14 Dec 2026 08:00:00 +0000\r\nX-Tavo-Attachment: " + kept.toUtf8()
                      + "\r\nX-Tavo-Attachment-Name: chart1.png/chart.png\r\n\r\nSee the chart.\r\n";
    // The buffer reads from text through a pointer, so text must stay alive and unchanged until
    // the message has been loaded.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(buffer);
    ASSERT_NE(in->AddMessage(&message, false, false), nullptr);
    const QString mbox = Source() + QStringLiteral("whole.mbox");
    QString error;
    ASSERT_TRUE(ExportMailboxFile(*in, mbox, TMailboxExportKind::Mbox, &error)) << error.toStdString();
    bool ok = false;
    // The script prints the subject with any x-tavo-attach headers still present, then the type,
    // name and decoded bytes of each part that has a file name.
    const QByteArray parts = RunPeer(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"),
                                      QStringLiteral("import mailbox, sys\n"
                                                     "for m in mailbox.mbox(sys.argv[1]):\n"
                                                     "    print(m['Subject'], sorted(k.lower() for k in m.keys() if k.lower().startswith('x-tavo-attach')))\n"
                                                     "    for p in m.walk():\n"
                                                     "        if p.get_filename(): print(p.get_content_type(), p.get_filename(), p.get_payload(decode=True))\n"),
                                      mbox},
                                     &ok);
    ASSERT_TRUE(ok) << parts.constData();
    // The empty list shows that both storage headers are gone. The bytes are plain text, so
    // image/png cannot have come from looking at the content.
    EXPECT_EQ(QString::fromUtf8(parts).trimmed(), QStringLiteral("chart []\nimage/png chart.png b'chart bytes'"));
    EXPECT_FALSE(ReadImportFile(mbox).contains(folder.toUtf8())) << "no local path leaves";
}

TEST_F(ExportTest, AFailedWriteIsReportedAndLeavesNoFile)
{
    TtwMailbox& box = MailboxWithDeletedMessage();
    const QString folder = Source() + QStringLiteral("limited/");
    QDir().mkpath(folder);
    // An existing target is the harder case: a failed export must leave its former content, not
    // just remove what it had begun to write.
    WriteImportFile(folder + QStringLiteral("old.mbox"), "old content");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The size limit holds for a whole process and lowers the hard limit too, so it is set in a
    // child. The child has its own copy of the mailbox and hands its result back through the pipe.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file size limit below the mailbox: the write fails part way.
        ::signal(SIGXFSZ, SIG_IGN);
        // Since the signal is ignored, a write beyond 200 bytes returns an error instead of ending
        // the process. The limit applies to regular files, so the pipe can still carry the answer.
        const rlimit limit{200, 200};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        // The second export runs only if the first fails, so "ok" is sent if either succeeds. When
        // both fail, error holds the message of the last one, which is why the parent expects
        // old.mbox in it.
        const bool ok = ExportMailboxFile(box, folder + QStringLiteral("new.mbox"), TMailboxExportKind::Mbox, &error) ||
                        ExportMailboxFile(box, folder + QStringLiteral("old.mbox"), TMailboxExportKind::Eudora, &error);
        const QByteArray text = (ok ? QByteArray("ok") : error.toUtf8());
        (void)!::write(fds[1], text.constData(), size_t(text.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    char buffer[512] = {};
    // The read waits until the child writes or exits. The parent has closed its own writing end,
    // so a child that died early gives 0 here instead of a wait without end, and the check on got
    // catches it.
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer - 1);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(got, 0);
    EXPECT_EQ(QString::fromUtf8(buffer, got), QStringLiteral("Could not write %1old.mbox.").arg(folder));
    // Hidden files are listed as well, so a temporary file whose name begins with a dot would be
    // noticed. The sole entry also shows that new.mbox was not left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.mbox")})
        << "no cut file, no temporary file";
    EXPECT_EQ(ReadImportFile(folder + QStringLiteral("old.mbox")), QByteArray("old content"));
}

TEST_F(ExportTest, LdifValuesThatAreNotSafeGoAsBase64)
{
    struct Case {
        const char* value;
        const char* line;
        const char* why;
    };
    // One colon after the name announces plain text, two announce base64. The encoding is of the
    // UTF-8 bytes: "Café" is five bytes and so gives eight characters with one "=" of padding.
    const Case cases[] = {
        {"plain", "cn: plain", "a safe string stays"},
        {"", "cn: ", "empty"},
        {":colon", "cn:: OmNvbG9u", "leading colon"},
        {"<lt", "cn:: PGx0", "leading less-than"},
        {" blank", "cn:: IGJsYW5r", "leading blank"},
        {"a\r\nb", "cn:: YQ0KYg==", "CR LF would start a new line"},
        {"Caf\xc3\xa9", "cn:: Q2Fmw6k=", "non-ASCII"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LdifLine(QStringLiteral("cn"), QString::fromUtf8(c.value)), QLatin1String(c.line)) << c.why;
    // "description: " takes 13 characters, so the whole is 213. Two lines could hold at most 76 +
    // 75 = 151 of them, because the blank that opens a continuation counts towards its 76. Three
    // lines suffice, hence two folds.
    const QString folded = LdifLine(QStringLiteral("description"), QString(200, u'x'));
    for (const QString& line : folded.split(QStringLiteral("\r\n")))
        EXPECT_LE(line.size(), 76);
    EXPECT_EQ(folded.count(QStringLiteral("\r\n ")), 2);
}

TEST_F(ExportTest, LdifExportReadsBackInPythonLdapAndOurImporter)
{
    TAddressBook book;
    book.Name = QStringLiteral("Main");
    TAddressItem* noted = Contact(book, QStringLiteral("Ann"), QStringLiteral("ann@example.org"));
    // The second line looks like the start of an LDIF entry. If notes were written line by line it
    // would open a new record; the comma in the first line tries the quoting used for storing
    // notes.
    noted->Notes = LinesToNotes({QStringLiteral("first, line"), QStringLiteral("dn: cn=injected")});
    noted->WantsHtml = true;
    noted->Company = QStringLiteral("Acme");
    Contact(book, QStringLiteral(":Colon"), QStringLiteral("colon@example.org"));
    Contact(book, QStringLiteral("Café Noël"), QStringLiteral("cafe@example.org"));
    auto* group = new TAddressItem(&book);
    group->Name = QStringLiteral("Friends");
    group->MakeGroup(true);
    // The member is left without name and address, to see that the group entry still carries a
    // member value that the reader accepts.
    auto* member = new TAddressItem(group->Members());
    group->Members()->AddItem(member, false);
    book.AddItem(group, false);
    const QString file = Source() + QStringLiteral("book.ldif");
    QString error;
    ASSERT_TRUE(SaveExportLines(file, AddressBookLdif(book), &error));

    const QStringList view = PythonView("read_ldif.py", file);
    // The doubled backslash matches Python's printed form of a line break: both note lines arrive
    // as one value of one attribute.
    EXPECT_TRUE(view.contains(QStringLiteral("('description', ['first, line\\ndn: cn=injected'])"))) << view.join(u'\n').toStdString();
    EXPECT_TRUE(view.contains(QStringLiteral("('dn', 'cn=:Colon,mail=colon@example.org')")));
    EXPECT_TRUE(view.contains(QStringLiteral("('cn', ['Café Noël'])")));
    EXPECT_TRUE(view.contains(QStringLiteral("('member', [''])")) ) << "a member with neither name nor address";
    EXPECT_TRUE(view.contains(QStringLiteral("('objectclass', ['top', 'groupOfNames'])")));
    EXPECT_EQ(view.count(QStringLiteral("('dn', 'cn=Friends')")), 1) << "the note injected no entry";
    // Three contacts and the group make four entries; the group's member gets none of its own.
    EXPECT_EQ(view.filter(QStringLiteral("('dn',")).size(), 4);

    TAddressBook back;
    back.Name = QStringLiteral("Back");
    back.Folder = Root();
    Runner().ImportLDIF(file, &back);
    QStringList names;
    for (const TAddressItem* item : back.Items)
        names << item->Name + u'/' + item->Email;
    // The order of the entries survives, and the group comes back by name with an empty address,
    // hence the bare slash at the end.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ann/ann@example.org"), QStringLiteral(":Colon/colon@example.org"),
                                  QStringLiteral("Café Noël/cafe@example.org"), QStringLiteral("Friends/")}));
    EXPECT_EQ(back.Items[0]->Company, QStringLiteral("Acme"));
    EXPECT_EQ(back.Items[0]->Notes, noted->Notes) << "the notes' lines, not their stored quoting";
    EXPECT_TRUE(back.Items[0]->WantsHtml);
}

// A contact made without "Display As" is named by its first and last name,
// else by its address: an empty cn makes LDIF readers refuse the file.
TEST_F(ExportTest, LdifNamesAContactWithoutDisplayName)
{
    TAddressBook book;
    book.Name = QStringLiteral("Main");
    TAddressItem* named = Contact(book, QString(), QStringLiteral("jane@example.org"));
    named->First = QStringLiteral("Jane");
    named->Last = QStringLiteral("Doe");
    Contact(book, QString(), QStringLiteral("bare@example.org"));
    // With the first name missing, the expected "cn=Only" also shows that no joining blank is left
    // in front of the last name.
    TAddressItem* last = Contact(book, QString(), QStringLiteral("last@example.org"));
    last->Last = QStringLiteral("Only");
    const QString file = Source() + QStringLiteral("unnamed.ldif");
    QString error;
    ASSERT_TRUE(SaveExportLines(file, AddressBookLdif(book), &error));

    const QStringList view = PythonView("read_ldif.py", file);
    const QString all = view.join(u'\n');
    EXPECT_TRUE(view.contains(QStringLiteral("('dn', 'cn=Jane Doe,mail=jane@example.org')"))) << all.toStdString();
    EXPECT_TRUE(view.contains(QStringLiteral("('cn', ['Jane Doe'])"))) << all.toStdString();
    EXPECT_TRUE(view.contains(QStringLiteral("('dn', 'cn=bare@example.org,mail=bare@example.org')"))) << all.toStdString();
    EXPECT_TRUE(view.contains(QStringLiteral("('dn', 'cn=Only,mail=last@example.org')"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("cn=,"))) << all.toStdString();
    EXPECT_EQ(view.filter(QStringLiteral("('dn',")).size(), 3);
}

// The CSV is the book's own file content written out unchanged, so this also checks that the
// storage format is readable by an ordinary CSV reader.
TEST_F(ExportTest, CsvIsTheBooksOwnLinesAndHtmlEscapesTheName)
{
    TAddressBook book;
    book.Name = QStringLiteral("<b>x");
    // A comma and double quotes are the characters that would split or end a field if they were
    // written bare; each name must come back as a single field.
    Contact(book, QStringLiteral("Ann, Smith"), QStringLiteral("ann@example.org"));
    Contact(book, QStringLiteral("Bob \"B\""), QStringLiteral("bob@example.org"));
    const QString csv = Source() + QStringLiteral("book.csv");
    WriteImportFile(csv, book.FileContent());
    const QStringList rows = PythonView("read_csv.py", csv);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("'Ann, Smith'"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].contains(QStringLiteral("'Bob \"B\"'"))) << rows[1].toStdString();

    const QStringList html = AddressBookHtml(book, 46000.5);
    // The book's name contains markup, which must appear as numeric character references: "<"
    // becomes &#60; and ">" becomes &#62;, while the <br> of the page itself stays.
    EXPECT_EQ(html[2], QStringLiteral("Address book: &#60;b&#62;x<br>"));
    EXPECT_TRUE(html[3].startsWith(QStringLiteral("Exported on ")));
    EXPECT_EQ(html[4], QString());
    EXPECT_EQ(html[5], QStringLiteral("<table width=\"100%\"><tr>"));
}
