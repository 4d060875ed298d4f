/*
 * Tests the two windows of a program start: the splash window and the prompt with Yes, No and a
 * tick box. The splash is tested through its static helpers for arguments, date and hit areas, and
 * then live, with Init deciding from the arguments whether it shows. The prompt runs its own modal
 * loop, so each test first registers with FormsTest::WhenModal what to do with the open window,
 * and then makes the call that blocks until an answer is given.
 */
#include "FormsTestSupport.h"
#include "shell/forms/FDefaultMailer.h"
#include "shell/forms/FSplashPIM.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

TEST(Splash, ArgumentsThatHideIt)
{
    EXPECT_TRUE(TFrmSplashPIM::SplashWanted({"/c", "mail.eml2"}));
    // Both prefixes, "/" and "-", count, and the case of the letters does not.
    for (const char* arg : {"/nosplash", "-NoSplash", "/EML", "-eml"})
        EXPECT_FALSE(TFrmSplashPIM::SplashWanted({"x", arg})) << arg;
    TFrmSplashPIM splash;
    // Init looks at the arguments itself, so a caller need not ask SplashWanted first.
    splash.Init({"/eml", "file.eml"});
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, PictureDateAndProgress)
{
    TFrmSplashPIM splash;
    EXPECT_FALSE(splash.Image->pixmap().isNull()) << "our own picture";
    EXPECT_EQ(splash.size(), splash.Image->pixmap().size()) << "the log stays below the picture";
    EXPECT_EQ(splash.geometry().center(), splash.screen()->availableGeometry().center()) << "on the screen's middle";
    // 11 December 2026 is a Friday. The weekday is expected in English, the month in the language
    // of the system locale.
    EXPECT_EQ(TFrmSplashPIM::DateLine(QDate(2026, 12, 11)),
              "Friday, 11 " + QLocale::system().standaloneMonthName(12, QLocale::LongFormat));
    splash.Init({});
    EXPECT_TRUE(splash.isVisible());
    splash.SetVersion("Version 2.0");
    splash.SetProgress("Loading mailboxes...");
    splash.SetProgress("Loading filters...");
    EXPECT_EQ(splash.ProgressLabel->text(), "Loading filters...");
    // The label holds just the latest text, while the log gathers them in order, one per line.
    EXPECT_EQ(splash.Memo->toPlainText(), "Loading mailboxes...\nLoading filters...");
    FormsTest::Screenshot(&splash, "splash");
    QTest::mouseClick(splash.BtnClose, Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, DragInsideResizeFromBorder)
{
    EXPECT_EQ(TFrmSplashPIM::HitTest({200, 100}, {420, 240}), TFrmSplashPIM::THitArea::Caption);
    // In a window of 420 by 240, x = 3 is near the left edge and, below, y = 236 is 4 pixels from
    // the bottom; both give the same resize area.
    EXPECT_EQ(TFrmSplashPIM::HitTest({3, 100}, {420, 240}), TFrmSplashPIM::THitArea::BottomRight);
    EXPECT_EQ(TFrmSplashPIM::HitTest({200, 236}, {420, 240}), TFrmSplashPIM::THitArea::BottomRight);

    TFrmSplashPIM splash;
    splash.move(50, 50);
    splash.Init({});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    const QPoint start = splash.pos();
    QTest::mousePress(&splash, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseMove(&splash, QPoint(230, 120));
    // The release point counts from the window's new corner. Taken as a further step it would add
    // to the 30 and 20 already moved.
    QTest::mouseRelease(&splash, Qt::LeftButton, {}, QPoint(230, 120));
    EXPECT_EQ(splash.pos(), start + QPoint(30, 20)) << "dragged by an inner point";

    const QSize size = splash.size();
    QTest::mousePress(&splash, Qt::LeftButton, {}, QPoint(2, 100));
    // The pointer goes from (2, 100) to (42, 160), so the size grows by 40 and 60, although the
    // left edge was the one gripped.
    QTest::mouseMove(&splash, QPoint(42, 160));
    QTest::mouseRelease(&splash, Qt::LeftButton, {}, QPoint(42, 160));
    EXPECT_EQ(splash.size(), size + QSize(40, 60)) << "the left border resizes as the bottom-right corner";
    EXPECT_EQ(splash.Memo->x() + splash.Memo->width(), splash.width()) << "the log fills to the right";
}

TEST(DefaultMailer, AnswersAndDontAskAgain)
{
    struct Case { const char* button; bool tick; bool yes; bool askAgain; };
    const Case cases[] = {
        {"BtnYes", false, true, true},
        {"BtnNo", true, false, false},
        {"Button1", false, false, true}, // Cancel counts as No
    };
    for (const Case& c : cases) {
        // Registered before the prompt opens, because ShowGenericPrompt does not return until the
        // window is answered. The tick comes first, as the button ends the window.
        FormsTest::WhenModal([&](QWidget* modal) {
            if (c.tick)
                QTest::mouseClick(modal->findChild<QCheckBox*>("cbDontAsk"), Qt::LeftButton);
            QTest::mouseClick(modal->findChild<QPushButton*>(c.button), Qt::LeftButton);
        });
        // Starts as the opposite of the expected value, so the check fails if the prompt leaves it
        // unwritten.
        bool askAgain = !c.askAgain;
        EXPECT_EQ(ShowGenericPrompt("Data Migration", "Move your data?", &askAgain), c.yes) << c.button;
        EXPECT_EQ(askAgain, c.askAgain) << c.button;
    }
}

TEST(DefaultMailer, SizedToTheQuestion)
{
    TFrmDefaultMailer prompt("Sorla");
    EXPECT_EQ(prompt.windowTitle(), "Setup Default Mailer");
    EXPECT_TRUE(prompt.Lbl->text().startsWith("Sorla is not setup to be your default mailer.\n"));
    FormsTest::WhenModal([&](QWidget* modal) {
        FormsTest::Screenshot(modal, "generic-prompt");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    const QString text = "A much longer question that makes the window wider than its buttons need it to be";
    bool askAgain = false;
    EXPECT_FALSE(prompt.GenericPrompt("Data Migration", text, &askAgain)) << "Escape answers No";
    EXPECT_EQ(prompt.windowTitle(), "Data Migration");
    // This question is wide enough that the label sets the width, with 20 pixels to its right; the
    // height is the label's plus 130.
    EXPECT_EQ(prompt.width(), prompt.Lbl->x() + prompt.Lbl->width() + 20);
    EXPECT_EQ(prompt.height(), prompt.Lbl->height() + 130);
}
