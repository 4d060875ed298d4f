/*
 * Checks how script variables are kept in settings files, from the key a variable is stored under
 * to the values a later run reads back. The first test calls the name functions directly; the rest
 * run short scripts through the shared fixture and compare variables and file bytes afterwards.
 * Files written by one run stay in the test's folder, so the export and import test relies on its
 * first run having left the values that its second run reads.
 */
#include "ScriptTestSupport.h"

#include "automation/CScriptSettings.h"
#include "SorlaTestPaths.h"

namespace {

using namespace ScriptSettings;

// The kind sign becomes a prefix and back again, but not without loss: %m is stored as unk_m and
// returns as $m. Any other prefix also gives a string variable, and a name without an underscore
// is returned unchanged.
TEST(ScriptSettingsNames, Keys)
{
    EXPECT_EQ(GetVarIniName("$Signature"), "str_Signature");
    EXPECT_EQ(GetVarIniName("#n"), "int_n");
    EXPECT_EQ(GetVarIniName("&b"), "bool_b");
    EXPECT_EQ(GetVarIniName("%m"), "unk_m");
    EXPECT_EQ(GetVarRealName("str_Signature"), "$Signature");
    EXPECT_EQ(GetVarRealName("INT_n"), "#n");
    EXPECT_EQ(GetVarRealName("bool_b"), "&b");
    EXPECT_EQ(GetVarRealName("unk_m"), "$m");
    EXPECT_EQ(GetVarRealName("other_x"), "$x");
    EXPECT_EQ(GetVarRealName("plain"), "plain");
}

// A bare name gets .ini and a lower-case .tav is replaced by it, while any other extension is
// kept. The .tav test minds case, so N.TAV stays as it is.
TEST_F(ScriptTest, SettingsFileNames)
{
    const QString scripts = Host.Folders().Scripts;
    EXPECT_EQ(Parser.GetIniFilename(QStringLiteral("N")), scripts + QStringLiteral("N.ini"));
    EXPECT_EQ(Parser.GetIniFilename(QStringLiteral("N.tav")), scripts + QStringLiteral("N.ini"));
    EXPECT_EQ(Parser.GetIniFilename(QStringLiteral("N.TAV")), scripts + QStringLiteral("N.TAV"));
    EXPECT_EQ(Parser.GetIniFilename(QStringLiteral("prefs.cfg")), scripts + QStringLiteral("prefs.cfg"));
    QDir().mkpath(Dir.path() + QStringLiteral("/Sub"));
    EXPECT_EQ(Parser.GetIniFilename(QStringLiteral("Sub\\x")), Dir.path() + QStringLiteral("/Sub/x.ini"))
        << "a stored folder part resolves against the data folder";
    EXPECT_EQ(Parser.RelToAbsFilename(QStringLiteral("lib.tav")), scripts + QStringLiteral("lib.tav"));
}

TEST_F(ScriptTest, SettingsFileImportsInOrderAndExportsByteForByte)
{
    const QByteArray fixture = ReadFile(SORLA_TEST_DATA + QStringLiteral("/uservars-in-file-order.ini"));
    WriteFile(ScriptFile(QStringLiteral("N.ini")), fixture);
    ASSERT_EQ(Run("External $signature Signature none\nExportVar $signature\nExportVar #count\n"
                  "ExportVar &verbose",
                  QStringLiteral("N")),
              QString());
    // Skips the 18 names that stand ahead of the script's own variables. $thing and plain are not
    // mentioned in the script, so they can only have come from the file.
    const QByteArrayList names = Parser.Variables.VarNames.mid(18);
    EXPECT_EQ(names, (QByteArrayList{"$signature", "#count", "&verbose", "$thing", "plain"}));
    EXPECT_EQ(Value("$signature"), "Kind regards") << "the file's value wins over External's default";
    // The exports write back the values just read, so the file must come out unchanged to the last
    // byte.
    EXPECT_EQ(ReadFile(ScriptFile(QStringLiteral("N.ini"))), fixture);
}

TEST_F(ScriptTest, ExportAndImportOneVariable)
{
    WriteFile(ScriptFile(QStringLiteral("N.ini")), "[UserVars]\r\nstr_Name=old\r\n");
    // The first export finds str_Name although the variable is $name, and replaces its value in
    // place. The second names a file that does not exist yet and creates it.
    ASSERT_EQ(Run("Set $name new\nExportVar $name\nSet #c 3\nExportVar #c prefs.cfg", QStringLiteral("N")), QString());
    EXPECT_EQ(ReadFile(ScriptFile(QStringLiteral("N.ini"))), "[UserVars]\r\nstr_Name=new\r\n")
        << "the key keeps the file's spelling";
    EXPECT_TRUE(ReadFile(ScriptFile(QStringLiteral("prefs.cfg"))).endsWith("[UserVars]\r\nint_c=3\r\n"));

    // Set gives #c a different value first, so the 3 found afterwards must come from prefs.cfg.
    ASSERT_EQ(Run("Set #c 1\nImportVar #c prefs.cfg\nImportVar $missing\nImportVar $name", QStringLiteral("N")),
              QString());
    EXPECT_EQ(Value("#c"), "3");
    EXPECT_EQ(Value("$missing"), "") << "a missing key leaves the default";
    EXPECT_EQ(Value("$name"), "new");
}

TEST_F(ScriptTest, ImportSettingsNamesTheFile)
{
    WriteFile(ScriptFile(QStringLiteral("shared.ini")), "[UserVars]\r\nstr_x=saved\r\n");
    // The comment line does not count as the first line of two tokens, so importsettings still
    // names the file.
    ASSERT_EQ(Run("{ settings }\nimportsettings shared\nExternal $x desc dflt"), QString());
    EXPECT_EQ(Value("$x"), "saved");
    // Here "Goto start" is that first line, so the importsettings after it is passed over and $x
    // keeps its default.
    ASSERT_EQ(Run("Goto start\n:start\nimportsettings shared\nExternal $x desc dflt"), QString());
    EXPECT_EQ(Value("$x"), "dflt") << "only the first line of two tokens names the file";
}

} // namespace
