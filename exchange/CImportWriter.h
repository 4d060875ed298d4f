// Appends imported messages to one mailbox file through a single handle: a
// failed append cut back, and no message past the size the index can
// address. The caller lists the mailbox again when something was written
// that way. A mailbox that stores messages otherwise (enciphered, as message
// files) takes each message through its own filing instead.
#pragma once
#include "foundation/CMailboxAppender.h"
#include "mail/model/CmsMessage.h"

#include <QByteArrayList>

class TtwMailbox;

class TImportWriter {
public:
    explicit TImportWriter(TtwMailbox* mailbox);

    // lines: one message, its "From " separator first. With escape, control
    // characters are escaped as the store does for foreign files.
    bool Append(const QByteArrayList& lines, bool escape, QString* error);
    bool Finish(QString* error);
    // Something went to the file directly: its index is due again.
    bool Written() const { return FWritten; }

private:
    bool AddThroughStore(const QByteArrayList& lines, QString* error);

    TtwMailbox* Mailbox;
    bool Direct;
    TMailboxAppender Appender;
    qint64 Size = 0;
    bool FWritten = false;
};

// Renames the private headers of one message (its lines, separator first):
// mail from another client's file is outside input like network mail.
void RenamePrivateHeaderLines(QByteArrayList& lines, TmsMessage& scratch);
