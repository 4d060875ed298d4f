// What a drop of files makes of them, by their extensions, and the blank
// lines a dropped message file may begin with.
#include "mail/ui/CMailController.h"

#include <gtest/gtest.h>

// Checks two static helpers of the controller, which need neither a controller nor a folder. One
// chooses a single kind for a whole drop, the other prepares the text of a dropped message file.
TEST(DroppedFiles, TheExtensionsDecide)
{
    using K = TDroppedFiles;
    // Case does not matter, and one file that does not fit makes the whole drop attachments, as a
    // calendar beside a message does.
    const struct {
        QStringList Files;
        K Kind;
    } cases[] = {
        {{QStringLiteral("/a/x.ics"), QStringLiteral("/a/y.VCS"), QStringLiteral("z.ical")}, K::Calendars},
        {{QStringLiteral("/a/x.eml"), QStringLiteral("/a/y.EML")}, K::Messages},
        {{QStringLiteral("/a/x.eml"), QStringLiteral("/a/y.eml"), QStringLiteral("/a/z.txt")}, K::Attachments},
        {{QStringLiteral("/a/x.ics"), QStringLiteral("/a/y.eml")}, K::Attachments},
        {{QStringLiteral("/a/folder")}, K::Attachments},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMailController::DroppedFilesKind(c.Files), c.Kind) << c.Files.join(u' ').toStdString();
}

TEST(DroppedFiles, LeadingBlankLinesAreDropped)
{
    // Lines of spaces and tabs count as blank, and a bare line feed ends a line too. The blank
    // line between header and body stays.
    EXPECT_EQ(TMailController::WithoutLeadingBlankLines("\r\n \t\r\n\nFrom: a\r\n\r\nbody"), "From: a\r\n\r\nbody");
    EXPECT_EQ(TMailController::WithoutLeadingBlankLines("From: a\r\n"), "From: a\r\n");
    EXPECT_EQ(TMailController::WithoutLeadingBlankLines("\r\n\r\n"), "");
}
