// Which of the frame's four status panels a status text of each kind goes to.
#include "shell/CStatusPanels.h"

#include <gtest/gtest.h>

// Feeds texts of several kinds to one TStatusPanels and, after each, compares all the panels, so a
// text that spills into a wrong panel shows up too.
TEST(StatusPanels, KindsGoToTheirPanels)
{
    struct TCase {
        int Kind;
        const char* Text;
        QStringList After;
        const char* Why;
    };
    // The rows build on each other: "3 messages" from the second row stays in panel 2 to the end.
    // A row moved or added changes what the later ones must expect.
    const TCase cases[] = {
        {10, "Press ESC to stop", {"", "", "", "Press ESC to stop"}, "kind 10 writes panel 3 only"},
        {5, "3 messages", {"", "", "3 messages", "Press ESC to stop"}, "the counts go to panel 2"},
        {1, "Sending", {"Sending", "", "3 messages", "Press ESC to stop"}, "kind 1 leaves panel 3"},
        {2, "Done", {"Done", "", "3 messages", ""}, "kind 2 writes panel 0 and clears panel 3"},
        {8, "hint", {"Done", "", "3 messages", "hint"}, "kind 8 to panel 3"},
        {6, "Loading", {"Loading", "", "3 messages", "hint"}, "a progress text leaves panel 3"},
        {6, "", {"", "", "3 messages", ""}, "an empty progress text clears panel 3"},
    };
    // Made once, outside the loop, to carry the texts over.
    TStatusPanels panels;
    for (const TCase& c : cases) {
        panels.Update(c.Kind, QLatin1String(c.Text));
        QStringList after;
        for (int i = 0; i < TStatusPanels::Count; ++i)
            after << panels.Panel(i);
        EXPECT_EQ(after, c.After) << c.Why;
        EXPECT_EQ(panels.Text(c.Kind), QLatin1String(c.Text)) << c.Why;
    }
}
