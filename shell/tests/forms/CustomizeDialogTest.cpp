// The Customize dialog driven with real clicks: the toolbar lists, presets,
// saved and deleted skins, the clipboard, the auto-colouriser, the side bars
// and what OK, Apply and Cancel leave in the settings.
#include "shell/CMainSettings.h"
#include "shell/forms/FCustomize.h"
#include "shell/tests/ShellTestSupport.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include "foundation/CDataPaths.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "platform/CRegistry.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a repeatable random source that hands out the given values in turn, starts over at the
// end, and reduces each to the range 0 to n - 1. With {0x40}, a draw below 256 gives 64 and a draw
// below 10 gives 4. The position sits behind a shared pointer, so copies of the function continue
// one common sequence. The list must not be empty and n must not be 0, since both are divisors.
TRandomSource Sequence(QList<int> values)
{
    auto next = std::make_shared<qsizetype>(0);
    return [values, next](int n) { return values.at((*next)++ % values.size()) % n; };
}

// Holds everything the dialog works on, so a test can inspect it after the dialog closes. Dialog
// is declared after Settings and Prompts because the host keeps pointers to both; members are
// destroyed in reverse order, so the dialog goes first.
class CustomizeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Data root and registry file are both moved into the temporary folder before a dialog
        // exists, which keeps the tests away from the user's own settings and from each other.
        DataPaths::SetDataRoot(Dir.path());
        TRegistry::SetStoreFile(Dir.filePath(QStringLiteral("registry.ini")));
        QDir().mkpath(Dir.filePath(QStringLiteral("Skins")));
        Settings.Skin.Name = QStringLiteral("Mine before");
    }

    // Opens a fresh dialog over the fixture's settings, dropping a previous one first. Tests
    // change Settings before calling it, so that the dialog starts from those values. The random
    // values matter only to tests that check generated colours.
    TFrmCustomize& Open(QList<int> random = {0x40})
    {
        Dialog.reset();
        TCustomizeHost host;
        host.Settings = &Settings;
        host.Prompts = &Prompts;
        host.SkinPath = Dir.filePath(QStringLiteral("Skins/"));
        host.FontNames = {QStringLiteral("Arial"), QStringLiteral("Tahoma")};
        host.IsSectionVisible = [](int) { return true; };
        host.LastPage = &LastPage;
        host.Random = Sequence(random);
        // Counts the reports and keeps the latest outcome. That is how a test tells a change that
        // was applied once from one that was never applied.
        host.Applied = [this](const TCustomizeOutcome& outcome, const TSidebarChoices&) {
            ++Applied;
            Outcome = outcome;
        };
        Dialog = std::make_unique<TFrmCustomize>(std::move(host));
        Dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
        return *Dialog;
    }

    // Clicks the tab with the given caption. An unknown caption clicks nothing and is caught by
    // the final check, but that ASSERT leaves only this helper; the calling test carries on with
    // the failure recorded.
    void Page(const char* caption)
    {
        for (int i = 0; i < Dialog->PC->count(); ++i)
            if (Dialog->PC->tabText(i) == QLatin1String(caption)) {
                QTabBar* bar = Dialog->PC->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            }
        ASSERT_EQ(Dialog->PC->tabText(Dialog->PC->currentIndex()), QLatin1String(caption));
    }

    static void SelectRow(QListWidget* list, int row, bool add = false)
    {
        // The row has to be scrolled into view first, because the click goes to its rectangle in
        // the viewport and would miss a row outside it. With add, Ctrl is held so that the earlier
        // selection stays.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }

    // Chooses a skin-list entry with the keyboard, as the list is walked.
    void ChooseSkin(int entry)
    {
        // Starts one entry above and lets a real Down key make the last step. Setting the index
        // from code does not emit the combo box's activated signal, whereas a key press does.
        Dialog->cbSkins->setCurrentIndex(entry - 1);
        Dialog->cbSkins->setFocus();
        QTest::keyClick(Dialog->cbSkins, Qt::Key_Down);
        ASSERT_EQ(Dialog->cbSkins->currentIndex(), entry);
    }

    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    QTemporaryDir Dir;
    TMainSettings Settings;
    TRecordingPrompts Prompts;
    std::unique_ptr<TFrmCustomize> Dialog;
    int LastPage = 0;
    int Applied = 0;
    TCustomizeOutcome Outcome;
};

} // namespace

// Traces the order through each button. From 1,4 the two additions give 1,4,separator,3; moving
// the first row down twice gives 4,separator,1,3; removing row 1 leaves 4,1,3.
TEST_F(CustomizeDialogTest, ToolbarListsGiveTheOrder)
{
    Settings.Program.ToolbarOrder2 = QStringLiteral("1,4");
    Open();
    Page("Toolbar");
    ASSERT_EQ(Dialog->lbCurrent->count(), 2);
    // Separator and "Send Queued Messages" added: the separator stays available.
    SelectRow(Dialog->lbAvailable, 0);
    SelectRow(Dialog->lbAvailable, 1, true);
    Click(Dialog->BtnAdd);
    EXPECT_EQ(Dialog->lbAvailable->item(0)->text(), QStringLiteral("Separator"));
    // "Check Mail" moved down twice, the separator removed.
    SelectRow(Dialog->lbCurrent, 0);
    Click(Dialog->BtnMoveDown);
    Click(Dialog->BtnMoveDown);
    EXPECT_EQ(Dialog->lbCurrent->currentRow(), 2);
    SelectRow(Dialog->lbCurrent, 1);
    Click(Dialog->BtnRemove);
    Click(Dialog->BtnOK);
    EXPECT_EQ(Settings.Program.ToolbarOrder2, QStringLiteral("4,1,3"));
    EXPECT_EQ(Settings.Position.SidebarSectionAlign, QStringLiteral("LLLLLL")) << "side bars untouched";
    EXPECT_FALSE(Outcome.RebuildSidebars);
}

TEST_F(CustomizeDialogTest, PresetGivesItsNameAndColours)
{
    Open();
    Page("Colours");
    ChooseSkin(12);
    EXPECT_EQ(Dialog->cbSkins->currentText(), QStringLiteral("<Dark Vista>"));
    // The colour is already in the dialog's working skin here, while Settings receives it only on
    // OK.
    EXPECT_EQ(Dialog->WorkingSkin().MainToolbarBack1, 0xDDDDDD);
    FormsTest::Screenshot(Dialog.get(), QStringLiteral("customize-colours"));
    Click(Dialog->BtnOK);
    // The stored name of this preset carries a leading question mark that the list does not show.
    EXPECT_EQ(Settings.Skin.Name, QStringLiteral("?<Dark Vista>"));
    EXPECT_EQ(Settings.Skin.MainToolbarBack1, 0xDDDDDD);
    EXPECT_EQ(Settings.Skin.IndexBack, 0xEAECEA);
    EXPECT_EQ(Settings.Skin.SmallToolbarBack1, 0x6F6C6D);
    EXPECT_EQ(Applied, 1);
}

TEST_F(CustomizeDialogTest, SavingAndDeletingSkins)
{
    Open();
    Page("Colours");
    // The slash would make a nested path. The name has to be refused before anything is created,
    // so the Skins folder must still be empty.
    Prompts.Texts = {QStringLiteral("a/b")};
    Click(Dialog->BtnSaveSkin);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")),
              QStringList{QStringLiteral("Invalid filename! Cannot use \\/:*?\"<>|")});
    EXPECT_EQ(QDir(Dir.filePath(QStringLiteral("Skins"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

    Prompts.Texts = {QStringLiteral("Mine")};
    Click(Dialog->BtnSaveSkin);
    const QByteArray ini = ShellTest::ReadFile(Dir.filePath(QStringLiteral("Skins/Mine/default.ini")));
    EXPECT_TRUE(ini.contains("[Skin]")) << ini.left(40).constData();
    EXPECT_EQ(Dialog->cbSkins->currentText(), QStringLiteral("Mine"));

    // The log gathers messages over the whole test. It is cleared before each step so that the
    // complete list can be compared with a single text.
    Prompts.Log.clear();
    ChooseSkin(12);
    Click(Dialog->BtnDelSkin);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")), QStringList{QStringLiteral("Cannot delete a system skin.")});

    Prompts.Log.clear();
    // Saved skins follow the built-in entries, so "Mine", the only one, is entry 13. Deleting it
    // must bring the count back to the built-in entries alone.
    ChooseSkin(13);
    Prompts.Answers = {pbYes};
    Click(Dialog->BtnDelSkin);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("ask")), QStringList{QStringLiteral("Remove skin Mine?")});
    EXPECT_FALSE(QDir(Dir.filePath(QStringLiteral("Skins/Mine"))).exists());
    EXPECT_EQ(Dialog->cbSkins->count(), kBuiltInSkinEntries);
}

TEST_F(CustomizeDialogTest, CopyThenPasteRestoresTheColours)
{
    // The first three draws make the base 0x3080C0; "&Create!" takes the rest.
    Open({0xC0, 0x80, 0x30, 0, 1, 2, 3, 7});
    Page("Colours");
    // The first draw lands in the lowest byte: 0xC0, then 0x80 and 0x30, gives 0x3080C0.
    EXPECT_EQ(Dialog->AutoColour(), 0x3080C0);
    const TColor before = Dialog->WorkingSkin().DialogBack1;
    Click(Dialog->BtnCopy);
    Click(Dialog->BtnCreate);
    EXPECT_EQ(Dialog->WorkingSkin().DialogBack1, 0x8BBFE9);
    EXPECT_EQ(Dialog->WorkingSkin().WndBack, 0x647E93);
    EXPECT_TRUE(Dialog->ColourButton(QStringLiteral("TagText"))->styleSheet().contains(QStringLiteral("color: black")))
        << "white tag text shows its A in black";
    // Generated colours belong to no listed skin, so the list shows no selection.
    EXPECT_EQ(Dialog->cbSkins->currentIndex(), -1);
    Click(Dialog->BtnPaste);
    EXPECT_EQ(Dialog->WorkingSkin().DialogBack1, before);

    // Text without a skin must produce the message and leave the colours just pasted untouched.
    QApplication::clipboard()->setText(QStringLiteral("no skin here"));
    Click(Dialog->BtnPaste);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")).last(),
              QStringLiteral("No valid Skin information found on clipboard!"));
    EXPECT_EQ(Dialog->WorkingSkin().DialogBack1, before);
}

TEST_F(CustomizeDialogTest, SidebarsAndLayout)
{
    // Each letter places one section, counted from 0, so the R at position 3 checks rbRight[3].
    // Choosing right for section 0 changes only the first letter and gives RLLRRL.
    Settings.Position.SidebarSectionAlign = QStringLiteral("LLLRRL");
    Open();
    Page("Sidebars");
    EXPECT_TRUE(Dialog->rbRight[3]->isChecked());
    Click(Dialog->rbRight[0]);
    Page("Layout");
    Click(Dialog->findChild<QLabel*>(QStringLiteral("ImgLayout1")));
    EXPECT_TRUE(Dialog->rbLayout[1]->isChecked()) << "a click on a layout's picture chooses it";
    Click(Dialog->findChild<QLabel*>(QStringLiteral("ImgLayout2")));
    FormsTest::Screenshot(Dialog.get(), QStringLiteral("customize-layout"));
    Page("Display Fonts");
    QComboBox* size = Dialog->cmbSize[0];
    size->setFocus();
    // Selecting the whole text first makes the typed word replace the old size instead of being
    // added to it.
    QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(size, QStringLiteral("big"));
    Click(Dialog->BtnOK);
    EXPECT_EQ(Settings.Position.SidebarSectionAlign, QStringLiteral("RLLRRL"));
    EXPECT_TRUE(Outcome.RebuildSidebars);
    EXPECT_EQ(Settings.Program.IndexLines, 2);
    EXPECT_FALSE(Settings.Program.IndexNarrow);
    EXPECT_EQ(Settings.Program.IndexFontSize, 8) << "a size that is no number";
    // The page open at OK is handed back through the host's LastPage pointer; Display Fonts has
    // index 4.
    EXPECT_EQ(LastPage, 4);
}

TEST_F(CustomizeDialogTest, CancelLeavesEverything)
{
    // The values are copied before the dialog opens, so the comparison would also catch a change
    // made merely by opening it or by choosing a skin.
    const QString order = Settings.Program.ToolbarOrder2;
    const QString skinText = Settings.Skin.SaveToText();
    Open();
    Page("Colours");
    ChooseSkin(12);
    Page("Sidebars");
    Click(Dialog->rbRight[0]);
    Click(Dialog->BtnCancel);
    EXPECT_EQ(Settings.Skin.SaveToText(), skinText);
    EXPECT_EQ(Settings.Skin.Name, QStringLiteral("Mine before"));
    EXPECT_EQ(Settings.Program.ToolbarOrder2, order);
    EXPECT_EQ(Settings.Position.SidebarSectionAlign, QStringLiteral("LLLLLL"));
    EXPECT_EQ(Applied, 0);
}

// Apply writes the same name as OK does and reports once, but the dialog has to remain visible.
TEST_F(CustomizeDialogTest, ApplyWritesAndStaysOpen)
{
    Open();
    Page("Colours");
    ChooseSkin(12);
    Click(Dialog->BtnApply);
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Settings.Skin.Name, QStringLiteral("?<Dark Vista>"));
    EXPECT_EQ(Applied, 1);
}
