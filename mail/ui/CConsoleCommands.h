// The e-mail console's requests carried out by the mail controller: a stored
// message shown in a window or the preview, or deleted into Trash.
#pragma once
#include "shell/IConsoleCommands.h"

class TMailController;

class TConsoleCommands final : public IConsoleCommands {
public:
    explicit TConsoleCommands(TMailController& controller) : FController(controller) {}

    void DisplayMessage(TIndexItem* stored, bool preview) override;
    void DeleteMessage(TIndexItem* stored) override;

private:
    TMailController& FController;
};
