/*
 * Holds the table of toolbar commands and runs the one a button asks for. A button carries its
 * number in the "Tag" property; AllButtonsHandler reads it, ToolbarCommand turns it into a table
 * row, and RunMenuCommand gets the row's command. Numbers without a usable row stop before the
 * router is called.
 */
#include "shell/CToolbarCommands.h"

#include "shell/CCommandRouter.h"

#include <QObject>
#include <QVariant>
#include <array>

namespace {

using C = TMenuCommand;

// Number 19 prints with the button as sender; its hint names what it does.
const std::array<TToolbarCommand, kToolbarCommandCount> kCommands = {{
    {1, C::CheckforNewMail1Click, false, "Check for new mail (CTRL+M)", "Check", false},
    {2, C::MenuCancelClick, false, "Cancel (Shift+F4)", "Stop", false},
    {3, C::Sendqueuedmessages1Click, false, "Send queued messages (CTRL+Y)", "Send", true},
    {4, C::NewMessage, false, "New Message (CTRL+N)", "New", false},
    {5, C::ReplyToMessage, false, "Reply (CTRL+R)", "Reply", true},
    {6, C::ReplyToAll, false, "Reply to All (Shift+Ctrl+R)", "Reply All", true},
    {7, C::ForwardMessage, false, "Forward (CTRL+W)", "Forward", true},
    {8, C::BounceMessage, false, "Redirect (CTRL+B)", "Redirect", true},
    {9, C::ShowScripts, false, "Filters (F4)", "Filters", false},
    {10, C::OpenContacts, false, "Address Book (F5)", "Address", false},
    {11, C::Programpreferences1Click, false, "Program Options (Shift+F7)", "Options", false},
    {12, C::Accounts1Click, false, "Accounts Setup (F3)", "Accounts", false},
    {13, C::DisplayPreviousMessage, false, "Previous Message (Alt+Left)", "Prev", true},
    {14, C::DisplayNextMessage, false, "Next Message (Alt+Right)", "Next", true},
    {15, C::DeleteMessage1Click, false, "Delete Message (Del)", "Delete", true},
    {16, C::MenuOnlineClick, false, "Toggle Online Status", "Online", false},
    {17, C::ViewMessagesonServer1Click, false, "View Messages on Server (CTRL+K)", "Server", false},
    {18, C::PrintwithPreview1Click, false, "Print Message (Ctrl+P)", "Print", true},
    {19, C::PrintwithPreview1Click, true, "Print", "", false},
    {20, C::SearchMessages, false, "Search (Ctrl+F)", "Search", false},
    {21, C::EditMessage1Click, false, "", "", false},
    {22, C::Contents1Click, false, "", "Help", false},
    {23, C::ShowScripts, false, "", "", false},
    {24, C::EditTemplates, false, "Templates", "Templates", false},
    {25, C::CustomizeClick, false, "Customize (Shift+Ctrl+F7)", "Customize", false},
    {26, C::BtnUser1Click, true, "1", "1", false},
    {27, C::BtnUser1Click, true, "2", "2", false},
    {28, C::BtnUser1Click, true, "3", "3", false},
    {29, C::BtnUser1Click, true, "4", "4", false},
    {30, C::BtnUser1Click, true, "5", "5", false},
    {31, C::BtnUser1Click, true, "6", "6", false},
    {32, C::BtnUser1Click, true, "7", "7", false},
    {33, C::BtnUser1Click, true, "8", "8", false},
    {34, C::BtnUser1Click, true, "9", "9", false},
    {35, C::BtnUser1Click, true, "0", "0", false},
    {36, C::OpenCalendar, false, "Calendar", "C", false},
    {37, C::OpenTasks, false, "Tasks", "T", false},
    {38, C::OpenToday, false, "Today", "To", false},
    {39, C::OpenPlanner, false, "Planner", "P", false},
    {40, C::Exit1Click, false, "", "", false},
    {41, C::ForwardAttMessage, false, "Forward As Attachment (Shift+Ctrl+W)", "Forw Att", true},
}};

} // namespace

std::optional<TToolbarCommand> ToolbarCommand(int number)
{
    // Row 40 is in the table but is refused here, so a button tagged 40 runs nothing. The row
    // still has to stay, because it keeps row 41 at its place.
    if (number < 1 || number > kToolbarCommandCount || number == kScriptPanelCommand)
        return std::nullopt;
    // The lookup goes by position and does not check the row's Number: 26 reads index 25, the
    // first script slot. Rows must therefore stay in number order without gaps. If one were left
    // out, the later ones would move down and the last place would hold a default row, whose
    // command is Exit1Click.
    return kCommands[size_t(number - 1)];
}

bool AllButtonsHandler(QObject* sender)
{
    // A null sender, a missing "Tag" and a tag that is not a number all become 0, which has no
    // command. The result is false then, and otherwise whatever the router returns. Rows without
    // WithSender pass a null sender on even when a button was pressed, so 18 and 19 run the same
    // print command but only 19 names its button.
    const auto command = ToolbarCommand(sender ? sender->property("Tag").toInt() : 0);
    // The script slots and print's second button need to know who asked.
    return command && RunMenuCommand(command->Command, TCommandSender{TCommandSender::TKind::Frame,
                                                                      command->WithSender ? sender : nullptr});
}
