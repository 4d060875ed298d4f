// The store's notices to several observers at once: a message list, a folder
// tree and a tab bar registered together each hear every notice once, in the
// order they registered; one that leaves during a notice hears no more.
#include "MailboxTools.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CStoreObservers.h"
#include "mail/model/CmsMessage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes what it hears as "name notice" into a log shared with other observers, which makes the
// order between observers visible, not just the notices of one.
class TRecordingObserver : public IStoreObserver {
public:
    TRecordingObserver(const char* name, QStringList& log) : Name(QString::fromLatin1(name)), Log(log) {}

    void VirtualMailboxProcessor(TtwMailbox*, TIndexItem*) override { Hear("process"); }
    void ItemAdded(TtwMailbox*, TIndexItem*) override
    {
        Hear("added");
        // Runs after the notice is logged, so an observer that removes itself here still shows the
        // "added" that triggered it.
        if (WhenAdded)
            WhenAdded();
    }
    void OnItemDeleted(TtwMailbox*, TIndexItem*) override { Hear("deleted"); }
    void OnItemFree(TtwMailbox*, TIndexItem*) override { Hear("free"); }
    void MailboxItemExpired(TIndexItem* oldEntry, TIndexItem* newEntry) override
    {
        Hear("expired");
        Expired.append(qMakePair(oldEntry, newEntry));
    }
    void OnLockMailboxUpdates(TtwMailbox*) override { Hear("lock"); }
    void OnUnlockMailboxUpdates(TtwMailbox*) override { Hear("unlock"); }
    void RefreshMailboxCaption(TtwMailbox*) override { Hear("caption"); }
    void OnMailboxDeleted(TtwMailbox*) override { Hear("mailbox deleted"); }
    void GroupMemberAdded(TtwMailboxesCollection&, TtwMailbox& member) override { Hear("member " + member.Name); }

    QString Name;
    // A reference: the list must outlive the observer.
    QStringList& Log;
    std::function<void()> WhenAdded;
    QList<QPair<TIndexItem*, TIndexItem*>> Expired;

private:
    // The name must hold no space, as ExpectRounds takes everything after the first space for the
    // notice; the notice may hold some, as in "mailbox deleted".
    void Hear(const QString& notice) { Log << Name + u' ' + notice; }
};

// Every notice reached the observers named, each once, in this order.
void ExpectRounds(const QStringList& log, const QStringList& names)
{
    // An empty log would pass the loop below without checking anything.
    ASSERT_FALSE(log.isEmpty());
    // Must stop the check here: with an incomplete last round, log[i + n] would run past the end.
    // Six entries for three names make two rounds, starting at 0 and 3.
    ASSERT_EQ(log.size() % names.size(), 0) << log.join(u',').toStdString();
    for (qsizetype i = 0; i < log.size(); i += names.size()) {
        const QString notice = log[i].section(u' ', 1);
        for (qsizetype n = 0; n < names.size(); ++n)
            EXPECT_EQ(log[i + n], names[n] + u' ' + notice) << "round at " << i << ": " << log.join(u',').toStdString();
    }
}

// Member order matters: Log is built before the observers that refer to it, and Tree, declared
// after them, is destroyed while the observers it points to still exist.
class StoreObservers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Tree.Directory = Dir.path() + u'/';
        // Made before the observers register, so its creation leaves nothing in Log.
        Box = Tree.AddMailbox(QStringLiteral("Box"), mtUser, stLocal);
        for (TRecordingObserver* observer : {&List, &FolderTree, &Tabs})
            Tree.AddObserver(observer);
    }
    TIndexItem* Add(int n)
    {
        // The message is freed on return; tests work with the index entry that AddMessage hands
        // back.
        std::unique_ptr<TmsMessage> message = SampleMessage(n);
        return Box->AddMessage(message.get(), false, false);
    }

    QTemporaryDir Dir;
    QStringList Log;
    TRecordingObserver List{"list", Log}, FolderTree{"tree", Log}, Tabs{"tabs", Log};
    TtwMailboxes Tree;
    TtwMailbox* Box = nullptr;
};

} // namespace

TEST_F(StoreObservers, EachHearsEachNoticeOnceInOrder)
{
    ASSERT_NE(Add(1), nullptr);
    Box->BeginUpdate();
    Box->DeleteMessage(Box->Items.first());
    Box->EndUpdate();
    ExpectRounds(Log, {"list", "tree", "tabs"});
    for (const char* notice : {"process", "added", "caption", "lock", "deleted", "unlock"})
        EXPECT_TRUE(Log.contains(QStringLiteral("tabs ") + QLatin1String(notice))) << notice;
    // The loop above has shown that "tabs process" is present; otherwise indexOf would give -1 and
    // this would pass for the wrong reason. Tabs is the last to process and list the first to hear
    // "added", so this one comparison covers all three.
    EXPECT_LT(Log.indexOf("tabs process"), Log.indexOf("list added")) << "every observer processes before any lists";
}

TEST_F(StoreObservers, OneThatLeavesDuringANoticeHearsNoMore)
{
    // Leaves from inside the notice, while the store is still walking its observers.
    FolderTree.WhenAdded = [&] { Tree.RemoveObserver(&FolderTree); };
    ASSERT_NE(Add(1), nullptr);
    EXPECT_EQ(Log.count("tree added"), 1);
    EXPECT_EQ(Log.last(), "tabs added") << "the walk goes on past the one that left";
    Log.clear();
    ASSERT_NE(Add(2), nullptr);
    ExpectRounds(Log, {"list", "tabs"});

    // One may take another out: the other hears nothing more, this notice included.
    List.WhenAdded = [&] { Tree.RemoveObserver(&Tabs); };
    // Tree is already gone and tabs comes after list, so its turn has not come when list takes it
    // out. That leaves "list added" as the last entry.
    Log.clear();
    ASSERT_NE(Add(3), nullptr);
    EXPECT_TRUE(Log.contains("list added"));
    EXPECT_FALSE(Log.contains("tabs added"));
    EXPECT_EQ(Log.last(), "list added");
}

TEST_F(StoreObservers, ACompactionsExpiredEntriesReachEveryObserver)
{
    Box->EmlStore = true;
    for (int n = 1; n <= 3; ++n)
        ASSERT_NE(Add(n), nullptr);
    Box->DeleteMessage(Box->Items.first());
    // Drops the notices of the adds and the deletion, so the rounds checked below come from
    // Compress alone.
    Log.clear();
    ASSERT_TRUE(Box->Compress()) << Box->LastError.toStdString();
    ExpectRounds(Log, {"list", "tree", "tabs"});
    ASSERT_EQ(List.Expired.size(), 2) << "the two live entries were carried over";
    EXPECT_EQ(FolderTree.Expired, List.Expired);
    EXPECT_EQ(Tabs.Expired, List.Expired);
    // Only addresses are compared, so an old entry need not exist any more.
    for (const auto& [oldEntry, newEntry] : List.Expired)
        EXPECT_TRUE(Box->Items.contains(newEntry) && !Box->Items.contains(oldEntry));
}

// The system tree's notices go to the user's tree's observers: a server
// root made in it during a check reaches the folder tree.
TEST_F(StoreObservers, ASharedTreeNotifiesTheSameObservers)
{
    TtwMailboxes system;
    system.Directory = Tree.Directory;
    system.ShareObservers(Tree);
    TtwMailbox* accounts = system.AddMailbox(QStringLiteral("Accounts"), mtOnlineFolders, stLocal);
    // Puts root in a tree nested below a mailbox of the system tree, so the notice must find the
    // shared observers from two levels down. The group is given no observers of its own.
    accounts->Children = new TtwMailboxes(accounts);
    TtwMailbox* root = accounts->Children->AddMailbox(QStringLiteral("Home"), mtUser, stPOP3);
    TtwMailboxesCollection group;
    Log.clear();
    group.Add(root);
    EXPECT_EQ(Log, QStringList({"list member Home", "tree member Home", "tabs member Home"}));
}

// Links added together (a search's hits) are one notice to a list that takes
// them together, and one each to an observer that takes entries one by one.
TEST_F(StoreObservers, LinksAddedTogetherAreOneNotice)
{
    // Takes the whole batch, whereas TRecordingObserver overrides only ItemAdded. The same
    // AddLinks call must therefore reach this one once and the recording ones three times, through
    // the interface's default ItemsAdded.
    struct TBatches : IStoreObserver {
        QList<QList<TIndexItem*>> Heard;
        void ItemsAdded(TtwMailbox*, const QList<TIndexItem*>& items) override { Heard << items; }
    } batches;
    Tree.AddObserver(&batches);
    TtwMailbox* search = Tree.AddMailbox(QStringLiteral("Search"), mtSearch, stLocal);
    search->Virtual = true;
    search->IndexLoaded = true;
    for (int n = 1; n <= 3; ++n)
        ASSERT_NE(Add(n), nullptr);
    // A link already in place makes the batch start at the second position: the new links get
    // MsgNo -2, -3 and -4, and mid(1) below skips this one.
    ASSERT_NE(search->AddLinkedItem(Box->Items[2], Box), nullptr);
    Log.clear();
    batches.Heard.clear();
    // Set so that the check at the end can show AddLinks clearing it.
    search->IndexSaved = true;

    QList<TIndexItem*> links;
    for (const TIndexItem* entry : std::as_const(Box->Items)) {
        auto* link = new TIndexItem;
        link->Assign(*entry);
        // Any non-null value would do: it stands for a row carried over from the source's list,
        // which AddLinks must reset.
        link->Node = link;
        links << link;
    }
    search->AddLinks(links, Box);
    // Stops the test if nothing was heard, since first() needs a non-empty list.
    ASSERT_EQ(batches.Heard.size(), 1);
    EXPECT_EQ(batches.Heard.first(), links);
    EXPECT_EQ(Log.count("list added"), 3) << Log.join(u',').toStdString();
    EXPECT_EQ(search->Items.mid(1), links);
    for (qsizetype i = 0; i < links.size(); ++i) {
        EXPECT_EQ(links[i]->MsgNo, -qint32(i + 2));
        EXPECT_EQ(links[i]->Mailbox, static_cast<IIndexOwner*>(search));
        EXPECT_EQ(links[i]->SourceMailbox, static_cast<IIndexOwner*>(Box));
        EXPECT_EQ(links[i]->Node, nullptr) << "no row of the source's list";
        EXPECT_EQ(links[i]->LinkedItem(), Box->Items[i]);
    }
    EXPECT_FALSE(search->IndexSaved);
    EXPECT_EQ(search->LastAdded, links.last());
    // The observer is a local of this test and Tree belongs to the fixture, so it must be taken
    // out before it goes out of scope.
    Tree.RemoveObserver(&batches);
}

// A subscription may outlive the tree, and the tree may outlive it.
TEST(StoreSubscription, EitherMayGoFirst)
{
    QStringList log;
    TRecordingObserver observer("one", log);
    QTemporaryDir dir;
    // Held by pointer so that the test can destroy the tree while a subscription to it still
    // exists.
    auto tree = std::make_unique<TtwMailboxes>();
    tree->Directory = dir.path() + u'/';
    TtwMailbox* box = tree->AddMailbox(QStringLiteral("Box"), mtUser, stLocal);
    {
        TStoreSubscription subscription(*tree, &observer);
        box->RefreshCaption();
    }
    box->RefreshCaption();
    EXPECT_EQ(log, QStringList({"one caption"})) << "not heard after the subscription went";
    // The reverse order: the tree goes first, and the subscription's destructor must then cope
    // without it. There is no value to compare; getting through both resets is the check.
    auto subscription = std::make_unique<TStoreSubscription>(*tree, &observer);
    tree.reset();
    subscription.reset();
}
