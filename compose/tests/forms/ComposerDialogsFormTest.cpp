// The split dialog and the emoticon picker driven with real keys and clicks.
#include "compose/forms/FEmoticons.h"
#include "compose/forms/FSendSplit.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

// Runs the split dialog and the emoticon picker on their own, without a compose window. The split
// test types amounts into the spin box and watches the number of messages follow. The picker tests
// save small pictures to a temporary folder, load them, and then click one or press Esc. Running
// either dialog modally blocks the test, so the handler that acts on it is always set up before
// exec or ChooseImage is called.
TEST(SplitDialogWindow, TypedAmountUpdatesTheCount)
{
    TFrmSendSplit dialog;
    // 120 recipients at 50 to a message need 3 messages, of 50, 50 and 20: a remainder takes a
    // message of its own.
    dialog.SetRecipients(120, 50);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.LblRecipients->text(), QStringLiteral("120"));
    EXPECT_EQ(dialog.LblMessages->text(), QStringLiteral("3"));
    // The keys go to the line edit inside the spin box, where the old number can be selected and
    // typed over.
    QLineEdit* field = dialog.EditAmount->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    dialog.EditAmount->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("40"));
    // 120 / 40 is exactly 3, so no extra message is counted when nothing is left over.
    EXPECT_EQ(dialog.LblMessages->text(), QStringLiteral("3"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("1"));
    EXPECT_EQ(dialog.LblMessages->text(), QStringLiteral("120"));
    // Text is no number: the field refuses it and the count stays.
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(dialog.EditAmount->value(), 1);
    EXPECT_EQ(dialog.LblMessages->text(), QStringLiteral("120"));
    FormsTest::Screenshot(&dialog, QStringLiteral("split"));
    // Hidden first because exec shows the dialog again, this time modally.
    dialog.hide();
    FormsTest::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

// Gives each test a fresh folder with three single-coloured pictures, one of them in a subfolder,
// and finds where a picture is drawn so that a real click can hit it.
class EmoticonPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::pair<const char*, QColor> pictures[] = {
            {"smile.png", QColor(250, 200, 40)}, {"wink.png", QColor(40, 160, 250)}, {"sub/grin.png", QColor(90, 200, 90)}};
        for (const auto& [name, colour] : pictures) {
            const QString path = Temp.filePath(QLatin1String(name));
            // Saving a picture does not create folders, so "sub" has to be made before grin.png is
            // written.
            QDir().mkpath(QFileInfo(path).path());
            QImage picture(24, 24, QImage::Format_RGB32);
            picture.fill(colour);
            // A fatal failure in SetUp makes googletest skip the test body, so no test runs on an
            // incomplete folder.
            ASSERT_TRUE(picture.save(path));
        }
    }

    // Where the nth picture of the page shows, in the viewport.
    static QPoint PictureAt(QTextBrowser* page, int n)
    {
        // Counts from 0. The count moves only on image fragments, because the format test comes
        // first in the condition and stops it short for text.
        int seen = 0;
        for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat() && seen++ == n) {
                    QTextCursor cursor(page->document());
                    cursor.setPosition(it.fragment().position());
                    const QRect caret = page->cursorRect(cursor);
                    // The caret is a thin strip at the picture's left edge; 8 pixels further right
                    // lies inside a picture 24 pixels wide.
                    return QPoint(caret.right() + 8, caret.center().y());
                }
        // With n or fewer pictures on the page the result is the null point, the viewport's top
        // left corner.
        return {};
    }

    QTemporaryDir Temp;
};

TEST_F(EmoticonPicker, AClickChoosesThePicture)
{
    TFrmEmoticons picker(nullptr);
    picker.LoadImages(Temp.path(), QColor(Qt::white));
    // The page lists five images, more than the three files saved above. The picture with number
    // 1, the second on the page, is smile.png.
    ASSERT_EQ(picker.Images().size(), 5);
    QString shot;
    FormsTest::WhenModal([&](QWidget*) {
        FormsTest::Screenshot(&picker, QStringLiteral("emoticons"));
        QTest::mouseClick(picker.Page->viewport(), Qt::LeftButton, {}, PictureAt(picker.Page, 1));
    });
    EXPECT_EQ(picker.ChooseImage(), Temp.filePath(QStringLiteral("smile.png")));
}

TEST_F(EmoticonPicker, EscChoosesNothing)
{
    TFrmEmoticons picker(nullptr);
    picker.LoadImages(Temp.path(), QColor(Qt::white));
    FormsTest::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // An empty path is how a caller learns that nothing was chosen.
    EXPECT_EQ(picker.ChooseImage(), QString());
}
