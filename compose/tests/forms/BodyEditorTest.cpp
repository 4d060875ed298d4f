#include "compose/forms/WPBody.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QTemporaryDir>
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
    body.BodyToANSIRaw(lines);
    EXPECT_EQ(lines.size(), 2);
    FormsTest::Screenshot(&body, QStringLiteral("body-editor"));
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
    body.HTMLToBody(first, false);
    QStringList second;
    body.BodyToHTML(second);
    EXPECT_EQ(first.join('\n').toStdString(), second.join('\n').toStdString());
}

TEST(BodyEditor, InsertedLinesLandAtTheCaret)
{
    TWPBody body;
    body.ANSIToBody({QStringLiteral("ac")});
    body.BodySetCursorPos(1);
    body.BodyAddPlainText(QStringLiteral("b"));
    body.BodySetCursorToEnd();
    body.BodyAddCRLF();
    body.ANSIToBody({QStringLiteral("x"), QStringLiteral("y")});
    QStringList lines;
    body.BodyToANSI(lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("y")}));
    body.BodySetCursorPos(1000); // past the end: kept inside
    EXPECT_EQ(body.BodyGetCursorPos(), 7);
}

TEST(BodyEditor, UpdateBracketsNest)
{
    TWPBody body;
    body.BodyBeginUpdate();
    body.BodyBeginUpdate();
    body.BodyEndUpdate();
    EXPECT_FALSE(body.updatesEnabled());
    body.BodyEndUpdate();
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
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.last(), QStringLiteral("</html>"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("</body>"));
    EXPECT_TRUE(lines[lines.size() - 3].contains(QStringLiteral("last words"))) << "the text keeps its line";
}
