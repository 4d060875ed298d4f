/*
 * Tests the tray from its single parts up to the whole kit: the icon with its click handling, the
 * menu and new-mail notice over a frame, and the kit that joins them. Clicks are emitted as
 * signals of the system tray icon and animation steps are made by calling TimerTick, so no real
 * tray is needed. The offscreen desktop has none, which is why hiding the program is expected to
 * minimise the frame. The menu refreshes its texts and enabled states when PopupAppPopup runs, so
 * a changed state shows after the next call.
 */
#include "FormsTestSupport.h"
#include "shell/CSettingsSections.h"
#include "shell/CTrayClicks.h"
#include "shell/CTrayAnimation.h"
#include "shell/forms/FTrayIcon.h"
#include "shell/forms/FTrayKit.h"
#include "shell/forms/FTrayMenu.h"

#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

TEST(TrayIcon, ClicksTipAndPicture)
{
    TTrayIcon tray;
    int single = 0, dbl = 0;
    tray.OnClick = [&] { ++single; };
    tray.OnDblClick = [&] { ++dbl; };
    // A double click arrives as a Trigger followed by a DoubleClick. The first is held back as
    // pending, so the second can still cancel it.
    Q_EMIT tray.Icon().activated(QSystemTrayIcon::Trigger);
    Q_EMIT tray.Icon().activated(QSystemTrayIcon::DoubleClick);
    const auto* clicks = tray.findChild<TTrayClicks*>();
    ASSERT_NE(clicks, nullptr);
    // The press waits out the double-click time before it counts as a click.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return !clicks->ClickPending(); }));
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(single, 0) << "a double click fires no click";
    Q_EMIT tray.Icon().activated(QSystemTrayIcon::Trigger);
    // Still zero right after the signal: a lone click counts once the double-click time has
    // passed.
    EXPECT_EQ(single, 0);
    EXPECT_TRUE(FormsTest::WaitFor([&] { return single == 1; }));

    // 70 characters go in and 62 remain.
    tray.SetToolTip(QString(70, QLatin1Char('m')));
    EXPECT_EQ(tray.ToolTip().size(), 62);
    tray.SetIconName("TRAYICONNEW_2");
    EXPECT_FALSE(tray.Icon().icon().isNull());
    tray.SetIconName("TRAYICONCHECK_0");
    EXPECT_TRUE(tray.Icon().icon().isNull()) << "no artwork of that name: an empty icon";
    tray.SetActive(true);
    // Repeating the call must leave the icon active, not flip it.
    tray.SetActive(true);
    EXPECT_TRUE(tray.Active());
}

TEST(TrayIcon, MenuAndNoticeOverTheFrame)
{
    TProgramSettings program;
    TTrayAnimation animation(program);
    QMainWindow frame;
    frame.resize(400, 300);
    frame.show();
    TWidgetTrayFrame trayFrame(&frame);
    TTrayControl control(trayFrame, animation, program);
    int checks = 0;
    TTrayCommands commands;
    commands.CheckMail = [&] { ++checks; };
    bool closing = true;
    // An empty body still counts as a bound command, so ExitLocked alone is what disables the Exit
    // item below.
    commands.Exit = [] {};
    commands.ExitLocked = [&] { return closing; };
    int cancels = 0;
    bool busy = false;
    commands.Cancel = [&] { ++cancels; };
    commands.Busy = [&] { return busy; };
    // The commands refer to the counters and flags above, which therefore have to be declared
    // before the menu and outlive it.
    TTrayMenu menu(control, commands);

    menu.PopupAppPopup();
    EXPECT_EQ(menu.HideApplication1->text(), "&Hide Application");
    EXPECT_FALSE(menu.Exit1->isEnabled()) << "locked while closing";
    const QList<QAction*> items = menu.actions();
    // The checks below address items by position, so the count is asserted first; a new menu item
    // shifts these numbers.
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items[3]->text(), "&Check Mail");
    EXPECT_TRUE(items[3]->isEnabled());
    EXPECT_FALSE(items[2]->isEnabled()) << "New Message is not bound yet";
    items[3]->trigger();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(menu.CancelProcess->text(), "&Cancel");
    EXPECT_FALSE(menu.CancelProcess->isEnabled()) << "no network work runs";
    busy = true;
    // Changing busy does nothing to an item already built; opening the menu again reads it.
    menu.PopupAppPopup();
    ASSERT_TRUE(menu.CancelProcess->isEnabled());
    menu.CancelProcess->trigger();
    EXPECT_EQ(cancels, 1);

    // The offscreen desktop has no tray: "Hide Application" minimises.
    ASSERT_FALSE(TTrayIcon::Available());
    menu.HideApplication1->trigger();
    EXPECT_TRUE(frame.isVisible()) << "never hidden where there is no tray to come back from";
    EXPECT_TRUE(frame.isMinimized());
    menu.PopupAppPopup();
    EXPECT_EQ(menu.HideApplication1->text(), "S&how Application");
    menu.HideApplication1->trigger();
    EXPECT_FALSE(frame.isMinimized());

    TNewMailNotice notice;
    notice.Show(&frame);
    QMessageBox* box = notice.Box();
    ASSERT_NE(box, nullptr);
    // A second notice while the first is open must reuse its box, so repeated new mail does not
    // pile up windows.
    notice.Show(&frame);
    EXPECT_EQ(notice.Box(), box) << "one notice at a time";
    EXPECT_EQ(box->text(), "You have new mail!");
    EXPECT_EQ(box->windowTitle(), "New Mail Received");
    EXPECT_FALSE(box->isModal());
    FormsTest::Screenshot(box, "new-mail-notice");
    QTest::keyClick(box, Qt::Key_Return);
    // Closing frees the box, so the local pointer is no longer used from here on; the notice is
    // asked instead.
    EXPECT_TRUE(FormsTest::WaitFor([&] { return notice.Box() == nullptr; })) << "closing frees it";
}

TEST(TrayIcon, KitFollowsTheFramesMinimiseAndRestore)
{
    TProgramSettings program;
    program.MinToTray = true;
    QMainWindow frame;
    frame.resize(300, 200);
    QWidget help;
    help.resize(100, 50);
    frame.show();
    help.show();
    TTrayAnimation animation(program);
    // The help window is passed as a function, so the kit asks for it when needed rather than
    // holding a pointer from the start.
    TTrayKit kit(&frame, animation, program, QDir::tempPath(), [&] { return &help; });
    kit.SetCommands({});
    kit.Activate("Sorla - a long tool tip that is cut after its sixty-second character");
    EXPECT_EQ(kit.TrayIcon.IconName(), "TRAYICON_0");
    EXPECT_EQ(kit.TrayIcon.ToolTip().size(), 62);
    EXPECT_EQ(kit.TrayIcon.PopupMenu(), kit.PopupApp());

    frame.showMinimized();
    EXPECT_TRUE(FormsTest::WaitFor([&] { return !help.isVisible(); })) << "minimising hides the floating help";
    // MinToTray is set, but hiding the frame without a tray would leave no way to bring it back.
    EXPECT_TRUE(frame.isVisible()) << "no tray here: minimised, not hidden";
    frame.showNormal();
    EXPECT_TRUE(FormsTest::WaitFor([&] { return help.isVisible(); }));

    kit.Animation.AnimateCheckMail();
    // One step made by hand moves the animation from its start to picture 1, without waiting for
    // the timer.
    kit.Animation.TimerTick();
    EXPECT_EQ(kit.TrayIcon.IconName(), "TRAYICONCHECK_1");
    kit.Control.TrayIconClick();
    EXPECT_TRUE(kit.Animation.TimerAnim.isActive()) << "a click stops only the new-mail animation";
}
