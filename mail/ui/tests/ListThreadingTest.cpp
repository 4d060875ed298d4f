// Threading: the list's lookups against a literal row-by-row search, and the
// cases the rules name.
#include "ListTestSupport.h"

#include <random>

namespace {

// A literal thread search: every row scanned in the tree's current order.
class TLiteralThreads {
public:
    // The links are plain pointers; FNodes owns the nodes of the entries. The root has no entry,
    // so its Item stays null.
    struct TNode {
        TIndexItem* Item = nullptr;
        TNode* Parent = nullptr;
        std::vector<TNode*> Kids;
    };

    // The whole result is worked out here; afterwards only Keys and ParentOf() are read. The
    // entries must outlive this object, which keeps pointers to them.
    TLiteralThreads(const QList<TIndexItem*>& items, const std::function<bool(const TIndexItem*)>& hidden,
                    const TProgramSettings& program)
        : FProgram(program)
    {
        FNodes.reserve(size_t(items.size()));
        for (TIndexItem* item : items) {
            // An entry that is deleted or hidden gets no node, so it can be neither a reply nor a
            // parent.
            if (item->Deleted || hidden(item))
                continue;
            FNodes.push_back(std::make_unique<TNode>());
            FNodes.back()->Item = item;
            FRoot.Kids.push_back(FNodes.back().get());
            FRoot.Kids.back()->Parent = &FRoot;
            FNodeOf[item] = FNodes.back().get();
        }
        // The walk runs from the last entry to the first, and each move changes the tree that the
        // next search scans. With two mutual replies, "two" is placed under "one" first; "one"
        // then finds "two", which is already below it, and stays on top.
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            TIndexItem* item = items[i];
            TNode* row = FNodeOf.value(item);
            if (!row)
                continue;
            TNode* parent = Search(item);
            // The key is noted even if the move below is refused, so in a mutual pair both entries
            // have one. A single space records that the search found no parent.
            Keys[item] = parent ? parent->Item->GetThreadKey() : QStringLiteral(" ");
            // A row stays where it is if its parent is itself, as when it matches its own subject,
            // or is one of its own descendants; moving it there would make a cycle.
            if (!parent || row->Parent == parent || row == parent || IsAbove(row, parent))
                continue;
            std::erase(row->Parent->Kids, row);
            // The row joins the end of its new parent's children and takes its own replies along,
            // since they hang from the node.
            row->Parent = parent;
            parent->Kids.push_back(row);
        }
    }

    // Gives null for a row on top as well as for an entry that has no row; the test checks for the
    // missing row separately.
    TIndexItem* ParentOf(const TIndexItem* item) const
    {
        const TNode* n = FNodeOf.value(item);
        return n && n->Parent != &FRoot ? n->Parent->Item : nullptr;
    }

    // The ThreadParentKey expected of each entry with a row. The others are not in the table.
    QHash<const TIndexItem*, QString> Keys;

private:
    // Starts at the parent, so a row is not above itself; the constructor tests that case on its
    // own. The climb ends after the root, whose parent is null.
    static bool IsAbove(const TNode* above, const TNode* row)
    {
        for (const TNode* p = row->Parent; p; p = p->Parent)
            if (p == above)
                return true;
        return false;
    }
    // Lists a row before its replies and the replies before the next sibling, which is the order
    // "first match" refers to in the search.
    void Walk(TNode* n, std::vector<TNode*>& out) const
    {
        for (TNode* k : n->Kids) {
            out.push_back(k);
            Walk(k, out);
        }
    }
    // Tries the rules from strongest to weakest: the In-Reply-To id, the references, the bare
    // subject, the same reply subject. A rule that finds nothing hands over to the next. The scan
    // includes the row of p itself.
    TNode* Search(const TIndexItem* p) const
    {
        std::vector<TNode*> rows;
        Walk(const_cast<TNode*>(&FRoot), rows);
        // Without the check for an empty id, an entry that answers nothing would match the first
        // message that has no id.
        if (FProgram.ThreadBy1 && !p->InReplyTo.isEmpty())
            for (TNode* r : rows)
                if (r->Item->MessageId == p->InReplyTo)
                    return r;
        if (FProgram.ThreadBy1 && !p->References.isEmpty()) {
            TNode* best = nullptr;
            qsizetype bestAt = -1;
            for (TNode* r : rows) {
                // An empty id would be found at position 0 of any reference list and count as a
                // match.
                if (r->Item->MessageId.isEmpty())
                    continue;
                const qsizetype at = p->References.indexOf(r->Item->MessageId);
                // The id that starts farthest right wins. In "<1@x> <2@x> <3@x>" the ids start at
                // 0, 6 and 12, so <3@x> beats <2@x>. The comparison is strict, so of two rows with
                // the same id the first keeps its place.
                if (at > bestAt) {
                    bestAt = at;
                    best = r;
                }
            }
            if (best)
                return best;
        }
        // The subject is not trimmed here, so "  Re: x" with leading blanks does not count as a
        // reply, and neither does "Re[2]: x".
        const QString lower = p->Subject.toLower();
        if (FProgram.ThreadBy2 && lower.startsWith(QStringLiteral("re:"))) {
            // Only one prefix goes: "Re: Re: x" looks for "re: x". A subject of just "re:" leaves
            // an empty text, which matches an empty subject.
            const QString bare = p->Subject.mid(3).trimmed().toLower();
            for (TNode* r : rows)
                if (r->Item->Subject.trimmed().toLower() == bare)
                    return r;
        }
        if (FProgram.ThreadBy3 && lower.startsWith(QStringLiteral("re:"))) {
            // The first row with this subject finds itself here and stays on top; later ones go
            // under it.
            const QString whole = p->Subject.trimmed().toLower();
            for (TNode* r : rows)
                if (r->Item->Subject.trimmed().toLower() == whole)
                    return r;
        }
        return nullptr;
    }

    const TProgramSettings& FProgram;
    TNode FRoot;
    // Nodes are allocated one by one, so the pointers between them stay valid while this vector
    // grows.
    std::vector<std::unique_ptr<TNode>> FNodes;
    QHash<const TIndexItem*, TNode*> FNodeOf;
};

// Mixes forms the rules take for replies with near misses: a numbered prefix, a forward, leading
// blanks, a bare "re:" and a doubled prefix.
const QString kSubjectForms[] = {
    QStringLiteral("%1"), QStringLiteral("re: %1"), QStringLiteral("RE: %1"), QStringLiteral("Re:%1"),
    QStringLiteral("Re[2]: %1"), QStringLiteral("Fwd: %1"), QStringLiteral("re:"), QStringLiteral("  Re: %1  "),
    QStringLiteral("  %1 "), QStringLiteral("Re: Re: %1"),
};

// The same number can come out in three spellings. "m5@x" is not equal to "<m5@x>" but is
// contained in it, so an In-Reply-To comparison and a search within the references give different
// answers.
QString Id(int n, std::mt19937& random)
{
    switch (random() % 20) {
    case 0: return QStringLiteral("m%1@x").arg(n); // no angle brackets
    case 1: return QStringLiteral("<m%1@x").arg(n); // never closed
    default: return QStringLiteral("<m%1@x>").arg(n);
    }
}

} // namespace

class ListThreading : public TListFixture {
protected:
    // count entries over A and its sub-folder B, from a fixed seed.
    void Generate(int count)
    {
        // The fixed seed gives the same entries on each run, so a failure can be repeated. Adding
        // or removing a draw anywhere shifts all that follow.
        std::mt19937 random(20261214);
        A = AddBox(QStringLiteral("A"));
        B = AddBox(QStringLiteral("B"), A);
        // For 2000 entries the ids come from 1800 numbers, so some are held by several messages,
        // and many reply ids have a match.
        const int idRange = count * 9 / 10;
        for (int i = 0; i < count; ++i) {
            TtwMailbox* box = random() % 10 == 0 ? B : A;
            const QString subject = kSubjectForms[random() % std::size(kSubjectForms)].arg(
                QStringLiteral("Topic %1").arg(random() % 60));
            TIndexItem* item = AddItem(box, subject, random() % 20 == 0 ? QString() : Id(random() % idRange, random));
            // About one entry in seven gets the sender that the test's filter hides.
            item->From = random() % 7 == 0 ? QStringLiteral("drop") : QStringLiteral("keep");
            if (random() % 10 < 4)
                item->InReplyTo = random() % 10 == 0 ? QStringLiteral("<missing@x>") : Id(random() % idRange, random);
            if (random() % 10 < 3) {
                QStringList refs;
                for (int r = 0, n = 1 + random() % 5; r < n; ++r)
                    refs << (random() % 3 == 0 ? QStringLiteral("<gone%1@x>").arg(r) : Id(random() % idRange, random));
                // Half of the lists are joined without blanks, so ids run straight into each other
                // and cannot be found by splitting at spaces.
                item->References = refs.join(random() % 2 ? QStringLiteral(" ") : QString());
            }
            item->Deleted = random() % 50 == 0;
        }
    }

    TtwMailbox* A = nullptr;
    TtwMailbox* B = nullptr;
};

TEST_F(ListThreading, LookupsFindTheParentsOfARowByRowSearch)
{
    Generate(2000);
    List.Threaded = true;
    // This filter must hide the same entries as the predicate given to the literal search below,
    // or the two would work on different rows.
    List.View.FocusText = QStringLiteral("from:keep");
    // The three bits switch the three rules: 5 is binary 101, so ThreadBy1 and ThreadBy3 are on
    // and ThreadBy2 is off. The stored parent keys are emptied each time, otherwise a key from the
    // previous combination could be used instead of a new search.
    for (int combination = 0; combination < 8; ++combination) {
        Settings.Program.ThreadBy1 = combination & 1;
        Settings.Program.ThreadBy2 = combination & 2;
        Settings.Program.ThreadBy3 = combination & 4;
        for (TtwMailbox* box : {A, B})
            for (TIndexItem* item : std::as_const(box->Items))
                item->ThreadParentKey.clear();
        // Does not go through Open(), which would also load the folder's settings; the list keeps
        // the flag and filter set by hand above.
        List.Clear();
        List.ChangeMailbox(A);
        // Taken before the rows are built, so both searches start from the same order of entries.
        const QList<TIndexItem*> items = List.ItemList;
        const TLiteralThreads oracle(
            items, [](const TIndexItem* i) { return i->From == u"drop"; }, Settings.Program);
        List.PopulateIndex();

        int threaded = 0;
        for (const TIndexItem* item : items) {
            const TIndexRow* row = RowOfItem(item);
            if (item->Deleted || item->From == u"drop") {
                EXPECT_EQ(row, nullptr);
                continue;
            }
            ASSERT_NE(row, nullptr);
            const TIndexRow* parentRow = row->UpperRow();
            EXPECT_EQ(parentRow ? parentRow->Data : nullptr, oracle.ParentOf(item))
                << combination << " " << item->Subject.toStdString() << " " << item->MsgNo;
            // The key is compared as well as the parent, because it also shows a parent that was
            // found but refused to avoid a cycle.
            EXPECT_EQ(item->ThreadParentKey, oracle.Keys.value(item)) << combination << " " << item->MsgNo;
            threaded += parentRow != nullptr;
        }
        // With all rules on there must be plenty of replies; otherwise the comparison could pass
        // on a list where nothing is threaded.
        if (combination == 7) {
            EXPECT_GT(threaded, 500);
        }
    }
}

// Each case gives its entries in list order and the expected tree, with one ">" for each level.
// ThreadBy1 is left at its default, and the cases with ids need that to be on.
TEST_F(ListThreading, TheNamedCases)
{
    Settings.Program.ThreadMessages = true;
    struct TEntry {
        const char* Subject;
        const char* Id;
        const char* InReplyTo;
        const char* References;
    };
    const struct {
        const char* Name;
        std::vector<TEntry> Entries;
        QStringList Shape;
    } cases[] = {
        {"mutual replies: the later goes under the earlier, no cycle",
         {{"one", "<1@x>", "<2@x>", ""}, {"two", "<2@x>", "<1@x>", ""}},
         {"one", ">two"}},
        {"the rightmost reference in the list",
         {{"second", "<2@x>", "", ""}, {"third", "<3@x>", "", ""}, {"reply", "<4@x>", "", "<1@x> <2@x> <3@x>"}},
         {"second", "third", ">reply"}},
        {"a reply subject under the bare subject in another case",
         {{"  Hello ", "", "", ""}, {"RE: hello", "", "", ""}, {"re:hello", "", "", ""}, {"Fwd: hello", "", "", ""}},
         {"  Hello ", ">RE: hello", ">re:hello", "Fwd: hello"}},
        {"an id held by two messages: the reply under the first of them in the list",
         {{"first", "<1@x>", "", ""}, {"second", "<1@x>", "", ""}, {"reply", "<2@x>", "<1@x>", ""},
          {"other reply", "<3@x>", "", "<9@x> <1@x>"}},
         {"first", ">reply", ">other reply", "second"}},
        {"equal reply subjects gather under the first",
         {{"Re: lunch", "", "", ""}, {"re: lunch", "", "", ""}},
         {"Re: lunch", ">re: lunch"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        TtwMailbox* box = AddBox(QStringLiteral("Box%1").arg(n++));
        for (const TEntry& e : c.Entries) {
            TIndexItem* item = AddItem(box, QString::fromUtf8(e.Subject), QString::fromUtf8(e.Id));
            item->InReplyTo = QString::fromUtf8(e.InReplyTo);
            item->References = QString::fromUtf8(e.References);
        }
        Settings.Program.ThreadBy2 = true;
        // The rule is chosen by the start of the case's name, so renaming the "equal" case changes
        // what it tests. There ThreadBy2 goes off and only the whole reply subject can join the
        // two entries.
        Settings.Program.ThreadBy3 = std::string_view(c.Name).starts_with("equal");
        if (Settings.Program.ThreadBy3)
            Settings.Program.ThreadBy2 = false;
        // Natural order keeps rows on one level in the order the entries were added, which is how
        // the expected shapes are written.
        Settings.Program.Sort = kNaturalOrder;
        Settings.Program.Sort2 = kNaturalOrder;
        Open(box);
        List.MenuExpandAllClick();
        EXPECT_EQ(Shape(), c.Shape) << c.Name;
    }
}

TEST_F(ListThreading, AStoredParentThatIsGoneOrHiddenLeavesTheReplyOnTop)
{
    Settings.Program.ThreadMessages = true;
    Settings.Program.Sort = kNaturalOrder;
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    TIndexItem* parent = AddItem(box, QStringLiteral("parent"), QStringLiteral("<p@x>"));
    TIndexItem* reply = AddItem(box, QStringLiteral("reply"), QStringLiteral("<r@x>"));
    reply->InReplyTo = QStringLiteral("<p@x>");
    Open(box);
    List.MenuExpandAllClick();
    ASSERT_EQ(Shape(), (QStringList{"parent", ">reply"}));
    // Building the rows also stores the parent's key in the reply, and the folder must then count
    // as unsaved.
    EXPECT_EQ(reply->ThreadParentKey, parent->GetThreadKey());
    EXPECT_FALSE(box->IndexSaved);

    // Hidden by the filter: the parent has no row, the reply stays on top.
    List.View.FocusText = QStringLiteral("reply");
    Open(box);
    EXPECT_EQ(Shape(), (QStringList{"reply"}));

    // Deleted: the stored key finds nothing; the search runs again.
    List.View.FocusText.clear();
    // The reply still holds the deleted message's key from the first opening. The repeated search
    // finds no row with that id, and the key becomes the single space that means no parent.
    parent->Deleted = true;
    Open(box);
    EXPECT_EQ(Shape(), (QStringList{"reply"}));
    EXPECT_EQ(reply->ThreadParentKey, QStringLiteral(" "));
}
