// What a message document reads outside the message, copied on the main
// thread before its job starts: the settings and skin, the folders, the
// sender and recipients with their address-book links, the message's server
// flags and account, the variable sources of control strips.
#pragma once
#include "mail/ui/CMessageDocument.h"

class IMailFrame;
class TIndexItem;
class TmsMessage;

// The window's switches for one display.
struct TDisplaySwitches {
    bool RawView = false;
    bool HeaderBlock = true;
    bool Sanitize = false;
    bool StripHtml = false;
    QStringList HighlightTerms;
    int ViewerWidth = 0;
};

TDocumentInput MakeDocumentInput(const IMailFrame& main, TmsMessage& message, const TIndexItem* item,
                                 const TDisplaySwitches& switches);
