// The lexical level of TavoScript over byte strings: lines, tokens, literals,
// integers and the boolean rule.
#pragma once
#include <QByteArray>
#include <QByteArrayList>

namespace ScriptText {

// Bytes 0x00 to 0x20 and 0x7F.
bool IsBlank(char c);
// One of ! < = > ^.
bool IsOperator(char c);
QByteArray TrimBlanks(const QByteArray& text);
inline char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}
// A $, # or & name.
bool IsVariableToken(const QByteArray& token);
// ASCII letters compared without case; every other byte as it is.
bool SameText(const QByteArray& a, const QByteArray& b);

// The lines of a script file: read as UTF-8 when valid, else in the system
// code page (converted to UTF-8 once here); CR LF, LF and CR end a line.
QByteArrayList DecodeScriptFile(const QByteArray& data);
QByteArrayList SplitLines(const QByteArray& text);

} // namespace ScriptText

class TScriptTokenTexts;

// Appends the tokens of one line to tokens; with shared, equal short texts
// share one copy.
void GetTokens(const QByteArray& line, QByteArrayList& tokens, TScriptTokenTexts* shared = nullptr);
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
