// The two toolbars: the Windows toolbar's geometry for the order and icon
// settings, the skin toolbar from skin folders, the command numbers the
// buttons carry and the enabling rules.
#include "shell/CEnabledButtons.h"
#include "shell/CScriptSlots.h"
#include "shell/CSettingsSections.h"
#include "shell/CToolbarCommands.h"
#include "shell/CWinToolbar.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppToolbars.h"
#include "shell/tests/RecordingTargets.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QMenu>
#include <QToolButton>

namespace {

// Checks the toolbars at two levels. The plain tests call the layout, command, enabling and script
// slot functions directly and compare their results with tables of expected values, without
// starting the program. The FrameTest and SkinFolders tests start it through RunFrame and look at
// real widgets from inside the callback, which runs once the frame is visible. Those that click
// bind a recording target first, so a press leaves a line of text in Calls instead of doing its
// work. Switching between the toolbars takes two steps, a changed setting and then InitSkin.
struct TGeometryCase {
    const char* Order;
    bool Large, Captions;
    int Height;
    QList<std::pair<int, QRect>> Buttons;
    int Width;
    const char* Why;
};

// Turns a layout into text such as "3@4,0 32x32", so that a failed comparison prints readable
// positions. Only number and bounds go in; the other fields of a button are not compared.
QString Shown(const TWinToolbarLayout& layout)
{
    QStringList parts;
    for (const TWinToolbarButton& b : layout.Buttons)
        parts << QStringLiteral("%1@%2,%3 %4x%5")
                     .arg(b.Number)
                     .arg(b.Bounds.x())
                     .arg(b.Bounds.y())
                     .arg(b.Bounds.width())
                     .arg(b.Bounds.height());
    return parts.join(u' ');
}

} // namespace

TEST(WinToolbar, GeometryFollowsTheOrderAndIconSettings)
{
    // Buttons start 4 pixels from the left and the width ends at the last one's right edge. For
    // "1,0,4" that gives 4 + 70 = 74, a gap of 8 to 82, and 82 + 70 = 152. Apart from the stacked
    // pair 13 and 14, a button is one pixel lower than the toolbar, as with 50 in 51.
    const TGeometryCase cases[] = {
        {"0,0", false, true, 33 + 6, {}, 4 + 16, "two 8-pixel gaps, no button"},
        {"1,0,4", true, true, 51, {{1, QRect(4, 0, 70, 50)}, {4, QRect(82, 0, 70, 50)}}, 152,
         "large with captions: 56 wide, 14 more for a drop-down"},
        {"3", false, false, 33, {{3, QRect(4, 0, 32, 32)}}, 36, "small without captions: 33 high, 32 wide"},
        {"3", true, false, 45, {{3, QRect(4, 0, 50, 44)}}, 54, "large without captions"},
        {"13", false, true, 39, {{13, QRect(4, 0, 32, 19)}, {14, QRect(4, 19, 32, 19)}}, 36,
         "13 over 14, both without captions"},
        {"19,99,7", false, false, 33, {{7, QRect(4 + 12 + 8, 0, 32, 32)}}, 56,
         "19 has no button (12), 99 is a gap (8)"},
        {"7,7", false, false, 33, {{7, QRect(4, 0, 32, 32)}, {7, QRect(36, 0, 32, 32)}}, 68,
         "a repeated number moves its button on"},
    };
    for (const TGeometryCase& c : cases) {
        TWinToolbarOptions options;
        options.Order = QLatin1String(c.Order);
        options.Large = c.Large;
        options.Captions = c.Captions;
        const TWinToolbarLayout layout = WinToolbarLayout(options);
        EXPECT_EQ(layout.Height, c.Height) << c.Why;
        EXPECT_EQ(layout.Width, c.Width) << c.Why;
        TWinToolbarLayout expected;
        // The empty text and the false are fillers: Shown() leaves these two fields out.
        for (const auto& [n, r] : c.Buttons)
            expected.Buttons.append({n, r, {}, false});
        EXPECT_EQ(Shown(layout), Shown(expected)) << c.Why;
    }
    // Number 40 in the order marks the place of the script panel, not a button. The panel starts
    // after button 1 at 4 + 70 = 74 and takes its 100 pixels, so button 3 follows at 174.
    TWinToolbarOptions panel;
    panel.Order = QStringLiteral("1,40,3");
    panel.ScriptPanelWidth = 100;
    const TWinToolbarLayout withPanel = WinToolbarLayout(panel);
    EXPECT_EQ(withPanel.ScriptPanel, QRect(4 + 56 + 14, 0, 100, 38));
    EXPECT_EQ(withPanel.Buttons.last().Bounds.x(), 4 + 70 + 100);
    // The picture name holds the number padded to two digits, then letters for the two flags: "AL"
    // with both set, "S" with both clear.
    EXPECT_EQ(WinToolbarGlyph(16, true, true), QStringLiteral("WTOOL16AL"));
    EXPECT_EQ(WinToolbarGlyph(5, false, false), QStringLiteral("WTOOL05S"));
}

// A caption wider than the fixed width widens its button and moves the rest on.
TEST(WinToolbar, ACaptionWiderThanTheButtonWidensIt)
{
    TWinToolbarOptions options;
    options.Order = QStringLiteral("12,9,13");
    options.Large = true;
    // Only 12 exceeds the fixed 56 pixels. It becomes 70 wide, so 9 moves to 4 + 70 = 74 and keeps
    // its 56, since a caption of 30 does not shrink it.
    options.CaptionWidth = [](int number) { return number == 12 ? 70 : 30; };
    const TWinToolbarLayout layout = WinToolbarLayout(options);
    // 13 and 14 share one column from 74 + 56 = 130. They carry no caption, so they are 50 wide,
    // and each takes half of the 50 pixels of height.
    EXPECT_EQ(Shown(layout), QStringLiteral("12@4,0 70x50 9@74,0 56x50 13@130,0 50x25 14@130,25 50x25"));
}

// Pins the order a fresh settings object brings. The list holds buttons only, so gaps and the
// script panel do not show up in it, and a change of the default order has to be made here too.
TEST(WinToolbar, DefaultOrderPlacesItsButtons)
{
    TWinToolbarOptions options;
    options.Order = TProgramSettings().ToolbarOrder2;
    QList<int> numbers;
    for (const TWinToolbarButton& b : WinToolbarLayout(options).Buttons)
        numbers << b.Number;
    EXPECT_EQ(numbers, (QList<int>{1, 38, 36, 4, 5, 6, 7, 9, 11, 12, 13, 14, 16, 18}));
}

TEST(ToolbarCommands, ButtonsRunTheirNumbersCommand)
{
    TRecordingTargets targets;
    const TBoundRecording bound(targets);
    // A bare QObject is enough as the sender, because the handler finds the command through the
    // "Tag" property.
    QObject button;
    const auto press = [&](int tag) {
        button.setProperty("Tag", tag);
        return AllButtonsHandler(&button);
    };
    EXPECT_FALSE(press(0));
    EXPECT_FALSE(press(42));
    EXPECT_FALSE(press(40));
    // The returned false alone would not show that nothing was sent, so the record is checked as
    // well.
    EXPECT_TRUE(targets.Calls.isEmpty()) << "tags 0, 40 and 42 do nothing";
    const std::pair<int, const char*> rows[] = {
        {1, "Menu(CheckforNewMail1Click|frame)"}, {2, "Menu(MenuCancelClick|frame)"},
        {9, "Menu(ShowScripts|frame)"},           {11, "Menu(Programpreferences1Click|frame)"},
        {16, "Menu(MenuOnlineClick|frame)"},      {19, "Menu(PrintwithPreview1Click|frame)"},
        {23, "Menu(ShowScripts|frame)"},          {35, "Menu(BtnUser1Click|frame)"},
        {38, "Menu(OpenToday|frame)"},            {41, "Menu(ForwardAttMessage|frame)"},
    };
    for (const auto& [tag, expected] : rows) {
        // Calls keeps growing, and the comparison below is with the whole list, so each row has to
        // start from an empty one.
        targets.Calls.clear();
        EXPECT_TRUE(press(tag));
        EXPECT_EQ(targets.Calls, QStringList{QLatin1String(expected)}) << tag;
    }
    // Walks the full range of numbers, so a command added without a table entry fails here. The
    // script panel's number is the one allowed hole.
    for (int n = 1; n <= kToolbarCommandCount; ++n)
        EXPECT_EQ(ToolbarCommand(n).has_value(), n != kScriptPanelCommand) << n;
    EXPECT_TRUE(ToolbarCommand(19)->WithSender) << "19 prints with the button as sender";
    EXPECT_FALSE(ToolbarCommand(18)->WithSender);
    EXPECT_STREQ(ToolbarCommand(19)->Hint, "Print");
}

// Each row gives a state as selected messages, view, feed folder or not, and messages in Out, then
// the numbers that must be on and off for it. Button 3, which sends the queue, follows the Out
// count: off at 0, on at 1.
TEST(EnabledButtons, SelectionViewAndOutDecide)
{
    struct Row {
        TEnablingState State;
        QList<int> On, Off;
        const char* Why;
    };
    const Row rows[] = {
        {{0, 0, false, 0}, {26, 35}, {3, 5, 6, 7, 8, 13, 14, 15, 18, 41}, "nothing selected, Out empty"},
        {{1, 0, false, 1}, {3, 5, 6, 7, 8, 13, 14, 15, 18, 41, 26}, {}, "one selected, Out holds one"},
        {{3, 0, true, 0}, {7, 8, 15, 18}, {5, 6, 3}, "three in a feed folder: no reply"},
        {{0, 1, false, 0}, {}, {18, 26, 35}, "view 1"},
        {{0, 6, false, 0}, {18}, {26}, "the calendar prints"},
        {{0, 10, false, 0}, {18}, {26}, "contacts print"},
        {{2, 2, false, 0}, {}, {5, 6, 7, 8, 13, 14, 15, 41}, "a selection the list keeps behind the Today page"},
    };
    for (const Row& row : rows) {
        QHash<int, bool> numbers;
        // Items without a toolbar number carry 0 and are skipped, as they have no button to
        // compare.
        for (const TEnabledItem& item : EnabledItems(row.State))
            if (item.Number)
                numbers.insert(item.Number, item.Enabled);
        for (int n : row.On)
            EXPECT_TRUE(numbers.value(n)) << row.Why << " " << n;
        // The default of true makes a number missing from the items fail here, just as the default
        // of false does in the loop above. A button the rules forgot therefore cannot pass as
        // disabled.
        for (int n : row.Off)
            EXPECT_FALSE(numbers.value(n, true)) << row.Why << " " << n;
    }
}

// The settings index and the place on the panel differ: script 1 comes first with tag 26, and
// script 0 comes last, at place 9, with tag 35 and digit 0.
TEST(ScriptSlots, HintsAndCaptionsAreCut)
{
    TScriptsSettings scripts;
    scripts.ButtonScript[1] = QStringLiteral("Long");
    scripts.ButtonDesc[1] = QString(70, u'd');
    scripts.ButtonScript[0] = QStringLiteral("/menu/quickguide");
    scripts.ButtonDesc[0] = QStringLiteral("Guide");
    const auto slots = ScriptSlots(scripts);
    // A description of 70 characters keeps 57 and gets three dots, 60 in all. The caption is cut
    // from the same text, to 8 characters and the dots.
    EXPECT_EQ(slots[0].Hint, QString(57, u'd') + QStringLiteral("..."));
    EXPECT_EQ(slots[0].Hint.size(), 60);
    EXPECT_EQ(slots[0].Caption, QStringLiteral("dddddddd..."));
    EXPECT_EQ(slots[0].Tag, 26);
    EXPECT_TRUE(slots[9].Shown);
    EXPECT_EQ(slots[9].Tag, 35);
    EXPECT_EQ(slots[9].Digit, 0);
    // Place 4 belongs to script 5, which was left empty, so its button stays hidden.
    EXPECT_FALSE(slots[4].Shown);
    // The way back from a tag gives the settings index, not the place: 35 is script 0 and 26 is
    // script 1. A tag outside the script buttons gives -1.
    EXPECT_EQ(ScriptSlotOfTag(35), 0);
    EXPECT_EQ(ScriptSlotOfTag(26), 1);
    EXPECT_EQ(ScriptSlotOfTag(25), -1);
    QTemporaryDir empty;
    EXPECT_TRUE(ScriptMenuNames(empty.path() + u'/').isEmpty());
}

TEST_F(FrameTest, ToolbarsShowTheirButtonsAndRunThem)
{
    TRecordingTargets targets;
    // Has to be bound before RunFrame, which binds the controller's own router only when it finds
    // none. Otherwise the clicks below would run the real commands.
    const TBoundRecording bound(targets);
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        EXPECT_TRUE(app.ToolbarM->isVisible());
        EXPECT_TRUE(app.Toolbar2->isVisible()) << "the Windows toolbar is the default";
        TFrameToolbars& bars = *app.Toolbars;
        QToolButton* check = bars.WinButton(1);
        // A failed ASSERT leaves only this callback. RunFrame still closes the program afterwards.
        ASSERT_TRUE(check->isVisible());
        EXPECT_EQ(check->objectName(), QStringLiteral("BtnCheck"));
        EXPECT_EQ(app.Toolbar2->height(), 51) << "large icons with captions";
        // Captions depend on the font of the machine, so widths are measured, not compared with
        // fixed numbers: the text's width plus 8 pixels must fit. Hidden buttons and those without
        // a caption are passed over.
        for (QToolButton* button : app.Toolbar2->findChildren<QToolButton*>())
            if (button->isVisible() && button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
                EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
                    << "the caption \"" << button->text().toStdString() << "\" is cut";
            }
        FormsTest::Screenshot(&app, QStringLiteral("toolbar-windows"));
        targets.Calls.clear();
        // The point lies at the left, away from the drop-down arrow at the right edge, so the
        // button's own command runs and not its menu.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(targets.Calls, QStringList{QStringLiteral("Menu(CheckforNewMail1Click|frame)")});
        // The arrow of "New" opens its pop-up.
        QToolButton* newButton = bars.WinButton(4);
        QMenu* popupNew = app.Menus->Menu(QStringLiteral("PopupNew"));
        // Set up before the click, because a pop-up that runs its own event loop holds the click
        // until the menu is closed.
        QTimer::singleShot(300, popupNew, [popupNew] { popupNew->close(); });
        bool opened = false;
        QObject::connect(popupNew, &QMenu::aboutToShow, [&] { opened = true; });
        // Five pixels from the right edge falls within the 14 pixels that a drop-down adds to its
        // button.
        QTest::mouseClick(newButton, Qt::LeftButton, {}, QPoint(newButton->width() - 5, newButton->height() / 2));
        EXPECT_TRUE(opened);

        // The setting alone changes nothing on the screen; InitSkin reads it and swaps the
        // toolbars.
        main.Settings.Program.ToolbarWin = false;
        app.InitSkin();
        EXPECT_TRUE(app.Toolbar1->isVisible());
        EXPECT_FALSE(app.Toolbar2->isVisible());
        TSkinPictureButton* first = bars.SkinButton(1);
        ASSERT_TRUE(first->isVisible());
        EXPECT_EQ(first->pos(), QPoint(9, 3));
        EXPECT_EQ(bars.SkinButton(14)->pos(), QPoint(554, 22));
        EXPECT_EQ(app.Toolbar1->height(), bars.ImgTool()->pixmap().height() + 1);
        FormsTest::Screenshot(&app, QStringLiteral("toolbar-skin"));
        targets.Calls.clear();
        QTest::mouseClick(bars.SkinButton(3), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(targets.Calls, QStringList{QStringLiteral("Menu(Sendqueuedmessages1Click|frame)")});
    });
}

// While network work runs the cancel button takes the check button's place
// on both toolbars; the online switch twice gives back the first pictures.
TEST_F(FrameTest, BusyWorkAndTheOnlineSwitchShowOnTheToolbars)
{
    TRecordingTargets targets;
    const TBoundRecording bound(targets);
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        TFrameToolbars& bars = *app.Toolbars;
        QAction* checkItem = app.Menus->Action(QStringLiteral("CheckforNewMail1"));
        QAction* cancelItem = app.Menus->Action(QStringLiteral("MenuCancel"));
        const auto checkShown = [&](QAbstractButton* check, QAbstractButton* cancel, const char* bar) {
            EXPECT_TRUE(check->isVisible() && check->isEnabled()) << bar;
            EXPECT_FALSE(cancel->isVisible()) << bar;
        };
        // The first round tests the Windows toolbar. The end of the round switches to the skin
        // toolbar, so the second round runs the same steps on that one.
        for (int round = 0; round < 2; ++round) {
            const char* bar = round == 0 ? "windows" : "skin";
            // The two toolbars use different button classes, so one side is cast to the common
            // base to give the conditional a single type.
            QAbstractButton* check = round == 0 ? static_cast<QAbstractButton*>(bars.WinButton(1)) : bars.SkinButton(1);
            QAbstractButton* cancel = round == 0 ? static_cast<QAbstractButton*>(bars.WinButton(2)) : bars.SkinButton(2);
            checkShown(check, cancel, bar);
            app.ShowNetworkBusy(true);
            EXPECT_FALSE(check->isVisible()) << bar;
            EXPECT_TRUE(cancel->isVisible() && cancel->isEnabled()) << bar;
            // The cancel button must cover exactly the place of the check button, so that the
            // toolbar does not shift when work begins.
            EXPECT_EQ(cancel->geometry(), check->geometry()) << bar;
            EXPECT_FALSE(checkItem->isEnabled());
            EXPECT_TRUE(cancelItem->isEnabled());
            if (round == 0)
                FormsTest::Screenshot(&app, QStringLiteral("toolbar-busy"));
            // The click is only recorded and stops nothing, so the test itself has to end the busy
            // state below.
            targets.Calls.clear();
            QTest::mouseClick(cancel, Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_EQ(targets.Calls, QStringList{QStringLiteral("Menu(MenuCancelClick|frame)")}) << bar;
            app.ShowNetworkBusy(false);
            checkShown(check, cancel, bar);
            EXPECT_TRUE(checkItem->isEnabled());
            EXPECT_FALSE(cancelItem->isEnabled());
            main.Settings.Program.ToolbarWin = false;
            app.InitSkin();
        }

        // Takes both toolbars at once, the Windows one first. The Windows toolbar is hidden by
        // now, so its picture comes from the icon, while the skin button is painted into an image.
        const auto pictures = [&] {
            return std::pair{bars.WinButton(16)->icon().pixmap(32).toImage(), bars.SkinButton(16)->grab().toImage()};
        };
        QAction* onlineItem = app.Menus->Action(QStringLiteral("MenuOnline"));
        // Sets the state first instead of relying on the one at the start, so the pictures to
        // compare with are surely the online ones.
        app.ShowOnlineState(true);
        const auto first = pictures();
        app.ShowOnlineState(false);
        EXPECT_FALSE(onlineItem->isChecked());
        EXPECT_NE(pictures().first, first.first);
        EXPECT_NE(pictures().second, first.second);
        app.ShowOnlineState(true);
        EXPECT_TRUE(onlineItem->isChecked());
        // QImage compares the pixels, so both toolbars must return to the same pictures, not
        // merely to similar ones.
        EXPECT_EQ(pictures(), first);
    });
}

// Writes skin folders into the profile folder that RunFrame hands to the program. Each gets the
// same two pictures, whose sizes the tests count on: "b.png" with 20 x 20 for buttons and
// "back.jpg", 30 high, for the toolbar.
class SkinFolders : public FrameTest {
protected:
    // A skin folder of that name with the lines as its "default.ini".
    QString WriteSkin(const QString& name, const QByteArray& ini)
    {
        const QString folder = Data + QStringLiteral("Skins/") + name + u'/';
        QDir().mkpath(folder);
        Write(folder + QStringLiteral("default.ini"), ini);
        // A new QImage holds undefined pixels until it is filled.
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(folder + QStringLiteral("b.png"));
        QImage back(300, 30, QImage::Format_RGB32);
        back.fill(Qt::blue);
        back.save(folder + QStringLiteral("back.jpg"), "JPEG");
        return folder;
    }
};

TEST_F(SkinFolders, ButtonSectionsPlaceOnlyWhatTheyMay)
{
    // Each section tries one rule: 05 has a picture but no Left, 07 names a picture outside its
    // folder, and 09 is complete.
    WriteSkin(QStringLiteral("Mine"), "[Main]\r\nToolbarImage=back.jpg\r\n"
                                      "[Button05]\r\nImage=b.png\r\n"
                                      "[Button40]\r\nLeft=10\r\nImage=b.png\r\n"
                                      "[Button42]\r\nLeft=10\r\nImage=b.png\r\n"
                                      "[Button07]\r\nLeft=100\r\nTop=2\r\nImage=../b.png\r\n"
                                      "[Button09]\r\nLeft=150\r\nTop=4\r\nImage=b.png\r\n");
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        main.Settings.Program.ToolbarWin = false;
        main.Settings.Skin.Name = QStringLiteral("Mine");
        EXPECT_TRUE(app.InitSkin());
        TFrameToolbars& bars = *app.Toolbars;
        EXPECT_FALSE(bars.SkinButton(5)->isVisible()) << "no Left: not placed";
        EXPECT_TRUE(bars.SkinButton(9)->isVisible());
        // The position comes from Left and Top, the size from the 20 x 20 picture.
        EXPECT_EQ(bars.SkinButton(9)->geometry(), QRect(150, 4, 20, 20));
        EXPECT_TRUE(bars.SkinButton(7)->isVisible());
        EXPECT_FALSE(bars.SkinButton(7)->HasPicture()) << "\"../b.png\" is no file of the skin";
        // A refused picture does not remove the button: it stays at its place with a size of 16 x
        // 16.
        EXPECT_EQ(bars.SkinButton(7)->size(), QSize(16, 16));
        EXPECT_EQ(app.Toolbar1->height(), 31) << "the JPEG's height + 1";
        FormsTest::Screenshot(&app, QStringLiteral("toolbar-skin-folder"));

        // Going back from a folder skin must also undo its placing, so button 5, hidden a moment
        // ago, has to return to its built-in position.
        main.Settings.Skin.Name = QStringLiteral("What?");
        EXPECT_FALSE(app.InitSkin()) << "a name holding \"?\" is the built-in toolbar";
        EXPECT_TRUE(bars.SkinButton(5)->isVisible());
        EXPECT_EQ(bars.SkinButton(5)->pos(), QPoint(174, 3));
    });
}

// No skin name is set here: a folder called "Default.tavosys" is enough to take the place of the
// built-in toolbar. Its button sections replace the built-in placing as a whole, so button 1,
// which has no section, disappears.
TEST_F(SkinFolders, DefaultTavosysReplacesTheBuiltInToolbar)
{
    WriteSkin(QStringLiteral("Default.tavosys"), "[Main]\r\nToolbarImage=nothing.png\r\n"
                                                 "[Button02]\r\nLeft=30\r\nTop=1\r\nImage=b.png\r\n");
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        main.Settings.Program.ToolbarWin = false;
        // Read before InitSkin, to show that this skin leaves the colour setting as it was.
        const TColor before = main.Settings.Skin.MainToolbarBack1;
        app.InitSkin();
        TFrameToolbars& bars = *app.Toolbars;
        EXPECT_FALSE(bars.SkinButton(1)->isVisible());
        // Button 2 cancels network work and is hidden while none runs, so its geometry is checked
        // and not its visibility.
        EXPECT_EQ(bars.SkinButton(2)->geometry(), QRect(30, 1, 20, 20));
        EXPECT_EQ(main.Settings.Skin.MainToolbarBack1, before) << "colours stay";
        EXPECT_FALSE(bars.ImgTool()->pixmap().isNull()) << "a picture that is none leaves the built-in one";
    });
}
