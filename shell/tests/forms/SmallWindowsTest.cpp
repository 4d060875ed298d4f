/*
 * Drives the small helper windows with simulated keys, clicks and focus changes: the hint, the log
 * window, the copy progress and the HTML windows. Each test makes its own window, acts on it as a
 * user would and reads the result from its public widgets. Effects that arrive through the event
 * loop, such as closing on a focus change or on a timer, are polled with FormsTest::WaitFor, while
 * direct effects are checked at once. The hint test depends on its order, since each stage needs
 * the window opened or activated by the one before.
 */
#include "FormsTestSupport.h"
#include "shell/forms/FCopyProgress.h"
#include "shell/forms/FDialog.h"
#include "shell/forms/FHTMLDialog.h"
#include "shell/forms/FHint.h"
#include "shell/forms/FInfo.h"
#include "shell/forms/FPopupView.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

TEST(Hint, ClosesAfterItsTimeOnClickAndOnLateFocusChange)
{
    TFrmHint hint;
    // Constructing the window is enough for FrmHint() to return it, before anything is shown.
    EXPECT_EQ(FrmHint(), &hint);
    hint.Popup("Folder cannot be moved", QPoint(100, 100));
    // A window can lose the focus only after it has had it, so the focus checks below need this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hint));
    EXPECT_EQ(hint.size(), QSize(180, 36));
    EXPECT_EQ(hint.Timer.interval(), 4000);
    EXPECT_TRUE(hint.Timer.isActive());
    FormsTest::Screenshot(&hint, "hint");

    // Another window takes the focus during the first half second: still open.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(hint.isVisible());

    // Activated again, and a focus change after the half second closes it.
    hint.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hint));
    // The limit of 1500 ms leaves room beyond the half second during which a focus change is
    // ignored.
    EXPECT_TRUE(FormsTest::WaitFor([&] { return hint.MayCloseOnDeactivate(); }, 1500));
    other.activateWindow();
    EXPECT_TRUE(FormsTest::WaitFor([&] { return !hint.isVisible(); }));

    hint.Popup("Click me", QPoint(100, 100));
    // The point is the middle of the 180 by 36 window.
    QTest::mouseClick(&hint, Qt::LeftButton, {}, QPoint(90, 18));
    EXPECT_FALSE(hint.isVisible()) << "a click closes it";

    hint.Popup("Wait", QPoint(100, 100));
    hint.Timer.setInterval(30); // the 4 s run out faster
    hint.Timer.start();
    // The limit is well below the normal 4000 ms, so the hint passes only if it closes on the
    // shortened interval.
    EXPECT_TRUE(FormsTest::WaitFor([&] { return !hint.isVisible(); }, 1000));
}

TEST(LogWindow, KeepsTheLast500Lines)
{
    TFrmDialog dialog;
    for (int i = 1; i <= 501; ++i)
        dialog.ShowMessage(QStringLiteral("line %1").arg(i));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Memo->document()->blockCount(), 500);
    EXPECT_EQ(dialog.Memo->document()->firstBlock().text(), "line 2");
    EXPECT_EQ(dialog.Memo->document()->lastBlock().text(), "line 501");

    dialog.ShowMessage("Subject was %subject%");
    EXPECT_EQ(dialog.Memo->document()->lastBlock().text(), "Subject was %subject%") << "no message: unchanged";
    FormsTest::Screenshot(&dialog, "log-window");

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Memo->document()->blockCount(), 500) << "kept across hide and show";
    dialog.cbClear->setChecked(true);
    // Escape has hidden the window; a new message brings it back, so that the Close button has
    // something to close.
    dialog.ShowMessage("again");
    QTest::mouseClick(dialog.BtnClose, Qt::LeftButton);
    EXPECT_TRUE(dialog.Memo->toPlainText().isEmpty()) << "clear on close";
}

TEST(CopyProgress, CancelAndFileName)
{
    EXPECT_FALSE(TFrmCopyProgress::IsOpen());
    TFrmCopyProgress progress;
    // Being open means that an instance exists: this is already true before show().
    EXPECT_TRUE(TFrmCopyProgress::IsOpen());
    progress.show();
    EXPECT_FALSE(progress.Cancelled());
    const QString path = "/home/someone/.local/share/Sorla/Mail/" + QString(40, 'x') + "/archive-2025.mbx";
    progress.SetFilename(path);
    EXPECT_TRUE(progress.LblFilename->text().endsWith("archive-2025.mbx")) << "the file name stays";
    EXPECT_LT(progress.LblFilename->text().size(), path.size());
    // A value above the range ends at the bar's maximum of 100.
    progress.SetProgress(150);
    EXPECT_EQ(progress.ProgressBar->value(), 100);
    FormsTest::Screenshot(&progress, "copy-progress");
    QTest::mouseClick(progress.BtnCancel, Qt::LeftButton);
    EXPECT_TRUE(progress.Cancelled());
}

TEST(HtmlWindows, TextAndLinksWithoutNavigation)
{
    TFrmHTMLDialog box("Sorla");
    box.LoadText("<b>Hello</b> <a href='https://example.org/'>site</a>", "");
    EXPECT_EQ(box.windowTitle(), "Sorla");
    // The box is never shown in this test, so isVisible would be false in either case; isHidden
    // tells the two apart.
    EXPECT_TRUE(box.BtnURL->isHidden()) << "no address: no Visit Website";
    box.LoadText("<p>x</p>", "https://example.org/");
    EXPECT_FALSE(box.BtnURL->isHidden());

    // The popup frees itself when it closes, so it lives on the heap and the QPointer watches for
    // its end. It must not be used after the click.
    TFrmInfo* info = new TFrmInfo;
    QPointer<TFrmInfo> alive(info);
    QStringList clicked;
    info->OnHotSpotClick = [&](const QString& link) { clicked << link; };
    info->LoadSkin("Tahoma", 10, 0x000000, 0xFFFFFF, 0xFF0000);
    info->HTML->setHtml("<p><a href='tavoaddress:x'>first</a></p><p>file <img src='file:///etc/hostname'></p>");
    info->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
    FormsTest::Screenshot(info, "info-popup");
    // find() returns a cursor that stands at the end of "first". Four pixels to the left of it is
    // still on the last letter, and so on the link.
    const QRect link = info->HTML->cursorRect(info->HTML->document()->find("first"));
    QTest::mouseClick(info->HTML->viewport(), Qt::LeftButton, {}, link.center() - QPoint(4, 0));
    EXPECT_EQ(clicked, QStringList({"tavoaddress:x"}));
    EXPECT_TRUE(FormsTest::WaitFor([&] { return alive.isNull(); })) << "a click closes and frees it";
}

TEST(HtmlWindows, PopupViewLoadsOnlyResources)
{
    THtmlPopupView view;
    EXPECT_TRUE(view.loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).isNull());
    EXPECT_TRUE(view.loadResource(QTextDocument::ImageResource, QUrl("https://example.org/a.png")).isNull());
    EXPECT_TRUE(view.loadResource(QTextDocument::ImageResource, QUrl("../../etc/hostname")).isNull());
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl("res://TRAYICON_0")).isNull());

    QStringList handled, mailed;
    auto handle = [&](const QString& link) { handled << link; return true; };
    auto mail = [&](const QString& link) { mailed << link; };
    // The last link has "http:" inside its text but starts with another scheme. It must arrive
    // whole at the general handler, like the web address, and not at the mail one.
    for (const char* link : {"mailto:a@b.example", "https://example.org/", "javascript:alert('http:')"})
        PopupLinkClick(link, mail, handle);
    EXPECT_EQ(mailed, QStringList({"mailto:a@b.example"}));
    EXPECT_EQ(handled, QStringList({"https://example.org/", "javascript:alert('http:')"}))
        << "everything else goes to the program's link handling, which decides";
}
