// The lexical level of TavoScript over byte strings: lines, tokens, literals,
// integers and the boolean rule.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <cstring>

namespace ScriptText {

// Bytes 0x00 to 0x20 and 0x7F.
bool IsBlank(char c);
// One of ! < = > ^.
bool IsOperator(char c);
QByteArray TrimBlanks(const QByteArray& text);
QByteArrayView TrimmedView(QByteArrayView text);
// A $, # or & name.
bool IsVariableToken(const QByteArray& token);
// ASCII letters compared without case; every other byte as it is.
bool SameText(const QByteArray& a, const QByteArray& b);

// A script file's text: read as UTF-8 when valid, else in the system code
// page (converted to UTF-8 once here).
QByteArray DecodeScriptText(const QByteArray& data);
// Calls take(start, size) for each line of text; CR LF, LF and CR end a
// line, and no line follows the last end.
template <typename Take>
void ForEachLine(QByteArrayView text, Take take)
{
    // memchr finds the ends; the next LF is kept until passed, so a file of
    // CR ends is not searched to its end for every line.
    const char* const data = text.data();
    const qsizetype n = text.size();
    qsizetype lf = -1;
    for (qsizetype start = 0; start < n;) {
        if (lf < start) {
            const void* found = std::memchr(data + start, '\n', size_t(n - start));
            lf = found ? static_cast<const char*>(found) - data : n;
        }
        const void* cr = std::memchr(data + start, '\r', size_t(lf - start));
        const qsizetype end = cr ? static_cast<const char*>(cr) - data : lf;
        take(start, end - start);
        start = end + 1;
        if (cr && start < n && data[start] == '\n')
            ++start;
    }
}
// The lines of a script file (DecodeScriptText, then split).
QByteArrayList DecodeScriptFile(const QByteArray& data);
QByteArrayList SplitLines(const QByteArray& text);

} // namespace ScriptText

class TScriptTokenTexts;

// Appends the tokens of one line to tokens; with shared, equal short texts
// share one copy.
void GetTokens(QByteArrayView line, QByteArrayList& tokens, TScriptTokenTexts* shared = nullptr);
// The first token of a line, as GetTokens finds it; empty when it has none.
QByteArrayView FirstToken(QByteArrayView line);
// A token's literal value: the opening quote dropped, \\ \" \n and \N decoded.
void ProcessString(QByteArray& text);
// Each token followed by one blank.
QByteArray TokensToStr(const QByteArrayList& tokens);
// Blanks outside double-quoted strings: leading, trailing and repeated ones go.
void CondenseSpaces(QByteArrayList& lines);
// Every empty line but the last one goes.
void RemoveBlankLines(QByteArrayList& lines);

// "0", "false", "off" and "no" (any case) are false; every other text is true.
bool StringToBool(const QByteArray& text);
QByteArray BoolToStr(bool value);

// Optional blanks, an optional sign and decimal digits within 32 bits.
bool ReadScriptInteger(const QByteArray& text, int* value);
// As ReadScriptInteger; a text that is none raises ESyntaxError
// "'text' is not a valid integer value".
int ScriptIntegerOf(const QByteArray& text);
