// The controller: finds the data folder, loads everything in order, carries
// out the command line, saves on the way out and switches profiles. It owns
// the shared model objects and reaches windows only through IUiServices and
// other subsystems through the services bound in app/.
//
// The methods are spread over files by concern: FMain.cpp (identity, debug
// log), FMainCreate.cpp (FormCreate and the data folder), FMainLoad.cpp
// (LoadApp), FMainMailboxes.cpp (the mailbox steps), FMainCommandLine.cpp,
// FMainPassword.cpp, FMainProfiles.cpp and FMainSave.cpp (SaveInfo,
// CloseProgram, FormDestroy).
#pragma once
#include "foundation/CCryptLib.h"
#include "foundation/CDateTime.h"
#include "shell/CMainSettings.h"
#include "shell/CPlannerEvents.h"
#include "shell/CShellServices.h"
#include "shell/IClock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IUiServices;
class TIniFile32;
class TtwAccounts;
class TtwAccount;
class TmsRas;
class IMailStore;
class TMainStoreHost;
class TMainNetworkHost;
class TMainMailFrame;
class IMailFrame;
class TCommandRouter;
class QTemporaryDir;
class QTimer;
class TmsMessage;
class TIndexItem;
class TtwMailbox;
class TTrayAnimation;
struct THelpTarget;

// A font kept as the settings name it: face and point size.
struct TFontSpec {
    QString Name;
    int Size = 10;
};

// What the process was started with.
struct TStartEnvironment {
    QStringList Arguments;  // without the program itself
    QString ExecutablePath; // the running program's file
    QString WorkingFolder;  // where it was started; file arguments count from here
};

class TFrmMain : public QObject {
    Q_OBJECT
public:
    TFrmMain(IUiServices& ui, const TShellServices& services, TStartEnvironment environment,
             QObject* parent = nullptr);
    ~TFrmMain() override;

    // --- Identity, fixed at creation ---
    const QString CompanyKeyName = QStringLiteral("Tavo Works Inc");
    const QString ProductName = QStringLiteral("Sorla");
    const QString ProductFile = QStringLiteral("sorla");
    const QString MajorVersion = QStringLiteral("2");
    QString SettingsFileName;
    QString ExeFileName;
    QString LanguageFile;
    QString ShortVersion;
    QString Build;
    QString VersionCaption;
    QString UserAgent;
    QString Caption;

    // --- Start-up state ---
    bool DebugLog = false;
    bool NetTrace = false;
    bool Starting = false;
    bool NeedsLogin = false;
    bool QuitRequested = false;
    bool LoadFailed = false;
    bool FirstRun = false;
    bool WizardShown = false;
    bool ImportTavoData = false;
    bool ImportMailboxes = false;
    bool ImportAddressBooks = false;
    bool ImportCalendar = false;
    bool QuitWithoutSaving = false;
    bool SendQueuedRequested = false;
    bool UnattendedSend = false;
    bool ShowHelpFlyAtStart = false;
    bool Closing = false;
    // LoadApp is running; the event loop may turn while it waits (keyring).
    bool Loading = false;
    // The program block showed the splash window.
    bool SplashShown = false;
    double LocalZoneOffset = 0;

    // --- Folders: native paths with a trailing "/" ---
    QString UsersFolder;
    QString DataFolder;
    QString BaseDataFolder;
    QString ProgramFolder;
    QString MailFolder;
    QString SignaturesFolder;
    QString ScriptsFolder;
    QString AttachFolder;
    QString AddressFolder;
    QString TemplatesFolder;
    QString CacheFolder;
    QString HelpFolder;
    QString EmoticonsFolder;
    QString IconsFolder;
    QString SkinsFolder;
    QString CalendarFolder;
    QString NotesFolder;
    QString DiaryFolder;
    // The run's private folder (0700) for the files the program writes to
    // show or hand out: in $XDG_RUNTIME_DIR, else in the data folder's
    // cache folder; it goes with the program.
    QString TempFolder;
    QString DebugLogFile;
    QString LmosFile;

    // --- Owned for the whole run ---
    TMainSettings Settings;
    TCryptLib Crypt;
    TFontSpec MessageFont, MonoFont, ListFont, NotesFont;
    QStringList ProgressLog;
    QStringList SendLog;
    QStringList FocusCommands;
    TtwAccounts* Accounts() const { return FAccounts.get(); }
    TtwAccount* DefaultAccount = nullptr;
    TtwAccount* DefaultNewsAccount = nullptr;
    // "position.ini", kept open with deferred writes.
    TIniFile32* PositionFile() const { return FPositionFile.get(); }
    // None when the dial-up layer could not be made.
    TmsRas* Ras() const { return FRas.get(); }
    // The local mail store: the folder trees.
    IMailStore* MailStore();
    void SetMailStore(std::unique_ptr<IMailStore> store);
    // The mailbox the shortcuts name ":kind" by: In … Junk Mail, Search and
    // the view folders (Today, Calendar, …); none for any other kind.
    TtwMailbox* GetSystemMailbox(int kind);
    // The message list's selection, hidden replies of collapsed threads
    // included; the list window binds it.
    std::function<QList<TIndexItem*>()> SelectedMessages;
    // --- Moving, copying and deleting the selection (FMainMessages.cpp) ---
    // Each message is in the target before it leaves its folder. False when
    // a message could not be moved or copied (it stays where it was).
    bool MoveSelected(TtwMailbox* target);
    bool CopySelected(TtwMailbox* target);
    // As the "Delete Message" command: to Trash; in Trash and Junk Mail for
    // good; of New Mail and search results only the links.
    bool DeleteSelected();
    // What the store asks of the controller; app/ binds it.
    TMainStoreHost& StoreHost() const { return *FStoreHost; }
    // What the network jobs ask of the controller; app/ binds it.
    TMainNetworkHost& MainNetworkHost() const { return *FNetworkHost; }
    // What the mail windows and the mail controller ask of the frame.
    IMailFrame& MailFrame() const;
    // The menu commands, each registered by the subsystem that owns it.
    TCommandRouter& Commands() const { return *FCommands; }
    // The encryption password typed for a message, remembered for the run.
    QString EncryptionPassword;
    IUiServices& Ui() const { return FUi; }
    const TShellServices& Services() const { return FServices; }
    const QStringList& Arguments() const { return FEnvironment.Arguments; }
    // The command-line letter string of the last LoadApp.
    QString CommandLetters() const { return FLetters; }

    // --- Creation and the data folder (FMainCreate.cpp) ---
    void FormCreate();

    // --- Debug log (FMain.cpp) ---
    // Appends a line to "DebugLog.txt" of the data folder (the working
    // folder's before it is known); callers test DebugLog first.
    void AddDebug(const QString& text);
    void SaveDebug(const QStringList& lines);

    // A program without arguments, else a document or address for the
    // desktop's opener; events and the filters' "runapp" (FMainEvents.cpp).
    void LaunchEventTarget(const QString& target);

    // --- Load sequence (FMainLoad.cpp) ---
    void LoadApp();
    void ConvertScriptsToFilters();
    void CreateJunkMailDefaults();
    void InitOnlineFolders();
    // Builds every online folder's server tree (the folder tree's rebuild).
    bool StartOnlineFolders();
    bool InitServerMailboxes1() { return true; }
    bool Vista_DataPathCheck() const { return true; }

    // Keeps the default account when it still exists, else "My Account", else
    // the first; true when there is one.
    bool VerifyDefaultAccount();
    void VerifyDefaultNewsAccount();

    // --- Mailboxes (FMainMailboxes.cpp) ---
    bool InitMailboxes();

    // --- Command line (FMainCommandLine.cpp) ---
    void CompileCommandLine();
    void CarryOutCommandLine();
    // A mail check or send started here has ended: send the queue when asked,
    // close when the command line asked to quit.
    void MailJobsEnded();
    // A check or send the command line started failed somewhere (a message
    // not stored or not sent, a refused connection): the program's exit
    // status is then 1.
    bool CommandLineJobsFailed() const { return FCommandLineJobsFailed; }

    // An argument naming a file, made absolute from the start folder.
    QString ArgumentPath(const QString& argument) const;

    // --- Program password (FMainPassword.cpp) ---
    // The typed program password, cut to 12 characters; true when it matches.
    bool CheckPrivacyPassword(int* modalResult = nullptr);
    bool AskForPassword(const QString& expected, const QString& caption = QString());
    bool DecryptBox(QString& text, bool confirm);
    bool PrivacyBox(QString& text, int* modalResult = nullptr);

    // --- Profiles (FMainProfiles.cpp) ---
    // The user-selection dialog; a chosen profile restarts the program.
    void MenuChangeUserClick();
    // Restarts for the profile folder and name of a choice; false when the
    // switch was abandoned or the restart did not start.
    bool ChangeAppPath(const QString& folder, const QString& name);
    // Closes (with the saves) and starts again on this data folder as the
    // named profile.
    bool RestartWithProfile(const QString& name);

    // --- Saving and teardown (FMainSave.cpp) ---
    void SaveInfo();
    // The close sequence; false when a window refused or the user cancelled.
    bool CloseProgram();
    // Frees what FormCreate made; writes "position.ini".
    void FormDestroy();
    // Ends the run: the close sequence, then out of the event loop. False
    // when the program is not ending.
    bool Close();
    bool Closed() const { return FClosed; }
    // The program's event loop, until Close(); nothing when already closed.
    void RunEventLoop();

    // --- Later starts, session end, update (CFrmMainInstance.cpp) ---
    // Set while another program works on the data ("/saveallandwait").
    bool UILocked = false;
    // The desktop session ends: the close sequence as a logout; false keeps
    // the session.
    bool QueryEndSession();
    void CheckforUpdate1Click();
    // What could not be saved since the last report ("position.ini: reason").
    QStringList SaveFailures() const { return FSaveFailures; }
    // Tells the user once what could not be saved, then forgets it. After a
    // logout or a signal only the debug log and stderr hear of it.
    void ReportSaveFailures();

    // --- The frame's close (FMainClose.cpp) ---
    // The frame is being closed (its close button, or exitRequested from the
    // Exit commands); true when it may close, which ends the program.
    bool RequestFrameClose(bool exitRequested = false);
    void Exit1Click();
    // A logout or a termination signal: no question about running tasks; a
    // second signal does not ask the windows again.
    bool CloseFromSignal();
    // Set by RestartProgram before it ends the program.
    bool RestartInProgress = false;
    // The longest wait for workers to end before the saves (milliseconds).
    int WorkerWaitMs = 15000;
    // Workers still running after that wait: named, and the trees stay.
    QStringList StuckWorkers() const { return FStuckWorkers; }
    // The process's exit status once closed: 1 when a job of the command line
    // failed or a worker was still running, since its data may be incomplete.
    int ExitStatus() const { return FCommandLineJobsFailed || !FStuckWorkers.isEmpty() ? 1 : 0; }

    // --- Event tick and engine (FMainEvents.cpp) ---
    // One of the program's file dialogs is open.
    bool FileDialogOpen = false;
    // Between the power-suspend notice and the resume.
    bool Suspended = false;
    // A mailbox compaction runs.
    bool CompressingMailbox = false;
    quint32 TickCount = 0;
    int TickSkip = 0;
    int NavigationHoldOff = 0;
    int ListHoldOff = 0;
    // For this run only; the options dialog may change them.
    int CalendarFileRefreshSeconds = 10;
    int OnlineCalendarRefreshMinutes = 60;
    QTimer* TimerEvents() const { return FTimerEvents; }
    IClock& Clock() const { return *FClock; }
    // Tests set their own clock before DoStartEvent.
    void SetClock(IClock& clock);

    void InitEvents();
    // The "on start" events, then the 250 ms tick.
    void DoStartEvent();
    void TimerEventsTimer();
    void DoEvents(TEventTrigger trigger, TmsMessage* message, TIndexItem* item, TtwMailbox* mailbox);
    // An enabled event of the trigger whose mailbox condition is empty or the mailbox's path.
    bool AnyEventsPresent(TEventTrigger trigger, TtwMailbox* mailbox) const;
    void UnloadInactiveMailboxes() {}
    // A key or mouse input while the program is active.
    void NoteUserInput();
    void OnSuspendApp();
    void OnSuspendResumeApp();
    qint64 LastInputMs() const { return FLastInputMs; }

    // --- Tray animations (FMainTray.cpp) ---
    // The icon, sound and notice are the windows'; headless runs animate nothing visible.
    TTrayAnimation& TrayAnimation() const { return *FTrayAnimation; }
    // Both answer whether the new-mail animation was running.
    bool AnimateCheckMail();
    bool AnimateSendMail();
    void AnimateNewMail();
    void AnimateStop();
    void StopAnimatingNewMail();

    // --- Help and the product's web page (FMainHelp.cpp) ---
    // Shows a help page or a made page in the help window; the forms bind it.
    std::function<void(const THelpTarget&)> OnShowHelp;
    void Contents1Click();
    void TavoScriptHelp();
    void HelpOnPath(const QString& file, const QString& anchor = QString());
    // The page whose title or keywords hold the word; a list of them when
    // several do, the contents when none does.
    void HelpOnWord(const QString& word);
    // Nothing for an empty name.
    void HelpOnTopic(const QString& topic);
    // Ctrl+Contents of the script help: folders trace from now on; the lines
    // they gathered so far.
    QStringList DiagnosticView();
    QString GetURL(const QString& name, const QString& value) const;
    void WebSite1Click();
    void LaunchProductHome();

    // --- Save-all and PIM data (FMainSaveAll.cpp) ---
    TPlannerEvents Planner;
    // Settings, the databases, then what SaveInfo saves (the changed mailbox
    // settings and indexes among it).
    void SaveAllInformation();
    // The folder the list shows, for the settings' "open the last used folder".
    void RecordShownFolder();
    // Every step on its own; false when one failed.
    bool SaveDatabases();
    void LoadDatabases();
    bool SavePlannerEvents(const QString& fileName, QString* error);
    void LoadPlannerEvents(const QString& fileName);
    // Deletes the oldest files of the cache folder while it is above CacheSize.
    bool FlushCache(QString* error);

    // Accounts are unsaveable after a protected accounts file did not open.
    bool AccountsSaveBlocked() const { return FAccountsSaveBlocked; }
    // The accounts file (the protected one while the program password is on).
    bool SaveAccounts(QString* error);
    // A profile was chosen but the program could not start again.
    bool RestartFailed() const { return FRestartFailed; }

private:
    // FMainCreate.cpp
    void SetIdentity();
    void ResolveDataFolder();
    QString ConfiguredDataPath() const;
    void ReadBaseSettings();
    void ApplyProfileArguments();
    void SetFolderFields();
    void ResetPath();
    // FMainLoad.cpp
    bool RunLoadSteps();
    void Step(const QString& debugText);
    void Status(const QString& text);
    void ReportLoadError(const QString& error);
    void DetectFirstRun();
    void LoadSettings();
    void CreateMailFolder();
    void LoadAccounts();
    void EnsureDefaultAccounts();
    void RunWizard();
    void CreateDataFolders();
    void OpenJunkDatabases();
    void DefaultMailerPrompt();
    void RunWizardImports();
    void CheckForUpdateAtStart();
    void SetKeySalt();
    // FMainMailboxes.cpp
    void InitSystemMailboxes();
    void LoadNewMailIndex();
    void SaveMailboxes();
    void SaveSystemFolders();
    bool EmptyTrash(QString* error);
    void FreeMailboxes();
    // FMainPassword.cpp
    bool ValidateUser();
    // FMainEvents.cpp
    struct TEventCall;
    void RunScheduledEvents(TEventCall& call);
    void RunEventAction(TEventCall& call, const TEventInfo& event);
    void LoadEventMessage(TEventCall& call, int action);
    void ReleaseEventMessage(TEventCall& call);
    void CheckDueAccounts();
    void CountDownOnlineFolders();
    void RunEveryCallSteps();
    void IdleSave();
    // FMainClose.cpp
    bool RunClose(bool logout, bool askWindows);
    bool EndSession(bool askWindows);
    bool PutOffBehindWorkerCall(std::function<void()> again);
    void CancelAndJoinWorkers();
    void RunShutdownSaves();
    bool SaveAccountsAtClose(QString* error);
    void LeaveEventLoop();
    // FMainSave.cpp
    void SaveStep(const QString& what, const std::function<bool(QString*)>& save);
    void RecordSaveFailure(const QString& failure);
    bool SavePositionFile(QString* error);

    IUiServices& FUi;
    TShellServices FServices;
    TStartEnvironment FEnvironment;
    // Declared first, freed last: mailboxes still freed by the destructor
    // (those a stuck worker kept) call their host while they go.
    std::unique_ptr<TMainStoreHost> FStoreHost;
    std::unique_ptr<TCommandRouter> FCommands;
    std::unique_ptr<TtwAccounts> FAccounts;
    std::unique_ptr<TIniFile32> FPositionFile;
    std::unique_ptr<TmsRas> FRas;
    std::unique_ptr<IMailStore> FMailStore;
    // The store host observes the store it was made with.
    std::unique_ptr<TMainNetworkHost> FNetworkHost;
    std::unique_ptr<TMainMailFrame> FMailFrame;
    std::unique_ptr<TTrayAnimation> FTrayAnimation;
    std::unique_ptr<QTemporaryDir> FRunFolder;
    QString FLetters;
    QString FProgramPassword;
    QString FSettingsError;
    QString FLoadStep;
    // Debug lines from before the data folder was known, written there once it is.
    QStringList FEarlyDebug;
    bool FDataFolderKnown = false;
    bool FCommandLineJobsFailed = false;
    bool FMailFolderCreated = false;
    QStringList FSaveFailures;
    bool FAccountsSaveBlocked = false;
    bool FCreated = false;
    bool FClosed = false;
    bool FInEventLoop = false;
    bool FRestartFailed = false;
    bool FDestroyed = false;
    // The event engine.
    QTimer* FTimerEvents = nullptr;
    IClock* FClock = &SystemClock();
    bool FInEventsLoop = false;
    bool FEventsStarted = false;
    qint64 FLastCalendarFileRefreshMs = 0;
    qint64 FLastOnlineCalendarRefreshMs = 0;
    qint64 FLastInputMs = 0;
    bool FIdleSaveDone = false;
    // The close.
    bool FExitRequested = false;
    int FSignalCloses = 0;
    bool FQuietReport = false;
    bool FCloseRunning = false;
    QStringList FStuckWorkers;
};

// The controller of the running program, or null.
TFrmMain* FrmMain();
