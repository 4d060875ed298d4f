// The filter manager driven by keys and clicks over the lists of a fixture:
// Cancel restores, the junk rule's protections, drag reorder, the check box,
// OK's bytes and the privacy password.
#include "automation/tests/forms/AutomationFormsSupport.h"

#include "automation/forms/FFilters.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Runs the real window over the engine's lists. Edits act on those lists at once, so the tests
// read the engine and not only the tree; Cancel has to put the old rules back and OK has to write
// them. Every test starts with erin, dave, carol, bob and the junk rule, in that order.
class FiltersWindow : public ::testing::Test, public FilterWindowFixture {
protected:
    // A closed window deletes itself later: before the engine it points at goes.
    void TearDown() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void SetUp() override
    {
        LoadFixtureLists();
        // Each new rule goes in at the top, so adding carol, dave, erin gives erin, dave, carol
        // above the fixture's own rules.
        for (const char* name : {"carol", "dave", "erin"})
            Engine.Lists.AddSimpleFilter(QStringLiteral("From"), QLatin1String(name), QStringLiteral("delete"),
                                         QString(), false, false, true, false);
        // The file then agrees with the lists before a window is opened.
        Engine.Lists.SaveFilterLists();
    }

    // Reads the engine's order, not the tree's. The junk rule is recognised by its action and
    // shown as a marker; the others are named by their first condition value.
    QStringList IncomingValues()
    {
        QStringList values;
        const TFilterRuleList& in = Engine.Lists.List(flkIncoming);
        for (int i = 0; i < in.Count(); ++i)
            values << (in.Rule(i)->ActionKinds[0] == faJunk ? QStringLiteral("<junk>") : in.Rule(i)->ConditionValues[0]);
        return values;
    }

    static void SelectRows(QTreeWidget* tree, std::initializer_list<int> rows)
    {
        tree->clearSelection();
        for (int row : rows)
            tree->topLevelItem(row)->setSelected(true);
        // A plain setCurrentItem would also reset the selection to this one row. NoUpdate moves
        // the current item and keeps the rows selected above. The list of rows must not be empty,
        // since its first entry is read here.
        tree->setCurrentItem(tree->topLevelItem(*rows.begin()), 0, QItemSelectionModel::NoUpdate);
    }
};

TEST_F(FiltersWindow, CancelAfterDeletingRestoresTheRules)
{
    const QStringList before = IncomingValues();
    // Made with new and never deleted by the test: the closed window schedules its own deletion,
    // which TearDown carries out.
    auto* window = new TFrmFilters(Automation);
    window->show();
    QTreeWidget* tree = window->Trees[flkIncoming];
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("From"));
    EXPECT_EQ(tree->topLevelItem(4)->text(2), QStringLiteral("On all mail"));
    FormsTest::Screenshot(window, QStringLiteral("filters-window"));
    SelectRows(tree, {0, 1, 2});
    QTest::mouseClick(window->BtnDeleteFilter, Qt::LeftButton);
    // The rules are already gone from the engine before Cancel, so the last check tests a real
    // restore and not merely an edit that was never applied.
    EXPECT_EQ(IncomingValues(), QStringList({"bob", "<junk>"}));
    QTest::mouseClick(window->BtnCancel, Qt::LeftButton);
    EXPECT_EQ(IncomingValues(), before);
}

TEST_F(FiltersWindow, TheJunkRuleSurvivesDeleteAndIsNeverCopied)
{
    auto* window = new TFrmFilters(Automation);
    window->show();
    QTreeWidget* tree = window->Trees[flkIncoming];
    // Selects erin, bob and the junk rule together. Delete must stay available for the two
    // ordinary rules and pass over the third, which leaves dave, carol and the junk rule.
    SelectRows(tree, {0, 3, 4});
    window->PopupFiltersPopup();
    EXPECT_TRUE(window->PopupFilters->actions().at(3)->isEnabled()) << "delete offered on an ordinary rule";
    QTest::mouseClick(window->BtnDeleteFilter, Qt::LeftButton);
    EXPECT_EQ(IncomingValues(), QStringList({"dave", "carol", "<junk>"}));
    // Now the junk rule, moved up to row 2, is the only one chosen, so both actions must be
    // disabled.
    tree->setCurrentItem(tree->topLevelItem(2));
    window->PopupFiltersPopup();
    for (QAction* action : window->PopupFilters->actions())
        if (action->text() == QStringLiteral("&Delete") || action->text() == QStringLiteral("D&uplicate")) {
            EXPECT_FALSE(action->isEnabled()) << qPrintable(action->text());
        }
    // Called directly, past the disabled menu entries: the handlers themselves must refuse the
    // junk rule too.
    window->Duplicate1Click();
    window->CopyTo(flkOutgoing);
    EXPECT_EQ(IncomingValues().count(QStringLiteral("<junk>")), 1);
    // The outgoing list keeps its single rule, so nothing was copied into it.
    EXPECT_EQ(Engine.Lists.List(flkOutgoing).Count(), 1);
    window->close();
}

TEST_F(FiltersWindow, DraggingReordersAndTheCheckBoxDisables)
{
    auto* window = new TFrmFilters(Automation);
    window->show();
    QTreeWidget* tree = window->Trees[flkIncoming];
    SelectRows(tree, {0});
    // Dropping row 0 on row 3 gives it that position: dave, carol and bob each move up one, and
    // erin lands at index 3, still above the junk rule.
    window->InTreeDragDrop(tree, tree->visualItemRect(tree->topLevelItem(3)).center());
    EXPECT_EQ(IncomingValues(), QStringList({"dave", "carol", "bob", "erin", "<junk>"}));
    // A point just above the lower edge of the viewport lies below the five rows, so the drop hits
    // no item.
    window->InTreeDragDrop(tree, QPoint(5, tree->viewport()->height() - 2));
    EXPECT_EQ(IncomingValues(), QStringList({"dave", "carol", "bob", "erin", "<junk>"})) << "no item: no move";

    // The space key toggles the check box of the current item, and only while the tree has the
    // focus. Row 1 is carol after the move above.
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(1));
    QTest::keyClick(tree, Qt::Key_Space);
    const TtwFilter* carol = Engine.Lists.List(flkIncoming).Rule(1);
    EXPECT_FALSE(carol->Enabled);
    EXPECT_EQ(tree->topLevelItem(1)->foreground(0).color(), tree->palette().color(QPalette::Disabled, QPalette::Text));
    FormsTest::Screenshot(window, QStringLiteral("filters-window-disabled-rule"));
    window->close();
}

TEST_F(FiltersWindow, OkWritesTheFileAndTheJunkSwitch)
{
    auto* window = new TFrmFilters(Automation);
    window->show();
    QTreeWidget* tree = window->Trees[flkIncoming];
    tree->setFocus();
    // Row 4 is the junk rule. Its check box also stands for the program's junk switch, which OK
    // must turn off.
    tree->setCurrentItem(tree->topLevelItem(4));
    QTest::keyClick(tree, Qt::Key_Space);
    QTest::mouseClick(window->BtnOK, Qt::LeftButton);
    EXPECT_FALSE(Program.JunkFilterEnabled);
    // The expected bytes start from the fixture's own file, and only the differences are applied,
    // so any unrelated change made by the save fails the test.
    QByteArray expected = FileBytes(QString(SORLA_TEST_DATA) + QStringLiteral("/filters-eight-sections.ini"));
    QByteArray added;
    // Listed in file order, the reverse of the order in which SetUp added them.
    for (const char* name : {"erin", "dave", "carol"})
        added += QByteArray(name) + ",From,delete,,0,0,,,0,,,move,,0,0,,0,,,move,,0,0,,0,,,move,,0,0,,0,,,move,,0,0,,0,,,"
                                    "move,,0,0,1,0\r\n";
    expected.replace(QByteArray("[Incoming]\r\n"), QByteArray(QByteArray("[Incoming]\r\n") + added));
    // Finds the junk rule's line by its action, then replaces the three characters before the line
    // end: two one-digit fields and the comma between them, now both 0.
    const qsizetype junk = expected.indexOf(",,junk,");
    const qsizetype end = expected.indexOf("\r\n", junk);
    expected.replace(end - 3, 3, "0,0");
    EXPECT_EQ(FileBytes(Engine.Lists.FiltersFile).toStdString(), expected.toStdString());
}

TEST_F(FiltersWindow, AWrongPrivacyPasswordLeavesOnlyCancel)
{
    // Both the switch and the refusing callback must be in place before the window is built and
    // shown.
    Program.PassFilters = true;
    Automation.CheckPrivacyPassword = [] { return false; };
    auto* window = new TFrmFilters(Automation);
    window->show();
    EXPECT_FALSE(window->PnlMain->isVisible());
    EXPECT_TRUE(window->LblPass->isVisible());
    EXPECT_FALSE(window->BtnOK->isEnabled());
    EXPECT_TRUE(window->BtnCancel->isEnabled());
    window->close();
}

} // namespace
