// Set, External and the statements of the settings file.
#include "automation/CScriptErrors.h"
#include "automation/CScriptSettings.h"
#include "automation/CScriptText.h"
#include "automation/FParser.h"

using namespace ScriptText;

namespace {

// Brings integer text into one spelling by reading it and writing the number back. Text that is no
// integer goes to Fail as a script mistake, not to SetError as in the arithmetic statements.
QByteArray IntegerText(const QByteArray& text)
{
    int value = 0;
    if (!ReadScriptInteger(text, &value))
        Fail("Non-integer assigned to integer variable");
    return QByteArray::number(value);
}

} // namespace

// Has two forms, told apart by the token count, which includes the statement name: 3 tokens assign
// a variable or a literal, 5 tokens store a comparison. "set &b #a < #c" has 5 and goes to
// EvalBool; "set $x $y" has 3.
void TFrmParser::SetVar(const QByteArrayList& tokens, int&)
{
    if (tokens.size() < 3)
        Fail("Set needs at least 2 parameters");
    const QByteArray& target = tokens.at(1);
    if (!target.startsWith('&') && tokens.size() != 3)
        Fail("Set needs 2 parameters for non-boolean operations (set $var $a)");
    if (!IsVariableToken(target))
        Fail("First parameter for Set needs to be a variable ($var, #var or &var)");
    // The target is created before the source is looked up, so a variable set to itself is found
    // even on its first use.
    const int index = CreateVar(target);
    if (target.startsWith('&') && tokens.size() != 3) {
        if (tokens.size() != 5)
            Fail("Set needs 4 parameters for boolean operations (set $var #a < #b)");
        Variables.VarValues[index] = EvalBool(tokens.at(2), tokens.at(3), tokens.at(4));
        return;
    }
    const QByteArray& source = tokens.at(2);
    const bool integer = target.startsWith('#');
    if (IsVariableToken(source)) {
        const int from = FindVar(source);
        if (from < 0)
            Fail("Source variable not previously declared");
        // An own copy, taken before the write, so source and target may be the same entry.
        const QByteArray value = Variables.VarValues.at(from);
        Variables.VarValues[index] = integer ? IntegerText(value) : value;
        return;
    }
    // Integer literals skip ProcessString and are checked as written.
    if (integer) {
        Variables.VarValues[index] = IntegerText(source);
        return;
    }
    // ProcessString works in place and the token is const, hence the copy. A boolean target with a
    // single literal ends here too, so its word is stored as text and not brought into the
    // spelling of BoolToStr.
    QByteArray value = source;
    ProcessString(value);
    Variables.VarValues[index] = value;
}

void TFrmParser::SetExtVar(const QByteArrayList& tokens, int&)
{
    if (tokens.size() != 3 && tokens.size() != 4)
        Fail("External needs at least 2, and at most 3 parameters");
    if (!tokens.at(1).startsWith('$'))
        Fail("First parameter for External has to be a string variable ($var)");
    // A variable that exists already keeps its value, so one set before the script reaches this
    // line wins. The default in token 3 is evaluated only when it is needed, and is empty when
    // left out.
    if (FindVar(tokens.at(1)) < 0)
        DirectSet(tokens.at(1), tokens.size() == 4 ? GetValue(tokens.at(3)) : QByteArray());
}

// Read before the run starts; nothing to do here.
void TFrmParser::ImportSettings(const QByteArrayList&, int&) {}

void TFrmParser::ImportVar(const QByteArrayList& tokens, int&)
{
    if (tokens.size() != 2 && tokens.size() != 3)
        Fail("ImportVar needs at most 2 parameters");
    // Without a second parameter an empty name goes to GetIniFilename, which picks the file;
    // ExportVar does the same, so both statements work on the same default.
    const QString file = tokens.size() == 3 ? QString::fromUtf8(GetValue(tokens.at(2))) : QString();
    ScriptSettings::LoadVarFromIni(tokens.at(1), GetIniFilename(file), Variables);
}

void TFrmParser::ExportVar(const QByteArrayList& tokens, int&)
{
    if (tokens.size() != 2 && tokens.size() != 3)
        Fail("ExportVar needs at most 2 parameters");
    const QByteArray& name = tokens.at(1);
    const QString path = GetIniFilename(tokens.size() == 3 ? QString::fromUtf8(GetValue(tokens.at(2))) : QString());
    const int index = FindVar(name);
    // A missing variable with a sigil is a mistake in the script. A name without one goes on to
    // SaveVarToIni with an empty value.
    if (index < 0 && IsVariableToken(name))
        throw ESyntaxError(QStringLiteral("Variable not previously declared: ") + QString::fromUtf8(name));
    QString error;
    // A failed write is reported through SetError as a run error, unlike the undeclared variable
    // above, which throws.
    if (!ScriptSettings::SaveVarToIni(name, index < 0 ? QByteArray() : Variables.VarValues.at(index), path, &error))
        SetError("1014", "Could not save to file: \"" + path.toUtf8() + '"');
}
