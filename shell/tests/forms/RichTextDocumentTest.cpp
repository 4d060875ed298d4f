// RTF through a QTextDocument: what the editors show and what they save back.
#include "foundation/CRtfReader.h"
#include "shell/forms/FRichTextDocument.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The picture as hex digits, the form in which RTF holds picture data unless told otherwise. It
// must stay above kRtf, which is built from it when the program starts.
const QByteArray kPngHex = "89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8dd0000000d4944415478"
                           "9c63f8cf0004ff01070001ffe2239e590000000049454e44ae426082";

// Two paragraphs that together use each feature the tests check. The colour table begins with an
// empty entry, so \cf1 means the red one, and \'c0 is a byte of code page 1251, the Cyrillic
// capital А.
const QByteArray kRtf = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl ;\\red200\\green0\\blue0;}"
                        "\\pard\\qc\\li1440 {\\f0\\fs32\\b Title}\\par"
                        "\\pard plain \\'c0 {\\cf1\\i red}\\line next {\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}"
                        "{\\fldrslt {\\ul site}}} {\\pict\\pngblip\\picwgoal300\\pichgoal150 " + kPngHex + "}\\par}";

// A cursor's charFormat() describes the character before it, so the cursor is set one place
// further. QTextCursor wants a document it may change, hence the cast; nothing is changed here.
QTextCharFormat FormatAt(const QTextDocument& doc, int position)
{
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(position + 1);
    return c.charFormat();
}

TEST(RichTextDocument, RtfShowsInTheDocument)
{
    QTextDocument doc;
    QString error;
    ASSERT_TRUE(LoadRtf(&doc, kRtf, &error)) << error.toStdString();
    // The closing \par ends the second paragraph and must not add an empty third block.
    ASSERT_EQ(doc.blockCount(), 2);
    const QTextBlock title = doc.begin();
    EXPECT_EQ(title.text(), "Title");
    EXPECT_TRUE(title.blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(title.blockFormat().leftMargin(), 96) << "an inch of twips is 96 pixels";
    EXPECT_EQ(FormatAt(doc, 0).fontWeight(), QFont::Bold);
    // \fs counts half points, so 32 is 16 points.
    EXPECT_EQ(FormatAt(doc, 0).fontPointSize(), 16);
    EXPECT_EQ(FormatAt(doc, 0).fontFamilies().toStringList(), QStringList{"DejaVu Sans"});

    const QTextBlock body = title.next();
    // \line becomes a line separator inside the same block, and the picture takes up one object
    // character.
    EXPECT_EQ(body.text(), QString::fromUtf8("plain А red\u2028next site \uFFFC"));
    const int red = body.position() + body.text().indexOf("red");
    EXPECT_TRUE(FormatAt(doc, red).fontItalic());
    EXPECT_EQ(FormatAt(doc, red).foreground().color(), QColor(200, 0, 0));
    const QTextCharFormat link = FormatAt(doc, body.position() + body.text().indexOf("site"));
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), "https://example.org/");
    const QTextCharFormat picture = FormatAt(doc, body.position() + body.text().indexOf(QChar(0xFFFC)));
    ASSERT_TRUE(picture.isImageFormat());
    // The goal width of 300 twips is 20 pixels at 15 twips each. This is the shown size; the image
    // itself keeps its 2 by 1 pixels.
    EXPECT_EQ(picture.toImageFormat().width(), 20);
    QImage image;
    // The format holds only a name. The encoded bytes lie in the document's resources under that
    // name.
    image.loadFromData(doc.resource(QTextDocument::ImageResource, QUrl(picture.toImageFormat().name())).toByteArray());
    EXPECT_EQ(image.size(), QSize(2, 1));
}

TEST(RichTextDocument, SavedRtfReadsBackTheSame)
{
    TRichDocument direct;
    QString error;
    ASSERT_TRUE(TRtfReader::Read(kRtf, &direct, &error));
    QTextDocument doc;
    LoadRtf(&doc, kRtf, &error);
    TRichDocument saved;
    // Compares the parsed documents and not the RTF text, since the same content can be written in
    // more than one way.
    ASSERT_TRUE(TRtfReader::Read(SaveRtf(doc), &saved, &error));
    EXPECT_EQ(saved, direct);
}

TEST(RichTextDocument, PastedAtTheCursor)
{
    QTextDocument doc;
    doc.setPlainText("ab");
    QTextCursor cursor(&doc);
    cursor.setPosition(1);
    TRichDocument rich;
    QString error;
    TRtfReader::Read("{\\rtf1 {\\b X}\\par Y}", &rich, &error);
    // The cursor stands between the letters. X joins the text before it, and Y, whose paragraph
    // was not ended, joins the b after it.
    InsertRichText(cursor, rich);
    EXPECT_EQ(doc.toPlainText(), "aX\nYb");
}

TEST(RichTextDocument, BrokenRtfKeepsWhatWasRead)
{
    QTextDocument doc;
    QString error;
    // Neither group is closed. Loading reports the error, yet the text read up to the end stays in
    // the document.
    EXPECT_FALSE(LoadRtf(&doc, "{\\rtf1 kept {\\b so far", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(doc.toPlainText(), "kept so far");
}

} // namespace
