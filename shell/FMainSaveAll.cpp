// TFrmMain: saving everything that changed at once, the PIM data files and
// the cache limit. Every step runs on its own: a failure is logged and
// recorded, and the next step still runs.
#include "shell/FMain.h"

#include "foundation/CIniFile32.h"
#include "mail/model/CMailbox.h"
#include "shell/IUiServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace {

// Joins by plain concatenation, so calendarFolder must already end in a path separator: "Cal/"
// gives "Cal/Planner.ini", while "Cal" would give "CalPlanner.ini".
QString PlannerFile(const QString& calendarFolder) { return calendarFolder + QStringLiteral("Planner.ini"); }

} // namespace

// Overwrites both fields on each call. With no folder shown the path becomes empty and the flag
// false, so an earlier folder does not linger in the settings.
void TFrmMain::RecordShownFolder()
{
    const TtwMailbox* shown = FUi.ShownMailbox();
    Settings.SaveState.OpenFolderPath = shown ? shown->GetPath(false, true) : QString();
    Settings.SaveState.OpenFolderProtected = shown && shown->Protected;
}

void TFrmMain::SaveAllInformation()
{
    // Has to come before SaveIni, which would otherwise write the folder recorded by an earlier
    // call.
    RecordShownFolder();
    SaveStep(SettingsFileName, [this](QString* e) { return Settings.SaveIni(e); });
    SaveDatabases();
    SaveInfo();
}

// True when no step in here added to FSaveFailures. Only growth counts: if the settings step
// already left one entry, before is 1, and a clean run ends at 1 and still returns true.
bool TFrmMain::SaveDatabases()
{
    const qsizetype before = FSaveFailures.size();
    if (FPositionFile)
        SaveStep(QStringLiteral("position.ini"), [this](QString* e) { return SavePositionFile(e); });
    SaveStep(QStringLiteral("address history"), [this](QString* e) { return FServices.TextLists->SaveEmailHistory(e); });
    SaveStep(QStringLiteral("calendars"), [this](QString* e) { return FServices.Calendar->SaveCalendars(e); });
    SaveStep(QStringLiteral("Planner.ini"),
             [this](QString* e) { return SavePlannerEvents(PlannerFile(CalendarFolder), e); });
    SaveStep(QStringLiteral("PlannerDefs.ini"),
             [this](QString* e) { return FServices.Calendar->SavePlannerSettings(e); });
    SaveStep(QStringLiteral("notes"), [this](QString* e) { return FServices.Calendar->SaveNotes(e); });
    SaveStep(QStringLiteral("diaries"), [this](QString* e) { return FServices.Calendar->SaveDiaries(e); });
    SaveStep(QStringLiteral("junk-mail databases"),
             [this](QString* e) { return FServices.JunkMail->SaveDatabases(e); });
    // After the calendars: the drive's calendar files are written by their save.
    FServices.SyncDevices->SyncAutomatic();
    return FSaveFailures.size() == before;
}

// Reads back only the calendar side of what SaveDatabases writes. The planner path comes from the
// same PlannerFile call as in the save, so both use one file.
void TFrmMain::LoadDatabases()
{
    FServices.Calendar->LoadCalendars();
    FServices.Calendar->LoadPlannerSettings();
    LoadPlannerEvents(PlannerFile(CalendarFolder));
    FServices.Calendar->LoadNotes();
    FServices.Calendar->LoadDiaries();
}

bool TFrmMain::SavePlannerEvents(const QString& fileName, QString* error)
{
    return Planner.SavePlannerEvents(fileName, Settings.Program.BackupOnCompress, error);
}

void TFrmMain::LoadPlannerEvents(const QString& fileName)
{
    // Set before the load so that lines reported while reading reach the debug log. The handler
    // stays in place afterwards and captures this.
    Planner.OnDebug = [this](const QString& line) { AddDebug(line); };
    Planner.LoadPlannerEvents(fileName, FClock->Now());
}

// Plain files only: folders and links in the cache stay. A file that has
// gone meanwhile ends the pass.
bool TFrmMain::FlushCache(QString* error)
{
    const QDir cache(QDir(DataFolder).absoluteFilePath(CacheFolder));
    // An empty CacheFolder would resolve to DataFolder itself, and the loop below would then
    // delete the program's data files.
    if (CacheFolder.isEmpty() || !cache.exists())
        return true;
    struct TCached {
        QString Path;
        qint64 Size;
        QDateTime Modified;
    };
    std::vector<TCached> files;
    qint64 total = 0;
    for (const QFileInfo& info : cache.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        files.push_back({info.absoluteFilePath(), info.size(), info.lastModified()});
        total += info.size();
    }
    // Oldest modification first, so the most recently written files survive longest.
    std::sort(files.begin(), files.end(), [](const TCached& a, const TCached& b) { return a.Modified < b.Modified; });
    // The limit is compared with byte sizes unscaled; zero or a negative setting empties the
    // cache. With sizes 40, 30 and 50 from oldest to newest and a limit of 90, the total of 120
    // drops to 80 after the first removal and the loop stops.
    const qint64 limit = std::max(0, Settings.Program.CacheSize);
    for (const TCached& file : files) {
        if (total <= limit)
            break;
        if (!QFileInfo::exists(file.Path))
            break;
        // One file that cannot be deleted ends the pass; those removed before it stay removed.
        if (!QFile::remove(file.Path)) {
            if (error)
                *error = QStringLiteral("\"%1\" could not be deleted").arg(file.Path);
            return false;
        }
        total -= file.Size;
    }
    return true;
}
