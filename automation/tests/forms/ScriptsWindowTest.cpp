// The scripts window driven by clicks and keys over a scripts folder: the
// list, the colouring, the unsaved-script question on a new choice and on the
// close box, saving and its refusals, deleting.
#include "automation/forms/FAutomationHost.h"
#include "automation/forms/FScripts.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// Sets up a scripts folder with two small scripts and a host in which only that folder is set. The
// tests act through the window's widgets, then compare three things: the window's own state, the
// files on disk and the prompts the recorder has collected. Answers to a question are placed in
// Prompts before the click that raises it.
class ScriptsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host.ScriptsFolder = Dir.path() + u'/';
        // Tidy is written before About so that the sorted list differs from the order of creation.
        // Its text holds one brace that opens a comment and one inside a string, for the colouring
        // test.
        Write(QStringLiteral("Tidy"), "{ tidies the folder }\nset $n = \"{\"\n");
        Write(QStringLiteral("About"), "message \"About\"\n");
    }

    void Write(const QString& name, const QByteArray& text)
    {
        QFile file(Host.ScriptsFolder + name + QStringLiteral(".tav"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray Read(const QString& name)
    {
        QFile file(Host.ScriptsFolder + name + QStringLiteral(".tav"));
        // The marker tells a missing file from an empty one, which would read as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    // Chooses entry n of the list by keys, as a person would.
    static void Choose(TFrmScripts& window, int n)
    {
        window.cbScriptName->setFocus();
        // One key press moves one entry, whatever n is, so n has to be next to the current entry.
        // An n equal to the current index sends Up.
        QTest::keyClick(window.cbScriptName, n > window.cbScriptName->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    }

    QTemporaryDir Dir;
    TAutomationHost Host;
    TRecordingPrompts Prompts;
    // Declared after Prompts so that it is released first and the recorder is never left bound
    // after its destruction.
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
};

// The colouring class of the character at a position, read from the formats.
QString LookAt(TFrmScripts& window, int line, int column)
{
    const QTextBlock block = window.WPScript->document()->findBlockByNumber(line);
    // A syntax highlighter puts its formats on the block's layout and not into the document's
    // character formats, so they have to be read from there. Each range includes its start and
    // excludes its end.
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (column >= range.start && column < range.start + range.length) {
            // Italic is tested before bold, and a range with neither counts as a string. A
            // character outside the ranges is plain.
            if (range.format.fontItalic())
                return QStringLiteral("comment");
            if (range.format.fontWeight() == QFont::Bold)
                return QStringLiteral("keyword");
            return QStringLiteral("string");
        }
    return QStringLiteral("plain");
}

} // namespace

TEST_F(ScriptsWindow, TheListIsSortedAndTheScriptColoured)
{
    TFrmScripts window(Host);
    window.show();
    ASSERT_EQ(window.cbScriptName->count(), 2);
    EXPECT_EQ(window.cbScriptName->itemText(0), QStringLiteral("About"));
    EXPECT_EQ(window.CurrentScript, QStringLiteral("About"));
    Choose(window, 1);
    EXPECT_EQ(window.CurrentScript, QStringLiteral("Tidy"));
    // Loading a script changes the editor's text too, but must not count as an edit.
    EXPECT_TRUE(window.ScriptSaved);
    struct Case {
        int line, column;
        const char* colour;
        const char* why;
    };
    // Lines and columns count from 0. In the second line, set $n = "{", the variable's letter is
    // at column 5, the opening quote at 9 and the brace at 10.
    const Case cases[] = {
        {0, 0, "comment", "the brace opens the comment"},
        {0, 7, "comment", "a keyword inside a comment stays a comment"},
        {1, 0, "keyword", "set"},
        {1, 5, "plain", "a variable"},
        {1, 9, "plain", "the quote itself"},
        {1, 10, "string", "a brace inside a string"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookAt(window, c.line, c.column), QString::fromLatin1(c.colour)) << c.why;
    FormsTest::Screenshot(&window, QStringLiteral("scripts-window"));
}

TEST_F(ScriptsWindow, AnEditedScriptAsksOnceBeforeAnotherIsChosen)
{
    TFrmScripts window(Host);
    window.show();
    QTest::keyClicks(window.WPScript, QStringLiteral("x"));
    EXPECT_FALSE(window.ScriptSaved);
    // The refused choice puts the list back on About, index 0. That is why the same Choose call
    // further down presses Down once more and this time reaches Tidy.
    Choose(window, 1);
    EXPECT_EQ(window.cbScriptName->currentText(), QStringLiteral("About")) << "the edited script stays chosen";
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("notice")),
              QStringList{QStringLiteral("Script is not saved\nClick again to continue.")});
    Choose(window, 1);
    EXPECT_EQ(window.CurrentScript, QStringLiteral("Tidy")) << "the second choice discards the edit";
    // The typed x was dropped, not saved on the way out.
    EXPECT_EQ(Read(QStringLiteral("About")), QByteArray("message \"About\"\n"));
}

TEST_F(ScriptsWindow, TheCloseBoxAsksToo)
{
    TFrmScripts window(Host);
    window.show();
    QTest::keyClicks(window.WPScript, QStringLiteral("x"));
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("notice")).size(), 1);
    // The notice given for the close box also counts for the Close button: this second attempt
    // closes the window without asking again.
    QTest::mouseClick(window.BtnClose, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ScriptsWindow, SavingUnderANewNameAndItsRefusals)
{
    TFrmScripts window(Host);
    window.show();
    QTest::mouseClick(window.BtnNew, Qt::LeftButton);
    QTest::keyClicks(window.WPScript, QStringLiteral("message \"Hi\""));
    // The name the recorder gives when the window asks for one. The slash makes it invalid, so
    // nothing is saved and the text stays marked as unsaved.
    Prompts.Texts = {QStringLiteral("a/b")};
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("notice")).last(),
              QStringLiteral("Invalid filename! Cannot use \\/:*?\"<>|"));
    EXPECT_FALSE(window.ScriptSaved);

    // The blanks are trimmed: the file is Greet.tav and the list shows Greet, which makes three
    // entries with About and Tidy.
    Prompts.Texts = {QStringLiteral(" Greet ")};
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    EXPECT_EQ(Read(QStringLiteral("Greet")), QByteArray("message \"Hi\""));
    EXPECT_TRUE(window.ScriptSaved);
    EXPECT_EQ(window.cbScriptName->currentText(), QStringLiteral("Greet"));
    EXPECT_EQ(window.cbScriptName->count(), 3);

    Prompts.Texts = {QStringLiteral("Tidy")};
    // Declining the overwrite must leave the existing file byte for byte as SetUp wrote it.
    Prompts.Answers = {pbNo};
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    EXPECT_TRUE(Prompts.TextsOf(QStringLiteral("ask")).contains(QStringLiteral("File exists! Overwrite?")));
    EXPECT_EQ(Read(QStringLiteral("Tidy")), QByteArray("{ tidies the folder }\nset $n = \"{\"\n"));
}

TEST_F(ScriptsWindow, AFailedSaveSaysSoAndKeepsTheText)
{
    // A name whose file cannot be written: a folder stands there.
    ASSERT_TRUE(QDir().mkpath(Host.ScriptsFolder + QStringLiteral("Broken.tav")));
    TFrmScripts window(Host);
    window.show();
    QTest::keyClicks(window.WPScript, QStringLiteral("x"));
    Prompts.Texts = {QStringLiteral("Broken")};
    // Something with this name already exists, so a Yes is ready for the overwrite question; the
    // save must get as far as the write itself to fail there.
    Prompts.Answers = {pbYes};
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")).size(), 1);
    // The text still counts as unsaved and the window stays on About, so a failed save neither
    // loses the edit nor moves to the new name.
    EXPECT_FALSE(window.ScriptSaved);
    EXPECT_EQ(window.CurrentScript, QStringLiteral("About"));
    EXPECT_TRUE(window.WPScript->toPlainText().startsWith(u'x'));
}

TEST_F(ScriptsWindow, DeletingAsksAndChoosesTheFirstLeft)
{
    TFrmScripts window(Host);
    window.show();
    Prompts.Answers = {pbYes};
    QTest::mouseClick(window.BtnDelete, Qt::LeftButton);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("ask")),
              QStringList{QStringLiteral("About to delete script \"About\".\r\nAre you sure?")});
    EXPECT_EQ(Read(QStringLiteral("About")), QByteArray("<none>"));
    EXPECT_EQ(window.CurrentScript, QStringLiteral("Tidy"));
    // A fresh answer for the second question. Tidy is now the only entry, so this deletion empties
    // both the list and the editor.
    Prompts.Answers = {pbYes};
    QTest::mouseClick(window.BtnDelete, Qt::LeftButton);
    EXPECT_EQ(window.cbScriptName->count(), 0) << "the last script can go";
    EXPECT_TRUE(window.WPScript->toPlainText().isEmpty());
}
