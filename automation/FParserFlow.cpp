// If, Goto, Call, CallExternal, Return, Exit and Wait.
#include "automation/CScriptErrors.h"
#include "automation/CScriptText.h"
#include "automation/FParser.h"

using namespace ScriptText;

// Decides which script line runs next: jumps, calls, returns and exit work by writing the caller's
// line position through the reference they are given. Call and CallExternal save the current
// position with PushCall before they move, and Return takes the newest entry off CallStack, so
// nested calls unwind in reverse order. Wait leaves the position alone and starts a timer. Token 0
// is the statement's own name, so the size checks stand one above the parameter counts in their
// messages.
void TFrmParser::PIf(const QByteArrayList& tokens, int& line)
{
    if (tokens.size() < 4)
        Fail("If needs at least 3 parameters (If &var then $label)");
    QByteArray condition;
    if (tokens.at(1).startsWith('&')) {
        if (tokens.size() != 4)
            Fail("If only needs 3 parameters when using boolean variable (If &var then $label)");
        condition = GetValue(tokens.at(1));
    } else {
        if (tokens.size() != 6)
            Fail("If needs 5 parameters when using boolean expression (If #a < #b then $label)");
        if (!SameText(tokens.at(4), "then"))
            Fail("Missing \"then\" or malformed If statement (If #a < #b then $label)");
        condition = EvalBool(tokens.at(1), tokens.at(2), tokens.at(3));
    }
    if (!StringToBool(condition))
        return;
    const QByteArray target = GetValue(tokens.last());
    // "return" is handled as a word, not a label. PReturn accepts a single token, so only the
    // first one is passed on.
    if (SameText(target, "return"))
        PReturn({tokens.first()}, line);
    else
        JumpTo(line, tokens.last(), target);
}

void TFrmParser::PGoto(const QByteArrayList& tokens, int& line)
{
    if (tokens.size() != 2)
        Fail("GoTo needs 1 parameter");
    JumpTo(line, tokens.at(1), GetValue(tokens.at(1)));
}

void TFrmParser::PCall(const QByteArrayList& tokens, int& line)
{
    if (tokens.size() != 2)
        Fail("Call needs 1 parameter");
    const QByteArray label = GetValue(tokens.at(1));
    PushCall(line);
    JumpTo(line, tokens.at(1), label);
}

void TFrmParser::PCallExternal(const QByteArrayList& tokens, int& line)
{
    if (tokens.size() != 2)
        Fail("CallExternal needs 1 parameter");
    const auto found = FMarkers.constFind(kCallExternalMarker + GetValue(tokens.at(1)).toLower());
    // An unknown name is skipped before PushCall, so no entry is left behind for a later Return.
    if (found == FMarkers.constEnd())
        return;
    PushCall(line);
    line = *found;
}

void TFrmParser::PReturn(const QByteArrayList& tokens, int& line)
{
    if (tokens.size() != 1)
        Fail("Return needs no parameters");
    // With no call open, the position stays as it is.
    if (!CallStack.isEmpty())
        line = CallStack.takeLast();
}

void TFrmParser::PExit(const QByteArrayList& tokens, int& line)
{
    if (tokens.size() != 1)
        Fail("Exit needs no parameters");
    // One past the last index, so no line is left to run.
    line = int(ScriptLines.size());
}

void TFrmParser::PWait(const QByteArrayList& tokens, int&)
{
    if (tokens.size() != 2)
        Fail("Wait only needs one integer parameter (#var)");
    int seconds = -1;
    if (!ReadScriptInteger(GetValue(tokens.at(1)), &seconds) || seconds <= 0)
        return;
    Waiting = true;
    TimerWait.start(seconds * 1000);
}
