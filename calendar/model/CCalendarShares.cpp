// Calendars beyond the main one: read from their definitions at every load,
// saved and uploaded with their copies when published.
#include "calendar/model/CFrmCalendarDB.h"

#include "foundation/CCommaText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCalendarStorage)

namespace {

const char kViewerProgram[] = "CalPeek.exe";

// Looks for the dot in the file name alone, so a dot in a folder does no harm: "a.b/team.pcal" is
// cut to 13 - (9 - 4) = 8 characters, "a.b/team", while "a.b/team" stays whole.
QString WithoutExtension(const QString& path)
{
    const QFileInfo info(path);
    const qsizetype dot = info.fileName().lastIndexOf(u'.');
    return dot < 0 ? path : path.left(path.size() - (info.fileName().size() - dot));
}

} // namespace

void TFrmCalendarDB::LoadAdditionalUsers()
{
    // Made anew from the definitions at every load; the main calendar stays.
    CalendarUsers.Truncate(1);
    const QStringList definitions = CommaTextToList(FHost.SharedCalendars().AdditionalCalendars);
    // Index 0 belongs to the main calendar, so the first definition becomes calendar 1.
    for (int i = 0; i < definitions.size(); ++i)
        AddResource(definitions.at(i), i + 1);
    // AddResource only adds resources. When there are fewer definitions than at the last load, the
    // surplus ones go here.
    TrimResources(CalendarUsers.Count());
}

void TFrmCalendarDB::AddResource(const QString& definition, int index)
{
    TtwCalendarUser* user = CalendarUsers.Add(QString(), index);
    CalendarUserFromText(*user, definition);
    const bool readOnly = user->ReadOnly;
    // The series file is named after the events file with an "r" added, as "team.pcal" and
    // "team.pcalr"; without a file name both stay empty.
    user->OpenFiles(FHost.CalendarFolder(), user->FileName,
                    user->FileName.isEmpty() ? QString() : user->FileName + u'r');
    TvdResource* resource = ResourceAt(index);
    resource->SetCaption(user->Name);
    TvdResourceHeaders& headers = resource->ResourceHeaders();
    if (headers.Count() > 0) {
        headers.GetItem(0)->SetCaptions({user->Name});
        headers.GetItem(0)->SetCaptionVisible(true);
    }
    resource->StyleIndex = 0;
    resource->SetReadonly(readOnly);
    resource->SetVisible(user->Visible);
}

// True also when there is nothing to publish: no user, a read-only calendar, or a main calendar
// without a shared file. Otherwise the result is that of Save alone; the copies are attempted even
// after a failed save and do not change it.
bool TFrmCalendarDB::PublishIfNeeded(TtwCalendarUser* user, QString* error)
{
    if (!user || user->ReadOnly)
        return true;
    const TSharedCalendarSettings shared = FHost.SharedCalendars();
    if (user->Index == 0 && shared.MainCalendarFile.isEmpty())
        return true;
    const bool saved = user->Save(FHost.Transfers(), error);
    if (shared.PublishICalendar)
        WritePublishCopies(*user);
    if (shared.ViewerCopy)
        CopySiblingViewer(*user);
    return saved;
}

void TFrmCalendarDB::WritePublishCopies(TtwCalendarUser& user)
{
    const TSharedCalendarSettings shared = FHost.SharedCalendars();
    // Repeats the test of PublishIfNeeded because SaveResources calls this directly for every
    // calendar, including read-only ones.
    if (user.ReadOnly || (user.Index == 0 && shared.MainCalendarFile.isEmpty()))
        return;
    const QString base = WithoutExtension(user.EventsPath);
    if (shared.PublishICalendar)
        FHost.ExportCalendar(user.Index, base + QStringLiteral(".ics"), false);
    if (shared.PublishHtml)
        FHost.ExportCalendarHTML(user.Index, base + QStringLiteral(".htm"));
    if (shared.PublishRss)
        FHost.ExportCalendarRSS(user.Index, base + QStringLiteral(".xml"));
}

void TFrmCalendarDB::CopySiblingViewer(TtwCalendarUser& user)
{
    const TSharedCalendarSettings shared = FHost.SharedCalendars();
    if (user.ReadOnly || (user.Index == 0 && shared.MainCalendarFile.isEmpty()))
        return;
    const QString source = QDir(FHost.DataFolder()).filePath(QLatin1String(kViewerProgram));
    const QString target = QFileInfo(user.EventsPath).dir().filePath(QLatin1String(kViewerProgram));
    // A viewer already at the target is left as it is, and a failed copy is only logged, so
    // neither affects the saving of the calendar.
    if (QFileInfo::exists(source) && !QFileInfo::exists(target) && !QFile::copy(source, target))
        qCWarning(lcCalendarStorage) << "could not copy the calendar viewer to" << target;
}
