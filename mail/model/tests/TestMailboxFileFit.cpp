// An index that no longer describes its mailbox file (an older or foreign
// ".mbx" or ".idb") is rebuilt from the file, and what the file holds that no
// message can be read from is kept in a named file, never dropped.
#include "MailboxFixture.h"
#include "MessageTools.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxFileFit.h"
#include "mail/model/CmsMessage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The body of a stored message: what compaction never rewrites.
QByteArray BodyOf(const QByteArray& message)
{
    const qsizetype split = message.indexOf("\r\n\r\n");
    return split < 0 ? QByteArray() : message.mid(split);
}

class MailboxFileFit : public TMailboxFixture {
public:
    // The damage of a case reaches the folder through these.
    using TMailboxFixture::File;
    std::unique_ptr<TtwMailbox> Open(const QString& name = QStringLiteral("In"))
    {
        return std::make_unique<TtwMailbox>(Level.get(), stLocal, mtIn, name);
    }

protected:

    // A folder of count messages with its index saved; the second message is unread and tagged.
    void MakeFolder(const QString& name, int count, int first)
    {
        ASSERT_TRUE(WriteAll(File(name + QStringLiteral(".mbx")), GeneratedMailbox(count, first)));
        auto box = Open(name);
        ASSERT_TRUE(box->EnsureIndexLoaded());
        box->Items.at(1)->Unread = true;
        box->Items.at(1)->Tagged = true;
        ASSERT_TRUE(box->SaveIndex());
    }

    // Every entry is one message of the file, each message has one entry.
    void ExpectIndexFitsFile(TtwMailbox& box, const char* why)
    {
        const QByteArray text = ReadAll(File(box.Name + QStringLiteral(".mbx")));
        const QByteArrayList messages = CutMessages(text);
        QList<QPair<qint64, qint64>> expected, indexed;
        qint64 at = text.startsWith("From ") ? 0 : -1;
        for (const QByteArray& m : messages) {
            at = text.indexOf(m, at < 0 ? 0 : at);
            expected << qMakePair(at, qint64(m.size()));
            at += m.size();
        }
        for (const TIndexItem* item : box.Items)
            if (item->MsgNo > 0 && item->GetFileId().isEmpty())
                indexed << qMakePair(qint64(item->Offset), qint64(item->Length));
        std::sort(indexed.begin(), indexed.end());
        EXPECT_EQ(indexed, expected) << why;
    }
};

} // namespace

TEST_F(MailboxFileFit, ADamagedPairIsRebuiltFromTheFileAndNewMailFilesWithoutOverlap)
{
    struct TCase {
        const char* Why;
        std::function<void(MailboxFileFit&)> Damage;
        bool KeepsState; // the read and flagged marks of message 2 survive
    };
    const auto shiftEntry = [](qint32 offset, qint32 length) {
        return [offset, length](MailboxFileFit& t) {
            auto box = t.Open();
            ASSERT_TRUE(box->LoadIndex(false));
            box->Items.at(10)->Offset += offset;
            box->Items.at(10)->Length += length;
            ASSERT_TRUE(box->SaveIndex());
        };
    };
    const auto truncateTo = [](int thirds) {
        return [thirds](MailboxFileFit& t) {
            QFile mbx(t.File(QStringLiteral("In.mbx")));
            ASSERT_TRUE(mbx.resize(mbx.size() * thirds / 3));
        };
    };
    const TCase kCases[] = {
        {"mailbox truncated to a third", truncateTo(1), true},
        {"mailbox truncated to two thirds", truncateTo(2), true},
        {"mailbox emptied", truncateTo(0), false},
        {"mailbox replaced by another folder's",
         [](MailboxFileFit& t) { ASSERT_TRUE(WriteAll(t.File("In.mbx"), ReadAll(t.File("Other.mbx")))); }, false},
        {"a record shifted by one byte", shiftEntry(1, 0), true},
        {"a record overlapping the next", shiftEntry(0, 40), true},
        {"a record cut short", shiftEntry(0, -40), true},
        {"the index of another folder",
         [](MailboxFileFit& t) { ASSERT_TRUE(WriteAll(t.File("In.idb"), ReadAll(t.File("Other.idb")))); }, false},
    };
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Why);
        for (const QString& f : QDir(Dir.path()).entryList(QDir::Files))
            QFile::remove(File(f));
        StoreHost.Notices.clear();
        ASSERT_NO_FATAL_FAILURE(MakeFolder(QStringLiteral("Other"), 30, 100));
        ASSERT_NO_FATAL_FAILURE(MakeFolder(QStringLiteral("In"), 50, 1));
        ASSERT_NO_FATAL_FAILURE(c.Damage(*this));
        {
            auto box = Open();
            ASSERT_TRUE(box->EnsureIndexLoaded()) << qPrintable(box->LastError);
            ExpectIndexFitsFile(*box, "after the load");
            EXPECT_EQ(StoreHost.Notices.size(), 1) << StoreHost.Notices.join(u'\n').toStdString();
            EXPECT_TRUE(StoreHost.Notices.value(0).contains(QStringLiteral("does not fit its mailbox file")));
            if (c.KeepsState) {
                const TIndexItem* second = box->FindByMessageId(QStringLiteral("<g2@example.org>"));
                ASSERT_NE(second, nullptr);
                EXPECT_TRUE(second->Unread && second->Tagged) << "the entry's state outlives the rebuild";
            }
            ASSERT_NE(box->AddMessage(SampleMessage(900).get(), false, false), nullptr);
            QByteArray stored;
            ASSERT_TRUE(box->ReadMessage(box->Items.last(), stored));
            EXPECT_TRUE(stored.startsWith("From ") && stored.contains("Message 900")) << stored.left(200).toStdString();
            ExpectIndexFitsFile(*box, "after new mail");
            ASSERT_TRUE(box->SaveIndex());
        }
        auto again = Open();
        ASSERT_TRUE(again->EnsureIndexLoaded());
        ExpectIndexFitsFile(*again, "opened again");
        EXPECT_EQ(StoreHost.Notices.size(), 1) << "a rebuilt index fits";
    }
}

TEST_F(MailboxFileFit, AnIndexThatFitsIsNotRebuilt)
{
    ASSERT_NO_FATAL_FAILURE(MakeFolder(QStringLiteral("In"), 50, 1));
    const QByteArray mbx = ReadAll(File("In.mbx"));
    auto box = Open();
    ASSERT_TRUE(box->EnsureIndexLoaded());
    EXPECT_TRUE(StoreHost.Notices.isEmpty()) << StoreHost.Notices.join(u'\n').toStdString();
    EXPECT_EQ(ReadAll(File("In.mbx")), mbx);
}

// Bytes no message can be read from are saved, whole, to a file the log names.
TEST_F(MailboxFileFit, UnreadableBytesAreKeptInANamedFile)
{
    const QByteArray messages = GeneratedMailbox(8, 1);
    QByteArray random(5000, Qt::Uninitialized);
    QRandomGenerator generator(20261215);
    for (char& c : random)
        c = char(generator.bounded(256));
    random.replace("From ", "Frxm ");
    struct TCase {
        const char* Why;
        QByteArray Mailbox;
    };
    const TCase kCases[] = {
        {"zeroed first block", QByteArray(512, '\0') + messages.mid(512)},
        {"a message without its separator", messages.mid(messages.indexOf("\r\n") + 2)},
        {"random bytes", random},
    };
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Why);
        for (const QString& f : QDir(Dir.path()).entryList(QDir::Files))
            QFile::remove(File(f));
        StoreHost.Notices.clear();
        ASSERT_TRUE(WriteAll(File("In.mbx"), c.Mailbox));
        ASSERT_TRUE(WriteAll(File("In.idb"), random.left(700)));
        {
            auto box = Open();
            ASSERT_TRUE(box->EnsureIndexLoaded()) << qPrintable(box->LastError);
        }
        const QStringList kept = QDir(Dir.path()).entryList({QStringLiteral("In.unreadable-*.bin")}, QDir::Files);
        ASSERT_EQ(kept.size(), 1) << QDir(Dir.path()).entryList().join(u' ').toStdString();
        EXPECT_TRUE(StoreHost.Notices.join(u'\n').contains(File(kept.first())))
            << StoreHost.Notices.join(u'\n').toStdString();
        const QByteArray setAside = ReadAll(File(kept.first()));
        ASSERT_TRUE(c.Mailbox.startsWith(setAside));
        // The rest are whole messages: each is in the mailbox, its body unchanged.
        const QByteArrayList before = CutMessages(c.Mailbox.mid(setAside.size()));
        EXPECT_EQ(setAside.size() + before.join().size(), c.Mailbox.size()) << "every byte accounted for";
        const QByteArrayList after = CutMessages(ReadAll(File("In.mbx")));
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(BodyOf(after.at(i)), BodyOf(before.at(i))) << i;
    }
}

// The check reads the entries in the order of the file whatever the order of
// the list, and leaves out an entry whose message is a file of its own: in
// order and out of order, a fitting index fits and a damaged one is told.
TEST(MailboxFileFitCheck, EntriesInAnyListOrderAreCheckedInFileOrder)
{
    QTemporaryDir dir;
    const QString mbx = dir.filePath("In.mbx");
    const QByteArrayList messages = {"From a\r\none\r\n", "From b\r\ntwo two\r\n", "From c\r\nthree\r\n"};
    ASSERT_TRUE(WriteAll(mbx, messages.join()));
    struct TCase {
        const char* Why;
        std::vector<int> Order; // message numbers, 0 for an entry of a file of its own
        qint32 Shift;           // moves the second message's start, not its end
        qint32 Longer;          // lengthens the second message
        const char* Fault;      // part of the reason, none when it fits
    };
    const TCase kCases[] = {
        {"in file order", {1, 2, 3}, 0, 0, nullptr},
        {"reversed", {3, 2, 1}, 0, 0, nullptr},
        {"a message file among them", {1, 0, 2, 3}, 0, 0, nullptr},
        {"a message file, reversed", {3, 0, 2, 1}, 0, 0, nullptr},
        {"in file order, one shifted", {1, 2, 3}, 1, 0, "message 2 (bytes 14 to 30) does not start at a separator"},
        {"reversed, one shifted", {3, 2, 1}, 1, 0, "message 2 (bytes 14 to 30) does not start at a separator"},
        {"in file order, one too long", {1, 2, 3}, 0, 4, "message 3 (bytes 30 to 45) overlaps"},
        {"reversed, one too long", {3, 2, 1}, 0, 4, "message 3 (bytes 30 to 45) overlaps"},
    };
    for (const TCase& c : kCases) {
        std::vector<std::unique_ptr<TIndexItem>> owned;
        TIndexItems items;
        for (const int n : c.Order) {
            auto& item = owned.emplace_back(std::make_unique<TIndexItem>());
            item->MsgNo = n > 0 ? n : 9;
            if (n == 0) {
                item->SetFileId(QStringLiteral("own.eml"));
            } else {
                for (int before = 1; before < n; ++before)
                    item->Offset += qint32(messages.at(before - 1).size());
                item->Length = qint32(messages.at(n - 1).size());
            }
            if (n == 2) {
                item->Offset += c.Shift;
                item->Length += c.Longer - c.Shift;
            }
            items.append(item.get());
        }
        QString why;
        EXPECT_EQ(EntriesFitMailboxFile(items, mbx, &why), c.Fault == nullptr) << c.Why << ": " << qPrintable(why);
        if (c.Fault) {
            EXPECT_TRUE(why.contains(QLatin1String(c.Fault))) << c.Why << ": " << qPrintable(why);
        }
    }
}
