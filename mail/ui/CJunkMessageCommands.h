// The mail controller as the junk commands' way to the selection: "Classify
// As Junk And Move" and the message window's junk buttons go through it.
#pragma once
#include "mail/ui/CMailController.h"
#include "shell/IMailServices.h"

class TJunkMessageCommands final : public IJunkMessageCommands {
public:
    explicit TJunkMessageCommands(TMailController& controller) : FController(controller) {}

    void ClassifyMessages(bool learnAsJunk, bool tagOnly, bool unlearn) override
    {
        FController.ClassifyMessages(learnAsJunk, tagOnly, unlearn);
    }
    void DeleteSelected(bool toJunk) override { FController.DeleteSelected(false, false, toJunk, false); }
    void DeleteMessage(TIndexItem* item, bool toTrash, bool linkOnly, bool selectNext, bool toJunk) override
    {
        FController.DeleteMessage(item, toTrash, toJunk, selectNext, linkOnly);
    }

private:
    TMailController& FController;
};
