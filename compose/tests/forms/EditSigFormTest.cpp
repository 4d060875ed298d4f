// The signature and print-template editor driven with real keys and clicks,
// its questions answered by recorded prompts.
#include "compose/CSignatureEditor.h"
#include "compose/forms/FEditSig.h"
#include "compose/forms/WPBody.h"
#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Works the signature and print-template editor with keys and clicks and then compares the files
// it leaves in a temporary folder. Files that should exist beforehand are put there with Write,
// and ReadAll reads the results, giving an empty array for a file that cannot be opened. The
// fixture points all three folder settings into that temporary folder and answers the editor's
// questions from Prompts. Settings, files and answers have to be in place before the call or click
// that uses them.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folder first, so a test can write into a folder that does not exist yet. The
// file is flushed and closed when it goes out of scope, before the editor reads it.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class EditSigWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder settings end in a slash, since file names are appended to them directly. Only
        // the signatures folder is created here; the templates folder does not exist until
        // something is saved there.
        Settings.SignaturesFolder = Temp.path() + QStringLiteral("/Signatures/");
        Settings.TemplatesFolder = Temp.path() + QStringLiteral("/Templates/");
        Settings.DataFolder = Temp.path() + u'/';
        QDir().mkpath(Settings.SignaturesFolder);
    }

    TFrmEditSig& Open()
    {
        // A second call builds the new window and then deletes the old one, so a reference from an
        // earlier call is no longer valid.
        Window = std::make_unique<TFrmEditSig>(Settings);
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        return *Window;
    }

    QString Sig(const char* name) const { return Settings.SignaturesFolder + QLatin1String(name); }

    void TypeName(TFrmEditSig& w, const QString& name)
    {
        // Selecting everything makes the typed name replace the one in the box.
        w.cbSigs->lineEdit()->selectAll();
        QTest::keyClicks(w.cbSigs->lineEdit(), name);
    }

    void TypeBody(TFrmEditSig& w, const QString& text)
    {
        // The text goes in at the caret, or over the selection if there is one; the focus change
        // does not clear a selection.
        w.WPBody->setFocus();
        QTest::keyClicks(w.WPBody, text);
    }

    QAction* Special(TFrmEditSig& w, const QString& caption)
    {
        // Captions are compared as they stand, with the & of their shortcut letters, so a test has
        // to name them that way. The result is null when none matches.
        for (QAction* action : w.PopupBody->findChild<QMenu*>(QStringLiteral("MenuSpecials"))->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    }

    // The order matters for clean-up: members are destroyed from the last to the first, so the
    // window goes first, then the binding, then the prompts it points to, and the folder after
    // them.
    QTemporaryDir Temp;
    TEditSigSettings Settings;
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> Bound{&Prompts};
    std::unique_ptr<TFrmEditSig> Window;
};

} // namespace

TEST_F(EditSigWindow, SavedWithFormattingKeepsTheQuotes)
{
    TFrmEditSig& w = Open();
    TypeName(w, QStringLiteral("Work"));
    // The quotes belong to the tag's argument. HTML would normally write them as an entity, and
    // the check below wants them unchanged in the saved file.
    TypeBody(w, QStringLiteral("Re: %header%:\"Subject\""));
    QTest::mouseClick(w.cbStyled, Qt::LeftButton);
    ASSERT_TRUE(w.cbStyled->isChecked());
    FormsTest::Screenshot(&w, QStringLiteral("editsig"));
    QTest::mouseClick(w.BtnSave, Qt::LeftButton);
    EXPECT_TRUE(ReadAll(Sig("Work.html")).contains("%header%:\"Subject\"")) << ReadAll(Sig("Work.html")).constData();
    EXPECT_TRUE(Prompts.TextsOf(QStringLiteral("ask")).isEmpty()) << "a new signature asks nothing";
    EXPECT_EQ(w.cbSigs->count(), 1) << "the list is filled again";
}

TEST_F(EditSigWindow, UnformattedOverAStyledOne)
{
    Write(Sig("Work.html"), "<p>old</p>\r\n");
    TFrmEditSig& w = Open();
    w.LoadSig(QStringLiteral("Work"));
    EXPECT_TRUE(w.cbStyled->isChecked());
    // Loading a signature from an .html file has ticked the box, so this click clears it and the
    // save goes to a .txt file.
    QTest::mouseClick(w.cbStyled, Qt::LeftButton);
    // With everything selected, the typing replaces "old" and does not add to it.
    w.WPBody->selectAll();
    TypeBody(w, QStringLiteral("Ann Lee"));
    Prompts.Answers = {pbYes};
    QTest::mouseClick(w.BtnSave, Qt::LeftButton);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("ask")),
              QStringList{QStringLiteral("Signature \"Work\" already exists; overwrite?")});
    // A signature is kept in one form only: once the plain version is saved the styled file of
    // that name is gone. The text is written with a line break at its end.
    EXPECT_FALSE(QFile::exists(Sig("Work.html")));
    EXPECT_EQ(ReadAll(Sig("Work.txt")), QByteArray("Ann Lee\r\n"));
}

TEST_F(EditSigWindow, AnsweringNoKeepsBothFiles)
{
    // Both forms exist at the start, so the test shows that neither a save nor the removal of the
    // other form happens without a Yes.
    Write(Sig("Work.html"), "<p>styled</p>\r\n");
    Write(Sig("Work.txt"), "plain\r\n");
    TFrmEditSig& w = Open();
    w.LoadSig(QStringLiteral("Work"));
    TypeBody(w, QStringLiteral("changed"));
    // No and Cancel have the same effect. The body stays changed after the first refusal, so the
    // second save asks again.
    for (int answer : {pbNo, pbCancel}) {
        Prompts.Answers = {answer};
        QTest::mouseClick(w.BtnSave, Qt::LeftButton);
        EXPECT_EQ(ReadAll(Sig("Work.html")), QByteArray("<p>styled</p>\r\n"));
        EXPECT_EQ(ReadAll(Sig("Work.txt")), QByteArray("plain\r\n"));
    }
}

TEST_F(EditSigWindow, PlaceholderOpensTheFirstAndABadNameWritesNothing)
{
    Write(Sig("Alpha.txt"), "alpha line\r\n");
    Write(Sig("Beta.txt"), "beta line\r\n");
    TFrmEditSig& w = Open();
    // No file has this name, so the editor falls back to the first signature, Alpha. The line
    // break that ends the file does not show up in the body.
    w.LoadSig(QStringLiteral("<none>"));
    EXPECT_EQ(w.cbSigs->currentText(), QStringLiteral("Alpha"));
    EXPECT_EQ(w.WPBody->toPlainText(), QStringLiteral("alpha line"));
    // A slash in the name would lead into a folder "a". The save is refused: the two files remain
    // the only ones and no such folder appears.
    TypeName(w, QStringLiteral("a/b"));
    QTest::mouseClick(w.BtnSave, Qt::LeftButton);
    EXPECT_EQ(QDir(Settings.SignaturesFolder).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
    EXPECT_TRUE(QDir(Settings.SignaturesFolder + QStringLiteral("a")).exists() == false);
}

TEST_F(EditSigWindow, EmptyFolderSavesTheTypedName)
{
    // Removes the folder made in SetUp, so the save at the end also has to create it again.
    QDir(Settings.SignaturesFolder).removeRecursively();
    TFrmEditSig& w = Open();
    w.LoadSig(QString());
    EXPECT_TRUE(w.WPBody->toPlainText().isEmpty());
    TypeName(w, QStringLiteral("First"));
    TypeBody(w, QStringLiteral("hello"));
    QTest::mouseClick(w.BtnSave, Qt::LeftButton);
    EXPECT_EQ(ReadAll(Sig("First.txt")), QByteArray("hello\r\n"));
}

TEST_F(EditSigWindow, SizeListSetsAndFollowsTheCaret)
{
    // Set before Open, which hands the settings to the window.
    Settings.FontSizeBias = 2;
    TFrmEditSig& w = Open();
    TypeBody(w, QStringLiteral("ab"));
    w.WPBody->selectAll();
    w.cbSigs->setFocus();
    w.cbFontSize->setFocus();
    QTest::keyClick(w.cbFontSize, Qt::Key_Down); // Medium -> Large
    ASSERT_EQ(w.cbFontSize->currentText(), QStringLiteral("Large"));
    QTextCursor cursor = w.WPBody->textCursor();
    // Between "a" and "b" the current format is that of the character before the caret, so this
    // reads the size given to "a".
    cursor.setPosition(1);
    w.WPBody->setTextCursor(cursor);
    // Large is step 2, and the second argument is the bias of 2 set above. Point sizes are
    // fractions, hence the rounding.
    EXPECT_EQ(qRound(w.WPBody->currentCharFormat().fontPointSize()), SizeStepPoints(2, 2));
    // Back to text of another size: the list follows.
    w.WPBody->moveCursor(QTextCursor::End);
    // Nothing is selected at the end, so the size applies to what is typed next: "c" gets step 5,
    // which the list calls Largest, and "ab" keeps its size.
    w.WPBody->setFontPointSize(SizeStepPoints(5, 2));
    QTest::keyClicks(w.WPBody, QStringLiteral("c"));
    EXPECT_EQ(w.cbFontSize->currentText(), QStringLiteral("Largest"));
    // Back between "a" and "b", where the text is still Large; moving the caret alone has to
    // change the list.
    cursor.setPosition(1);
    w.WPBody->setTextCursor(cursor);
    EXPECT_EQ(w.cbFontSize->currentText(), QStringLiteral("Large"));
}

TEST_F(EditSigWindow, FileSpecialsByNameInTheDataFolder)
{
    TFrmEditSig& w = Open();
    const QString inData = Settings.DataFolder + QStringLiteral("quotes.txt");
    // This file is also below the data folder, but in a subfolder, so it tells apart files
    // directly in the folder from those deeper down.
    const QString elsewhere = Temp.path() + QStringLiteral("/sub/more.txt");
    // One answer for each time a file is asked for, in this order; the empty string stands for a
    // cancelled choice. The weekday item asks for no file, so three answers are enough.
    QStringList chosen = {inData, elsewhere, QString()};
    w.ChooseSpecialFile = [&chosen] { return chosen.takeFirst(); };
    w.WPBody->setFocus();
    Special(w, QStringLiteral("&Random Line from a File"))->trigger();
    Special(w, QStringLiteral("&Contents of a File"))->trigger();
    Special(w, QStringLiteral("&Contents of a File"))->trigger(); // cancelled: nothing
    Special(w, QStringLiteral("Day of the &Week"))->trigger();
    // The file directly in the data folder is written by its name alone, the other with its full
    // path. The cancelled choice leaves no trace between the second tag and "%day%".
    EXPECT_EQ(w.WPBody->toPlainText(),
              QStringLiteral("%random%:\"quotes.txt\"%file%:\"") + elsewhere + QStringLiteral("\"%day%"));
}

TEST_F(EditSigWindow, HyperlinkNeedsASelection)
{
    TFrmEditSig& w = Open();
    TypeBody(w, QStringLiteral("site"));
    QTest::mouseClick(w.BtnLink, Qt::LeftButton);
    EXPECT_TRUE(Prompts.TextsOf(QStringLiteral("text")).isEmpty()) << "nothing selected: no question";
    w.WPBody->selectAll();
    // The address is queued before the click, because the question is answered from this list
    // while the click is handled.
    Prompts.Texts = {QStringLiteral("https://x.example/")};
    QTest::mouseClick(w.BtnLink, Qt::LeftButton);
    EXPECT_TRUE(w.WPToHTML().join(u'\n').contains(QStringLiteral("href=\"https://x.example/\"")));
}

TEST_F(EditSigWindow, PrintTemplateFromTheBuiltInPage)
{
    TFrmEditSig& w = Open();
    // No template has been saved in the fresh folder, so the editor falls back to its built-in
    // page.
    w.LoadTemplate();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Edit Print Template"));
    EXPECT_FALSE(w.PnlToolbar2->isVisible());
    EXPECT_TRUE(w.PnlToolbar3->isVisible());
    EXPECT_FALSE(w.BtnLink->isVisible());
    EXPECT_TRUE(w.WPBody->toPlainText().contains(QStringLiteral("%body%")));
    // The angle brackets show as text in the body; they must not be taken for the start of an HTML
    // tag and vanish.
    EXPECT_TRUE(w.WPBody->toPlainText().contains(QStringLiteral("From: %sender% <%from%>")));
    FormsTest::Screenshot(&w, QStringLiteral("printtemplate"));
    QTest::mouseClick(w.BtnSaveTemplate, Qt::LeftButton);
    // The file and its folder did not exist before, so the save has to create both.
    const QByteArray saved = ReadAll(PrintTemplateFile(Settings.TemplatesFolder));
    EXPECT_TRUE(saved.contains("%header%:\"Subject\"")) << saved.constData();
    // The tag has to reach the file with real quotes and not as HTML entities.
    EXPECT_FALSE(saved.contains("&quot;"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(EditSigWindow, UseDefaultTemplateAsksBeforeDeleting)
{
    const QString file = PrintTemplateFile(Settings.TemplatesFolder);
    // A custom template is stored first, so that there is something to load and to delete.
    Write(file, "<p>%subject%</p>\r\n");
    // No comes first on purpose: it keeps the file, which the second round then loads and deletes
    // after Yes. The other way round the second round would have no custom template left.
    for (int answer : {pbNo, pbYes}) {
        TFrmEditSig& w = Open();
        w.LoadTemplate();
        EXPECT_TRUE(w.WPBody->toPlainText().contains(QStringLiteral("%subject%")));
        Prompts.Answers = {answer};
        QTest::mouseClick(w.BtnDefault, Qt::LeftButton);
        // The editor closes after either answer; only the file tells the two apart.
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(QFile::exists(file), answer == pbNo);
    }
    // value(0) gives an empty string when nothing was asked, so the comparison fails cleanly where
    // an index would run past the end of the list.
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("ask")).value(0),
              QStringLiteral("Custom print template is saved; are you sure you want to\r\n"
                             "delete it and use the default print template instead?"));
}
