/*
 * Small checks and conversions for the tokens of a statement; a failed check leaves by the
 * exception that Fail raises, so code after it can rely on the tokens.
 */
#include "automation/CScriptArgs.h"

#include "automation/CScriptErrors.h"
#include "automation/CScriptText.h"

namespace ScriptArgs {

void NeedCount(const QByteArrayList& tokens, int count, const char* text)
{
    NeedRange(tokens, count, count, text);
}

void NeedRange(const QByteArrayList& tokens, int lowest, int highest, const char* text)
{
    // The first token is the keyword itself. An empty list gives -1 and fails even a lowest count
    // of 0.
    const qsizetype parameters = tokens.size() - 1;
    if (parameters < lowest || parameters > highest)
        Fail(text);
}

void NeedSigil(const QByteArray& token, char sigil, const char* text)
{
    if (!token.startsWith(sigil))
        Fail(text);
}

QByteArrayList Lines(const QByteArray& text)
{
    return ScriptText::SplitLines(text);
}

QByteArray JoinLines(const QByteArrayList& lines)
{
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

int IntegerOr(const QByteArray& text, int fallback, bool* ok)
{
    int value = 0;
    const bool read = ReadScriptInteger(text, &value);
    // ok tells a parameter that equals the fallback from one that is no integer.
    if (ok)
        *ok = read;
    return read ? value : fallback;
}

} // namespace ScriptArgs
