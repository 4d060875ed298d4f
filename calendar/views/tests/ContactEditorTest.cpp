// The contact editor's rules: the composed address, "File as" following name
// and company, and the addresses its buttons open.
#include "calendar/model/CvdUtils.h"
#include "calendar/views/CvdContactEditor.h"

#include <gtest/gtest.h>

namespace {

// Checks the contact editor's text rules as plain functions, without opening the editor. One
// composes an address from its parts, one keeps the "File as" text in step with name and company,
// and two turn field texts into link targets.
TEST(ContactEditor, ComposeAddress)
{
    struct Case {
        TvdAddress address;
        const char* text;
        const char* why;
    };
    // City, state and code share one line, joined by single spaces. Empty parts leave neither a
    // blank line nor a stray space, and each line written ends in a line break.
    const Case kCases[] = {
        {{"1 Main St\r\n", "Springfield", "IL", "62704", "United States of America"},
         "1 Main St\r\nSpringfield IL 62704\r\nUnited States of America\r\n", "five parts: three lines"},
        {{"", "", "IL", "62704", ""}, "IL 62704\r\n", "state and code alone start the first line"},
        {{"", "", "", "", ""}, "", "nothing"},
        {{"10 High Street\r\nFlat 2\r\n", "London", "", "", "United Kingdom"},
         "10 High Street\r\nFlat 2\r\nLondon\r\nUnited Kingdom\r\n", "two street lines"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ComposeAddress(c.address), c.text) << c.why;
}

TEST(ContactEditor, FileAsFollowsNameAndCompany)
{
    // The same object goes through all the calls, because the chosen index and the old choices
    // decide what the next update keeps.
    TvdFileAs f;
    UpdateFileAs("Ann Lee", "Acme", NamePrefixes, NameSuffixes, f);
    EXPECT_EQ(f.Text, "Lee, Ann") << "an empty file-as takes the first choice";
    f.Index = 2;
    f.Text = f.Choices.at(2);
    UpdateFileAs("Ann Lee", "Acme Corp", NamePrefixes, NameSuffixes, f);
    EXPECT_EQ(f.Text, "Acme Corp") << "the company form follows the new company";
    // Index 4 is no longer usable once the company is gone, so the choice falls back to 0.
    f.Index = 4;
    UpdateFileAs("Ann Lee", "", NamePrefixes, NameSuffixes, f);
    EXPECT_EQ(f.Text, "Lee, Ann") << "without a company the first choice";
    EXPECT_EQ(f.Index, 0);
}

TEST(ContactEditor, ButtonTargets)
{
    struct Case {
        const char* text;
        const char* target; // null: not opened
    };
    // A bare host gets http in front; https and ftp pass unchanged. Other schemes and empty text
    // give no target.
    const Case kCases[] = {
        {"www.example.org", "http://www.example.org"}, {"https://example.org/a", "https://example.org/a"},
        {"ftp://files.example.org", "ftp://files.example.org"}, {"file:///etc/passwd", nullptr},
        {"javascript://alert(1)", nullptr}, {"", nullptr},
    };
    for (const auto& c : kCases) {
        const auto target = WebPageTarget(c.text);
        EXPECT_EQ(target.has_value(), c.target != nullptr) << c.text;
        if (target && c.target) {
            EXPECT_EQ(*target, c.target);
        }
    }
    // The question mark and equals sign are escaped so that they stay part of the address instead
    // of starting mail header fields.
    EXPECT_EQ(MailToTarget("ann lee@example.org?cc=x"), "mailto:ann%20lee@example.org%3Fcc%3Dx");
}

} // namespace
