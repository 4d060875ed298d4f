// The resource editor's fields, its time-block rows and the buffer field,
// and the picker's answer.
#include "calendar/model/CvdResourceEditor.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeBlocks.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>

namespace {

// Sets up one calendar and three time blocks for each test: Holiday applies to all calendars,
// Lunch is linked to this one by its ID, and Gym is not linked. The tests open an editor model on
// the calendar, change its fields and rows, and then look at what was written back. Dialogs are
// recorded instead of shown.
struct ResourceEditorTest : ::testing::Test {
    TRecordingDialogs Dialogs;
    TCalendarDialogsBinding Binding{Dialogs};
    TvdResources Calendars;
    TvdTimeBlocks Blocks;
    TvdResource* Calendar = nullptr;

    ResourceEditorTest()
    {
        Calendar = Calendars.AddResource();
        Calendar->SetCaption(QStringLiteral("Main"));
        Calendar->ResourceHeaders().CreateDefaultHeaders();
        Calendar->ApptBufferTime = 10;
        // Spelling out the first pair fixes the element type for the ones after it.
        for (const auto& [caption, all] : {std::pair{"Holiday", true}, {"Lunch", false}, {"Gym", false}}) {
            TvdTimeBlock* block = Blocks.Add();
            block->SetCaption(QLatin1String(caption));
            block->SetTimeBlockID(QLatin1String(caption) + QStringLiteral("-id"));
            block->AllResources = all;
        }
        // Holiday is not listed here: it applies through AllResources and needs no link.
        Calendar->TimeBlockIDs = {QStringLiteral("Lunch-id")};
    }
};

TEST_F(ResourceEditorTest, RowsOfBlocksEveryCalendarHasStayCheckedAndOutOfTheLinks)
{
    TResourceEditorModel m(*Calendar, &Blocks);
    ASSERT_EQ(m.Rows.size(), 3);
    // The star marks a block that applies to all calendars.
    EXPECT_EQ(m.Rows[0].Text, QStringLiteral("*Holiday"));
    const bool checked[] = {true, true, false};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.Rows[i].Checked, checked[i]) << i;
    // Has no effect, as a row for all calendars cannot be unchecked.
    m.ClickCheck(0, false);
    EXPECT_TRUE(m.Rows[0].Checked);
    m.ClickCheck(1, false);
    m.ClickCheck(2, true);
    m.OkClick();
    // Lunch was unchecked and Gym checked. Holiday is still checked but is not written as a link.
    EXPECT_EQ(Calendar->TimeBlockIDs, QStringList({"Gym-id"}));
}

TEST_F(ResourceEditorTest, TheBufferFieldTakesDigitsOnlyAndEmptyKeepsTheOldValue)
{
    // Up to four digits are accepted, and so is an empty text; a fifth digit, a letter or a sign
    // is refused.
    const std::pair<const char*, bool> texts[] = {{"15", true}, {"", true}, {"1234", true}, {"12345", false},
                                                  {"1a", false}, {"-1", false}};
    for (const auto& [text, ok] : texts)
        EXPECT_EQ(TResourceEditorModel::BufferTextAcceptable(QLatin1String(text)), ok) << text;

    TResourceEditorModel m(*Calendar, &Blocks);
    EXPECT_EQ(m.BufferText, QStringLiteral("10"));
    m.BufferText.clear();
    m.Caption = QStringLiteral("Renamed");
    m.Conflicts = caWarning;
    m.HeaderColor = 0x00FF00;
    m.OkClick();
    // The empty field leaves the buffer at 10 and does not turn it into 0, while the other fields
    // are still saved.
    EXPECT_EQ(Calendar->ApptBufferTime, 10);
    EXPECT_EQ(Calendar->Caption(), QStringLiteral("Renamed"));
    EXPECT_EQ(Calendar->ConflictingAppt(), caWarning);
    // The colour goes to the calendar's first header.
    EXPECT_EQ(Calendar->ResourceHeaders().GetItem(0)->Color(), TColor(0x00FF00));
    m.BufferText = QStringLiteral("15");
    m.SaveToObject();
    EXPECT_EQ(Calendar->ApptBufferTime, 15);
}

TEST_F(ResourceEditorTest, ModifyTimeBlocksKeepsTheChecksMadeBefore)
{
    TResourceEditorModel m(*Calendar, &Blocks);
    // Checked in the model only and not saved yet, so the rows must carry it over the visit to the
    // block editor.
    m.ClickCheck(2, true);
    m.ModifyTimeBlocks();
    EXPECT_EQ(Dialogs.Log, QStringList({"time-block editor"}));
    EXPECT_TRUE(m.Rows[2].Checked);
    EXPECT_TRUE(m.Rows[1].Checked);

    // Without a collection of blocks the editor still opens, with no rows.
    TResourceEditorModel without(*Calendar, nullptr);
    EXPECT_TRUE(without.Rows.isEmpty());
}

TEST_F(ResourceEditorTest, ThePickerWithNothingCheckedAnswersNo)
{
    Calendars.AddResource()->SetCaption(QStringLiteral("Second"));
    TResourcePickerModel picker(Calendars);
    EXPECT_EQ(picker.Captions, QStringList({"Main", "Second"}));
    TvdResourceList result;
    // Put in beforehand to show that OkClick() empties the list even when it answers no.
    result.AddToList(Calendar);
    EXPECT_FALSE(picker.OkClick(result));
    EXPECT_EQ(result.Count(), 0);
    picker.SetAllChecked(true);
    // Leaves just the second calendar checked, which must then be the only one in the answer.
    picker.Checked[0] = false;
    EXPECT_TRUE(picker.OkClick(result));
    ASSERT_EQ(result.Count(), 1);
    EXPECT_EQ(result.GetResource(0)->Caption(), QStringLiteral("Second"));
}

} // namespace
