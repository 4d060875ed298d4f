// The automation's menu commands: a script of the Scripts menu or of a
// script button run on the selected messages (or on none), the filter,
// junk, events and script windows, the message search, and a filter list
// run by hand over the selection.
#pragma once
#include "shell/CCommandRouter.h"

#include <functional>

class TFrmMain;
class TFrmParser;

class TAutomationRoutes {
public:
    // parser: the interpreter that runs on selected messages, none while
    // there is none; runFilters: runs the filter list a menu item names.
    TAutomationRoutes(TFrmMain& main, std::function<TFrmParser*()> parser,
                      std::function<void(const QString& item)> runFilters);

private:
    void RouteScripts();
    void RouteWindows();
    void RunScript(const QString& script) const;

    TFrmMain& FMain;
    std::function<TFrmParser*()> FParser;
    TCommandRoutes FRoutes;
};
