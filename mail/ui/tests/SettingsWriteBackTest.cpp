// What the mail windows change of the program settings goes back through the
// frame's one seam, is saved with the rest and reads back.
#include "ControllerTestSupport.h"

#include "shell/CMainSettings.h"
#include "shell/ICommandTargets.h"

#include <functional>

namespace {

// Runs a table of user actions that change a program setting and follows the value through four
// places: the frame's settings, the controller's view of them, the saved file and a fresh object
// loaded from it. A case pairs the action with a function that reads its setting as an int, so
// that flags, modes and sizes go through one loop. Adding a setting to the check means adding a
// row to the table.
struct TWriteBackCase {
    const char* What;
    std::function<void(TMailController&, TFrmIndex&)> Change;
    std::function<int(const TMainSettings&)> Value;
};

// Passed to the header and font commands so that they act as if called from a message window.
const TCommandSender kMessageWindow{TCommandSender::TKind::MessageWindow};

const TWriteBackCase kCases[] = {
    {"fast reading", [](TMailController& c, TFrmIndex&) { c.MenuFastReadClick(); },
     [](const TMainSettings& s) { return int(s.Mail.FastRead); }},
    {"full headers", [](TMailController& c, TFrmIndex&) { c.SetHeadersState(kMessageWindow, 2); },
     [](const TMainSettings& s) { return int(s.Mail.HeaderMode); }},
    {"the Today guide at start-up off",
     [](TMailController& c, TFrmIndex&) { c.ToggleGuideOnStartUp(false); },
     [](const TMainSettings& s) { return int(s.Program.OpenLastUsed); }},
    {"a larger message font", [](TMailController& c, TFrmIndex&) { c.BtnFontLargerClick(kMessageWindow); },
     [](const TMainSettings& s) { return s.Program.MessageFontSize; }},
    {"the junk filter on", [](TMailController& c, TFrmIndex&) { c.EnableJunkFilter(); },
     [](const TMainSettings& s) { return int(s.Program.JunkFilterEnabled); }},
    {"the preview hidden", [](TMailController& c, TFrmIndex&) { c.PreviewMenuClick(); },
     [](const TMainSettings& s) { return int(s.Program.ShowPreview); }},
    {"a message marked as not junk", [](TMailController&, TFrmIndex& list) { list.MenuIsNotSpamClick(); },
     [](const TMainSettings& s) { return s.Program.JunkFalsePos; }},
    {"the list threaded",
     [](TMailController&, TFrmIndex& list) {
         // The list's own flag is flipped first, so the click handler finds a state that differs
         // from the stored one.
         list.Threaded = !list.Threaded;
         list.BtnThreadClick();
     },
     [](const TMainSettings& s) { return int(s.Program.ThreadMessages); }},
    {"sorted by another column", [](TMailController&, TFrmIndex& list) { list.IndexTreeHeaderColumnClick(3); },
     [](const TMainSettings& s) { return s.Program.Sort; }},
};

} // namespace

class SettingsWriteBack : public MailControllerTest {};

TEST_F(SettingsWriteBack, AChangeMadeInTheMailWindowsIsSavedAndReadsBack)
{
    // The cases share one controller and one set of settings, so a case starts from what the
    // earlier ones left. This is why the old value is read anew in each round.
    for (const TWriteBackCase& c : kCases) {
        const int before = c.Value(Main->Settings);
        c.Change(*Controller, *List);
        const int after = c.Value(Main->Settings);
        EXPECT_NE(after, before) << c.What << ": the frame's settings changed";
        EXPECT_EQ(c.Value(Controller->Main().Settings()), after) << c.What << ": mail/ui reads the same value";

        QString error;
        // A failed save ends the test, as the load below would otherwise not show this change.
        ASSERT_TRUE(Main->Settings.SaveIni(&error)) << c.What << ": " << error.toStdString();
        // A separate object, so the value compared can only come from what was loaded and not from
        // the settings in memory.
        TMainSettings saved;
        saved.LoadIni();
        // Without this check, a load that failed could pass whenever a default happened to equal
        // the expected value.
        ASSERT_TRUE(saved.Loaded()) << c.What;
        EXPECT_EQ(c.Value(saved), after) << c.What << ": read back from the file";
    }
}
