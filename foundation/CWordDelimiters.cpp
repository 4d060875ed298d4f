/*
 * Splits text into words in one scan from left to right. Words looks for a word character and
 * hands over to WordEnd, which returns the first index past the word; WordAt searches the same
 * spans, so both agree on where a word ends.
 */
#include "foundation/CWordDelimiters.h"

bool TWordDelimiters::ApostropheDelimitsFor(const QString& dictionary)
{
    return dictionary.toLower().startsWith(QLatin1String("fr"));
}

bool TWordDelimiters::IsWordCharacter(QChar c) const
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_' || c == u'@';
}

bool TWordDelimiters::IsJoiner(QChar c) const
{
    return c == u'.' || c == u'-' || (!FApostrophe && (c == u'\'' || c == QChar(0x2019)));
}

qsizetype TWordDelimiters::WordEnd(const QString& text, qsizetype start) const
{
    qsizetype i = start;
    while (i < text.size()) {
        if (IsWordCharacter(text[i])) {
            ++i;
        } else if (IsJoiner(text[i]) && i + 1 < text.size() && IsWordCharacter(text[i + 1])) {
            // The joiner is taken only together with the character after it, so "end." stops
            // before its dot.
            i += 2;
        } else if (text.mid(i, 3) == QLatin1String("://") && i + 3 < text.size() && !text[i + 3].isSpace()) {
            i += 3;
            while (i < text.size() && !text[i].isSpace())
                ++i;
        } else {
            break;
        }
    }
    return i;
}

QList<TWordSpan> TWordDelimiters::Words(const QString& text) const
{
    QList<TWordSpan> words;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!IsWordCharacter(text[i])) {
            ++i;
            continue;
        }
        const qsizetype end = WordEnd(text, i);
        words.append({i, end - i});
        i = end;
    }
    return words;
}

TWordSpan TWordDelimiters::WordAt(const QString& text, qsizetype position) const
{
    for (const TWordSpan& w : Words(text)) {
        // The end counts as inside: in "ab cd" position 2 gives "ab", position 3 "cd".
        if (position >= w.Start && position <= w.Start + w.Length)
            return w;
        // Spans come in rising order, so no later word can hold the position.
        if (w.Start > position)
            break;
    }
    return {position, 0};
}
