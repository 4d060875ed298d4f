// Mailbox files and single message files into the local store.
//
// A foreign mailbox file is read once, line by line, and each message goes to
// the target file as CR LF lines through one open handle: a file without a
// final line break cannot glue its last message to the next import, and a
// failed append is cut back without touching the messages before it. Mail
// from another client's file is outside input like network mail, so its
// private headers are renamed before it is stored.
#include "exchange/CImportRunner.h"

#include "exchange/CImportWriter.h"
#include "foundation/CRepairImport.h"
#include "foundation/CWholeLineStream.h"
#include "foundation/CWorkerThread.h"
#include "foundation/FMailboxFiles.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxFormat.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsMessage.h"

#include <exception>

namespace {

// References that the repair made of "attachment converted:" lines are kept
// only for files inside the attachments folder; others stay as inert text.
void DisarmOutsideReferences(QByteArrayList& lines, const QString& attachmentsFolder)
{
    static const QByteArray kField = QByteArray(PrivateHeaders::kTavoAttachment) + ':';
    for (QByteArray& line : lines) {
        if (line.isEmpty())
            break;
        if (qstrnicmp(line.constData(), kField.constData(), kField.size()) != 0)
            continue;
        QByteArray path = line.mid(kField.size()).trimmed();
        if (path.startsWith('"') && path.endsWith('"') && path.size() >= 2)
            path = path.mid(1, path.size() - 2);
        if (!IsInsideAttachmentFolder(QString::fromUtf8(path), attachmentsFolder))
            line = "X-Orig-" + line.mid(2);
    }
}

// Writers of mbox files quote a body line beginning "From " with ">" (the
// mboxrd kind quotes an already quoted one again): one ">" comes off, and a
// line that then begins "From " takes the store's own escape, a leading blank.
QByteArray UnquotedLine(const QByteArray& line)
{
    qsizetype quotes = 0;
    while (quotes < line.size() && line[quotes] == '>')
        ++quotes;
    if (quotes == 0 || !QByteArrayView(line).sliced(quotes).startsWith("From "))
        return line;
    return quotes == 1 ? ' ' + line.mid(1) : line.mid(1);
}

// The messages of an mbox file, one at a time: each begins at a line starting
// "From "; lines before the first such line belong to no message. A line
// longer than the stream's block is taken whole, as it was written.
class TMboxReader {
public:
    explicit TMboxReader(const QString& fileName) : Stream(fileName) {}

    bool IsOpen() const { return Stream.IsOpen(); }
    QString ErrorString() const { return Stream.ErrorString(); }

    bool Next(QByteArrayList& message)
    {
        message.clear();
        QByteArray line;
        while (Pending.isNull()) {
            if (!Stream.ReadLine(line))
                return false;
            if (IsSeparatorLine(line))
                Pending = line;
        }
        message.append(Pending);
        Pending = QByteArray();
        while (Stream.ReadLine(line)) {
            if (IsSeparatorLine(line)) {
                Pending = line;
                break;
            }
            message.append(UnquotedLine(line));
        }
        return true;
    }

private:
    TWholeLineStream Stream;
    QByteArray Pending;
};

} // namespace

bool TImportRunner::ImportRFCMailbox(const QString& fileName, const QString& target, int mode)
{
    TtwMailbox* mailbox = TargetMailbox(target);
    if (!mailbox)
        return AskContinue(fileName);
    return ImportMboxMessages(fileName, mailbox, mode == 2);
}

bool TImportRunner::ImportMboxMessages(const QString& fileName, TtwMailbox* mailbox, bool repair)
{
    TMboxReader reader(fileName);
    if (!reader.IsOpen())
        return AskContinue(fileName);
    TImportWriter writer(mailbox);
    TmsMessage scratch;
    const QString attachmentsFolder = GetAttachmentsFolder();
    QByteArrayList lines;
    QString error;
    bool failed = false;
    int n = 0;
    try {
        while (!(repair && Canceled()) && reader.Next(lines)) {
            if (repair)
                ShowCounter(++n);
            RenamePrivateHeaderLines(lines, scratch);
            if (repair) {
                try {
                    RepairImportedMessage(lines);
                } catch (const std::exception&) {
                }
                DisarmOutsideReferences(lines, attachmentsFolder);
            }
            if (!writer.Append(lines, repair, &error)) {
                failed = true;
                break;
            }
            if (repair)
                ProcessEvents();
        }
    } catch (const std::exception& e) {
        Cancel.Cancel();
        ShowError(QString::fromUtf8(e.what()));
    }
    if (!writer.Finish(&error))
        failed = true;
    if (writer.Written())
        RelistMailbox(mailbox, writer);
    return !failed || AskContinue(fileName);
}

bool TImportRunner::ImportSingleMessage(const QString& fileName, const QString& target)
{
    TmsMessage message;
    try {
        message.LoadFromFile(fileName);
    } catch (const std::exception&) {
        return false;
    }
    RenameIncomingPrivateHeaders(message, nullptr);
    return AddMessageToMailbox(Tree, message, target, false, false);
}
