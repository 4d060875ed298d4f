#include "mail/transport/CSentOutItem.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

bool IsSentStatus(const QString& status)
{
    return status.contains(u'S');
}

bool SettleSentOutItem(TtwMailbox& out, TIndexItem* item, bool stored, QString* error)
{
    if (!item)
        return stored;
    if (stored) {
        out.DeleteMessage(item);
        return true;
    }
    TmsMessage message;
    out.LoadMessage(item, &message, false);
    DeleteHeaderField(message.Headers, QStringLiteral("Status"));
    DeleteHeaderField(message.Headers, QStringLiteral("Status"));
    SetHeaderField(message.Headers, QStringLiteral("Status"), QStringLiteral("S"));
    out.RewriteMessage(item, &message);
    if (error)
        *error = QStringLiteral("the copy in Sent could not be written");
    return false;
}
