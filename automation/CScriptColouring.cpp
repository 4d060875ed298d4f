/*
 * Gives every character of a script its colour class in one pass from left to right. Two flags,
 * never both set, carry an open comment or string to the next character. Only outside both is a
 * word looked up in the keyword table.
 */
#include "automation/CScriptColouring.h"

#include "automation/CScriptKeywords.h"

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The word around position i, when it is a keyword.
bool InKeyword(const QString& text, qsizetype i)
{
    // Widens to both sides, so each character of a word gets the same answer wherever i stands in
    // it.
    qsizetype start = i, end = i;
    while (start > 0 && IsWordChar(text[start - 1]))
        --start;
    while (end < text.size() && IsWordChar(text[end]))
        ++end;
    return GetKeyword(text.mid(start, end - start).toLatin1()) != kNoKeyword;
}

} // namespace

QList<quint8> ScriptColourClasses(const QString& text)
{
    QList<quint8> classes(text.size(), sccPlain);
    bool comment = false, string = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            comment = string = false;
            continue;
        }
        if (comment) {
            classes[i] = sccComment;
            // The closing brace is coloured first and ends the comment after itself.
            comment = c != u'}';
        } else if (string) {
            // The closing quote clears the flag before the test, so it stays plain.
            string = c != u'"';
            if (string)
                classes[i] = sccString;
        } else if (c == u'{') {
            classes[i] = sccComment;
            comment = true;
        } else if (c == u'"') {
            string = true;
        } else if (IsWordChar(c) && InKeyword(text, i)) {
            classes[i] = sccKeyword;
        }
    }
    return classes;
}
