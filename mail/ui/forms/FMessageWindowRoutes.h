// The message windows' menu commands: pictures, sanitising and plain text,
// the headers shown, the attachments and instant-reply panels, the options
// pop-up and its find line, saving, and the links of a shown message. Each
// reaches the window that asked, else the preview.
#pragma once
#include "shell/CCommandRouter.h"

#include <QList>
#include <functional>

class TFormUiServices;
class TFrmMsg;
class TMainSettings;
class TMailController;
class TSaveMessages;

class TMessageWindowRoutes {
public:
    // The message windows as the commands find them.
    struct TWindows {
        // The window that sent the command, else the preview; none when neither is shown.
        std::function<TFrmMsg*(const TCommandSender&)> Of;
        // Every open message window and the preview.
        std::function<QList<TFrmMsg*>()> All;
    };

    TMessageWindowRoutes(TMailController& controller, TFormUiServices& ui, TSaveMessages& saver, TWindows windows);
    ~TMessageWindowRoutes();
    TMessageWindowRoutes(const TMessageWindowRoutes&) = delete;
    TMessageWindowRoutes& operator=(const TMessageWindowRoutes&) = delete;

private:
    void RouteWindowCommands();
    void RouteSwitches();
    void RouteLinks();
    // Flips a program switch and the check of its menu item; answers the new state.
    // A switch of the settings, flipped through the frame's one way back.
    using TSwitch = bool& (*)(TMainSettings&);
    bool Toggle(TSwitch field, const char* item) const;

    TMailController& FController;
    TFormUiServices& FUi;
    TWindows FWindows;
    TCommandRoutes FRoutes;
};
