#include "mail/ui/CInstantReply.h"

#include "mail/ui/CMailController.h"
#include "mail/ui/CResendBuilder.h"
#include "mail/ui/FIndex.h"

void SendInstantReply(TMailController& mail, const TCommandSender& sender, const TmsMessage& message,
                      TIndexItem* item, const QString& text)
{
    // The resend may change the window's message; it works on its own copy.
    TmsMessage source;
    source.Assign(message);
    TResendRequest request;
    request.Kind = akReply;
    request.Source = &source;
    request.InstantText = text;
    request.FromWindow = true;
    const TFrmIndex* list = mail.MessageList();
    mail.Resend(sender, request, list && list->ItemList.contains(item) ? item : nullptr);
}
