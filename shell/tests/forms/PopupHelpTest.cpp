/*
 * Drives the pop-up windows that show help: the info pop-up owned by its host, the tip window that
 * follows the mouse, and the help browser with its links, buttons, search and command links. The
 * tests build real windows, send them mouse and key events through QTest, and then read the
 * widgets' public state. The browser is reached through static calls, so its tests write a help
 * folder in a temporary directory, ask for the window with that folder, and delete or close it
 * before they end. A host set for the browser stays in force beyond the test, so the tests that
 * set one put an empty host back.
 */
#include "FormsTestSupport.h"
#include "shell/CHelpIndex.h"
#include "shell/CHelpTexts.h"
#include "shell/CSkin.h"
#include "foundation/CIniFile32.h"
#include "foundation/CScopedBinding.h"
#include "shell/forms/FHelp.h"
#include "shell/forms/FHint.h"
#include "shell/forms/FHelpFly.h"
#include "shell/forms/FPopupInfo.h"
#include "shell/forms/FPopupView.h"
#include "shell/tests/RecordingTargets.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QToolButton>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(PopupInfo, HelpTipNearThePointerAndItsLinks)
{
    QMainWindow frame;
    frame.resize(700, 500);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    TPopupInfoHost host(&frame);
    QStringList handled;
    host.HandleLink = [&](const QString& link) { handled << link; return true; };
    // The text before the bar is the title, the rest is the HTML body. The last number is the
    // width the pop-up must take, 260 here.
    host.ShowHelpPopupInfo("Quick Tip|Type to <b>focus</b>.\n<a href=\"https://example.org/help\">More</a>",
                           frame.mapToGlobal(QPoint(40, 300)), true, 400, 260);
    TFrmPopupInfo* popup = host.Popup();
    ASSERT_NE(popup, nullptr);
    TSkin skin;
    // Colours are numbers with red in the lowest byte, so 0x800000 is dark blue and must come out
    // as #000080. White leaves the blend value 0xFFF0F0 as it is, which reads as #f0f0ff in a
    // style sheet.
    skin.MessageBack = 0xFFFFFF;
    skin.MessageText = 0x800000;
    popup->InitSkin(skin, "Tahoma", 9);
    EXPECT_TRUE(popup->HTML->styleSheet().contains("background: #f0f0ff")) << "message back blended with 0xFFF0F0";
    EXPECT_TRUE(popup->HTML->styleSheet().contains("color: #000080"));
    EXPECT_EQ(popup->parentWidget(), &frame) << "inside the frame";
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: the pop-up ends exactly
    // where the point's row, 300, begins.
    EXPECT_EQ(popup->geometry().bottom() + 1, 300) << "shown above the point";
    EXPECT_EQ(popup->width(), 260);
    EXPECT_TRUE(popup->PnlHTMLTop->isVisible());
    FormsTest::Screenshot(&frame, "help-popup");

    // find() returns a cursor that stands at the end of the match, so its rectangle lies just
    // behind the last letter. Four pixels to the left puts the click on the link itself.
    const QRect more = popup->HTML->cursorRect(popup->HTML->document()->find("More"));
    QTest::mouseClick(popup->HTML->viewport(), Qt::LeftButton, {}, more.center() - QPoint(4, 0));
    EXPECT_EQ(handled, QStringList({"https://example.org/help"}));

    // The window is freed through the event loop and not inside the click, so the test waits on a
    // QPointer, which turns null by itself. The plain popup pointer must not be used after this.
    QPointer<TFrmPopupInfo> alive(popup);
    QTest::mouseClick(popup->PnlCloseHTML, Qt::LeftButton);
    EXPECT_TRUE(FormsTest::WaitFor([&] { return alive.isNull(); })) << "the close box frees it";
    EXPECT_EQ(host.Popup(), nullptr);

    // Hosted: no title strip, and the host takes the pop-up's size.
    QWidget panel(&frame);
    panel.setGeometry(10, 10, 100, 100);
    panel.show();
    host.ShowPopupInfo({"<p>card</p>"}, QPoint(0, 0), &panel, false, 120, 200);
    EXPECT_EQ(host.Popup()->parentWidget(), &panel);
    EXPECT_FALSE(host.Popup()->PnlHTMLTop->isVisible());
    EXPECT_EQ(panel.width(), 200);
    // The pop-up is a child of panel, which is destroyed before host because it was declared
    // later. Hiding it here lets the host drop it while both still exist.
    host.HidePopupInfo();
}

// A tip is loaded only when the control differs from the last one and the mouse has moved more
// than 2 pixels from the place of the last load. The load counter shows which of the calls got
// through.
TEST(HelpFly, TipsFollowTheMouseButNotItsJitter)
{
    QMainWindow frame;
    frame.setGeometry(50, 50, 700, 500);
    auto* junk = new QPushButton("Junk", &frame);
    // Only this button gets an object name. The other one has none and falls back to the general
    // text further down.
    junk->setObjectName("BtnJunk");
    junk->setGeometry(10, 10, 80, 24);
    auto* other = new QPushButton("Other", &frame);
    other->setGeometry(100, 10, 80, 24);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    TFrmHelpFly help("Sorla", true, &frame);
    help.InitSkin(TSkin());
    help.show();
    EXPECT_TRUE(help.LblDesc->text().contains("Roll&nbsp;your&nbsp;mouse"));
    EXPECT_TRUE(help.cbShow->isVisible());
    EXPECT_GE(help.width(), 270);
    EXPECT_GE(help.height(), 60);

    // Showing the window may already have loaded text, so the later checks count from here and not
    // from zero.
    const int loads = help.LoadCount();
    help.LoadHelpForControl(junk, QPoint(20, 20));
    EXPECT_EQ(help.LoadCount(), loads + 1);
    EXPECT_TRUE(help.LblDesc->text().contains("<b>&nbsp;File&nbsp;As&nbsp;Junk</b>") ||
                help.LblDesc->text().contains("<b> File As Junk</b>"));
    EXPECT_FALSE(help.cbShow->isVisible()) << "a tip hides the check box";
    FormsTest::Screenshot(&help, "help-fly");
    help.LoadHelpForControl(junk, QPoint(40, 20));
    EXPECT_EQ(help.LoadCount(), loads + 1) << "the same control is not reloaded";
    // The distance is measured from (20, 20), where the last load happened, and not from the
    // skipped call at (40, 20). This point is 2 and 1 pixels away and is ignored; x = 23 is 3 away
    // and loads.
    help.LoadHelpForControl(other, QPoint(22, 21));
    EXPECT_EQ(help.LoadCount(), loads + 1) << "within 2 pixels of the last load";
    help.LoadHelpForControl(other, QPoint(23, 21));
    EXPECT_EQ(help.LoadCount(), loads + 2);
    EXPECT_TRUE(help.LblDesc->text().contains("Roll")) << "no tip: the general text";

    help.Refresh(false);
    EXPECT_FALSE(help.isVisible()) << "hidden while the program is inactive";
    // Hiding for an inactive program is undone by the next Refresh(true). Closing with the button
    // is remembered, so the same call further down leaves the window hidden.
    help.Refresh(true);
    EXPECT_TRUE(help.isVisible());
    QRect saved;
    help.OnSavePosition = [&](const QRect& r) { saved = r; };
    QTest::mouseClick(help.BtnClose, Qt::LeftButton);
    EXPECT_FALSE(help.isVisible());
    EXPECT_EQ(saved, help.geometry());
    help.Refresh(true);
    EXPECT_FALSE(help.isVisible()) << "closed by the user: stays closed";
}

TEST(HelpWindow, PagesOfTheHelpFolderOnly)
{
    QTemporaryDir root;
    QDir().mkpath(root.filePath("Help"));
    // ASSERT_TRUE returns from the lambda only. If a file can't be opened the failure is recorded,
    // but the test body goes on.
    auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(root.filePath("Help/tavoscriptindex.html"),
          "<h1>Scripts</h1><p><a href='loops.html#while'>Loops</a> <a href='../secret.html'>out</a></p>");
    write(root.filePath("Help/loops.html"), "<h1>Loops</h1><a name='while'></a><p>while</p>");
    // This page exists right beside the help folder, so the refusal below comes from where it lies
    // and not from a missing file.
    write(root.filePath("secret.html"), "<p>secret</p>");

    TFrmHelp::TavoScriptHelp(root.filePath("Help"));
    TFrmHelp* help = TFrmHelp::Instance(root.filePath("Help"));
    EXPECT_EQ(help->windowTitle(), "TavoScript Help");
    EXPECT_EQ(help->CurrentPage(), "tavoscriptindex.html");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    FormsTest::Screenshot(help, "help-window");
    const QRect loops = help->HTML->cursorRect(help->HTML->document()->find("Loops"));
    QTest::mouseClick(help->HTML->viewport(), Qt::LeftButton, {}, loops.center() - QPoint(4, 0));
    // The link was loops.html#while; the page name is kept without the anchor.
    EXPECT_EQ(help->CurrentPage(), "loops.html");
    EXPECT_FALSE(help->HelpOnPath("../secret.html")) << "nothing outside the help folder";
    // A refused page also clears the current page, and the error text takes the place of the old
    // content.
    EXPECT_EQ(help->CurrentPage(), "");
    EXPECT_TRUE(help->HTML->toPlainText().startsWith("Help file not found!"));
    EXPECT_FALSE(help->HTML->toPlainText().contains("secret"));
    delete help;
}

// A word found in several pages gives a made list of links, a word found nowhere gives the
// contents page, and an empty target leaves the window as it is.
TEST(HelpWindow, WordSearchListLeadsToThePages)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Help");
    QDir().mkpath(folder + "/sub");
    auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(folder + "/index.html", "<title>Contents</title><h1>Contents</h1>");
    write(folder + "/accounts.html", "<title>Mail accounts</title><h1>Accounts</h1>");
    // The word "account" stands only in the keywords of this page, and the page lies in a
    // subfolder. Being listed shows that both are searched, and its page name keeps the subfolder.
    write(folder + "/sub/servers.html",
          "<title>Servers</title><meta name=keywords content=\"account, server\"><h1>Servers</h1>");

    TFrmHelp::ShowHelp(folder, HelpIndex::HelpOnWord(folder, "account"));
    TFrmHelp* help = TFrmHelp::Instance(folder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->CurrentPage(), "") << "a made page";
    FormsTest::Screenshot(help, "help-word-list");
    const QRect servers = help->HTML->cursorRect(help->HTML->document()->find("Servers"));
    QTest::mouseClick(help->HTML->viewport(), Qt::LeftButton, {}, servers.center() - QPoint(4, 0));
    EXPECT_EQ(help->CurrentPage(), "sub/servers.html");

    TFrmHelp::ShowHelp(folder, HelpIndex::HelpOnWord(folder, "nothing"));
    EXPECT_EQ(help->CurrentPage(), "index.html");
    TFrmHelp::ShowHelp(folder, THelpTarget{});
    EXPECT_EQ(help->CurrentPage(), "index.html") << "an empty target changes nothing";
    delete help;
}

namespace {

// A function with ASSERT_TRUE must return void, and a failure leaves this function only, not the
// calling test.
void WritePage(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Clicks the first place of the page's text.
void ClickText(TFrmHelp* help, const QString& text)
{
    // A text that is not on the page gives a null cursor and an empty rectangle. The click then
    // misses, and the caller's next check of the page fails.
    const QRect at = help->HTML->cursorRect(help->HTML->document()->find(text));
    QTest::mouseClick(help->HTML->viewport(), Qt::LeftButton, {}, at.center() - QPoint(4, 0));
}

} // namespace

TEST(HelpWindow, ContentsBackIndexAndAMissingFolder)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Help");
    QDir().mkpath(folder);
    WritePage(folder + "/tavoscriptindex.html", "<h1>Scripts</h1><a href='loops.html'>Loops</a>");
    WritePage(folder + "/loops.html", "<h1>Loops</h1><a href='keywords.html'>All</a>");
    WritePage(folder + "/keywords.html", "<h1>Keywords</h1>");

    TFrmHelp* help = TFrmHelp::Instance(folder);
    EXPECT_EQ(help->CurrentPage(), "tavoscriptindex.html") << "the start page";
    ClickText(help, "Loops");
    ClickText(help, "All");
    EXPECT_EQ(help->CurrentPage(), "keywords.html");
    // The trail is index, loops, keywords. Two steps back reach the start page, and the third has
    // nowhere to go and must keep it.
    QTest::mouseClick(help->BtnBack, Qt::LeftButton);
    EXPECT_EQ(help->CurrentPage(), "loops.html");
    QTest::mouseClick(help->BtnBack, Qt::LeftButton);
    EXPECT_EQ(help->CurrentPage(), "tavoscriptindex.html");
    QTest::mouseClick(help->BtnBack, Qt::LeftButton);
    EXPECT_EQ(help->CurrentPage(), "tavoscriptindex.html") << "nothing before the first page";
    QTest::mouseClick(help->BtnIndex, Qt::LeftButton);
    EXPECT_EQ(help->CurrentPage(), "keywords.html");
    QTest::mouseClick(help->BtnHome, Qt::LeftButton);
    EXPECT_EQ(help->CurrentPage(), "tavoscriptindex.html");
    delete help;

    // The old window is gone, so Instance builds a new one for a folder that does not exist. Each
    // button must then leave just the error line, which is why the whole text is compared.
    help = TFrmHelp::Instance(root.filePath("NoHelp"));
    FormsTest::Screenshot(help, "help-not-found");
    for (QToolButton* button : {help->BtnHome, help->BtnIndex, help->BtnBack}) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(help->HTML->toPlainText().trimmed(), "Help file not found!") << "no home address, no link line";
    }
    delete help;
}

TEST(HelpWindow, FindSearchesOnFromTheTopAndTellsWhenNothingIsThere)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Help");
    QDir().mkpath(folder);
    WritePage(folder + "/tavoscriptindex.html", "<p>alpha</p><p>beta</p><p>gamma</p>");
    TFrmHelp* help = TFrmHelp::Instance(folder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTest::keyClicks(help->EditFind, "gamma");
    QTest::keyClick(help->EditFind, Qt::Key_Return);
    EXPECT_EQ(help->HTML->textCursor().selectedText(), "gamma");
    // keyClicks adds to what the box holds, so it is emptied before each new word.
    help->EditFind->clear();
    QTest::keyClicks(help->EditFind, "alpha");
    // The last hit left the cursor at the end of the page. "alpha" stands before it, so a forward
    // search alone would find nothing.
    QTest::mouseClick(help->BtnFind, Qt::LeftButton);
    EXPECT_EQ(help->HTML->textCursor().selectedText(), "alpha") << "found by the search from the top";
    help->EditFind->clear();
    QTest::keyClicks(help->EditFind, "delta");
    QTest::mouseClick(help->BtnFind, Qt::LeftButton);
    // The hint window is reached through a function of its own and not through the help window, so
    // the test also closes it separately at the end.
    ASSERT_TRUE(FrmHint());
    EXPECT_TRUE(FrmHint()->isVisible());
    EXPECT_TRUE(FrmHint()->Lbl->text().startsWith("Text not found")) << FrmHint()->Lbl->text().toStdString();
    help->EditFind->clear();
    QTest::mouseClick(help->BtnFind, Qt::LeftButton);
    EXPECT_TRUE(FrmHint()->Lbl->text().startsWith("Enter text"));
    FrmHint()->close();
    delete help;
}

// Both pages carry a command link, but only the one from the help folder may run its command. The
// recorder's call count is 1 after the first click and must still be 1 after the second.
TEST(HelpWindow, CommandLinksRunOnlyFromTheHelpFolder)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Help");
    QDir().mkpath(folder);
    QDir().mkpath(root.filePath("Data"));
    WritePage(folder + "/tavoscriptindex.html", "<a href='tavocommand:menu/options'>Options</a>");
    WritePage(root.filePath("Data/page.html"), "<a href='tavocommand:menu/exit'>Leave</a>");
    TRecordingTargets targets;
    // Declared after targets, so it is destroyed first and never outlives the recorder it refers
    // to.
    const TBoundRecording bound(targets);
    THelpWindowHost host;
    // With a data folder set, the window also shows pages from there, although they lie outside
    // the help folder.
    host.DataFolder = root.filePath("Data");
    TFrmHelp::SetHost(host);

    TFrmHelp* help = TFrmHelp::Instance(folder);
    ClickText(help, "Options");
    EXPECT_EQ(targets.Calls.size(), 1) << targets.Calls.join(", ").toStdString();
    EXPECT_TRUE(help->HelpOnPath(root.filePath("Data/page.html"))) << "a data-folder page shows";
    ClickText(help, "Leave");
    EXPECT_EQ(targets.Calls.size(), 1) << "its command link has no token";
    delete help;
    TFrmHelp::SetHost({});
}

TEST(HelpWindow, TheWheelScrollsAStepAndEscapeClosesTheWindow)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Help");
    QDir().mkpath(folder);
    // Two hundred paragraphs make the page far taller than the window, so there is room to scroll
    // a full step.
    QByteArray long_page;
    for (int i = 0; i < 200; ++i)
        long_page += "<p>line " + QByteArray::number(i) + "</p>";
    WritePage(folder + "/tavoscriptindex.html", long_page);
    TIniFile32 positions(root.filePath("position.ini"));
    THelpWindowHost host;
    host.Positions = &positions;
    TFrmHelp::SetHost(host);
    QPointer<TFrmHelp> help = TFrmHelp::Instance(folder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QWidget* page = help->HTML->viewport();
    // An angle of -120 is one notch of a common mouse wheel towards the user. It must move the
    // page from 0 to 40 pixels.
    QWheelEvent down(QPointF(20, 20), page->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120), Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &down);
    EXPECT_EQ(help->HTML->verticalScrollBar()->value(), 40);
    help->move(120, 90);
    // Escape closes the window, which then deletes itself through the event loop. The test
    // therefore holds it in a QPointer and has no delete of its own.
    QTest::keyClick(help->HTML, Qt::Key_Escape);
    FormsTest::WaitFor([&] { return help.isNull(); });
    EXPECT_TRUE(help.isNull()) << "closed and gone";
    EXPECT_FALSE(positions.ReadString("HelpWindow", "Left", "").isEmpty()) << "its place is kept";
    // The host holds a pointer to the local positions object, so it is replaced before that object
    // goes out of scope.
    TFrmHelp::SetHost({});
}
