// "Resource Editor" and "Resource Picker" offscreen, typed into and clicked.
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeBlocks.h"
#include "calendar/model/forms/FvdImageList.h"
#include "calendar/views/forms/FvdCalendarDialogs.h"
#include "calendar/views/forms/FvdComboBoxes.h"
#include "calendar/views/forms/FvdEdit.h"
#include "calendar/views/forms/FvdResourceControls.h"
#include "calendar/views/forms/FvdResourceEditor.h"
#include "calendar/views/forms/FvdTimeBlockEditor.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Tests the resource editor, the resource picker and the combo and list of calendars on a small
// model of two calendars and two time blocks. One test builds the editor itself and shows it with
// Show, which also activates the window so that typed keys arrive. The others that need a form go
// through the bound dialogs, whose calls block while the form is modal, so a zero timer set
// beforehand finds the active modal widget, works it and presses OK. The outcome is then read from
// the calendar or from the result list.
void Show(QWidget& w)
{
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
}

// Aims 10 pixels in from the left edge of the row, at the check box. A click in the middle of the
// row would land on the text or beyond it.
void ClickCheck(QListWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
}

struct ResourceWindows : ::testing::Test {
    TvdCalendarDialogs Dialogs;
    TCalendarDialogsBinding Binding{Dialogs};
    TvdResources Calendars;
    TvdTimeBlocks Blocks;
    TvdResource* Calendar = nullptr;

    // Main comes first, so it is row 0 in the lists, and its buffer of 10 is the value that the
    // editor tests change or keep.
    ResourceWindows()
    {
        Calendar = Calendars.AddResource();
        Calendar->SetCaption(QStringLiteral("Main"));
        Calendar->ResourceHeaders().CreateDefaultHeaders();
        Calendar->ApptBufferTime = 10;
        Calendars.AddResource()->SetCaption(QStringLiteral("Meeting room"));
        // The two blocks differ in AllResources: Holiday holds for every calendar and Lunch has to
        // be chosen. Both run from noon, 0.5 of a day, to 0.55, which is 13:12.
        for (const auto& [caption, all] : {std::pair{"Holiday", true}, {"Lunch", false}}) {
            TvdTimeBlock* block = Blocks.Add();
            block->SetCaption(QLatin1String(caption));
            block->SetTimeBlockID(QLatin1String(caption) + QStringLiteral("-id"));
            block->AllResources = all;
            block->StartTime = 0.5;
            block->EndTime = 0.55;
            block->SetRecurPattern(jrpDaily);
        }
        Dialogs.TimeBlocks = &Blocks;
    }
};

TEST_F(ResourceWindows, BufferDigitsBackspaceAndBlockRows)
{
    TfrmResourceEditor editor(nullptr, *Calendar, &Blocks, nullptr);
    Show(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Resource Editor"));
    EXPECT_EQ(editor.size(), QSize(422, 340));
    EXPECT_EQ(editor.cbxIcon->count(), 0) << "no image list, no icons";
    ASSERT_EQ(editor.lbxTimeBlocks->count(), 2);
    EXPECT_EQ(editor.lbxTimeBlocks->item(0)->text(), QStringLiteral("*Holiday"));
    // A block for all resources is shown with a star and stays checked when clicked, while the
    // click on Lunch in row 1 turns its check on.
    ClickCheck(editor.lbxTimeBlocks, 0);
    EXPECT_EQ(editor.lbxTimeBlocks->item(0)->checkState(), Qt::Checked) << "cannot be unchecked";
    ClickCheck(editor.lbxTimeBlocks, 1);
    EXPECT_EQ(editor.lbxTimeBlocks->item(1)->checkState(), Qt::Checked);

    editor.edtBuffer->setFocus();
    // With the old 10 selected, the first digit replaces it. The field then goes 12, 1 after
    // Backspace, and 15, and the x is not taken.
    editor.edtBuffer->selectAll();
    QTest::keyClicks(editor.edtBuffer, QStringLiteral("12"));
    QTest::keyClick(editor.edtBuffer, Qt::Key_Backspace);
    QTest::keyClicks(editor.edtBuffer, QStringLiteral("5x"));
    EXPECT_EQ(editor.edtBuffer->text(), QStringLiteral("15"));
    editor.grab().save(FormsTest::ArtifactPath(QStringLiteral("resource-editor.png")));
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    EXPECT_EQ(Calendar->ApptBufferTime, 15);
    // Holiday is checked too but is not stored, since it reaches the calendar through its own
    // flag. The list holds the chosen ID alone.
    EXPECT_EQ(Calendar->TimeBlockIDs, QStringList({"Lunch-id"}));
}

TEST_F(ResourceWindows, TheEditorOpensFromTheCalendarAndModifyTimeBlocksKeepsChecks)
{
    TvdImageList images(16, 16);
    QPixmap square(16, 16);
    square.fill(Qt::red);
    images.Add(square);
    // The dialogs are handed the address of a local list, so images has to last until Edit has
    // returned. Its one picture makes one icon entry.
    Dialogs.ResourceImages = &images;
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<TfrmResourceEditor*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->cbxIcon->count(), 1);
        ClickCheck(editor->lbxTimeBlocks, 1);
        // Set up before the click, because the click does not return until the time block editor
        // has closed. The check made just above must come through that.
        FormsTest::WhenModalIs<TfrmTimeBlockEditor>([](TfrmTimeBlockEditor* blocks) {
            QTest::mouseClick(blocks->btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(editor->btnModifyTimeBlocks, Qt::LeftButton);
        EXPECT_EQ(editor->lbxTimeBlocks->item(1)->checkState(), Qt::Checked) << "checked again after the editor";
        editor->edtBuffer->clear();
        editor->edtCaption->setText(QStringLiteral("Mine"));
        QTest::mouseClick(editor->btnOk, Qt::LeftButton);
    });
    // Edit on the calendar reaches the bound dialogs and answers true after OK.
    EXPECT_TRUE(Calendar->Edit());
    EXPECT_EQ(Calendar->Caption(), QStringLiteral("Mine"));
    EXPECT_EQ(Calendar->ApptBufferTime, 10) << "an empty field keeps the buffer";
}

TEST_F(ResourceWindows, ThePickerAnswersTheCheckedCalendars)
{
    TvdResourceList result;
    // First round: OK with nothing checked counts as no choice, so the call answers false and the
    // result stays empty.
    QTimer::singleShot(0, [] {
        auto* picker = dynamic_cast<TfrmResourcePicker*>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->size(), QSize(508, 404));
        EXPECT_FALSE(picker->lbxResources->Checked(0));
        QTest::mouseClick(picker->btnOk, Qt::LeftButton);
    });
    EXPECT_FALSE(Dialogs.PickResources(Calendars, result));
    EXPECT_EQ(result.Count(), 0);

    QTimer::singleShot(0, [] {
        auto* picker = dynamic_cast<TfrmResourcePicker*>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        // Row 0 starts unchecked. The button and the click on that row together leave one calendar
        // chosen, and it is the second, Meeting room.
        QTest::mouseClick(picker->vdButton1, Qt::LeftButton);
        ClickCheck(picker->lbxResources, 0);
        picker->grab().save(FormsTest::ArtifactPath(QStringLiteral("resource-picker.png")));
        QTest::mouseClick(picker->btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(Dialogs.PickResources(Calendars, result));
    ASSERT_EQ(result.Count(), 1);
    EXPECT_EQ(result.GetResource(0)->Caption(), QStringLiteral("Meeting room"));
}

TEST_F(ResourceWindows, TheComboShowsTheVisibleCalendarsAndTheListTheirChecks)
{
    // With the second calendar hidden, the combo offers one entry and selects the active resource.
    // The list box keeps both rows and shows the hidden one unchecked.
    Calendars.ActiveResource = Calendar;
    Calendars.GetItem(1)->SetVisible(false);
    TvdResourceComboBox combo;
    combo.SetResources(&Calendars);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.GetSelectedResource(), Calendar);
    TvdResourceListBox list;
    list.SetResources(&Calendars);
    ASSERT_EQ(list.count(), 2);
    EXPECT_TRUE(list.Checked(0));
    EXPECT_FALSE(list.Checked(1));
}

} // namespace
