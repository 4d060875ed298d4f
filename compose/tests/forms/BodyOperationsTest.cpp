// The editor's operations by name on the real editor: fonts and styles,
// alignment, the caret's place, the selection and clipboard, the charset of
// its files, page set-up, and the HTML corpus through the editor twice.
#include "compose/CBodyLines.h"
#include "compose/forms/WPBody.h"
#include "foundation/tests/HtmlCorpus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a new editor that is shown and focused before the test body runs, since the
// simulated keys and the caret's place depend on a live widget with a laid-out text. Popup is
// declared after Body and so is destroyed before it: the last menu is gone by the time the editor
// it was built from goes.
class BodyOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        Body.resize(500, 240);
        Body.show();
        Body.setFocus();
    }
    // The first setPosition drops any old selection and puts the anchor at from; KeepAnchor then
    // moves only the caret to to. textCursor() hands out a copy, so nothing changes in the editor
    // until setTextCursor gives it back.
    void Select(int from, int to)
    {
        QTextCursor c = Body.textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        Body.setTextCursor(c);
    }
    // Builds a new menu on every call, so an item's enabled state is that of this moment. The
    // reset deletes the previous menu, so an action from an earlier call must not be kept; the
    // tests look the item up again each time. The result is null when no action has that name.
    QAction* PopupItem(const char* name)
    {
        Popup.reset(Body.BuildContextMenu(QPoint(4, 4)));
        return Popup->findChild<QAction*>(QLatin1String(name));
    }

    TWPBody Body;
    std::unique_ptr<QMenu> Popup;
};

TEST_F(BodyOperations, DefaultsAndCaretAttributesComeBackAsSet)
{
    Body.BodySetDefaultTextFont(QStringLiteral("DejaVu Serif"));
    Body.BodySetDefaultTextSize(14);
    Body.BodySetDefaultTextColor(MakeColor(0x12, 0x34, 0x56));
    Body.BodySetDefaultTextStyle(2 | 8); // bit 3 is no style
    EXPECT_EQ(Body.BodyGetDefaultTextFont(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(Body.BodyGetDefaultTextSize(), 14);
    EXPECT_EQ(Body.BodyGetDefaultTextColor(), MakeColor(0x12, 0x34, 0x56));
    EXPECT_EQ(Body.BodyGetDefaultTextStyle(), 2);

    // Nothing is selected, so these four settings apply to what is typed next. The getters are
    // read after "abc" is typed and so describe the text at the caret, no longer the defaults set
    // above.
    Body.BodySetTextFont(QStringLiteral("DejaVu Sans Mono"));
    Body.BodySetTextSize(9);
    Body.BodySetTextColor(MakeColor(200, 0, 0));
    Body.BodySetTextStyle(1 | 4);
    QTest::keyClicks(&Body, QStringLiteral("abc"));
    EXPECT_EQ(Body.BodyGetTextFont(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(Body.BodyGetTextSize(), 9);
    EXPECT_EQ(Body.BodyGetTextColor(), MakeColor(200, 0, 0));
    EXPECT_EQ(Body.BodyGetTextStyle(), 5);
    Body.BodySetBackColor(MakeColor(250, 240, 200));
    EXPECT_EQ(Body.BodyGetBackColor(), MakeColor(250, 240, 200));

    Body.BodySetAlignmentCenter();
    // alignment() may carry vertical flags as well; the mask leaves only the horizontal part, so
    // that the equality holds whatever they are.
    EXPECT_EQ(Body.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    Body.BodySetAlignmentFull();
    EXPECT_EQ(Body.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    Body.BodySetAlignmentRight();
    EXPECT_TRUE(Body.alignment() & Qt::AlignRight);
    Body.BodySetAlignmentLeft();
    EXPECT_TRUE(Body.alignment() & Qt::AlignLeft);
}

TEST_F(BodyOperations, CaretPlaceCountsWrappedLinesAndParagraphs)
{
    Body.BodySetMaxLineLength(10);
    EXPECT_EQ(Body.lineWrapMode(), QTextEdit::FixedColumnWidth);
    QTest::keyClicks(&Body, QStringLiteral("first"));
    QTest::keyClick(&Body, Qt::Key_Return);
    QTest::keyClicks(&Body, QStringLiteral("aaaa bbbb cccc dd"));
    // Paragraphs count from 1, and the Return key started the second one.
    EXPECT_EQ(Body.BodyGetParaNumber(), 2);
    EXPECT_EQ(Body.BodyGetLineNumber(), 3); // "first", "aaaa bbbb ", "cccc dd"
    // Columns count from 1 within the wrapped line: "cccc dd" has 7 characters, and the caret
    // behind the last stands at column 8.
    EXPECT_EQ(Body.BodyGetColNumber(), 8);
    // 5 for "first", 1 for the paragraph break and 17 for the second paragraph make 23. Wrapping
    // adds no characters. The caret position counts from 0, so at the end of the text it equals
    // the total.
    EXPECT_EQ(Body.BodyGetTotalChars(), 23);
    EXPECT_EQ(Body.BodyGetCaretPosition(), 23);
    // Zero lifts the column limit, and lines wrap at the widget's width again.
    Body.BodySetMaxLineLength(0);
    EXPECT_EQ(Body.lineWrapMode(), QTextEdit::WidgetWidth);
}

TEST_F(BodyOperations, SelectionClipboardAndUndo)
{
    QTest::keyClicks(&Body, QStringLiteral("one two three"));
    Select(4, 7);
    EXPECT_EQ(Body.BodyGetSelStart(), 4);
    EXPECT_EQ(Body.BodyGetSelLength(), 3);
    EXPECT_EQ(Body.BodyGetSelText(), QStringLiteral("two"));
    Body.BodyCutToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two"));
    // The cut left "one  three" with both spaces, and the caret between them. Moving it to the end
    // makes the paste land behind "three".
    Body.BodySetCursorToEnd();
    Body.BodyPasteFromClipboard();
    EXPECT_EQ(Body.toPlainText(), QStringLiteral("one  threetwo"));
    // One undo takes back the paste alone; the cut before it stays done. The redo below restores
    // the paste, which the copy of the whole text then relies on.
    Body.BodyUndo();
    EXPECT_EQ(Body.toPlainText(), QStringLiteral("one  three"));
    Body.BodyRedo();
    Body.BodySelectAll();
    Body.BodyCopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one  threetwo"));
    // Positions 0 to 4 cover "one " with its first space, so one space is left in front.
    // BodyClearSelection deletes the selected text; it does not just drop the selection.
    Select(0, 4);
    Body.BodyClearSelection();
    EXPECT_EQ(Body.toPlainText(), QStringLiteral(" threetwo"));
}

TEST_F(BodyOperations, ThePopupsEditingItemsAreTheBodysOperations)
{
    int styled = 0;
    bool plain = true;
    Body.OnStyled = [&] { ++styled; };
    // The callback reads the local variable by reference, so setting plain to false further down
    // changes the editor's answer without a new callback.
    Body.PlainMessage = [&] { return plain; };
    QTest::keyClicks(&Body, QStringLiteral("alpha beta"));
    // An assertion, as the lines after it dereference what PopupItem returns.
    ASSERT_NE(PopupItem("MenuBodyCut"), nullptr);
    EXPECT_FALSE(PopupItem("MenuBodyCut")->isEnabled()); // nothing selected
    EXPECT_FALSE(PopupItem("MenuBodyPasteQuoted")->isEnabled()); // no composer
    // Six characters, "alpha " with the space, so that exactly "beta" remains and the caret is at
    // the start for the pastes.
    Select(0, 6);
    PopupItem("MenuBodyDelete")->trigger();
    EXPECT_EQ(Body.toPlainText(), QStringLiteral("beta"));
    QApplication::clipboard()->setText(QStringLiteral("X"));
    PopupItem("MenuBodyPaste")->trigger();
    // The message still counts as plain here, so pasting must not report a style.
    EXPECT_EQ(styled, 0);
    plain = false;
    PopupItem("MenuBodyPaste")->trigger();
    EXPECT_EQ(styled, 1); // a styled paste turns the message styled
    PopupItem("MenuBodySelectAll")->trigger();
    // Both pastes went in at the caret in front of "beta", the second behind the first X.
    EXPECT_EQ(Body.BodyGetSelText(), QStringLiteral("XXbeta"));
}

// The charset of the body's files: the text inside stays Unicode.
struct FileCharsetCase {
    // Given to BodySetCharset both for writing and for reading back.
    int charset;
    // Picks the file's extension and is passed as the HTML flag to both save and load.
    bool html;
    const char* text;
    QByteArray expected; // contained in the file
    const char* why;
};

TEST(BodyCharset, FilesAreWrittenInTheBodysCharset)
{
    // The byte strings are split before the "5" because a hex escape takes every hex digit that
    // follows: "\x805" would be read as one escape, not as byte 0x80 and a 5.
    const FileCharsetCase cases[] = {
        {1252, false, "Price \u20ac5", QByteArray("Price \x80" "5"), "euro is byte 128 in Windows-1252"},
        {65535, false, "Price \u20ac5", QByteArray("Price \xe2\x82\xac" "5"), "65535 is UTF-8"},
        {28595, true, "\u0416 \u20ac", QByteArray("\xb6 &#8364;"), "ISO-8859-5 has no euro: HTML keeps it as an entity"},
        {28595, false, "\u0416 \u20ac", QByteArray("\xd0\x96 \xe2\x82\xac"), "plain text that does not fit goes UTF-8"},
        {0, false, "caf\u00e9", QByteArray("caf\xe9"), "below 256: the system code page"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        TWPBody body;
        body.BodySetCharset(c.charset);
        body.ANSIToBody({QString::fromUtf8(c.text)});
        // Cases of the same kind write to the same path. Each one is saved, checked and loaded
        // again before the next overwrites it.
        const QString path = dir.filePath(c.html ? QStringLiteral("b.htm") : QStringLiteral("b.txt"));
        ASSERT_TRUE(body.BodySaveToFile(path, c.html)) << c.why;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.contains(c.expected)) << c.why << ": " << bytes.toStdString();
        // A second editor proves that the text comes from the file and not from the first one's
        // memory. In the fourth case the bytes are UTF-8 although the charset is 28595, so loading
        // has to notice that to give the text back.
        TWPBody again;
        again.BodySetCharset(c.charset);
        ASSERT_TRUE(again.BodyLoadFromFile(path, c.html));
        EXPECT_EQ(again.toPlainText(), QString::fromUtf8(c.text)) << c.why;
    }
}

TEST(BodyCharset, HtmlMissingCharactersBecomeEntities)
{
    // Windows-1252 has the euro, so it stays as it is. ISO-8859-5 has not, and U+20AC becomes its
    // decimal number, 8364.
    EXPECT_EQ(EncodeWideAsEntities(QStringLiteral("a\u20acb"), 1252), QStringLiteral("a\u20acb"));
    EXPECT_EQ(EncodeWideAsEntities(QStringLiteral("a\u20acb"), 28595), QStringLiteral("a&#8364;b"));
    // U+1F600 takes two UTF-16 units in a QString. They must be joined into one code point,
    // 128512, rather than give an entity for each half.
    EXPECT_EQ(EncodeWideAsEntities(QString::fromUcs4(U"x\U0001F600"), 1252), QStringLiteral("x&#128512;"));
    // Windows numbers UTF-8 as code page 65001, while the body uses 65535 for it. That value is no
    // code page, hence the -1 on the next line; 1251 passes through unchanged.
    EXPECT_EQ(BodyCharsetOf(65001), 65535);
    EXPECT_EQ(BodyCharsetCodePage(65535), -1);
    EXPECT_EQ(BodyCharsetCodePage(1251), 1251);
}

TEST_F(BodyOperations, PageSetUpAndPrintShowTheirDialogs)
{
    EXPECT_EQ(Body.Printer()->docName(), QStringLiteral("Email message"));
    bool setUp = false;
    // The handler is registered before the dialog is opened, and setUp, checked afterwards, proves
    // that it ran and that the dialog did appear.
    FormsTest::WhenModalIs<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
        setUp = true;
        dialog->reject();
    });
    Body.BodyPageSetup();
    EXPECT_TRUE(setUp);
    const QString pdf = QDir::temp().filePath(QStringLiteral("sorla-body-print.pdf"));
    // The path is the same on every run, so a file left by an earlier one would satisfy the size
    // check below.
    QFile::remove(pdf);
    // With PDF output and a file name set, accepting the print dialog writes a file and needs no
    // printer.
    Body.Printer()->setOutputFormat(QPrinter::PdfFormat);
    Body.Printer()->setOutputFileName(pdf);
    QTest::keyClicks(&Body, QStringLiteral("printed words"));
    FormsTest::WhenModalIs<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
    Body.BodyPrint();
    // QFileInfo gives size 0 for a missing file, so this covers both a missing and an empty one.
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    QFile::remove(pdf);
}

// Received HTML through the editor twice gives the same HTML the second
// time, and the editor keeps html2text's words.
TEST(BodyCorpus, TwoTripsThroughTheEditorAreStableAndKeepTheWords)
{
    QTemporaryDir dir;
    for (const auto& file : HtmlCorpus::kCorpus) {
        TWPBody body;
        body.HTMLToBody(QString::fromUtf8(file.html).split(u'\n'), false);
        QStringList first;
        body.BodyToHTML(first);
        // The first trip may rewrite the source as the editor sees fit; only its result has to
        // survive a second trip unchanged. The same editor is used again, so loading must replace
        // the old text and not add to it.
        body.HTMLToBody(first, false);
        QStringList second;
        body.BodyToHTML(second);
        EXPECT_EQ(second.join(u'\n').toStdString(), first.join(u'\n').toStdString()) << file.name;

        const QString path = dir.filePath(QString::fromLatin1(file.name) + ".html");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.html);
        // Closing flushes the bytes to disk before html2text reads the path.
        out.close();
        // An empty result is taken as a missing tool. The skip ends the whole test, not just this
        // file's turn.
        const QString theirs = HtmlCorpus::Html2Text(path);
        if (theirs.isEmpty())
            GTEST_SKIP() << "html2text is not installed (test.sh installs it)";
        // A style element inside the body: the editor, as a browser does,
        // joins the words on either side; html2text breaks there.
        if (qstrcmp(file.name, "style-body") == 0)
            continue;
        QStringList plain;
        body.BodyToANSI(plain);
        EXPECT_EQ(HtmlCorpus::Listed(HtmlCorpus::Words(plain.join(u'\n'))).toStdString(),
                  HtmlCorpus::Listed(HtmlCorpus::Words(theirs)).toStdString())
            << file.name;
    }
}

} // namespace
