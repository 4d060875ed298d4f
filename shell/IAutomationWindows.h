// The windows of the filters and scripts subsystem as the controller, the
// frame's commands and the message list open them. The automation windows
// implement it; app/ binds it.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QString>

class TtwMailbox;

class IAutomationWindows {
public:
    virtual ~IAutomationWindows() = default;
    // The filter manager ("&Filters...", F4).
    virtual void ShowFilters() = 0;
    // "Junk Mail Filters", modal.
    virtual void ShowJunkMail() = 0;
    // The scripts window, made once and shown again while it exists.
    virtual void ShowScripts() = 0;
    // The scripts window on its "&Buttons" page.
    virtual void ShowScriptButtons() = 0;
    // The Create Filter dialog for a new rule at the top of the list of that
    // kind (0 Incoming, 1 Outgoing ...); true after OK. The caller saves.
    virtual bool NewFilter(const QString& header, const QString& search, int listKind) = 0;
    // "Events", modal, on a copy of the controller's events; OK saves them.
    virtual void EditEvents() = 0;
    // "Edit Event" on the controller's event at index; with saveNow OK also
    // saves "events.ini". True after OK.
    virtual bool EditEvent(int index, bool saveNow) = 0;
    // "Search", modal; folder (or none) is what "current folder" means.
    virtual void SearchMessages(TtwMailbox* folder) = 0;
};

// Null until app/ binds the windows.
IAutomationWindows* AutomationWindows();
IAutomationWindows* SetAutomationWindows(IAutomationWindows* windows);
