// A message given as its raw text, stored in a mailbox as a check would file it.
#pragma once
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"

#include <QBuffer>

inline TIndexItem* StoreMessageText(TtwMailbox& mailbox, QByteArray text)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(buffer);
    return mailbox.AddMessage(&message, false, false);
}
