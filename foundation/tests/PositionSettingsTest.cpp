/*
 * Stores window places, column widths, histories and small settings in an ini file, reads them
 * back and checks what comes out. Each test gets its own fixture, so it starts with an empty file
 * in a fresh folder. Within a test the calls build on each other: later checks read what an
 * earlier save left in the same section. The registry test works on a separate store file, which
 * it selects for the whole process and has to deselect at its end.
 */
#include "foundation/CPositionSettings.h"
#include "foundation/CIniFile32.h"
#include "platform/CRegistry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// The order of the fields matters: ini takes its path from dir, so dir must be built first, and it
// is destroyed last, once ini is gone.
struct PositionsFixture : ::testing::Test {
    QTemporaryDir dir;
    TIniFile32 ini{dir.filePath("position.ini")};
};

} // namespace

TEST_F(PositionsFixture, Placement)
{
    const QRect area(0, 0, 1920, 1040);
    // The limits follow from the area: a window of 800 by 600 can start at most at 1920 - 800 =
    // 1120 and 1040 - 600 = 440, which is where the one stored at 2500, 1200 lands. Size is
    // limited as well, so 2500 by 1500 becomes the full 1920 by 1040.
    struct { QRect stored; QRect current; bool sizeable; QRect expected; const char* why; } cases[] = {
        {QRect(100, 50, 800, 600), QRect(0, 0, 300, 200), true, QRect(100, 50, 800, 600), "restored as stored"},
        {QRect(100, 50, 800, 600), QRect(0, 0, 300, 200), false, QRect(100, 50, 300, 200), "a fixed window keeps its size"},
        {QRect(2500, 1200, 800, 600), QRect(0, 0, 300, 200), true, QRect(1120, 440, 800, 600), "a detached monitor: moved back"},
        {QRect(-900, -40, 800, 600), QRect(0, 0, 300, 200), true, QRect(0, 0, 800, 600), "off the left and top edge"},
        {QRect(10, 10, 2500, 1500), QRect(0, 0, 300, 200), true, QRect(0, 0, 1920, 1040), "larger than the area: shrunk"},
    };
    for (const auto& c : cases) {
        // The area given for saving is wide enough to hold each stored rectangle, so the move back
        // into view has to come from LoadFormPosition. Each pass overwrites the section "Win".
        SaveFormPosition(ini, "Win", c.stored, false, QRect(-10000, -10000, 20000, 20000));
        EXPECT_EQ(LoadFormPosition(ini, "Win", c.current, c.sizeable, false, area), c.expected) << c.why;
    }
    // With nothing stored, the current rectangle comes back unchanged.
    EXPECT_EQ(LoadFormPosition(ini, "Missing", QRect(5, 6, 70, 80), true, false, area), QRect(5, 6, 70, 80));
    // Depends on the loop's last case, which left 2500 by 1500 in "Win". The window is not
    // sizeable, but the force flag makes the stored size count, cut to the area.
    EXPECT_EQ(LoadFormPosition(ini, "Win", QRect(0, 0, 300, 200), false, true, area).size(), QSize(1920, 1040))
        << "ForceSize reads the size of a fixed window too";
}

TEST_F(PositionsFixture, CascadeAndWriteOrder)
{
    const QRect area(0, 0, 1000, 800);
    // With the cascade flag set, the place is stored 24 further right and down, so the next window
    // opened from it does not cover this one: 100 becomes 124.
    SaveFormPosition(ini, "Msg", QRect(100, 100, 400, 300), true, area);
    EXPECT_EQ(ini.ReadInteger("Msg", "Left", 0), 124);
    EXPECT_EQ(ini.ReadInteger("Msg", "Top", 0), 124);
    // 590 + 24 + 400 = 1014 passes the right edge at 1000, and 490 + 24 + 300 = 814 passes the
    // bottom at 800, so both coordinates start again at 24.
    SaveFormPosition(ini, "Msg", QRect(590, 490, 400, 300), true, area);
    EXPECT_EQ(ini.ReadInteger("Msg", "Left", 0), 24) << "near the right edge: the area's left + 24";
    EXPECT_EQ(ini.ReadInteger("Msg", "Top", 0), 24);
    QStringList keys;
    ini.ReadSection("Msg", keys);
    // The order of the keys in the section is fixed too, and the second save must not have changed
    // it.
    EXPECT_EQ(keys, QStringList({"Left", "Width", "Top", "Height"}));
}

TEST_F(PositionsFixture, StickyColumnWidths)
{
    // A sticky first column gets what the other visible columns leave of the client width: 300 -
    // 50 - 50 = 200 in the first case, 300 - 150 = 150 in the last. A stored 0 stands for a hidden
    // column, which is left out of the sum: 100 + 50 already fills 150.
    struct { QList<int> stored; QList<bool> visible; bool sticky; int client; QList<int> expected; const char* why; } cases[] = {
        {{100, 50, 50}, {true, true, true}, true, 300, {200, 50, 50}, "first column takes up the difference"},
        {{100, 50, 50}, {true, true, true}, false, 300, {100, 50, 50}, "without sticky sections nothing moves"},
        {{100, 0, 50}, {true, false, true}, true, 150, {100, 30, 50}, "a hidden column keeps its width"},
        {{200, 150}, {true, true}, true, 300, {150, 150}, "too wide: the first column narrows"},
    };
    for (const auto& c : cases) {
        QList<TColumnWidth> columns;
        for (int i = 0; i < c.stored.size(); ++i)
            columns.append({c.stored[i] == 0 ? 30 : c.stored[i], c.visible[i]});
        SaveColumnWidths(ini, "List", columns);
        // Visible columns are set to 10 so that a load which changes nothing is noticed. Hidden
        // ones keep 30, because their width is not in the file and must survive the load.
        for (auto& col : columns)
            col.Width = col.Visible ? 10 : 30;
        LoadColumnWidths(ini, "List", columns, c.sticky, c.client);
        QList<int> widths;
        for (const auto& col : columns)
            widths.append(col.Width);
        EXPECT_EQ(widths, c.expected) << c.why;
        // The cases differ in their number of columns; without this, keys of a longer list would
        // still be there for a shorter one.
        ini.EraseSection("List");
    }
    QList<TColumnWidth> hidden{{40, true}, {70, false}};
    SaveColumnWidths(ini, "H", hidden);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(ini.ReadInteger("H", "Col1", -1), 0) << "a hidden column is stored as 0";
}

TEST_F(PositionsFixture, HistoriesAndSimpleKeys)
{
    // The text is trimmed before it is compared with the history, so the second call finds its
    // entry already there. A new text goes to the end.
    QStringList items = SaveComboHistory(ini, "Find", {}, "  hello world ");
    items = SaveComboHistory(ini, "Find", items, "hello world");
    items = SaveComboHistory(ini, "Find", items, "x,y");
    EXPECT_EQ(items, QStringList({"hello world", "x,y"})) << "the same text is stored once";
    // Read raw, the value is a comma-separated list with each entry quoted; the quotes keep "x,y"
    // from being split in two on loading.
    EXPECT_EQ(ini.ReadString("Lists", "Find", ""), "\"hello world\",\"x,y\"")
        << "the settings file's quote rule does not eat the list's quotes";
    EXPECT_EQ(LoadComboHistory(ini, "Find"), items);

    SaveCustomColours(ini, {"ColorA=FFFFFF", "ColorB=00FF00"});
    EXPECT_EQ(LoadCustomColours(ini), QStringList({"ColorA=FFFFFF", "ColorB=00FF00"}));
    WriteDirectorySetting(ini, "Attachments", "/home/u/Downloads");
    // The key is found whatever its case; a missing one gives the default passed in.
    EXPECT_EQ(ReadDirectorySetting(ini, "attachments", "x"), "/home/u/Downloads");
    EXPECT_EQ(ReadDirectorySetting(ini, "Other", "x"), "x");
    WriteColumnImportOrder(ini, "Name,E-mail");
    EXPECT_EQ(ReadColumnImportOrder(ini), "Name,E-mail");
}

TEST_F(PositionsFixture, RegistryStrings)
{
    // The store file applies to the whole process, so the test's values go to its own folder.
    TRegistry::SetStoreFile(dir.filePath("registry.ini"));
    EXPECT_EQ(RegReadString("Software\\Tavo Works Inc", "Sorla 2", "DataPath"), "");
    EXPECT_TRUE(RegWriteString("Software\\Tavo Works Inc", "Sorla 2", "DataPath", "/data"));
    EXPECT_EQ(RegReadString("Software\\Tavo Works Inc", "Sorla 2", "DataPath"), "/data");
    EXPECT_TRUE(RegWriteString("Software\\Tavo Works Inc", "Sorla 2", "DataPath", ""));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Tavo Works Inc\\Sorla 2", true));
    // RegReadString returns an empty string for a missing value too, so only ValueExists can show
    // that the value is gone.
    EXPECT_FALSE(registry.ValueExists("DataPath")) << "an empty value deletes";

    // A store that cannot be written: a folder stands where its file goes.
    QDir().mkpath(dir.filePath("blocked/registry.ini"));
    TRegistry::SetStoreFile(dir.filePath("blocked/registry.ini"));
    EXPECT_FALSE(RegWriteString("Software\\Tavo Works Inc", "Sorla 2", "DataPath", "/data"));
    // Takes the process off the test's folder, which is deleted when the fixture goes.
    TRegistry::SetStoreFile(QString());
}
