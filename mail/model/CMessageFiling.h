// Bringing a received or sent message into the store's shape before it is
// appended to a mailbox: attachments become files in the attachments folder
// referred to by "X-Tavo-Attachment" headers, the content type is corrected,
// body lines that would start a new message are protected and the private
// headers are set. Main thread; settings come from StoreSettings().
#pragma once
#include <QByteArrayList>
#include <QString>
#include <QStringList>

class TmsCustomMessage;
class TtwAccount;

// Private headers that came with a message from outside lose their meaning:
// "X-Tavo-*" (but for the parser's "X-Tavo-Decode-Error") and "X-Encrypted-By"
// become "X-Orig-…", and "X-Account" names the account (none: removed).
// Called right after parsing, before the program adds headers of its own.
void RenameIncomingPrivateHeaders(TmsCustomMessage& message, const TtwAccount* account);

// The folder detached attachments go to, with a trailing "/": the configured
// one when it exists, else the data folder.
QString GetAttachmentsFolder();

// Prepares a downloaded message in place. scan is set (never cleared) when an
// attachment's extension is in scanExtensions or that list is blank; detached
// tells whether attachments were saved as files. A failure to save raises
// EInOutError; files saved before it stay.
void PrepareReceivedMessage(TmsCustomMessage& message, const TtwAccount* account, bool& scan, bool& detached,
                            const QString& scanExtensions);
// Prepares the stored copy of a sent message in place.
void PrepareSentMessage(TmsCustomMessage& message, const TtwAccount* account);
// Exactly one "X-Tavo-Encrypt-Auto: 1": the store enciphers the message.
void MarkForAutoEncrypt(TmsCustomMessage& message);
// Whether a detached attachment may overwrite an earlier file of its name.
bool KeepAttachmentName(const QString& fileName);
// Unpacks one multipart/related part: its text goes to bodyLines (html tells
// whether the collected text is HTML), its files into folder and files.
void SaveRelatedPart(const QByteArrayList& partLines, QByteArrayList& bodyLines, QStringList& files, bool& html,
                     const QString& folder);
// Gives the message a Date taken from its first Received header.
void RebuildDateFromReceived(TmsCustomMessage& message);
