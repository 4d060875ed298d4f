/*
 * Works out what one released key does to an address box, using only the values passed in. The
 * entry being typed is cut out of the text, lower-cased and handed to the completer; its answer
 * replaces everything from the entry's start, and the added tail comes back selected so that
 * further typing overwrites it. Enter accepts instead, with the caret at the end and nothing
 * selected.
 */
#include "automation/CAddressCompletion.h"

#include "foundation/FtwCommon.h"

#include <Qt>

namespace {

bool NeverCompletes(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete: return true;
    default: return false;
    }
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// 1-based position of the last separator of the text; 0 when there is none.
int LastSeparator(const QString& text, const QString& separators)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (separators.contains(text[i]))
            return int(i) + 1;
    return 0;
}

TCompletionStep AtEnd(const QString& text) { return {text, int(text.size()), 0}; }

} // namespace

QString CompleteFromAddressBooks(const QString& entry)
{
    QString text = entry;
    return CompleteAddressText(text, true) ? text : QString();
}

std::optional<TCompletionStep> CompleteAddressStep(const QString& text, int caret, bool hasSelection, int key,
                                                   const QString& separators, const TAddressCompleter& complete)
{
    if (NeverCompletes(key))
        return std::nullopt;
    const int separator = LastSeparator(text, separators);
    // A separator counts only when it lies before the caret: in "a,b" the entry starts at 2 for
    // caret 3, but at 0 for caret 1.
    int start = separator > 0 && separator < caret ? separator : 0;
    QString typed = text.mid(start);
    while (start < text.size() && text[start] == u' ') {
        ++start;
        typed.remove(0, 1);
    }
    QString entry = typed.toLower();
    while (entry.endsWith(u'\r') || entry.endsWith(u'\n'))
        entry.chop(1);
    QString completion = complete ? complete(entry) : QString();
    if (completion.isEmpty()) {
        if (IsEnter(key) && hasSelection)
            return AtEnd(text);
        return std::nullopt;
    }
    // Keeps the letters as typed: "jo" with "John" gives "john".
    if (!typed.contains(u'\r')) {
        const QString beforeCaret = text.mid(start, std::max(0, caret - start));
        if (!completion.startsWith(beforeCaret))
            completion.replace(0, beforeCaret.size(), beforeCaret);
    }
    const QString result = text.left(start) + completion;
    if (IsEnter(key))
        return AtEnd(result);
    return TCompletionStep{result, caret, int(result.size()) - caret};
}
