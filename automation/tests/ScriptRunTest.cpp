// Script text in, variables or the error that ended the run out.
#include "ScriptTestSupport.h"

namespace {

// One row of the table: a script, the error its run has to return and the variables to look at
// afterwards.
struct RunCase {
    const char* script;
    const char* error; // empty: the run completes
    // These are checked after a failed run too, which shows what the statements before the error,
    // or the failing one itself, left behind.
    QList<std::pair<const char*, const char*>> values;
    const char* why;
};

// What Value gives for a variable the run did not declare. It differs from the empty text, which
// stands for a variable that is declared but holds nothing.
constexpr const char* kUndeclared = "<undeclared>";

const RunCase kRunCases[] = {
    // Set
    {"Set $a abc{x}", "", {{"$a", "abc{x}"}}, "a brace inside a word"},
    {"Set $a abc {x}", "", {{"$a", "abc"}}, "a comment after the value"},
    {"Set $a \"x\\\"q\\\"y\"", "", {{"$a", "x\"q\"y"}}, "escaped quotes in a string"},
    {"Set $a \"ab\\\" cd", "", {{"$a", "ab\" cd"}}, "a backslash before the closing quote"},
    {"Set $a \"l1\\nl2\"", "", {{"$a", "l1\r\nl2"}}, "\\n is CR LF"},
    {"Set #n 007", "", {{"#n", "7"}}, "integers are written back in decimal"},
    {"Set #n 12abc", "Non-integer assigned to integer variable", {{"#n", ""}}, "the target stays declared"},
    {"Set $s 05\nSet #n $s", "", {{"#n", "5"}}, "an integer from a variable"},
    {"Set $s x\nSet #n $s", "Non-integer assigned to integer variable", {}, "a text into an integer"},
    {"Set $name 1\nSet $x $Name", "", {{"$x", "1"}}, "names ignore case"},
    {"Set &flag", "Set needs at least 2 parameters", {}, "too few parameters"},
    {"Set &flag yes", "", {{"&flag", "yes"}}, "a boolean with one value is a string"},
    {"Set $a b c", "Set needs 2 parameters for non-boolean operations (set $var $a)", {}, "too many"},
    {"Set a b", "First parameter for Set needs to be a variable ($var, #var or &var)", {}, "no sigil"},
    {"Set &b 1 <", "Set needs 4 parameters for boolean operations (set $var #a < #b)", {}, "half a comparison"},
    {"Set $a $nope", "Source variable not previously declared", {}, "undeclared source"},
    {"Set &b 1 x 2", "Malformed boolean expression, 1x2", {}, "no operator"},
    // Comparisons
    {"Set &b 10 < 9", "", {{"&b", "1"}}, "texts compare byte by byte"},
    {"Set #n 10\nSet &b #n < 9", "", {{"&b", "0"}}, "a # token makes it numeric"},
    {"Set $a 05\nSet #five 5\nSet &b $a = #five", "", {{"&b", "1"}}, "05 equals 5 as numbers"},
    {"Set $a 05\nSet &b $a = 5", "", {{"&b", "0"}}, "05 differs from 5 as texts"},
    {"Set &b B < a", "", {{"&b", "1"}}, "case counts: B before a"},
    {"Set &b x ! y", "", {{"&b", "1"}}, "not equal"},
    {"Set $a x\nSet $b axb\nSet &b $a ^ $b", "", {{"&b", "1"}}, "contained in"},
    {"Set $a \"\"\nSet &b $a ^ xyz", "", {{"&b", "0"}}, "the empty text is contained in nothing"},
    {"Set #a 1\nIf #a = abc then x", "'abc' is not a valid integer value", {}, "a text compared as a number"},
    // If
    {"If &u then x", "Variable not previously declared: &u", {}, "an undeclared boolean"},
    {"Set &x \"\"\nIf &x then done\nSet $r no\n:done", "", {{"$r", kUndeclared}}, "the empty text is true"},
    {"Set &x off\nIf &x then done\nSet $r yes\n:done", "", {{"$r", "yes"}}, "off is false"},
    {"If a = a thn x", "Missing \"then\" or malformed If statement (If #a < #b then $label)", {}, "no then"},
    {"If a =", "If needs at least 3 parameters (If &var then $label)", {}, "too short"},
    {"Set &a 1\nIf &a x then y", "If only needs 3 parameters when using boolean variable (If &var then $label)", {},
     "a boolean with an expression"},
    {"If a = a then", "If needs 5 parameters when using boolean expression (If #a < #b then $label)", {},
     "no label"},
    {"Set #a 1\nSet #b 1\nIf #a = #b then return\nSet $c next", "", {{"$c", "next"}},
     "a return on an empty stack goes on"},
    {"If a = a then t\nSet $r f\n:t", "", {{"$r", kUndeclared}}, "If a = a jumps"},
    {"If a = b then t\nSet $r f\n:t", "", {{"$r", "f"}}, "If a = b goes on"},
    {"If a < b then t\nSet $r f\n:t", "", {{"$r", kUndeclared}}, "If a < b jumps"},
    {"If b < a then t\nSet $r f\n:t", "", {{"$r", "f"}}, "If b < a goes on"},
    {"If b > a then t\nSet $r f\n:t", "", {{"$r", kUndeclared}}, "If b > a jumps"},
    {"If a > a then t\nSet $r f\n:t", "", {{"$r", "f"}}, "If a > a goes on"},
    {"If a ! b then t\nSet $r f\n:t", "", {{"$r", kUndeclared}}, "If a ! b jumps"},
    {"If a ! a then t\nSet $r f\n:t", "", {{"$r", "f"}}, "If a ! a goes on"},
    {"If x ^ axb then t\nSet $r f\n:t", "", {{"$r", kUndeclared}}, "If x ^ axb jumps"},
    {"If q ^ axb then t\nSet $r f\n:t", "", {{"$r", "f"}}, "If q ^ axb goes on"},
    {"Set #i 0\n:top\nInc #i\nIf #i < 3 then top\nIf #i < 9 then missing\nSet $r done", "",
     {{"#i", "3"}, {"$r", "done"}}, "one If line taken again and again, a missing label on another"},
    // Labels and jumps
    {"Goto done\nSet $a 1\n:Done\nSet $b 2", "", {{"$a", kUndeclared}, {"$b", "2"}}, "labels ignore case"},
    {"Goto DONE\nSet $a 1\n  :done  ", "", {{"$a", kUndeclared}}, "blanks around a label line"},
    {"Goto \"done\"\nSet $a 1\n:done", "", {{"$a", kUndeclared}}, "a string names the same label"},
    {"Set $l done\nGoto $l\nSet $a 1\n:done", "", {{"$a", kUndeclared}}, "a label from a variable"},
    {"Goto done\nSet $a 1\n:done {end}", "", {{"$a", "1"}}, "a label line with a comment is no label"},
    {"Goto nowhere\nSet $a 1", "", {{"$a", "1"}}, "a missing label is no error"},
    {"Goto d\nSet $a 0\n:d\nSet $b 1\nExit\n:D\nSet $c 1", "", {{"$a", kUndeclared}, {"$b", "1"}, {"$c", kUndeclared}},
     "of two equal labels the first"},
    {"Set #i 0\n:top\nInc #i\nIf #i > 3 then end\nGoto top\n:end\nGoto end2\n:end2", "", {{"#i", "4"}},
     "a Goto line run once, twice and more"},
    {"Set $l one\nSet #n 0\n:again\nInc #n\nIf #n > 3 then end\nGoto $l\n:one\nSet $l two\nGoto again\n"
     ":two\nSet $b 2\n:end",
     "", {{"#n", "2"}, {"$b", "2"}}, "one Goto line follows its variable's new value"},
    {"Set $a x\nAddStrings $a y\nSet $b x", "", {{"$a", "xy"}, {"$b", "x"}}, "equal texts on two lines stay apart"},
    {"Call sub\nSet $after 1\nExit\n:sub\nSet $in 1\nReturn", "", {{"$in", "1"}, {"$after", "1"}}, "call and return"},
    {"Set $a x\nCall nowhere\nIf $a = y then end\nSet $a y\nReturn\nSet $b fell\n:end", "", {{"$b", kUndeclared}},
     "a call to a missing label still returns to it"},
    {":loop\nCall loop", "Call stack overflow", {}, "a label that calls itself"},
    {"Exit\nSet $a 1", "", {{"$a", kUndeclared}}, "exit ends the run"},
    {"Goto", "GoTo needs 1 parameter", {}, "goto form"},
    {"Call a b", "Call needs 1 parameter", {}, "call form"},
    {"CallExternal", "CallExternal needs 1 parameter", {}, "callexternal form"},
    {"Return x", "Return needs no parameters", {}, "return form"},
    {"Exit 1", "Exit needs no parameters", {}, "exit form"},
    {"Wait", "Wait only needs one integer parameter (#var)", {}, "wait form"},
    {"Wait 0\nWait x\nSet $a 1", "", {{"$a", "1"}}, "a wait of nothing returns at once"},
    // Lines
    {"{a}\n  {b}", "", {{"#tavoversion", "3000"}}, "only comments"},
    {"Set $a 1\rSet $b 2", "", {{"$a", "1"}, {"$b", "2"}}, "CR-only line ends"},
    {"Sett $a 1\nSet $b 2", "", {{"$a", kUndeclared}, {"$b", "2"}}, "a misspelt keyword is skipped"},
    {"suggestusage 1 2\nimportsettings\nSet $a 1", "", {{"$a", "1"}}, "declarations do nothing"},
    {"External x d", "First parameter for External has to be a string variable ($var)", {}, "external sigil"},
    {"External $x", "External needs at least 2, and at most 3 parameters", {}, "external form"},
    {"External $x desc dflt\nExternal $y desc", "", {{"$x", "dflt"}, {"$y", ""}}, "external defaults"},
    {"Set $x mine\nExternal $x desc dflt", "", {{"$x", "mine"}}, "a declared variable keeps its value"},
    {"If #ErrorResult = 0 then x", "Variable not previously declared: #ErrorResult", {}, "no error yet"},
    {"ImportVar", "ImportVar needs at most 2 parameters", {}, "importvar form"},
    {"ExportVar $a b c", "ExportVar needs at most 2 parameters", {}, "exportvar form"},
    {"ExportVar $nope", "Variable not previously declared: $nope", {}, "exporting nothing"},
    // Script errors and the error jump
    {"Set $a 1\nSet $OnErrorGoTo handler\nExportVar $a /nonexistent-a1/x.ini\nSet $b skipped\n:handler\nSet $c ok",
     "",
     {{"$b", kUndeclared},
      {"$c", "ok"},
      {"#ErrorResult", "1014"},
      {"$ErrorResult", "Could not save to file: \"/nonexistent-a1/x.ini\""},
      {"#ErrorLine", "3"},
      {"$ErrorLine", "ExportVar $a /nonexistent-a1/x.ini "}},
     "the jump after the failing statement"},
    {"Set $a 1\nExportVar $a /nonexistent-a1/x.ini\nSet $OnErrorGoTo handler\nSet $b skipped\n:handler", "",
     {{"$b", kUndeclared}}, "set after the failure, the jump follows the next statement"},
    {"Set $a 1\nExportVar $a /nonexistent-a1/x.ini\nExportVar $a /nonexistent-a2/y.ini\nSet $OnErrorGoTo h\n"
     "Set $b skipped\n:h\nSet $OnErrorGoTo again\nSet $c reached\n:again",
     "",
     {{"#ErrorLine", "3"}, {"$b", kUndeclared}, {"$c", "reached"}},
     "two failures, one jump with the second's values"},
    {"Set $OnErrorGoTo h\nSet $a", "Set needs at least 2 parameters", {}, "form errors are never script errors"},
};

// Runs the rows one after another on the same parser, so a row also fails if variables, labels or
// a pending error of an earlier row leak into it.
TEST_F(ScriptTest, Conformance)
{
    // The checks in the loop are EXPECT and not ASSERT, so one wrong row does not hide the rows
    // after it.
    for (const RunCase& c : kRunCases) {
        const QString error = Run(c.script);
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.why << "\n" << c.script;
        for (const auto& [name, value] : c.values)
            EXPECT_EQ(Value(name), QByteArray(value)) << c.why << ": " << name;
        // A run has to clear this on its error exits as well, as a parser still marked busy would
        // refuse the next row.
        EXPECT_FALSE(Parser.Busy) << c.why;
    }
}

TEST_F(ScriptTest, PredefinedVariablesInOrder)
{
    // The script declares one variable of its own, which has to come after all the predefined
    // ones.
    ASSERT_EQ(Run("Set $a 1"), QString());
    // The sigil is part of the name, so #tavoversion and $tavoversion are two entries. The list is
    // compared as a whole, so a new predefined variable has to be added here at its place.
    const QByteArrayList expected{"$apppath",      "$temppath",     "$mailpath",       "$attachpath",
                                  "$addresspath",  "$scriptpath",   "$sigpath",        "$templatepath",
                                  "$iconpath",     "$userspath",    "$helppath",       "$skinpath",
                                  "#tavoversion",  "$tavoversion",  "#tavoscriptmode", "$tavoscriptname",
                                  "$currentmailbox", "$currentaddressbook", "$a"};
    EXPECT_EQ(Parser.Variables.VarNames, expected);
    EXPECT_EQ(Value("$scriptpath"), Host.Folders().Scripts.toUtf8());
    // Scripts put file names straight behind this path, so it has to end with the slash.
    EXPECT_TRUE(Value("$mailpath").endsWith('/'));
    EXPECT_EQ(Value("#tavoscriptmode"), "5");
    EXPECT_EQ(Value("$tavoscriptname"), "t");
}

TEST_F(ScriptTest, ErrorMessageBox)
{
    // The text of $OnErrorMessage comes first, then the error, then the line counted from 1. The
    // statement ends in a blank because it is put together again from its parts, each followed by
    // one.
    ASSERT_EQ(Run("Set $OnErrorMessage Oops\nSet $a 1\nExportVar $a /nonexistent-a1/x.ini\nSet $b on"), QString());
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")),
              QStringList{QStringLiteral("Oops\r\nError: Could not save to file: \"/nonexistent-a1/x.ini\"\r\n"
                                         "On line 3: ExportVar $a /nonexistent-a1/x.ini ")});
    EXPECT_EQ(Value("$b"), "on") << "the run goes on after the box";
}

// The error report names the statement that ended the run; a run that ends
// well leaves its last statement.
TEST_F(ScriptTest, TheLastStatementStaysForTheReport)
{
    EXPECT_EQ(Run("Set $a 1\nGoto two\nSet $b 2\n:two\nSet   $c\nSet $d 4"),
              QStringLiteral("Set needs at least 2 parameters"));
    EXPECT_EQ(Parser.LineNumber, 5);
    EXPECT_EQ(Parser.StatementText, "Set $c ");
    ASSERT_EQ(Run("Set $a 1\nGoto end\nSet $b 2\n:end"), QString());
    EXPECT_EQ(Parser.LineNumber, 2) << "a jump goes on after its label";
    EXPECT_EQ(Parser.StatementText, "Goto end ");
}

// Writes each call down as one text, so a single comparison covers which calls came, with what
// values and in what order.
class RecordingProgress : public IScriptProgress {
public:
    void DisableControls(const QString& name) override { Log << QStringLiteral("disable ") + name; }
    void EnableControls() override { Log << QStringLiteral("enable"); }
    void ShowProgress(int lines) override { Log << QStringLiteral("show %1").arg(lines); }
    void StepProgress(int line, const QByteArray& statement) override
    {
        // The statement is added after arg() has filled in the line, so a %1 inside a script
        // statement is not taken for a placeholder.
        Log << QStringLiteral("step %1 ").arg(line) + QString::fromUtf8(statement);
    }
    void HideProgress() override { Log << QStringLiteral("hide"); }
    QStringList Log;
};

TEST_F(ScriptTest, ProgressEveryFiftyFirstStatement)
{
    RecordingProgress progress;
    // Set before the run, as the first call, DisableControls, comes ahead of any statement.
    Parser.Progress = &progress;
    QByteArray script;
    // Each round adds one good and one misspelt line, 120 lines in all but only 60 executed
    // statements. The 51st of them is "Set $a 50" at index 2 * 50 = 100. The step counts lines
    // from 0, unlike Parser.LineNumber, and a second step would need more statements than there
    // are here.
    for (int i = 0; i < 60; ++i)
        script += "Set $a " + QByteArray::number(i) + "\nSett $x misspelt\n";
    ASSERT_EQ(Run(script), QString());
    EXPECT_EQ(progress.Log, (QStringList{QStringLiteral("disable t"), QStringLiteral("show 120"),
                                         QStringLiteral("step 100 Set $a 50 "), QStringLiteral("hide"),
                                         QStringLiteral("enable")}))
        << "the 51st executed statement; misspelt lines do not count";
}

TEST_F(ScriptTest, Inclusion)
{
    // The file takes a different way on each call: with $x at 0 it sets $x and returns, with $x at
    // 1 it jumps to :second. That part has no Return of its own and relies on the one appended
    // after the file.
    WriteFile(ScriptFile(QStringLiteral("sub.tav")), "If $x = 1 then second\nSet $x 1\nReturn\n:second\nSet $y 2");
    ASSERT_EQ(Run("Set $x 0\nCallExternal sub.tav\nCallExternal sub.tav"), QString());
    EXPECT_EQ(Value("$x"), "1");
    EXPECT_EQ(Value("$y"), "2") << "the file included once is entered twice";
    // 11 lines in all. A second copy of the file for the second call would make the count larger.
    EXPECT_EQ(Parser.ScriptLines.size(), 3 + 1 + 1 + 5 + 1) << "script, Exit, marker, the file, Return";

    ASSERT_EQ(Run("CallExternal nothere.tav\nSet $a 1"), QString());
    EXPECT_EQ(Value("$a"), "1") << "a missing file is a silent no-op";

    // Both sections try to jump to a label that only the other one has. Neither is found, so each
    // Goto simply goes on to the next line, which sets $c in the file and $a in the script.
    WriteFile(ScriptFile(QStringLiteral("inner.tav")), ":inner\nSet $b sub\nGoto top\nSet $c sub\nReturn");
    ASSERT_EQ(Run(":top\nCallExternal inner.tav\nGoto inner\nSet $a main"), QString());
    EXPECT_EQ(Value("$a"), "main") << "a label only inside its own section";
    EXPECT_EQ(Value("$c"), "sub") << "nor the other way round";

    // The calls still nest without end, so the run stops on the call stack. The line count below
    // shows that the script text did not grow with them.
    WriteFile(ScriptFile(QStringLiteral("self.tav")), "CallExternal self.tav");
    EXPECT_EQ(Run("CallExternal self.tav"), QStringLiteral("Call stack overflow"))
        << "a file that includes itself is appended once";
    EXPECT_EQ(Parser.ScriptLines.size(), 1 + 1 + 1 + 1 + 1);

    // Included lines stand behind the script in the same list, so without the appended Exit the
    // run would go on into them after "Set $z main".
    ASSERT_EQ(Run("Set $x 1\nCallExternal sub.tav\nSet $z main"), QString());
    EXPECT_EQ(Value("$z"), "main") << "the appended Exit stops before the included lines";
}

TEST_F(ScriptTest, WaitEndsByTimerOrEscape)
{
    // Lets the run serve events while it waits; the timer on the next line could not fire
    // otherwise.
    Host.ProcessEvents = true;
    QTimer::singleShot(50, [&] { Parser.RequestEscape(); });
    ASSERT_EQ(Run("Wait 30\nSet $a 1"), QString());
    // Escape gives no error text, so Run returns an empty string as for a good run. Only Ran tells
    // the two apart.
    EXPECT_FALSE(Ran) << "Escape ends the run";
    EXPECT_EQ(Value("$a"), kUndeclared);
    EXPECT_FALSE(Parser.RequestEscape()) << "no run, no Escape";

    // This wait runs out by itself. It also shows that the Escape of the run before, and the
    // refused one after it, do not carry over into a new run.
    ASSERT_EQ(Run("Wait 1\nSet $a 1"), QString());
    EXPECT_TRUE(Ran);
    EXPECT_EQ(Value("$a"), "1");
}

TEST_F(ScriptTest, RunStartedWhileAnotherWaitsInABox)
{
    // The box of the first run lets a second one start; it is refused and
    // leaves the first run's variables alone.
    Prompts.OnMessage = [&] { EXPECT_FALSE(Parser.RunScript({"Set $a second"}, nullptr, {}, {}, false, nullptr)); };
    // The failing ExportVar opens the box, and the second run is tried from inside it. $b copies
    // $a only after the box has closed, so it would hold "second" if the refused run had touched
    // the variables.
    ASSERT_EQ(Run("Set $a first\nSet $OnErrorMessage x\nExportVar $a /nonexistent-a1/x.ini\nSet $b $a"), QString());
    EXPECT_EQ(Value("$b"), "first");
}

} // namespace
