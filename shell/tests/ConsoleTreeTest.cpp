/*
 * Checks how the console groups messages into rows: the text of rows and groups, which entries get
 * a row, and the numbers behind its transparency and its rolling in and out. Two helpers build
 * entries and accounts; the tests keep owning them and hand the tree plain pointers. An entry
 * passes through AddItemToIndex, which finds or makes its group or refuses with -1, and leaves
 * through OnItemDeleted, which also drops a group that has become empty. The transparency and roll
 * functions are called on their own, without a tree.
 */
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "shell/CConsoleTree.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<TIndexItem> Item(const QString& account, const QString& subject = QStringLiteral("Hello"))
{
    auto item = std::make_unique<TIndexItem>();
    item->Account = account;
    item->Subject = subject;
    item->From = QStringLiteral("Ann <ann@example.org>");
    return item;
}

// Only Home has Console set, so Work is the account that a summary by account turns away.
std::unique_ptr<TtwAccounts> Accounts()
{
    auto accounts = std::make_unique<TtwAccounts>(QStringLiteral("/nonexistent/accounts.ini"));
    for (const char* name : {"Home", "Work"}) {
        auto account = std::make_unique<TtwAccount>();
        account->Name = QString::fromLatin1(name);
        account->Console = QString::fromLatin1(name) == u"Home";
        accounts->Add(std::move(account));
    }
    return accounts;
}

} // namespace

TEST(ConsoleTree, MessageRowTexts)
{
    struct Case {
        const char* subject;
        const char* from;
        const char* preview;
        const char* text;
    };
    // A long subject is cut to 17 characters plus three dots, 20 in all. The cut is measured
    // before escaping: the second subject has 10 characters and stays whole, although its escaped
    // form has 26. An empty quoted sender name falls back to the address.
    const Case kCases[] = {
        {"A subject of 25 letters.!", "Ann <ann@example.org>", "",
         "<html>A subject of 25 l... <font size=\"-1\" color=\"#666666\">Ann"},
        {"<b>R&D</b>", "\"\" <rd@example.org>", "",
         "<html>&lt;b&gt;R&amp;D&lt;/b&gt; <font size=\"-1\" color=\"#666666\">rd@example.org"},
        {"", "Bob <b@example.org>", "", "<html><font size=\"-1\" color=\"#666666\">Bob"},
    };
    for (const auto& c : kCases) {
        TIndexItem item;
        item.Subject = QString::fromUtf8(c.subject);
        item.From = QString::fromUtf8(c.from);
        item.Preview = QString::fromUtf8(c.preview);
        EXPECT_EQ(ConsoleMessageText(item), QString::fromUtf8(c.text)) << c.subject;
    }
    TIndexItem previewed;
    previewed.From = QStringLiteral("x@example.org");
    previewed.Preview = QString(100, u'a');
    const QString text = ConsoleMessageText(previewed);
    // Of the 100 characters 80 remain, and unlike the subject the preview gets no dots.
    EXPECT_TRUE(text.endsWith(QStringLiteral("<br>  ") + QString(80, u'a'))) << text.toStdString();
    EXPECT_EQ(ConsoleGroupText(QStringLiteral("In & Out"), 2), "<html>In &amp; Out <font color=\"#666666\">(2)");
    // A count of zero leaves the brackets out altogether.
    EXPECT_EQ(ConsoleGroupText(QStringLiteral("In"), 0), "<html>In");
}

TEST(ConsoleTree, AccountAndFolderSummaries)
{
    const auto accounts = Accounts();
    auto home1 = Item("Home"), home2 = Item("Home"), work = Item("Work"), gone = Item("Deleted account");
    TConsoleTree tree;
    tree.AccountSummary = true;
    EXPECT_EQ(tree.AddItemToIndex(home1.get(), accounts.get()), 0);
    EXPECT_EQ(tree.AddItemToIndex(home2.get(), accounts.get()), 0);
    EXPECT_EQ(tree.AddItemToIndex(work.get(), accounts.get()), -1) << "the account keeps out of the console";
    EXPECT_EQ(tree.AddItemToIndex(gone.get(), accounts.get()), -1) << "an account that was deleted";
    ASSERT_EQ(tree.Groups.size(), 1);
    EXPECT_EQ(tree.Groups[0].Caption, "Home");
    EXPECT_EQ(tree.Groups[0].Image, kConsoleAccountImage);
    EXPECT_EQ(tree.MessageCount(), 2);

    TConsoleTree folders;
    // Without AccountSummary the groups follow the folder and the account no longer matters, so
    // the two entries refused above are accepted here. Having no folder, they share the group
    // "Unknown".
    EXPECT_EQ(folders.AddItemToIndex(work.get(), accounts.get()), 0);
    EXPECT_EQ(folders.AddItemToIndex(gone.get(), accounts.get()), 0) << "both without a folder";
    EXPECT_EQ(folders.Groups[0].Caption, "Unknown");
    home1->Deleted = true;
    EXPECT_EQ(folders.AddItemToIndex(home1.get(), accounts.get()), -1) << "a deleted entry gets no row";
    EXPECT_EQ(folders.AddItemToIndex(nullptr, accounts.get()), -1);
}

TEST(ConsoleTree, DeletedEntryTakesItsGroupWhenItWasTheLast)
{
    const auto accounts = Accounts();
    auto a = Item("Home"), b = Item("Home");
    TConsoleTree tree;
    tree.AccountSummary = true;
    tree.AddItemToIndex(a.get(), accounts.get());
    tree.AddItemToIndex(b.get(), accounts.get());
    EXPECT_TRUE(tree.OnItemDeleted(a.get()));
    ASSERT_EQ(tree.Groups.size(), 1);
    EXPECT_EQ(tree.Groups[0].Items.size(), 1);
    EXPECT_TRUE(tree.OnItemDeleted(b.get()));
    EXPECT_TRUE(tree.Groups.isEmpty()) << "the only row of a group goes with its group";
    // The row is already gone, so a second notice for the same entry finds nothing and returns
    // false.
    EXPECT_FALSE(tree.OnItemDeleted(b.get()));
    tree.AddItemToIndex(a.get(), accounts.get());
    tree.AddItemToIndex(a.get(), accounts.get());
    EXPECT_EQ(tree.MessageCount(), 1) << "an entry added again replaces its row";
}

TEST(ConsoleTree, TransparencyItemsAndBlends)
{
    // A setting is rounded down to a multiple of ten, so 45 gives 40 and 5 gives 0, and 100 counts
    // as 0 as well. The blend is the opaque share of 255: 40 leaves 60 percent, 153, and halves
    // round up, so 50 gives 127.5 and then 128.
    EXPECT_EQ(TransparencyItemOfSetting(45), 40);
    EXPECT_EQ(BlendOfTransparency(40), 153);
    EXPECT_EQ(BlendOfTransparency(50), 128);
    EXPECT_EQ(TransparencyItemOfSetting(5), 0);
    EXPECT_EQ(TransparencyItemOfSetting(100), 0);
    EXPECT_EQ(BlendOfTransparency(0), 255);
    const int kBlends[] = {230, 204, 179, 153, 128, 102, 77, 51, 26};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(BlendOfTransparency((i + 1) * 10), kBlends[i]) << (i + 1) * 10;
}

TEST(ConsoleTree, RollInAndOutStepByStep)
{
    // 100 x 60: half 50 x 30.
    TRollStep step = RollStep(100, 60, 1);
    // A positive tag is half the side of a square around the centre: tag 1 gives 50 - 1, 30 - 1
    // and a side of 2. Tag 41 starts at 9 and -11 with a side of 82. The tag grows by 10 until it
    // has passed both halves.
    EXPECT_EQ(step.Region, QRect(49, 29, 2, 2));
    EXPECT_EQ(step.NextTag, 11);
    step = RollStep(100, 60, 41);
    EXPECT_EQ(step.Region, QRect(9, -11, 82, 82)) << "still narrower than the window";
    EXPECT_FALSE(step.Done);
    step = RollStep(100, 60, 51);
    EXPECT_TRUE(step.Done);
    EXPECT_EQ(step.Region, QRect(0, 0, 101, 61)) << "the whole window";

    step = RollStep(100, 60, -1);
    // A negative tag is the inset from every edge: 21 leaves 100 - 42 by 60 - 42, which is 58 x
    // 18. At 31 the inset exceeds half the height of 30, nothing is left, and the roll is done.
    EXPECT_EQ(step.Region, QRect(1, 1, 98, 58));
    EXPECT_EQ(step.NextTag, -11);
    step = RollStep(100, 60, -21);
    EXPECT_EQ(step.Region, QRect(21, 21, 58, 18));
    EXPECT_EQ(step.NextTag, -31);
    step = RollStep(100, 60, -31);
    EXPECT_TRUE(step.Done) << "no longer below both halves";
    EXPECT_TRUE(step.Region.isEmpty());
}
