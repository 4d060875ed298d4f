// The body and the clipboard, with real key presses: a copy gives CR LF plain
// text without a final line break plus HTML and RTF; a plain paste takes text
// only; a styled paste takes HTML, else RTF through our reader, else a
// picture saved into the cache folder; later plain pastes accept pictures.
#include "compose/forms/WPBody.h"
#include "foundation/CRichText.h"
#include "foundation/CRtfReader.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextImageFormat>
#include <gtest/gtest.h>

namespace {

class BodyClipboard : public ::testing::Test {
protected:
    // Only the path of the cache folder is set and the test does not create it, so the body has to
    // make the folder when it saves its first picture.
    void SetUp() override
    {
        Body.PictureFolder = Dir.path() + QStringLiteral("/Cache/");
        Body.OnPicturePasted = [this](const QString& file) { Pasted << file; };
        Body.resize(400, 200);
        Body.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Body));
        Body.setFocus();
    }

    // The clipboard takes ownership of the data. Callers allocate it with new and must neither
    // delete it nor hand it over a second time.
    static void PutOnClipboard(QMimeData* data) { QApplication::clipboard()->setMimeData(data); }

    bool HasBoldRun() const
    {
        for (QTextBlock b = Body.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                    return true;
        return false;
    }

    // Neighbouring pieces with the same format form one fragment. Pasted pictures are counted
    // singly because each has its own file name and so a format of its own.
    int Pictures() const
    {
        int count = 0;
        for (QTextBlock b = Body.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                count += it.fragment().charFormat().isImageFormat();
        return count;
    }

    QTemporaryDir Dir;
    TWPBody Body;
    QStringList Pasted;
};

} // namespace

TEST_F(BodyClipboard, ACopyOffersCrLfTextHtmlAndRtf)
{
    QTest::keyClicks(&Body, QStringLiteral("first"));
    QTest::keyClick(&Body, Qt::Key_Return);
    QTest::keyClicks(&Body, QStringLiteral("second"));
    // This Return leaves an empty third paragraph, the one whose line break must be missing from
    // the copied text.
    QTest::keyClick(&Body, Qt::Key_Return);
    QTest::keyClick(&Body, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&Body, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), QStringLiteral("first\r\nsecond")) << "CR LF, no final line break";
    EXPECT_TRUE(copied->html().contains(QStringLiteral("second")));
    TRichDocument rich;
    QString error;
    // The RTF is checked by reading it back, not by comparing its source. The text is trimmed
    // because a closing paragraph mark may come back as a line break.
    EXPECT_TRUE(TRtfReader::Read(copied->data(QStringLiteral("text/rtf")), &rich, &error)) << error.toStdString();
    EXPECT_EQ(rich.PlainText().trimmed(), QStringLiteral("first\nsecond"));
}

TEST_F(BodyClipboard, APlainPasteTakesTextOnlyAStyledPasteTakesTheRest)
{
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral("<b>bold</b> word"));
    html->setText(QStringLiteral("bold word"));
    PutOnClipboard(html);
    QTest::keyClick(&Body, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Body.toPlainText(), QStringLiteral("bold word"));
    EXPECT_FALSE(HasBoldRun()) << "a plain paste keeps no style";
    Body.clear();
    // The clipboard still holds the same data as for the plain paste, so the difference in the
    // result comes from the kind of paste alone.
    Body.BodyPasteStyled();
    EXPECT_TRUE(HasBoldRun());

    Body.clear();
    auto* rtf = new QMimeData;
    // Only RTF is offered here, with neither HTML nor plain text beside it, so the paste has no
    // other form to use.
    rtf->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\b strong} text\\par}");
    PutOnClipboard(rtf);
    Body.BodyPasteStyled();
    EXPECT_EQ(Body.toPlainText().trimmed(), QStringLiteral("strong text"));
    EXPECT_TRUE(HasBoldRun()) << "RTF through our reader";
}

TEST_F(BodyClipboard, PastedPicturesGoToTheCacheFolder)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    auto* picture = new QMimeData;
    picture->setImageData(red);
    PutOnClipboard(picture);
    // This plain paste has to come before the first styled one, because a styled paste changes how
    // later plain pastes treat pictures.
    QTest::keyClick(&Body, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Pictures(), 0) << "plain pastes refuse pictures at first";
    Body.BodyPasteStyled();
    Body.BodyPasteStyled();
    ASSERT_EQ(Pasted.size(), 2);
    // The same picture pasted twice gets two files, so the second paste does not overwrite the
    // first.
    EXPECT_NE(Pasted[0], Pasted[1]);
    for (const QString& file : Pasted) {
        EXPECT_TRUE(file.startsWith(Body.PictureFolder)) << file.toStdString();
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Image"))) << file.toStdString();
        EXPECT_TRUE(file.endsWith(QStringLiteral(".bmp"))) << file.toStdString();
        EXPECT_FALSE(QImage(file).isNull());
    }
    // The same key press that was refused above now works, and the third picture is saved and
    // reported like the others.
    QTest::keyClick(&Body, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Pasted.size(), 3) << "after a styled paste pictures stay pasteable";
    EXPECT_EQ(Pictures(), 3);
}
