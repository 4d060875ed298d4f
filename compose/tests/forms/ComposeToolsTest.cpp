// The compose window's ways to the auxiliary windows: the emoticon button,
// "Edit Signatures" and "Configure AutoText...".
#include "ComposeWindowFixture.h"
#include "shell/IComposerCommands.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Checks that the compose window reaches the emoticon picker and the program's signature and
// AutoText editors. RecordedCommands stands in for the program: its methods open nothing and
// append a line to Calls, so a test can compare what was asked for and in which order. It has to
// be bound before the menu items are triggered. The picker is real and is clicked from a handler
// set up beforehand, after which HasImage searches the body for the picture.
class RecordedCommands : public IComposerCommands {
public:
    void AutoTextChanged() override { Calls << QStringLiteral("autotext changed"); }
    void MessageBodyAutoComplete1Click() override { Calls << QStringLiteral("autotext"); }
    void EditSignature(const QString& name) override { Calls << QStringLiteral("signature ") + name; }
    void EditPrintTemplate() override { Calls << QStringLiteral("print template"); }
    void EditTemplates() override { Calls << QStringLiteral("templates"); }
    void InitTemplates() override { Calls << QStringLiteral("menus"); }
    void OpenFileMessage(const QString& file) override { Calls << QStringLiteral("file ") + file; }
    QStringList Calls;
};

// Walks the fragments of each block, because a picture sits in the text as one character with an
// image format; the plain text alone would not show which picture character it is. An empty
// document gives false.
bool HasImage(const QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return true;
    return false;
}

} // namespace

class ComposeTools : public ComposeWindowFixture {};

TEST_F(ComposeTools, TheEmoticonButtonInsertsTheClickedPicture)
{
    QTemporaryDir emoticons;
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(emoticons.filePath(QStringLiteral("smile.png"))));
    TComposeWindowSettings settings;
    // The folder is handed over with a slash at its end, as in the other emoticon test below.
    settings.EmoticonsFolder = emoticons.path() + u'/';
    TFrmCompose& w = Open(settings);
    ASSERT_TRUE(w.BtnEmoticons->isVisible());
    // Set before the click on the button, which does not return until the modal picker has closed.
    FormsTest::WhenModal([](QWidget* modal) {
        auto* page = modal->findChild<QTextBrowser*>(QStringLiteral("Page"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Emoticons"));
        QTextCursor cursor(page->document());
        cursor.setPosition(0);
        // The caret rectangle at position 0 is a thin strip at the picture's left edge. Moving 8
        // pixels right of its centre lands inside the picture, which is 20 pixels wide.
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->cursorRect(cursor).center() + QPoint(8, 0));
    });
    QTest::mouseClick(w.BtnEmoticons, Qt::LeftButton);
    EXPECT_TRUE(HasImage(w.Body->document()));
}

TEST_F(ComposeTools, SignatureAndAutoTextItemsReachTheProgram)
{
    RecordedCommands commands;
    // Declared after commands, so the binding ends before the recording object is destroyed.
    TScopedBinding<SetComposerCommands> bound(&commands);
    TFrmCompose& w = Open();
    // The name is set on the model first, and both signature items are expected to pass it on.
    w.Model().SignatureName = QStringLiteral("Work");
    w.Action(QStringLiteral("MenuEditSigs"))->trigger();
    w.Action(QStringLiteral("MenuEditSig"))->trigger();
    w.Action(QStringLiteral("MenuConfigureAuto"))->trigger();
    // Comparing the whole list also shows that nothing else was called in between, such as
    // "autotext changed".
    EXPECT_EQ(commands.Calls, (QStringList{QStringLiteral("signature Work"), QStringLiteral("signature Work"),
                                           QStringLiteral("autotext")}));
}

// Without accounts the account list stays empty and a message can still be
// written and saved; without an emoticons folder the button is hidden.
TEST_F(ComposeTools, NoAccountsAndNoEmoticonsFolder)
{
    // The accounts go before Open, so that the window is built without any.
    W.Accounts->Clear();
    TComposeWindowSettings settings;
    settings.EmoticonsFolder = W.Root + QStringLiteral("no-such-folder/");
    TFrmCompose& w = Open(settings);
    EXPECT_EQ(w.AccountsList->count(), 0);
    EXPECT_TRUE(w.EditFrom->text().isEmpty());
    EXPECT_FALSE(w.BtnEmoticons->isVisible());
    Type(w.Body, QStringLiteral("no account yet"));
    w.Action(QStringLiteral("MenuSaveToDraft"))->trigger();
    // The draft is stored even though From is empty and no account exists.
    EXPECT_EQ(W.EmlFiles("Draft").size(), 1);
}
