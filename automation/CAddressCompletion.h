// Address completion while the user types in a free-text box, as a pure step:
// the box's text, caret and the key just released give the new text and what
// stands selected.
#pragma once
#include <QString>
#include <functional>
#include <optional>

// The entry (lower case) completed as "Name <address>"; empty: no match.
using TAddressCompleter = std::function<QString(const QString&)>;

struct TCompletionStep {
    QString Text;
    // Selected from here to SelectionStart + SelectionLength; the caret stands
    // at SelectionStart, after what the user typed.
    int SelectionStart = 0;
    int SelectionLength = 0;
};

// The key codes that never complete (backspace, shift, control, end, home,
// left, right, delete) are given as Qt keys. Separators: "," for a combo box,
// ",\r\n" for a memo. None when nothing changes.
std::optional<TCompletionStep> CompleteAddressStep(const QString& text, int caret, bool hasSelection, int key,
                                                   const QString& separators, const TAddressCompleter& complete);
// The bound address books' completion of an entry.
QString CompleteFromAddressBooks(const QString& entry);
