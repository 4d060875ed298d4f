// The message window as the program opens it for a message that belongs to no
// folder (a message file named by the user, the command line or a second
// start): read-only, without up, down or delete. The message window's unit
// implements it; app/ binds it. Until then such messages open nothing.
#pragma once
#include <QString>

class TmsMessage;

// What the window takes from the frame when it opens.
struct TFileMessageView {
    QString Caption;     // subject + ", from " + sender name
    QString MenuCaption; // the "&Window" menu's item
    bool ShowImages = true;
    bool SanitizeHTML = false;
    bool StripHTML = false;
};

class IMessageWindowOpener {
public:
    virtual ~IMessageWindowOpener() = default;
    // Shows the message in a new window with its "&Window" menu item; false
    // when no window could be made.
    virtual bool OpenFileMessageWindow(TmsMessage& message, const TFileMessageView& view) = 0;
};

// The bound opener, or null.
IMessageWindowOpener* MessageWindowOpener();
IMessageWindowOpener* SetMessageWindowOpener(IMessageWindowOpener* opener);
