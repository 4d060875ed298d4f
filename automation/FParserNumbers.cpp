// Integer, trigonometry and boolean statements, and Random. Integers are 32
// bits and wrap on overflow.
#include "automation/CScriptArgs.h"
#include "automation/CScriptText.h"
#include "automation/FParser.h"

#include <QLocale>
#include <QRandomGenerator>
#include <cmath>
#include <optional>

using namespace ScriptArgs;
using namespace ScriptText;

namespace {

using TIntegerOperation = std::optional<int> (*)(int, int);

// Keeps the low 32 bits of a 64-bit result and reads them back as signed, so 2147483648 becomes
// -2147483648. The callers must do their arithmetic in qint64 first: an overflow in plain int
// would be undefined before this function could wrap it.
int Wrapped(qint64 value)
{
    return int(quint32(quint64(value)));
}

// The cast on a makes the whole sum 64 bits wide, which holds the sum of any two ints; Wrapped
// then cuts it down. This operation has no failing input, but it returns an optional to share one
// function type with Quotient.
std::optional<int> Add(int a, int b)
{
    return Wrapped(qint64(a) + b);
}

std::optional<int> Subtract(int a, int b)
{
    return Wrapped(qint64(a) - b);
}

// The product of two 32-bit values fits into 64 bits, so nothing is lost before the wrap: 65536
// times 65536 is 4294967296, whose low 32 bits are 0.
std::optional<int> Times(int a, int b)
{
    return Wrapped(qint64(a) * b);
}

// The one quotient that does not fit (the lowest value by -1) fails like a
// division by zero.
std::optional<int> Quotient(int a, int b)
{
    // Both cases have to be caught before the division, because C++ leaves them undefined and on
    // common processors they stop the program.
    if (b == 0 || (a == INT_MIN && b == -1))
        return std::nullopt;
    // Integer division cuts toward zero: 7 by 2 gives 3, and -7 by 2 gives -3.
    return a / b;
}

} // namespace

// Common body of the four integer statements. The variable in token 1 is both the left operand and
// the place of the result; token 2 is the right operand. An empty variable counts as neutral, so
// Multiply by 5 on an empty variable stores 1 * 5 = 5, and AddIntegers with 5 stores 0 + 5 = 5.
void TFrmParser::IntegerStatement(const QByteArrayList& tokens, const char* name, int neutral,
                                  std::optional<int> (*operation)(int, int))
{
    const QByteArray countText = QByteArray(name) + " needs 2 parameters";
    const QByteArray kindText =
        "First parameter for " + QByteArray(name) + " has to be an integer variable (#var)";
    NeedCount(tokens, 2, countText.constData());
    const int v = Target(tokens, '#', kindText.constData());
    // Starts as true because an empty variable skips IntegerOr, which would otherwise set it;
    // starting with false would report every unset variable as a string.
    bool currentOk = true;
    bool numberOk = false;
    const QByteArray current = Variables.VarValues.at(v);
    const int a = current.isEmpty() ? neutral : IntegerOr(current, neutral, &currentOk);
    const int b = IntegerOr(GetValue(tokens.at(2)), neutral, &numberOk);
    const std::optional<int> result = operation(a, b);
    // The result is stored before errors are reported, so the variable changes on a failure too: a
    // refused quotient leaves 0 in it.
    Variables.VarValues[v] = QByteArray::number(result.value_or(0));
    // Of the operations here only Quotient returns an empty result, and the pointer comparison
    // picks its error text. Division is tested first, so it wins over a bad operand, and the
    // lowest value by -1 also reports 1120.
    if (!result && operation == &Quotient)
        SetError("1120", "Divide by zero");
    else if (!result || !currentOk || !numberOk)
        SetError("1110", "Integer operation on string");
}

void TFrmParser::AddIntegers(const QByteArrayList& tokens, int&)
{
    IntegerStatement(tokens, "AddIntegers", 0, &Add);
}

void TFrmParser::SubIntegers(const QByteArrayList& tokens, int&)
{
    // With 0 as neutral value, taking 5 from an empty variable stores -5.
    IntegerStatement(tokens, "SubIntegers", 0, &Subtract);
}

void TFrmParser::Multiply(const QByteArrayList& tokens, int&)
{
    // The neutral value is 1 here, since 0 would turn each product with an empty variable into 0.
    IntegerStatement(tokens, "Multiply", 1, &Times);
}

void TFrmParser::Divide(const QByteArrayList& tokens, int&)
{
    // IntegerStatement recognises a division by the address of Quotient, so a wrapper or lambda
    // passed here would lose the 1120 error.
    IntegerStatement(tokens, "Divide", 1, &Quotient);
}

// Inc and Dec share this. Unlike IntegerStatement it has no neutral value: text that
// ReadScriptInteger refuses is reported as 1110 and stays in the variable unchanged.
void TFrmParser::StepInteger(const QByteArrayList& tokens, const char* name, int step)
{
    const QByteArray countText = QByteArray(name) + " needs 1 parameter";
    const QByteArray kindText = "Parameter for " + QByteArray(name) + " has to be an integer variable (#var)";
    NeedCount(tokens, 1, countText.constData());
    const int v = Target(tokens, '#', kindText.constData());
    int value = 0;
    if (!ReadScriptInteger(Variables.VarValues.at(v), &value)) {
        SetError("1110", "Integer operation on string");
        return;
    }
    // The step is added in 64 bits and then wrapped, so Inc on 2147483647 stores -2147483648 and
    // Dec on that value goes back.
    Variables.VarValues[v] = QByteArray::number(Wrapped(qint64(value) + step));
}

void TFrmParser::PInc(const QByteArrayList& tokens, int&)
{
    StepInteger(tokens, "Inc", 1);
}

void TFrmParser::PDec(const QByteArrayList& tokens, int&)
{
    StepInteger(tokens, "Dec", -1);
}

// Reads token 2 as a number, applies the function and stores the result as text with 8 decimals in
// a string variable. Number text follows the system locale in both directions, so a result can
// serve as input to the next call, also where the decimal sign is a comma.
void TFrmParser::TrigFunctions(const QByteArrayList& tokens, double (*function)(double))
{
    NeedCount(tokens, 2, "Trigonometry function TForm1.s need 2 parameters");
    const int v = Target(tokens, '$', "First parameter for a trigonometry function TForm1. has to be a string variable ($var)");
    QLocale locale = QLocale::system();
    // Large results, such as a tangent close to a quarter turn, would otherwise be written with
    // thousands separators.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    bool ok = false;
    const double x = locale.toDouble(QString::fromUtf8(TrimBlanks(GetValue(tokens.at(2)))), &ok);
    // Infinity and NaN are refused together with plain text, since neither has a usable sine,
    // cosine or tangent.
    if (!ok || !std::isfinite(x)) {
        // The old value is dropped, so a script that goes on after the error can't mistake an
        // earlier result for this one.
        Variables.VarValues[v].clear();
        SetError("1112", "Float operation on string");
        return;
    }
    Variables.VarValues[v] = locale.toString(function(x), 'f', 8).toUtf8();
}

void TFrmParser::PSin(const QByteArrayList& tokens, int&)
{
    // The lambda selects the double overload of std::sin and, as it captures nothing, converts to
    // the plain function pointer. Angles are in radians: an input of 1 gives 0.84147098 where the
    // decimal sign is a point.
    TrigFunctions(tokens, [](double x) { return std::sin(x); });
}

void TFrmParser::PCos(const QByteArrayList& tokens, int&)
{
    TrigFunctions(tokens, [](double x) { return std::cos(x); });
}

void TFrmParser::PTan(const QByteArrayList& tokens, int&)
{
    TrigFunctions(tokens, [](double x) { return std::tan(x); });
}

// Common body of And, Or and Xor: the variable in token 1 is the left operand and receives the
// result, token 2 is the right operand. Both pass through StringToBool, and BoolToStr writes the
// result in one fixed spelling.
void TFrmParser::BooleanStatement(const QByteArrayList& tokens, const char* name, bool (*operation)(bool, bool))
{
    const QByteArray countText = QByteArray(name) + " needs 2 parameters";
    const QByteArray kindText = "First parameter for " + QByteArray(name) + " has to be a boolean variable (&var)";
    NeedCount(tokens, 2, countText.constData());
    const int v = Target(tokens, '&', kindText.constData());
    // Read before the operation runs, so the second parameter is evaluated even where the variable
    // alone would settle And or Or.
    const bool value = StringToBool(GetValue(tokens.at(2)));
    Variables.VarValues[v] = BoolToStr(operation(StringToBool(Variables.VarValues.at(v)), value));
}

void TFrmParser::PAnd(const QByteArrayList& tokens, int&)
{
    BooleanStatement(tokens, "And", [](bool a, bool b) { return a && b; });
}

void TFrmParser::POr(const QByteArrayList& tokens, int&)
{
    BooleanStatement(tokens, "Or", [](bool a, bool b) { return a || b; });
}

void TFrmParser::PXor(const QByteArrayList& tokens, int&)
{
    // On two bools, unequal is the same as exclusive or: true with true gives false.
    BooleanStatement(tokens, "Xor", [](bool a, bool b) { return a != b; });
}

void TFrmParser::PNot(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "Not needs 1 parameter");
    const int v = Target(tokens, '&', "Parameter for Not has to be a boolean variable (&var)");
    Variables.VarValues[v] = BoolToStr(!StringToBool(Variables.VarValues.at(v)));
}

void TFrmParser::IsNumber(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "IsNumber needs 2 parameters");
    const int v = Target(tokens, '&', "First parameter for IsNumber has to be a boolean variable (&var)");
    int value = 0;
    // Just the success of the read counts, the number itself is dropped. It is the same reader
    // that StepInteger and the integer form of Set use, so this test agrees with what they accept.
    Variables.VarValues[v] = BoolToStr(ReadScriptInteger(GetValue(tokens.at(2)), &value));
}

void TFrmParser::IsBoolean(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "IsBoolean needs 2 parameters");
    const int v = Target(tokens, '&', "First parameter for IsBoolean has to be a boolean variable (&var)");
    static const QByteArrayList kWords{"0", "1", "true", "false", "on", "off", "no", "yes"};
    // The whole value has to match one of the words. Case is ignored, blanks are not: "TRUE"
    // passes, "true " with a trailing blank does not.
    Variables.VarValues[v] = BoolToStr(kWords.contains(GetValue(tokens.at(2)).toLower()));
}

void TFrmParser::PRandom(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "Random needs 2 parameters");
    const int v = Target(tokens, '#', "First parameter for Random has to be an integer variable (#var)");
    bool ok = false;
    int range = IntegerOr(GetValue(tokens.at(2)), 0, &ok);
    if (!ok) {
        Variables.VarValues[v] = "0";
        SetError("1210", "Non-integer parameter in integer variable");
        return;
    }
    // bounded(n) yields 0 to n - 1, so a range of 1 could give nothing but 0; raised to 2 it gives
    // 0 or 1.
    if (range == 1)
        range = 2;
    // A range of 10 gives 0 to 9. bounded needs a positive limit, so zero and negative ranges
    // store 0 without drawing a number.
    Variables.VarValues[v] = QByteArray::number(range > 0 ? QRandomGenerator::global()->bounded(range) : 0);
}
