// Repair of messages read from other clients' mailbox files, before they are
// parsed and stored.
#pragma once
#include <QByteArrayList>

// lines holds one message, optionally beginning with its "From " separator
// line. Adds a Date header from the separator when the message has none,
// turns trailing "attachment converted:" lines into "X-Tavo-Attachment"
// headers, and relabels a multipart Content-Type whose body holds no
// boundary line at all as text/plain or text/html.
void RepairImportedMessage(QByteArrayList& lines);
