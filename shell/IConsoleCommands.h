// What the e-mail console asks of the mail controller: showing and deleting
// the stored message a New Mail link points to. The mail windows implement
// it and app/ binds it; unbound, the console shows and deletes nothing.
#pragma once
#include "foundation/CScopedBinding.h"

class TIndexItem;

class IConsoleCommands {
public:
    virtual ~IConsoleCommands() = default;
    // The stored message in a message window, or in the preview.
    virtual void DisplayMessage(TIndexItem* stored, bool preview) = 0;
    // Deletes the stored message the link points to (into Trash).
    virtual void DeleteMessage(TIndexItem* stored) = 0;
};

IConsoleCommands* ConsoleCommands();
IConsoleCommands* SetConsoleCommands(IConsoleCommands* commands);
