// The ".eml" store and the cipher step of a mailbox. Until message files and
// enciphered messages are built, a mailbox keeps every message in its ".mbx"
// file and stores messages as they are.
#include "mail/model/CMailbox.h"

TIndexItem* TtwMailbox::StoreAsEml(TmsMessage*, TIndexItem*, bool, bool)
{
    LastError = QStringLiteral("Message files are not available.");
    return nullptr;
}

bool TtwMailbox::CryptMessage(TmsMessage*, bool) { return true; }
