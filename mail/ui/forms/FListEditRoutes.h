// The Edit menu over the message list pane: Select All and Invert Selection,
// Cut, Copy and Paste, Tag Duplicates. Select All and Copy also reach the
// message window whose page viewer has the focus. A new pane gets new routes.
#pragma once
#include "shell/CCommandRouter.h"

#include <QPointer>
#include <functional>

class TFrmMsg;
class TMailController;
class TMessageListPane;

class TListEditRoutes {
public:
    // preview: the preview pane's message window; none while it is not made.
    TListEditRoutes(TMailController& controller, TMessageListPane& pane, std::function<TFrmMsg*()> preview);

private:
    void RouteSelection();
    void RouteClipboard();
    void Copy() const;
    bool ListHasFocus() const;

    TMailController& FController;
    QPointer<TMessageListPane> FPane;
    std::function<TFrmMsg*()> FPreview;
    TCommandRoutes FRoutes;
};
