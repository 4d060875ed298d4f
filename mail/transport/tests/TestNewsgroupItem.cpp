// The LIST line of a news server and its stored line form.
#include "mail/transport/CmsNewsgroupItem.h"

#include <gtest/gtest.h>

namespace {

// A number that is missing or unreadable becomes -1 without shifting the fields after it: "odd x 7
// n" gives last -1, first 7 and flag 'n'. A missing flag is 0.
TEST(NewsgroupItem, ParseAndLineForm)
{
    // The line names the last article before the first, as LIST does.
    const struct {
        const char* Line;
        const char* Group;
        int Last;
        int First;
        char Flag;
        const char* Form;
    } cases[] = {
        {"comp.lang.c 3000 2000 y", "comp.lang.c", 3000, 2000, 'y', "comp.lang.c 3000 2000 y"},
        {"alt.test 10 1 m  ", "alt.test", 10, 1, 'm', "alt.test 10 1 m"},
        {"local.only 5 1", "local.only", 5, 1, 0, "local.only 5 1"},
        {"bare", "bare", -1, -1, 0, "bare -1 -1"},
        {"odd x 7 n", "odd", -1, 7, 'n', "odd -1 7 n"},
    };
    for (const auto& c : cases) {
        TmsNewsgroupItem item;
        item.Parse(c.Line);
        EXPECT_EQ(item.GroupName, QString::fromLatin1(c.Group)) << c.Line;
        EXPECT_EQ(item.LastArticle, c.Last) << c.Line;
        EXPECT_EQ(item.FirstArticle, c.First) << c.Line;
        EXPECT_EQ(item.PostingFlag, c.Flag) << c.Line;
        // Trailing blanks are dropped, and a flag of 0 writes nothing.
        EXPECT_EQ(item.LineForm(), QByteArray(c.Form)) << c.Line;
    }
}

} // namespace
