/*
 * Covers the texts of the help tips and the query of the product page. A tip is one string, with a
 * title before the first bar and the text after it. It is picked by the names around a control,
 * then either turned into lines of HTML for a popup or laid out as wrapped lines for the floating
 * window.
 */
#include "shell/CHelpTexts.h"

#include <gtest/gtest.h>

using namespace HelpTexts;

TEST(HelpTexts, TipsByControlAndPlace)
{
    struct Case { QStringList names; const char* title; };
    // Names run from the control outwards, and one without a tip of its own is passed over: "HTML"
    // in TFrmMsg still gets the preview tip.
    const Case cases[] = {
        {{"pb3", "TFrmSidebar"}, "Sidebar Section|"},
        {{"MailTree", "QTreeWidget", "FrmMailboxes", "TFrmMailboxes"}, "Folders Sidebar|"},
        {{"EditView", "QLineEdit", "PnlFilter", "QWidget", "FrmApp"}, "Focus Box|"},
        {{"BtnJunk", "QPushButton", "FrmMsg"}, "File As Junk|"},
        {{"HTML", "QWidget", "TFrmMsg"}, "Preview Pane|"},
        {{"IndexTree", "TFrmIndex", "FrmMsg"}, "Folder Index|"}, // the nearest place wins over the message window
        {{"Something", "QWidget"}, ""},
        {{}, ""},
    };
    // Taking the title drops the bar, so it is put back where a title is expected.
    for (const Case& c : cases)
        EXPECT_EQ(GetHelpFlyTextFor(c.names).section('|', 0, 0) + (*c.title ? "|" : ""), QLatin1String(c.title))
            << qPrintable(c.names.join(','));
    EXPECT_EQ(DefaultHelpFlyText("Sorla"), "Sorla Help On The Fly|Roll your mouse for help tips.");
    EXPECT_TRUE(QuickTipText("focus").startsWith("Focus Box|Use the Focus Box"));
    EXPECT_TRUE(QuickTipText("other").isEmpty());
}

TEST(HelpTexts, PopupPage)
{
    EXPECT_EQ(HelpPopupLines("Title|first line\r\nsecond line"),
              QStringList({"<html><body>", "<font style=\"font-size: 150%;\">Title</font><p>", "first line<p>",
                           "second line", "&loz;</body></html>"}));
    // Text without a bar is passed through as it is, without the HTML frame.
    EXPECT_EQ(HelpPopupLines("no title here"), QStringList({"no title here"}));
}

TEST(HelpTexts, FloatingLayout)
{
    const THelpFlyText general = LayOutHelpFly(DefaultHelpFlyText("Sorla"), true);
    EXPECT_EQ(general.Title, " Sorla Help On The Fly");
    EXPECT_EQ(general.Lines, QStringList({"       Roll your mouse for help tips."}));
    EXPECT_TRUE(general.ShowCheckBox);
    EXPECT_FALSE(general.TitleBold);

    const THelpFlyText tip = LayOutHelpFly(GetHelpFlyTextFor({"BtnSanitize"}), false);
    EXPECT_EQ(tip.Title, " Sanitize HTML");
    EXPECT_TRUE(tip.TitleBold);
    for (const QString& line : tip.Lines)
        EXPECT_LE(line.size(), 46) << qPrintable(line);
    // Joining the lines with single blanks must give the tip back, so wrapping loses no word and
    // adds no indent.
    EXPECT_EQ(tip.Lines.join(' '), GetHelpFlyTextFor({"BtnSanitize"}).section('|', 1));

    // The width is inclusive: "aaa bbb" has exactly 7 characters and stays together. A longer word
    // is not split, so its line may exceed the limit.
    EXPECT_EQ(WrapWords("aaa bbb ccc", 7), QStringList({"aaa bbb", "ccc"}));
    EXPECT_EQ(WrapWords("averyveryverylongword x", 5), QStringList({"averyveryverylongword", "x"}));
    EXPECT_EQ(LayOutHelpFly("|only text", false).Title, "") << "a leading bar is no title";
}

TEST(HelpTexts, WebPageQuery)
{
    // Dots go, and so does the word after the blank, but a letter joined to the number stays:
    // "2.0A" gives 20A. Empty arguments are sent as 0.
    EXPECT_EQ(GetURLParameters("2.0.14 Beta", "web", "200"), "?version=2014&b=200&prod=13&proc=web");
    EXPECT_EQ(GetURLParameters("2.0A", "", ""), "?version=20A&b=0&prod=13&proc=0");
    EXPECT_EQ(GetURL("2.0.14", "web", "1000"), ProductPageAddress() + "?version=2014&b=1000&prod=13&proc=web");
    EXPECT_FALSE(ProductPageAddress().contains('?')) << "the query is appended to the address";
}
