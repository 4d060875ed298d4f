// The frame's folder commands routed to the folder pane: new folder and
// mailbox, rename, open, refresh, properties, and the count columns with
// their check marks. The routes go with the pane.
#pragma once
#include "shell/CCommandRouter.h"

#include <QPointer>

class IMailFrame;
class TFrmApp;
class TFrmMailboxesPane;

class TFolderPaneRoutes {
public:
    TFolderPaneRoutes(TFrmMailboxesPane& pane, TFrmApp& frame);
    // Takes the routes back: the pane goes, or its binding is cut.
    void Drop() { FRoutes.Reset(nullptr); }

private:
    void RouteFolderCommands();
    void RouteCountColumns();
    void SyncCountMarks() const;

    QPointer<TFrmMailboxesPane> FPane;
    QPointer<TFrmApp> FFrame;
    IMailFrame& FMailFrame;
    TCommandRoutes FRoutes;
};
