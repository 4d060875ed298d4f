// Report definitions: the four built-ins, their file in the component text
// form, and what a refused file leaves.
#include "SorlaTestPaths.h"
#include "calendar/views/CvdReportDefs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Report definitions are turned into text, parsed back and compared, both in memory and through
// files in a temporary folder. Parsing gives either a complete set or nothing plus a reason.
// Loading on top of that takes a data file and a program file and reports which of three outcomes
// occurred, changing the caller's definitions only on success. The two helpers move raw bytes, so
// the carriage returns that belong to the format are kept.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The local file object closes on return, so the text is on disk before the loader opens it.
void Write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// Names are compared exactly, including the double blank in the first and the trailing blank in
// the second.
TEST(ReportDefs, TheBuiltInsAsPrinted)
{
    const TvdReportDefs defs = BuiltInReportDefs();
    ASSERT_EQ(defs.Count(), 4);
    EXPECT_EQ(defs.GetItem(0).ReportDisplayName, QStringLiteral("Daily Calendar/Task  (No MultiMonth)"));
    EXPECT_EQ(defs.GetItem(1).ReportDisplayName, QStringLiteral("Daily Calendar/Task (with MultiMonths) "));
    EXPECT_EQ(defs.GetItem(2).ReportClassName, QStringLiteral("TfrmRptLotusOrgStyle"));
    EXPECT_EQ(defs.GetItem(1).Heading2, QStringLiteral("LONGDATE"));
    EXPECT_EQ(defs.GetItem(1).Heading3Font.Style, unsigned(fsBold | fsItalic));
    EXPECT_EQ(defs.GetItem(1).TaskGridPos, (TReportImagePos{482, 145, 469, 574, true}));
    EXPECT_EQ(defs.GetItem(3).DayViewPos, (TReportImagePos{7, 184, 697, 740, true}));
    EXPECT_FALSE(defs.GetItem(3).TaskGridPos.Visible);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(defs.GetItem(i).PlannerPos, (TReportImagePos{6, 9, 948, 710, false})) << i;
}

TEST(ReportDefs, WrittenAndReadBackEqualFieldByField)
{
    TvdReportDefs defs = BuiltInReportDefs();
    // Values that equal the declared defaults but not a new definition's.
    defs.GetItem(0).MonthPos.Height = 710;
    defs.GetItem(0).PlannerPos.Width = 469;
    // Covers the three string cases: a quote is doubled, and é and the tab leave the quotes as the
    // character codes #233 and #9.
    defs.GetItem(2).Footer2 = QStringLiteral("It's Café\ttime");
    const QByteArray text = ReportDefsToText(QStringLiteral("ReportManager"), QStringLiteral("/tmp/R.rdf"), defs);
    EXPECT_TRUE(text.startsWith("object ReportManager: TvdReportManager\r\n  FileName = '/tmp/R.rdf'\r\n"
                                "  ReportDefs = <\r\n    item\r\n"
                                "      ReportDisplayName = 'Daily Calendar/Task  (No MultiMonth)'\r\n"));
    EXPECT_TRUE(text.contains("      Footer2 = 'It''s Caf'#233#9'time'\r\n"));
    EXPECT_TRUE(text.contains("      Heading3Font.Style = [fsBold, fsItalic]\r\n"));
    // The closing bracket of the list follows directly on the last item's end, and the final end
    // closes the object.
    EXPECT_TRUE(text.endsWith("    end>\r\nend\r\n"));
    QString error;
    const std::optional<TvdReportDefs> read = ReportDefsFromText(text, &error);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(read->Count(), 4);
    // Compares whole definitions, so a field that is lost in writing or reading fails here even if
    // no line above names it.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(read->GetItem(i) == defs.GetItem(i)) << i;
}

TEST(ReportDefs, AHandWrittenFileReadsAsWritten)
{
    QString error;
    // If the file can't be opened, Read gives empty text and the parser refuses it, so the next
    // assertion stops the test.
    const std::optional<TvdReportDefs> defs =
        ReportDefsFromText(Read(QString(SORLA_TEST_DATA) + "/report-defs-hand-written.rdf"), &error);
    ASSERT_TRUE(defs) << error.toStdString();
    ASSERT_EQ(defs->Count(), 3);
    const TvdReportDef& a = defs->GetItem(0);
    EXPECT_EQ(a.ReportDisplayName, QStringLiteral("Café d'Or  (two blanks)"));
    EXPECT_EQ(a.Heading1Font, (TvdReportFont{0, clLime, -16, QStringLiteral("Arial"), fsBold | fsItalic}));
    EXPECT_EQ(a.DayViewPos, (TReportImagePos{10, 9, 469, 500, true}));
    EXPECT_FALSE(a.TaskGridPos.Visible);
    // The reader starts each item from a new definition and changes only the properties that the
    // text names.
    EXPECT_EQ(a.MonthPos.Height, 130) << "a new definition's value where the file says nothing";
    // A long string may be split over two lines in the file and is joined into one value.
    EXPECT_EQ(defs->GetItem(1).Footer1, QStringLiteral("Long text that goes on over two lines"));
    EXPECT_EQ(defs->GetItem(1).Footer1Font.Color, 0x00FF8000);
    EXPECT_EQ(defs->GetItem(2).ReportClassName, QStringLiteral("TfrmRptLotusOrgStyle"));
}

// An unknown property is refused at both levels, on the object and on an item, rather than
// skipped. In the list without its bracket, the fourth text goes on with another end and the fifth
// simply stops, which gives different reasons.
TEST(ReportDefs, OtherTextsAreRefusedWithTheirReason)
{
    const struct {
        const char* text;
        const char* reason;
    } kCases[] = {
        {"object X: TForm1\r\nend\r\n", "not a TvdReportManager"},
        {"object X: TvdReportManager\r\n  Caption = 'a'\r\nend\r\n", "unknown property Caption"},
        {"object X: TvdReportManager\r\n  ReportDefs = <\r\n    item\r\n      Colour = 1\r\n    end>\r\nend\r\n",
         "unknown property Colour"},
        {"object X: TvdReportManager\r\n  ReportDefs = <\r\n    item\r\n    end\r\nend\r\n", "line"},
        {"object X: TvdReportManager\r\n  ReportDefs = <\r\n    item\r\n    end\r\n", "not closed with >"},
        {"object X: TvdReportManager\r\n  FileName = 'open\r\nend\r\n", "unterminated string"},
        {"", "\"object\" expected"},
    };
    for (const auto& c : kCases) {
        QString error;
        EXPECT_FALSE(ReportDefsFromText(c.text, &error)) << c.text;
        // Only part of the message is compared, so the reason may carry more detail, such as a
        // position.
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

// The same defs object goes through all three outcomes, which shows that a missing and a refused
// file both leave it as it was.
TEST(ReportDefs, ARefusedOrMissingFileKeepsTheBuiltIns)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("ReportDefs.rdf"));
    const QString program = dir.filePath(QStringLiteral("program-ReportDefs.rdf"));
    TvdReportDefs defs = BuiltInReportDefs();
    QString error;
    EXPECT_EQ(LoadReportDefsFile(data, program, defs, &error), TReportDefsLoad::Missing);
    EXPECT_TRUE(defs == BuiltInReportDefs());

    // The header is valid and the fault comes after it, so the parser has already begun when it
    // refuses.
    Write(data, "object X: TvdReportManager\r\n  Bad = 1\r\nend\r\n");
    EXPECT_EQ(LoadReportDefsFile(data, program, defs, &error), TReportDefsLoad::Refused);
    EXPECT_TRUE(error.contains(QLatin1String("unknown property Bad")));
    EXPECT_TRUE(defs == BuiltInReportDefs());

    // With the data file gone, the load uses the program's copy.
    QFile::remove(data);
    TvdReportDefs one;
    one.Add().ReportDisplayName = QStringLiteral("Program copy");
    ASSERT_TRUE(SaveReportDefsFile(program, QStringLiteral("M"), one, &error));
    EXPECT_EQ(LoadReportDefsFile(data, program, defs, &error), TReportDefsLoad::Loaded);
    // The loaded set replaces the four built-ins and isn't added to them, so one definition is
    // left.
    ASSERT_EQ(defs.Count(), 1);
    EXPECT_EQ(defs.GetItem(0).ReportDisplayName, QStringLiteral("Program copy"));
}
