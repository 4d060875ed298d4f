/*
 * Turns a snapshot of the window's state into a list of items with their enabled flags; applying
 * them is left to the caller. A row carries either a menu item's name or a toolbar number, with
 * the other left at "" or 0.
 */
#include "shell/CEnabledButtons.h"

#include "shell/CToolbarCommands.h"
#include "shell/CViewPages.h"

QList<TEnabledItem> EnabledItems(const TEnablingState& s)
{
    const bool list = s.View == mvMessages;
    // A selection the list keeps behind another view is not what the user
    // sees: commands on it wait until the list shows again.
    const bool selected = list && s.Selected > 0;
    // Messages in a feed folder cannot be replied to, though they can still be opened or
    // forwarded.
    const bool replies = selected && !s.FeedMailbox;
    // Number 18 needs no selection in the views from mvCalendar to mvContacts, a range test that
    // relies on the order of the view constants.
    QList<TEnabledItem> items = {
        {"Properties1", 0, s.PropertiesFolder},
        {"ScriptRunOnSelected1", 0, s.ScriptSlotItems && list},
        {"AnyScript1", 0, s.AnyScripts && list},
        {"MenuSearchMessage", 0, selected},
        {"MenuViewInBrowser", 0, selected},
        {"", 3, s.OutCount > 0},
        {"", 5, replies},
        {"", 6, replies},
        {"Reply1", 0, replies},
        {"Replytoall1", 0, replies},
        {"ReplyWithTemplate1", 0, replies},
        {"", 18, (s.View >= mvCalendar && s.View <= mvContacts) || (list && selected)},
    };
    for (const int number : {7, 8, 13, 14, 15, 41})
        items.append({"", number, selected});
    // The Message menu's commands on the selected message follow its buttons.
    for (const char* name :
         {"MenuOpenMessage", "InstantReply1", "Forward1", "ForwardasAttachment1", "ForwardToFavourite1",
          "BounceRedirect1", "BounceToFavourite1", "EditMessage1", "AnnotateMessage1", "MenuMakeUnread",
          "MenuMarkRead", "AddtoSubject1", "EditSubjectText1", "MenuEditLocal", "MenuIsSpamMove", "MenuIsSpam",
          "MenuTagSpam", "MenuIsNotSpam", "DeclassifyAsJunk1", "MenuSubtractGood", "BanSubject1", "BanSender1",
          "BanSendersDomain1", "AllowSender1", "AllowDomain1", "EncryptMenu", "DecryptReadMenu", "DecryptPermMenu"})
        items.append({name, 0, selected});
    // Script commands need only the message list, not a selection; both ends of the range are
    // included.
    for (int number = kFirstScriptCommand; number <= kLastScriptCommand; ++number)
        items.append({"", number, list});
    return items;
}
