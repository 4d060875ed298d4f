// An item of the File menu or of one of its submenus run by keys as a user
// would: Alt+F, Right into the submenu, Return on the item.
#pragma once
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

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
