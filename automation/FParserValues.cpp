/*
 * Turns script tokens into values, compares two of them for a condition, and records a run-time
 * error in the script's own variables. EvalBool resolves both operands through GetValue, so an
 * undeclared variable ends the comparison with an ESyntaxError. SetError throws nothing: it leaves
 * its result in variables and ErrorState.
 */
#include "automation/CScriptErrors.h"
#include "automation/CScriptText.h"
#include "automation/FParser.h"
#include "foundation/IUiPrompts.h"

using namespace ScriptText;

QByteArray TFrmParser::GetValue(const QByteArray& token) const
{
    if (token.isEmpty())
        return {};
    if (IsVariableToken(token)) {
        const int index = FindVar(token);
        if (index < 0)
            throw ESyntaxError(QStringLiteral("Variable not previously declared: ") + QString::fromUtf8(token));
        return Variables.VarValues.at(index);
    }
    QByteArray value = token;
    ProcessString(value);
    return value;
}

QByteArray TFrmParser::EvalBool(const QByteArray& left, const QByteArray& op, const QByteArray& right) const
{
    if (op.isEmpty() || !IsOperator(op[0]))
        throw ESyntaxError(QStringLiteral("Malformed boolean expression, ") + QString::fromUtf8(left + op + right));
    const QByteArray a = GetValue(left);
    const QByteArray b = GetValue(right);
    // The left operand is the text looked for. An empty one is ruled out first, because contains()
    // finds an empty array in anything.
    if (op[0] == '^')
        return BoolToStr(!a.isEmpty() && b.contains(a));
    // The spelling of the tokens decides, not their values: with a # name or an omitted side 10 is
    // greater than 9, otherwise the bytes are compared and "10" sorts before "9".
    const bool numeric = left.isEmpty() || right.isEmpty() || left.startsWith('#') || right.startsWith('#');
    const int order = numeric ? (ScriptIntegerOf(a) > ScriptIntegerOf(b)) - (ScriptIntegerOf(a) < ScriptIntegerOf(b))
                              : a.compare(b);
    switch (op[0]) {
    case '=':
        return BoolToStr(order == 0);
    case '<':
        return BoolToStr(order < 0);
    case '>':
        return BoolToStr(order > 0);
    default:
        return BoolToStr(order != 0);
    }
}

void TFrmParser::SetError(const QByteArray& code, const QByteArray& message)
{
    DirectSet("#ErrorResult", code);
    DirectSet("$ErrorResult", message);
    DirectSet("#ErrorLine", QByteArray::number(LineNumber));
    NoteStatementText();
    DirectSet("$ErrorLine", StatementText);
    ErrorState = -2;
    const int index = FindVar("$OnErrorMessage");
    const QByteArray text = index < 0 ? QByteArray() : Variables.VarValues.at(index);
    if (text.isEmpty())
        return;
    UiPrompts().ShowMessage(QString::fromUtf8(text + "\r\nError: " + message + "\r\nOn line "
                                              + QByteArray::number(LineNumber) + ": " + StatementText),
                            TMessageKind::Error);
}
