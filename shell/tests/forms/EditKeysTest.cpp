/*
 * Drives the edit-key hook and the mouse-focus helpers with simulated key and mouse events on a
 * small shown window. One hook is installed on both a line edit and a memo and gets two sample
 * shortcuts from a callback; the tests type, then read back the text. The focus tests move the
 * focus among an edit, a tab bar and a list and ask which of them counts as an edit. Each test
 * builds its own window, so neither text nor focus carries over.
 */
#include "FormsTestSupport.h"
#include "shell/forms/FEditKeys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEditShortcuts Shortcuts()
{
    TEditShortcuts s;
    s.Trigger = u' ';
    // Names match in any case, so "SIG" finds the same text as "sig"; a name that is not known
    // gives nullopt.
    s.Find = [](const QString& name) -> std::optional<QString> {
        if (name.compare(QStringLiteral("sig"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Best regards\r\nAnn");
        if (name.compare(QStringLiteral("subj"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Re: %subject%");
        return std::nullopt;
    };
    // Takes the lines of a found text and fills in the placeholder: "Re: %subject%" comes out as
    // "Re: Budget". The loop copies each line because replace changes the string in place.
    s.Expand = [](const QStringList& lines) {
        QStringList out;
        for (QString line : lines)
            out << line.replace(QStringLiteral("%subject%"), QStringLiteral("Budget"));
        return out;
    };
    return s;
}

struct Window {
    QWidget Top;
    QLineEdit* Edit = new QLineEdit(&Top);
    QPlainTextEdit* Memo = new QPlainTextEdit(&Top);
    QTabBar* Tabs = new QTabBar(&Top);
    QListWidget* List = new QListWidget(&Top);
    // Declared last, so it is destroyed first, while the widgets it is installed on still exist;
    // Top deletes them after it.
    TEditKeyHook Hook{[] { return Shortcuts(); }};

    Window()
    {
        auto* layout = new QVBoxLayout(&Top);
        layout->addWidget(Edit);
        layout->addWidget(Memo);
        layout->addWidget(Tabs);
        layout->addWidget(List);
        Tabs->addTab(QStringLiteral("In"));
        Tabs->setFocusPolicy(Qt::StrongFocus);
        Hook.Install(Edit);
        Hook.Install(Memo);
        Top.resize(300, 300);
        Top.show();
        Top.activateWindow();
        // Keyboard focus counts only in the active window, so a test must not begin before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Top));
    }
};

} // namespace

TEST(EditKeys, TriggerAfterAShortcutNameExpandsIt)
{
    Window w;
    w.Edit->setFocus();
    QTest::keyClicks(w.Edit, "Hi sig ");
    EXPECT_EQ(w.Edit->text(), "Hi Best regards") << "a line edit takes the first line; the trigger is swallowed";
    w.Edit->clear();
    QTest::keyClicks(w.Edit, "subj ");
    EXPECT_EQ(w.Edit->text(), "Re: Budget");
    w.Memo->setFocus();
    QTest::keyClicks(w.Memo, "SIG ");
    EXPECT_EQ(w.Memo->toPlainText(), "Best regards\nAnn") << "a memo takes every line";
    FormsTest::Screenshot(&w.Top, "editkeys");
}

TEST(EditKeys, CtrlBackspaceDeletesTheWordBeforeTheCaret)
{
    Window w;
    w.Edit->setFocus();
    QTest::keyClicks(w.Edit, "one two three");
    QTest::keyClick(w.Edit, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(w.Edit->text(), "one two ");
    QTest::keyClick(w.Edit, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(w.Edit->text(), "one ") << "after a blank the blank goes with the word before it";
    w.Edit->setCursorPosition(0);
    QTest::keyClick(w.Edit, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(w.Edit->text(), "one ") << "at the start nothing changes";
    QTest::keyClick(w.Edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.Edit->selectedText(), "one ");
}

TEST(EditKeys, EditFocusAndFocusUnderMouse)
{
    Window w;
    w.Edit->setFocus();
    EXPECT_TRUE(IsEditControlFocused());
    EXPECT_FALSE(FocusUnderMouse(w.List, true)) << "typing in an edit keeps the focus there";
    w.Tabs->setFocus();
    EXPECT_FALSE(IsEditControlFocused());
    EXPECT_FALSE(FocusUnderMouse(w.List, false)) << "ActiveFocus off";
    EXPECT_TRUE(w.Tabs->hasFocus());
    EXPECT_TRUE(FocusUnderMouse(w.List, true));
    EXPECT_TRUE(w.List->hasFocus());
    EXPECT_TRUE(IsEditControlFocused()) << "a list box counts";
    auto* combo = new QComboBox(&w.Top);
    combo->setEditable(true);
    combo->show();
    combo->setFocus();
    EXPECT_TRUE(IsEditControlFocused());
}

TEST(EditKeys, AMouseMoveOverAFollowingPaneGivesItTheFocus)
{
    Window w;
    bool activeFocus = false;
    FollowMouseFocus(w.List, [&] { return activeFocus; });
    w.Tabs->setFocus();
    // The move goes to the viewport, the child of the list that receives its mouse events. The
    // condition is a callback reading activeFocus by reference, so the flip below works without a
    // second FollowMouseFocus call.
    QTest::mouseMove(w.List->viewport(), QPoint(10, 10));
    EXPECT_TRUE(w.Tabs->hasFocus()) << "ActiveFocus off";
    activeFocus = true;
    QTest::mouseMove(w.List->viewport(), QPoint(12, 12));
    EXPECT_TRUE(w.List->hasFocus());
    w.Edit->setFocus();
    QTest::mouseMove(w.List->viewport(), QPoint(14, 14));
    EXPECT_TRUE(w.Edit->hasFocus()) << "typing in an edit keeps the focus there";
}
