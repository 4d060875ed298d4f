// The shared key step of the program's edit fields: Ctrl+Backspace deletes
// the word before the caret, Ctrl+A selects everything, and auto-text
// replaces a shortcut name typed before the trigger key by its text.
//
// It is a pure step over the field's state so that it can be tested without
// windows; the forms layer feeds it each typed character and applies the result.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The state of an edit field; positions count UTF-16 units.
struct TEditState {
    QString text;
    qsizetype caret = 0;
    qsizetype selStart = 0;
    qsizetype selLength = 0;
};

enum class TEditVariant {
    Platform, // the plain edit and memo controls
    Toolkit,  // the toolkit's wide edit: treated as single-line, no Ctrl+Backspace
};

struct TShortcutKeyInput {
    char16_t key = 0; // the typed character code (Ctrl+A is 1, Ctrl+Backspace 127)
    bool ctrl = false;
    bool memo = false; // a multi-line field
    TEditVariant variant = TEditVariant::Platform;
    bool shortcutsEnabled = true; // [Program] ShortcutsEnabled
    QChar shortcutsChar = u' ';   // [Program] ShortcutsChar
    // The text of a shortcut by name, compared without regard to case.
    std::function<std::optional<QString>(const QString& name)> findShortcut;
    // Message-variable expansion (plain mode) against the field's message.
    std::function<QStringList(const QStringList& lines)> expandVariables;
};

struct TShortcutKeyResult {
    TEditState state;
    bool swallowed = false; // the key must not reach the field
};

TShortcutKeyResult HandleShortcutKey(const TEditState& state, const TShortcutKeyInput& input);

// The word (letters a-z and digits, after lower-casing) that ends at caret.
QString GetWordBeforeCaret(const QString& text, qsizetype caret);
// The selection over the word before the caret; for backspace the character
// just before the caret is always taken and the word before it is counted.
TEditState SelectWordBeforeCaret(const TEditState& state, bool forBackspace);
