// The pane's upkeep around its rebuild: no New Mail row while the console
// shows new mail, the shortcuts tree held
// with this one, the column widths kept, and the rows other windows' folder
// pickers show.
#include "mail/ui/tests/forms/FolderPaneSupport.h"

#include "foundation/CIniFile32.h"
#include "mail/ui/forms/FMailboxPickRows.h"

#include <QHeaderView>
#include <QRegularExpression>

// Checks what the pane does around its rows: which ones a rebuild leaves out, when the shortcuts
// tree is held, how column widths pass to another pane, and which rows folder pickers get. A test
// sets a hook on the pane before the call that reads it, then compares the printed tree or the
// recorded calls. The picker rows come from the store by a free function, so they are checked as
// text first and then in a real picker.
TEST_F(FolderPaneTest, NoNewMailRowWhileTheConsoleShowsNewMail)
{
    struct Case { bool console; bool newMailRow; };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        Pane->ConsoleExists = [&] { return c.console; };
        Pane->Init();
        EXPECT_EQ(Row(QStringLiteral("NewMail.tavosys")) != nullptr, c.newMailRow) << c.console;
        EXPECT_EQ(PrintedTree().contains(QStringLiteral("Search")), true) << "the other special folders stay";
    }
}

TEST_F(FolderPaneTest, TheShortcutsTreeIsHeldWithThisOne)
{
    QStringList holds;
    Pane->HoldShortcuts = [&holds](bool hold) { holds << (hold ? QStringLiteral("hold") : QStringLiteral("go")); };
    // The holds are counted, 1, 2, 1, 0, and the hook is called just on the way up from 0 and on
    // the way back to 0.
    Pane->BeginUpdate();
    Pane->BeginUpdate();
    Pane->EndUpdate();
    EXPECT_EQ(holds, QStringList({"hold"})) << "calls nest";
    Pane->EndUpdate();
    EXPECT_EQ(holds, QStringList({"hold", "go"}));
}

TEST_F(FolderPaneTest, ColumnWidthsComeBackFromTheMailboxesSection)
{
    Pane->ShowCountColumns(true, true);
    Show();
    QHeaderView* header = Pane->Tree()->header();
    header->resizeSection(1, 50);
    TIniFile32& positions = *Main->PositionFile();
    QStringList saved;
    // The width reaches the position file object as soon as the column is resized, without the
    // pane being closed.
    positions.ReadSection(QStringLiteral("Mailboxes"), saved);
    EXPECT_FALSE(saved.isEmpty()) << "a change is kept for the close to write";

    // A second pane over the same frame reads the same position file, so the 50 set on the first
    // must come back here.
    TFrmMailboxesPane second(Main->MailFrame(), *Controller);
    second.ShowCountColumns(true, true);
    second.resize(Pane->size());
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_EQ(second.Tree()->header()->sectionSize(1), 50);
}

TEST_F(FolderPaneTest, PickerRowsWithAndWithoutRootsAndPseudoFolders)
{
    Folders({QStringLiteral("Work"), QStringLiteral("Work\\Old")});
    // Each row becomes one line with two spaces for each level, so Work\Old at level 1 prints as "
    // Old [Work\Old]".
    const auto printed = [](const QList<TMailboxPickRow>& rows) {
        QStringList lines;
        for (const TMailboxPickRow& row : rows)
            lines << QString(row.Level * 2, u' ') + row.Caption + QStringLiteral(" [") + row.Path + u']';
        return lines;
    };
    const QStringList plain = printed(InitAnyTree(*Main->MailStore(), false, false));
    EXPECT_TRUE(plain.contains(QStringLiteral("In [In]"))) << qPrintable(plain.join(u'\n'));
    EXPECT_TRUE(plain.contains(QStringLiteral("  Old [Work\\Old]"))) << qPrintable(plain.join(u'\n'));
    EXPECT_FALSE(plain.join(u'\n').contains(QStringLiteral("Today"))) << "pseudo-folders only when asked";
    EXPECT_FALSE(plain.join(u'\n').contains(QStringLiteral("Local Folders")));

    // With the roots shown, each folder moves one level down: In goes from no indent to two spaces
    // and Old from two to four. The local root has no path of its own and prints empty brackets.
    const QStringList full = printed(InitAnyTree(*Main->MailStore(), true, true));
    EXPECT_EQ(full.value(0), QStringLiteral("Local Folders []"));
    EXPECT_TRUE(full.contains(QStringLiteral("  In [In]"))) << qPrintable(full.join(u'\n'));
    EXPECT_TRUE(full.contains(QStringLiteral("    Old [Work\\Old]"))) << qPrintable(full.join(u'\n'));
    EXPECT_TRUE(full.join(u'\n').contains(QStringLiteral("  Today"))) << qPrintable(full.join(u'\n'));
    EXPECT_EQ(full.last(), QStringLiteral("Online Folders [<Accounts>]")) << "the online-accounts root last";

    // The picker of filters and options shows them.
    TFrmSelectBox picker(MailboxPickRows(Main->MailFrame()));
    picker.Init();
    // A line that starts with a non-space character is a level 0 row, so the filter counts the top
    // rows of the plain list, which the picker must match.
    EXPECT_EQ(picker.MailTree->topLevelItemCount(), plain.filter(QRegularExpression(QStringLiteral("^\\S"))).size());
}
