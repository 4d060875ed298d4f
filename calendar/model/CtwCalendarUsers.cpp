/*
 * Keeps the calendars with their pairs of record files, and carries out opening, saving, uploading
 * and downloading for them. CalendarUserFromText fills a calendar from its definition, OpenFiles
 * settles the paths and loads both files, and Save writes them before PublishCalendar hands them
 * to ICalendarTransfers. Transfers finish through callbacks that reset the busy flags and hold a
 * plain pointer to the calendar, so it must outlive them. A download only replaces files on disk;
 * ReloadChanged is what brings the new content into a read-only calendar.
 */
#include "calendar/model/CtwCalendarUsers.h"

#include "calendar/model/CvdCustomEvent.h"
#include "calendar/model/CvdResources.h"
#include "foundation/CCommaText.h"
#include "foundation/CScramble.h"
#include "foundation/FtwCommon.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The extension of a file name with its dot ("" when it has none).
QString ExtensionOf(const QString& path)
{
    // Only the file name is searched, so a dot in a folder name does not count: "/a.b/cal" has no
    // extension.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString WithExtension(const QString& path, const QString& extension)
{
    // "/data/Work.pcal" with ".ics" gives "/data/Work.ics"; a path without an extension just gets
    // the new one appended.
    const QString old = ExtensionOf(path);
    return path.left(path.size() - old.size()) + extension;
}

TtwNetworkDetails DetailsFrom(const QStringList& fields, int first)
{
    TtwNetworkDetails details;
    details.Host = fields.at(first);
    details.RemoteFile = fields.at(first + 1);
    details.UserName = fields.at(first + 2);
    details.Password = UnscrambleText(fields.at(first + 3).left(255), kCalendarPasswordKey);
    details.UseSSL = IsTrueText(fields.at(first + 4));
    return details;
}

} // namespace

void CalendarUserFromText(TtwCalendarUser& user, const QString& definition)
{
    QStringList fields = CommaTextToList(definition);
    // Padding makes each fixed position below valid for at(): four leading fields, then five for
    // publishing from 4 and five for subscribing from 9, 14 in all.
    while (fields.size() < kDefinitionFields)
        fields.append(QString());
    user.Name = fields.at(0);
    user.FileName = fields.at(1);
    user.Visible = IsTrueText(fields.at(2));
    // The definition stores whether the calendar may be edited, the opposite of ReadOnly.
    user.ReadOnly = !IsTrueText(fields.at(3));
    user.PublishDetails = DetailsFrom(fields, 4);
    user.SubscribeDetails = DetailsFrom(fields, 9);
}

// --- TtwCalendarUser ---

void TtwCalendarUser::OpenFiles(const QString& calendarFolder, const QString& eventsPath,
                                const QString& recurrencePath)
{
    // ReloadChanged passes EventsPath and RecurrencePath themselves as arguments, so neither
    // member may be changed here before its argument has been read.
    if (!eventsPath.isEmpty()) {
        FileName = eventsPath;
        EventsPath = eventsPath;
        RecurrencePath = recurrencePath.isEmpty() ? eventsPath + u'r' : recurrencePath;
    } else {
        EventsPath = !FileName.isEmpty()
            ? FileName
            : QDir(calendarFolder).filePath(QStringLiteral("Remote %1.pcal").arg(Index));
        RecurrencePath = EventsPath + u'r';
    }
    // The constructors read the files at once. The previous data sets are destroyed, so pointers
    // obtained from EventsFileAt or RecurrenceFileAt before this call are no longer valid.
    EventsFile = std::make_unique<TtwFileDataSet>(EventsPath);
    RecurrenceFile = std::make_unique<TtwFileDataSet>(RecurrencePath);
}

void TtwCalendarUser::CloseFiles()
{
    EventsFile.reset();
    RecurrenceFile.reset();
    ReadOnly = false;
}

bool TtwCalendarUser::Readable() const
{
    return (!EventsFile || EventsFile->Readable()) && (!RecurrenceFile || RecurrenceFile->Readable());
}

QString TtwCalendarUser::ReadError() const
{
    QStringList errors;
    for (const TtwFileDataSet* file : {EventsFile.get(), RecurrenceFile.get()})
        if (file && !file->Readable())
            errors.append(file->ReadError());
    return errors.join(u'\n');
}

bool TtwCalendarUser::Save(ICalendarTransfers* transfers, QString* error)
{
    // An unreadable file was reported when it was loaded; nothing is written over it.
    if (ReadOnly || !Readable())
        return true;
    bool ok = true;
    QStringList errors;
    // A failure in the first file does not stop the second from being written; both messages are
    // reported.
    for (TtwFileDataSet* file : {EventsFile.get(), RecurrenceFile.get()}) {
        QString fileError;
        if (file && !file->Saved && !file->Save(&fileError)) {
            ok = false;
            errors.append(QStringLiteral("%1: %2").arg(file->FileName, fileError));
        }
    }
    if (!ok && error)
        *error = errors.join(u'\n');
    Published = false;
    if (!TransferBusy)
        PublishCalendar(transfers);
    return ok;
}

QList<TCalendarTransferFile> TtwCalendarUser::PublishFiles() const
{
    QList<TCalendarTransferFile> files;
    // The two record files must stay first, because RecordFiles takes the first two entries. With
    // "Work.pcal" locally and "pub/cal.ics" as the remote file, the remote names are pub/cal.pcal,
    // .pcalr, .ics, .htm and .xml.
    for (const QString& local :
         {EventsPath, RecurrencePath, WithExtension(EventsPath, QStringLiteral(".ics")),
          WithExtension(EventsPath, QStringLiteral(".htm")), WithExtension(EventsPath, QStringLiteral(".xml"))})
        files.append({local, WithExtension(PublishDetails.RemoteFile, ExtensionOf(local))});
    return files;
}

QList<TCalendarTransferFile> TtwCalendarUser::RecordFiles() const
{
    return PublishFiles().mid(0, 2);
}

void TtwCalendarUser::PublishCalendar(ICalendarTransfers* transfers)
{
    if (ReadOnly || PublishDetails.Host.isEmpty() || !transfers)
        return;
    // Set before the call, because done may already have run when FtpPut returns; setting it
    // afterwards would leave the calendar busy for good. If no transfer started, the flag is taken
    // back here.
    TransferBusy = true;
    if (!transfers->FtpPut(PublishDetails, PublishFiles(), [this] {
            Published = true;
            TransferBusy = false;
        }))
        TransferBusy = false;
}

void TtwCalendarUser::DownloadFTP(ICalendarTransfers* transfers)
{
    // Reads back from the publishing location and shares TransferBusy with uploads, whereas a
    // subscription has its own flag.
    if (PublishDetails.RemoteFile.isEmpty() || !transfers)
        return;
    TransferBusy = true;
    if (!transfers->FtpGet(PublishDetails, RecordFiles(), [this] { TransferBusy = false; }))
        TransferBusy = false;
}

void TtwCalendarUser::DownloadSubscription(ICalendarTransfers* transfers)
{
    if (SubscribeDetails.RemoteFile.isEmpty() || !transfers)
        return;
    QList<TCalendarTransferFile> files = RecordFiles();
    // RecordFiles names the remote files after the publishing location, so the names are replaced
    // by ones built from the subscribed file.
    for (TCalendarTransferFile& file : files)
        file.Remote = WithExtension(SubscribeDetails.RemoteFile, ExtensionOf(file.Local));
    SubscribeBusy = true;
    if (!transfers->HttpGet(SubscribeDetails, files, [this] { SubscribeBusy = false; }))
        SubscribeBusy = false;
}

bool TtwCalendarUser::ChangedOnDisk() const
{
    return (EventsFile && EventsFile->ChangedOnDisk()) || (RecurrenceFile && RecurrenceFile->ChangedOnDisk());
}

// --- TtwCalendarUsers ---

TtwCalendarUser* TtwCalendarUsers::Add(const QString& name, int index)
{
    // At finds calendars by position, so index should equal the place in the list. The returned
    // pointer survives later additions, since the vector holds pointers, but not Clear or a
    // Truncate that drops the calendar.
    FUsers.push_back(std::make_unique<TtwCalendarUser>(name, index));
    return FUsers.back().get();
}

TtwCalendarUser* TtwCalendarUsers::At(int index) const
{
    return index >= 0 && index < Count() ? FUsers.at(index).get() : nullptr;
}

TtwFileDataSet* TtwCalendarUsers::EventsFileAt(int index) const
{
    TtwCalendarUser* user = At(index);
    return user ? user->EventsFile.get() : nullptr;
}

TtwFileDataSet* TtwCalendarUsers::RecurrenceFileAt(int index) const
{
    TtwCalendarUser* user = At(index);
    return user ? user->RecurrenceFile.get() : nullptr;
}

TtwCalendarUser* TtwCalendarUsers::UserOfEvent(const TvdCustomEvent& item) const
{
    const TvdResource* resource = item.Resource();
    return resource ? At(resource->Index()) : nullptr;
}

TtwFileDataSet* TtwCalendarUsers::EventsFileOfEvent(const TvdCustomEvent& item) const
{
    TtwCalendarUser* user = UserOfEvent(item);
    return user ? user->EventsFile.get() : nullptr;
}

TtwFileDataSet* TtwCalendarUsers::RecurrenceFileOfEvent(const TvdCustomEvent& item) const
{
    TtwCalendarUser* user = UserOfEvent(item);
    return user ? user->RecurrenceFile.get() : nullptr;
}

TtwCalendarUser* TtwCalendarUsers::ReloadChanged(const QString& calendarFolder)
{
    // Only read-only calendars are reopened, as reopening discards what is in memory. One is
    // handled per call, so the caller repeats until it gets null to pick up several changes.
    for (const auto& user : FUsers) {
        if (user->ReadOnly && user->ChangedOnDisk()) {
            user->OpenFiles(calendarFolder, user->EventsPath, user->RecurrencePath);
            return user.get();
        }
    }
    return nullptr;
}

bool TtwCalendarUsers::SaveAll(ICalendarTransfers* transfers, QString* error)
{
    QStringList errors;
    // One calendar's failure does not keep the others from being saved.
    for (const auto& user : FUsers) {
        QString userError;
        if (!user->ReadOnly && !user->Save(transfers, &userError))
            errors.append(userError);
    }
    if (!errors.isEmpty() && error)
        *error = errors.join(u'\n');
    return errors.isEmpty();
}
