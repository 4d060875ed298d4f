// The calendar import dialog's rules apart from its window: the file box as
// the import sees it, the filter following the chosen type, Cancel.
#include "ExchangeFixture.h"

#include "exchange/CImportPIM.h"

namespace {

class ImportPIMTest : public ExchangeTest {};

struct TrimCase {
    const char* Typed;
    const char* Imported; // none: nothing is imported and the dialog stays
    const char* Why;
};

// Trimming covers control characters as well as blanks, but only at the ends. What is empty
// afterwards counts as no file.
const TrimCase kTrimCases[] = {
    {"  /tmp/a b.ics\t\r\n", "/tmp/a b.ics", "blanks, tab and line end cut, inner blank kept"},
    {"\x01/tmp/x.ics\x1f", "/tmp/x.ics", "control characters cut at both ends"},
    {"", nullptr, "no file named"},
    {" \t ", nullptr, "blanks only"},
};

} // namespace

TEST_F(ImportPIMTest, StartImportsTheTrimmedFileAndClosesWithOk)
{
    for (const TrimCase& c : kTrimCases) {
        TImportPIM dialog(*Main);
        QString asked;
        bool called = false;
        // Replaces the real import and records the name it is given. The 2 it returns must turn up
        // in dialog.Imported.
        dialog.ImportCalendar = [&](const QString& fileName, QString*, const std::function<bool(int)>&) {
            called = true;
            asked = fileName;
            return 2;
        };
        dialog.EditFilenameC = QString::fromLatin1(c.Typed);
        EXPECT_EQ(dialog.CanStart(), c.Imported != nullptr) << c.Why;
        EXPECT_EQ(dialog.BtnStartClick(), c.Imported != nullptr) << c.Why;
        EXPECT_EQ(called, c.Imported != nullptr) << c.Why;
        if (!c.Imported) {
            // A refused start leaves the button usable, so the user can name a file and try again;
            // after an import it stays disabled.
            EXPECT_TRUE(dialog.StartEnabled) << c.Why;
            continue;
        }
        EXPECT_EQ(asked, QString::fromLatin1(c.Imported)) << c.Why;
        EXPECT_EQ(dialog.Imported, 2);
        EXPECT_FALSE(dialog.StartEnabled);
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
}

TEST_F(ImportPIMTest, AFileThatGivesNothingIsReportedAndStillClosesWithOk)
{
    TImportPIM dialog(*Main);
    // A negative result together with an error text means failure. The text must reach the user,
    // yet BtnStartClick still answers true, so the window closes.
    dialog.ImportCalendar = [](const QString&, QString* error, const std::function<bool(int)>&) {
        *error = QStringLiteral("\"x.ics\" holds no appointment or task.");
        return -1;
    };
    dialog.EditFilenameC = QStringLiteral("x.ics");
    EXPECT_TRUE(dialog.BtnStartClick());
    EXPECT_EQ(dialog.Imported, -1);
    EXPECT_TRUE(Messages().join(u'\n').contains(QStringLiteral("holds no appointment or task")));
}

TEST_F(ImportPIMTest, TheChosenTypesPatternComesFirst)
{
    TImportPIM dialog(*Main);
    EXPECT_EQ(dialog.Filter(), QStringLiteral("iCalendar (*.ics)|*.ics|vCalendar (*.vcs)|*.vcs|"));
    // The filter is built anew from TypeIndex at each call: both types stay on offer and only
    // their order changes.
    dialog.TypeIndex = 1;
    EXPECT_EQ(dialog.Filter(), QStringLiteral("vCalendar (*.vcs)|*.vcs|iCalendar (*.ics)|*.ics|"));
}

TEST_F(ImportPIMTest, CancelClosesUnlessAnImportRuns)
{
    TImportPIM dialog(*Main);
    EXPECT_TRUE(dialog.BtnCancelClick());
    // The state of a running import is set by hand, so Cancel can be tried without one. It answers
    // false to keep the window open and leaves its wish in CancelAsked.
    dialog.StartEnabled = false;
    dialog.Running = true;
    EXPECT_FALSE(dialog.BtnCancelClick());
    EXPECT_TRUE(dialog.CancelAsked);
}

// Cancel while the import runs: the progress the window hears answers false
// from then on, and the import stops there.
TEST_F(ImportPIMTest, CancelDuringTheImportStopsIt)
{
    TImportPIM dialog(*Main);
    QList<int> heard;
    dialog.Progress = [&](int stored) {
        heard << stored;
        if (stored == 3) {
            EXPECT_FALSE(dialog.BtnCancelClick());
        }
    };
    int stored = 0;
    // Imitates an importer that asks before each item whether to go on. Progress answers true for
    // 0, 1 and 2; at 3 the window's handler presses Cancel, the answer turns false and the loop
    // ends with 3 stored.
    dialog.ImportCalendar = [&](const QString&, QString*, const std::function<bool(int)>& progress) {
        while (stored < 100 && progress(stored))
            ++stored;
        return stored;
    };
    dialog.EditFilenameC = QStringLiteral("many.ics");
    EXPECT_TRUE(dialog.BtnStartClick());
    // The 3 is heard although it is the call that stops the run: the window is told first and the
    // answer is formed after that.
    EXPECT_EQ(heard, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(dialog.Imported, 3);
    EXPECT_FALSE(dialog.Running);
}
