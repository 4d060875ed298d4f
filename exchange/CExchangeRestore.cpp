/*
 * Puts a backup folder back over the live data in two phases: everything is first collected in a
 * TStagedRestore, and only a complete collection is committed. RestoreMailboxes1Click asks the
 * user, then PerformRestore resolves and checks the source, opens the progress window and calls
 * StageRestore, which walks through the chosen parts and leaves mail and old settings to StageMail
 * and StageOldSettings. The first step to return false ends the staging, its reason travels up in
 * one shared error string, and the stage is discarded. Parts staged with TWhen::AtStart are the
 * ones after which the menu command restarts the program.
 */
#include "exchange/CExchangeController.h"

#include "foundation/CFileCopy.h"
#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CStagedRestore.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/IUiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using TWhen = TStagedRestore::TWhen;

const QString kMainSettings = QStringLiteral("sorla.ini");
const QString kOldSettings = QStringLiteral("tavo.ini");
// With path rewriting on, these go through TRestoreStager::Rewritten like the main settings file.
// The names in kCopiedFiles are staged unchanged in either case.
const QStringList kRewrittenFiles = {QStringLiteral("junkmail.ini"), QStringLiteral("shortcuts.ini"),
                                     QStringLiteral("spell.ini")};
const QStringList kCopiedFiles = {QStringLiteral("events.ini"),  QStringLiteral("default.udt"),
                                  QStringLiteral("position.ini"), QStringLiteral("history.enc"),
                                  QStringLiteral("history.txt")};
// Matched against the backup folder rather than the live one, so what the backup holds decides
// which of these files are staged.
const QStringList kSettingsPatterns = {QStringLiteral("*.adu"), QStringLiteral("*.adm"), QStringLiteral("*.adl"),
                                       QStringLiteral("*.adt")};
const QStringList kOldMailKeys = {QStringLiteral("DefaultAccount"), QStringLiteral("DefaultNewsAccount"),
                                  QStringLiteral("RAS"),           QStringLiteral("SMTP"),
                                  QStringLiteral("SMTPAuth"),      QStringLiteral("SMTPUser"),
                                  QStringLiteral("SMTPPass"),      QStringLiteral("SMTPAuthType"),
                                  QStringLiteral("SMTPSSL")};
const QStringList kOldProgramKeys = {QStringLiteral("Addresses"),    QStringLiteral("CurrentAddress"),
                                     QStringLiteral("RemoteDefault"), QStringLiteral("UserMbx1"),
                                     QStringLiteral("UserMbx2"),     QStringLiteral("UserMbx3"),
                                     QStringLiteral("UserMbx4"),     QStringLiteral("UserMbx5")};
// Upper bound of replacements per line. If the data folder's path itself contains the source path,
// each replacement puts a new match into the line, and without this bound the loop would not end.
constexpr int kMaxRewrites = 10;

QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Looks at the folder itself, not its subfolders. QDir compares name filters without regard to
// case by default, so "IN.MBX" counts as well.
bool HasMailboxFiles(const QString& folder)
{
    return !QDir(folder).entryList({QStringLiteral("*.mbx")}, QDir::Files).isEmpty();
}

// Accepts both LF and CRLF files. One final newline is cut before the split, so "a\r\nb\r\n" gives
// two lines and not a third, empty one. A file that cannot be opened gives an empty list, which is
// why Rewritten tests readability before calling this.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

// The restore of one source into the staged targets; the first failure ends it.
class TRestoreStager {
public:
    // The stage and the error string are held by reference and must outlive this object. Names are
    // appended to the source as they are, so the source has to end in a slash, as the result of
    // RestoreSource does.
    TRestoreStager(TStagedRestore& stage, const QString& source, QString& error)
        : FStage(stage), FSource(source), FError(error)
    {
    }

    bool File(const QString& name, const QString& live, TWhen when)
    {
        const QString from = FSource + name;
        // A file the backup does not have counts as success with nothing staged, so a partial
        // backup can still be restored. False therefore means that staging an existing file
        // failed, with the reason in FError.
        return !FileCopy::IsPlainFile(from) || FStage.StageFile(from, live, when, &FError);
    }
    bool Rewritten(const QString& name, const QString& live, const QString& dataFolder)
    {
        const QString from = FSource + name;
        if (!FileCopy::IsPlainFile(from))
            return true;
        // Without this test an unreadable file would come out of ReadLines as no lines at all, and
        // an empty file would be staged for the live settings.
        if (!QFileInfo(from).isReadable()) {
            FError = QStringLiteral("Cannot read %1").arg(from);
            return false;
        }
        const QStringList lines = TExchangeController::RewriteSettingsPaths(ReadLines(from), FSource, dataFolder);
        // The callback writes to the path the stage hands it, not to the live file. It uses the
        // lines by reference, so it has to run before this method returns. Each line is written
        // with CRLF, whatever line ends the backup file had.
        return FStage.StageEditedFile(live, TWhen::AtStart, [&lines](const QString& stage) {
            QByteArray data;
            for (const QString& line : lines)
                data += line.toUtf8() + "\r\n";
            return ReplaceFile(stage, data);
        }, &FError);
    }
    bool Folder(const QString& name, const QString& live, TWhen when)
    {
        const QString from = FSource + name;
        return !QFileInfo(from).isDir() || FStage.StageFolder(from, live, when, &FError);
    }

private:
    TStagedRestore& FStage;
    QString FSource;
    QString& FError;
};

} // namespace

// Moves paths inside settings lines from the backup to the data folder. With source
// "D:/b/Sorla.bak/" and data folder "C:/data/", the line "Sound=D:/b/Sorla.bak/new.wav" becomes
// "Sound=C:/data/new.wav". Both folders should end in a slash, because the source text is replaced
// together with its slash.
QStringList TExchangeController::RewriteSettingsPaths(const QStringList& lines, const QString& sourceFolder,
                                                      const QString& dataFolder)
{
    QStringList out;
    for (QString line : lines) {
        // The backup's own backup folder is not carried over: the key stays, but with an empty
        // value, and the line skips the replacement below.
        if (line.startsWith(QLatin1String("backupdir="), Qt::CaseInsensitive)) {
            out << QStringLiteral("BackupDir=");
            continue;
        }
        for (int n = 0; n < kMaxRewrites && !sourceFolder.isEmpty(); ++n) {
            // The search begins at the start of the line each time and ignores case, so several
            // paths in one line are replaced one after the other. An empty source never gets here,
            // since it would match at every position.
            const qsizetype at = line.indexOf(sourceFolder, 0, Qt::CaseInsensitive);
            if (at < 0)
                break;
            line.replace(at, sourceFolder.size(), dataFolder);
        }
        out << line;
    }
    return out;
}

// Accepts either the backup folder itself or the folder that contains it. "D:/b" leads to
// "D:/b/Sorla.bak/" if that exists, else to "D:/b/Tavomail.bak/", else to "D:/b/". A folder
// already named like a backup is taken as it is, without looking for another one inside. The
// result ends in a slash in each case.
QString TExchangeController::RestoreSource(const QString& folder)
{
    const QString source = WithSlash(folder);
    const QString last = ExtractLastDir(source);
    if (last.contains(QLatin1String("sorla.bak"), Qt::CaseInsensitive) ||
        last.contains(QLatin1String("tavomail.bak"), Qt::CaseInsensitive))
        return source;
    for (const QString& sub : {QStringLiteral("Sorla.bak/"), QStringLiteral("Tavomail.bak/")})
        if (QFileInfo(source + sub).isDir())
            return source + sub;
    return source;
}

bool TExchangeController::PerformRestore(const QString& folder, const TBackupParts& parts, bool rewritePaths)
{
    if (!FMain)
        return false;
    IUiServices& ui = FMain->Ui();
    const QString source = RestoreSource(folder);
    if (!QFileInfo(source).isDir()) {
        ui.ShowMessage(QStringLiteral("Backup directory does not exist!\n(") + source + u')', TMessageKind::Error);
        return false;
    }
    // Canonical paths resolve links and relative parts, so the data folder is recognised under
    // another spelling too. The source is known to exist here, so its canonical path is not empty.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(FMain->DataFolder).canonicalFilePath()) {
        ui.ShowMessage(QStringLiteral("Cannot restore from the data folder itself."), TMessageKind::Error);
        return false;
    }
    // Declared before the stage, and so destroyed after it: both callbacks below refer to this
    // window.
    std::unique_ptr<ICopyProgressWindow> window = FDialogs.OpenCopyProgress(QStringLiteral("Restore Progress"));
    if (!window)
        return false;
    ui.SetStatusText(6, QStringLiteral("Restoring backup..."));
    TStagedRestore stage(FMain->DataFolder);
    stage.OnFile = [&window](const QString& name) { window->SetFilename(name); };
    stage.Cancelled = [&window] { return window->Cancelled(); };
    QString error;
    const bool staged = StageRestore(stage, source, parts, rewritePaths, error);
    // Commit runs only when every part was staged. A failure in either phase ends in the same
    // Discard and the same message.
    const bool result = staged && stage.Commit(&error);
    if (!result) {
        stage.Discard();
        // The exact reason goes to the debug log only; the message box shows a fixed text.
        FMain->AddDebug(QStringLiteral("Restore failed: ") + error);
        ui.ShowMessage(QStringLiteral("Restore failed, please check the available\nspace in the program directory."),
                       TMessageKind::Error);
    }
    // Both status fields are cleared after success and failure alike. Field 8 was filled by
    // StageRestore and StageMail with the folder in progress.
    ui.SetStatusText(6, QString());
    ui.SetStatusText(8, QString());
    return result;
}

bool TExchangeController::StageRestore(TStagedRestore& stage, const QString& source, const TBackupParts& parts,
                                       bool rewritePaths, QString& error)
{
    const TFrmMain& m = *FMain;
    const QString data = m.DataFolder;
    TRestoreStager from(stage, source, error);
    // The data folder is joined to the names without a separator, so it has to end in one.
    const auto settingsFile = [&](const QString& name) {
        return rewritePaths ? from.Rewritten(name, data + name, data) : from.File(name, data + name, TWhen::AtStart);
    };
    if (parts[bpSettings] && !settingsFile(kMainSettings))
        return false;
    // The old settings file is used only when the backup has no main one, so the two never compete
    // for the same live file.
    if (!FileCopy::IsPlainFile(source + kMainSettings) && FileCopy::IsPlainFile(source + kOldSettings) &&
        !StageOldSettings(stage, source + kOldSettings, error))
        return false;
    if (parts[bpAccounts] && (!from.File(QStringLiteral("accounts.ini"), data + QStringLiteral("accounts.ini"), TWhen::AtStart) ||
                              !from.File(QStringLiteral("accounts.enc"), data + QStringLiteral("accounts.enc"), TWhen::AtStart)))
        return false;
    if (parts[bpFilters] && !from.File(QStringLiteral("filters.ini"), data + QStringLiteral("filters.ini"), TWhen::AtStart))
        return false;
    if (parts[bpSettings]) {
        for (const QString& name : kRewrittenFiles)
            if (!settingsFile(name))
                return false;
        // The fixed names come first, then whatever the patterns find in the source, hidden files
        // included. A fixed name missing from the backup is passed over by File.
        QStringList names = kCopiedFiles;
        names += QDir(source).entryList(kSettingsPatterns, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : names)
            if (!from.File(name, data + name, TWhen::AtStart))
                return false;
    }
    if (parts[bpMail] && !StageMail(stage, source, error))
        return false;
    // An "Emoticons" folder of an older backup stays where it is: the live
    // one is the program's, not the user's.
    const std::tuple<TBackupPart, QString, QString, TWhen> folders[] = {
        {bpAddress, QStringLiteral("Address"), m.AddressFolder, TWhen::AtStart},
        {bpScripts, QStringLiteral("Scripts"), m.ScriptsFolder, TWhen::Now},
        {bpSignatures, QStringLiteral("Signatures"), m.SignaturesFolder, TWhen::Now},
        {bpTemplates, QStringLiteral("Templates"), m.TemplatesFolder, TWhen::Now},
        {bpAttach, QStringLiteral("Attach"), m.AttachFolder, TWhen::Now},
        {bpIcons, QStringLiteral("Icons"), m.IconsFolder, TWhen::Now},
        {bpSkins, QStringLiteral("Skins"), m.SkinsFolder, TWhen::Now},
        {bpMail, QStringLiteral("Calendar"), m.CalendarFolder, TWhen::AtStart},
        {bpMail, QStringLiteral("Diary"), m.DiaryFolder, TWhen::AtStart},
        {bpMail, QStringLiteral("Notes"), m.NotesFolder, TWhen::AtStart},
    };
    // One part may own several rows: Calendar, Diary and Notes come along with the mail part. A
    // row changed to TWhen::AtStart needs its part in the restart test of RestoreMailboxes1Click
    // as well.
    for (const auto& [part, name, live, when] : folders) {
        if (!parts[part])
            continue;
        FMain->Ui().SetStatusText(8, QStringLiteral("[ ") + source + name + QStringLiteral(" ]"));
        if (!from.Folder(name, live, when))
            return false;
    }
    return true;
}

bool TExchangeController::StageMail(TStagedRestore& stage, const QString& source, QString& error)
{
    QString mail = source + QStringLiteral("Mail/");
    if (!QFileInfo(mail).isDir()) {
        // Only a folder of mailboxes stands in for the missing "Mail".
        if (!HasMailboxFiles(source)) {
            FMain->Ui().ShowMessage(QStringLiteral("No mail folders found in %1.").arg(source), TMessageKind::Warning);
            return true;
        }
        mail = source;
    }
    FMain->Ui().SetStatusText(8, QStringLiteral("[ ") + mail + QStringLiteral(" ]"));
    return stage.StageFolder(mail, FMain->MailFolder, TWhen::AtStart, &error);
}

// Carries the listed keys from an old settings file into the main one. The file being edited is
// the one at the path the stage passes in, so the live settings stay untouched until the commit.
bool TExchangeController::StageOldSettings(TStagedRestore& stage, const QString& oldFile, QString& error)
{
    const QString live = FMain->DataFolder + kMainSettings;
    return stage.StageEditedFile(live, TWhen::AtStart, [&oldFile](const QString& path) {
        const TIniFile32 old(oldFile);
        TIniFile32 ini(path);
        // Marks a missing key. A key that is present but empty differs from this marker, so its
        // empty value is carried over, while a missing key leaves the new file's entry alone.
        const QString absent = QStringLiteral("\x01");
        const std::pair<QString, const QStringList*> sections[] = {{QStringLiteral("Mail"), &kOldMailKeys},
                                                                   {QStringLiteral("Program"), &kOldProgramKeys}};
        for (const auto& [section, keys] : sections)
            for (const QString& key : *keys) {
                const QString value = old.ReadString(section, key, absent);
                if (value != absent)
                    ini.WriteString(section, key, value);
            }
        return ini.UpdateFile();
    }, &error);
}

void TExchangeController::RestoreMailboxes1Click()
{
    const QString product = FMain->ProductName;
    const int answer = FMain->Ui().Ask(
        QStringLiteral("Restoring will overwrite currently available data\nwith backed up data, and %1 will be "
                       "restarted.\n\nAre you sure you want to continue?")
            .arg(product),
        TMessageKind::Confirmation, pbYes | pbNo | pbCancel, pbNo, nullptr);
    // Only an explicit Yes goes on; No is the default button, and Cancel ends here too.
    if (answer != pbYes)
        return;
    TProgramSettings& program = FMain->Settings.Program;
    TBackupAsk ask;
    ask.Guise = TBackupAsk::TGuise::Restore;
    ask.Folder = program.BackupDir;
    ask.Skins = true;
    ask.Checked = program.RestoreSections;
    if (!FDialogs.AskBackup(ask))
        return;
    // Stored before SaveIni, so the choice is part of what gets saved. Checked is what the program
    // remembers for the next time, while Boxes decides which parts are restored now.
    program.RestoreSections = ask.Checked;
    FMain->Ui().SetStatusText(6, QStringLiteral("Restoring..."));
    const QString folder = WithSlash(ask.Folder);
    if (!QFileInfo(folder).isDir()) {
        FMain->Ui().ShowMessage(QStringLiteral("Backup directory does not exist!\n(") + folder + u')', TMessageKind::Error);
        return;
    }
    FMain->Settings.SaveIni();
    FMain->Settings.Freeze();
    // False leaves the paths inside the settings files as the backup has them.
    if (!PerformRestore(folder, ask.Boxes, false)) {
        // Its box said so; nothing waits for a restart.
        FMain->Settings.Thaw();
        return;
    }
    const TBackupParts& parts = ask.Boxes;
    // These parts have files staged with TWhen::AtStart, so they need a restart. Scripts,
    // signatures, templates, attachments, icons and skins are staged with TWhen::Now: a restore of
    // skins alone ends here.
    if (!(parts[bpSettings] || parts[bpAccounts] || parts[bpFilters] || parts[bpMail] || parts[bpAddress]))
        return;
    FMain->Ui().ShowMessage(QStringLiteral("%1 has to restart now.").arg(product), TMessageKind::Information);
    FMain->RestartWithProfile(QStringLiteral("<default>"));
}
