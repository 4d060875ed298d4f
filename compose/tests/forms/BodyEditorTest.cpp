/*
 * Puts text into a compose body that stands alone, without a compose window, and checks what comes
 * out again. The text goes in as key presses, plain lines, HTML or a file, and is read back as
 * plain lines, HTML or through the Qt document underneath. Each test builds its own body, so they
 * share no state and can run in any order. Where layout matters, as for pictures and table cells,
 * the widget is shown before the checks. HTML is returned as a list of lines, which the tests join
 * before they search it.
 */
#include "compose/forms/WPBody.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QImage>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QTest>
#include <gtest/gtest.h>

TEST(BodyEditor, TypedKeysComeBackAsPlainLines)
{
    TWPBody body;
    body.resize(400, 200);
    body.show();
    body.setFocus();
    QTest::keyClicks(&body, QStringLiteral("Hello"));
    QTest::keyClick(&body, Qt::Key_Return);
    QTest::keyClicks(&body, QStringLiteral("world"));
    QStringList lines;
    body.BodyToANSI(lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Hello"), QStringLiteral("world")}));
    // The list still holds the two lines from the call before. A size of 2 and not 4 shows that
    // the call replaces the contents instead of adding to them.
    body.BodyToANSIRaw(lines);
    EXPECT_EQ(lines.size(), 2);
    FormsTest::Screenshot(&body, QStringLiteral("body-editor"));
}

// A picture has no plain form: the plain lines leave it out.
TEST(BodyEditor, PlainLinesLeaveThePicturesOut)
{
    TWPBody body;
    ASSERT_TRUE(body.HTMLToBody({QStringLiteral("<p>Grüße<img src=\"one.png\"><img src=\"two.png\"></p><p>Dora</p>")}, false));
    QStringList lines;
    body.BodyToANSI(lines);
    // Qt keeps a picture in its text as an object replacement character. The exact comparison
    // makes sure that neither picture leaves one behind "Grüße".
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Grüße"), QStringLiteral("Dora")}));
}

// A quoted or forwarded text's blank line (an empty division inside the
// colour's font) stays one blank line, in the editor and in the plain lines.
TEST(BodyEditor, AQuotedBlankLineStaysOneLine)
{
    TWPBody body;
    // The outer font opens in the first entry and closes only in the fourth, so the blank division
    // lies inside it. Its single non-breaking space has to come out as an empty line, not as a
    // line with a blank.
    ASSERT_TRUE(body.HTMLToBody({QStringLiteral("<html><body><font color=\"#000000\"><div><font color=\"#000000\">"
                                                "First paragraph.</font></div>"),
                                 QStringLiteral("<div>&nbsp;</div>"),
                                 QStringLiteral("<div><font color=\"#000000\">Second paragraph.</font></div>"),
                                 QStringLiteral("</font>"), QStringLiteral("</body></html>")},
                                false));
    QStringList lines;
    body.BodyToANSI(lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("First paragraph."), QString(), QStringLiteral("Second paragraph.")}));
    EXPECT_EQ(body.document()->blockCount(), 3);
}

TEST(BodyEditor, HtmlKeepsStylesThroughARoundTrip)
{
    TWPBody body;
    ASSERT_TRUE(body.HTMLToBody({QStringLiteral("<p>plain <b>bold</b> <a href=\"https://x.example/\">link</a></p>")}, false));
    QStringList first;
    ASSERT_TRUE(body.BodyToHTML(first));
    const QString html = first.join(QLatin1Char('\n'));
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://x.example/\"")));
    // The second load goes into the same body and has to replace its contents: if it added to
    // them, the second output would be twice as long. First and second output are compared, not
    // the source, because the editor writes its own markup, such as font-weight for a b tag.
    body.HTMLToBody(first, false);
    QStringList second;
    body.BodyToHTML(second);
    EXPECT_EQ(first.join('\n').toStdString(), second.join('\n').toStdString());
}

TEST(BodyEditor, InsertedLinesLandAtTheCaret)
{
    TWPBody body;
    body.ANSIToBody({QStringLiteral("ac")});
    // Position 1 lies between "a" and "c", so the "b" makes "abc". The later ANSIToBody also
    // inserts at the caret and leaves the existing text in place.
    body.BodySetCursorPos(1);
    body.BodyAddPlainText(QStringLiteral("b"));
    body.BodySetCursorToEnd();
    body.BodyAddCRLF();
    body.ANSIToBody({QStringLiteral("x"), QStringLiteral("y")});
    QStringList lines;
    body.BodyToANSI(lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("y")}));
    body.BodySetCursorPos(1000); // past the end: kept inside
    // The text is "abc", "x" and "y" with two paragraph breaks: 3 + 1 + 1 + 1 + 1 gives 7, the
    // last possible position.
    EXPECT_EQ(body.BodyGetCursorPos(), 7);
}

TEST(BodyEditor, UpdateBracketsNest)
{
    TWPBody body;
    body.BodyBeginUpdate();
    body.BodyBeginUpdate();
    body.BodyEndUpdate();
    // Two begins and one end leave a depth of 1, so painting is still held back.
    EXPECT_FALSE(body.updatesEnabled());
    body.BodyEndUpdate();
    // If this end were counted, the depth would fall to -1 and the next begin would only bring it
    // to 0.
    body.BodyEndUpdate(); // unbalanced end is ignored
    EXPECT_TRUE(body.updatesEnabled());
    EXPECT_EQ(body.UpdateDepth(), 0);
}

TEST(BodyEditor, FilesRoundTripAndMissingFileFails)
{
    QTemporaryDir dir;
    TWPBody body;
    body.ANSIToBody({QStringLiteral("one"), QStringLiteral("two")});
    const QString path = dir.filePath(QStringLiteral("body.txt"));
    ASSERT_TRUE(body.BodySaveToFile(path, false));
    TWPBody other;
    ASSERT_TRUE(other.BodyLoadFromFile(path, false));
    EXPECT_EQ(other.toPlainText(), QStringLiteral("one\ntwo"));
    // A load that fails must leave the present text alone, which is why the same two lines are
    // expected again.
    EXPECT_FALSE(other.BodyLoadFromFile(dir.filePath(QStringLiteral("none.txt")), false));
    EXPECT_EQ(other.toPlainText(), QStringLiteral("one\ntwo"));
}

TEST(BodyEditor, TheClosingTagsStandOnLinesOfTheirOwn)
{
    TWPBody body;
    body.setFocus();
    QTest::keyClicks(&body, QStringLiteral("last words"));
    QStringList lines;
    ASSERT_TRUE(body.BodyToHTML(lines));
    // Guards the indexes below, which reach back to the third line from the end.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.last(), QStringLiteral("</html>"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("</body>"));
    EXPECT_TRUE(lines[lines.size() - 3].contains(QStringLiteral("last words"))) << "the text keeps its line";
}

// A received body naming a local file or a web address must not be read:
// only the composer's registered files load; the others show a grey box and
// are written back as they were.
TEST(BodyEditor, PicturesOnlyFromRegisteredFiles)
{
    QTemporaryDir dir;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString allowed = dir.filePath("allowed.png");
    const QString other = dir.filePath("other.png");
    // Both files hold the same red picture in the same folder, so only the registration can
    // explain why one shows red and the other grey.
    ASSERT_TRUE(red.save(allowed) && red.save(other));
    // A local server takes the part of the web. It answers nothing, since an incoming connection
    // alone would already show that the body tried to load the picture.
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    const QString remote = QStringLiteral("http://127.0.0.1:%1/y.png").arg(peer.serverPort());
    TWPBody body;
    // The function captures the path by reference, which works because the string is declared
    // before the body and so outlives it.
    body.SetPictureFiles([&] { return QStringList{allowed}; });
    body.HTMLToBody({QStringLiteral("<p><img src=\"%1\"><img src=\"%2\"><img src=\"%3\"></p>").arg(allowed, other, remote)},
                    false);
    body.resize(300, 100);
    body.show();
    // Shown, the document is laid out and has asked for its pictures.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&body));
    // A resource may be stored as an image or as the raw bytes of a file, so both forms are tried.
    // One pixel is enough, because the pictures and the box are a single colour.
    const auto shown = [&](const QString& source) {
        const QVariant v = body.document()->resource(QTextDocument::ImageResource, QUrl(source));
        QImage image = v.value<QImage>();
        if (image.isNull())
            image.loadFromData(v.toByteArray());
        return image.pixelColor(0, 0);
    };
    EXPECT_EQ(shown(allowed), QColor(Qt::red));
    EXPECT_EQ(shown(other), QColor(Qt::lightGray));
    EXPECT_EQ(shown(remote), QColor(Qt::lightGray));
    // The wait is expected to run out: false after 200 milliseconds means that nobody connected.
    EXPECT_FALSE(peer.waitForNewConnection(200)) << "no request reaches the web";
    QStringList html;
    body.BodyToHTML(html);
    EXPECT_TRUE(html.join('\n').contains(other));
    EXPECT_TRUE(html.join('\n').contains(remote));
    FormsTest::Screenshot(&body, QStringLiteral("body-pictures"));
}

// List items with a font of their own come out with one style attribute per
// tag, the item's font and its margins together: a second attribute is
// invalid HTML and readers drop one of them.
TEST(BodyEditor, EveryTagOfAStyledListHasOneStyleAttribute)
{
    TWPBody body;
    // The three items carry their style in three ways, through a span, through a b tag and on the
    // li tag itself, so each path into the written attribute is used.
    ASSERT_TRUE(body.HTMLToBody({QStringLiteral("<ul><li><span style=\"color:#ff0000; font-size:14pt;\">red</span></li>"
                                                "<li><b>bold</b></li></ul><ol><li style=\"color:#0000ff;\">blue</li></ol>")},
                                false));
    QStringList lines;
    ASSERT_TRUE(body.BodyToHTML(lines));
    const QString html = lines.join(u'\n');
    // A letter must follow the bracket, so closing tags are skipped and only tags that can carry
    // attributes are counted.
    static const QRegularExpression tag(QStringLiteral("<[a-zA-Z][^>]*>"));
    int items = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QString text = it.next().captured();
        EXPECT_LE(text.count(QStringLiteral(" style=")), 1) << text.toStdString();
        items += text.startsWith(QStringLiteral("<li"));
    }
    // Two bulleted items and one numbered make 3. Without this count the loop would pass on HTML
    // that holds no list at all.
    EXPECT_EQ(items, 3) << html.toStdString();
    for (const char* word : {"red", "bold", "blue"})
        EXPECT_TRUE(html.contains(QLatin1String(word)));
}

// Tab in a table goes to the next cell and Shift+Tab back, selecting the
// cell's text; no tab is typed into a cell.
TEST(BodyEditor, TabMovesBetweenTableCells)
{
    TWPBody body;
    body.resize(400, 200);
    body.show();
    ASSERT_TRUE(body.HTMLToBody({QStringLiteral("<table border=\"1\"><tr><td>a</td><td>b</td></tr>"
                                                "<tr><td>c</td><td>d</td></tr></table>")},
                                false));
    body.setFocus();
    QTextCursor caret(body.document());
    // The search returns a cursor with the found "a" selected, which puts the caret into the first
    // cell.
    caret = body.document()->find(QStringLiteral("a"));
    ASSERT_FALSE(caret.isNull());
    body.setTextCursor(caret);
    const auto cellText = [&] { return body.textCursor().selectedText(); };
    // Tab goes from "b" at the end of the first row to "c" in the next. The second "d" shows that
    // Tab in the last cell stays there and adds no row.
    for (const char* expected : {"b", "c", "d", "d"}) {
        QTest::keyClick(&body, Qt::Key_Tab);
        EXPECT_EQ(cellText(), QLatin1String(expected));
    }
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so sending Key_Tab with Shift would
    // not match a real key press.
    QTest::keyClick(&body, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(cellText(), QStringLiteral("c"));
    EXPECT_FALSE(body.toPlainText().contains(u'\t'));
}
