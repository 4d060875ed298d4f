// Appends imported messages to one mailbox file through a single handle: a
// failed append cut back, and no message past the size the index can
// address. The index is loaded before the first message, so the messages
// written that way get their entries at the end; the caller then lists the
// mailbox again. A mailbox that stores messages otherwise (enciphered, as message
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
    // Entries for what went to the file directly, added to the index and
    // saved; false when the index must be rebuilt by compaction instead.
    bool IndexWritten();
    bool IndexWasLoaded() const { return WasLoaded; }

private:
    // Before the first message: the index loaded, so that the messages
    // written can be added to it.
    void Start();
    bool AddThroughStore(const QByteArrayList& lines, QString* error);

    TtwMailbox* Mailbox;
    bool Direct;
    TMailboxAppender Appender;
    qint64 Size = 0;
    // Where the appended messages begin, when the loaded index ends there.
    qint64 IndexedEnd = -1;
    bool WasLoaded = false;
    bool Started = false;
    bool FWritten = false;
};

// Renames the private headers of one message (its lines, separator first):
// mail from another client's file is outside input like network mail.
void RenamePrivateHeaderLines(QByteArrayList& lines, TmsMessage& scratch);
