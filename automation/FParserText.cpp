// The string and line statements. Positions count bytes, as CharCount does,
// so a position found by StringPos fits ChopString and InsertString.
#include "automation/CScriptArgs.h"
#include "automation/CScriptErrors.h"
#include "automation/CScriptText.h"
#include "foundation/CAsciiWords.h"
#include "automation/FParser.h"

#include <QString>

using namespace ScriptArgs;
using namespace ScriptText;

namespace {

// Trims each line by itself. A line of blanks becomes empty but is not removed, so the line
// numbers used by GetLine and DeleteLine stay valid.
QByteArray TrimmedLines(const QByteArray& text)
{
    QByteArrayList lines = Lines(text);
    for (QByteArray& line : lines)
        line = TrimBlanks(line);
    return JoinLines(lines);
}

// Changes the letters a to z and no other byte. Values hold UTF-8, where the bytes of other
// characters are all above 127, so those characters come through whole and the length stays the
// same.
QByteArray AsciiUpper(QByteArray text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - ('a' - 'A'));
    return text;
}

QByteArray AsciiLowered(QByteArray text)
{
    for (char& c : text)
        c = LowerAscii(c);
    return text;
}

// Compares whole lines and returns the index of the first match, counted from 0, or -1. An empty
// search line gives -1 even if the text has empty lines.
int LineIndexIgnoringCase(const QByteArray& line, const QByteArray& text)
{
    if (line.isEmpty())
        return -1;
    const QByteArrayList lines = Lines(text);
    for (int i = 0; i < lines.size(); ++i)
        if (SameText(lines.at(i), line))
            return i;
    return -1;
}

} // namespace

// Returns the index in VarValues of the variable that a statement writes to, creating it if
// needed. The sigil is checked first, so a wrong kind of variable is not created. Token 1 is read
// without a test, so callers must check the token count before.
int TFrmParser::Target(const QByteArrayList& tokens, char sigil, const char* kindText)
{
    NeedSigil(tokens.at(1), sigil, kindText);
    return CreateVar(tokens.at(1));
}

void TFrmParser::AddStrings(const QByteArrayList& tokens, int&)
{
    if (tokens.size() < 3)
        Fail("AddStrings needs at least 2 parameters");
    const int v = Target(tokens, '$', "First parameter for AddStrings has to be a string variable ($var)");
    // The parts are gathered in a copy and stored at the end, so the target may appear among its
    // own parts with its old value: with "x" in $a, "AddStrings $a $a $a" gives "xxx".
    QByteArray text = Variables.VarValues.at(v);
    for (qsizetype i = 2; i < tokens.size(); ++i)
        text += GetValue(tokens.at(i));
    Variables.VarValues[v] = text;
}

void TFrmParser::SubStrings(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "SubStrings needs 2 parameters");
    const int v = Target(tokens, '$', "First parameter for SubStrings has to be a string variable ($var)");
    const QByteArray part = GetValue(tokens.at(2));
    // An empty part would be found at position 0, so it is treated as not found. Just the first
    // occurrence goes: "banana" without "an" is "bana".
    const qsizetype at = part.isEmpty() ? -1 : Variables.VarValues.at(v).indexOf(part);
    if (at >= 0)
        Variables.VarValues[v].remove(at, part.size());
}

void TFrmParser::PLowercase(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "Lowercase needs 1 parameter");
    const int v = Target(tokens, '$', "Parameter for Lowercase has to be a string variable ($var)");
    Variables.VarValues[v] = AsciiLowered(Variables.VarValues.at(v));
}

void TFrmParser::PUppercase(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "Uppercase needs 1 parameter");
    const int v = Target(tokens, '$', "Parameter for Uppercase has to be a string variable ($var)");
    Variables.VarValues[v] = AsciiUpper(Variables.VarValues.at(v));
}

void TFrmParser::PTrim(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "Trim needs 1 parameter");
    const int v = Target(tokens, '$', "Parameter for Trim has to be a string variable ($var)");
    Variables.VarValues[v] = TrimBlanks(Variables.VarValues.at(v));
}

void TFrmParser::PTrimLines(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "TrimLines needs 1 parameter");
    const int v = Target(tokens, '$', "Parameter for TrimLines has to be a string variable ($var)");
    Variables.VarValues[v] = TrimmedLines(Variables.VarValues.at(v));
}

void TFrmParser::InsertString(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "InsertString needs 3 parameters");
    const int v = Target(tokens, '$', "First parameter for InsertString has to be a string variable ($var)");
    bool ok = false;
    const int position = IntegerOr(GetValue(tokens.at(2)), int(Variables.VarValues.at(v).size()), &ok);
    if (!ok)
        SetError("1210", "Non-integer parameter in integer variable");
    // Read before the reference to the target is taken, so a variable inserted into itself goes in
    // with its old text.
    const QByteArray part = GetValue(tokens.at(3));
    QByteArray& value = Variables.VarValues[v];
    // Positions start at 1: "X" at 2 in "abc" gives "aXbc". The bound keeps the offset inside the
    // value, so 1 or less inserts at the front and anything past the end appends.
    value.insert(qBound<qsizetype>(0, qsizetype(position) - 1, value.size()), part);
}

void TFrmParser::InsertLine(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "InsertLine needs 3 parameters");
    const int v = Target(tokens, '$', "First parameter for InsertLine has to be a string variable ($var)");
    bool ok = false;
    const int index = IntegerOr(GetValue(tokens.at(2)), -1, &ok);
    if (!ok)
        SetError("1210", "Non-integer parameter in integer variable");
    const QByteArray line = GetValue(tokens.at(3));
    QByteArrayList lines = Lines(Variables.VarValues.at(v));
    // Lines count from 0, unlike the byte positions above. An index outside the text appends the
    // line instead, so -1 is a way to add at the end.
    if (index >= 0 && index < lines.size())
        lines.insert(index, line);
    else
        lines.append(line);
    Variables.VarValues[v] = JoinLines(lines);
}

void TFrmParser::StringPos(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "StringPos needs 3 parameters");
    const int v = Target(tokens, '#', "First parameter for StringPos has to be an integer variable (#var)");
    const QByteArray part = GetValue(tokens.at(2));
    const QByteArray within = GetValue(tokens.at(3));
    // Turns the offset into a position from 1, so that 0 can mean not found: "l" in "hello" gives
    // 3. An empty part also gives 0, although indexOf would find it at the start.
    Variables.VarValues[v] = QByteArray::number(part.isEmpty() ? 0 : within.indexOf(part) + 1);
}

void TFrmParser::CharCount(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "CharCount needs 2 parameters");
    const int v = Target(tokens, '#', "First parameter for CharCount has to be an integer variable (#var)");
    // A character outside ASCII counts once per UTF-8 byte, so "é" adds 2.
    Variables.VarValues[v] = QByteArray::number(GetValue(tokens.at(2)).size());
}

void TFrmParser::LinePos(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "LinePos needs 3 parameters");
    const int v = Target(tokens, '#', "First parameter for LinePos has to be an integer variable (#var)");
    const QByteArray line = GetValue(tokens.at(2));
    Variables.VarValues[v] = QByteArray::number(LineIndexIgnoringCase(line, GetValue(tokens.at(3))));
}

void TFrmParser::LineCount(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "LineCount needs 2 parameters");
    const int v = Target(tokens, '#', "First parameter for LineCount has to be an integer variable (#var)");
    // Uses the same splitting as GetLine, whose last valid index is therefore this count minus 1.
    Variables.VarValues[v] = QByteArray::number(Lines(GetValue(tokens.at(2))).size());
}

void TFrmParser::GetLine(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "GetLine needs 3 parameters");
    const int v = Target(tokens, '$', "First parameter for GetLine has to be a string variable ($var)");
    bool ok = false;
    const int index = IntegerOr(GetValue(tokens.at(2)), -1, &ok);
    const QByteArrayList lines = Lines(GetValue(tokens.at(3)));
    // Text that is no number and an index outside the lines are treated alike: the result is
    // emptied and error 1210 is set.
    const bool inside = ok && index >= 0 && index < lines.size();
    Variables.VarValues[v] = inside ? lines.at(index) : QByteArray();
    if (!inside)
        SetError("1210", "Non-integer parameter in integer variable");
}

void TFrmParser::DeleteLine(const QByteArrayList& tokens, int&)
{
    NeedRange(tokens, 2, 3, "DeleteLine needs 2 or 3 parameters");
    const int v = Target(tokens, '$', "First parameter for DeleteLine has to be a string variable ($var)");
    const int index = IntegerOr(GetValue(tokens.at(2)), 0);
    int count = tokens.size() == 4 ? IntegerOr(GetValue(tokens.at(3)), 1) : 1;
    QByteArrayList lines = Lines(Variables.VarValues.at(v));
    // An index outside the lines or a count below 1 leaves the variable as it was and sets no
    // error, unlike GetLine.
    if (index < 0 || index >= lines.size() || count <= 0)
        return;
    // Cuts the count to the lines that are left: with 5 lines, index 3 and count 10 it becomes 2.
    // The index is known to be inside here, so the result is at least 1.
    count = std::min<qsizetype>(count, lines.size() - index);
    lines.remove(index, count);
    Variables.VarValues[v] = JoinLines(lines);
}

void TFrmParser::LocateLine(const QByteArrayList& tokens, int&)
{
    NeedRange(tokens, 3, 4, "LocateLine needs 3 or 4 parameters");
    const int v = Target(tokens, '#', "First parameter for LocateLine has to be an integer variable (#var)");
    // The case flag is read as written: a variable's name counts as true.
    const bool caseMatters = tokens.size() == 5 ? StringToBool(tokens.at(4)) : true;
    QByteArray part = GetValue(tokens.at(2));
    const QByteArrayList lines = Lines(GetValue(tokens.at(3)));
    // Case is ignored by lowering both sides, ASCII letters only; the part is lowered once here,
    // the lines one by one in the loop.
    if (!caseMatters)
        part = AsciiLowered(part);
    int found = -1;
    // Looks for the part anywhere in a line, where LinePos compares whole lines, and stops at the
    // first hit. An empty part skips the loop and leaves -1, though contains would accept it
    // everywhere.
    for (int i = 0; !part.isEmpty() && found < 0 && i < lines.size(); ++i)
        if ((caseMatters ? lines.at(i) : AsciiLowered(lines.at(i))).contains(part))
            found = i;
    Variables.VarValues[v] = QByteArray::number(found);
}

void TFrmParser::ChopString(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "ChopString needs 3 parameters");
    const int v = Target(tokens, '$', "First parameter for ChopString has to be a string variable ($var)");
    bool positionOk = false;
    bool countOk = false;
    const int position = IntegerOr(GetValue(tokens.at(2)), int(Variables.VarValues.at(v).size()), &positionOk);
    const int count = IntegerOr(GetValue(tokens.at(3)), 0, &countOk);
    if (!positionOk || !countOk)
        SetError("1210", "Non-integer parameter in integer variable");
    // Taken after the last GetValue call, so no parameter is read while the reference is in use.
    QByteArray& text = Variables.VarValues[v];
    // Positions start at 1: from "abcdef", position 2 and count 3 leave "aef". A count beyond the
    // end removes the rest; a position outside the text or a count below 1 changes nothing.
    if (count > 0 && position >= 1 && position <= text.size())
        text.remove(position - 1, count);
}

void TFrmParser::PPChar(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "Char needs 3 parameters");
    const int v = Target(tokens, '$', "First parameter for Char has to be a string variable ($var)");
    Variables.VarValues[v].clear();
    bool ok = false;
    const int position = IntegerOr(GetValue(tokens.at(2)), 0, &ok);
    const QByteArray text = GetValue(tokens.at(3));
    // Only a position that is no number is an error; one outside the text just leaves the result
    // empty. A script can therefore walk along a text until it gets an empty value.
    if (!ok)
        SetError("1210", "Non-integer parameter in integer variable");
    else if (position >= 1 && position <= text.size())
        Variables.VarValues[v] = text.mid(position - 1, 1);
}

// Codes are those of the first 256 characters, written as UTF-8 like every value.
void TFrmParser::PIntToChar(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "IntToChar needs 2 parameters");
    const int v = Target(tokens, '$', "First parameter for IntToChar has to be a string variable ($var)");
    Variables.VarValues[v].clear();
    bool ok = false;
    const int code = IntegerOr(GetValue(tokens.at(2)), 0, &ok);
    if (!ok) {
        SetError("1210", "Non-integer parameter in integer variable");
        return;
    }
    // The bound brings 300 down to 255 and -5 up to 0, so every number gives a character. Codes
    // from 128 up take two bytes in UTF-8: 233 becomes "é" with a CharCount of 2.
    Variables.VarValues[v] = QString(QChar(char16_t(qBound(0, code, 255)))).toUtf8();
}

void TFrmParser::PCharToInt(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "CharToInt needs 2 parameters");
    const int v = Target(tokens, '#', "First parameter for CharToInt has to be an integer variable (#var)");
    const QString text = QString::fromUtf8(GetValue(tokens.at(2)));
    // Empty text leaves the old number in place and sets no error.
    if (text.isEmpty())
        return;
    // Decoded to full code points first, so a character of several bytes, or one outside the
    // 16-bit range, counts as one; anything after the first is ignored.
    const char32_t code = text.toUcs4().first();
    // Codes up to 255 match the range of IntToChar, so they convert back to the same character.
    // Higher ones store 63, the code of "?".
    Variables.VarValues[v] = QByteArray::number(code <= 255 ? int(code) : int('?'));
}
