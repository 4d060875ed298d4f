/*
 * Checks how the sorted flag and the duplicate rule of TIStrings together decide what Add keeps
 * and returns, and that SetStrings replaces the lines as a whole or not at all.
 */
#include "shell/CIStrings.h"

#include <gtest/gtest.h>

namespace {

struct TAddCase {
    bool sorted;
    TIStrings::TDuplicates rule;
    QStringList added;
    QStringList expected;
    bool lastAccepted;
    const char* why;
};

} // namespace

TEST(IStrings, AddFollowsSortAndDuplicateRules)
{
    using D = TIStrings::TDuplicates;
    // The rule counts only in a sorted list: unsorted, even Error keeps the second "b". Ignore
    // returns true for a line it drops, so true does not mean stored.
    const TAddCase cases[] = {
        {false, D::Error, {"b", "a", "b"}, {"b", "a", "b"}, true, "unsorted lists keep every line in order"},
        {true, D::Ignore, {"b", "a", "b"}, {"a", "b"}, true, "a sorted list drops a duplicate quietly"},
        {true, D::Accept, {"b", "a", "b"}, {"a", "b", "b"}, true, "accepted duplicates stand together"},
        {true, D::Error, {"b", "a", "b"}, {"a", "b"}, false, "a refused duplicate is reported"},
    };
    for (const TAddCase& c : cases) {
        TIStrings list;
        list.SetSorted(c.sorted);
        list.SetDuplicates(c.rule);
        bool accepted = true;
        for (const QString& line : c.added)
            accepted = list.Add(line);
        EXPECT_EQ(list.Strings(), c.expected) << c.why;
        EXPECT_EQ(accepted, c.lastAccepted) << c.why;
    }
}

TEST(IStrings, SettingLinesCopiesOrKeepsTheOldOnRefusal)
{
    TIStrings list;
    list.SetStrings({"z", "y"});
    list.SetSorted(true);
    EXPECT_EQ(list.Strings(), QStringList({"y", "z"})) << "sorting sorts what is held";
    list.SetDuplicates(TIStrings::TDuplicates::Error);
    // The first "a" alone would be accepted; the refusal of the second must leave no trace of it.
    EXPECT_FALSE(list.SetStrings({"a", "a"}));
    EXPECT_EQ(list.Strings(), QStringList({"y", "z"}));
}
