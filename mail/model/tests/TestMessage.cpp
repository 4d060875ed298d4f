// The message model: computed content type, header parsing, validation,
// charset state, clearing and copying, attachments and address lists.
#include "PeerTools.h"

#include "mail/model/CmsMessage.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fields are set directly rather than through SetFileName, which would derive the type from the
// extension, so an item keeps just the type a test gives it. The item comes from new and no test
// deletes it; callers pass it straight to a list's Add.
TmsAttItem* NewItem(const QString& name, const QString& type = {}, const QString& id = {})
{
    auto* item = new TmsAttItem;
    item->FileName = name;
    item->ContentType = type;
    item->ContentID = id;
    return item;
}

TEST(MessageModel, ComputedContentType)
{
    // A row's contentId applies to each part it names, and stored goes in through SetContentType
    // before the computed type is read back.
    struct Case {
        bool body;
        QStringList names;
        bool contentId;
        const char* stored;
        const char* expected;
        const char* why;
    };
    // Part names count by their last path component, in any case and with either slash:
    // "C:\x\_ALT.txt" is an alternative just as "_alt.htm" is. Two such parts give
    // multipart/alternative, but "_alt.htm" beside "photo.jpg" falls back to multipart/mixed.
    const Case cases[] = {
        {true, {}, false, "", "text/html", "no parts, empty stored type takes the body type"},
        {true, {}, false, "text/enriched", "text/enriched", "no parts keeps the stored type"},
        {true, {"_alt.htm", "C:\\x\\_ALT.txt"}, false, "", "multipart/alternative", "every part an alternative"},
        {false, {"C:\\x\\_HTMBODY.HTM"}, false, "", "text/html", "HTML body as the only part"},
        {false, {"/x/_rtfbody.rtf"}, false, "", "text/rtf", "RTF body as the only part"},
        {false, {"photo.jpg"}, false, "", "image/jpeg", "one part, no body: the part's type"},
        {false, {}, false, "", "text/plain", "nothing at all"},
        {false, {"a.txt", "b.txt"}, false, "", "multipart/mixed", "two parts, no body"},
        {true, {"photo.jpg"}, true, "", "multipart/related", "body and an embedded picture"},
        {true, {"photo.jpg"}, false, "", "multipart/mixed", "body and an attachment"},
        {true, {"_alt.htm", "photo.jpg"}, false, "", "multipart/mixed", "not every part an alternative"},
    };
    for (const auto& c : cases) {
        TmsMessage m;
        // This is what the first row expects back. The row with neither body nor parts still
        // expects text/plain, so the body type must not be used when there is no body.
        m.BodyContentType = "text/html";
        m.SetContentType(c.stored);
        if (c.body)
            m.Body = {"hello"};
        // Only .jpg names get a picture type; "/x/_rtfbody.rtf" is added as text/plain. The
        // text/rtf expected for it can therefore come only from its name, not from the part's own
        // type.
        for (const QString& name : c.names)
            m.Attachments().Add(NewItem(name, name.endsWith(".jpg") ? "image/jpeg" : "text/plain",
                                        c.contentId ? "pic1" : ""));
        EXPECT_EQ(m.ContentType(), QString(c.expected)) << c.why;
    }
    // With UU encoding the computed type is empty even though there is a body, while the body's
    // own type still reads text/plain.
    TmsMessage uu;
    uu.Encoding = meUU;
    uu.Body = {"x"};
    EXPECT_EQ(uu.ContentType(), QString());
    EXPECT_EQ(uu.GetBodyContentType(), QString("text/plain"));
}

TEST(MessageModel, ParseHeaders)
{
    TmsMessage m;
    // Added before parsing to show that address headers append to the list: this entry plus John
    // and Jane make the three counted below.
    m.Recipients.AddAddress("kept@example.com", "");
    const TmsHeaders lines = {
        "From: \"Sender, The\" <sender@example.com>",
        "To: Doe, John <john@example.com>, jane@example.com",
        "CC: =?utf-8?q?J=C3=BCrgen?= <j@example.com>,",
        " Undisclosed",
        "Subject: =?utf-8?q?Gr=C3=BC=C3=9Fe?=",
        "X-Priority: 2 (High)",
        "Disposition-Notification-To: sender@example.com",
    };
    m.ParseHeaders(lines);
    EXPECT_EQ(m.Sender.Name, QString("Sender, The"));
    EXPECT_EQ(m.Sender.Address, QString("sender@example.com"));
    ASSERT_EQ(m.Recipients.Count(), 3) << "the list is not emptied first";
    EXPECT_EQ(m.Recipients[1]->Name, QString("Doe John")) << "a name cut at its comma is rejoined";
    EXPECT_EQ(m.Recipients[1]->Address, QString("john@example.com"));
    EXPECT_EQ(m.Recipients[2]->Name, QString());
    EXPECT_EQ(m.Recipients[2]->Address, QString("jane@example.com"));
    ASSERT_EQ(m.CC.Count(), 1) << "a last piece without @ is dropped";
    EXPECT_EQ(m.CC[0]->Name, QString::fromUtf8("Jürgen"));
    EXPECT_EQ(m.Subject, QString::fromUtf8("Grüße"));
    EXPECT_EQ(m.Priority, ptHigh);
    EXPECT_TRUE(m.ReturnReceipt);
    EXPECT_EQ(m.Headers, lines);

    // The same message is parsed again with a single header, to show what absent headers do to
    // fields that are already filled.
    m.ParseHeaders({"X-Priority: 3"});
    EXPECT_EQ(m.Subject, QString::fromUtf8("Grüße")) << "an absent subject keeps the old one";
    EXPECT_EQ(m.Priority, ptNormal);
    EXPECT_TRUE(m.ReturnReceipt) << "never set back to false here";
    // Only the leading number counts, after optional blanks: 1 and 2 are high, 3 is normal, 4 and
    // 5 are low, and text that is no number gives normal.
    for (auto [value, priority] : {std::pair {"1", ptHigh}, {"4", ptLow}, {" 5 (Lowest)", ptLow}, {"x", ptNormal}}) {
        m.ParseHeaders({QByteArray("X-Priority: ") + value});
        EXPECT_EQ(m.Priority, priority) << value;
    }
    // A new message is needed because m already has ReturnReceipt set and parsing does not take it
    // back.
    TmsMessage receipt;
    receipt.ParseHeaders({"Return-Receipt-To: a@b"});
    EXPECT_TRUE(receipt.ReturnReceipt);
}

TEST(MessageModel, ArticleHeaders)
{
    // An article's parser fills the news fields as well as the common sender and subject.
    TmsArticle a;
    a.ParseHeaders({"From: poster@example.com", "Newsgroups: comp.lang.c", "Path: a!b", "Message-ID: <1@x>",
                    "Subject: Hi"});
    EXPECT_EQ(a.Sender.Address, QString("poster@example.com"));
    EXPECT_EQ(a.NewsGroups, QString("comp.lang.c"));
    EXPECT_EQ(a.NewsPath, QString("a!b"));
    EXPECT_EQ(a.MessageId, QString("<1@x>"));
    EXPECT_EQ(a.Subject, QString("Hi"));
}

// Joins the error's number and text so that one comparison checks both; an empty result means the
// message is valid. Only EMessageError is caught, so another exception type fails the calling
// test.
QString ValidationText(const TmsCustomMessage& m)
{
    try {
        m.CheckValid();
    } catch (const EMessageError& e) {
        return QString::number(e.Id) + ": " + e.Message();
    }
    return {};
}

TEST(MessageModel, CheckValid)
{
    // Each step repairs just the fault reported before it, which fixes the order of the checks:
    // sender first, then recipients.
    TmsMessage m;
    EXPECT_EQ(ValidationText(m), QString("57100: The address of sender is required"));
    m.Sender.Address = "me@example.com";
    EXPECT_EQ(ValidationText(m), QString("57101: At least one Recipient, CC or BCC must be entered"));
    // CC now has an entry, but one without an address, so the error stays: the check looks at
    // addresses, not at list counts.
    m.CC.AddAddress("", "Name only");
    EXPECT_EQ(ValidationText(m), QString("57101: At least one Recipient, CC or BCC must be entered"));
    m.BCC.AddAddress("hidden@example.com", "");
    EXPECT_EQ(ValidationText(m), QString());

    // No recipient is set for the article, yet it passes in the end: newsgroup and then subject
    // are what it is asked for after the sender.
    TmsArticle a;
    a.Sender.Address = "me@example.com";
    EXPECT_EQ(ValidationText(a), QString("57115: Newsgroup header is required"));
    a.NewsGroups = "alt.test";
    EXPECT_EQ(ValidationText(a), QString("57116: Subject header is required"));
    a.Subject = "x";
    EXPECT_EQ(ValidationText(a), QString());
}

TEST(MessageModel, CharsetState)
{
    // One message goes through all these changes on purpose, since some of its state outlasts a
    // change of charset.
    TmsMessage m;
    EXPECT_EQ(m.RealCharSet(), QString("iso-8859-1"));
    EXPECT_EQ(m.CodePage, 1252);
    EXPECT_TRUE(m.GetDoQP());
    m.SetRealCharSet("");
    EXPECT_EQ(m.RealCharSet(), QString("iso-8859-1")) << "an empty name changes nothing";
    m.SetRealCharSet("utf-8");
    EXPECT_TRUE(m.Utf8);
    EXPECT_TRUE(m.IsUtf8());
    EXPECT_EQ(m.CodePage, 65535);
    EXPECT_FALSE(m.GetDoQP());
    // Utf8 records that utf-8 was once set, while IsUtf8 follows the current name. GetDoQP also
    // stays false after the return to iso-8859-1, so code asking about the present charset must
    // use IsUtf8.
    m.SetRealCharSet("iso-8859-1");
    EXPECT_TRUE(m.Utf8) << "Utf8 is never cleared";
    EXPECT_FALSE(m.GetDoQP());
    EXPECT_FALSE(m.IsUtf8());
    m.Clear();
    EXPECT_TRUE(m.Utf8);
    m.SetRealCharSet("iso-2022-jp");
    EXPECT_EQ(m.CodePage, 50220);
    m.SetRealCharSet("koi8-r");
    EXPECT_EQ(m.CodePage, 20866);
    EXPECT_EQ(m.WinCharset, 204);
    // Setting the version has no effect; the reader keeps returning the fixed number.
    m.SetVersion("9.99");
    EXPECT_EQ(m.Version(), QString("2.02"));
    // The name must equal "utf-8" apart from case: a trailing blank is not trimmed, and "utf8"
    // without the hyphen does not count.
    const struct {
        const char* Name;
        bool Utf8;
    } spellings[] = {{"UTF-8", true}, {"uTf-8", true}, {"utf-8 ", false}, {"utf-16", false}, {"utf8", false}};
    for (const auto& c : spellings) {
        // A new message for each spelling, because a Utf8 flag set by an earlier row would never
        // go back to false.
        TmsMessage fresh;
        fresh.SetRealCharSet(QString::fromLatin1(c.Name));
        EXPECT_EQ(fresh.Utf8, c.Utf8) << c.Name;
    }
}

TEST(MessageModel, ClearAndAssign)
{
    // Fields get values other than their defaults, so one that Assign forgets or Clear resets
    // shows up in the checks.
    TmsMessage m;
    m.Sender = TmsMailAddress("a@x", "A");
    m.Subject = "s";
    m.Body = {"line"};
    m.Headers = {"Subject: s"};
    m.Attachments().Add(NewItem("a.txt", "text/plain"));
    m.Recipients.AddAddress("r@x", "R");
    m.CC.AddAddress("c@x", "");
    m.BCC.AddAddress("b@x", "");
    m.Priority = ptHigh;
    m.ReturnReceipt = true;
    m.Encoding = meUU;
    m.CharSet = csISO2022jp;
    m.SetRealCharSet("koi8-r");
    m.DoQP = false;
    m.QPHeaders = true;
    m.BodyContentType = "text/html";
    m.Tag = 7;

    TmsMessage copy;
    copy.Assign(m);
    EXPECT_EQ(copy.Sender.Address, QString("a@x"));
    EXPECT_EQ(copy.Body, m.Body);
    EXPECT_EQ(copy.Headers, m.Headers);
    EXPECT_EQ(copy.Attachments().Count(), 1);
    // The pointers are compared, not the contents: with a shared item, clearing or changing one
    // message would reach into the other.
    EXPECT_NE(copy.Attachments()[0], m.Attachments()[0]) << "a deep copy";
    EXPECT_EQ(copy.Recipients.Count(), 1);
    EXPECT_EQ(copy.BCC[0]->Address, QString("b@x"));
    EXPECT_EQ(copy.Priority, ptHigh);
    EXPECT_TRUE(copy.ReturnReceipt);
    EXPECT_EQ(copy.RealCharSet(), QString("koi8-r"));
    EXPECT_FALSE(copy.DoQP);
    EXPECT_TRUE(copy.QPHeaders);
    EXPECT_EQ(copy.Tag, 7);
    EXPECT_EQ(copy.BodyContentType, QString("text/html"));

    // Clear empties the content and returns Encoding, CharSet, BodyContentType and ReturnReceipt
    // to their defaults. Priority, the real charset name, DoQP and QPHeaders stay, so a message
    // that is reused carries them over to its next content.
    m.Clear();
    EXPECT_TRUE(m.Body.isEmpty());
    EXPECT_EQ(m.Attachments().Count(), 0);
    EXPECT_TRUE(m.Sender.IsEmpty());
    EXPECT_TRUE(m.Headers.isEmpty());
    EXPECT_TRUE(m.Subject.isEmpty());
    EXPECT_EQ(m.Recipients.Count() + m.CC.Count() + m.BCC.Count(), 0);
    EXPECT_EQ(m.Encoding, meMIME);
    EXPECT_EQ(m.CharSet, csISO8859);
    EXPECT_EQ(m.BodyContentType, QString("text/plain"));
    EXPECT_FALSE(m.ReturnReceipt);
    EXPECT_EQ(m.Priority, ptHigh) << "Clear keeps the priority";
    EXPECT_EQ(m.RealCharSet(), QString("koi8-r"));
    EXPECT_FALSE(m.DoQP);
    EXPECT_TRUE(m.QPHeaders);

    TmsArticle article;
    article.NewsGroups = "alt.test";
    article.MessageId = "<1@x>";
    article.NewsPath = "p";
    TmsArticle articleCopy;
    articleCopy.Assign(article);
    EXPECT_EQ(articleCopy.NewsGroups, QString("alt.test"));
    EXPECT_TRUE(articleCopy.MessageId.isEmpty()) << "MessageId is not copied";
    article.Clear();
    EXPECT_TRUE(article.NewsGroups.isEmpty());
    EXPECT_EQ(article.MessageId, QString("<1@x>")) << "MessageId survives Clear";
}

TEST(MessageModel, SetAttachmentsAndFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TmsMessage m;
    TmsAttList items;
    // The item's name holds a whole path, but saving uses only its last component: the file lands
    // in the temporary folder as report.txt.
    items.Add(NewItem("/some/where/report.txt", "text/plain"));
    items.Items(0)->Data = "report";
    m.SetAttachments(items);
    EXPECT_EQ(m.Attachments().Count(), 1);
    m.SaveAttachment(0, dir.path());
    QFile saved(dir.filePath("report.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("report"));
    EXPECT_THROW(m.SaveAttachment(3, dir.path()), EListError);
    // Joined to the folder, ".." would point at its parent; the name is replaced by "_" before
    // anything is written.
    m.Attachments().Add(NewItem("..", "text/plain"));
    m.SaveAttachment(1, dir.path());
    EXPECT_TRUE(QFile::exists(dir.filePath("_"))) << "a name from outside stays inside the folder";

    QString temp = dir.filePath("temp.bin");
    {
        // The inner block ends the owner's life before the check, as the files are removed by its
        // destructor. The second path does not exist, and removing it must not disturb the removal
        // of the first.
        TmsMessage owner;
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        owner.TempFiles << temp << dir.filePath("missing.bin");
    }
    EXPECT_FALSE(QFile::exists(temp)) << "temporary files go with their message";
}

// An attachment the file-size limit (or a full disk) refuses: the error
// names the system's reason, whether the data went straight out or through
// the file's buffer, synced or not.
TEST(MessageModel, AnAttachmentWriteRefusedForItsSizeSaysWhy)
{
    // Both sizes exceed the 4096-byte limit set below. The smaller one can sit in the file's
    // buffer, so its refusal may come only when the buffer is flushed, a different error path from
    // a direct write.
    struct Case { int size; bool synced; };
    const Case cases[] = {{64 * 1024, true}, {64 * 1024, false}, {6000, true}, {6000, false}};
    QTemporaryDir dir;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The size limit and the ignored signal hold for a whole process, so they are set in a child.
    // It leaves by _exit, which runs no destructors: the temporary folder stays for the parent to
    // look into.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // A write past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write fails with an error instead, and that is the error under test.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        // The child reports one line per case. Line breaks inside an error text become blanks,
        // since the parent matches lines to cases by their position.
        QByteArray said;
        for (const Case& c : cases) {
            TmsMessage m;
            m.Attachments().Add(NewItem(QStringLiteral("big%1.bin").arg(c.size), "application/octet-stream"));
            m.Attachments().Items(0)->Data = QByteArray(c.size, 'x');
            try {
                m.SaveAttachment(0, dir.path(), c.synced);
                // Reported like an error, so an unexpected success reaches the parent and fails
                // its search for "File too large".
                said += "written\n";
            } catch (const std::exception& e) {
                said += QByteArray(e.what()).replace('\n', ' ') + '\n';
            }
        }
        (void)!::write(pipeFds[1], said.constData(), size_t(said.size()));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end by now; otherwise read would never see the end of
    // the data and the loop would hang.
    QByteArray heard;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        heard.append(buffer, got);
    ::close(pipeFds[0]);
    int status = 0;
    // Waiting comes after reading, so the child cannot block on a full pipe while the parent waits
    // for it. A child that died early shows as too few lines below.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const QList<QByteArray> lines = heard.trimmed().split('\n');
    ASSERT_EQ(lines.size(), int(std::size(cases))) << heard.toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].contains("File too large")) << cases[i].size << " " << cases[i].synced << ": "
                                                         << lines[i].toStdString();
        EXPECT_FALSE(lines[i].contains("Unknown error")) << lines[i].toStdString();
    }
    // Hidden files are listed too, so a leftover under a name with a leading dot would also be
    // found.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no cut file stays";
}

TEST(MessageModel, FileRoundTrip)
{
    QTemporaryDir dir;
    TmsMessage m;
    // The composer writes From, To and Subject from the parsed fields.
    m.ParseHeaders({"From: a@x", "To: b@x", "Subject: Hello"});
    // The empty middle line must survive writing and reading, although an empty line also
    // separates headers from body.
    m.Body = {"line one", "", "line three"};
    QString path = dir.filePath("m.eml");
    m.SaveToFile(path);
    TmsMessage back;
    // Loading must replace this value with the Subject found in the file.
    back.Subject = "stale";
    back.LoadFromFile(path);
    EXPECT_EQ(back.Subject, QString("Hello"));
    EXPECT_EQ(back.Body, m.Body);
    EXPECT_EQ(back.Recipients.Count(), 1);
    EXPECT_THROW(back.LoadFromFile(dir.filePath("none.eml")), EInOutError);
    // Saving does not create missing folders; it raises the same error type as reading a file that
    // is not there.
    EXPECT_THROW(m.SaveToFile(dir.filePath("no/folder/m.eml")), EInOutError);
}

TEST(Attachments, SetFileName)
{
    TmsAttItem item;
    item.SetFileName("notes.txt");
    EXPECT_EQ(item.ContentType, QString("text/plain"));
    EXPECT_EQ(item.Encoding, aeQuotedPrintable);
    item.SetFileName("photo.jpg");
    EXPECT_EQ(item.ContentType, QString("image/jpeg"));
    EXPECT_EQ(item.Encoding, aeBase64);
    item.SetFileName("page.HTM");
    EXPECT_EQ(item.Encoding, aeQuotedPrintable);
    // The type left here is from page.HTM in the step before, so the order of these calls matters.
    item.SetFileName("");
    EXPECT_EQ(item.FileName, QString());
    EXPECT_EQ(item.ContentType, QString("text/html")) << "an empty name changes neither type nor encoding";

    // A forwarded message keeps its type whatever the extension says, and goes out as 7bit because
    // MIME allows neither quoted-printable nor base64 for message/rfc822.
    TmsAttItem forwarded;
    forwarded.ContentType = "message/rfc822";
    forwarded.SetFileName("fwd.txt");
    EXPECT_EQ(forwarded.ContentType, QString("message/rfc822"));
    EXPECT_EQ(forwarded.Encoding, aeSevenBit);

    EXPECT_EQ(AttEncodingName(aeSevenBit), QString("7bit"));
    // Reading a name is more lenient than writing one: case and the blank in "7 bit" are accepted.
    // Unknown names give -1, which is no encoding, so callers must test for it.
    EXPECT_EQ(AttEncodingFromName("7 bit"), aeSevenBit);
    EXPECT_EQ(AttEncodingFromName("QUOTED-PRINTABLE"), aeQuotedPrintable);
    EXPECT_EQ(AttEncodingFromName("x-uue"), -1);
}

TEST(Attachments, Lists)
{
    TmsAttList list;
    // On an empty list, index 0 equals Count and returns null, while the address list below raises
    // for the same index. Callers cannot treat the two lists alike.
    EXPECT_EQ(list.Items(0), nullptr) << "Items[Count] gives none";
    EXPECT_THROW(list.Items(-1), EListError);
    QByteArray data = "stream data";
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The stream is left in its middle: without a return to the start, Data would hold only "m
    // data".
    buffer.seek(5);
    int index = list.AddStream(buffer, "s.bin");
    EXPECT_EQ(list.Items(index)->Data, data) << "the whole stream from its start";
    EXPECT_EQ(list.IndexOf(list.Items(index)), 0);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    EXPECT_THROW(list.AddFile("/nonexistent/file.txt"), EInOutError);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);

    TmsAddressList addresses;
    EXPECT_THROW(addresses.Items(0), EListError) << "Items[Count] raises on the address list";
    addresses.AddAddress("a@x", "A");
    addresses.AddAddress("b@x", "B");
    // Copied before the deletion, so the count of 2 below shows that the copy has its own entries.
    TmsAddressList copy(addresses);
    addresses.Delete(0);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(addresses[0]->Address, QString("b@x"));
    EXPECT_THROW(addresses.Delete(5), EListError);
}

} // namespace
