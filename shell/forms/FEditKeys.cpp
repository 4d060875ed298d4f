/*
 * Runs key presses of edit fields through HandleShortcutKey and moves the keyboard focus to panes
 * under the mouse. A key travels from TEditKeyHook::eventFilter or one of the two direct entry
 * points to HandleKey, which takes a snapshot of the field, lets the shared step compute a new one
 * and writes back the difference if the key was swallowed. ProgramEditShortcuts supplies the
 * settings and callbacks for that step. The mouse side is separate: FollowMouseFocus installs a
 * filter that calls FocusUnderMouse, which gives way while an edit field has the focus.
 */
#include "shell/forms/FEditKeys.h"

#include "foundation/CIniFile32.h"
#include "foundation/FShortcutText.h"
#include "mail/model/CMessageFields.h"
#include "shell/FMain.h"
#include "shell/IPimServices.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Watches a pane and its viewport for mouse moves.
class TMouseFocusFilter final : public QObject {
public:
    // The control is also the parent, so the filter is freed with it and FControl stays valid for
    // the filter's whole life.
    TMouseFocusFilter(QWidget* control, std::function<bool()> activeFocus)
        : QObject(control), FControl(control), FActiveFocus(std::move(activeFocus))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A missing setting function counts as switched off. The filter only observes: the move
        // still reaches the pane.
        if (event->type() == QEvent::MouseMove)
            FocusUnderMouse(FControl, FActiveFocus && FActiveFocus());
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* FControl;
    std::function<bool()> FActiveFocus;
};

constexpr char16_t kCtrlA = 1;
constexpr char16_t kCtrlBackspace = 127;

// The character code the step is given: control codes for Ctrl+A and
// Ctrl+Backspace, else the typed character; 0 for keys that type nothing.
char16_t KeyCode(const QKeyEvent* key, bool ctrl)
{
    if (ctrl && key->key() == Qt::Key_Backspace)
        return kCtrlBackspace;
    if (ctrl && key->key() == Qt::Key_A)
        return kCtrlA;
    const QString text = key->text();
    // A key that yields no text, or more than one UTF-16 unit, gives 0, and HandleKey then leaves
    // it to the field.
    return text.size() == 1 ? text[0].unicode() : 0;
}

// Text, caret and selection of a line edit or a text edit.
TEditState StateOf(QWidget* edit)
{
    TEditState state;
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        state.text = line->text();
        state.caret = line->cursorPosition();
        // Without a selection QLineEdit reports a start of -1, so the caret stands in as an empty
        // selection.
        state.selStart = line->hasSelectedText() ? line->selectionStart() : state.caret;
        state.selLength = line->selectedText().size();
        return state;
    }
    // The cast to QTextEdit is valid only because HandleKey has turned away other widgets through
    // IsTextEdit; keep that check in front of this call.
    QTextCursor cursor = qobject_cast<QPlainTextEdit*>(edit) ? static_cast<QPlainTextEdit*>(edit)->textCursor()
                                                             : static_cast<QTextEdit*>(edit)->textCursor();
    state.text = cursor.document()->toPlainText();
    state.caret = cursor.position();
    state.selStart = cursor.selectionStart();
    state.selLength = cursor.selectionEnd() - cursor.selectionStart();
    return state;
}

// Replaces only the part that changed, so the field keeps its undo steps and
// the formatting around the change.
void ApplyState(QWidget* edit, const TEditState& before, const TEditState& after)
{
    const QString& a = before.text;
    const QString& b = after.text;
    // Example: "see brb now" becoming "see be right back now" shares the prefix "see b" (5) and
    // the suffix " now" (4), so only "rb" is replaced, by the 12 characters "e right back".
    qsizetype prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may not run into the prefix: from "aa" to "aaa" the prefix takes 2, the suffix is
    // held at 0 and one "a" is inserted.
    while (suffix < a.size() - prefix && suffix < b.size() - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const QString inserted = b.mid(prefix, b.size() - prefix - suffix);
    // Only a selection of the whole text is carried over. After any other change the caret stands
    // right behind the inserted part.
    const bool all = after.selLength > 0 && after.selLength == b.size();
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        if (a != b) {
            line->setSelection(int(prefix), int(a.size() - prefix - suffix));
            line->insert(inserted);
        }
        if (all)
            line->selectAll();
        return;
    }
    auto* plain = qobject_cast<QPlainTextEdit*>(edit);
    QTextCursor cursor = plain ? plain->textCursor() : static_cast<QTextEdit*>(edit)->textCursor();
    if (a != b) {
        cursor.setPosition(int(prefix));
        cursor.setPosition(int(a.size() - suffix), QTextCursor::KeepAnchor);
        QString text = inserted;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        cursor.insertText(text);
    }
    // Selecting the document as a whole needs no positions, which would be off if the new text
    // held "\r\n" pairs that were shortened above.
    if (all)
        cursor.select(QTextCursor::Document);
    if (plain)
        plain->setTextCursor(cursor);
    else
        static_cast<QTextEdit*>(edit)->setTextCursor(cursor);
}

bool IsTextEdit(QWidget* edit)
{
    return qobject_cast<QLineEdit*>(edit) || qobject_cast<QPlainTextEdit*>(edit) || qobject_cast<QTextEdit*>(edit);
}

bool HandleKey(QWidget* edit, const QKeyEvent* key, const TEditShortcuts& shortcuts, TEditVariant variant)
{
    if (!edit || !IsTextEdit(edit))
        return false;
    const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    TShortcutKeyInput input;
    input.key = KeyCode(key, ctrl);
    if (input.key == 0)
        return false;
    input.ctrl = ctrl;
    input.memo = !qobject_cast<QLineEdit*>(edit);
    input.variant = variant;
    input.shortcutsEnabled = shortcuts.Enabled;
    input.shortcutsChar = shortcuts.Trigger;
    input.findShortcut = shortcuts.Find;
    input.expandVariables = shortcuts.Expand;
    const TEditState before = StateOf(edit);
    const TShortcutKeyResult result = HandleShortcutKey(before, input);
    // A key the step did not swallow changes nothing here, even though a result state exists; the
    // field handles it in its usual way.
    if (!result.swallowed)
        return false;
    ApplyState(edit, before, result.state);
    return true;
}

} // namespace

bool HandleEditShortcutKey(QWidget* edit, const QKeyEvent* key, const TEditShortcuts& shortcuts)
{
    return HandleKey(edit, key, shortcuts, TEditVariant::Platform);
}

bool HandleElEditShortcutKey(QLineEdit* edit, const QKeyEvent* key, const TEditShortcuts& shortcuts)
{
    return HandleKey(edit, key, shortcuts, TEditVariant::Toolkit);
}

TEditKeyHook::TEditKeyHook(std::function<TEditShortcuts()> source, QObject* parent)
    : QObject(parent), FSource(std::move(source))
{
}

void TEditKeyHook::Install(QWidget* edit, TEditVariant variant)
{
    if (!edit)
        return;
    // The variant is kept on the edit itself, so one hook can serve many edits of both kinds
    // without a table of its own.
    edit->setProperty("sorlaEditVariant", int(variant));
    edit->installEventFilter(this);
}

bool TEditKeyHook::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QWidget*>(watched);
    // Ctrl+A and Ctrl+Backspace are shortcuts of the field itself: take them first.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the combination as an ordinary key press to the
        // field, where the code below picks it up, instead of triggering a menu shortcut.
        if (key->modifiers().testFlag(Qt::ControlModifier) &&
            (key->key() == Qt::Key_A || key->key() == Qt::Key_Backspace))
            event->accept();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !edit || !FSource)
        return QObject::eventFilter(watched, event);
    const auto variant = TEditVariant(edit->property("sorlaEditVariant").toInt());
    // The source is asked again at each key press, so changed settings apply without reinstalling
    // the hook. A true result stops the key before the field sees it.
    return HandleKey(edit, static_cast<QKeyEvent*>(event), FSource(), variant);
}

TEditShortcuts ProgramEditShortcuts(const TFrmMain& main)
{
    const TProgramSettings& program = main.Settings.Program;
    TEditShortcuts shortcuts;
    shortcuts.Enabled = program.ShortcutsEnabled;
    shortcuts.Trigger = program.ShortcutsChar.isEmpty() ? QChar(u' ') : program.ShortcutsChar[0];
    const QStringList names = main.Services().TextLists->ShortcutNames();
    const QString file = main.DataFolder + QStringLiteral("shortcuts.ini");
    // The callback holds copies of the name list and the path, not a reference to main. Names
    // match without regard to case, but the text is read under the stored spelling: typing "BRB"
    // finds an entry "brb". The file is opened only after a name has matched.
    shortcuts.Find = [names, file](const QString& name) -> std::optional<QString> {
        for (const QString& known : names)
            if (known.compare(name, Qt::CaseInsensitive) == 0) {
                const TIniFile32 shortcutsFile(file);
                return GetShortcutText(shortcutsFile, known, false);
            }
        return std::nullopt;
    };
    shortcuts.Expand = [](const QStringList& lines) {
        QStringList expanded;
        ExpandMessageVariables(nullptr, expanded, lines, false);
        return expanded;
    };
    return shortcuts;
}

bool IsEditControlFocused()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (IsTextEdit(focus) || qobject_cast<QComboBox*>(focus))
        return true;
    // A list box, not a tree or a table.
    auto* list = qobject_cast<QListView*>(focus);
    return list != nullptr;
}

bool FocusUnderMouse(QWidget* control, bool activeFocus)
{
    if (!control || !activeFocus || QApplication::activeWindow() != control->window() || IsEditControlFocused())
        return false;
    // A control that is disabled, hidden or takes no focus is left alone, yet the result is still
    // true, because the conditions above were met.
    if (!control->hasFocus() && control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::MouseFocusReason);
    return true;
}

void FollowMouseFocus(QWidget* control, std::function<bool()> activeFocus)
{
    if (!control)
        return;
    auto* filter = new TMouseFocusFilter(control, std::move(activeFocus));
    QWidget* target = control;
    // Scroll areas receive mouse events on their viewport, so a filter on the area itself would
    // miss the moves over its content.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        target = area->viewport();
    // Moves without a pressed button reach a widget only while it tracks the mouse.
    target->setMouseTracking(true);
    target->installEventFilter(filter);
}

bool IsPlainEnter(const QKeyEvent& key)
{
    // Qt marks the keypad's Enter with KeypadModifier, so that flag is masked out before the test;
    // Shift+Enter or Ctrl+Enter still fails it.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
           && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
