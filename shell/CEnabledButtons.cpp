#include "shell/CEnabledButtons.h"

#include "shell/CToolbarCommands.h"
#include "shell/CViewPages.h"

QList<TEnabledItem> EnabledItems(const TEnablingState& s)
{
    const bool list = s.View == mvMessages;
    const bool selected = s.Selected > 0;
    QList<TEnabledItem> items = {
        {"Properties1", 0, s.PropertiesFolder},
        {"ScriptRunOnSelected1", 0, s.ScriptSlotItems && list},
        {"AnyScript1", 0, s.AnyScripts && list},
        {"MenuSearchMessage", 0, selected},
        {"MenuViewInBrowser", 0, selected},
        {"", 3, s.OutCount > 0},
        {"", 5, selected && !s.FeedMailbox},
        {"", 6, selected && !s.FeedMailbox},
        {"", 18, (s.View >= mvCalendar && s.View <= mvContacts) || (list && selected)},
    };
    for (const int number : {7, 8, 13, 14, 15, 41})
        items.append({"", number, selected});
    for (int number = kFirstScriptCommand; number <= kLastScriptCommand; ++number)
        items.append({"", number, list});
    return items;
}
