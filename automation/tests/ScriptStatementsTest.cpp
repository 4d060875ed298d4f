// Statement families: script in, variables, #ErrorResult or the text of the
// error that ended the run out.
#include "ScriptTestSupport.h"

#include <QDate>
#include <QLocale>
#include <QProcess>

namespace {

// One script with its expected outcome. The values are checked even when an error is expected, and
// variables left out of the list are not looked at.
struct StatementCase {
    QByteArray script;
    const char* error; // empty: the run completes
    QList<std::pair<QByteArray, QByteArray>> values;
    const char* why;
};

// Runs a table of cases, each as a script run of its own. Variables do not carry over: after a
// case that ends with 1210, a later one can expect #ErrorResult to be undeclared.
class ScriptStatements : public ScriptTest {
protected:
    void RunTable(const QList<StatementCase>& cases)
    {
        for (const StatementCase& c : cases) {
            const QString error = Run(c.script);
            // The error text is compared in full, so an empty expectation also proves that the run
            // reached its end.
            EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.why << "\n" << c.script.constData();
            for (const auto& [name, value] : c.values)
                EXPECT_EQ(Value(name), value) << c.why << ": " << name.constData();
        }
    }
    // The name is appended directly, so the mail folder has to end in a slash.
    QString Mail(const QString& name) const { return Host.Folders().Mail + name; }
};

// What Value gives for a variable that the run never declared; an empty string means declared but
// empty. Expected for #ErrorResult, it says that no error was recorded.
constexpr const char* kUndeclared = "<undeclared>";

// Positions within a text count from 1, with 0 for not found, while line numbers count from 0,
// with -1 for not found. So StringPos finds b in abc at 2, and DeleteLine 1 2 on the lines a, b,
// c, d removes b and c.
TEST_F(ScriptStatements, Strings)
{
    // The doubled backslash puts a backslash and an n into the script, which its quoted strings
    // turn into a line end. For InsertString a position that is no number falls back to the
    // length: with abc that is 3, so X lands before the c and gives abXc. Statements that work on
    // whole lines put CR LF after the last line too, but DeleteLine leaves the text alone when its
    // line lies outside.
    RunTable({
        {"Set $a x\nAddStrings $a b \"c d\"", "", {{"$a", "xbc d"}}, "appends each text"},
        {"AddStrings $a", "AddStrings needs at least 2 parameters", {}, "count"},
        {"AddStrings #a b", "First parameter for AddStrings has to be a string variable ($var)", {}, "kind"},
        {"Set $a abcabc\nSubStrings $a bc", "", {{"$a", "aabc"}}, "the first occurrence"},
        {"Set $a abc\nSubStrings $a BC", "", {{"$a", "abc"}}, "case counts"},
        {"Set $a \"Ab É\"\nLowercase $a\nSet $b $a\nUppercase $b", "", {{"$a", "ab É"}, {"$b", "AB É"}},
         "ASCII letters only"},
        {"Set $a \" \\n x \\n\"\nTrim $a", "", {{"$a", "x"}}, "blanks and line ends"},
        {"Set $a \" a \\n b\"\nTrimLines $a", "", {{"$a", "a\r\nb\r\n"}}, "every line, CR LF after each"},
        {"Trim", "Trim needs 1 parameter", {}, "count"},
        {"Set $a abc\nInsertString $a 2 X", "", {{"$a", "aXbc"}}, "before the position"},
        {"Set $a abc\nInsertString $a 0 X", "", {{"$a", "Xabc"}}, "below 1: the start"},
        {"Set $a abc\nInsertString $a 99 X", "", {{"$a", "abcX"}}, "beyond: appended"},
        {"Set $a abc\nInsertString $a q X", "", {{"$a", "abXc"}, {"#ErrorResult", "1210"}},
         "no number: before the length, 1210"},
        {"Set $a \"a\\nb\\nc\"\nInsertLine $a 10 d", "", {{"$a", "a\r\nb\r\nc\r\nd\r\n"}}, "past the end appends"},
        {"Set $a \"a\\nb\"\nInsertLine $a 1 x", "", {{"$a", "a\r\nx\r\nb\r\n"}}, "before the line"},
        {"StringPos #p b abc\nStringPos #q \"\" abc\nStringPos #r B abc", "",
         {{"#p", "2"}, {"#q", "0"}, {"#r", "0"}}, "1-based, empty and case"},
        {"StringPos $p b abc", "First parameter for StringPos has to be an integer variable (#var)", {}, "kind"},
        {"CharCount #n \"é\"", "", {{"#n", "2"}}, "bytes"},
        {"Set $t \"x\\nAbC\\nabc\"\nLinePos #p abc $t\nLinePos #q \"\" $t", "", {{"#p", "1"}, {"#q", "-1"}},
         "case ignored; empty finds nothing"},
        {"LineCount #n \"a\\nb\\n\"", "", {{"#n", "2"}}, "a last line end adds no line"},
        {"GetLine $l 1 \"a\\nb\"\nGetLine $m 5 \"a\"", "", {{"$l", "b"}, {"$m", ""}, {"#ErrorResult", "1210"}},
         "outside: empty, 1210"},
        {"Set $a \"a\\nb\\nc\\nd\"\nDeleteLine $a 1 2", "", {{"$a", "a\r\nd\r\n"}}, "count lines"},
        {"Set $a \"a\\nb\"\nDeleteLine $a 1 9", "", {{"$a", "a\r\n"}}, "count cut to what remains"},
        {"Set $a \"a\\nb\"\nDeleteLine $a 5", "", {{"$a", "a\r\nb"}}, "outside: unchanged"},
        {"DeleteLine $a", "DeleteLine needs 2 or 3 parameters", {}, "count"},
        {"LocateLine #p ABC \"q\\nxabcx\" 0\nLocateLine #q ABC \"q\\nxabcx\"", "", {{"#p", "1"}, {"#q", "-1"}},
         "case flag off finds it"},
        {"LocateLine #p ABC \"xABCx\" $flag", "", {{"#p", "0"}}, "a variable name as a bare word is true"},
        {"Set $a abcdef\nChopString $a 2 3", "", {{"$a", "aef"}}, "count at the position"},
        {"Set $a abc\nChopString $a 2 0", "", {{"$a", "abc"}, {"#ErrorResult", kUndeclared}}, "count 0"},
        {"Set $a abc\nChopString $a 9 1", "", {{"$a", "abc"}}, "outside the text"},
        {"Char $c 2 abc\nChar $d 9 abc", "", {{"$c", "b"}, {"$d", ""}}, "a character or nothing"},
        {"Char $c x abc", "", {{"$c", ""}, {"#ErrorResult", "1210"}}, "no number"},
        {"IntToChar $c 65\nIntToChar $d 300", "", {{"$c", "A"}, {"$d", "ÿ"}}, "held to 0..255"},
        {"CharToInt #n ÿx\nSet #m 7\nCharToInt #m \"\"", "", {{"#n", "255"}, {"#m", "7"}}, "code, empty keeps"},
    });
    // The value -5 is held to 0, which gives a text of one zero byte. The expected value is built
    // from a count and a character because a plain literal would end at that byte and compare as
    // empty.
    EXPECT_EQ(Run("IntToChar $e -5"), QString());
    EXPECT_EQ(Value("$e"), QByteArray(1, '\0'));
}

// Integers are 32 bits wide and wrap: 2147483647 plus 1 gives -2147483648. An operand that is not
// a number is replaced by the value that changes nothing, 0 for adding and 1 for multiplying, and
// 1110 is recorded. An empty variable counts as that value without an error in AddIntegers,
// whereas Inc on one records 1110 and leaves it empty.
TEST_F(ScriptStatements, Numbers)
{
    // Dividing -2147483648 by -1 would give 2147483648, one more than 32 bits can hold, so it is
    // treated like a division by zero: result 0 and error 1120. In the boolean row &d was never
    // set and an empty value counts as true, so Not makes it 0. IsBoolean asks something else,
    // whether the text is a boolean word, and says no to an empty one.
    RunTable({
        {"Set #a 2147483647\nAddIntegers #a 1", "", {{"#a", "-2147483648"}}, "wraps"},
        {"Inc #u", "", {{"#u", ""}, {"#ErrorResult", "1110"}}, "never set: 1110, stays empty"},
        {"AddIntegers #u 5", "", {{"#u", "5"}, {"#ErrorResult", kUndeclared}}, "empty is the neutral value"},
        {"Set #a 7\nDivide #a 2\nSet #b -7\nDivide #b 2", "", {{"#a", "3"}, {"#b", "-3"}}, "toward zero"},
        {"Set #a 7\nDivide #a 0", "", {{"#a", "0"}, {"#ErrorResult", "1120"}}, "by zero"},
        {"Set #a -2147483648\nDivide #a -1", "", {{"#a", "0"}, {"#ErrorResult", "1120"}}, "the quotient that does not fit"},
        {"Set #a 6\nMultiply #a x", "", {{"#a", "6"}, {"#ErrorResult", "1110"}}, "times the neutral 1"},
        {"Set #a 5\nSubIntegers #a 7", "", {{"#a", "-2"}}, "subtract"},
        {"Set $s abc\nSet #a 1\nSet $x 0\nAddIntegers #a $s", "", {{"#a", "1"}, {"#ErrorResult", "1110"}}, "a text"},
        {"Set #a 2147483647\nInc #a\nSet #b -2147483648\nDec #b", "", {{"#a", "-2147483648"}, {"#b", "2147483647"}},
         "inc and dec wrap"},
        {"AddIntegers $a 1", "First parameter for AddIntegers has to be an integer variable (#var)", {}, "kind"},
        {"Divide #a", "Divide needs 2 parameters", {}, "count"},
        {"Inc", "Inc needs 1 parameter", {}, "count"},
        {"Sin $s 0\nCos $c 0", "", {{"$s", "0.00000000"}, {"$c", "1.00000000"}}, "8 decimals"},
        {"Tan $t x", "", {{"$t", ""}, {"#ErrorResult", "1112"}}, "no number"},
        {"Sin $s", "Trigonometry function TForm1.s need 2 parameters", {}, "the old count text"},
        {"Sin #s 1", "First parameter for a trigonometry function TForm1. has to be a string variable ($var)", {},
         "the old kind text"},
        {"Set &a 1\nAnd &a no\nSet &b 0\nOr &b yes\nSet &c 1\nXor &c 1\nNot &d", "",
         {{"&a", "0"}, {"&b", "1"}, {"&c", "0"}, {"&d", "0"}}, "the boolean rule; empty is true"},
        {"And $a 1", "First parameter for And has to be a boolean variable (&var)", {}, "kind"},
        {"IsNumber &n \" 42\"\nIsNumber &m 4x", "", {{"&n", "1"}, {"&m", "0"}}, "integers"},
        {"IsBoolean &y Yes\nIsBoolean &e \"\"", "", {{"&y", "1"}, {"&e", "0"}}, "words, not the rule"},
        {"Random #r 0\nRandom #s x\nRandom #t -4", "", {{"#r", "0"}, {"#s", "0"}, {"#t", "0"}, {"#ErrorResult", "1210"}},
         "0, no number, negative"},
    });
    // The result is random, so the run is repeated to give a value outside 0 and 1 a chance to
    // appear. A script error stops the loop at once.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(Run("Random #r 1"), QString());
        EXPECT_TRUE(Value("#r") == "0" || Value("#r") == "1") << "range 1 counts as 2";
    }
}

// Today's date is taken from outside the script engine, and the fixed dates for SubDays are
// written in the short format of the system the test runs on, so the test does not depend on one
// locale.
TEST_F(ScriptStatements, Dates)
{
    QProcess date;
    // The +%F format prints year, month and day as yyyy-mm-dd, followed by a line end that is
    // trimmed before comparing.
    date.start(QStringLiteral("date"), {QStringLiteral("+%F")});
    ASSERT_TRUE(date.waitForFinished());
    ASSERT_EQ(Run("GetDate $d yyyy-mm-dd\nGetDate $s\nGetDate $t \"'y:'yy hh:mm\""), QString());
    EXPECT_EQ(Value("$d"), date.readAllStandardOutput().trimmed());
    EXPECT_EQ(Value("$s"), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toUtf8())
        << "without a format, the system's again";
    // The quotes in the format make "y:" plain text, so its y is not taken for a year; the yy
    // after it gives the last two digits.
    EXPECT_TRUE(Value("$t").startsWith(QByteArray("y:" + QByteArray::number(QDate::currentDate().year() % 100))));
    // Counting from 0, "y:" takes 0 and 1, the year 2 and 3, the blank 4 and the hour 5 and 6, so
    // the colon has to stand at 7.
    EXPECT_EQ(Value("$t").mid(7, 1), ":") << "mm after hh is minutes: " << Value("$t").constData();

    const QLocale system = QLocale::system();
    const QByteArray a = system.toString(QDate(2026, 3, 2), QLocale::ShortFormat).toUtf8();
    const QByteArray b = system.toString(QDate(2026, 3, 9), QLocale::ShortFormat).toUtf8();
    // The two dates are seven days apart, and swapping them gives 7 again, not -7. The mail dates
    // are an hour short of seven days, so the count is cut to 6. A date that cannot be read gives
    // -1, which no real difference can be.
    RunTable({
        {"SubDays #n \"" + a + "\" \"" + b + "\"\nSubDays #m \"" + b + "\" \"" + a + "\"", "", {{"#n", "7"}, {"#m", "7"}},
         "either order"},
        {"SubDays #n \"Mon, 2 Mar 2026 10:00:00 +0000\" \"Mon, 9 Mar 2026 09:00:00 +0000\"", "", {{"#n", "6"}},
         "mail dates, the fraction dropped"},
        {"SubDays #n nonsense \"" + a + "\"", "", {{"#n", "-1"}, {"#ErrorResult", "1220"}}, "unreadable first"},
        {"SubDays $n a b", "First parameter for SubDays has to be an integer variable (#var)", {}, "kind"},
        {"GetTime $t x", "GetTime needs 1 parameter", {}, "count"},
    });
}

// Relative paths in these statements start from the mail folder and may use backslashes or
// slashes.
TEST_F(ScriptStatements, FilesFromTheMailFolder)
{
    QDir().mkpath(Mail(QStringLiteral("sub/inner")));
    WriteFile(Mail(QStringLiteral("sub/a.txt")), "one\r\ntwo");
    // The leading dot makes this file hidden, so it tells the DirList attribute values apart.
    WriteFile(Mail(QStringLiteral("sub/.hidden")), "x");
    WriteFile(Mail(QStringLiteral("sub/ro.txt")), "12345");
    // With the write permission gone the file counts as read-only, which is what attribute 1 picks
    // out below.
    QFile::setPermissions(Mail(QStringLiteral("sub/ro.txt")), QFileDevice::ReadOwner);
    // The number after the mask selects by attribute. 63 is 47 plus 16, and that 16 brings in the
    // folders, including the two dot entries; 32 leaves just a.txt, which is neither hidden nor
    // read-only. OpenBody adds a CR LF after the last line, although the file ends without one.
    // The mask r?.txt finds ro.txt and gives its 5 bytes.
    RunTable({
        {"OpenBody $b sub\\a.txt", "", {{"$b", "one\r\ntwo\r\n"}}, "a relative backslash path"},
        {"OpenBody $b nothere.txt", "", {{"$b", ""}, {"#ErrorResult", "1025"},
                                         {"$ErrorResult", "File not found: \"" + Mail("nothere.txt").toUtf8() + '"'}},
         "missing: 1025"},
        {"OpenBody $b C:\\x.txt", "", {{"#ErrorResult", "1025"}, {"$ErrorResult", "File not found: \"C:\\x.txt\""}},
         "a drive path is refused"},
        {"DirList $l sub", "", {{"$l", ".hidden\r\na.txt\r\nro.txt\r\n"}}, "47: files only"},
        {"DirList $l sub *.* 63", "", {{"$l", ".\r\n..\r\ninner\r\n.hidden\r\na.txt\r\nro.txt\r\n"}}, "63: folders too"},
        {"DirList $l sub *.TXT 1", "", {{"$l", "ro.txt\r\n"}}, "read-only only, mask without case"},
        {"DirList $l sub *.* 32", "", {{"$l", "a.txt\r\n"}}, "other files"},
        {"DirList $l", "DirList needs at least 2 parameters", {}, "count"},
        {"FileExists &e sub\\a.txt\nFileExists &f sub\\none", "", {{"&e", "1"}, {"&f", "0"}}, "exists"},
        {"FileSize #s sub/ro.txt\nFileSize #t sub\\r?.txt", "", {{"#s", "5"}, {"#t", "5"}}, "size, a mask"},
        {"FileSize #s none", "", {{"#s", "0"}, {"#ErrorResult", "1025"}}, "missing"},
        {"DeleteFile", "DeleteFile only needs one string parameter ($var)", {}, "count"},
        {"AppendToFile", "AppendToFile only needs one boolean parameter (AppendToFile &var/true/false)", {}, "count"},
        {"SaveBody $never x.txt", "Destination variable not previously declared", {}, "undeclared"},
    });
    // Deleting comes after the table because several of its rows need a.txt.
    ASSERT_EQ(Run("DeleteFile sub\\a.txt"), QString());
    EXPECT_FALSE(QFileInfo::exists(Mail(QStringLiteral("sub/a.txt"))));
}

TEST_F(ScriptStatements, SaveBodyAppendsOnlyInAppendMode)
{
    // An empty name gives the mail folder itself, which must exist before anything can be saved
    // into it.
    QDir().mkpath(Mail(QString()));
    // The first save starts the file and the second, made after the switch, adds to it, so the two
    // lines appear twice.
    ASSERT_EQ(Run("Set $b \"l1\\nl2\"\nSaveBody $b out.txt\nAppendToFile true\nSaveBody $b out.txt"), QString());
    EXPECT_EQ(ReadFile(Mail(QStringLiteral("out.txt"))), "l1\r\nl2\r\nl1\r\nl2\r\n");
    ASSERT_EQ(Run("Set $b x\nAppendToFile false\nSaveBody $b out.txt"), QString());
    EXPECT_EQ(ReadFile(Mail(QStringLiteral("out.txt"))), "x\r\n");
    ASSERT_EQ(Run("Set $b y\nSaveBody $b out.txt"), QString());
    EXPECT_EQ(ReadFile(Mail(QStringLiteral("out.txt"))), "y\r\n") << "a new run replaces";
    // The folder does not exist, so saving fails both with and without append mode. The first
    // error text is copied to $c before the second save can replace it, and neither failure ends
    // the run.
    ASSERT_EQ(Run("Set $b y\nSaveBody $b /nonexistent-a2/o.txt\nAppendToFile 1\nSet $c $ErrorResult\n"
                  "SaveBody $b /nonexistent-a2/o.txt"),
              QString());
    EXPECT_EQ(Value("$c"), "Could not save to file: \"/nonexistent-a2/o.txt\"");
    EXPECT_EQ(Value("#ErrorResult"), "1012");
}

// The marker of Embed is matched without regard to case at the start of a line: END is met by
// "ending here", and that whole line is dropped. The lines before it are taken as they stand, so
// braces open no comment and backslashes stay.
TEST_F(ScriptStatements, BodiesAndText)
{
    // In UTF-8 a no-break space is the bytes C2 A0 and à is C3 A0, so ReplaceNBSP must match the
    // pair; replacing A0 alone would break the à. That literal is split before the b because b is
    // a hex digit and would be read into the escape. In ReadCSV the trailing comma yields a third,
    // empty field. WriteCSV doubles a quote inside a field and writes a single empty field as a
    // pair of quotes, which keeps it apart from no fields at all.
    RunTable({
        {"Embed $t END\nline {one}\n  \\two\nending here\nSet $after 1", "",
         {{"$t", "line {one}\r\n  \\two\r\n"}, {"$after", "1"}}, "up to a line beginning with the marker"},
        {"Embed $t nomarker\nSet $a 1\nSet $b 2", "", {{"$t", "Set $a 1\r\nSet $b 2\r\n"}, {"$a", kUndeclared}},
         "no marker: every line, the run ends"},
        {"Embed #t x", "First parameter for Embed has to be a string variable ($var)", {}, "kind"},
        {"Set $b \"aa bb cc dd ee ff gg\"\nQuoteBody $b | 0", "", {{"$b", "| aa bb cc dd ee ff gg\r\n"}},
         "width 0: no wrapping"},
        {"Set $b \"aa bb cc dd ee ff gg\"\nQuoteBody $b | 10 0", "", {{"$b", "| aa bb \r\n| cc dd \r\n| ee ff gg\r\n"}},
         "wrapped"},
        {"QuoteBody $b a 1 2 3", "QuoteBody needs 1 to 4 parameters", {}, "five parameters"},
        {"Set $b \"> x\\n>y\\nz\"\nUnquoteBody $b", "", {{"$b", "x\r\ny\r\nz\r\n"}}, "one level"},
        {"Set $b \"a\xC2\xA0" "b\xC3\xA0\"\nReplaceNBSP $b", "", {{"$b", "a b\xC3\xA0"}}, "à keeps its A0"},
        {"Set $a \"Jo Doe <jo@x.org>\"\nSet $b $a\nExtractName $a\nExtractEmail $b", "",
         {{"$a", "Jo Doe"}, {"$b", "jo@x.org"}}, "name and address"},
        {"ReadCSV $f \"a,\\\"b,c\\\",\"", "", {{"$f", "a\r\nb,c\r\n\r\n"}}, "quoted field, trailing comma"},
        {"WriteCSV $c \"a\\nb c\\nq\\\"\"\nWriteCSV $d \"\\n\"\nWriteCSV $e \"\"", "",
         {{"$c", "a,\"b c\",\"q\"\"\""}, {"$d", "\"\""}, {"$e", ""}}, "quoting"},
        {"ReadCSV $f", "ReadCSV needs 2 parameters", {}, "count"},
    });
}

} // namespace
