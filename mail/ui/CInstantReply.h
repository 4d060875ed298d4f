// The instant reply: text typed under a message goes out at once as a reply
// to that message, without a composer window.
#pragma once

class QString;
class TIndexItem;
class TMailController;
class TmsMessage;
struct TCommandSender;

// The entry is marked replied only while the message list still holds it: a
// message window outlives the listing of its folder.
void SendInstantReply(TMailController& mail, const TCommandSender& sender, const TmsMessage& message,
                      TIndexItem* item, const QString& text);
