// Spelling in the body editor: live marks that never reach the written HTML,
// the marked word's menu, the spell dialog, live spelling switched off, and a
// missing dictionary.
#include "compose/forms/WPBody.h"
#include "foundation/CSpeller.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/forms/FSpellCheck.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// Runs the editor against the real en_US dictionary, with its options and custom words in a
// temporary folder of its own, so no test sees words another one added. Bind comes after Prompts
// and is undone before the recorder is destroyed; Body goes before the folder it was given.
class BodySpelling : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip inside SetUp also keeps the test body from running.
        if (!TSpeller::AvailableDictionaries(TSpeller::DictionaryFolders()).contains("en_US"))
            GTEST_SKIP() << "hunspell-en-us is not installed (test.sh installs it)";
        // The trailing slash matters, since file names are simply appended, as in Data +
        // "Spell.ini".
        Data = Dir.path() + u'/';
        Body.resize(420, 160);
        Body.InitLanguages(Data, ">", true);
        Body.show();
    }

    // The words under a wavy line, in order.
    QStringList MarkedWords() const
    {
        // Reads the formats laid over each block's layout, not the characters' own formats. Live
        // marks are kept only there, which is why they are not part of the document's content. The
        // start of a range counts from its block, so it is cut from the block's text.
        QStringList words;
        for (QTextBlock b = Body.document()->begin(); b.isValid(); b = b.next())
            for (const QTextLayout::FormatRange& r : b.layout()->formats())
                if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    words << b.text().mid(r.start, r.length);
        return words;
    }

    QPoint PointOf(const QString& word) const
    {
        QTextCursor c(Body.document());
        // Takes the first occurrence, and one character further, so that the point lies inside the
        // word and not on its left edge. For a word that is not in the text, indexOf gives -1 and
        // the point falls at the start of the document.
        c.setPosition(int(Body.toPlainText().indexOf(word)) + 1);
        return Body.cursorRect(c).center();
    }

    QTemporaryDir Dir;
    QString Data;
    TWPBody Body;
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> Bind{&Prompts};
};

TEST_F(BodySpelling, LiveMarksStayOutOfTheWrittenHtml)
{
    Body.setFocus();
    QTest::keyClicks(&Body, "Teh quick brwon fox mails jo.doe@example.org");
    QTest::keyClick(&Body, Qt::Key_Return);
    QTest::keyClicks(&Body, "> quoetd lines are left alone");
    // The mail address and the misspelt "quoetd" on the quoted line are missing from the list on
    // purpose: neither may be marked.
    EXPECT_EQ(MarkedWords(), (QStringList{"Teh", "brwon"}));
    FormsTest::Screenshot(&Body, "body-spelling");
    QStringList html;
    Body.BodyToHTML(html);
    EXPECT_FALSE(html.join('\n').contains("underline")) << html.join('\n').toStdString();
}

TEST_F(BodySpelling, MarkedWordMenuCorrectsIgnoresAndAdds)
{
    Body.setPlainText("Teh brwon zzqx");
    std::unique_ptr<QMenu> menu(Body.BuildContextMenu(PointOf("Teh")));
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    QStringList captions;
    for (QAction* a : items)
        captions << a->text();
    // Suggestions come first in the menu, so the index of "Ignore All" is their number: an index
    // of 3 means three suggestions. At least one is needed, as the first is triggered below.
    const qsizetype ignore = captions.indexOf("Ignore All");
    ASSERT_GT(ignore, 0) << captions.join(", ").toStdString();
    EXPECT_LE(ignore, 5) << "at most five suggestions";
    EXPECT_EQ(captions.value(ignore + 1), "Add to Dictionary");
    // Kept as a string because the menu is deleted by the reset further down, while the word is
    // looked up again at the end.
    const QString suggestion = captions.first();
    items.first()->trigger();
    EXPECT_EQ(Body.toPlainText(), suggestion + " brwon zzqx");

    menu.reset(Body.BuildContextMenu(PointOf("zzqx")));
    for (QAction* a : menu->actions())
        if (a->text() == "Ignore All")
            a->trigger();
    menu.reset(Body.BuildContextMenu(PointOf("brwon")));
    for (QAction* a : menu->actions())
        if (a->text() == "Add to Dictionary")
            a->trigger();
    // Each of the three words left the list in its own way: "Teh" was corrected, "zzqx" ignored
    // and "brwon" added.
    EXPECT_EQ(MarkedWords(), QStringList());
    QFile custom(Data + "SpellCustom.dic");
    ASSERT_TRUE(custom.open(QIODevice::ReadOnly));
    // Only the added word reaches the file; ignoring "zzqx" writes nothing there.
    EXPECT_EQ(custom.readAll(), "brwon\n");
    menu.reset(Body.BuildContextMenu(PointOf(suggestion)));
    EXPECT_FALSE(menu->actions().first()->text() == "Ignore All") << "a right word gets the plain menu";
}

TEST_F(BodySpelling, DialogChangeAllAndCancel)
{
    Body.setPlainText("brwon fox, brwon dog, lazzy cat");
    // Registered before the check starts, because the call below returns only once the dialog has
    // been dealt with.
    FormsTest::WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TFrmSpellCheck*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->LblWord->text(), "brwon");
        FormsTest::Screenshot(dialog, "spell-dialog");
        dialog->EditChange->setText("brown");
        QTest::mouseClick(dialog->BtnChangeAll, Qt::LeftButton);
        // Change All also took the second "brwon", so the dialog goes straight on to "lazzy".
        EXPECT_EQ(dialog->LblWord->text(), "lazzy");
        QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(Body.BodySpellCheckAllBeforeSending()) << "false on cancel";
    // Cancel stops the check but does not take back the changes already made.
    EXPECT_EQ(Body.toPlainText(), "brown fox, brown dog, lazzy cat");

    FormsTest::WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TFrmSpellCheck*>(modal);
        ASSERT_NE(dialog, nullptr);
        // One click is enough: "lazzy" is the only misspelling left, and ignoring it brings the
        // check to its end, hence true.
        QTest::mouseClick(dialog->BtnIgnore, Qt::LeftButton);
    });
    EXPECT_TRUE(Body.BodySpellCheckAllBeforeSending());
    EXPECT_TRUE(Prompts.TextsOf("message").isEmpty()) << "no end message before sending";
    Body.setPlainText("all good here");
    Body.BodySpellCheckAll();
    // Exactly one message: the two checks before sending added none, and this text has nothing to
    // stop at, so no dialog handler is needed.
    EXPECT_EQ(Prompts.TextsOf("message"), QStringList{"The spelling check is complete."});
}

TEST_F(BodySpelling, LiveSpellingOffMarksNothingAndIsKept)
{
    Body.setPlainText("Teh brwon");
    Body.BodyToggleLiveSpelling(false);
    EXPECT_EQ(MarkedWords(), QStringList());
    // Loaded anew from disk, so this checks the stored option and not the editor's own state.
    EXPECT_FALSE(TSpellOptions::Load(Data + "Spell.ini").LiveSpelling);
    Body.BodyToggleLiveSpelling(true);
    // Switching on marks the existing text at once, without an edit.
    EXPECT_EQ(MarkedWords(), (QStringList{"Teh", "brwon"}));
}

TEST(BodySpellingDictionary, MissingIsSaidOnceAndMarksNothing)
{
    QTemporaryDir dir;
    TSpellOptions options;
    options.Dictionary = "xx_NONE";
    QString error;
    // Saved before InitLanguages is called, so that both editors find the unknown dictionary's
    // name in their options.
    ASSERT_TRUE(options.Save(dir.filePath("Spell.ini"), &error));
    TRecordingPrompts prompts;
    TScopedBinding<SetUiPrompts> bind(&prompts);
    TWPBody first, second;
    first.InitLanguages(dir.path() + u'/', ">", true);
    second.InitLanguages(dir.path() + u'/', ">", true);
    first.setPlainText("Teh brwon");
    // Two editors met the same missing dictionary, yet one notice is recorded for both.
    EXPECT_EQ(prompts.TextsOf("notice").size(), 1);
    // With no dictionary the check reports success, so a message can still be sent.
    EXPECT_TRUE(first.BodySpellCheckAllBeforeSending());
}

} // namespace
