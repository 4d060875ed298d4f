// The Outlook Express store into the local store: one mailbox per folder file.
#include "exchange/CImportRunner.h"

#include "exchange/CImportWriter.h"
#include "exchange/COEStore.h"
#include "foundation/CDataPaths.h"
#include "foundation/CWorkerThread.h"
#include "foundation/FProcs.h"
#include "foundation/FTavoStream.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CMailboxFormat.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsMessage.h"

#include <QFileInfo>

namespace {

// A message text of the store as the lines of a stored message: CR LF lines
// behind a separator made from its sender and date; none for a text of two
// bytes or less.
QByteArrayList StoredOELines(const QByteArray& text)
{
    // Line ends are made uniform first, because the search for the end of the headers below looks
    // for CR LF pairs.
    const QByteArray crlf = CrLfLines(text);
    if (crlf.size() <= 2)
        return {};
    // The headers end at the first empty line; a text without one is taken as headers throughout,
    // so a message with no body still yields its sender and date.
    const qsizetype end = crlf.indexOf("\r\n\r\n");
    const QByteArrayList headers = SplitMessageLines(end < 0 ? crlf : crlf.left(end));
    const QString sender = GetEmailAddress(GetHeaderField(headers, QStringLiteral("From:")));
    return SplitMessageLines(FrameStoredMessage(crlf, sender, GetHeaderField(headers, QStringLiteral("Date:"))));
}

// The standard folders of a whole target name, any case, extension removed.
QString OETargetName(const QString& target)
{
    QString name = target.isEmpty() ? QStringLiteral("In") : target;
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot counts only in the last path component: "Old\Sent Items.dbx" loses ".dbx", while in
    // "a.b\Inbox" the dot at 1 lies before the "\" at 3 and stays.
    if (dot > name.lastIndexOf(u'\\'))
        name.truncate(dot);
    static const struct {
        const char* Foreign;
        const char* Ours;
    } kNames[] = {{"inbox", "In"}, {"sent items", "Sent"}, {"deleted items", "Trash"},
                  {"drafts", "Draft"}, {"outbox", "Out"}};
    // The whole path is compared, so "Inbox.dbx", cut to "Inbox", turns into "In", but "Old\Inbox"
    // keeps its name.
    for (const auto& n : kNames)
        if (name.compare(QLatin1String(n.Foreign), Qt::CaseInsensitive) == 0)
            return QLatin1String(n.Ours);
    return name;
}

} // namespace

// A file that cannot be opened is reported here and still answers true; false means the import was
// stopped at the continue question.
bool TImportRunner::ImportOEMailbox(const QString& fileName, const QString& folderName, const QString& target)
{
    QString error;
    const TOEImportResult result = ImportOEFile(fileName, folderName, target, &error);
    if (result == TOEImportResult::AccessError)
        ShowError(QStringLiteral("Cannot access mailbox: ") + fileName);
    return result != TOEImportResult::Stopped;
}

// Done also covers a cancelled run and failures passed over with Yes. AccessError is left to the
// caller to report, as nothing is shown here for it.
TImportRunner::TOEImportResult TImportRunner::ImportOEFile(const QString& fileName, const QString& folderName,
                                                           const QString& target, QString* error)
{
    const QString folder = folderName.isEmpty() ? QFileInfo(fileName).completeBaseName() : folderName;
    const QString mailbox = OETargetName(target);
    ShowMailbox(mailbox);
    if (folder.isEmpty())
        return TOEImportResult::Done;
    // The file is opened before the target mailbox is looked up: that lookup creates a missing
    // mailbox, and an unreadable file would leave an empty one behind.
    TOEFile file;
    if (!file.Open(fileName, error))
        return TOEImportResult::AccessError;
    TOEIndex index;
    ReadOEIndex(file, fileName, index);
    TtwMailbox* box = TargetMailbox(mailbox);
    if (!box)
        return AskContinue(mailbox) ? TOEImportResult::Done : TOEImportResult::Stopped;
    TImportWriter writer(box);
    TmsMessage scratch;
    QString appendError;
    bool stopped = false;
    int handled = 0;
    for (const Toe5_MessageInfo& record : index.Messages) {
        if (Canceled())
            break;
        // The counter starts at 0 and moves for a record skipped below as empty, too.
        ShowCounter(handled++);
        QByteArrayList lines = StoredOELines(ReadOEMessageText(file, record.MessageOffset));
        if (lines.isEmpty())
            continue;
        RenamePrivateHeaderLines(lines, scratch);
        // Yes goes on with the next record; No ends the loop but not the method, as the writer
        // must still be finished and the mailbox relisted.
        if (!writer.Append(lines, false, &appendError) && !AskContinue(mailbox)) {
            stopped = true;
            break;
        }
        ProcessEvents();
    }
    // Finish stands first in the condition so that it runs even after a stop; the question is not
    // put again once the answer was No.
    if (!writer.Finish(&appendError) && !stopped)
        stopped = !AskContinue(mailbox);
    // Messages written before a stop or cancel are in the file already, so they are listed on
    // those paths too.
    if (writer.Written())
        RelistMailbox(box, writer);
    return stopped ? TOEImportResult::Stopped : TOEImportResult::Done;
}

bool TImportRunner::ScanOE(const QString& storeFolder, const QString& targetFolder)
{
    const QString store = DataPaths::ResolveDataPath(storeFolder);
    const QString folders = store.isEmpty() ? QString() : DataPaths::FindEntryIgnoringCase(store, QStringLiteral("folders.dbx"));
    // Folder and entry name are joined without a separator, so the resolved path must end with
    // one. A store without folders.dbx has nothing to import and is no error.
    if (folders.isEmpty() || !QFileInfo(store + folders).isFile())
        return true;
    QString target = targetFolder;
    if (!PrepareTargetFolder(target))
        return AskContinue(target);
    TOEIndex index;
    if (!ReadOEIndex(store + folders, index)) {
        ShowError(QStringLiteral("Cannot access the mailboxes, make sure that\r")
                  + QStringLiteral("Outlook Express is not currently running."));
        return true;
    }
    for (const Toe5_FolderInfo& info : index.Folders) {
        if (Canceled())
            break;
        // A name from the store is one file name inside the store and one
        // mailbox name inside the mail folder, or nothing.
        if (!IsValidFileName(info.FileName)) {
            ShowError(QStringLiteral("Cannot access mailbox: ") + info.FileName);
            break;
        }
        const QString found = DataPaths::FindEntryIgnoringCase(store, info.FileName);
        const QString path = store + (found.isEmpty() ? info.FileName : found);
        // The target name still carries the extension, which ImportOEFile cuts: "Sent Items.dbx"
        // gives "Sent" for an empty target folder, but "Old\Sent Items" for the folder "Old".
        const TOEImportResult result = ImportOEFile(path, info.FileName, target + info.FileName, nullptr);
        // A folder file that cannot be opened ends the scan, yet the result stays true; only
        // Stopped is passed on as false.
        if (result == TOEImportResult::AccessError) {
            ShowError(QStringLiteral("Cannot access mailbox: ") + info.FileName);
            break;
        }
        if (result == TOEImportResult::Stopped)
            return false;
    }
    return true;
}
