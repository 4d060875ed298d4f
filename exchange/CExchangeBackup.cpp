/*
 * Copies the user's data to a backup folder, on request through BackupMailboxes1Click or
 * automatically through IncBackup. Both call PerformBackup, which opens the progress window and
 * hands over to RunBackup. That settles the target, copies the single files, has the mail store
 * save its changes, and then copies the folder trees in repeated passes. A failure shown to the
 * user sets FBackupFailureTold, which IncBackup reads to decide whether a message is still owed.
 */
#include "exchange/CBackupCopy.h"
#include "exchange/CExchangeController.h"

#include "foundation/CFileCopy.h"
#include "foundation/CReplaceFile.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// Copies of the trees while files keep changing under the backup.
constexpr int kCopyPasses = 4;

// Names within the data folder. Those that do not exist are passed over by the IsPlainFile test in
// RunBackup.
const QStringList kSettingsFiles = {
    QStringLiteral("sorla.ini"),   QStringLiteral("junkmail.ini"), QStringLiteral("shortcuts.ini"),
    QStringLiteral("spell.ini"),   QStringLiteral("default.udt"),  QStringLiteral("position.ini"),
    QStringLiteral("history.enc"), QStringLiteral("history.txt"),
};
const QStringList kSettingsPatterns = {QStringLiteral("*.adu"), QStringLiteral("*.adm"), QStringLiteral("*.adl"),
                                       QStringLiteral("*.adt")};

QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QString TExchangeController::ExtractLastDir(const QString& path)
{
    // Starts before the last character, so a trailing slash is not taken for the separator and
    // stays in the result: "D:/Save/Old/" gives "Old/". Without a separator the whole path comes
    // back.
    qsizetype at = path.size() - 2;
    while (at >= 0 && path[at] != u'\\' && path[at] != u'/')
        --at;
    return path.mid(at + 1);
}

// Only the user's data: the emoticons lie in the program folder, shared by
// every user, and a restore must not write there.
QList<TBackupFolder> TExchangeController::BackupFolders(const TBackupParts& parts) const
{
    const TFrmMain& m = *FMain;
    // The name in each row is the subfolder in the backup and must be unique, or two trees would
    // mix. One part can own several rows: bpMail brings calendar, diary and notes along. Settings,
    // accounts and filters have no row, since BackupFiles handles them.
    const std::pair<TBackupPart, TBackupFolder> table[] = {
        {bpMail, {m.MailFolder, QStringLiteral("Mail")}},
        {bpAddress, {m.AddressFolder, QStringLiteral("Address")}},
        {bpScripts, {m.ScriptsFolder, QStringLiteral("Scripts")}},
        {bpSignatures, {m.SignaturesFolder, QStringLiteral("Signatures")}},
        {bpTemplates, {m.TemplatesFolder, QStringLiteral("Templates")}},
        {bpAttach, {m.AttachFolder, QStringLiteral("Attach")}},
        {bpIcons, {m.IconsFolder, QStringLiteral("Icons")}},
        {bpSkins, {m.SkinsFolder, QStringLiteral("Skins")}},
        {bpMail, {m.CalendarFolder, QStringLiteral("Calendar")}},
        {bpMail, {m.DiaryFolder, QStringLiteral("Diary")}},
        {bpMail, {m.NotesFolder, QStringLiteral("Notes")}},
    };
    QList<TBackupFolder> folders;
    for (const auto& [part, folder] : table)
        if (parts[part])
            folders.append(folder);
    return folders;
}

QStringList TExchangeController::BackupFiles(const TBackupParts& parts) const
{
    QStringList names;
    if (parts[bpSettings]) {
        names = kSettingsFiles;
        names += QDir(FMain->DataFolder).entryList(kSettingsPatterns, QDir::Files | QDir::Hidden, QDir::Name);
    }
    if (parts[bpAccounts])
        names << QStringLiteral("accounts.ini");
    if (parts[bpFilters])
        names << QStringLiteral("filters.ini");
    return names;
}

bool TExchangeController::IncBackup(QString* error)
{
    if (!FMain)
        return true;
    TProgramSettings& program = FMain->Settings.Program;
    // Frozen settings: a restore waits for the next start, and the backup
    // would write the data it replaces over the backup restored from. While
    // a backup's folders are shown they would be copied into themselves.
    if (!program.AutoBackup || FMain->Settings.Frozen() || ShowsBackedUpFolders())
        return true;
    bool due = false;
    if (program.BackupEvery == 0) {
        // Counts calls down. With BackupFreq 3 the counter goes from 3 to 2 to 1, and the third
        // call reaches 0, is due and sets it back to 3. The min stops a counter left from a larger
        // setting, or a day number from the other mode, from delaying the backup.
        int counter = std::min(program.BackupCounter, program.BackupFreq) - 1;
        due = counter <= 0;
        if (due)
            counter = program.BackupFreq;
        program.BackupCounter = counter;
    } else {
        // In this mode BackupCounter is the day number of the last due backup. A 0 only starts the
        // count, without a backup. Through abs, a clock set back by BackupFreq days or more makes
        // one due as well.
        const int today = int(std::floor(FMain->Clock().Now()));
        if (program.BackupCounter == 0) {
            program.BackupCounter = today;
        } else if (std::abs(today - program.BackupCounter) >= program.BackupFreq) {
            due = true;
            program.BackupCounter = today;
        }
    }
    // The counter has already moved on, so a backup that fails is tried again only after a full
    // period.
    if (!due)
        return true;
    TBackupParts parts;
    parts.fill(true);
    parts[bpSkins] = program.BackupSkins;
    // Reset for this run, so that afterwards it separates a failure already shown in a box from a
    // backup that never started.
    FBackupFailureTold = false;
    if (PerformBackup(program.BackupDir, parts, true))
        return true;
    // Its own box said why, and the data themselves are saved by the other
    // steps: the close names no unsaved data for it a second time.
    if (FBackupFailureTold) {
        FMain->AddDebug(QStringLiteral("The automatic backup failed."));
        return true;
    }
    if (error)
        *error = QStringLiteral("The automatic backup could not start: another backup or restore is running.");
    return false;
}

void TExchangeController::TellBackupFailure(const QString& text)
{
    FBackupFailureTold = true;
    FMain->Ui().ShowMessage(text, TMessageKind::Error);
}

bool TExchangeController::PerformBackup(const QString& folder, const TBackupParts& parts, bool addSubfolder)
{
    if (!FMain)
        return false;
    IUiServices& ui = FMain->Ui();
    if (folder.trimmed().isEmpty()) {
        TellBackupFailure(QStringLiteral("Cannot perform backup, directory not set!\nPlease go to Options to set the directory."));
        return false;
    }
    // Without a window nothing is copied and no box is shown; IncBackup takes that silence to mean
    // another backup or restore is running.
    std::unique_ptr<ICopyProgressWindow> window = FDialogs.OpenCopyProgress(QStringLiteral("Backup Progress"));
    if (!window)
        return false;
    ui.SetStatusText(6, QStringLiteral("Backing up..."));
    const bool result = RunBackup(folder, parts, addSubfolder, *window);
    ui.SetStatusText(6, QString());
    ui.SetStatusText(8, QString());
    return result;
}

bool TExchangeController::RunBackup(const QString& folder, const TBackupParts& parts, bool addSubfolder,
                                    ICopyProgressWindow& window)
{
    IUiServices& ui = FMain->Ui();
    QString target = WithSlash(QDir::cleanPath(folder));
    if (!MakePrivateFolder(target)) {
        TellBackupFailure(QStringLiteral("Could not create backup directory!\n(") + folder + u')');
        return false;
    }
    // Choosing an earlier backup's own folder reuses it instead of nesting a second one inside.
    // The name may be just a part of the last folder's name, in upper or lower case.
    if (addSubfolder && !ExtractLastDir(target).contains(QLatin1String("sorla.bak"), Qt::CaseInsensitive))
        target += QStringLiteral("Sorla.bak/");
    const QList<TBackupFolder> folders = BackupFolders(parts);
    for (const TBackupFolder& source : folders) {
        // A target inside a source would be copied into itself. The test needs the final target,
        // so it follows the adding of the subfolder, but comes before that subfolder is created.
        if (QFileInfo(source.Path).isDir() && IsSameOrInside(target, source.Path)) {
            TellBackupFailure(QStringLiteral("Cannot back up into a folder that is being backed up."));
            return false;
        }
    }
    if (!MakePrivateFolder(target)) {
        TellBackupFailure(QStringLiteral("Could not create backup directory!\n(") + target + u')');
        return false;
    }
    qint64 total = 0;
    for (const TBackupFolder& source : folders)
        total += TreeSize(source.Path);
    qint64 done = 0;
    TBackupCopyProgress progress;
    progress.SetFilename = [&window](const QString& name) { window.SetFilename(name); };
    progress.Advance = [&](qint64 bytes) {
        done += bytes;
        // Later passes can copy a file again and take done past total, hence the cap: of 200
        // bytes, 150 give 75 and 250 give 100. A total of 0 must not reach the division.
        window.SetProgress(total > 0 ? int(std::min<qint64>(100, done * 100 / total)) : 100);
    };
    progress.Cancelled = [&window] { return window.Cancelled(); };
    QString error;
    bool failed = false;
    FileCopy::RemoveCopyTemporaries(target, FMain->DataFolder);
    for (const QString& name : BackupFiles(parts)) {
        const QString source = FMain->DataFolder + name;
        // The first failure ends the copying: with failed set, the passes over the trees below do
        // not start.
        if (FileCopy::IsPlainFile(source) && !CopyBackupFile(source, target + name, &error)) {
            failed = true;
            break;
        }
    }
    // The store's changes in memory first, so each mailbox file goes with
    // the index that describes it.
    QStringList unsaved;
    if (FMain->MailStore())
        FMain->MailStore()->SaveChanged(unsaved);
    // Mail filed while the copy runs (a check in the background) changes
    // files copied already: the trees are copied again, only what changed,
    // until a pass finds nothing new.
    int copied = 1;
    progress.Copied = [&copied] { ++copied; };
    // copied starts at 1 only to let the first pass in; each pass resets it and the callback
    // counts up. If pass 1 copies 40 files, pass 2 one and pass 3 none, there is no fourth.
    for (int pass = 0; pass < kCopyPasses && copied > 0 && !failed; ++pass) {
        copied = 0;
        for (const TBackupFolder& source : folders) {
            if (failed || !QFileInfo(source.Path).isDir())
                continue;
            ui.SetStatusText(8, QStringLiteral("[ ") + source.Path + QStringLiteral(" ]"));
            const TBackupCopyResult result = CopyBackupTree(source.Path, target + source.Name, progress, false, &error);
            if (result == TBackupCopyResult::Failed)
                failed = true;
            if (result != TBackupCopyResult::Done) {
                // The break leaves only the loop over the folders; it is the 0 that keeps another
                // pass from starting.
                copied = 0;
                break;
            }
        }
    }
    FileCopy::SyncFileSystem(target);
    if (failed) {
        FMain->AddDebug(QStringLiteral("Backup failed: ") + error);
        TellBackupFailure(QStringLiteral("Backup failed, please check available space at\n") + target);
    }
    return !failed;
}

void TExchangeController::BackupMailboxes1Click()
{
    TProgramSettings& program = FMain->Settings.Program;
    TBackupAsk ask;
    ask.Guise = TBackupAsk::TGuise::Backup;
    ask.Folder = program.BackupDir;
    ask.Skins = program.BackupSkins;
    ask.Checked = program.BackupSections;
    if (!FDialogs.AskBackup(ask))
        return;
    // Kept even if the backup fails, as is the folder below, which IncBackup uses as its target.
    program.BackupSections = ask.Checked;
    // The progress window goes with the copy: the end is said once more.
    if (PerformBackup(ask.Folder, ask.Boxes, true))
        FMain->Ui().ShowNotice(QStringLiteral("The backup is finished."));
    program.BackupDir = ask.Folder;
}
