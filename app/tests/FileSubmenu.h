// An item of a frame menu, the File menu or one of its submenus run by keys
// as a user would: the menu's Alt key, Right into the submenu, Return on the
// item.
#pragma once
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

// Opens the menu by its Alt key and runs the item with Return.
inline void RunMenuItem(TFrmApp& app, Qt::Key altKey, const QString& menu, const QString& item)
{
    QMenu* opened = app.Menus->Menu(menu);
    QTest::keyClick(&app, altKey, Qt::AltModifier);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return opened->isVisible(); }));
    opened->setActiveAction(app.Menus->Action(item));
    QTest::keyClick(opened, Qt::Key_Return);
}

inline QMenu* OpenFileMenu(TFrmApp& app)
{
    QMenu* file = app.Menus->Menu(QStringLiteral("File1"));
    // Active again, as after a dialog closed, so its keys reach it.
    app.activateWindow();
    QApplication::setActiveWindow(&app);
    FormsTest::WaitFor([&] { return QApplication::activeWindow() == &app; }, 1000);
    QTest::keyClick(&app, Qt::Key_F, Qt::AltModifier);
    return FormsTest::WaitFor([&] { return file->isVisible(); }) ? file : nullptr;
}

inline void RunFileMenuItem(TFrmApp& app, const QString& item)
{
    QMenu* file = OpenFileMenu(app);
    ASSERT_NE(file, nullptr);
    file->setActiveAction(app.Menus->Action(item));
    QTest::keyClick(file, Qt::Key_Return);
}

inline void RunFileSubmenuItem(TFrmApp& app, const QString& submenu, const QString& item)
{
    QMenu* file = OpenFileMenu(app);
    ASSERT_NE(file, nullptr);
    QMenu* sub = app.Menus->Menu(submenu);
    file->setActiveAction(sub->menuAction());
    QTest::keyClick(file, Qt::Key_Right);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return sub->isVisible(); }));
    sub->setActiveAction(app.Menus->Action(item));
    QTest::keyClick(sub, Qt::Key_Return);
}
