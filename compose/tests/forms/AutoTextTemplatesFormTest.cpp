// The auto-text window and the template organiser driven with real keys and
// clicks, their questions answered by recorded prompts.
#include "compose/CTemplates.h"
#include "compose/forms/FAutoComplete.h"
#include "compose/forms/FTemplates.h"
#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, just like an empty one, so a check that something
// is not in the file also passes when the file is gone.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the folder first, because opening for writing creates the file but not its folders.
// ASSERT_TRUE returns from this helper only: on a failure the test is marked failed, yet the
// caller runs on.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class AutoTextWindow : public ::testing::Test {
protected:
    // The host's callbacks capture this fixture, so the window must not outlive it. The tests keep
    // the returned pointer in a local, which is destroyed before the fixture.
    std::unique_ptr<TFrmAutoComplete> Open(const QString& character)
    {
        TAutoTextHost host;
        host.ShortcutsFile = File;
        host.Character = character;
        // Reads the names from the file afresh on each call. A line counts only if it has an
        // equals sign, and the name is what stands before the first one, trimmed: "br =..." is
        // listed as "br".
        host.LoadShortcutsList = [this] {
            ++Loads;
            QStringList names;
            QFile file(File);
            if (file.open(QIODevice::ReadOnly))
                for (const QByteArray& line : file.readAll().split('\n'))
                    if (line.contains('='))
                        names << QString::fromUtf8(line.left(line.indexOf('='))).trimmed();
            return names;
        };
        // Keeps the closing state as two strings, the switch first and the character second, so
        // one comparison checks both.
        host.OnClose = [this](bool enabled, const QString& value) { Closed = {enabled ? "on" : "off", value}; };
        auto window = std::make_unique<TFrmAutoComplete>(std::move(host));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    QTemporaryDir Temp;
    // Built from Temp, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    QString File = Temp.filePath(QStringLiteral("shortcuts.ini"));
    int Loads = 0;
    QStringList Closed;
};

class TemplatesWindow : public ::testing::Test {
protected:
    // The files are written before the folder is opened, and not in alphabetical order: Gamma
    // comes before Delta, so a list that shows Delta first has been sorted. Beta alone is .htm,
    // which gives the one "Styled" row.
    void SetUp() override
    {
        for (const char* name : {"Alpha.txt", "Beta.htm", "Gamma.txt", "Delta.txt"})
            Write(Folder + QLatin1String(name), "%to%:a@example.org\r\n%body%\r\ntext\r\n");
        Templates.OpenTemplates(Folder);
    }

    std::unique_ptr<TFrmTemplates> Open()
    {
        TTemplatesHost host;
        host.Templates = &Templates;
        // A null template is the request for a new one and is logged as "new", so edits and new
        // templates share one ordered log with the menu refreshes.
        host.EditTemplateMessage = [this](const TtwTemplate* t) { Calls << (t ? t->Name : QStringLiteral("new")); };
        host.InitTemplates = [this] { Calls << QStringLiteral("menus"); };
        auto window = std::make_unique<TFrmTemplates>(std::move(host));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    static QStringList Rows(const TFrmTemplates& w)
    {
        QStringList rows;
        for (int i = 0; i < w.TemplateTree->topLevelItemCount(); ++i)
            rows << w.TemplateTree->topLevelItem(i)->text(0) + u'/' + w.TemplateTree->topLevelItem(i)->text(1);
        return rows;
    }

    // The click goes to the viewport, since that is the widget which receives an item view's mouse
    // events and whose coordinates visualItemRect uses.
    static void ClickRow(TFrmTemplates& w, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidgetItem* item = w.TemplateTree->topLevelItem(row);
        QTest::mouseClick(w.TemplateTree->viewport(), Qt::LeftButton, modifiers,
                          w.TemplateTree->visualItemRect(item).center());
    }

    QTemporaryDir Temp;
    // The closing slash is needed: the tests append file names directly to this string.
    QString Folder = Temp.path() + QStringLiteral("/Templates/");
    TtwTemplates Templates;
    QStringList Calls;
    TRecordingPrompts Prompts;
    // Declared after Prompts and so destroyed before it, which means the binding never outlasts
    // the object it points to.
    TScopedBinding<SetUiPrompts> Bound{&Prompts};
};

} // namespace

TEST_F(AutoTextWindow, SavesATriggerWithItsBlankAndDeletesIt)
{
    auto w = Open(QStringLiteral("."));
    EXPECT_EQ(w->cbCharacter->currentText(), QStringLiteral("."));
    w->EditShortcut->setFocus();
    QTest::keyClicks(w->EditShortcut, QStringLiteral("br "));
    EXPECT_EQ(w->LblText->text(), QStringLiteral("Typing \"br .\" will instead insert the following text:"));
    w->MemoText->setFocus();
    QTest::keyClicks(w->MemoText, QStringLiteral("Best regards,"));
    QTest::keyClick(w->MemoText, Qt::Key_Return);
    QTest::keyClicks(w->MemoText, QStringLiteral("Ann"));
    QTest::mouseClick(w->BtnSave, Qt::LeftButton);
    // The name keeps the blank typed after it. The value is the memo's lines joined by a comma,
    // with the line that holds a comma itself in quotes and the whole in quotes again: "Best
    // regards," and Ann become ""Best regards,",Ann".
    EXPECT_TRUE(ReadAll(File).contains("br =\"\"Best regards,\",Ann\"")) << ReadAll(File).constData();
    ASSERT_EQ(w->lbShortcuts->count(), 1);
    // With no row selected, the click further down is a real change of selection and has to fill
    // the memo from the stored value.
    EXPECT_EQ(w->lbShortcuts->currentRow(), -1) << "after a save nothing is selected";
    FormsTest::Screenshot(w.get(), QStringLiteral("autotext"));
    QTest::mouseClick(w->lbShortcuts->viewport(), Qt::LeftButton, {},
                      w->lbShortcuts->visualItemRect(w->lbShortcuts->item(0)).center());
    EXPECT_EQ(w->MemoText->toPlainText(), QStringLiteral("Best regards,\nAnn"));
    QTest::mouseClick(w->BtnDelete, Qt::LeftButton);
    EXPECT_FALSE(ReadAll(File).contains("br"));
    EXPECT_EQ(w->lbShortcuts->count(), 0);
}

// A "%" is not among the choices, so the box falls back to its blank entry. Closing then reports a
// real blank, not the caption "<space>", and the single click on the check box turns auto-text
// from on to off.
TEST_F(AutoTextWindow, AnUnknownCharacterClosesAsABlank)
{
    auto w = Open(QStringLiteral("%"));
    EXPECT_EQ(w->cbCharacter->currentText(), QStringLiteral("<space>"));
    QTest::mouseClick(w->cbEnable, Qt::LeftButton);
    w->close();
    // The extra parentheses stop the macro from taking the comma inside the braces as the end of
    // an argument. Lists of one string do without them.
    EXPECT_EQ(Closed, (QStringList{QStringLiteral("off"), QStringLiteral(" ")}));
}

TEST_F(TemplatesWindow, ListsAndRenames)
{
    auto w = Open();
    EXPECT_EQ(Rows(*w), (QStringList{QStringLiteral("Alpha/Plain"), QStringLiteral("Beta/Styled"),
                                     QStringLiteral("Delta/Plain"), QStringLiteral("Gamma/Plain")}));
    FormsTest::Screenshot(w.get(), QStringLiteral("templates"));
    ClickRow(*w, 0);
    // One answer is used up by each click on Rename: "ALPHA" is the row's own name, "beta" meets
    // Beta when case is ignored, and "Omega" is free.
    Prompts.Texts = {QStringLiteral("ALPHA"), QStringLiteral("beta"), QStringLiteral("Omega")};
    QTest::mouseClick(w->BtnRename, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("Alpha.txt"))) << "its own name in other case: nothing";
    QTest::mouseClick(w->BtnRename, Qt::LeftButton);
    // Exactly one message after two attempts also shows that the first attempt raised none.
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")), QStringList{QStringLiteral("Name already exists!")});
    EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("Alpha.txt")));
    QTest::mouseClick(w->BtnRename, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("Omega.txt")));
    EXPECT_EQ(Rows(*w).first(), QStringLiteral("Omega/Plain")) << "renamed in place, not sorted";
    EXPECT_TRUE(Calls.isEmpty()) << "a rename leaves the menus";
}

TEST_F(TemplatesWindow, EditAndNewOpenComposers)
{
    auto w = Open();
    ClickRow(*w, 1);
    QTest::keyClick(w->TemplateTree, Qt::Key_Return);
    const QPoint third = w->TemplateTree->visualItemRect(w->TemplateTree->topLevelItem(2)).center();
    // The plain click only selects Delta. It must not open anything, as the log below holds Delta
    // once, from the double click.
    QTest::mouseClick(w->TemplateTree->viewport(), Qt::LeftButton, {}, third);
    QTest::mouseDClick(w->TemplateTree->viewport(), Qt::LeftButton, {}, third);
    QTest::mouseClick(w->BtnNew, Qt::LeftButton);
    EXPECT_EQ(Calls, (QStringList{QStringLiteral("Beta"), QStringLiteral("Delta"), QStringLiteral("new")}));
}

TEST_F(TemplatesWindow, YesToAllDeletesTheRestWithoutAsking)
{
    auto w = Open();
    w->TemplateTree->selectAll();
    // Rows are asked in list order: No keeps Alpha, All deletes Beta, and Delta and Gamma follow
    // without a question. Four selected rows thus give two questions.
    Prompts.Answers = {pbNo, pbAll};
    QTest::mouseClick(w->BtnDelete, Qt::LeftButton);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("ask")).size(), 2);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("ask")).first(), QStringLiteral("Delete this template?\r\nAlpha"));
    EXPECT_EQ(Rows(*w), QStringList{QStringLiteral("Alpha/Plain")});
    // The menus are rebuilt once for the whole run, not once per deleted template.
    EXPECT_EQ(Calls, QStringList{QStringLiteral("menus")});
}

TEST_F(TemplatesWindow, CancelStopsButStillRescans)
{
    auto w = Open();
    w->TemplateTree->selectAll();
    // A file that went meanwhile only rescans.
    QFile::remove(Folder + QStringLiteral("Alpha.txt"));
    // Yes goes to Alpha, whose file is already gone, and Cancel to Beta. Delta and Gamma are not
    // reached and stay, while Alpha leaves the list through the rescan.
    Prompts.Answers = {pbYes, pbCancel};
    QTest::mouseClick(w->BtnDelete, Qt::LeftButton);
    EXPECT_EQ(Rows(*w), (QStringList{QStringLiteral("Beta/Styled"), QStringLiteral("Delta/Plain"),
                                     QStringLiteral("Gamma/Plain")}))
        << "Beta asked and cancelled: kept";
    EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("Beta.htm")));
    EXPECT_EQ(Calls, QStringList{QStringLiteral("menus")});
}
