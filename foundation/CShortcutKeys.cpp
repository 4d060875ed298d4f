/*
 * Decides what one typed key does to a field's text, caret and selection, without changing the
 * state it was given. HandleShortcutKey tries the two Ctrl keys first, then the auto-text trigger;
 * a key it does not use comes back with the state unchanged and not swallowed. Word deletion and
 * auto-text both find their range with SelectWordBeforeCaret and cut it out with Replaced.
 */
#include "foundation/CShortcutKeys.h"

#include "foundation/CTextLines.h"

namespace {

constexpr char16_t kCtrlA = 1;
constexpr char16_t kCtrlBackspace = 127;

bool IsWordChar(QChar c) {
    const char16_t lower = c.toLower().unicode();
    return (lower >= u'a' && lower <= u'z') || (lower >= u'0' && lower <= u'9');
}

TEditState Replaced(const TEditState& state, qsizetype start, qsizetype length, const QString& with) {
    TEditState out = state;
    out.text = state.text.left(start) + with + state.text.mid(start + length);
    out.caret = start + with.size();
    out.selStart = out.caret;
    out.selLength = 0;
    return out;
}

// Deletes the word before the caret and the character before it, as the
// cleared selection and the Backspace that follows it do together.
TEditState DeleteWordBeforeCaret(const TEditState& state) {
    // With "one two" and the caret at 7, the selection covers "wo" (5 to 7); removing it leaves
    // "one t", and the single step below takes the "t", leaving "one ". At caret 0 nothing is
    // deleted.
    const TEditState word = SelectWordBeforeCaret(state, true);
    TEditState out = Replaced(state, word.selStart, word.selLength, QString());
    if (out.caret > 0)
        out = Replaced(out, out.caret - 1, 1, QString());
    return out;
}

// The shortcut text as the field takes it.
QString ShortcutInsertText(const QString& text, const TShortcutKeyInput& input) {
    const bool multiLine = input.memo && input.variant == TEditVariant::Platform;
    if (text.contains(u'%') && input.expandVariables) {
        const QStringList lines = input.expandVariables(TextLines::SplitLines(text));
        if (multiLine)
            return TextLines::JoinLines(lines);
        // A single-line field takes the first line alone; an expansion without lines gives an
        // empty text, as first() needs an entry.
        return lines.isEmpty() ? QString() : lines.first();
    }
    if (!multiLine) {
        const qsizetype cr = text.indexOf(u'\r');
        if (cr >= 0)
            return text.left(cr);
    }
    return text;
}

} // namespace

QString GetWordBeforeCaret(const QString& text, qsizetype caret) {
    caret = std::clamp<qsizetype>(caret, 0, text.size());
    qsizetype start = caret;
    while (start > 0 && IsWordChar(text[start - 1]))
        --start;
    return text.mid(start, caret - start);
}

TEditState SelectWordBeforeCaret(const TEditState& state, bool forBackspace) {
    TEditState out = state;
    qsizetype caret = std::clamp<qsizetype>(state.caret, 0, state.text.size());
    const qsizetype end = caret;
    while (caret > 0) {
        // For backspace the test looks one character further left, so the character at the caret's
        // left is passed over untested and a blank after a word does not stop the search.
        const qsizetype tested = forBackspace ? caret - 2 : caret - 1;
        if (tested < 0 || !IsWordChar(state.text[tested]))
            break;
        --caret;
    }
    out.caret = caret;
    out.selStart = caret;
    out.selLength = end - caret;
    return out;
}

TShortcutKeyResult HandleShortcutKey(const TEditState& state, const TShortcutKeyInput& input) {
    const bool platform = input.variant == TEditVariant::Platform;
    if (platform && input.ctrl && input.key == kCtrlBackspace)
        return {DeleteWordBeforeCaret(state), true};
    if (input.ctrl && input.key == kCtrlA) {
        TEditState all = state;
        all.selStart = 0;
        all.selLength = state.text.size();
        all.caret = state.text.size();
        return {all, true};
    }
    // An empty findShortcut is ruled out here, since calling it would throw.
    if (!input.shortcutsEnabled || input.key != input.shortcutsChar.unicode() || !input.findShortcut)
        return {state, false};
    const QString word = GetWordBeforeCaret(state.text, state.caret);
    if (word.isEmpty())
        return {state, false};
    const std::optional<QString> shortcut = input.findShortcut(word);
    // Only a missing shortcut lets the key through; one with an empty text still replaces the
    // word, by nothing.
    if (!shortcut)
        return {state, false};
    const TEditState selected = SelectWordBeforeCaret(state, false);
    // The trigger key is swallowed, so it does not appear after the inserted text.
    return {Replaced(state, selected.selStart, selected.selLength, ShortcutInsertText(*shortcut, input)), true};
}
