/*
 * Tests the small widget helpers: moving list lines, swapping the screen cursor, filling menus and
 * combo boxes, reading file details and turning a TvdFont into a Qt font. Each test builds its own
 * widgets and checks them through plain Qt calls. The override cursor is the one state shared by
 * the whole application, so the test that sets it also puts it back.
 */
#include "calendar/model/forms/FvdControls.h"
#include "calendar/model/forms/FvdCursors.h"
#include "calendar/model/forms/FvdFontBinding.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Controls, MoveSelectedItemsBetweenLists)
{
    QListWidget source, target;
    source.setSelectionMode(QAbstractItemView::MultiSelection);
    source.addItems({"Home", "Work", "Club"});
    target.addItem(QStringLiteral("Work"));
    source.item(0)->setData(Qt::UserRole, 7);
    source.item(0)->setSelected(true);
    source.item(1)->setSelected(true);
    // "Home" and "Work" both leave the source, but "Work" is already in the target and is not
    // added twice, so the target ends with two lines and not three.
    MoveSelectedItems(&source, &target);
    ASSERT_EQ(source.count(), 1);
    EXPECT_EQ(source.item(0)->text(), QStringLiteral("Club"));
    ASSERT_EQ(target.count(), 2);
    EXPECT_EQ(target.item(1)->text(), QStringLiteral("Home"));
    EXPECT_EQ(target.item(1)->data(Qt::UserRole).toInt(), 7) << "the item keeps what it carries";

    target.setCurrentRow(1);
    target.item(1)->setSelected(true);
    MoveListItem(&target, -1);
    EXPECT_EQ(target.item(0)->text(), QStringLiteral("Home"));
    EXPECT_EQ(target.currentRow(), 0);
    // The line is at row 0 now, so a further step up would lead to row -1.
    MoveListItem(&target, -1);
    EXPECT_EQ(target.item(0)->text(), QStringLiteral("Home")) << "outside the list: nothing";
}

TEST(Controls, ScreenCursorMenusAndCombos)
{
    SetScreenCursor(VdCursor(crVdDrag));
    SetScreenCursor(QCursor(Qt::WaitCursor));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Two cursors were set and one restore removes the override entirely.
    RestoreScreenCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "one saved cursor, not a stack";

    QMenu menu;
    int clicks = 0;
    QAction* item = CreateMenuItem(&menu, QStringLiteral("&Today"), 3, [&] { ++clicks; });
    EXPECT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(item->data().toInt(), 3);
    item->trigger();
    EXPECT_EQ(clicks, 1);
    QMenu* sub = menu.addMenu(QStringLiteral("View"));
    // The submenu is reached through its menu action, and the empty callback must be accepted.
    CreateMenuItem(sub->menuAction(), QStringLiteral("Day"), -1, {});
    EXPECT_EQ(sub->actions().size(), 1);
    ClearPopupMenu(&menu);
    EXPECT_TRUE(menu.actions().isEmpty());

    QComboBox combo;
    FillDurationCombo(&combo);
    EXPECT_EQ(combo.count(), 28);
    FillCountryList(&combo);
    EXPECT_EQ(combo.count(), 37);
}

TEST(Controls, ShellFileInfoAndFonts)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("agenda.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello\n");
    // Closed first, so that the text is on disk before the file is looked up.
    f.close();
    const TShellFileInfo info = GetShellFileInfo(file, true);
    EXPECT_EQ(info.DisplayName, QStringLiteral("agenda.txt"));
    EXPECT_FALSE(info.TypeName.isEmpty());
    EXPECT_EQ(info.IconSize, QSize(32, 32));
    EXPECT_EQ(GetShellFileInfo(file, false).IconSize, QSize(16, 16));

    TvdFont font;
    font.SetStyle(fsBold);
    const QFont qfont = ToQFont(font);
    EXPECT_TRUE(qfont.bold());
    EXPECT_EQ(qfont.pointSize(), 8);
    EXPECT_NE(qfont.family(), QStringLiteral("Tahoma")) << "resolved to an installed face";
    QWidget control;
    // Bound before the Assign below, so that the source has a change handler to pass on.
    BindFontToControl(font, &control);
    TvdFont copy;
    copy.Assign(font);
    EXPECT_TRUE(bool(copy.OnChange)) << "the copy repaints the source's control";
}
