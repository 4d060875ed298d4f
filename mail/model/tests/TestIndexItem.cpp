// Index entries: status encodings, header sync, records and both index files.
#include "foundation/CCodePages.h"
#include "foundation/CHtmlText.h"
#include "mail/model/CIndexFields.h"
#include "mail/model/CIndexFile.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CIndexValues.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/tests/support/IndexItemEdits.h"
#include "SorlaTestPaths.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

#include <functional>
#include <vector>

namespace {

// The mailbox an entry reports to, reduced to counters: changes are noted in IndexChanges and
// SettingsChanges for the test to look at. FindMatchingItem lets a linked entry reach the entry
// with the same thread key in Items. Items holds plain pointers, and a test that puts entries
// there frees them itself.
class TFakeMailbox : public IIndexOwner {
public:
    explicit TFakeMailbox(QString path) : Path(std::move(path)) {}
    void MarkIndexModified() override { ++IndexChanges; }
    void MarkSettingsDirty() override { ++SettingsChanges; }
    void RefreshCaption() override {}
    TIndexItem* FindMatchingItem(const QString& key) override { return Items.FindByThreadKey(key); }
    QString RelativePath() const override { return Path; }
    QString Caption() const override { return "Caption of " + Path; }
    // Columns are numbered from 1, the list from 0. value() gives an empty text for a column past
    // the end, so a short list reads as columns without a name.
    QString UserColumnName(int column) const override { return Columns.value(column - 1); }
    QString DefaultUserColumnName(int column) const override { return QString("X-Default-%1").arg(column); }
    QString Path;
    QStringList Columns;
    TIndexItems Items;
    int IndexChanges = 0;
    int SettingsChanges = 0;
};

class TFakeLookup : public IMailboxLookup {
public:
    // Paths are compared exactly, and an unknown one gives null. Reading an index uses this to
    // turn a stored path back into the mailbox an entry is linked to.
    IIndexOwner* FindMailboxByPath(const QString& path) const override
    {
        for (TFakeMailbox* m : Boxes)
            if (m->Path == path)
                return m;
        return nullptr;
    }
    QList<TFakeMailbox*> Boxes;
};

// A list that frees its entries when it goes out of scope. Entries put here must not have another
// owner and must not be deleted by hand; tests that free entries themselves use a plain
// TIndexItems.
struct OwnedItems : TIndexItems {
    ~OwnedItems() { qDeleteAll(*this); }
};

// Most values follow from n, so an entry read back in the wrong place is noticed. Odd entries have
// an é in the subject and even ones are ASCII, which brings both kinds of text into every longer
// index. The caller owns the entry.
TIndexItem* SampleItem(int n)
{
    auto* i = new TIndexItem;
    i->MsgNo = n;
    i->Icon = 5;
    i->Subject = n % 2 ? QString("Caf\u00e9 %1").arg(n) : QString("Plain %1").arg(n);
    i->From = "\"Anna\" <anna@example.org>";
    i->Date = 46000.5 + n;
    i->SizeText = "3";
    i->To = "<bob@example.org>";
    i->Priority = 3;
    i->Unread = n % 3 == 0;
    // For n from 0 up this stays within 0 to 8, marks that are read back unchanged. Tests that
    // want a repaired mark set one outside, such as 12.
    i->Mark = qint8(n % 9);
    i->Offset = n * 4096;
    i->Length = 4000;
    i->MessageId = QString("<id%1@example.org>").arg(n);
    // At 300 characters the preview is too long for a text with a one-byte length, so it is stored
    // in the long form that UnaskedPreviewsSaveBackAsTheyWere looks for.
    i->Preview = QString(300, u'p');
    i->Account = "Home";
    i->UID = QString("%1").arg(10000000 + n);
    i->ZoneOffset = 60;
    i->CodePage = 65001;
    i->Charset = 1;
    i->Flags = ifReplied | ifSent;
    i->ServerState = 2;
    return i;
}

// count sample entries whose previews take 1 to lengths repeats of a text.
void AppendWithPreviews(TIndexItems& items, int count, int lengths)
{
    for (int n = 0; n < count; ++n) {
        items.append(SampleItem(n));
        // With lengths 7, entry 0 has its text once, entry 6 seven times and entry 7 once again,
        // so record sizes keep changing.
        items.last()->Preview = QString("preview %1 ").arg(n).repeated(n % lengths + 1);
    }
}

// The index as it would be on disk, made in memory. Comparing the results for two lists compares
// everything that is saved, also fields a test does not name.
QByteArray WriteAll(const TIndexItems& items)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteIndexFile(buffer, items));
    return buffer.data();
}

// The data is taken by value because QBuffer wants bytes it may change. Entries are read without
// an owning mailbox, and links are resolved only when a lookup is given.
bool ReadAll(QByteArray data, TIndexItems& out, QString* error = nullptr, const IMailboxLookup* lookup = nullptr)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return ReadIndexFile(buffer, nullptr, lookup, out, error);
}

// A hand-made stream of typed values.
struct Bytes {
    QByteArray d;
    // Each call returns the object itself, so a stream is written as one chain in the order of its
    // bytes. A tag names the kind of the value that follows; 1 opens a list and 0 closes it.
    Bytes& tag(int t) { d.append(char(t)); return *this; }
    Bytes& i8(int v) { return tag(2).raw(char(v)); }
    Bytes& raw(char c) { d.append(c); return *this; }
    Bytes& raw(const QByteArray& b) { d.append(b); return *this; }
    Bytes& le32(qint32 v) { char b[4]; qToLittleEndian(v, b); d.append(b, 4); return *this; }
    // The length has a single byte, so a text may have at most 255 bytes. A longer one would get a
    // wrapped length and throw the rest of the stream out of step.
    Bytes& text(const QByteArray& t) { return tag(6).raw(char(t.size())).raw(t); }
};

// One record of version 1 (no code page and charset) as an older writer made it.
Bytes AppendV1Record(Bytes b, bool extras)
{
    // A record has no field names, so its values count by position alone. The 3 after the sender
    // is the date as a whole number of days, the 9 on the next line the mark, and 123456 the
    // offset; HandMadeFiles checks what becomes of them.
    b.tag(1).i8(7).i8(0).text("Old subject").text("<a@b>").i8(3).text("1").text("<c@d>").i8(3);
    b.tag(9).tag(8).tag(8).i8(9).tag(4).le32(123456).tag(4).le32(2048);
    // Eight texts in a row, all empty but the fourth, which is the message id.
    for (int k = 0; k < 8; ++k)
        b.text(k == 3 ? "<m@x>" : "");
    b.tag(8).text("preview").text("").text("Acc").text("").i8(0).text("12345678").text("").text("");
    b.i8(-1).text("");
    // Values behind those the reader knows must be stepped over, each by the size its tag implies:
    // tag 5 has 10 bytes, tag 7 a one-byte length, tag 18 a count of characters with two bytes
    // each, and tag 1 a list of its own. One wrong size and the end of the record is missed.
    if (extras) {
        b.tag(5).raw(QByteArray(10, 'e')).tag(7).raw(char(2)).raw("id").tag(10).le32(3).raw("bin");
        b.tag(11).raw(char(1)).raw("a").raw(char(0)).tag(13).tag(14).tag(15).raw(QByteArray(4, 'f'));
        b.tag(16).raw(QByteArray(8, 'c')).tag(19).raw(QByteArray(8, 'i'));
        b.tag(18).le32(2).raw(QByteArray("h\0i\0", 4)).tag(1).i8(1).tag(0);
    }
    return b.tag(0);
}

} // namespace

TEST(IndexStatus, LettersAndDigits)
{
    TIndexItem i;
    i.Unread = false;
    i.Flags = ifReplied | ifSent;
    QString letters;
    i.GetStatusLetters(letters);
    EXPECT_EQ(letters, "RWS");
    struct Case { const char* letters; bool unread; quint8 flags; };
    // An empty text means unread, but a text without an upper-case U means read, as "uwX" shows;
    // its lower-case letters set nothing. The last case has R and one letter for each of the seven
    // flags, whose bits add up to 127.
    const Case cases[] = {{"UQ", true, ifQueued}, {"", true, 0}, {"RO", false, 0}, {"uwX", false, ifEncrypted},
                          {"RWFBSQPX", false, 127}};
    for (const Case& c : cases) {
        i.SetStatusLetters(c.letters);
        EXPECT_EQ(i.Unread, c.unread) << c.letters;
        EXPECT_EQ(i.Flags, c.flags) << c.letters;
    }

    TIndexItem d;
    d.ServerState = 2;
    d.ServerFlags = sfFromCheck | sfDownload | sfUpload;
    d.Kind = 3;
    d.BodyLocal = false;
    d.FromServer = true;
    d.Flags = ifForwarded | ifEncrypted;
    // Read from the left: seven digits for the flags, with the second and seventh set, then 2 for
    // the server state, 101 for the server flags, 3 for the kind, 0 for a body that is not local
    // and 1 for from the server. sfUpload is set in the entry but not written, so it is missing
    // after reading.
    EXPECT_EQ(d.GetStatusDigits(), "01000012101301");
    TIndexItem back;
    back.SetStatusDigits(d.GetStatusDigits());
    EXPECT_EQ(back.ServerState, 2) << "a pending server deletion survives a reload";
    EXPECT_EQ(back.ServerFlags, sfFromCheck | sfDownload);
    EXPECT_EQ(back.Kind, 3);
    EXPECT_FALSE(back.BodyLocal);
    EXPECT_TRUE(back.FromServer);
    EXPECT_EQ(back.Flags, d.Flags);

    // Seven digits cover the flags alone, so the state, kind and body setting read before must
    // stay.
    back.SetStatusDigits("0000000");
    EXPECT_EQ(back.Flags, 0);
    EXPECT_EQ(back.ServerState, 2) << "short form leaves the rest";
    EXPECT_FALSE(back.BodyLocal);
    // The eighth digit is the server state. 7 is no known state and is read as 1.
    back.SetStatusDigits("00000007");
    EXPECT_EQ(back.ServerState, 1);

    TIndexItem old;
    old.Icon = 9;
    // Empty digits make the flags come from the icon and the old letters, so both must be set
    // before SetStatusDigits is called. Icon 9 with S gives forwarded and sent; icon 16 with a
    // small s gives encrypted alone.
    old.SetLegacyStatus("S");
    old.SetStatusDigits("");
    EXPECT_EQ(old.Flags, ifForwarded | ifSent);
    old.Icon = 16;
    old.SetLegacyStatus("s");
    old.SetStatusDigits("");
    EXPECT_EQ(old.Flags, ifEncrypted) << "legacy letters are case-sensitive";

    TIndexItem legacy;
    legacy.ServerState = 2;
    // In the old digits a 9 in eighth place leaves the state 2 alone, while a 1 there replaces it.
    legacy.SetLegacyStatusDigits("00000009111");
    EXPECT_EQ(legacy.ServerState, 2) << "other digits leave the state";
    legacy.SetLegacyStatusDigits("00000001");
    EXPECT_EQ(legacy.ServerState, 1);
    EXPECT_EQ(legacy.GetLegacyStatusDigits().size(), 11);
}

TEST(IndexHeaders, ApplyAndFill)
{
    TIndexItem i;
    i.Priority = 3;
    i.UID = "12345678";
    i.Mark = 0;
    i.Subject = "New subject";
    i.Unread = false;
    i.Account = "";
    i.DeliveryDate = DateTimeUtil::EncodeDateTime(2024, 1, 2, 3, 4, 5);
    // Fields whose value in the entry is the ordinary one are taken out of the message: priority
    // 3, mark 0 and an empty annotation. Subject and X-Tavo-UID get the entry's values in their
    // old places.
    TmsHeaders h{"Subject: Old", "X-Priority: 3", "X-Mark: 4", "X-Tavo-Annotation: note", "X-Tavo-UID: 1"};
    i.ApplyToHeaders(h);
    // The order counts, as the lists are compared line by line: changed fields keep their places
    // and new ones follow at the end. An empty account is written as a field with an empty value,
    // not left out.
    const TmsHeaders expected{"Subject: New subject", "X-Tavo-UID: 12345678",
                              "Delivery-Date: Tue, 2 Jan 2024 03:04:05 -0000", "X-Tavo-Status: R",
                              "X-Account: "};
    EXPECT_EQ(h, expected);

    TFakeMailbox box("In");
    // Three ways to fill a user column: X-Found gives the caption of the mailbox, %who% the sender
    // without quotes, and an empty name falls back to DefaultUserColumnName, here X-Default-3,
    // which the message has.
    box.Columns = {"X-Found", "%who%", ""};
    TIndexItem f;
    f.Mailbox = &box;
    // The length must be there before the headers are read, because the size text is made from it:
    // 5000 bytes show as "5".
    f.Length = 5000;
    const TmsHeaders in{"From: =?utf-8?q?J=C3=B6rg?= <jorg@example.org>", "X-Real-To: real@example.org",
                        "Date: Mon, 15 Jan 2024 12:00:00 +0100", "Subject: =?utf-8?q?Gr=C3=BC=C3=9Fe?=",
                        "Message-Id: <abc@example.org>", "X-Tavo-Status: R", "Status: U", "X-Mark: 9",
                        "X-Priority: 2 (High)", "X-Tavo-Attachment: /a/b.txt", "X-Default-3: third",
                        "X-Encrypted-By: me", "X-Account: Home"};
    f.FillFromHeaders(&box, in);
    EXPECT_EQ(f.From, "\"J\u00f6rg\" <jorg@example.org>");
    EXPECT_EQ(f.To, "<real@example.org>");
    EXPECT_EQ(f.Subject, "Gr\u00fc\u00dfe");
    EXPECT_FALSE(f.Unread) << "X-Tavo-Status wins over Status";
    // Mark 9 is out of range and read as 0. Priority keeps neither the number nor the word of the
    // header: "2 (High)" becomes 1.
    EXPECT_EQ(f.Mark, 0);
    EXPECT_EQ(f.Priority, 1);
    EXPECT_TRUE(f.HasAttachment);
    EXPECT_TRUE(f.Flags & ifEncrypted);
    EXPECT_EQ(f.ZoneOffset, 60);
    EXPECT_EQ(f.SizeText, "5");
    EXPECT_EQ(f.Account, "Home");
    EXPECT_EQ(f.GetUserColumn(0), "Caption of In");
    EXPECT_EQ(f.GetUserColumn(1), "J\u00f6rg <jorg@example.org>");
    EXPECT_EQ(f.GetUserColumn(2), "third");
    // The date keeps the 12:00 written in the header. The +0100 is held apart as 60 minutes in
    // ZoneOffset and is not subtracted.
    EXPECT_DOUBLE_EQ(f.Date, DateTimeUtil::EncodeDateTime(2024, 1, 15, 12, 0, 0));
}

TEST(IndexHeaders, IndexAddressShowsTheFirstAddress)
{
    struct Case { const char* header; const char* shown; const char* why; };
    const Case cases[] = {
        {"Ann <ann@a.org>", "\"Ann\" <ann@a.org>", "name and address"},
        {"ann@a.org", "<ann@a.org>", "bare address"},
        {"Bob <bob@b.net>, \"Doe, Jane\" <jane@b.net>", "\"Bob\" <bob@b.net>", "no name of a later address"},
        {"\"Doe, Jane\" <jane@b.net>, bob@b.net", "\"Doe, Jane\" <jane@b.net>", "comma inside quotes"},
        {", bob@b.net", "<bob@b.net>", "empty piece first"},
        {"", "<>", "empty header"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TIndexItem::FormatIndexAddress(QString::fromUtf8(c.header)), QString::fromUtf8(c.shown)) << c.why;
    // Kept by value, each shows as it does formatted afresh: found again, and
    // after so many others that what was kept was let go.
    TIndexAddresses kept;
    // The first round fills the store and the second finds the texts in it; both must give what
    // FormatIndexAddress gives.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(kept.Format(QString::fromUtf8(c.header)), QString::fromUtf8(c.shown)) << c.why << round;
    // There are 4500 different senders, so the last 500 of the 5000 calls ask again for senders 0
    // to 499. The cases are asked once more after that, when their kept texts may be gone.
    for (int n = 0; n < 5000; ++n) {
        const QString header = QString("Sender %1 <s%1@example.org>").arg(n % 4500);
        ASSERT_EQ(kept.Format(header), TIndexItem::FormatIndexAddress(header)) << n;
    }
    for (const Case& c : cases)
        EXPECT_EQ(kept.Format(QString::fromUtf8(c.header)), QString::fromUtf8(c.shown)) << c.why;
}

TEST(IndexItem, IdentityPreviewAndLinks)
{
    TIndexItem i;
    i.UID = "12345678";
    i.MessageId = "<x>";
    // The UID is put inside the brackets of the message id, so copies of one message with
    // different UIDs get different keys. Without a message id the UID alone is the key.
    EXPECT_EQ(i.GetThreadKey(), "<12345678.x>");
    i.MessageId = "";
    EXPECT_EQ(i.GetThreadKey(), "12345678");
    TIndexItem fresh;
    fresh.EnsureFileId();
    EXPECT_EQ(fresh.UID.size(), 8);
    EXPECT_EQ(fresh.GetFileId(), fresh.UID);

    TIndexItemEdits::SetPreview(i, QString(600, u'a'));
    // From 512 characters on, a preview is cut to 508 with three dots added, 511 in all.
    EXPECT_EQ(i.Preview.size(), 511);
    EXPECT_TRUE(i.Preview.endsWith("a..."));
    TIndexItemEdits::SetPreview(i, "BEGIN:VCALENDAR\r\nEND:VCALENDAR");
    EXPECT_EQ(i.Preview, "");
    // =A0, the tab and the CR each become a blank, line feeds vanish, the blanks between two words
    // shrink to one, and the = left at the end is dropped.
    TIndexItemEdits::SetPreview(i, "a=A0b\tc\r\n\r\nd   e=");
    EXPECT_EQ(i.Preview, "a b c d e");

    // A linked entry forwards its changes to the entry of the holding mailbox.
    TFakeMailbox source("In"), search("Search");
    auto* held = new TIndexItem;
    held->UID = "11112222";
    held->MessageId = "<m@x>";
    held->Mailbox = &source;
    source.Items.append(held);
    TIndexItem link;
    // Assign gives the link the UID and message id of the held entry, and so its thread key. By
    // that key the changes below find the held entry through SourceMailbox; with another key they
    // would stop at the link.
    link.Assign(*held);
    link.Mailbox = &search;
    link.SourceMailbox = &source;
    TIndexItemEdits::SetUnread(link, false);
    TIndexItemEdits::SetMark(link, 4);
    EXPECT_FALSE(held->Unread);
    EXPECT_EQ(held->Mark, 4);
    // Both mailboxes must learn of the change, since each has an index of its own to save. The
    // number of calls is left open; only their happening is checked.
    EXPECT_GT(search.IndexChanges, 0);
    EXPECT_GT(source.IndexChanges, 0);
    EXPECT_GT(source.SettingsChanges, 0);
    delete held;
}

// Texts few entries have live apart from the entry: each reads empty until
// set, is copied whole by Assign (and dropped where the source has none), and
// is saved and read back as any other field.
TEST(IndexItem, TextsFewEntriesHave)
{
    // Each case brings its own getter and setter, so one body tests all these texts alike.
    // copiedAsState tells whether CopyState carries the text over or leaves the one the target
    // has.
    struct RareCase {
        const char* name;
        std::function<const QString&(const TIndexItem&)> get;
        std::function<void(TIndexItem&, const QString&)> set;
        bool copiedAsState;
    };
    const RareCase kCases[] = {
        {"user column 1", [](const TIndexItem& i) -> const QString& { return i.GetUserColumn(0); },
         [](TIndexItem& i, const QString& v) { i.SetUserColumn(0, v); }, false},
        {"user column 3", [](const TIndexItem& i) -> const QString& { return i.GetUserColumn(2); },
         [](TIndexItem& i, const QString& v) { i.SetUserColumn(2, v); }, false},
        {"annotation", [](const TIndexItem& i) -> const QString& { return i.GetAnnotation(); },
         [](TIndexItem& i, const QString& v) { TIndexItemEdits::SetAnnotation(i, v); }, true},
        {"legacy status", [](const TIndexItem& i) -> const QString& { return i.GetLegacyStatus(); },
         [](TIndexItem& i, const QString& v) { i.SetLegacyStatus(v); }, true},
        {"file id", [](const TIndexItem& i) -> const QString& { return i.GetFileId(); },
         [](TIndexItem& i, const QString& v) { i.SetFileId(v); }, false},
    };
    for (const RareCase& c : kCases) {
        std::unique_ptr<TIndexItem> a(SampleItem(1)), b(SampleItem(2)), plain(SampleItem(3));
        EXPECT_TRUE(c.get(*a).isEmpty()) << c.name;
        c.set(*a, "value a");
        c.set(*b, "value b");
        // Column 2 is used by no case. It shows below that CopyState leaves alone the other texts
        // kept in the same part of the entry.
        b->SetUserColumn(1, "other text of b");

        TIndexItem copy;
        copy.Assign(*a);
        EXPECT_EQ(c.get(copy), "value a") << c.name;
        c.set(copy, "changed");
        EXPECT_EQ(c.get(*a), "value a") << c.name << ": the copy has a part of its own";
        // Assigning from an entry that has none of these texts must also clear them, or the copy
        // would keep "changed" from before.
        copy.Assign(*plain);
        EXPECT_TRUE(c.get(copy).isEmpty()) << c.name;

        TIndexItem state;
        state.Assign(*b);
        state.CopyState(*a);
        EXPECT_EQ(c.get(state), c.copiedAsState ? "value a" : "value b") << c.name;
        EXPECT_EQ(state.GetUserColumn(1), "other text of b") << c.name;
        // The source now has no such text. Those copied as state become empty, the others still
        // read "value b", so emptiness must equal copiedAsState.
        state.CopyState(*plain);
        EXPECT_EQ(c.get(state).isEmpty(), c.copiedAsState) << c.name;

        OwnedItems items, back;
        // The entry without the text stands between the two that have it, so a value carried over
        // from one record to the next while reading would show. The list takes over the entries
        // released here.
        items << a.release() << plain.release() << b.release();
        const QByteArray file = WriteAll(items);
        ASSERT_TRUE(ReadAll(file, back)) << c.name;
        ASSERT_EQ(back.size(), 3);
        EXPECT_EQ(c.get(*back[0]), "value a") << c.name;
        EXPECT_TRUE(c.get(*back[1]).isEmpty()) << c.name;
        EXPECT_EQ(c.get(*back[2]), "value b") << c.name;
        EXPECT_EQ(WriteAll(back), file) << c.name;
        TIndexItem line;
        line.ReadLegacyIndexLine(items[0]->WriteLegacyIndexLine());
        EXPECT_EQ(c.get(line), "value a") << c.name;
        // Setting an empty text on an entry that has one must remove it, not keep the old value.
        c.set(*back[0], QString());
        EXPECT_TRUE(c.get(*back[0]).isEmpty()) << c.name;
    }
}

// The preview as the general road has always made it, kept here to hold the
// one-pass road for plain text to the same results.
QString GeneralPreview(const QString& text)
{
    QString p;
    if (!text.toUpper().contains(QLatin1String("BEGIN:VCALENDAR"))) {
        p = QString::fromUtf8(HtmlToPreviewText(text.toUtf8()));
        // NULs go first because they can hide a pattern: "=\0A0" becomes "=A0" and then a blank.
        // Next a CR turns into a blank and an LF is removed, so a CR LF pair separates two words
        // by one blank while a lone LF joins them.
        p.remove(QChar(0));
        p.replace(u'\r', u' ');
        p.remove(u'\n');
        // This must come before the single = signs are removed, otherwise "A0" would be left
        // standing as text.
        p.replace(QLatin1String("=A0"), QLatin1String(" "));
        p.replace(QChar(160), u' ');
        p.remove(u'=');
        p.replace(u'\t', u' ');
        // One pass halves a run at best: four blanks become two, so it repeats until no pair is
        // left.
        while (p.contains(QLatin1String("  ")))
            p.replace(QLatin1String("  "), QLatin1String(" "));
        // The length is taken after the blanks are merged. The test text of 507 x followed by "
        // =A0  y" has 515 characters at first but 509 here, so it stays whole.
        if (p.size() >= 512)
            p = p.left(508) + QLatin1String("...");
    }
    return p.trimmed();
}

TEST(IndexItem, PreviewOfPlainTextAsTheGeneralRoad)
{
    QStringList texts = {
        "", " ", "plain words", "  lead and trail \t\r\n", "a=A0b", "==A0", QString::fromLatin1("=\0A0 x", 6), "=A", "end=",
        "=a0 lower", "tab\there\r\nnext\r\rline", "\v\fedge\f\v", "begin:vcalendar\r\nx", "x BeGiN:VCalendar y",
        "<p>html</p>", "fish &amp; chips", "caf\u00e9 =A0", "\u00a0non-breaking", QString(2000, u'w'),
        QString(507, u'x') + "  =A0  y", QString(600, u' ') + "z", "<p>a=A0\u00a0\tb</p>=\r\n=A0",
        "<b>BEGIN:VCALENDAR</b>", "be\u0131gin x begın:vcalendar", "\u00df <i>x</i>  =", "<br>" + QString(600, u'y'),
    };
    // Random texts of the characters the conversion treats apart; those of
    // the first eleven take the one-pass road alone.
    const QString alphabet = QString::fromLatin1("ab =A0\t\r\n\x0b", 10).append(QChar(0)).append("<&;>").append(QChar(0xe9)).append(QChar(0xa0)).append(QChar(0x131));
    // The random texts come from a fixed start value, so a text that fails once fails again in the
    // next run.
    quint32 seed = 27;
    for (int n = 0; n < 3000; ++n) {
        QString t;
        // The shift keeps the upper 16 bits of the generator, whose low bits follow a short
        // pattern. Lengths run from 0 to 699, so texts on both sides of the 512 limit occur.
        const int length = int((seed = seed * 1103515245u + 12345u) >> 16) % 700;
        // Every third text, where n is a multiple of 3, draws from the first eleven characters,
        // which hold no <, & or letter outside ASCII. The others may draw any of them.
        for (int i = 0; i < length; ++i)
            t += alphabet.at(int((seed = seed * 1103515245u + 12345u) >> 16) % (n % 3 ? alphabet.size() : 11));
        texts << t;
    }
    // Words with a rare character of those between them, as bodies mostly
    // are: long runs that the conversions leave alone, cut anywhere.
    const QStringList rare = {" ", "  ", "\r\n", "=", "=A0", "\t", QString(QChar(0)), "\n", QString(QChar(0xe9))};
    for (int n = 0; n < 600; ++n) {
        QString t;
        const int length = int((seed = seed * 1103515245u + 12345u) >> 16) % 1400;
        while (t.size() < length) {
            const quint32 r = (seed = seed * 1103515245u + 12345u) >> 16;
            // Four times in five a word of 1 to 13 equal letters and a blank is added, otherwise
            // one of the rare pieces. A preview cut at 508 can thus fall within a word or right
            // beside a piece.
            t += r % 5 ? QString(int(r % 13) + 1, QChar(u'a' + int(r % 26))) + u' ' : rare.at(int(r % rare.size()));
        }
        texts << t;
    }
    for (const QString& t : texts) {
        TIndexItem i;
        TIndexItemEdits::SetPreview(i, t);
        ASSERT_EQ(i.Preview, GeneralPreview(t)) << qPrintable(t.toUtf8().toPercentEncoding());
        // The same text given as UTF-8 bytes goes in by another entry point and must end as the
        // same preview.
        TIndexItemEdits::SetPreviewBytes(i, t.toUtf8());
        ASSERT_EQ(i.Preview, GeneralPreview(t)) << qPrintable(t.toUtf8().toPercentEncoding());
        // Saved as the same bytes as the text it reads as.
        ASSERT_EQ(i.Preview.Value(), TIndexText(i.Preview.Text()).Value()) << qPrintable(t.toUtf8().toPercentEncoding());
    }
    // Bytes that are no UTF-8 are read in the system code page.
    for (const QByteArray& bytes : {QByteArray("caf\xe9 <b>x</b>"), QByteArray("\xff\xfe=A0 y"), QByteArray("a\x80")}) {
        TIndexItem i;
        TIndexItemEdits::SetPreviewBytes(i, bytes);
        EXPECT_EQ(i.Preview, GeneralPreview(CodePages::DecodeUtf8OrSystem(bytes))) << bytes.toPercentEncoding().data();
    }
}

// The fields found in one pass read as GetHeaderField reads each of them.
TEST(IndexItem, FieldsOfOnePassAsHeaderLookups)
{
    // The list holds what could lead a single pass astray: a folded Subject with a blank line
    // behind it, a second Subject, a blank before the colon, names in another case, a value right
    // after its colon, an empty value and a line with no colon.
    const TmsHeaders headers = {
        "Received: from a by b; Mon, 2 Mar 2026 10:00:00 +0100",
        "from: Sender <s@example.org>",
        "Subject: =?UTF-8?Q?caf=C3=A9?= and",
        "\tmore  ",
        " ",
        "Subject: second subject",
        "To : not the To field",
        "TO:   <r@example.org>  ",
        "X-Mark:3",
        "Message-ID: <m@x>",
        "X-Tavo-Status: RS",
        "Status: U",
        "X-Priority: 1 (Highest)",
        "Date: Mon, 2 Mar 2026 10:00:00 +0100",
        "Delivery-Date:",
        "References: caf\xc3\xa9",
        "In-Reply-To \t: <no@x>",
        "No colon here",
    };
    const TIndexFields fields(headers);
    // The names stand in the order of TField, because the loop below uses one number for both. A
    // field added to the enum needs its name at the same place here.
    const QStringList names = {"From", "Subject", "To", "X-Real-To", "X-Mark", "X-Tavo-Annotation", "Message-Id",
                               "X-Tavo-UID", "In-Reply-To", "References", "X-Tavo-Attachment", "X-Account",
                               "X-Tavo-Status", "Status", "X-Encrypted-By", "X-Priority", "Date", "Delivery-Date"};
    ASSERT_EQ(names.size(), int(TIndexFields::Count));
    for (int f = 0; f < TIndexFields::Count; ++f)
        EXPECT_EQ(fields.Value(TIndexFields::TField(f)), GetHeaderField(headers, names[f])) << qPrintable(names[f]);
    // Unfolding takes out the line break alone.
    EXPECT_EQ(fields.Value(TIndexFields::Subject), QString::fromUtf8("caf\u00e9 and\tmore"));
    // Received is none of the listed fields, so this looks up a field by its name, again in any
    // case.
    EXPECT_EQ(fields.Value(QStringLiteral("received")), GetHeaderField(headers, "Received"));
    EXPECT_EQ(fields.Headers(), headers);

    // One entry is filled by lookups in the headers and one from the fields found in the single
    // pass. Their records are compared as bytes, which covers every value that is saved.
    TIndexItem slow, fast;
    slow.FillFromHeaders(nullptr, headers);
    fast.FillFromFields(nullptr, fields);
    QBuffer a, b;
    a.open(QIODevice::WriteOnly);
    b.open(QIODevice::WriteOnly);
    {
        // The writers end with this block, before the buffers are read, so whatever a writer puts
        // out when it is destroyed is included in the comparison.
        TIndexValueWriter wa(a), wb(b);
        slow.WriteIndexRecord(wa);
        fast.WriteIndexRecord(wb);
    }
    EXPECT_EQ(a.data(), b.data());
    EXPECT_EQ(fast.Subject, QString::fromUtf8("caf\u00e9 and\tmore"));
    EXPECT_EQ(fast.Priority, 1);
}

TEST(IndexFile, RoundTripWithSubstitutions)
{
    TFakeMailbox other("Archive/2024");
    TFakeLookup lookup;
    lookup.Boxes = {&other};
    OwnedItems items;
    for (int n = 0; n < 5; ++n)
        items.append(SampleItem(n));
    // Entries 1 to 3 each have one property that changes what is saved. Encrypted: sender,
    // recipient, size and date are left out and the priority reads 3. Icon 16: message id and
    // annotation are left out. No local body: the server number is saved in place of the offset.
    items[1]->Flags |= ifEncrypted;
    items[2]->Icon = 16;
    TIndexItemEdits::SetAnnotation(*items[2], "kept out");
    items[3]->BodyLocal = false;
    items[3]->ServerNumber = 77;
    items[3]->Offset = 0;
    // The link is stored as the path of the other mailbox and comes back as a pointer through the
    // lookup, which is why the same mailbox must be in lookup.Boxes.
    items[4]->SourceMailbox = &other;
    items[4]->Subject = QString(300, u'x');

    OwnedItems back;
    QString error;
    ASSERT_TRUE(ReadAll(WriteAll(items), back, &error, &lookup)) << qPrintable(error);
    ASSERT_EQ(back.size(), 5);
    EXPECT_EQ(back[0]->Subject, items[0]->Subject);
    EXPECT_EQ(back[1]->Subject, items[1]->Subject) << "encrypted entry keeps its subject";
    EXPECT_EQ(back[1]->From, "");
    EXPECT_EQ(back[1]->To, "");
    EXPECT_EQ(back[1]->SizeText, "");
    // The entry had 46001.5 before it was saved. 0 stands for a date that was not written.
    EXPECT_EQ(back[1]->Date, 0);
    EXPECT_EQ(back[1]->Priority, 3);
    EXPECT_EQ(back[2]->MessageId, "");
    EXPECT_EQ(back[2]->GetAnnotation(), "");
    EXPECT_EQ(back[3]->Offset, 0);
    EXPECT_EQ(back[3]->ServerNumber, 77);
    EXPECT_FALSE(back[3]->BodyLocal);
    EXPECT_EQ(back[4]->SourceMailbox, &other);
    EXPECT_EQ(back[4]->Subject, items[4]->Subject);
    // Entries 0 and 4 have none of the properties that leave something out, so they must come back
    // unchanged; entry 4 also has a link and a 300-character subject.
    for (int n : {0, 4}) {
        const TIndexItem& a = *items[n];
        const TIndexItem& b = *back[n];
        EXPECT_EQ(b.MsgNo, a.MsgNo);
        EXPECT_EQ(b.Icon, a.Icon);
        EXPECT_EQ(b.From, a.From);
        EXPECT_EQ(b.Date, a.Date);
        EXPECT_EQ(b.Unread, a.Unread);
        EXPECT_EQ(b.Mark, a.Mark);
        EXPECT_EQ(b.Offset, a.Offset);
        EXPECT_EQ(b.Length, a.Length);
        EXPECT_EQ(b.Preview, a.Preview);
        EXPECT_EQ(b.UID, a.UID);
        EXPECT_EQ(b.ZoneOffset, a.ZoneOffset);
        EXPECT_EQ(b.CodePage, a.CodePage);
        EXPECT_EQ(b.Charset, a.Charset);
        EXPECT_EQ(b.Flags, a.Flags);
        EXPECT_EQ(b.ServerState, 2);
    }
}

TEST(IndexFile, HandMadeFiles)
{
    struct Case { QByteArray data; int entries; const char* why; };
    // An index is a text, a file version and a list that begins with the version of its records.
    // The first two may be missing, and another text in place of the usual one is accepted. The
    // last tag(0) closes the list of records.
    const Case cases[] = {
        {AppendV1Record(Bytes().text("TWI_MBOX_INDEX").i8(1).tag(1).i8(1), false).tag(0).d, 1, "version 1"},
        {AppendV1Record(Bytes().i8(1).tag(1).i8(1), false).tag(0).d, 1, "no magic text"},
        {AppendV1Record(Bytes().text("TWI_MBOX_INDEX").tag(1).i8(1), false).tag(0).d, 1, "no file version"},
        {AppendV1Record(Bytes().text("X").i8(1).tag(1).i8(1), true).tag(0).d, 1, "extra values of every kind"},
        {QByteArray(), 0, "empty file"},
    };
    for (const Case& c : cases) {
        OwnedItems out;
        QString error;
        ASSERT_TRUE(ReadAll(c.data, out, &error)) << c.why << ": " << qPrintable(error);
        ASSERT_EQ(out.size(), c.entries) << c.why;
        if (!c.entries)
            continue;
        const TIndexItem& i = *out[0];
        EXPECT_EQ(i.Subject, "Old subject") << c.why;
        EXPECT_EQ(i.Mark, 0) << c.why << ": mark 9 becomes 0";
        EXPECT_EQ(i.Offset, 123456) << c.why;
        EXPECT_EQ(i.Date, 3) << c.why << ": whole days as an integer";
        EXPECT_EQ(i.CodePage, 0) << c.why;
        EXPECT_EQ(i.MessageId, "<m@x>") << c.why;
        EXPECT_TRUE(i.BodyLocal) << c.why;
    }
    Bytes wide;
    wide.i8(1).tag(1).i8(2).tag(1);
    // The record's opening tag was written on the line above, so mid(1) takes off the one that
    // AppendV1Record made.
    wide.d += AppendV1Record(Bytes(), false).d.mid(1);
    // The subject, 2 bytes of tag and length with 11 characters, gives way to a wide text: tag 18,
    // a count of 2 in four bytes, then E9 00 and 20 26, which are U+00E9 and U+2620. Its size is
    // right, so the failure comes from the values missing at the end.
    wide.d.replace(QByteArray("\x06\x0bOld subject"), QByteArray("\x12\x02\0\0\0\xe9\0\x20\x26", 9));
    OwnedItems out;
    EXPECT_FALSE(ReadAll(wide.d + QByteArray(1, 0), out)) << "version 2 record without its last two values";
}

TEST(IndexFile, CutAndHostileFilesFailCleanly)
{
    OwnedItems items;
    for (int n = 0; n < 3; ++n)
        items.append(SampleItem(n));
    const QByteArray full = WriteAll(items);
    for (qsizetype cut = 1; cut < full.size(); ++cut) {
        OwnedItems out;
        QString error;
        // Not every cut has to fail, but one that does must leave no entries behind and give a
        // reason.
        const bool ok = ReadAll(full.left(cut), out, &error);
        if (!ok) {
            EXPECT_TRUE(out.isEmpty()) << cut;
            EXPECT_FALSE(error.isEmpty()) << cut;
        }
    }
    // A text claiming two gigabytes, and lists nested without end.
    QByteArray hostile = full;
    const qsizetype at = hostile.indexOf("\x06\x07Plain 0");
    ASSERT_GT(at, 0);
    // The tag and one-byte length of the subject are replaced by the long form, tag 12, with a
    // length of 7FFFFFFF hex or 2147483647. The reader must compare that with the bytes there are
    // before it makes room for the text.
    hostile.replace(at, 2, QByteArray("\x0c\xff\xff\xff\x7f", 5));
    OwnedItems out;
    QString error;
    EXPECT_FALSE(ReadAll(hostile, out, &error));
    EXPECT_FALSE(error.isEmpty());
    QByteArray nested = full.left(full.indexOf(char(1), 16) + 3);
    // A hundred thousand lists are opened and none is closed. A reader that calls itself once for
    // each would run out of stack, so the depth has to be limited.
    nested += QByteArray(100000, char(1));
    EXPECT_FALSE(ReadAll(nested, out, &error));
}

// Values straddle the reader's buffer edges at every offset, and one is larger
// than the buffer; neighbouring entries share some texts and differ in others.
TEST(IndexFile, LargeFileReadsBackFieldForField)
{
    OwnedItems items;
    for (int n = 0; n < 600; ++n) {
        TIndexItem* i = SampleItem(n);
        // Lengths from 0 to 96 move every record to a new position relative to the buffer edges,
        // and the letter changes from entry to entry, so bytes taken from a neighbour are noticed.
        i->Preview = QString(n % 97, QChar(u'a' + n % 26));
        // Account and most recipients are the same in neighbouring entries, while every seventh
        // recipient differs. A reader that reuses the text of the entry before must notice the
        // change.
        i->Account = n < 300 ? "Home" : "Work";
        i->To = n % 7 ? "<bob@example.org>" : QString("<bob%1@example.org>").arg(n);
        i->SetFileId(n % 5 ? i->UID : "other");
        items.append(i);
    }
    // Both annotations are larger than 65536 bytes. The second has 80000 characters but 120000
    // bytes in UTF-8, as ü and ß take two bytes each, so a cut between buffers can fall inside a
    // character.
    TIndexItemEdits::SetAnnotation(*items[250], QString(150000, u'n'));
    TIndexItemEdits::SetAnnotation(*items[251], QString::fromUtf8("gr\xc3\xbc\xc3\x9f").repeated(20000));
    const QByteArray full = WriteAll(items);
    ASSERT_GT(full.size(), 3 * 65536);

    QTemporaryDir dir;
    const QString path = dir.filePath("In.mbx.idb");
    ASSERT_TRUE(SaveIndexFile(path, items));
    OwnedItems back;
    QString error;
    ASSERT_TRUE(LoadIndexFile(path, nullptr, nullptr, back, &error)) << qPrintable(error);
    ASSERT_EQ(back.size(), items.size());
    for (qsizetype n = 0; n < items.size(); ++n) {
        const TIndexItem& a = *items[n];
        const TIndexItem& b = *back[n];
        // Pointers to members let one loop compare the text fields; a new one has to be added to
        // this list.
        for (auto field : {&TIndexItem::Subject, &TIndexItem::From, &TIndexItem::To, &TIndexItem::MessageId,
                           &TIndexItem::Account, &TIndexItem::UID, &TIndexItem::SizeText, &TIndexItem::References})
            ASSERT_EQ(b.*field, a.*field) << n;
        ASSERT_EQ(b.GetAnnotation(), a.GetAnnotation()) << n;
        ASSERT_EQ(b.GetFileId(), a.GetFileId()) << n;
        ASSERT_EQ(b.Preview.Text(), a.Preview.Text()) << n;
        ASSERT_EQ(b.Offset, a.Offset) << n;
        ASSERT_EQ(b.Date, a.Date) << n;
    }
    // The cuts lie one byte before 65536, on it and one after, further in, and just before the
    // last byte. All must fail, the last one too, since the end of the list is missing.
    for (qsizetype cut : {qsizetype(65535), qsizetype(65536), qsizetype(65537), full.indexOf("nnnn") + 70000,
                          full.size() - 1}) {
        OwnedItems out;
        EXPECT_FALSE(ReadAll(full.left(cut), out, &error)) << cut;
        EXPECT_TRUE(out.isEmpty()) << cut;
    }
}

// An index large enough to be decoded by several workers reads back in list
// order, links resolved and an out-of-range mark repaired as on one thread,
// and writes the same bytes again; one bad record anywhere fails the whole.
TEST(IndexFile, ManyRecordsDecodedSideBySide)
{
    TFakeMailbox other("Archive/2024");
    TFakeLookup lookup;
    lookup.Boxes = {&other};
    OwnedItems items;
    for (int n = 0; n < 20000; ++n) {
        items.append(SampleItem(n));
        // Twenty of the 20000 entries are links, spread over the whole file, so workers reading
        // different shares meet some of them. The odd steps of the other two rules do the same for
        // texts that few entries have.
        if (n % 1000 == 7)
            items.last()->SourceMailbox = &other;
        if (n % 700 == 5)
            TIndexItemEdits::SetAnnotation(*items.last(), QString("note %1").arg(n));
        if (n % 900 == 11)
            items.last()->SetFileId(items.last()->UID);
    }
    // The bad mark goes into the saved bytes only. The entry is then set to 0, the value the
    // reader must repair it to, so that the lists can be compared below.
    items[15000]->Mark = 12;
    const QByteArray full = WriteAll(items);
    items[15000]->Mark = 0;
    OwnedItems back;
    QString error;
    ASSERT_TRUE(ReadAll(full, back, &error, &lookup)) << qPrintable(error);
    ASSERT_EQ(back.size(), items.size());
    for (qsizetype n = 0; n < back.size(); ++n) {
        ASSERT_EQ(back[n]->MsgNo, n);
        ASSERT_EQ(back[n]->Subject, items[n]->Subject);
        ASSERT_EQ(back[n]->SourceMailbox, n % 1000 == 7 ? &other : nullptr) << n;
        ASSERT_EQ(back[n]->GetAnnotation(), items[n]->GetAnnotation()) << n;
        ASSERT_EQ(back[n]->GetFileId(), items[n]->GetFileId()) << n;
    }
    EXPECT_EQ(back[15000]->Mark, 0);
    // The new bytes are compared with a fresh save of the items and not with full, which still has
    // the mark 12.
    EXPECT_EQ(WriteAll(back), WriteAll(items));

    QByteArray bad = full;
    // The subject of entry 18000 is stored as tag 6, length 11 and its text. With the tag of a
    // small number there, the length byte is taken for the number and the letters after it for
    // tags.
    const qsizetype at = bad.indexOf("\x06\x0bPlain 18000");
    ASSERT_GT(at, 0);
    bad[at] = char(itInt8);
    OwnedItems none;
    EXPECT_FALSE(ReadAll(bad, none, &error));
    // Records before the bad one were read well, yet none may be handed out: the caller gets the
    // whole index or nothing.
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// A device that takes its first room bytes and fails every write after.
class TShortDevice : public QBuffer {
public:
    explicit TShortDevice(qint64 room) : FRoom(room) {}

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        // A write that would go past FRoom is refused as a whole, with nothing stored, and the -1
        // makes write() report failure. The position counts the bytes taken so far, which holds as
        // long as the writer goes forward without seeking.
        return pos() + size > FRoom ? -1 : QBuffer::writeData(data, size);
    }

private:
    qint64 FRoom;
};

// An index encoded side by side goes to its file in list order, each share
// written as soon as those before it are, and the save fails as a whole when
// any write fails, first, among the shares or last.
TEST(IndexFile, ManyRecordsWrittenSideBySide)
{
    OwnedItems items;
    AppendWithPreviews(items, 40000, 7);
    const QByteArray full = WriteAll(items);
    QTemporaryDir dir;
    const QString path = dir.filePath("In.mbx.idb");
    ASSERT_TRUE(SaveIndexFile(path, items));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file must equal the index made in memory byte for byte, so neither the order of
    // the shares nor the way it is written may show.
    EXPECT_EQ(file.readAll(), full);
    OwnedItems back;
    ASSERT_TRUE(ReadAll(full, back));
    ASSERT_EQ(back.size(), items.size());
    // Steps of 101 keep this quick and still meet all seven preview lengths, since 101 is no
    // multiple of 7.
    for (qsizetype n = 0; n < back.size(); n += 101)
        ASSERT_EQ(back[n]->Preview.Text(), items[n]->Preview.Text()) << n;
    // Room for 10 bytes fails at the start, a seventh or half of the size among the shares, and
    // one byte less than needed at the very end. Each must make the whole call return false.
    for (const qint64 room : {qint64(10), full.size() / 7, full.size() / 2, full.size() - 1}) {
        TShortDevice device(room);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        EXPECT_FALSE(WriteIndexFile(device, items)) << room;
    }
}

// Entries read go behind those the list holds already, in file order, from
// an index read on one thread and from one decoded side by side alike.
TEST(IndexFile, EntriesReadFollowThoseListedBefore)
{
    // The small index is read on one thread and the large one by several, and the order must be
    // the same for both.
    for (const int count : {30, 20000}) {
        OwnedItems items;
        for (int n = 0; n < count; ++n)
            items.append(SampleItem(n));
        const QByteArray full = WriteAll(items);
        for (const int before : {0, 2}) {
            OwnedItems back;
            // The entries already there get the numbers -1 and -2, which no entry in the file has,
            // so they can be told from those read behind them.
            for (int n = 0; n < before; ++n)
                back.append(SampleItem(-1 - n));
            ASSERT_TRUE(ReadAll(full, back)) << count;
            ASSERT_EQ(back.size(), before + count) << count;
            for (int n = 0; n < before; ++n)
                EXPECT_EQ(back[n]->MsgNo, -1 - n) << count;
            for (int n = 0; n < count; ++n)
                ASSERT_EQ(back[before + n]->MessageId, items[n]->MessageId) << count << " " << n;
        }
    }
}

// The entries of a large index go first into one block sized by the first
// records: later records much larger (too much room) or much smaller (too
// little, the rest in blocks of their own) still read back whole and in order,
// and entries freed one by one in any order free the blocks.
TEST(IndexFile, EntriesReadBackWhateverTheFirstRecordsSuggest)
{
    struct Case { int firstPreview; int laterPreview; const char* why; };
    const Case cases[] = {
        {0, 600, "later records larger"},
        {3000, 0, "later records smaller"},
    };
    for (const Case& c : cases) {
        OwnedItems items;
        for (int n = 0; n < 20000; ++n) {
            items.append(SampleItem(n));
            // The first 100 records alone have firstPreview characters. An estimate made from them
            // is far off for the remaining 19900, in one case too small and in the other too
            // large.
            items.last()->Preview = QString(n < 100 ? c.firstPreview : c.laterPreview, u'p');
        }
        const QByteArray full = WriteAll(items);
        ASSERT_GT(full.size(), 2 << 20) << c.why;
        // A plain list, because the entries are deleted by hand below and must not be deleted a
        // second time.
        TIndexItems back;
        ASSERT_TRUE(ReadAll(full, back)) << c.why;
        ASSERT_EQ(back.size(), items.size()) << c.why;
        for (qsizetype n = 0; n < back.size(); ++n) {
            ASSERT_EQ(back[n]->MsgNo, n) << c.why;
            ASSERT_EQ(back[n]->MessageId, items[n]->MessageId) << c.why;
        }
        EXPECT_EQ(WriteAll(back), full) << c.why;
        // First the even positions from the front, then the odd ones from the back: 19999, 19997
        // and so on down to 1. Each entry is freed once only because the number of entries is
        // even; with an odd number the second loop would meet the even positions again.
        for (qsizetype n = 0; n < back.size(); n += 2)
            delete back[n];
        for (qsizetype n = back.size() - 1; n > 0; n -= 2)
            delete back[n];
    }
}

// A preview stays in its stored form until asked for: forms this writer
// would not make (a wide text, a long tag for a short text, bytes in the
// system code page) save back as they were read, asked for or not; a new
// preview is written in this writer's own form.
TEST(IndexFile, UnaskedPreviewsSaveBackAsTheyWere)
{
    struct Case { QByteArray value; QString text; const char* why; };
    // Each value is a whole stored text, tag and length included. The wide one has a length of 3
    // characters and therefore 6 bytes, low byte first.
    const Case cases[] = {
        {Bytes().tag(itWideText).le32(3).raw(QByteArray("a\0\xe9\0z\0", 6)).d, QString::fromUtf8("a\xc3\xa9z"),
         "two bytes a character"},
        {Bytes().tag(itLongText).le32(4).raw("abcd").d, "abcd", "long tag for a short text"},
        {Bytes().tag(itShortText).raw(char(2)).raw("\xe9t").d, QString::fromLatin1("\xe9t"), "system code page"},
        {Bytes().tag(itUtf8Text).le32(3).raw("e\xc3\xa9").d, QString::fromUtf8("e\xc3\xa9"), "UTF-8"},
        {Bytes().tag(itShortText).raw(char(0)).d, QString(), "empty"},
    };
    OwnedItems items;
    for (int n = 0; n < 3; ++n)
        items.append(SampleItem(n));
    const QByteArray canonical = Bytes().tag(itLongText).le32(300).raw(QByteArray(300, 'p')).d;
    for (const Case& c : cases) {
        QByteArray file = WriteAll(items);
        // All three entries have the same preview, so the second place where it is found belongs
        // to entry 1, the one examined below.
        const qsizetype at = file.indexOf(canonical, file.indexOf(canonical) + 1);
        ASSERT_GT(at, 0);
        file.replace(at, canonical.size(), c.value);
        for (const bool ask : {false, true}) {
            OwnedItems back;
            ASSERT_TRUE(ReadAll(file, back)) << c.why;
            // Asking for the text may not replace the stored form: the file written afterwards
            // must be the same with and without the question.
            if (ask) {
                EXPECT_EQ(back[1]->Preview.Text(), c.text) << c.why;
            }
            EXPECT_EQ(back[1]->Preview.isEmpty(), c.text.isEmpty()) << c.why;
            EXPECT_EQ(WriteAll(back), file) << c.why;
            TIndexItemEdits::SetPreview(*back[1], QStringLiteral("new text"));
            QByteArray rewritten = file;
            // The spot now holds c.value, so its size is what gets replaced. Everything around it
            // must stay as it was, and the eight characters of the new text take the short form.
            rewritten.replace(at, c.value.size(), Bytes().text("new text").d);
            EXPECT_EQ(WriteAll(back), rewritten) << c.why;
        }
    }
}

// The entries own what they keep: their texts answer after the index file is
// renamed and another written in its place, and a text kept after every entry
// is gone still reads right and can be changed. The files are large enough to
// be read by several workers, each giving back its mapped pages when done:
// one whose readers make blocks of their own, one whose readers share one
// room for the texts of the whole index (beside texts too long to share it).
TEST(IndexFile, TextsOutliveTheFileAndTheEntries)
{
    for (const int count : {12000, 48000}) {
        OwnedItems items;
        AppendWithPreviews(items, count, 7);
        // Texts of 6500 and 10400 characters are among the many short ones, for the case of a text
        // too long for the shared room.
        items[3]->Subject = QString("long subject ").repeated(500);
        items[4]->Preview = QString("long preview ").repeated(800);
        QTemporaryDir dir;
        const QString path = dir.filePath("In.mbx.idb");
        ASSERT_TRUE(SaveIndexFile(path, items));
        ASSERT_GT(QFileInfo(path).size(), count > 12000 ? 8 << 20 : 2 << 20);
        // Made with new so that the whole list can be deleted while the texts copied from it live
        // on.
        auto* back = new OwnedItems;
        ASSERT_TRUE(LoadIndexFile(path, nullptr, nullptr, *back));
        ASSERT_EQ(back->size(), items.size());
        EXPECT_EQ(WriteAll(*back), WriteAll(items)) << count;
        ASSERT_TRUE(QFile::rename(path, dir.filePath("Old.idb")));
        QFile over(dir.filePath("Old.idb"));
        // Renaming keeps the file itself, so this cuts and overwrites the very bytes the entries
        // were read from. A text that still pointed into the file would now be wrong or
        // unreadable.
        ASSERT_TRUE(over.open(QIODevice::WriteOnly | QIODevice::Truncate));
        over.write(QByteArray(1000, 'x'));
        over.close();
        for (qsizetype n = 0; n < items.size(); n += 997)
            EXPECT_EQ(back->at(n)->Preview.Text(), items[n]->Preview.Text()) << n;

        QString subject = back->at(5)->Subject;
        // Taken as a QString, the preview becomes a text of its own that no longer needs the
        // entry.
        const QString preview = back->at(6)->Preview;
        QString messageId = back->at(count - 1)->MessageId;
        delete back;
        EXPECT_EQ(subject, items[5]->Subject);
        EXPECT_EQ(preview, items[6]->Preview.Text());
        // fromUtf16 without a length reads up to the first zero, so this passes only if the text
        // is followed by one, though it may have been cut from a larger room.
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(messageId.utf16())), items[count - 1]->MessageId) << "ends in a zero";
        // Changing a text must first give it memory of its own. Appending, prepending and
        // squeezing each do that in a different way, and none may disturb what other texts share.
        subject += QStringLiteral(" changed");
        messageId.prepend(u'x');
        messageId.squeeze();
        EXPECT_EQ(subject, items[5]->Subject + " changed");
        EXPECT_EQ(messageId, "x" + items[count - 1]->MessageId);
    }
}

// Entries read at their places in a mapped index, many of them: their
// previews stay in the index file until asked for, and read as they were
// after the file is saved anew (replaced), unasked or asked before. An index
// cut or overwritten in place reads as empty previews, never as other bytes.
// With every file handle the previews may take in use, they are copied.
TEST(IndexFile, PreviewsLeftInTheFileReadWhenAsked)
{
    OwnedItems items;
    AppendWithPreviews(items, 1500, 5);
    QTemporaryDir dir;
    const QString path = dir.filePath("In.mbx.idb");
    const auto readAtPlaces = [&](OwnedItems& out) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        uchar* mapped = MapWholeFile(file);
        // fromRawData does not copy, so data is good only while the file is mapped. All entries
        // must be read before the unmap at the end.
        const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size());
        std::vector<TIndexPlace> places;
        int version = 0;
        EXPECT_TRUE(ReadIndexPlaces(data, places, version));
        // The reader gets a hold on the file of its own. When this function returns, the mapping
        // is gone and file is closed, so previews not yet asked for can come only through that
        // hold.
        TIndexPlaceReader reader(data, version, nullptr, nullptr, qsizetype(places.size()),
                                 TIndexFileValues::Hold(file.handle()));
        for (const TIndexPlace& place : places)
            out.append(reader.Read(place).release());
        file.unmap(mapped);
    };
    const auto previews = [](const TIndexItems& entries) {
        QStringList texts;
        for (const TIndexItem* entry : entries)
            texts << entry->Preview.Text();
        return texts;
    };
    ASSERT_TRUE(SaveIndexFile(path, items));
    OwnedItems back;
    readAtPlaces(back);
    ASSERT_EQ(back.size(), items.size());
    EXPECT_EQ(back[0]->Preview.Text(), items[0]->Preview.Text()) << "asked before the file is saved anew";
    // The changed first preview moves the records behind it, so the new file has other bytes at
    // the old places. Entries that looked there would show wrong previews; they must keep to the
    // file they were read from. The old text is then put back for the comparison.
    items.first()->Preview = QStringLiteral("another text");
    ASSERT_TRUE(SaveIndexFile(path, items));
    items.first()->Preview = back[0]->Preview;
    EXPECT_EQ(previews(back), previews(items));
    EXPECT_EQ(WriteAll(back), WriteAll(items));

    // Two ways to change the file in place: cut to 100 bytes, and the same size filled with x.
    // Saving anew replaces the file, while these alter the one the previews are read from.
    for (const auto& spoil : std::vector<std::function<void()>>{
             [&] { QFile::resize(path, 100); },
             [&] {
                 QFile file(path);
                 ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                 // The size stays as it was, so a check of the length alone would not notice that
                 // the previews are gone.
                 file.write(QByteArray(file.size(), 'x'));
             }}) {
        ASSERT_TRUE(SaveIndexFile(path, items));
        OwnedItems spoilt;
        readAtPlaces(spoilt);
        spoil();
        for (const TIndexItem* entry : spoilt)
            ASSERT_TRUE(entry->Preview.Text().isEmpty());
        EXPECT_EQ(spoilt[7]->Subject, items[7]->Subject) << "the other fields are the entry's own";
    }

    ASSERT_TRUE(SaveIndexFile(path, items));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<QExplicitlySharedDataPointer<const TIndexFileValues>> held;
    // Holds are taken until none is given. The loop ends because their number is limited, and they
    // stay in held so that the read below gets none.
    while (QExplicitlySharedDataPointer<const TIndexFileValues> one = TIndexFileValues::Hold(file.handle()))
        held.push_back(one);
    EXPECT_GT(held.size(), 0u);
    OwnedItems copied;
    readAtPlaces(copied);
    QFile::resize(path, 100);
    // The file now has 100 bytes, so the previews can be right only if they were copied while the
    // entries were read.
    EXPECT_EQ(previews(copied), previews(items));
    // Giving the holds back must make a new one possible, otherwise one busy moment would make
    // previews be copied from then on.
    held.clear();
    EXPECT_TRUE(TIndexFileValues::Hold(file.handle())) << "handles given back";
}

// Workers guess where a record starts in their share of the bytes; texts that
// look like the end of one record and the start of the next make guesses
// wrong, and those shares are walked again from where the share before ended.
TEST(IndexFile, RecordStartsGuessedWrongAreWalkedAgain)
{
    OwnedItems items;
    for (int n = 0; n < 20000; ++n) {
        items.append(SampleItem(n));
        // A list ended, a record of one number, and another record begun.
        const QString fake = QString::fromLatin1(QByteArray("\x00\x01\x02\x05\x00\x01\x02\x07", 8));
        // Up to 50 copies, 400 bytes, are found in one preview, so a worker starting within it
        // sees many false record starts before the true one.
        items.last()->Preview = fake.repeated(n % 50 + 1);
        items.last()->Subject = fake + items.last()->Subject;
    }
    // Every fifth byte starts a list that runs on to the end of the text.
    TIndexItemEdits::SetAnnotation(*items[10000], QString::fromLatin1(QByteArray("\x03\x00\x01\x02\x05", 5).repeated(800000)));
    const QByteArray full = WriteAll(items);
    // Below this size the file might be read by too few workers for a share to start inside a
    // text, and the test would show nothing.
    ASSERT_GT(full.size(), 8 << 20) << "several workers";
    OwnedItems back;
    QString error;
    ASSERT_TRUE(ReadAll(full, back, &error)) << qPrintable(error);
    ASSERT_EQ(back.size(), items.size());
    for (qsizetype n = 0; n < back.size(); n += 101) {
        ASSERT_EQ(back[n]->Subject, items[n]->Subject) << n;
        ASSERT_EQ(back[n]->Preview.Text(), items[n]->Preview.Text()) << n;
    }
    EXPECT_EQ(back[10000]->GetAnnotation(), items[10000]->GetAnnotation());
    EXPECT_EQ(WriteAll(back), full);
}

TEST(IndexFile, LegacyLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("In.mbx.idx");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line belongs to the file and is no entry: four lines give three entries.
    f.write("123,2,0\r\n");
    // Quoted values may hold commas, and a doubled quote inside stands for one. Dates are whole
    // numbers in hundred-thousandths of a day, so 4600050000 is 46000.5. The priority 0 is read as
    // 3 and the mark 12 as 0.
    f.write("3,5,\"Hello, world\",\"\"\"Ann\"\" <a@b>\",,4,<c@d>,0,0,false,off,12,100,200,,,,<id@x>,,,,,0,pre,"
            "00000002111,Home,,4600050000,12345678,4600000000,,,60,,0,1252,0\r\n");
    // The line stops after the unread value. Whatever is missing counts as empty, which gives the
    // odd defaults checked below: an attachment but not deleted, and no local body.
    f.write("4,1,Short,,,,,Low,no\r\n");
    // The length after the 7 is 0, so only the header is here and the 7 is the number on the
    // server. The offset therefore stays 0.
    f.write("5,1,\"High one\",,,,,High,,,,,7,0\r\n");
    f.close();
    OwnedItems items;
    ASSERT_TRUE(LoadLegacyIndexFile(path, nullptr, nullptr, items));
    ASSERT_EQ(items.size(), 3);
    const TIndexItem& a = *items[0];
    EXPECT_EQ(a.Subject, "Hello, world");
    EXPECT_EQ(a.From, "\"Ann\" <a@b>");
    EXPECT_EQ(a.Priority, 3);
    EXPECT_FALSE(a.Unread);
    EXPECT_FALSE(a.HasAttachment);
    EXPECT_FALSE(a.Tagged);
    EXPECT_EQ(a.Mark, 0);
    EXPECT_EQ(a.Offset, 100);
    // The status 00000002111 has 2 as its eighth digit for the state and three ones for the server
    // flags, together 7.
    EXPECT_EQ(a.ServerState, 2);
    EXPECT_EQ(a.ServerFlags, 7);
    EXPECT_DOUBLE_EQ(a.DeliveryDate, 46000.5);
    EXPECT_DOUBLE_EQ(a.Date, 46000.0);
    EXPECT_EQ(a.CodePage, 1252);
    const TIndexItem& b = *items[1];
    EXPECT_EQ(b.Priority, 5);
    EXPECT_FALSE(b.Unread);
    EXPECT_TRUE(b.HasAttachment) << "empty boolean text reads true";
    EXPECT_FALSE(b.Deleted) << "empty Deleted reads false";
    EXPECT_FALSE(b.BodyLocal) << "no length: header only";
    const TIndexItem& c = *items[2];
    EXPECT_EQ(c.Priority, 1);
    EXPECT_EQ(c.ServerNumber, 7);
    EXPECT_EQ(c.Offset, 0);

    TIndexItem again;
    // Writing the entry as an old line and reading it again must lose nothing, above all the
    // quotes in the sender and the comma in the subject.
    again.ReadLegacyIndexLine(a.WriteLegacyIndexLine());
    EXPECT_EQ(again.Subject, a.Subject);
    EXPECT_EQ(again.From, a.From);
    EXPECT_EQ(again.ServerState, 2);
    EXPECT_DOUBLE_EQ(again.Date, a.Date);
}

TEST(IndexFile, ReadByAnIndependentReader)
{
    OwnedItems items;
    for (int n = 0; n < 4; ++n)
        items.append(SampleItem(n));
    // The same special entries as in the round trip, but read by a python script that shares no
    // code with the writer. A mistake made alike in writing and reading would pass there and fail
    // here.
    items[1]->Flags |= ifEncrypted;
    items[2]->Icon = 16;
    items[3]->BodyLocal = false;
    items[3]->ServerNumber = 9;
    TFakeMailbox other("Lists/a");
    items[0]->SourceMailbox = &other;
    QTemporaryDir dir;
    const QString path = dir.filePath("In.mbx.idb");
    ASSERT_TRUE(SaveIndexFile(path, items));
    QProcess py;
    py.start("/usr/bin/python3", {SORLA_TEST_DATA + QStringLiteral("/../idb_read.py"), path});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), items.size()) << qPrintable(QString::fromUtf8(py.readAllStandardError()));
    for (int n = 0; n < items.size(); ++n) {
        const TIndexItem& i = *items[n];
        const QJsonArray r = rows[n].toArray();
        // The script gives each record as a plain array, so the checks below go by position, and a
        // value added to or dropped from the record shifts them.
        ASSERT_EQ(r.size(), 35);
        EXPECT_EQ(r[0].toInt(), i.MsgNo);
        EXPECT_EQ(r[2].toString(), i.Subject);
        EXPECT_EQ(r[3].toString(), (i.Flags & ifEncrypted) ? QString() : i.From);
        EXPECT_DOUBLE_EQ(r[4].toDouble(), (i.Flags & ifEncrypted) ? 0 : i.Date);
        EXPECT_EQ(r[7].toInt(), (i.Flags & ifEncrypted) ? 3 : i.Priority);
        EXPECT_EQ(r[8].toBool(), i.Unread);
        // One place in the record serves two fields: the offset when the body is local, the server
        // number when it is not.
        EXPECT_EQ(r[12].toInt(), i.BodyLocal ? i.Offset : i.ServerNumber);
        EXPECT_EQ(r[17].toString(), i.Icon == 16 ? QString() : i.MessageId);
        EXPECT_EQ(r[23].toString(), i.Preview);
        EXPECT_EQ(r[24].toString(), i.GetStatusDigits());
        EXPECT_EQ(r[26].toString(), i.SourceMailbox ? i.SourceMailbox->RelativePath() : QString());
        EXPECT_EQ(r[28].toString(), i.UID);
        EXPECT_EQ(r[31].toInt(), i.ZoneOffset);
        EXPECT_EQ(r[33].toInt(), i.CodePage);
    }
}

TEST(IndexItem, LocalDateFollowsDaylightSaving)
{
    const QByteArray saved = qgetenv("TZ");
    // qgetenv gives an empty text both for a variable that is empty and for one that is not set.
    // This tells which of the two to restore.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library reads TZ when tzset is called, so changing the variable needs this call, and
    // so does putting it back.
    tzset();
    TIndexItem winter, summer, unknown;
    for (TIndexItem* i : {&winter, &summer}) {
        i->ZoneOffset = 0;
        i->Date = DateTimeUtil::EncodeDateTime(2024, i == &winter ? 1 : 7, 15, 12, 0, 0);
    }
    unknown.ZoneOffset = -1;
    unknown.Date = winter.Date;
    // All three dates are worked out before the zone is restored and compared only afterwards, so
    // a failed comparison cannot leave Berlin time to the tests that follow.
    const TDateTime w = winter.GetLocalDate(), s = summer.GetLocalDate(), u = unknown.GetLocalDate();
    if (hadZone)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
    // 12:00 UTC is 13:00 in Berlin in January and 14:00 in July, so the offset must come from the
    // entry's date and not from today's. 1e-7 of a day is about a hundredth of a second.
    EXPECT_NEAR(w, DateTimeUtil::EncodeDateTime(2024, 1, 15, 13, 0, 0), 1e-7);
    EXPECT_NEAR(s, DateTimeUtil::EncodeDateTime(2024, 7, 15, 14, 0, 0), 1e-7);
    // A zone offset of -1 means the zone is not known, and the date is then shown unchanged.
    EXPECT_EQ(u, unknown.Date);
}

// Found from the last find on, wrapping to the start: in order, backwards,
// after the list changed, and none for an entry it does not hold.
TEST(IndexItems, FindPositionAnswersAsIndexOfInAnyOrder)
{
    // The entries are owned here because the list holds plain pointers. The one taken off the list
    // later is therefore still alive when it is searched for.
    std::vector<std::unique_ptr<TIndexItem>> owned;
    TIndexItems items;
    for (int i = 0; i < 6; ++i) {
        owned.push_back(std::make_unique<TIndexItem>());
        items.append(owned.back().get());
    }
    TIndexItem outside;
    // The order goes forward, jumps, steps back, asks for 3 twice and returns to the start, so a
    // search beginning at the last find has to wrap around.
    for (int at : {0, 1, 2, 5, 3, 3, 0, 4})
        EXPECT_EQ(items.FindPosition(items[at]), at);
    EXPECT_EQ(items.FindPosition(&outside), -1);
    EXPECT_EQ(items.FindPosition(nullptr), -1);
    // This leaves the last find at 5. With the last entry taken off there are five left, positions
    // 0 to 4, and the next search begins from a position that no longer exists.
    EXPECT_EQ(items.FindPosition(items[5]), 5);
    TIndexItem* last = items.takeLast();
    EXPECT_EQ(items.FindPosition(last), -1) << "a hint past the shorter list";
    EXPECT_EQ(items.FindPosition(items[1]), 1);
}
