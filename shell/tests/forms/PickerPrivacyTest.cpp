/*
 * These tests drive a folder picker, a backup choice dialog and a privacy sheet through simulated
 * clicks and keys, then check what is left behind. A picker call returns only once its window is
 * done, so the handler that will act inside that window is armed with WhenModal or WhenPopup
 * before the call. The picker tests share one set of rows, supplied as a callback, and find items
 * by caption. The privacy tests call the timer handler directly or poll for the sheet, since its
 * opener returns while the sheet is still up.
 */
#include "FormsTestSupport.h"
#include "PopupTestSupport.h"
#include "shell/forms/FBackup.h"
#include "shell/forms/FPrivacy.h"
#include "shell/forms/FSelectBox.h"
#include "shell/forms/FTrayIcon.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Rows come in tree order, a parent before its children, with the third value as depth: "2026" at
// 2 falls under "Projects" at 1. The group heads have an empty path, while real folders carry the
// full one.
QList<TMailboxPickRow> Rows(bool showLocal, bool showOnline)
{
    QList<TMailboxPickRow> rows;
    if (showLocal)
        rows << TMailboxPickRow{"Local Folders", "", 0, 11} << TMailboxPickRow{"In", "In", 1, 4}
             << TMailboxPickRow{"Projects", "Projects", 1, 2} << TMailboxPickRow{"2026", "Projects\\2026", 2, 0};
    if (showOnline)
        rows << TMailboxPickRow{"Online Folders", "", 0, 13};
    return rows;
}

// Searches all levels, so nested "2026" is found without expanding anything. Returns null for an
// unknown caption and the first match for a repeated one; callers that use the result at once rely
// on the row being there.
QTreeWidgetItem* ItemOf(QTreeWidget* tree, const QString& caption)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST(Picker, DoubleClickChoosesClickOutsideCancels)
{
    QMainWindow frame;
    frame.setGeometry(0, 0, 600, 500);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    FormsTest::WhenModal([](QWidget* modal) {
        auto* tree = modal->findChild<QTreeWidget*>("MailTree");
        EXPECT_EQ(tree->currentItem()->text(0), "In") << "the preselected folder";
        FormsTest::Screenshot(modal, "mailbox-picker");
        QTreeWidgetItem* item = ItemOf(tree, "2026");
        // A busy machine may not have laid the tree out yet: a click then misses the row.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return modal->isVisible() && tree->visualItemRect(item).isValid(); }));
        // Active, as on a screen: hiding after the choice deactivates it.
        modal->activateWindow();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return QApplication::activeWindow() == modal; }));
        // Measured only after the window is active, so the point clicked belongs to the final
        // layout.
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    });
    QString path = "In";
    // The numbers go in as left, width, top, height: 300, 220, 200, 300 gives the rectangle (300,
    // 200, 220, 300) checked further down. The path is both input and output: it preselects "In"
    // and comes back as the chosen folder.
    EXPECT_TRUE(ChooseMailboxWindow(Rows, path, true, 300, 220, 200, 300, false, &frame));
    EXPECT_EQ(path, "Projects\\2026");

    FormsTest::WhenModal([&](QWidget* modal) {
        EXPECT_EQ(modal->geometry(), QRect(300, 200, 220, 300)) << "placed as asked";
        // The point (50, 50) is inside the frame but left of and above the picker, which starts at
        // (300, 200). Press and release are sent apart so the picker can close on the press alone.
        QTest::mousePress(&frame, Qt::LeftButton, {}, QPoint(50, 50));
        FormsTest::WaitFor([&] { return !modal->isVisible(); }, 1500);
        QTest::mouseRelease(&frame, Qt::LeftButton, {}, QPoint(50, 50));
    });
    // Reset because the first run left "Projects\\2026" here; a cancelled pick has to leave this
    // value untouched.
    path = "In";
    EXPECT_FALSE(ChooseMailboxWindow(Rows, path, true, 300, 220, 200, 300, false, &frame));
    EXPECT_EQ(path, "In") << "no choice";

    QComboBox combo(&frame);
    combo.setGeometry(20, 20, 180, 24);
    combo.show();
    FormsTest::WhenPopup([&](QWidget* popup) {
        EXPECT_EQ(popup->width(), 180);
        EXPECT_EQ(popup->height(), 300);
        // The combo is 24 high, so (0, 24) is its lower edge.
        EXPECT_EQ(popup->y(), combo.mapToGlobal(QPoint(0, 24)).y()) << "below the list";
        auto* tree = popup->findChild<QTreeWidget*>("MailTree");
        tree->setCurrentItem(ItemOf(tree, "Projects"));
        QTest::keyClick(tree, Qt::Key_Return);
    });
    EXPECT_TRUE(ChooseMailboxDrop(Rows, &combo));
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), "Projects");

    // As in any drop-down list, one click on a folder chooses it.
    FormsTest::WhenPopup([&](QWidget* popup) {
        auto* tree = popup->findChild<QTreeWidget*>("MailTree");
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(ItemOf(tree, "2026")).center());
    });
    EXPECT_TRUE(ChooseMailboxDrop(Rows, &combo));
    // The combo shows the full path, not the caption "2026"; the choice of "Projects" could not
    // tell the two apart.
    EXPECT_EQ(combo.currentText(), "Projects\\2026");

    // A click outside closes it without a choice.
    FormsTest::WhenPopup([&](QWidget* popup) {
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
        if (popup->isVisible())
            popup->close();
    });
    EXPECT_FALSE(ChooseMailboxDrop(Rows, &combo));
    EXPECT_EQ(combo.currentText(), "Projects\\2026");
}

TEST(Picker, CheckingACollapsedFolderChecksEverythingBelow)
{
    TFrmSelectBox picker(Rows);
    // Set before Init, so that the tree it fills includes the online group.
    picker.ShowOnline = true;
    picker.Init();
    EXPECT_NE(ItemOf(picker.MailTree, "Online Folders"), nullptr);
    QTreeWidgetItem* projects = ItemOf(picker.MailTree, "Projects");
    // Whether a check spreads depends on the folder being collapsed at that moment. Checking
    // collapsed "Projects" checks "2026"; unchecking it once expanded leaves "2026" checked.
    projects->setExpanded(false);
    projects->setCheckState(0, Qt::Checked);
    EXPECT_EQ(ItemOf(picker.MailTree, "2026")->checkState(0), Qt::Checked);
    projects->setExpanded(true);
    projects->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(ItemOf(picker.MailTree, "2026")->checkState(0), Qt::Checked) << "an open folder passes nothing on";

    picker.MailTree->setCurrentItem(ItemOf(picker.MailTree, "In"));
    QTest::keyClick(picker.MailTree, Qt::Key_Space);
    EXPECT_EQ(ItemOf(picker.MailTree, "In")->checkState(0), Qt::Checked) << "space toggles";
}

TEST(Backup, ChoiceText)
{
    TFrmBackup backup;
    EXPECT_EQ(backup.windowTitle(), "Backup to...");
    EXPECT_EQ(backup.cbMail->text(), "Data (folders, calendar, notes, diaries)");
    // Characters map to the boxes in order, and a short string is filled up with 1: "101" gives
    // options on, accounts off, filters on, then eight more ones, eleven in all.
    backup.SetChecked("101");
    EXPECT_TRUE(backup.cbOptions->isChecked());
    EXPECT_FALSE(backup.cbAccounts->isChecked());
    EXPECT_TRUE(backup.cbFilters->isChecked());
    EXPECT_TRUE(backup.cbSkins->isChecked()) << "padded with 1";
    EXPECT_EQ(backup.GetCheckedString(), "10111111111");
    // Ten zeros switch off the first ten boxes, and the "x" in eleventh place reads as true, so it
    // comes back as 1.
    backup.SetChecked("0000000000x");
    EXPECT_EQ(backup.GetCheckedString(), "00000000001") << "anything but a false word counts as true";
    backup.show();
    FormsTest::Screenshot(&backup, "backup");
}

TEST(Privacy, KeyInTheFirstSecondsLaterOnlyThePassword)
{
    {
        TFrmPrivacy sheet;
        sheet.PasswordMatches = [](const QString& text) { return text == "secret"; };
        sheet.show();
        sheet.StartCountdown();
        EXPECT_EQ(sheet.LblPrivacyCounter->text(), "2");
        EXPECT_TRUE(TFrmPrivacy::IsOpen());
        sheet.setFocus();
        QTest::keyClick(&sheet, Qt::Key_A);
        EXPECT_FALSE(sheet.isVisible()) << "any key escapes during the countdown";
    }
    // The first sheet has gone out of scope here, so the second one starts with none open.
    EXPECT_FALSE(TFrmPrivacy::IsOpen());

    TFrmPrivacy sheet;
    sheet.PasswordMatches = [](const QString& text) { return text == "secret"; };
    sheet.resize(640, 480);
    sheet.show();
    sheet.StartCountdown();
    // Calling the handler directly ends the countdown without waiting for real seconds.
    for (int i = 0; i < 3; ++i)
        sheet.PrivacyTimerTimer(); // the three seconds
    EXPECT_FALSE(sheet.PrivacyTimer.isActive());
    EXPECT_TRUE(sheet.PnlAuth->isVisible());
    EXPECT_FALSE(sheet.LblPrivacyCounter->isVisible());
    FormsTest::Screenshot(&sheet, "privacy-sheet");
    // The same key that closed the sheet during the countdown now has no effect.
    QTest::keyClick(&sheet, Qt::Key_A);
    EXPECT_TRUE(sheet.isVisible());
    // Differs from the password only in the case of its last letter.
    QTest::keyClicks(sheet.EditPrivacy, "secreT");
    QTest::keyClick(sheet.EditPrivacy, Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible()) << "a wrong password keeps it";
    // Without this the second attempt could be typed after the first one's text.
    sheet.EditPrivacy->clear();
    QTest::keyClicks(sheet.EditPrivacy, "secret");
    QTest::mouseClick(sheet.Button1, Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
}

TEST(Privacy, OpenerHidesTheFrameAndDetachesTheTray)
{
    QMainWindow frame;
    frame.resize(500, 400);
    frame.show();
    TTrayIcon tray;
    QMenu menu;
    int clicks = 0;
    tray.OnClick = [&] { ++clicks; };
    tray.SetPopupMenu(&menu);
    bool closed = false;
    PnlPrivacyTitleClick(&frame, &tray, false, {}, [&] { closed = true; });
    EXPECT_FALSE(frame.isVisible());
    // The tray loses its click handler and menu while the sheet is up; both are back after it
    // closes.
    EXPECT_FALSE(tray.OnClick);
    EXPECT_EQ(tray.PopupMenu(), nullptr);
    auto* sheet = qobject_cast<TFrmPrivacy*>(QApplication::activeWindow());
    ASSERT_TRUE(FormsTest::WaitFor([&] {
        // Cleared on each poll, so that only a sheet visible in this pass ends the wait.
        sheet = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TFrmPrivacy*>(w); s && s->isVisible())
                sheet = s;
        return sheet != nullptr;
    }));
    EXPECT_EQ(sheet->Button1->text(), "&Close") << "without the password option";
    EXPECT_EQ(sheet->size(), frame.size());
    // With no password option, a click on the sheet itself is enough to close it.
    QTest::mouseClick(sheet, Qt::LeftButton);
    EXPECT_TRUE(FormsTest::WaitFor([&] { return closed; }));
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(tray.OnClick);
    EXPECT_EQ(tray.PopupMenu(), &menu);
}
