// The compose window's Edit menu on the focused field, the quoting tools of
// the Format menu, its template menus and the page set-up, driven through
// the window's own menu items.
#include "ComposeWindowFixture.h"
#include "shell/tests/RecordingTargets.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>

namespace {

// Drives the compose window's menu items by action name and reads the outcome back from the body,
// the subject field and the clipboard. Trigger fires an item, SelectInBody sets up the range it is
// to act on, and BodyLines fetches the body as lines for comparison. The tests lean on the system
// clipboard, which carries state from one step to the next, and on which field has the focus when
// an item fires. Open must run first, since the helpers reach the body through Window.
class ComposeEdit : public ComposeWindowFixture {
protected:
    void Trigger(const char* name) { Window->Action(QLatin1String(name))->trigger(); }
    QStringList BodyLines() const
    {
        // BodyToANSI fills the list passed to it, so the lines are collected in a local and
        // returned by value.
        QStringList lines;
        Window->Body->BodyToANSI(lines);
        return lines;
    }
    // The anchor stays at from and the caret ends at to. Positions count characters, with one for
    // each paragraph break, and the character at to is not selected.
    void SelectInBody(int from, int to)
    {
        QTextCursor c = Window->Body->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        Window->Body->setTextCursor(c);
    }
};

} // namespace

TEST_F(ComposeEdit, EditItemsActOnTheFocusedField)
{
    TFrmCompose& w = Open();
    Type(w.Body, QStringLiteral("alpha beta"));
    // Positions 0 to 6 cover "alpha " with its trailing space, so the cut leaves exactly "beta".
    SelectInBody(0, 6);
    Trigger("MenuCut");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha "));
    EXPECT_EQ(BodyLines(), QStringList{QStringLiteral("beta")});
    w.EditSubject->setFocus();
    Trigger("MenuPaste");
    EXPECT_EQ(w.EditSubject->text(), QStringLiteral("alpha ")); // the body kept its text
    EXPECT_EQ(BodyLines(), QStringList{QStringLiteral("beta")});
    // The focus goes back to the body so that Undo reaches its history and not the subject's. The
    // last change there is the cut, as the paste went into the other field.
    w.Body->setFocus();
    Trigger("MenuUndo");
    EXPECT_EQ(BodyLines(), QStringList{QStringLiteral("alpha beta")});
    Trigger("MenuSelectAll");
    Trigger("MenuDelete");
    EXPECT_TRUE(w.Body->toPlainText().isEmpty());
    // The clipboard still holds "alpha " from the cut, because Delete removes text without copying
    // it.
    Trigger("MenuPastePlain");
    EXPECT_EQ(BodyLines(), QStringList{QStringLiteral("alpha ")});
}

TEST_F(ComposeEdit, QuotingToolsWorkOnTheSelectionOrTheWholeBody)
{
    TFrmCompose& w = Open();
    Type(w.Body, QStringLiteral("one"));
    QTest::keyClick(w.Body, Qt::Key_Return);
    QTest::keyClicks(w.Body, QStringLiteral("two"));
    // The caret stands inside "one" with nothing selected, so both lines are quoted and position 2
    // can be checked afterwards.
    w.Body->BodySetCursorPos(2);
    Trigger("MenuQuote");
    EXPECT_EQ(BodyLines(), (QStringList{QStringLiteral("> one"), QStringLiteral("> two")}));
    EXPECT_EQ(w.Body->BodyGetCursorPos(), 2); // the caret comes back
    Trigger("MenuUnquote");
    EXPECT_EQ(BodyLines(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));

    // "one" takes positions 0 to 2 and the paragraph break 3, so "two" runs from 4 up to 7.
    SelectInBody(4, 7); // "two" only
    Trigger("MenuQuote");
    EXPECT_EQ(BodyLines(), (QStringList{QStringLiteral("one"), QStringLiteral("> two")}));

    QApplication::clipboard()->clear();
    w.Body->BodySetCursorToEnd();
    Trigger("MenuPasteQuoted"); // an empty clipboard inserts nothing
    EXPECT_EQ(BodyLines(), (QStringList{QStringLiteral("one"), QStringLiteral("> two")}));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // The new paragraph puts the pasted text on a line of its own, so that "> pasted" can be
    // looked for as a whole line.
    QTest::keyClick(w.Body, Qt::Key_Return);
    Trigger("MenuPasteQuoted");
    EXPECT_TRUE(BodyLines().contains(QStringLiteral("> pasted")));
    FormsTest::Screenshot(&w, QStringLiteral("compose-quoting"));
}

TEST_F(ComposeEdit, TemplateMenusAndPageSetUpAreReachable)
{
    TFrmCompose& w = Open();
    auto* open = w.findChild<QMenu*>(QStringLiteral("MenuOpenTemplate"));
    ASSERT_NE(open, nullptr);
    // The menu is not popped up here, so the signal that goes before its showing is raised by hand
    // before the entries are read.
    Q_EMIT open->aboutToShow();
    ASSERT_FALSE(open->actions().isEmpty());
    EXPECT_EQ(open->actions().last()->text(), QStringLiteral("Organize Templates..."));
    ASSERT_NE(w.findChild<QMenu*>(QStringLiteral("MenuAddTemplateBody")), nullptr);

    bool shown = false;
    // The handler is set before the item is triggered, because a modal dialog keeps the trigger
    // from returning until something closes it.
    FormsTest::WhenModalIs<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    Trigger("MenuPageSetup");
    EXPECT_TRUE(shown);
}

TEST_F(ComposeEdit, ComposeHelpOpensTheProgramsHelpContents)
{
    TRecordingTargets targets;
    // Declared after targets, so it is destroyed first and the recording object outlives its
    // binding.
    const TBoundRecording bound(targets);
    TFrmCompose& w = Open();
    Trigger("MenuComposeHelp");
    EXPECT_TRUE(targets.Calls.contains(QStringLiteral("Menu(Contents1Click|none)"))) << targets.Calls.join(u' ').toStdString();
    QAction* autoComplete = w.Action(QStringLiteral("MenuAutoComplete"));
    // Visibility and check state are separate on an action: the item is hidden yet still carries
    // the setting's default.
    EXPECT_FALSE(autoComplete->isVisible());
    EXPECT_TRUE(autoComplete->isChecked()) << "[Message] AutoCompletePopup is on by default";
}
