// Marks, tags, duplicates, subject edits and the ban and allow lists.
#include "ListTestSupport.h"

#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <random>

// Runs the list's editing commands and checks the entry, the folder's IndexSaved flag and the
// notices sent to watchers. The mark clicks need just a bare entry and a list with no folder; the
// other tests use the fixture, and most of them start from Thread, which opens a folder with a
// root, its reply and an unrelated entry. Thread sets IndexSaved last, so a test can tell whether
// a command left the index due for saving. The host plays the user: it hands out prepared answers
// and records prompts, balloons and status texts.
TEST(MarkClicks, Wrap)
{
    // Shift steps up and Ctrl steps down through 0 to 8, where 0 is no mark, so 8 wraps to 0 and 0
    // wraps to 8. Both keys together clear the mark.
    const struct {
        int Mark;
        bool Shift, Ctrl;
        int After;
    } cases[] = {
        {8, true, false, 0}, {0, false, true, 8}, {3, true, false, 4}, {3, false, true, 2}, {5, true, true, 0},
    };
    for (const auto& c : cases) {
        TIndexItem item;
        item.Mark = qint8(c.Mark);
        TMainSettings settings;
        TMailSettingsOver owner(settings);
        TFrmIndex list(owner);
        EXPECT_TRUE(list.MarkClick(&item, c.Shift, c.Ctrl));
        EXPECT_EQ(item.Mark, c.After) << c.Mark << c.Shift << c.Ctrl;
    }
    TMainSettings settings;
    TMailSettingsOver owner(settings);
    TFrmIndex list(owner);
    TIndexItem item;
    EXPECT_FALSE(list.MarkClick(&item, false, false)) << "the marks popup drops instead";
}

class ListMarks : public TListFixture {
protected:
    void Thread()
    {
        Box = AddBox(QStringLiteral("Box"));
        Root = AddItem(Box, QStringLiteral("root"), QStringLiteral("<r@x>"));
        Reply = AddItem(Box, QStringLiteral("reply"), QStringLiteral("<q@x>"));
        Reply->InReplyTo = QStringLiteral("<r@x>");
        Other = AddItem(Box, QStringLiteral("other"));
        Settings.Program.ThreadMessages = true;
        Open(Box);
        // Set after the entries are added and the list is opened, so that a false value later
        // comes from the command under test.
        Box->IndexSaved = true;
    }
    TtwMailbox* Box = nullptr;
    TIndexItem *Root = nullptr, *Reply = nullptr, *Other = nullptr;
};

TEST_F(ListMarks, TaggingACollapsedThreadTagsItsRepliesAndLeavesTheIndexSaved)
{
    Thread();
    RowOfItem(Root)->Expanded = false;
    List.SelectOnly(RowOfItem(Root));
    // Collapsed again after selecting, because the command reaches the reply through a collapsed
    // root and not through an open one.
    RowOfItem(Root)->Expanded = false;
    List.TagMessage1Click();
    EXPECT_TRUE(Root->Tagged);
    EXPECT_TRUE(Reply->Tagged);
    EXPECT_FALSE(Other->Tagged);
    EXPECT_TRUE(Box->IndexSaved) << "tagging alone";

    // An index with changes before stays changed.
    Box->IndexSaved = false;
    // Together with the run above, this shows that tagging leaves the flag as it found it: true
    // stays true and false stays false.
    List.TagMessage1Click();
    EXPECT_FALSE(Box->IndexSaved);

    Box->IndexSaved = true;
    List.UntagMessage1Click();
    EXPECT_FALSE(Root->Tagged);
    EXPECT_FALSE(Reply->Tagged);
    EXPECT_FALSE(Box->IndexSaved) << "untagging is saved";

    Other->Tagged = true;
    // The root was the selection until now; the command replaces the selection instead of adding
    // to it.
    List.SelectTaggedMessages1Click();
    EXPECT_EQ(List.SelectedItems(), QList<TIndexItem*>{Other});
}

TEST_F(ListMarks, ClicksOnTheMarkColumnAndTheNarrowThreadToggle)
{
    Thread();
    List.NarrowLayout = false;
    // A true result asks the caller to show the marks popup. With Shift the click is handled at
    // once, steps the mark from 0 to 1 and returns false.
    EXPECT_TRUE(List.IndexTreeMouseUp(RowOfItem(Other), lcMark, 300, false, false)) << "the popup";
    EXPECT_FALSE(List.IndexTreeMouseUp(RowOfItem(Other), lcMark, 300, true, false));
    EXPECT_EQ(Other->Mark, 1);
    EXPECT_FALSE(List.IndexTreeMouseUp(RowOfItem(Other), lcSubject, 5, false, true));
    EXPECT_EQ(Other->Mark, 1) << "not the mark column";
    List.NarrowLayout = true;
    // In the narrow layout the position decides, not the column: 19 still counts as the mark area,
    // so Ctrl steps 1 back to 0, although the column is the subject.
    List.IndexTreeMouseUp(RowOfItem(Other), lcSubject, 19, false, true);
    EXPECT_EQ(Other->Mark, 0);
    TIndexRow* root = RowOfItem(Root);
    const bool expanded = root->Expanded;
    // 25 lies past the mark area and within the thread toggle, so the root changes state; the
    // click at 45 must leave that new state alone.
    List.IndexTreeMouseUp(root, lcSubject, 25, false, false);
    EXPECT_NE(root->Expanded, expanded);
    List.IndexTreeMouseUp(root, lcSubject, 45, false, false);
    EXPECT_NE(root->Expanded, expanded) << "past 39 pixels nothing";
}

namespace {

// Counts notices per entry. Operator [] starts an unseen entry at zero, and reading with value()
// gives 0 for one that was never told.
class TChangeCounter : public IStoreObserver {
public:
    void ItemChanged(TtwMailbox*, TIndexItem* item) override { ++Told[item]; }
    QHash<const TIndexItem*, int> Told;
};

} // namespace

// The message windows showing the entry hear the store's notice, as every other watcher does.
TEST_F(ListMarks, MarkingTheSelectionTellsTheStoresWatchers)
{
    Thread();
    List.SelectOnly(RowOfItem(Other));
    TChangeCounter changes;
    Tree.AddObserver(&changes);
    // 9 is past the last mark and is stored as 0. The entry had no mark before, yet this call
    // still sends a notice, which is the first of the two counted below.
    List.MarkSelected(9);
    EXPECT_EQ(Other->Mark, 0);
    List.MarkSelected(4);
    // The counter lives on this function's stack, so it must be taken off the tree before the
    // function returns.
    Tree.RemoveObserver(&changes);
    EXPECT_EQ(Other->Mark, 4);
    EXPECT_EQ(changes.Told.value(Other), 2) << "each mark told once";
    EXPECT_FALSE(Box->IndexSaved);
}

namespace {

// The plain form of the rule, used to check the list's faster pass: an entry is a duplicate when
// an earlier one matches it, so the first of a group is never one. Its cost grows with the square
// of the count, which is fine for 5000 entries.
bool PairwiseDuplicate(const QList<TIndexItem*>& items, qsizetype at)
{
    const TIndexItem* item = items[at];
    for (qsizetype i = 0; i < at; ++i) {
        const TIndexItem* e = items[i];
        // A deleted entry is no original to compare with, and an equal MsgNo means the same
        // message, not a copy of it.
        if (e->Deleted || e->MsgNo == item->MsgNo)
            continue;
        if (!e->MessageId.isEmpty() && e->MessageId == item->MessageId && e->Subject == item->Subject)
            return true;
        // Just the earlier entry has to lack an id here. A later one that has an id still counts
        // as its duplicate if subject, date and sender agree.
        if (e->MessageId.isEmpty() && e->Subject == item->Subject && e->Date == item->Date && e->From == item->From)
            return true;
    }
    return false;
}

} // namespace

TEST_F(ListMarks, DuplicatesInOnePassMatchThePairwiseRule)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    // The seed is fixed, and the value ranges are small so that matches are frequent: 40 subjects,
    // 3000 ids on about three entries in four, 30 dates and 5 senders.
    std::mt19937 random(5000);
    for (int i = 0; i < 5000; ++i) {
        TIndexItem* item = AddItem(box, QStringLiteral("s%1").arg(random() % 40),
                                   random() % 4 ? QStringLiteral("<%1@x>").arg(random() % 3000) : QString());
        item->Date = double(random() % 30);
        item->From = QStringLiteral("f%1").arg(random() % 5);
        // About one entry in 25 shares the first one's number, which exercises the rule that equal
        // numbers are not duplicates.
        if (random() % 25 == 0)
            item->MsgNo = box->Items.first()->MsgNo;
        item->Deleted = random() % 40 == 0;
        // Half the entries start out tagged, so the pass has to clear wrong tags as well as set
        // new ones.
        item->Tagged = random() % 2;
    }
    Open(box);
    box->IndexSaved = true;
    // The pass overwrites the tags, so the old ones are kept to work out which entries changed and
    // were due a notice.
    QHash<const TIndexItem*, bool> taggedBefore;
    for (const TIndexItem* item : std::as_const(List.ItemList))
        taggedBefore.insert(item, item->Tagged);
    TChangeCounter changes;
    Tree.AddObserver(&changes);
    QSignalSpy repaints(&List.Model(), &QAbstractItemModel::dataChanged);
    const int count = List.TagDuplicates();
    Tree.RemoveObserver(&changes);
    EXPECT_EQ(repaints.size(), 1) << "the pass repaints the list once";
    int expected = 0;
    for (qsizetype i = 0; i < List.ItemList.size(); ++i) {
        const TIndexItem* item = List.ItemList[i];
        const int told = changes.Told.value(item);
        // Deleted entries are passed over: no notice, and their old tag is not checked.
        if (item->Deleted) {
            ASSERT_EQ(told, 0) << i;
            continue;
        }
        const bool duplicate = PairwiseDuplicate(List.ItemList, i);
        expected += duplicate;
        ASSERT_EQ(item->Tagged, duplicate) << i;
        ASSERT_EQ(told, taggedBefore.value(item) != duplicate ? 1 : 0) << "one notice per changed entry, at " << i;
    }
    EXPECT_EQ(count, expected);
    EXPECT_FALSE(box->IndexSaved) << "the index is due for saving";
    // Guards against data with hardly any duplicates, for which the comparisons above would prove
    // little.
    EXPECT_GT(count, 100);
    EXPECT_TRUE(Host.Calls.contains(QStringLiteral("Status 7 Tagged %1 duplicates").arg(count)));
}

TEST_F(ListMarks, SubjectEditsAndAnnotations)
{
    Thread();
    List.SelectOnly(RowOfItem(Other));
    // The text is put in front of the old subject with nothing between them.
    Host.Answers = {QStringLiteral("[x]")};
    List.AddTexttoSubject1Click();
    EXPECT_EQ(Other->Subject, QStringLiteral("[x]other"));
    Host.Answers = {QStringLiteral("new")};
    List.EditSubjectText1Click();
    EXPECT_EQ(Other->Subject, QStringLiteral("new"));
    // The record joins title, label and preset text with bars; the preset is the subject as the
    // previous edit left it.
    EXPECT_EQ(Host.Prompts.last(), QStringLiteral("Edit Subject|Change Subject line to:|[x]other"));

    // The column name starts with a blank, and the annotation must still be found through column
    // 1.
    Settings.Program.UserCol[1] = QStringLiteral(" x-tavo-annotation");
    Host.Answers = {QStringLiteral("call back")};
    List.AnnotateMessage(nullptr);
    EXPECT_EQ(Other->GetAnnotation(), QStringLiteral("call back"));
    EXPECT_EQ(Other->GetUserColumn(1), QStringLiteral("call back"));
    EXPECT_EQ(List.Model().IndexOf(RowOfItem(Other), lcPriority).data(TIndexModel::ImageRole).toInt(), 12);
}

TEST_F(ListMarks, BanAndAllowLinesAreOneLineEach)
{
    Thread();
    const struct {
        TJunkListCommand Command;
        const char* From;
        const char* Subject;
        const char* Line;
        int List;
    } cases[] = {
        {jcBanSender, "Eve <eve@spam.example>", "x", "eve@spam.example", jlBannedSenders},
        {jcBanDomain, "Eve <eve@spam.example>", "x", "spam.example", jlBannedSenders},
        {jcBanDomain, "localuser", "x", "localuser", jlBannedSenders},
        {jcAllowDomain, "a@b.example", "x", "b.example", jlAllowedSenders},
        {jcBanSubject, "a@b", "Cheap\r\nwatches\0now", "Cheap  watches now", jlBannedSubjects},
    };
    for (const auto& c : cases) {
        TIndexItem item;
        item.From = QString::fromUtf8(c.From);
        // The subject contains a zero byte, so its length is given: 5 + 2 + 7 + 1 + 3 = 18. With
        // -1 the text would end at that byte. CR, LF and the zero byte each become one blank,
        // which keeps the entry on a single line.
        item.Subject = QString::fromUtf8(c.Subject, c.Command == jcBanSubject ? 18 : -1);
        const TJunkListEntry entry = TFrmIndex::JunkListEntry(c.Command, item);
        // A domain command takes what follows the "@"; "localuser" has none and is used whole.
        EXPECT_EQ(entry.Text, QString::fromUtf8(c.Line)) << c.From;
        EXPECT_EQ(entry.List, c.List) << c.From;
    }

    // The command appends to the list file, made readable by its owner only.
    const QString file = Dir.filePath(QStringLiteral("banned.txt"));
    Host.ListFiles[jlBannedSenders] = file;
    Other->From = QStringLiteral("Eve <eve@spam.example>");
    List.SelectOnly(RowOfItem(Other));
    Host.JunkOn = false;
    // With junk filtering off, the command first asks whether to turn it on. A no must end it
    // before the file is created; the later yes turns filtering on and writes the line in the same
    // call.
    Host.YesNo = false;
    List.MenuJunk1Click(jcBanSender);
    EXPECT_FALSE(QFile::exists(file)) << "junk filtering stays off";
    Host.YesNo = true;
    List.MenuJunk1Click(jcBanSender);
    EXPECT_TRUE(Host.JunkOn);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("eve@spam.example\r\n"));
    EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_EQ(Host.Balloons.last(), QStringLiteral("Banned sender\r\neve@spam.example"));
}
