// The composer's lists and templates bound as the program binds them, through
// the controller's own load and save steps: the history and shortcut files a
// data folder holds are read at start, the history is written back by the
// save of everything, and the message model's history hook reaches it.
#include "app/compose/CComposeBindings.h"
#include "app/tests/UnitBoundController.h"
#include "mail/model/IEmailHistory.h"

#include <gtest/gtest.h>

namespace {

class ComposeBindings : public UnitBoundController<TComposeBindings> {
protected:
    void WriteData() override
    {
        Write(DataFolder() + QStringLiteral("history.txt"), "Ann <ann@x.org>\r\nbob@x.org\r\n");
        Write(DataFolder() + QStringLiteral("shortcuts.ini"), "[Shortcuts]\r\nbr=Best regards\r\n");
        Write(DataFolder() + QStringLiteral("Templates/Weekly.txt"), "%subject%:Week\r\n%body%\r\nHi\r\n");
    }

    TComposeBindings& Compose = BoundUnit;
};

} // namespace

TEST_F(ComposeBindings, LoadReadsAndSaveAllWritesTheLists)
{
    EXPECT_EQ(Compose.TextLists.EmailHistoryList(),
              (QStringList{QStringLiteral("Ann <ann@x.org>"), QStringLiteral("bob@x.org")}));
    EXPECT_EQ(Compose.TextLists.ShortcutNames(), QStringList{QStringLiteral("br")});
    EXPECT_EQ(Compose.TextLists.ShortcutPreviews(), QStringList{QStringLiteral("Best regards")});
    EXPECT_EQ(Compose.Templates.TemplateNames(), QStringList{QStringLiteral("Weekly")});
    EXPECT_EQ(Main->Services().Templates->ReadTemplate(QStringLiteral("weekly"))->Subject, QStringLiteral("Week"));

    ASSERT_EQ(EmailHistory(), &Compose.TextLists);
    EmailHistory()->AddToEmailHistory(QStringLiteral("Cy"), QStringLiteral("cy@x.org"));
    Main->Settings.Program.EmailHistoryMax = 2;
    Main->Settings.Program.EmailHistoryEnc = true;
    Main->SaveDatabases();
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("history.txt")));
    ASSERT_TRUE(Exists(DataFolder() + QStringLiteral("history.enc")));

    TTextLists reloaded;
    reloaded.LoadEmailHistory(DataFolder() + QStringLiteral("history"));
    EXPECT_EQ(reloaded.EmailHistoryList(),
              (QStringList{QStringLiteral("bob@x.org"), QStringLiteral("Cy <cy@x.org>")}));
}
