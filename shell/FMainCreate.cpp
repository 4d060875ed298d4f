// TFrmMain.FormCreate: the data folder, the folder fields and the objects the
// controller owns for the whole run. Nothing of the user's data is loaded here.
#include "shell/FMain.h"

#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FMailboxFiles.h"
#include "foundation/FProcs.h"
#include "platform/CRegistry.h"
#include "shell/CDialUp.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CSkin.h"
#include "shell/IUiServices.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// An empty folder stays empty instead of turning into "/", which would name the root of the file
// system. "Mail" becomes "Mail/", and "Mail/" comes back unchanged, so callers can append a name
// directly.
QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A folder of the shared /tmp under a predictable name invites link races
// and leaves deciphered parts readable; the run's own folder is private.
std::unique_ptr<QTemporaryDir> MakeRunFolder(const QString& dataFolder)
{
    // The session's runtime folder is taken only when it is an existing, writable directory.
    // Otherwise the base is "Cache" below dataFolder, which must end in a slash because the name
    // is appended directly.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir() || !QFileInfo(base).isWritable())
        base = dataFolder + QStringLiteral("Cache");
    if (!QDir().mkpath(base))
        return nullptr;
    // QTemporaryDir replaces the X's with random characters and deletes the folder with its
    // contents when it is destroyed, so the owner must hold the result for as long as files in it
    // are needed.
    auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/sorla-XXXXXX"));
    return folder->isValid() ? std::move(folder) : nullptr;
}

// Only the argument is lowered, so name must be given in lower case: "/USER" and "-user" both
// match "user", "--user" does not.
bool IsSwitch(const QString& argument, const QString& name)
{
    const QString lower = argument.toLower();
    return lower == QLatin1Char('/') + name || lower == QLatin1Char('-') + name;
}

QString Unquoted(const QString& text)
{
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one. One pair is removed at most.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

// "%mydocs%": the documents folder + "/Sorla", or "/Sorla 2 Data" when that exists.
QString DocumentsDataFolder(const QString& product, const QString& major)
{
    const QString base = WithSlash(DataPaths::GetDocumentsFolder()) + product;
    const QString versioned = base + QLatin1Char(' ') + major + QStringLiteral(" Data");
    return WithSlash(QFileInfo(versioned).isDir() ? versioned : base);
}

} // namespace

// The data folder is settled first, because the folder fields, the run folder and "position.ini"
// are built from it. When that fails the method returns early with QuitRequested set and FCreated
// not set here, and LoadApp then loads nothing.
void TFrmMain::FormCreate()
{
    DebugLog = false;
    const QStringList& args = FEnvironment.Arguments;
    // Only the last argument is looked at: "/user Ann /debug" turns the log on, "/debug /user Ann"
    // does not. ApplyProfileArguments reads its switches from the front of the same list.
    if (!args.isEmpty() && IsSwitch(args.last(), QStringLiteral("debug"))) {
        DebugLog = true;
        NetTrace = true;
    }
    if (DebugLog) {
        AddDebug(QStringLiteral("Started debug log"));
        AddDebug(QStringLiteral("Creating main window"));
    }
    FocusCommands = {QStringLiteral("/about/contact"), QStringLiteral("/open/folder"),
                     QStringLiteral("/launch/execute"), QStringLiteral("/web/url"),
                     QStringLiteral("/run/script"), QStringLiteral("/help")};
    if (DebugLog) {
        AddDebug(QStringLiteral("  Init variables"));
        AddDebug(QStringLiteral("  Starting application message handlers"));
        AddDebug(QStringLiteral("  Application defaults"));
    }
    Starting = true;
    // Qt gives seconds and the field holds a fraction of a day: two hours ahead of UTC is 7200 /
    // 86400, about 0.0833. Zones west of UTC give a negative value.
    LocalZoneOffset = QDateTime::currentDateTime().offsetFromUtc() / 86400.0;

    SetIdentity();
    ProgressLog = {QStringLiteral("<font size=\"+1\"><b>Progress and error messages</b></font><br>")};
    ProgramFolder = WithSlash(QFileInfo(FEnvironment.ExecutablePath).absolutePath());
    // Still relative at this point. ReadBaseSettings may replace it with an absolute folder, and
    // SetFolderFields puts BaseDataFolder in front if it has not.
    UsersFolder = QStringLiteral("Users/");

    ResolveDataFolder();
    if (QuitRequested)
        return;
    SetFolderFields();
    ResetPath();
    if (DebugLog) {
        AddDebug(QStringLiteral("  Button array"));
        AddDebug(QStringLiteral("  Button pos"));
        AddDebug(QStringLiteral("  Configure temp path"));
    }
    FRunFolder = MakeRunFolder(DataFolder);
    // Without a run folder of its own the program falls back to the system's temporary folder, so
    // TempFolder is set in either case.
    TempFolder = WithSlash(FRunFolder ? FRunFolder->path() : QDir::tempPath());
    if (DebugLog)
        AddDebug(QStringLiteral("  Load default skin"));
    DefaultSkin(Settings.Skin);
    FPositionFile = std::make_unique<TIniFile32>(DataFolder + QStringLiteral("position.ini"));
    FPositionFile->SetDeferredWrites(true);
    if (DebugLog)
        AddDebug(QStringLiteral("  Create Marks"));
    // Starts the idle period now, so IdleSave counts its five minutes from here. It reads FClock,
    // which must therefore be set before FormCreate runs.
    NoteUserInput();
    if (DebugLog)
        AddDebug(QStringLiteral("  Init RAS"));
    FRas = std::make_unique<TmsRas>();
    FRas->ForceService = false;
    FRas->MinimizeAtConnect = true;
    FRas->RemovePassword = true;
    FRas->SetTimeOut(120);
    // The host gets plain pointers while FRas stays the owner. Whoever replaces or frees the
    // object must set this pointer again.
    FNetworkHost->DialUp.Ras = FRas.get();
    FNetworkHost->DialUp.Settings = &Settings.Mail;
    FCreated = true;
    if (DebugLog)
        AddDebug(QStringLiteral("  Finished section"));
}

// The key store, then "sorlasystem.ini" beside the program or in the
// configuration folder.
QString TFrmMain::ConfiguredDataPath() const
{
    TRegistry registry;
    QString path;
    // A key that cannot be opened, or a blank value in it, leaves path empty, and the search goes
    // on to the ini files.
    if (registry.OpenKeyReadOnly(QStringLiteral("Software\\") + CompanyKeyName + QLatin1Char('\\') + ProductName +
                                 QLatin1Char(' ') + MajorVersion))
        path = registry.ReadString(QStringLiteral("DataPath")).trimmed();
    if (!path.isEmpty())
        return path;
    const QString systemIni = ProductFile + QStringLiteral("system.ini");
    const QString config =
        WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + QStringLiteral("sorla/");
    // The file beside the program wins over the one in the configuration folder, but only if it
    // holds a non-blank DataPath; an empty entry lets the next file decide.
    for (const QString& folder : {ProgramFolder, config}) {
        const QString file = folder + systemIni;
        if (!QFileInfo::exists(file))
            continue;
        TIniFile32 ini(file);
        path = ini.ReadString(QStringLiteral("Program"), QStringLiteral("DataPath"), QString()).trimmed();
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void TFrmMain::ResolveDataFolder()
{
    const QString configured = ConfiguredDataPath();
    QString folder;
    // The two placeholders count only as the whole value, in any letter case. Any other text has
    // its variables expanded, and a relative result is taken from the program folder, not from the
    // current directory.
    if (configured.compare(QStringLiteral("%appdata%"), Qt::CaseInsensitive) == 0)
        folder = DataPaths::GetDefaultDataFolder();
    else if (configured.compare(QStringLiteral("%mydocs%"), Qt::CaseInsensitive) == 0)
        folder = DocumentsDataFolder(ProductName, MajorVersion);
    else if (!configured.isEmpty())
        folder = WithSlash(QDir(ProgramFolder).absoluteFilePath(
            DataPaths::ToNative(DataPaths::ExpandFolderVariables(configured))));
    // A configured folder that cannot be made leaves the default one.
    if (!folder.isEmpty() && !DataPaths::ForceDataDirectories(folder))
        folder.clear();
    if (folder.isEmpty())
        folder = DataPaths::GetDefaultDataFolder();
    // Both fields start out equal. A profile later moves DataFolder alone, while BaseDataFolder
    // stays where the base settings file is read. cleanPath drops a trailing slash, so it is put
    // back.
    DataFolder = BaseDataFolder = WithSlash(QDir::cleanPath(folder));

    // The settings are read before the arguments, so "/user" can override LoginAs and looks its
    // name up in the users folder that UsersPath may have changed.
    ReadBaseSettings();
    ApplyProfileArguments();
    if (QuitRequested)
        return;
    if (!MakePrivateFolder(BaseDataFolder) || !MakePrivateFolder(DataFolder)) {
        FUi.ShowMessage(QStringLiteral("Cannot create the data folder:\n") + DataFolder +
                            QStringLiteral("\nThe application cannot start."),
                        TMessageKind::Error);
        QuitRequested = true;
    }
}

// [Program] UsersPath, AutoLogin and LoginAs of the base settings file.
void TFrmMain::ReadBaseSettings()
{
    const QString file = BaseDataFolder + SettingsFileName;
    if (!QFileInfo::exists(file))
        return;
    TIniFile32 ini(file);
    const QString section = QStringLiteral("Program");
    const QString users = ini.ReadString(section, QStringLiteral("UsersPath"), QString());
    if (!users.isEmpty()) {
        const QString folder = WithSlash(QDir(BaseDataFolder).absoluteFilePath(DataPaths::ToNative(users)));
        // A UsersPath that is no existing folder is ignored, and UsersFolder keeps its default.
        if (QFileInfo(folder).isDir())
            UsersFolder = folder;
    }
    // A missing entry counts as true. When it is false a login is needed and LoginAs is not read
    // at all.
    const bool autoLogin = ini.ReadBool(section, QStringLiteral("AutoLogin"), true);
    NeedsLogin = !autoLogin;
    if (!autoLogin)
        return;
    const QString loginAs = ini.ReadString(section, QStringLiteral("LoginAs"), QString());
    if (loginAs.isEmpty() || loginAs.contains(QLatin1Char('<')) || !IsValidFileName(loginAs))
        return;
    // An absolute UsersFolder makes QDir ignore the base folder, so one expression serves both
    // forms: "Users/" and "Ann" under "/data/" give "/data/Users/Ann/".
    const QString profile = WithSlash(QDir(BaseDataFolder).absoluteFilePath(UsersFolder + loginAs));
    if (QFileInfo(profile).isDir())
        DataFolder = profile;
}

// "/user" and a name, or "/startin" and a folder, as the first arguments.
void TFrmMain::ApplyProfileArguments()
{
    const QStringList& args = FEnvironment.Arguments;
    if (args.isEmpty())
        return;
    if (IsSwitch(args[0], QStringLiteral("user"))) {
        // Set first and cleared only by a name that leads somewhere: "/user" alone, an unusable
        // name or one without a profile folder leaves the login pending, with DataFolder as
        // ReadBaseSettings chose it.
        NeedsLogin = true;
        if (args.size() < 2)
            return;
        const QString name = Unquoted(args[1]).trimmed();
        // A name containing "<" selects the base folder itself, undoing a profile that LoginAs may
        // have picked.
        if (name.contains(QLatin1Char('<'))) {
            DataFolder = BaseDataFolder;
            NeedsLogin = false;
            return;
        }
        if (!IsValidFileName(name))
            return;
        const QString profile = WithSlash(QDir(BaseDataFolder).absoluteFilePath(UsersFolder + name));
        if (QFileInfo(profile).isDir()) {
            DataFolder = profile;
            Caption = Caption + QStringLiteral(" - ") + name;
            NeedsLogin = false;
        }
        return;
    }
    if (IsSwitch(args[0], QStringLiteral("startin")) && args.size() >= 2) {
        const QString folder = Unquoted(args[1]);
        // This runs before ResetPath changes the current directory, so a relative folder counts
        // from where the process stands. Base and data folder move together, which drops a profile
        // chosen earlier.
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            DataFolder = BaseDataFolder = WithSlash(QFileInfo(folder).absoluteFilePath());
            NeedsLogin = false;
            return;
        }
        FUi.ShowMessage(QStringLiteral("Cannot locate application working directory:\n") + folder +
                            QStringLiteral("\nThe application cannot start."),
                        TMessageKind::Error);
        // Unlike an unknown "/user" name, a wrong "/startin" folder ends the start; "/startin"
        // without a folder is simply passed over.
        QuitRequested = true;
    }
}

void TFrmMain::SetFolderFields()
{
    DataPaths::SetDataRoot(DataFolder);
    FDataFolderKnown = true;
    if (!FEarlyDebug.isEmpty())
        AppendLinesToFile(FEarlyDebug.join(QStringLiteral("\r\n")), DataFolder + QStringLiteral("DebugLog.txt"));
    // The early lines have just gone to the log file; emptying the list keeps them from being
    // written twice.
    FEarlyDebug.clear();
    // These are defaults inside the data folder. LoadSettings later replaces the mail, signature,
    // script, attachment, address, template, cache and skin folders with the configured paths.
    MailFolder = DataFolder + QStringLiteral("Mail/");
    SignaturesFolder = DataFolder + QStringLiteral("Signatures/");
    ScriptsFolder = DataFolder + QStringLiteral("Scripts/");
    AttachFolder = DataFolder + QStringLiteral("Attach/");
    AddressFolder = DataFolder + QStringLiteral("Address/");
    TemplatesFolder = DataFolder + QStringLiteral("Templates/");
    CacheFolder = DataFolder + QStringLiteral("Cache/");
    HelpFolder = ProgramFolder + QStringLiteral("Help/");
    EmoticonsFolder = ProgramFolder + QStringLiteral("Emoticons/");
    IconsFolder = DataFolder + QStringLiteral("Icons/");
    SkinsFolder = DataFolder + QStringLiteral("Skins/");
    CalendarFolder = DataFolder + QStringLiteral("Calendar/");
    NotesFolder = DataFolder + QStringLiteral("Notes/");
    DiaryFolder = DataFolder + QStringLiteral("Diary/");
    if (QDir::isRelativePath(UsersFolder))
        UsersFolder = BaseDataFolder + UsersFolder;
    DebugLogFile = DataPaths::ResolveDataFile(DataFolder + QStringLiteral("DebugLog.txt"));
    LmosFile = DataFolder + QStringLiteral("lmos.dat");
    LanguageFile = ProgramFolder + QFileInfo(ExeFileName).completeBaseName() + QStringLiteral(".ntv.lng");
}

void TFrmMain::ResetPath()
{
    if (DebugLog)
        AddDebug(QStringLiteral("  Reset dir"));
    // From here on relative file names resolve against the data folder, which is why ArgumentPath
    // goes back to the recorded working folder.
    QDir::setCurrent(DataFolder);
}
