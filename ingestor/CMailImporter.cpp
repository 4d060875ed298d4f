/*
 * Runs an import from Outlook into mailbox files. Import takes either all stores or one chosen
 * folder, with the sent and draft folders on request; both ways lead to ImportFolder, which stores
 * the items of a folder and comes back to itself through ImportSubfolders. The default folder
 * names must be read first, because MailboxFileName compares paths with them, and Depth tells it
 * how deep the walk is. Outlook errors are caught per store, folder and item and reported, so the
 * run goes on with the next one.
 */
#include "ingestor/CMailImporter.h"

#include "foundation/CDataPaths.h"

#include "foundation/CMailboxAppender.h"
#include "foundation/CReplaceFile.h"
#include "ingestor/CImportUtils.h"
#include "mail/model/CmsLibraryErrors.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

#include <QBuffer>
#include <QDir>

namespace {

// Entry i here belongs to entry i of kDefaultFolders, and DefaultNames uses the same order.
const char* const kSystemNames[5] = {"In", "Out", "Draft", "Sent", "Trash"};
const int kDefaultFolders[5] = {olFolderInbox, olFolderOutbox, olFolderDrafts, olFolderSentMail, olFolderDeletedItems};

bool IsMailClass(const QString& messageClass)
{
    // The match is exact: a subclass such as "IPM.Note.Custom" does not count as plain mail.
    return messageClass == u"IPM.Note" || messageClass == u"IPM.Message";
}

// The folder of the target file and its name without ".mbx", as a path.
QString TargetBase(const QString& target)
{
    // "/mail/Old.MBX" gives "/mail/Old"; the callers add their own suffix or a slash.
    const QFileInfo info(target);
    QString name = info.fileName();
    name.remove(QStringLiteral(".mbx"), Qt::CaseInsensitive);
    return info.path() + u'/' + name;
}

QString ErrorClassName(const std::exception& e)
{
    if (dynamic_cast<const EOutlookError*>(&e))
        return QStringLiteral("EOutlookError");
    if (dynamic_cast<const EInOutError*>(&e))
        return QStringLiteral("EInOutError");
    return dynamic_cast<const EmsLibraryError*>(&e) ? QStringLiteral("EmsLibraryError") : QStringLiteral("Exception");
}

// rmdir refuses a folder with entries, so this takes away only a folder in which nothing was
// stored.
void RemoveIfEmpty(const QString& path) { QDir().rmdir(path); }

// The encoded message with the mailbox's separator in front; lines that would
// still start a new message are protected.
QByteArrayList MailboxLines(TmsMessage& message, const QByteArray& separator)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    message.SaveToStream(buffer);
    QByteArray text = buffer.data();
    // Without this the split would give an empty last line after the final line break.
    if (text.endsWith("\r\n"))
        text.chop(2);
    QByteArrayList lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("From "))
            line.prepend('>');
    }
    // The separator itself begins with "From ", so it is added after the loop; before it, it would
    // get a ">" and no longer part the messages.
    lines.prepend(separator);
    return lines;
}

} // namespace

QString EscapeFromLines(const QString& text)
{
    QStringList lines = text.split(LineBreaks());
    // A text ending in a line break splits into one empty line too many. "a\nFrom b\n" therefore
    // gives two lines, "a" and ">From b", and an empty text gives a single line break.
    if (!lines.isEmpty() && lines.last().isEmpty() && text.endsWith(u'\n'))
        lines.removeLast();
    QString result;
    for (const QString& line : lines)
        result += (line.startsWith(QLatin1String("From ")) ? u">" + line : line) + QStringLiteral("\r\n");
    return result;
}

TMailImporter::TMailImporter(IOutlookSource& source, const QString& logFolder)
    : TOutlookItemImporter(source, QStringLiteral("TMailImporter"), logFolder)
{
}

bool TMailImporter::Import()
{
    if (!BeginRun())
        return false;
    // The counters are reset here so that the same object can run again.
    FolderCount = StoreCount = MessageCount = 0;
    // Must come before the first ImportFolder, which looks these names up.
    ReadDefaultFolderNames();
    Depth = 0;
    if (AllFolders)
        ImportAllStores();
    else
        ImportChosenFolder();
    // Milliseconds divided by 86400000 are days, the unit ElapsedTimeText takes.
    AddMessage(QStringLiteral("Import took %1.")
                   .arg(ElapsedTimeText((QDateTime::currentMSecsSinceEpoch() - StartedMs) / 86400000.0)));
    State = Done;
    return true;
}

void TMailImporter::ReadDefaultFolderNames()
{
    for (int i = 0; i < 5; ++i) {
        try {
            auto folder = Source.DefaultFolder(kDefaultFolders[i]);
            // Sanitized like the names in ChildPath, otherwise a default folder with a slash in
            // its name would not match its own path. A missing or failing folder leaves an empty
            // name, which MailboxFileName does not match.
            DefaultNames[i] = folder ? SanitizeFileName(folder->Name()) : QString();
        } catch (const EOutlookError& e) {
            DefaultNames[i].clear();
            LogException("DefaultFolder", e);
        }
    }
}

void TMailImporter::ImportAllStores()
{
    LogDetail(QStringLiteral("Processing All Mail Folders"), {});
    // The slash marks a folder instead of a mailbox: "/m/All.mbx" becomes "/m/All/", and
    // ImportFolder then takes the mailbox name from the store.
    const QString target = TargetBase(FolderPair.Target) + u'/';
    QDir().mkpath(target);
    const int stores = Source.StoreCount();
    for (int s = 1; s <= stores && IsRunning(); ++s) {
        try {
            auto store = Source.Store(s);
            Counted = AddEstimate(*store, true);
            // With three or more stores each one gets a folder of its own. Depth starts at 1
            // there, so an Inbox directly in the store is at depth 2 and keeps its name. With one
            // or two stores the same Inbox is at depth 1 and becomes "In".
            if (stores > 2) {
                Depth = 1;
                ImportFolder(*store, ChildPath(target, store->Name()));
                Depth = 0;
            } else {
                ImportFolder(*store, target);
            }
        } catch (const EOutlookError& e) {
            // The error skipped the reset above, and the next store must not start one level too
            // deep.
            Depth = 0;
            LogException("ImportFolder", e);
        }
        Tracker.StepIt();
        ++StoreCount;
    }
    RemoveIfEmpty(target);
    AddMessage(QStringLiteral("Successfully imported %1 messages from %2 folders in %3 stores.")
                   .arg(MessageCount)
                   .arg(FolderCount)
                   .arg(StoreCount));
}

void TMailImporter::ImportChosenFolder()
{
    const QString path = TargetBase(FolderPair.Target);
    // Only the parent folder is made; the last part of the path names the mailbox file.
    QDir().mkpath(QFileInfo(path).path());
    try {
        auto folder = FolderPair.HasFolder() ? FolderPair.Folder : Source.DefaultFolder(olFolderInbox);
        Counted = AddEstimate(*folder, Recurse);
        ImportFolder(*folder, path);
    } catch (const EOutlookError& e) {
        LogException("ImportFolder", e);
    }
    // The special folders go into a folder named after the target: with "/m/Old.mbx" the sent mail
    // is written below "/m/Old/". Depth is 0 again here, so it can become "Sent.mbx".
    if (SpecialFolders)
        ImportSpecialFolders(path + u'/');
    if (Recurse || SpecialFolders)
        AddMessage(QStringLiteral("Successfully imported %1 messages from %2 folders.").arg(MessageCount).arg(FolderCount));
    else
        AddMessage(QStringLiteral("Successfully imported %1 messages.").arg(MessageCount));
}

void TMailImporter::ImportSpecialFolders(const QString& path)
{
    LogDetail(QStringLiteral("Processing Special Mail Folders"), {});
    QDir().mkpath(path);
    const std::pair<int, const char*> kSpecial[] = {{olFolderSentMail, "Default Sent Mail Folder"},
                                                    {olFolderDrafts, "Default Draft Mail Folder"}};
    for (const auto& [kind, label] : kSpecial) {
        if (!IsRunning())
            break;
        try {
            auto folder = Source.DefaultFolder(kind);
            // An Outlook profile without this default folder is passed over silently.
            if (!folder)
                continue;
            Counted = AddEstimate(*folder, false);
            Tracker.SetMessage(QStringLiteral("Importing %1...").arg(QLatin1String(label)));
            ImportFolder(*folder, ChildPath(path, folder->Name()));
        } catch (const EOutlookError& e) {
            LogException("ImportFolder", e);
        }
    }
    RemoveIfEmpty(path);
}

QString TMailImporter::MailboxFileName(const QString& path) const
{
    const int slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    // Only the last part of the path is compared: at depth 1 "/m/All/Inbox" becomes "/m/All/In"
    // when the Inbox has that name. Deeper folders keep theirs, so a nested folder also called
    // "Inbox" does not end up in the system mailbox.
    if (Depth <= 1 && !name.isEmpty())
        for (int i = 0; i < 5; ++i)
            if (name == DefaultNames[i])
                return path.left(slash + 1) + QLatin1String(kSystemNames[i]);
    return path;
}

// Sorla keeps one of two mailboxes whose names differ only in letter case, so
// a folder whose name matches an earlier one that way joins its mailbox and
// folder, as on Outlook's own file system.
QString TMailImporter::ChildPath(const QString& folder, const QString& outlookName) const
{
    const QString name = SanitizeFileName(outlookName);
    // The mailbox is looked up before the folder. With "inbox.mbx" present, "Inbox" gives "inbox",
    // as chopped(4) takes off ".mbx".
    const QString mailbox = DataPaths::FindEntryIgnoringCase(folder, name + QStringLiteral(".mbx"));
    if (!mailbox.isEmpty())
        return folder + mailbox.chopped(4);
    // An Outlook folder that held nothing but subfolders has left a directory and no mailbox, so
    // the directory decides the letter case.
    const QString subfolder = DataPaths::FindEntryIgnoringCase(folder, name);
    return folder + (subfolder.isEmpty() ? name : subfolder);
}

void TMailImporter::ImportFolder(IOutlookFolder& folder, const QString& targetPath)
{
    Tracker.ResetCurrent();
    const QString display = FolderDisplayPath(folder);
    Tracker.SetMessage(QStringLiteral("Importing %1...").arg(display));
    // If the count fails, the error leaves before anything is stored; the caller logs it and the
    // subfolders are not visited either.
    const int count = folder.ItemCount();
    // The new name is for the mailbox alone. Subfolders still go below targetPath, so "In.mbx" can
    // stand beside a folder "Inbox".
    QString mailbox = MailboxFileName(targetPath);
    // A store's own top folder: its mailbox is named after the store.
    if (mailbox.endsWith(u'/'))
        mailbox = ChildPath(mailbox, folder.Name());
    const bool readable = CanReadFolder(folder);
    if (!readable)
        AddMessage(QStringLiteral("Cannot read the folder [%1]. It has been skipped.").arg(display));
    const bool mail = IsMailClass(folder.DefaultMessageClass());
    if (!mail)
        AddMessage(QStringLiteral("Skipping non-Mail folder [%1].").arg(display));
    else
        LogDetail(QStringLiteral("Importing Folder"), display);
    const bool imported = readable && mail;
    AccountFolder(count, imported);
    if (imported)
        ImportItems(folder, mailbox, display, count);
    // Asked for skipped folders too, so that mail folders below an unreadable or non-mail folder
    // are still reached.
    if (WantsSubfolders(folder))
        ImportSubfolders(folder, targetPath);
    LogDetail(QStringLiteral("Done Importing Folder"), display);
}

void TMailImporter::ImportItems(IOutlookFolder& folder, const QString& mailbox, const QString& path, int count)
{
    // The notices name the message stored before the faulty one; without clearing, the first item
    // would be reported after a message of another folder.
    PreviousFrom.clear();
    PreviousSubject.clear();
    PreviousDate.clear();
    // Opened at the first message stored; one handle for the whole folder.
    std::unique_ptr<TMailboxAppender> box;
    int skipped = 0;
    for (int i = 1; i <= count && IsRunning(); ++i) {
        LogDetail(QStringLiteral("Importing Item"), QStringLiteral("%1 of %2").arg(i).arg(count));
        // Reading, building and storing share one handler, so a failure in any of them costs this
        // item and the loop continues.
        try {
            auto item = folder.Item(i);
            if (!CanReadWrapper(*item)) {
                AddMessage(QStringLiteral("Cannot read the message following From[%1] Subject[%2] Date[%3] in folder "
                                          "[%4]. It has been skipped.")
                               .arg(PreviousFrom, PreviousSubject, PreviousDate, path));
            } else if (IsMailClass(ReadStringField(*item, OutlookTags::PR_MESSAGE_CLASS, QStringLiteral("PR_MESSAGE_CLASS")))) {
                StoreMessage(*item, mailbox, box);
            } else {
                ++skipped;
            }
        } catch (const std::exception& e) {
            AddMessage(QStringLiteral("Error reading the message following From[%1] Subject[%2] Date[%3] in folder[%4]. "
                                      "It has been skipped. Error message class is [%5] and the message is [%6].")
                           .arg(PreviousFrom, PreviousSubject, PreviousDate, path,
                                ErrorClassName(e),
                                QString::fromStdString(e.what())));
        }
        Tracker.StepIt();
    }
    QString error;
    // Also reached after a stopped run, so messages already appended are finished. box is empty
    // when no message was stored, and then no mailbox file has been touched here.
    if (box && !box->Finish(&error))
        AddMessage(QStringLiteral("%1 [%2]").arg(error, mailbox + QStringLiteral(".mbx")));
    if (skipped)
        AddMessage(QStringLiteral("Skipped %1 items that are not plain mail in folder [%2].").arg(skipped).arg(path));
}

void TMailImporter::StoreMessage(IOutlookItem& item, const QString& mailbox, std::unique_ptr<TMailboxAppender>& box)
{
    // Built before the mailbox is opened: an item that cannot be turned into a message leaves no
    // backup, marker or mailbox behind.
    std::unique_ptr<TmsMessage> message = BuildMessage(item);
    const QByteArrayList lines = MailboxLines(*message, SeparatorLine());
    // First message of the folder: backup, then marker, then appender. When a step throws, box
    // stays empty and the next message tries all of them again.
    if (!box) {
        const QString mbx = mailbox + QStringLiteral(".mbx");
        // The previous content stays as the backup until the next run that adds to it.
        if (QFile::exists(mbx)) {
            QFile old(mbx);
            if (!old.open(QIODevice::ReadOnly) || !ReplaceFile(mailbox + QStringLiteral(".~mbx"), old.readAll()))
                throw EInOutError(QStringLiteral("Could not write the backup of the mailbox"));
        }
        QFile marker(mailbox + QStringLiteral(".compress"));
        if (!marker.open(QIODevice::WriteOnly))
            throw EInOutError(QStringLiteral("Could not write the mailbox marker"));
        box = std::make_unique<TMailboxAppender>(mbx);
    }
    // One wait for the disk per folder, in ImportItems, instead of one per message.
    QString error;
    if (!box->Append(lines, false, false, &error))
        throw EInOutError(error);
    // Set only after the append succeeded, so notices and MessageCount refer to messages that were
    // handed to the mailbox.
    PreviousFrom = message->Sender.Address;
    PreviousSubject = message->Subject;
    PreviousDate = GetHeaderField(message->Headers, QStringLiteral("Date"));
    ++MessageCount;
}

QByteArray TMailImporter::SeparatorLine()
{
    // Made again only when the second changes: the zone lookup behind it
    // reads the system's zone files every time.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // SeparatorSecond starts at -1, so the first call builds the text; messages stored within the
    // same second share it.
    if (now != SeparatorSecond) {
        SeparatorSecond = now;
        SeparatorText = "From ???@??? " + SeparatorDateText(QDateTime::fromSecsSinceEpoch(now)).toLatin1();
    }
    return SeparatorText;
}

bool TMailImporter::WantsSubfolders(IOutlookFolder& folder)
{
    // A run over all stores descends everywhere, whatever Recurse says.
    if (AllFolders)
        return true;
    if (!Recurse)
        return false;
    try {
        const TOutlookValue value = folder.Property(OutlookTags::PR_SUBFOLDERS);
        return value.Int != 0;
    } catch (const EOutlookError&) {
        return false;
    }
}

void TMailImporter::ImportSubfolders(IOutlookFolder& folder, QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    const int count = folder.FolderCount();
    for (int j = 1; j <= count && IsRunning(); ++j) {
        // Made again in each round, because RemoveIfEmpty below deletes the folder when the
        // previous subfolder stored nothing.
        QDir().mkpath(path);
        // Raised before the try and lowered after the handler, so an Outlook error in a subfolder
        // does not shift the depth of those that follow.
        ++Depth;
        try {
            auto sub = folder.Folder(j);
            ImportFolder(*sub, ChildPath(path, sub->Name()));
        } catch (const EOutlookError& e) {
            LogException("ImportFolder", e);
        }
        --Depth;
        RemoveIfEmpty(path);
        Tracker.StepIt();
        ++FolderCount;
    }
}
