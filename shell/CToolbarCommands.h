// The toolbar commands 1 to 41: what each button number runs, its skin-button
// hint and its Windows-toolbar caption. Both toolbars dispatch through it.
#pragma once
#include "shell/ICommandTargets.h"

#include <optional>

constexpr int kToolbarCommandCount = 41;
constexpr int kScriptPanelCommand = 40;
constexpr int kFirstScriptCommand = 26;
constexpr int kLastScriptCommand = 35;

struct TToolbarCommand {
    int Number = 0;
    TMenuCommand Command = TMenuCommand::Exit1Click;
    bool WithSender = false; // the button is handed to the operation
    const char* Hint = "";    // the skin button's hint; empty for none
    const char* Caption = ""; // the Windows button's caption; empty for none
    bool TwoGlyphs = false;   // a second glyph state (disabled)
};

// The command of a button number; none for 0, 40 and every number outside 1 to 41.
std::optional<TToolbarCommand> ToolbarCommand(int number);

class QObject;
// TFrmMain.AllButtonsHandler: runs the command of the sender's "Tag" through
// the command router; tag 0 and unknown numbers do nothing. False when
// nothing ran.
bool AllButtonsHandler(QObject* sender);
