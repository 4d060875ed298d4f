/*
 * Holds the fixed data of the built-in toolbar and writes its button positions into a skin.
 * SaveSkinButtonPos touches only Left and Top, so pictures, actions and visibility stay as they
 * were.
 */
#include "shell/CSkinResources.h"

#include "shell/CSkin.h"

namespace {

// Only Btn16 has a pressed picture of its own; the other rows name the same bitmap twice.
constexpr std::array<TToolbarButtonResource, kBuiltInToolbarButtons> kButtons = {{
    {"Btn01", "Check for new mail (CTRL+M)", "WTOOL01L", "WTOOL01L"},
    {"Btn02", "Cancel (Shift+F4)", "WTOOL02L", "WTOOL02L"},
    {"Btn03", "Send queued messages (CTRL+Y)", "WTOOL03LA", "WTOOL03LA"},
    {"Btn04", "New Message (CTRL+N)", "WTOOL04L", "WTOOL04L"},
    {"Btn05", "Reply (CTRL+R)", "WTOOL05LA", "WTOOL05LA"},
    {"Btn06", "Reply to All (Shift+Ctrl+R)", "WTOOL06LA", "WTOOL06LA"},
    {"Btn07", "Forward (CTRL+W)", "WTOOL07LA", "WTOOL07LA"},
    {"Btn08", "Redirect (CTRL+B)", "WTOOL08LA", "WTOOL08LA"},
    {"Btn09", "Filters (F4)", "WTOOL09L", "WTOOL09L"},
    {"Btn10", "Address Book (F5)", "WTOOL10L", "WTOOL10L"},
    {"Btn11", "Program Options (Shift+F7)", "WTOOL11L", "WTOOL11L"},
    {"Btn12", "Accounts Setup (F3)", "WTOOL12L", "WTOOL12L"},
    {"Btn13", "Previous Message (Alt+Left)", "WTOOL13LA", "WTOOL13LA"},
    {"Btn14", "Next Message (Alt+Right)", "WTOOL14LA", "WTOOL14LA"},
    {"Btn15", "Delete Message (Del)", "WTOOL15LA", "WTOOL15LA"},
    {"Btn16", "Toggle Online Status", "WTOOL16BL", "WTOOL16AL"},
    {"Btn17", "View Messages on Server (CTRL+K)", "WTOOL17L", "WTOOL17L"},
    {"Btn18", "Print Message (Ctrl+P)", "WTOOL18LA", "WTOOL18LA"},
}};

// Gaps between the lefts of skin buttons 1 to 28.
constexpr std::array<int, 28> kLeftSteps = {9, 0, 60, 60, 45, 45, 45, 45, 60, 45, 45, 45, 50, 0, 50,
                                            45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45};
constexpr int kLastPlacedTop = 18;
constexpr int kLoweredButton = 14;

} // namespace

const std::array<TToolbarButtonResource, kBuiltInToolbarButtons>& BuiltInToolbarButtons()
{
    return kButtons;
}

void SaveSkinButtonPos(TSkin& skin)
{
    int left = 0;
    for (size_t i = 0; i < kLeftSteps.size(); ++i) {
        // The steps add up: 9, 9, 69, 129, 174 and so on to 1189 for button 28. A step of 0
        // repeats the left before it, as for buttons 13 and 14 at 554.
        left += kLeftSteps[i];
        skin.Buttons[i].Left = left;
    }
    // Button 14 shares its left with 13 and so sits lower, at 22 instead of 3. Buttons from 19 on
    // keep their Top.
    for (int n = 1; n <= kLastPlacedTop; ++n)
        skin.Buttons[size_t(n - 1)].Top = n == kLoweredButton ? 22 : 3;
}

QSize SmallButtonSize(const QSize& pictureSize)
{
    // isEmpty holds when either side is 0 or less, so a default QSize also gives 16 x 16.
    return pictureSize.isEmpty() ? QSize(16, 16) : pictureSize;
}
