// TFrmMain.LoadApp: the load sequence, step by step in its fixed order. A
// failing step ends the sequence; the user is told which step failed and why.
#include "shell/FMain.h"

#include "foundation/CCommaText.h"
#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CStagedRestore.h"
#include "foundation/FMailboxFiles.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "shell/CLoadError.h"
#include "shell/CMainStoreHost.h"
#include "shell/CSetupWizardModel.h"
#include "shell/IUiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

// An empty setting must stay empty: with a slash added it would point at the root folder.
QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The five word lists of the mail folder: the name they were written under
// ("JunkSender.txt") and the name the filters read ("junksender.txt") are one
// file, found in either case.
struct TJunkListFile {
    // The name of the built-in text with the list's default lines; FileName is where
    // CreateJunkMailDefaults writes them in the mail folder.
    const char* Resource;
    const char* FileName;
};
// This table drives only the writing of the defaults. RunLoadSteps names the same five files again
// for the junk service, so a renamed file has to change in both places.
constexpr TJunkListFile kJunkListFiles[] = {
    {"EXCEPTRECEIVERS", "ExceptReceivers.txt"}, {"EXCEPTSENDERS", "ExceptSenders.txt"},
    {"JUNKBODY", "JunkBody.txt"},               {"JUNKSENDER", "JunkSender.txt"},
    {"JUNKSUBJECT", "JunkSubject.txt"},
};

// The existing file in any letter case; a missing one under the given name.
QString JunkListPath(const QString& mailFolder, const char* fileName)
{
    // mailFolder must end in a slash, as the name is joined without one. If the folder holds
    // "junksender.txt", asking for "JunkSender.txt" returns the existing spelling, so no second
    // file appears beside it.
    const QString name = QString::fromLatin1(fileName);
    const QString found = DataPaths::FindEntryIgnoringCase(mailFolder, name);
    return mailFolder + (found.isEmpty() ? name : found);
}

} // namespace

void TFrmMain::LoadApp()
{
    // Set before the test so that a start given up in FormCreate counts as failed; it is cleared
    // once loading really begins.
    LoadFailed = true;
    if (QuitRequested) {
        FUi.SetStatusText(6, QString());
        return;
    }
    LoadFailed = false;
    // While this is set DoEvents still runs the scheduled events, such as those for the start, but
    // leaves out the due accounts, the folder countdowns and the steps of every call.
    Loading = true;
    // Only a refused ValidateUser turns this false. A step that throws leaves it true, so the
    // update check below also runs after a failed load.
    bool validated = true;
    FLoadStep.clear();
    try {
        validated = RunLoadSteps();
    } catch (const ELoadError& e) {
        LoadFailed = true;
        ReportLoadError(e.Message);
    } catch (const std::exception& e) {
        LoadFailed = true;
        ReportLoadError(QString::fromLocal8Bit(e.what()));
    }
    if (validated)
        CheckForUpdateAtStart();
    Loading = false;
    FUi.SetStatusText(6, QString());
}

// Told to the user and written to "DebugLog.txt" whether or not the log is on.
void TFrmMain::ReportLoadError(const QString& error)
{
    // The leading blanks only indent the log. The step is empty when none was recorded, and the
    // message then leaves out its second line.
    const QString step = FLoadStep.trimmed();
    const QString text = ProductName + QStringLiteral(" could not start: ") + error +
                         (step.isEmpty() ? QString() : QStringLiteral("\n(step: ") + step + QLatin1Char(')'));
    AddDebug(QStringLiteral("  Load failed at \"") + step + QStringLiteral("\": ") + error);
    FUi.ShowMessage(text, TMessageKind::Error);
}

// Call it before the work it names, because ReportLoadError blames the last text recorded here.
// The text is kept even when the debug log is off.
void TFrmMain::Step(const QString& debugText)
{
    FLoadStep = debugText;
    if (DebugLog)
        AddDebug(debugText);
}

void TFrmMain::Status(const QString& text) { FUi.SetStatusText(6, text); }

// Returns false only when the user is not validated; a step that cannot go on throws, and LoadApp
// reports it.
bool TFrmMain::RunLoadSteps()
{
    Step(QStringLiteral("Loading application"));
    Step(QStringLiteral("  Finish restore"));
    // A restore staged by the last run is swapped in (or dropped, when it was
    // never finished) before anything reads the data folder. A part that
    // cannot be put in place keeps what was there: said, and the start goes on.
    QString restoreError;
    if (!FinishStagedRestore(DataFolder, &restoreError)) {
        const QString text = QStringLiteral("Part of the restored data could not be put in place; the data that was "
                                            "there is kept:\n") + restoreError;
        AddDebug(text);
        FUi.ShowMessage(text, TMessageKind::Warning);
    }
    Step(QStringLiteral("  Init start"));
    // The list object exists before the settings are read, because the VerifyDefaultAccount
    // callback given to them returns false without it. Its accounts are loaded further down.
    FAccounts = std::make_unique<TtwAccounts>(DataFolder + QStringLiteral("accounts.ini"));
    // Comes before LoadSettings because it may give a sample settings file its working name.
    DetectFirstRun();
    Step(FirstRun ? QStringLiteral("  Run Wizard") : QStringLiteral("  Skip Wizard"));
    FUi.StartupStep(TStartupStep::HideNewsMenus);
    Step(QStringLiteral("  Init resources"));
    FUi.StartupStep(TStartupStep::LoadToolbarResources);
    Step(QStringLiteral("  Init Wizard"));
    Step(QStringLiteral("  Init main INI"));
    Status(QStringLiteral("Loading settings..."));
    LoadSettings();
    // Needs the MailFolder that LoadSettings has just set, and must precede the calls below that
    // look for the junk lists and databases in that folder.
    CreateMailFolder();

    Step(QStringLiteral("  Validate user"));
    // Leaving here means no accounts, mailboxes or event timer are set up. LoadFailed stays false,
    // as a refused password is not a load error.
    if (Settings.Program.PassStart && !ValidateUser())
        return false;

    Step(QStringLiteral("  Init accounts"));
    LoadAccounts();
    EnsureDefaultAccounts();
    Step(QStringLiteral("  Init other columns"));
    FUi.StartupStep(TStartupStep::BuildWindowsToolbar);
    InitSystemMailboxes();
    FServices.Templates->OpenTemplates(DataPaths::ResolveDataPath(TemplatesFolder));

    Step(QStringLiteral("  Init filters"));
    QString error;
    if (!FServices.Filters->LoadFilters(&error))
        throw ELoadError(QStringLiteral("The filters could not be loaded: ") + error);
    if (Settings.Scripts.ConvertScripts)
        ConvertScriptsToFilters();

    Step(QStringLiteral("  Init date formats"));
    FServices.TextLists->LoadShortcuts(DataFolder + QStringLiteral("shortcuts.ini"));
    FServices.TextLists->LoadEmailHistory(DataFolder + QStringLiteral("history"));
    // The order of the paths matters and differs from that of kJunkListFiles. They are looked up
    // after CreateMailFolder, so default lists written in this run are found under their real
    // spelling.
    FServices.JunkMail->SetListFiles({JunkListPath(MailFolder, "JunkSender.txt"),
                                      JunkListPath(MailFolder, "JunkSubject.txt"),
                                      JunkListPath(MailFolder, "ExceptSenders.txt"),
                                      JunkListPath(MailFolder, "ExceptReceivers.txt"),
                                      JunkListPath(MailFolder, "JunkBody.txt")});
    Step(QStringLiteral("  Init templates"));
    Step(QStringLiteral("  Init columns"));

    // The wizard may write accounts and settings, so it runs before the data folders, mailboxes
    // and online folders are set up from them.
    if (FirstRun)
        RunWizard();
    Step(QStringLiteral("  Create dirs"));
    CreateDataFolders();
    FUi.StartupStep(TStartupStep::ApplySkinColours);

    Step(QStringLiteral("  Init mailboxes"));
    Status(QStringLiteral("Loading mailboxes..."));
    InitMailboxes();
    FServices.SendQueue->FileInterruptedSends();
    Step(QStringLiteral("  Init Online Folders"));
    Status(QStringLiteral("Loading Online Folders..."));
    InitOnlineFolders();
    OpenJunkDatabases();
    FUi.StartupStep(TStartupStep::RebuildFolderTree);
    // Asked once the frame is up and painted: the query runs a desktop tool and waits for it.
    if (Settings.Registry.Prompt)
        QTimer::singleShot(0, this, [this] {
            // The zero timer waits for the event loop, and the painted callback may come later
            // still. The QPointer turns null if the window has been destroyed by then, so the
            // prompt is skipped instead of using a dead object.
            FUi.AfterFramePainted([main = QPointer<TFrmMain>(this)] {
                if (main)
                    main->DefaultMailerPrompt();
            });
        });

    Status(QStringLiteral("Starting application..."));
    FUi.StartupStep(TStartupStep::DockPanes);
    Step(QStringLiteral("  Init address list"));
    FServices.AddressBooks->LoadAddressBooks(Settings.Program.Addresses, Settings.Program.DefaultBook);
    Step(QStringLiteral("  Init user buttons"));
    FUi.StartupStep(TStartupStep::FillScriptsMenu);
    InitEvents();
    Step(QStringLiteral("* Init mailbox"));
    LoadNewMailIndex();
    FUi.StartupStep(TStartupStep::OpenStartMailbox);
    Step(QStringLiteral("  Init colours"));
    // This works out the letters and handles only the mailer registration. The other commands wait
    // for CarryOutCommandLine, when mailboxes, address books and databases are loaded.
    CompileCommandLine();
    Step(QStringLiteral("  Compile parameters: ") + FLetters);
    Step(QStringLiteral("  Get app icon"));
    Step(QStringLiteral("  Reveal current mailbox"));
    Step(QStringLiteral("  Show aux windows"));
    FUi.StartupStep(TStartupStep::ShowAuxWindows);
    Step(QStringLiteral("  Show application"));
    FUi.StartupStep(TStartupStep::ApplyInterfaceOptions);
    LoadDatabases();
    // The letter "e" stands for a message file to open; such a start does not show the main frame
    // here.
    if (!FLetters.contains(QLatin1Char('e')))
        FUi.ShowFrame();
    FUi.StartupStep(TStartupStep::ActivateTrayIcon);

    Starting = false;
    CarryOutCommandLine();
    RunWizardImports();
    // Only noted here. RunEveryCallSteps shows the window once the engine has counted more than
    // three calls, and then clears the flag.
    ShowHelpFlyAtStart = Settings.Program.OnStartHelpFly;
    // The checks are scheduled before DoStartEvent starts the tick, because CheckDueAccounts
    // compares each account's NextCheck with the clock.
    FAccounts->ScheduleAllChecks();
    DoStartEvent();
    Step(QStringLiteral("  Finished section"));
    return true;
}

// "accounts.ini.tmp" left by an interrupted save becomes the accounts file;
// the samples of a fresh installation get their working names.
void TFrmMain::DetectFirstRun()
{
    const QString ini = DataFolder + QStringLiteral("accounts.ini");
    const QString enc = DataFolder + QStringLiteral("accounts.enc");
    // Either file counts as existing accounts. The test is a function because it is asked again
    // after the attempt to recover the temporary file.
    const auto noAccounts = [&] { return !QFileInfo::exists(ini) && !QFileInfo::exists(enc); };
    FirstRun = noAccounts();
    // A successful rename means the user already had accounts, so the wizard is not run. If the
    // rename fails this stays a first run.
    if (FirstRun && QFileInfo::exists(ini + QStringLiteral(".tmp")) && QFile::rename(ini + QStringLiteral(".tmp"), ini))
        FirstRun = false;
    if (!FirstRun)
        return;
    const QString sample = DataFolder + QStringLiteral("accounts.sam");
    // FirstRun stays true after the sample is taken over, so the wizard still runs on top of the
    // sample accounts.
    if (QFileInfo::exists(sample) && noAccounts()) {
        Step(QStringLiteral("  Using sample accounts setup"));
        QFile::rename(sample, ini);
    }
    const QString settingsSample = DataFolder + ProductFile + QStringLiteral(".sam");
    const QString settings = DataFolder + SettingsFileName;
    if (QFileInfo::exists(settingsSample) && !QFileInfo::exists(settings)) {
        Step(QStringLiteral("  Using sample program options"));
        QFile::rename(settingsSample, settings);
    }
}

void TFrmMain::LoadSettings()
{
    // The flag is tested for each line, not when the callback is installed, so a later change of
    // DebugLog takes effect. All three callbacks are set before LoadIni, which may call them.
    Settings.OnDebug = [this](const QString& line) {
        if (DebugLog)
            AddDebug(line);
    };
    // Tells CreateMailFolder that the folder is new even though it will already find it there;
    // otherwise the default junk lists would not be written.
    Settings.OnMailFolderCreated = [this] { FMailFolderCreated = true; };
    Settings.VerifyDefaultAccount = [this] { return VerifyDefaultAccount(); };
    DataPaths::SetDataRoot(DataFolder);
    Settings.LoadIni();
    // An unreadable file keeps the defaults; S1's model then refuses to save
    // over it, so the user's file survives the run.
    FSettingsError = Settings.LoadError();
    if (!FSettingsError.isEmpty())
        AddDebug(QStringLiteral("  Settings not read: ") + FSettingsError);
    FStoreHost->SettingsChanged();
    const TProgramSettings& p = Settings.Program;
    // From here the configured folders replace the defaults of SetFolderFields. Code that ran
    // earlier and kept one of the old paths does not follow.
    MailFolder = WithSlash(p.MailPath);
    AttachFolder = WithSlash(Settings.Mail.AttachPath);
    AddressFolder = WithSlash(p.AddressPath);
    ScriptsFolder = WithSlash(p.ScriptPath);
    SignaturesFolder = WithSlash(p.SigPath);
    TemplatesFolder = WithSlash(p.TemplatePath);
    SkinsFolder = WithSlash(p.SkinPath);
    CacheFolder = WithSlash(p.CachePath);
    MessageFont = {p.MessageFont, p.MessageFontSize};
    MonoFont = {p.MessageMonoFont, p.MessageMonoFontSize};
    ListFont = {p.IndexFont, p.IndexFontSize};
    NotesFont = {p.NoteFont, p.NoteFontSize};
    SetKeySalt();
}

// The cipher's key salt belongs to the data folder; the controller's cipher
// starts with the configured default password.
void TFrmMain::SetKeySalt()
{
    QByteArray salt = QByteArray::fromHex(Settings.Program.CryptKeySalt.toLatin1());
    // A data folder without a stored salt gets a new one, kept as hex text in the settings. It has
    // to survive later starts, because a key made from the same password with another salt would
    // differ.
    if (salt.isEmpty()) {
        salt = TCryptLib::NewKeySalt();
        Settings.Program.CryptKeySalt = QString::fromLatin1(salt.toHex());
    }
    // The salt is in place before SetPassword is called. A password the cipher rejects is only
    // logged, and the start goes on.
    TCryptLib::SetKeySalt(salt);
    try {
        Crypt.SetPassword(Settings.Program.CryptDefaultPassword);
    } catch (const ECryptLibError& e) {
        AddDebug(QStringLiteral("  CryptDefaultPassword not used: ") + e.Message);
    }
}

void TFrmMain::CreateMailFolder()
{
    if (!QFileInfo(MailFolder).isDir()) {
        // mkdir makes one level only: if the parent folder is missing too, this fails and ends the
        // load.
        if (!QDir().mkdir(MailFolder))
            throw ELoadError(QStringLiteral("The mail folder could not be created: ") + MailFolder);
        FMailFolderCreated = true;
    }
    MakePrivateFolder(MailFolder);
    // True when the folder was made here or by LoadIni. A folder that was there before gets no
    // default lists, so lists the user has edited are not overwritten.
    if (FMailFolderCreated)
        CreateJunkMailDefaults();
    FMailFolderCreated = false;
}

void TFrmMain::CreateJunkMailDefaults()
{
    for (const TJunkListFile& list : kJunkListFiles) {
        QStringList lines;
        // A resource that cannot be loaded skips this one list; the others are still written.
        if (!LoadTextResource(QString::fromLatin1(list.Resource), &lines))
            continue;
        const QString path = JunkListPath(MailFolder, list.FileName);
        QString error;
        // Every line ends in CR LF, the last one included: "a" and "b" are stored as "a\r\nb\r\n".
        // A failed write is logged and does not stop the load.
        if (!ReplaceFile(path, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", &error))
            AddDebug(QStringLiteral("  Junk-mail list not written: ") + error);
    }
}

// Runs after each reading of the accounts, because both defaults are pointers into the list and
// have to be looked up again by their saved names.
void TFrmMain::EnsureDefaultAccounts()
{
    DefaultAccount = FAccounts->FindAccount(Settings.Mail.DefaultAccount);
    VerifyDefaultAccount();
    DefaultNewsAccount = FAccounts->FindAccount(Settings.Mail.DefaultNewsAccount);
    VerifyDefaultNewsAccount();
}

bool TFrmMain::VerifyDefaultAccount()
{
    if (!FAccounts)
        return false;
    // The name must lead back to the very same object; an account that has left the list fails
    // this. DefaultAccount must be null or point to a live object, since its name is read.
    if (!DefaultAccount || FAccounts->FindAccount(DefaultAccount->Name) != DefaultAccount) {
        DefaultAccount = FAccounts->FindAccount(QStringLiteral("My Account"));
        if (!DefaultAccount && FAccounts->Count() > 0)
            DefaultAccount = FAccounts->Items(0);
    }
    // The choice falls on the current account, then "My Account", then the first in the list, and
    // its name goes back into the settings. With no accounts at all the saved name is left alone.
    if (DefaultAccount)
        Settings.Mail.DefaultAccount = DefaultAccount->Name;
    return DefaultAccount != nullptr;
}

void TFrmMain::VerifyDefaultNewsAccount()
{
    if (DefaultNewsAccount && FAccounts->FindAccount(DefaultNewsAccount->Name) == DefaultNewsAccount)
        return;
    DefaultNewsAccount = nullptr;
    // Takes the first NNTP account in list order. Without one the saved name is cleared, unlike
    // the mail default, which keeps its name.
    for (int i = 0; i < FAccounts->Count() && !DefaultNewsAccount; ++i)
        if (FAccounts->Items(i)->Protocol == apNNTP)
            DefaultNewsAccount = FAccounts->Items(i);
    Settings.Mail.DefaultNewsAccount = DefaultNewsAccount ? DefaultNewsAccount->Name : QString();
}

void TFrmMain::RunWizard()
{
    WizardShown = true;
    Step(QStringLiteral("  Show Wizard"));
    if (SplashShown)
        FUi.HideSplash();
    TSetupWizardModel wizard(ProductName);
    wizard.Init(DataFolder);
    FUi.RunSetupWizard(wizard);
    // A relative folder is placed below the data folder, an absolute one is kept, and both get
    // their closing slash.
    const auto inData = [this](const QString& folder) { return WithSlash(QDir(DataFolder).absoluteFilePath(folder)); };
    QString failures;
    const TWizardResult result = wizard.Finish({*FAccounts, Settings, *FServices.Scripts, DataFolder,
                                                inData(SignaturesFolder), inData(ScriptsFolder),
                                                inData(CalendarFolder), DataFolder + SettingsFileName, FClock->Now()},
                                               &failures);
    // What the wizard set (the default server, the junk switch) is kept at
    // once, not only at the exit a crash or a kill may never reach.
    QString settingsError;
    // A settings error is added to the wizard's own failures, so the user sees one message. None
    // of these failures ends the load.
    if (!Settings.SaveIni(&settingsError))
        failures += (failures.isEmpty() ? QString() : QStringLiteral("\n")) + SettingsFileName + QStringLiteral(": ")
                    + settingsError;
    if (!failures.isEmpty()) {
        AddDebug(QStringLiteral("  Wizard: ") + failures);
        FUi.ShowMessage(QStringLiteral("The first settings could not all be written:\n") + failures,
                        TMessageKind::Warning);
    }
    // The choices are only remembered here; RunWizardImports acts on them after the mailboxes and
    // address books are loaded.
    ImportTavoData = result.ImportTavoData;
    ImportMailboxes = result.ImportMailboxes;
    ImportAddressBooks = result.ImportAddressBooks;
    ImportCalendar = result.ImportCalendar;
    if (SplashShown)
        FUi.ShowSplash();
    // The wizard may have written accounts.
    QString error;
    // With FAccountsSaveBlocked set the file is not read again and the accounts in memory stay as
    // they are.
    if (!FAccountsSaveBlocked && !FAccounts->LoadAccounts(&error))
        throw ELoadError(QStringLiteral("The accounts could not be read: ") + error);
    EnsureDefaultAccounts();
    Step(QStringLiteral("  Free Wizard"));
}

void TFrmMain::CreateDataFolders()
{
    // The mail folder is not in this list because CreateMailFolder has already made it. A folder
    // that cannot be made ends the load.
    for (const QString* folder : {&SignaturesFolder, &ScriptsFolder, &AttachFolder, &TemplatesFolder, &IconsFolder,
                                  &SkinsFolder, &UsersFolder, &AddressFolder, &CacheFolder, &CalendarFolder,
                                  &NotesFolder, &DiaryFolder}) {
        const QString path = QDir(DataFolder).absoluteFilePath(*folder);
        // Folders the settings created inside the data folder become private
        // too; a folder the user keeps elsewhere keeps its mode.
        const bool inside = QDir::cleanPath(path).startsWith(QDir::cleanPath(DataFolder) + QLatin1Char('/'));
        // A missing folder is made wherever it lies, and an existing one is touched only inside
        // the data folder. The slash in the prefix test matters: "/data2/Notes" does not count as
        // inside "/data".
        if ((!QFileInfo(path).isDir() || inside) && !MakePrivateFolder(path))
            throw ELoadError(QStringLiteral("The folder could not be created: ") + path);
    }
}

void TFrmMain::InitOnlineFolders()
{
    for (int i = 0; i < FAccounts->Count(); ++i) {
        TtwAccount* account = FAccounts->Items(i);
        // An account that already has a folder is passed over, so calling this again adds no
        // duplicates.
        if (!FServices.OnlineFolders->HasFolder(*account))
            FServices.OnlineFolders->AddFolder(*account);
    }
}

bool TFrmMain::StartOnlineFolders() { return FServices.OnlineFolders->StartOnlineFolders(); }

// A database that could not be read is told, and the program runs on: the
// junk service never saves over it, so its counts wait for the next start.
void TFrmMain::OpenJunkDatabases()
{
    QString error;
    if (FServices.JunkMail->OpenDatabases(MailFolder + QStringLiteral("DBGood.ini"),
                                          MailFolder + QStringLiteral("DBSpam.ini"), &error))
        return;
    const QString text = QStringLiteral("The junk-mail databases could not be opened: ") + error;
    if (DebugLog)
        AddDebug(QStringLiteral("  ") + text);
    FUi.ShowMessage(text, TMessageKind::Warning);
}

// The old settings kept scripts to run on incoming and outgoing mail; each
// becomes a filter whose only action runs it.
void TFrmMain::ConvertScriptsToFilters()
{
    TScriptsSettings& scripts = Settings.Scripts;
    const auto convert = [&](QString& list, TScriptFilterList target, const QString& key) {
        // A list such as "a,b" yields two filters, in that order; empty entries yield none.
        const QStringList names = CommaTextToList(list);
        for (const QString& name : names)
            if (!name.isEmpty())
                FServices.Filters->AddScriptFilter(target, name);
        // The names are cleared in memory and in the file, so the next start does not add the same
        // filters a second time.
        list.clear();
        TIniFile32 ini(DataFolder + SettingsFileName);
        // A file that could not be read is not written, since saving could replace its contents
        // with little more than this one key.
        if (!ini.LoadFailed()) {
            ini.WriteString(QStringLiteral("Scripts"), key, QString());
            ini.UpdateFile();
        }
    };
    convert(scripts.Incoming, TScriptFilterList::Incoming, QStringLiteral("Incoming"));
    convert(scripts.Outgoing, TScriptFilterList::Outgoing, QStringLiteral("Outgoing"));
    scripts.ConvertScripts = false;
}

void TFrmMain::DefaultMailerPrompt()
{
    Step(QStringLiteral("  Prompt for mailer"));
    // When the program is already the default nothing is asked, and the Prompt setting keeps its
    // value.
    if (FServices.Registration->IsDefaultMailer())
        return;
    bool askAgain = false;
    const int answer =
        FUi.Ask(QStringLiteral("%1 is not setup to be your default mailer.\nWould you like to make it the default?")
                    .arg(ProductName),
                TMessageKind::Confirmation, pbYes | pbNo, pbYes, &askAgain);
    if (answer == pbYes) {
        Step(QStringLiteral("  Register default mailer"));
        FServices.Registration->RegisterDefaultMailer(false);
        FServices.Registration->RegisterDefaultNewsReader(false);
        FServices.Registration->RegisterEmlAssociation(false);
    }
    // The box's flag says "don't ask again".
    Settings.Registry.Prompt = !askAgain;
}

void TFrmMain::RunWizardImports()
{
    IImports* imports = FServices.Imports;
    // Their windows ask the user over the shown frame: the splash, which
    // would cover them, has no more loading to tell of.
    const bool asks = WizardShown || ImportTavoData || ImportCalendar || ImportMailboxes || ImportAddressBooks;
    if (asks && SplashShown)
        FUi.HideSplash();
    // The general import wizard gives way to the Tavo import when that was chosen. The imports
    // below are independent of each other and run one after another in this order.
    if (WizardShown && !ImportTavoData) {
        Step(QStringLiteral("  Importing data via Import Wizard"));
        imports->ShowImportWizard();
    }
    if (ImportTavoData) {
        Step(QStringLiteral("  Importing Tavo data"));
        imports->ImportTavoData();
    }
    if (ImportCalendar) {
        Step(QStringLiteral("  Importing Calendar data"));
        imports->ImportCalendar();
    }
    if (ImportMailboxes) {
        Step(QStringLiteral("  Importing mailbox data"));
        imports->ImportMailboxes();
    }
    if (ImportAddressBooks) {
        Step(QStringLiteral("  Importing address book data"));
        imports->ImportAddressBooks();
    }
}

// More than 30 whole days since the last check: a silent one.
void TFrmMain::CheckForUpdateAtStart()
{
    if (!Settings.Program.CheckForUpdateAuto)
        return;
    const int today = DateTimeUtil::DatePart(DateTimeUtil::Date());
    // Both values are day numbers: with a last check on day 1000, day 1030 gives 30 and no check,
    // day 1031 gives 31 and starts one.
    if (today - Settings.Program.CheckForUpdateLast > 30)
        FServices.UpdateCheck->CheckForUpdate(true);
}
