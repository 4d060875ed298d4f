// The values of "sorla.ini", one structure per section. Each field starts
// with the default of its key; the windows read and set these fields, and
// TMainSettings loads and saves them.
#pragma once
#include "foundation/CNetworkDefaults.h"
#include "shell/CSkin.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

enum class THeaderMode { None, Short, Full };

struct TMailSettings {
    QString SMTP;
    bool SMTPAuth = false;
    QString SMTPUser;
    QString SMTPPass; // in clear in memory only
    int SMTPAuthType = 2; // 0 none, 1 PLAIN, 2 LOGIN, 3 CRAM-MD5
    bool SMTPSSL = false;
    bool SMTPTLS = false;
    QString AttachPath = QStringLiteral("Attach\\");
    THeaderMode HeaderMode = THeaderMode::Short;
    bool FastRead = false;
    bool Single = true;
    bool SendOnCheck = false;
    bool ViewAttach = true;
    bool AutoDial = false;
    bool AutoHangup = false;
    QString RAS;
    QString DialUpPass;
    // The program password is kept only as a salted hash.
    QString PrivacyPassHash;
    bool QueryAttach = true;
    bool QueryDelAttach = true;
    bool DelAttachAlways = false;
    bool OverwriteAttach = false;
    QString OverwriteExt;
    QString ComposeShowHeaders = QStringLiteral("1111100");
    QString DefaultAccount;
    QString DefaultNewsAccount;
    bool ShowMonoFont = false;
};

struct TMessageSettings {
    QString QuoteChar = QStringLiteral(">");
    bool UseQuoteChar = true;
    bool QuoteForwards = false;
    bool Reflow = true;
    bool QuoteWrap = true;
    int WrapAt = 70;
    bool QuoteSel = true;
    bool CursorBelow = false;
    bool QuoteReplies = true;
    bool WrapAll = false;
    int WrapAllAt = 80;
    bool AutoCompletePopup = true;
    bool Spell = true;
    bool UseReplyHeader = true;
    QStringList ReplyHeader;
    bool UseForwardHeader = true;
    QStringList ForwardHeader;
    bool UseBounceHeader = false;
    QStringList BounceHeader;
    bool UseFooterR = false;
    bool UseFooterF = false;
    bool UseFooterB = false;
    QStringList FooterL;
};

struct TDefaultsSettings {
    bool BackColour = false;
    TColor BackCol = 0xFFFFFF;
    bool FontBody = false;
    QString MainFont = QStringLiteral("Arial");
    int MainSize_3 = 10; // defaults to [Program] MessageFontSize
    int MainStyle = 0;   // 1 bold, 2 italic, 4 underline
    TColor MainCol = 0;
    bool FontSig = false;
    QString SigFont = QStringLiteral("Arial");
    int SigSize_3 = 10;
    int SigStyle = 0;
    TColor SigCol = 0;
    bool DefFormat = true;
    int Format = 0; // 0 "Just Plain", 1 "Just Styled", 2 "Plain and Styled"
    int FormatLast = 0;
    bool DefSig = true;
    bool DefSigOn = true;
    bool SigLast = true;
};

struct TCalendarSettings {
    int TodayLayout = 0;
    int TodayDays = 7;
    int TodayTasks = 8;
    int StartOfWeek = 6; // 0 Monday to 6 Sunday
    double DayBegins = 0.35416; // fractions of a day
    double DayEnds = 0.70833;
    QString WorkDays = QStringLiteral("1111100");
    bool WeekNumbers = false;
    bool ExportUTC = true;
};

constexpr int kMarkCount = 8;
constexpr int kMarkNameLength = 40;

struct TMarksSettings {
    std::array<QString, kMarkCount> Desc = {
        QStringLiteral("Reply"), QStringLiteral("Follow up"), QStringLiteral("Trash later"),
        QStringLiteral("File away"), QStringLiteral("Customize this marking"),
        QStringLiteral("Customize this marking"), QStringLiteral("Customize this marking"),
        QStringLiteral("Customize this marking")};
    std::array<TColor, kMarkCount> Col = {0x6A6AFF, 0x74ACEB, 0xC28D58, 0xE9E9B6,
                                          0x9AE99A, 0x7CCDA7, 0xE7A5BF, 0xFC8D91};
};

struct TDragAndDropSettings {
    bool AutoScript = true;
    bool AutoCopy = false;
    bool AutoIn = true;
    bool AutoOut = false;
    bool Forward = true;
};

constexpr int kUserScriptButtons = 10;

struct TScriptsSettings {
    // Set when the old "Incoming"/"Outgoing" keys hold scripts to convert.
    bool ConvertScripts = false;
    QString Incoming;
    QString Outgoing;
    // "Button0Script" ... "Button9Script" and their captions; index = digit.
    std::array<QString, kUserScriptButtons> ButtonScript;
    std::array<QString, kUserScriptButtons> ButtonDesc;
};

struct TSyncDeviceSettings {
    bool Enabled = false;
    QString DeviceName;
    bool Auto = true;
    QString Modules = QStringLiteral("11111");
    int Days = 90;
    // The folder laid out as the handheld ("PPC_DeviceFolder"); empty: no device.
    QString DeviceFolder;
};

struct TSyncSettings {
    TSyncDeviceSettings PPC;
    TSyncDeviceSettings iPod;
};

constexpr int kUserMailboxes = 5;
constexpr int kUserColumns = 3;
constexpr int kQuoteColours = 5;

struct TProgramSettings {
    // Protection
    bool PassStart = false;
    bool PassOptions = false;
    bool PassAccounts = false;
    bool PassRemote = false;
    bool PassFilters = false;
    bool PassScripts = false;
    bool PassSheet = true;
    bool PassSecurity = false;

    // Start-up, login and updates
    bool AutoLogin = true;
    QString LoginAs;
    bool OnStartHelpFly = true;
    bool CheckOnStart = false;
    bool OpenLastUsed = false;
    QString Opened = QStringLiteral("<Today>");
    QString DefaultMailbox;
    bool CheckForUpdateAuto = true;
    int CheckForUpdateLast = 0; // day number; today when the key is missing
    QString CheckForUpdateURL;

    // Window behaviour
    bool HideForm = false;
    bool MinToTray = false;
    bool ShowHints = true;
    bool ErrorsToFront = true;
    bool ErrorsWhileOnline = false;
    bool RemoteVisible = false;
    bool ErrorVisible = false;
    bool ErrorDocked = true;
    bool ActiveFocus = true;
    QString FocusHistory;
    QString SearchHistory;
    bool CloseOnReply = true;
    bool ConfirmClose = true;
    bool EmptyTrash = false;
    bool OnLine = true;

    // Toolbars, side bars and shortcuts
    bool ShowToolbar = true;
    QString ToolbarOrder2 = QStringLiteral("1,0,38,36,0,4,5,6,0,7,0,9,11,12,0,13,0,16,18");
    bool ToolbarSmall = false;
    bool ToolbarText = true;
    bool ToolbarWin = true;
    bool UseSimpleTabs = true;
    bool LockSectionsL = false;
    bool LockSectionsR = false;
    QString MailboxShortcuts = QStringLiteral(":12,:13,:17,In,Out,Draft,:10,:19,:14");
    std::array<QString, kUserMailboxes> UserMbx;
    bool UseAltForMbx = false;

    // Folder tree
    bool MailboxLocalExpanded = true;
    bool MailboxSystemExpanded = false;
    bool MailboxAccountsExpanded = false;
    bool GroupLocals = false;
    bool ShowAccountsOnline = true;
    bool ShowSpecialMailboxes = true;
    bool ShowOnlineFoldersOnTop = false;
    bool ShowOnlineFolders = true;
    bool ShowChildrenTotals = true;
    bool ShowTabs = true;
    bool ShowShowOnly = true;
    bool IncludeTrashInNewMail = true;
    int MailboxDelay = 150;

    // Message list
    bool ThreadMessages = false;
    bool ThreadBy1 = true;
    bool ThreadBy2 = true;
    bool ThreadBy3 = true;
    bool IndexOnlyNames = true;
    bool IndexNarrow = true;
    bool ItalicizeSent = true;
    bool DisplayLocalTime = true;
    bool DisplayShortTime = true;
    bool DisplayShadeTime = true;
    int Sort = 5;
    int Sort2 = 2;
    bool SortDir = true;
    bool PersistentSorting = true;
    bool UnderlineSenders = true;
    bool IndexStatus = false;
    bool IndexOnlineToolbar = true;
    QString IndexTabs;
    bool AddToTop = false;
    bool Grid = false;
    int IndexLines = 1;
    bool ShadeCols = true;
    int VertShade = 42;
    bool HorShade = false;
    int HorLines = 3;
    QString ColOrder_v3 = QStringLiteral("dabe123456");
    std::array<QString, kUserColumns> UserCol;
    bool DragSelectInIndex = false;
    bool CourierCompatibility = false;
    bool MarkReadAuto = true;
    int MarkReadTime = 3;
    QString IndexFont = QStringLiteral("Tahoma");
    int IndexFontSize = 8;

    // Message display
    bool ShowInLine = true;
    bool ShowAttOnTop = true;
    bool DisplayHeadersSubject = true;
    bool DisplayHeadersDate = true;
    bool DisplayHeadersDivider = false;
    bool DisplayHeadersTitle = true;
    QString HeaderDivider = QStringLiteral("<br>");
    bool ShowPreview = true;
    bool ShowPreviewToolbar = true;
    bool ShowInstantReply = true;
    bool DisableInstantReplySig = false;
    bool ShowImages = true;
    bool SanitizeHTML = false;
    bool StripHTML = false;
    bool ColourQuoted = true;
    bool ItalicizeQuoted = false;
    std::array<TColor, kQuoteColours> ColQuote = {0x800000, 0x000080, 0x800080, 0xFF0000, 0x0000FF};
    QString MessageFont = QStringLiteral("Tahoma");
    int MessageFontSize = 10;
    QString MessageMonoFont = QStringLiteral("Courier New");
    int MessageMonoFontSize = 10;
    QString NoteFont = QStringLiteral("Tahoma");
    int NoteFontSize = 10;
    int FontSizeBias = 2;
    QString CharSet = QStringLiteral("iso-8859-1");
    int CharSetId = 0; // font character set of CharSet, looked up on reading

    // Composing and sending
    int EditorType = 3;
    bool ComposeRuler = false;
    bool ComposeLineNumbers = false;
    bool UseSignaturePane = false;
    bool SendWithAltN = false;
    bool StripSigdash = true;
    bool ConfirmEmptySubject = false;
    bool SpellCheck = false;
    bool SpellProceed = true;
    bool AskSpell = true;
    int SMTPThreshold = 50;
    bool QPOff = false;
    bool QPHeaders = true;
    bool EightBit = false; // key "8bit"
    bool EncodeAttIn = false;
    bool EncodeAttOut = false;
    bool ShortcutsEnabled = true;
    QString ShortcutsChar = QStringLiteral(" ");
    int EmailHistoryMax = 100;
    bool EmailHistoryEnc = false;
    bool UseWindowsSelection = false;

    // Contacts
    QString Addresses = QStringLiteral("Address");
    QString DefaultBook;
    QString CurrentAddress;
    int ContactLookupFields = 15; // 1 nickname, 2 full name, 4 e-mail, 8 company
    bool HistoryLookup = true;
    int ContactsSort = 0;
    int SortAddress = 1;
    int AddressView = 1;
    bool AddressViewName = false;
    bool AddressViewNamePhone = true;
    bool AddressViewNameEmail = false;
    bool AddressViewAll = false;

    // Network
    int TimeOut = kDefaultTimeOut;
    int ThreadLimit = 3;
    int ThreadDelay = 0;
    int TopLines = 5;
    bool SaveSkipped = false;
    QString ProxyHost;
    int ProxyPort = 80;
    QString ProxyUsername;
    QString ProxyPassword; // in clear in memory only
    QString RemoteDefault;
    int CacheSize = 500000;

    // Junk filter; JunkFilterEnabled is set through TMainSettings::SetJunkFilterEnabled
    bool JunkFilterEnabled = false;
    int JunkSensitivity = 12;
    bool JunkPreFetch = false;
    bool JunkDelete = true;
    bool JunkBayesOn = true;
    bool JunkNonBayesOn = true;
    int JunkBayesThreshold = 90;
    double JunkBayesBias = 2.001;
    int JunkBayesGScore = 0;
    int JunkBayesSScore = 20;
    int JunkFiltered = 0;
    int JunkUnfiltered = 0;
    int JunkFalsePos = 0;
    int JunkFalseNeg = 0;

    // E-mail console
    bool UseTavoConsole = true;
    bool TavoConsoleVisible = false;
    bool TavoConsoleForce = false;
    bool TavoConsoleExpanded2 = true;
    bool TavoConsoleEffects = true;
    bool TavoConsoleAutoClose = true;
    int TavoConsoleTransparency = 0;
    bool TavoConsoleOnlyLast = true;
    QString TavoConsoleBGImage;
    int TavoConsoleBGMode = 0;
    bool TavoConsoleAccounts = false;
    bool TavoConsoleExtraButtons = false;

    // Folders, as native paths with a trailing "/" once read
    QString MailPath = QStringLiteral("Mail\\");
    QString AddressPath = QStringLiteral("Address\\");
    QString ScriptPath = QStringLiteral("Scripts\\");
    QString SigPath = QStringLiteral("Signatures\\");
    QString TemplatePath = QStringLiteral("Templates\\");
    QString SkinPath = QStringLiteral("Skins\\");
    QString CachePath = QStringLiteral("Cache\\");
    QString UsersPath = QStringLiteral("Users\\");

    // Backup and safety
    bool AutoBackup = false;
    int BackupFreq = 5;
    int BackupEvery = 0;
    QString BackupDir;
    bool BackupSkins = false;
    int BackupCounter = 0;
    QString BackupSections;
    QString RestoreSections;
    bool BackupOnCompress = true;
    bool VirusScan = false;
    QString VirusScanner;
    QString VirusParam;
    QString VirusExt = QStringLiteral("EXE COM OCX DLL BAT");

    // Sound
    bool UserSound = false;
    QString SoundFile;

    // Keys of this system's own
    QString CryptDefaultPassword = QStringLiteral("739162");
    QString SecretStoreId;
    QString CryptKeySalt;
    int SystemCodePage = 1252;
};

constexpr int kListColumns = 21;

struct TPositionSettings {
    QString SidebarSectionAlign = QStringLiteral("LLLLLL");
    QString SidebarSizesLB = QStringLiteral("0,0,0,0,9999,0");
    QString SidebarSizesRB = QStringLiteral("0,0,0,0,9999,0");
    bool Maximized = false;
    int IdxWidth = 0;
    int MsgWidth = 0;
    int IdxHeight = 540;
    int MsgHeight = 540;
    int IndexSize = 0;
    bool IdxSnap = false;
    bool MsgSnap = false;
    int LeftWidth = 0;
    int RightWidth = 0;
    bool LeftSnap = false;
    bool RightSnap = false;
    bool MbxShowTotal = false;
    bool MbxShowUnread = false;
    int MbxHeight = 0;
    int MbxWidth = 115;
    int AdrHeight = 0;
    int AdrWidth = 115;
    int ContactsNavSize = 185;
    int AttWidth = 220;
    bool AttSnap = false;
    int QuotePaneSize = 140;
    bool QuotePaneSnap = true;
    bool QuoteInsertQuoted = true;
    bool Toolbar1 = true;
    bool Toolbar2 = true;
    bool StatusBar = true;
    int SigHeight = 70;
    std::array<int, kListColumns> Col = {110, 90, 60, 29, 80, 67, 80, 80, 80, 20, 20, 20, 20, 20,
                                         0, 0, 0, 0, 0, 0, 0};

    // Written only, from the frame's state at saving.
    int IndexHeight = 0;
    bool MainToolbarShown = true; // key "Toolbar": 2 shown, 5 hidden
    int ErrHeight = 0;
    int ErrWidth = 0;
    bool IndexMin = false;
    bool MessageMin = false;
    bool MsgShowFind = false;
    std::optional<int> DockAlign; // set only while the list shares its dock site
    // Heights of the list panel and the message pane when the settings were read.
    int RememberedIndexHeight = 0;
    int RememberedMessageHeight = 0;
};

// The two Booleans kept in the key store.
struct TRegistrySettings {
    bool Prompt = true;        // "Mail" "Prompt": offer to become the default mail program
    bool PromptMigrate = true; // "Program" "PromptMigrate"
};

// What the windows know at saving time and the settings need.
struct TSaveState {
    // The folder shown in the message list, relative to the mail folder; empty when none.
    QString OpenFolderPath;
    bool OpenFolderProtected = false;
    // "&Switch to Backed Up Folders..." is disabled: backed-up folders are shown.
    bool ShowingBackedUpFolders = false;
    bool RemoteWindowVisible = false;
    bool FolderTreeNodesExist = false;
    // The current address book's name and folder; empty name when none.
    QString CurrentBookName;
    QString CurrentBookFolder; // empty for a book in the address folder
};
