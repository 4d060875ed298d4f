// The key hook of the program's edit fields (Ctrl+Backspace, Ctrl+A and
// auto-text over the shared step of foundation/CShortcutKeys.h), the focus
// rules the panes follow when the mouse moves over them, and the plain Enter
// the lists and the preview answer.
#pragma once
#include "foundation/CShortcutKeys.h"

#include <QObject>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;
class TFrmMain;

// Where auto-text comes from: the settings and the shortcuts.
struct TEditShortcuts {
    bool Enabled = true;
    QChar Trigger = u' ';
    std::function<std::optional<QString>(const QString& name)> Find;
    // Message-variable expansion against the field's message (none: an empty one).
    std::function<QStringList(const QStringList& lines)> Expand;
};

// Return, or the keypad's Enter, with no other key held.
bool IsPlainEnter(const QKeyEvent& key);

// The step for a platform edit (a line edit, or a multi-line text edit as a
// memo); true when the key was taken and must not reach the field.
bool HandleEditShortcutKey(QWidget* edit, const QKeyEvent* key, const TEditShortcuts& shortcuts);
// The same for the toolkit's edit: single-line, no Ctrl+Backspace.
bool HandleElEditShortcutKey(QLineEdit* edit, const QKeyEvent* key, const TEditShortcuts& shortcuts);

// The hook installed on edits: every key press passes the step first.
class TEditKeyHook : public QObject {
public:
    explicit TEditKeyHook(std::function<TEditShortcuts()> source, QObject* parent = nullptr);
    void Install(QWidget* edit, TEditVariant variant = TEditVariant::Platform);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<TEditShortcuts()> FSource;
};

// The program's auto-text: [Program] ShortcutsEnabled and ShortcutsChar over "shortcuts.ini".
TEditShortcuts ProgramEditShortcuts(const TFrmMain& main);

// The keyboard focus is in an edit field, a combo box, a memo or a list box.
bool IsEditControlFocused();
// The step panes take when the mouse moves over them: the control gets the
// focus unless [Program] ActiveFocus is off, its window is not the active one
// or the user is typing in an edit; true when it took it or had it.
bool FocusUnderMouse(QWidget* control, bool activeFocus);
// Makes a pane (a list or tree, whose viewport gets the moves) take that
// step at every mouse move over it; activeFocus reads the setting then.
void FollowMouseFocus(QWidget* control, std::function<bool()> activeFocus);
