// The list's tab operations on the frame's tab bar, driven by clicks.
#include "../ListTestSupport.h"
#include "mail/ui/forms/FIndexTabs.h"
#include "shell/forms/FAppTabs.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QMenu>
#include <QTest>

// Runs the tab operations on a visible tab bar over four top-level folders, of which only In
// starts pinned, through its Sticky flag. Tabs looks folders up in the tree by path, so a path the
// tree doesn't know gets no tab. The tests read the outcome from the captions and the current
// index. The close and pin commands work on the current tab, which is why ClickTab goes before
// them.
class FolderTabs : public TListFixture {
protected:
    void SetUp() override
    {
        TListFixture::SetUp();
        In = AddBox(QStringLiteral("In"), nullptr, mtIn);
        In->Sticky = true;
        Work = AddBox(QStringLiteral("Work"));
        Home = AddBox(QStringLiteral("Home, and Garden"));
        Old = AddBox(QStringLiteral("Old"));
        Bar.resize(600, 26);
        Bar.show();
    }
    QStringList Captions() const
    {
        QStringList c;
        for (int i = 0; i < Bar.count(); ++i)
            c << Bar.tabText(i);
        return c;
    }
    void ClickTab(int index)
    {
        QTest::mouseClick(&Bar, Qt::LeftButton, {}, Bar.tabRect(index).center());
        ASSERT_EQ(Bar.currentIndex(), index);
    }

    TtwMailbox *In = nullptr, *Work = nullptr, *Home = nullptr, *Old = nullptr;
    // Bar stands before Tabs because Tabs is constructed on it and has to be destroyed first.
    TFolderTabBar Bar{Settings.Skin};
    TFolderTabs Tabs{Bar, [this](const QString& path) { return Tree.FindMailbox(path); }};
};

TEST_F(FolderTabs, ReuseTakesTheFirstUnpinnedTabNeverAPinnedOne)
{
    // The bar has no tabs yet; ClearTabs gives the pinned folder its tab.
    Tabs.ClearTabs();
    EXPECT_EQ(Captions(), QStringList{"In"});
    Tabs.AddTab(Work, true, true);
    EXPECT_EQ(Captions(), (QStringList{"In", "Work"})) << "all tabs pinned: a new tab";
    Tabs.AddTab(Old, true, true);
    EXPECT_EQ(Captions(), (QStringList{"In", "Old"})) << "the unpinned tab is reused";
    // With false as the last argument Old is not reused, although it is unpinned, and a third tab
    // is added.
    Tabs.AddTab(Work, true, false);
    EXPECT_EQ(Captions(), (QStringList{"In", "Old", "Work"}));
    Tabs.AddTab(Old, true, true);
    EXPECT_EQ(Bar.currentIndex(), 1) << "a folder with a tab activates it";
    FormsTest::Screenshot(&Bar, QStringLiteral("list-tabs"));
}

TEST_F(FolderTabs, TheTabListSkipsMissingPathsAndKeepsCommas)
{
    // A name that contains a comma is quoted. Gone has no mailbox, so it is dropped and does not
    // come back in GetTabList.
    Tabs.SetTabList(QStringLiteral("In,\"Home, and Garden\",Gone,Work"));
    EXPECT_EQ(Captions(), (QStringList{"In", "Home, and Garden", "Work"}));
    EXPECT_EQ(Tabs.GetTabList(), QStringLiteral("In,\"Home, and Garden\",Work"));
    Tabs.SetTabList(Tabs.GetTabList());
    EXPECT_EQ(Captions(), (QStringList{"In", "Home, and Garden", "Work"}));
}

TEST_F(FolderTabs, ClosingOthersKeepsPinnedTabsUnlessAllAreAsked)
{
    Tabs.SetTabList(QStringLiteral("In,Work,Old"));
    ClickTab(2);
    Tabs.CloseOthers1Click();
    EXPECT_EQ(Captions(), (QStringList{"In", "Old"}));
    Tabs.AddTab(Work, false, false);
    // The tabs are now In, Old, Work, so index 1 is Old. CloseAll1Click keeps this current tab and
    // closes even the pinned In.
    ClickTab(1);
    Tabs.CloseAll1Click();
    EXPECT_EQ(Captions(), (QStringList{"Old"}));
    Tabs.MenuClosePageClick();
    EXPECT_EQ(Captions(), (QStringList{"Old"})) << "the only tab stays";

    ClickTab(0);
    Tabs.MenuPinClick();
    EXPECT_TRUE(Old->Sticky);
    EXPECT_TRUE(Tabs.PinChecked);
    EXPECT_TRUE(Old->SettingsChanged);
}

TEST_F(FolderTabs, TheFolderMenuNamesEveryLocalFolderByPath)
{
    AddBox(QStringLiteral("Child"), Work);
    QMenu menu;
    QStringList opened;
    TFolderTabs::AddMailboxesMenu(menu, Tree, false, [&](const QString& path) { opened << path; });
    QAction* work = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == u"Work")
            work = a;
    ASSERT_NE(work, nullptr);
    ASSERT_NE(work->menu(), nullptr);
    const QList<QAction*> sub = work->menu()->actions();
    // The submenu holds Work's own entry, a separator and then Child. A folder with children needs
    // the first entry, as its item in the parent menu only opens the submenu.
    ASSERT_EQ(sub.size(), 3);
    EXPECT_TRUE(sub[1]->isSeparator());
    sub[2]->trigger();
    sub[0]->trigger();
    EXPECT_EQ(opened, (QStringList{"Work\\Child", "Work"}));
    EXPECT_EQ(sub[2]->toolTip(), QStringLiteral("Work\\Child"));
}
