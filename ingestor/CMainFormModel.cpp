/*
 * Runs an import of contacts and mail from Outlook data files, from reading the settings to
 * writing the log. Create must come first: it fills the options and targets that the pages and
 * StartImport later use, with the command line overriding the saved choices. StartImport copies
 * the options to the two importers, which share the one Source, and opens the data files behind it
 * just for the run. Errors and importer messages gather in Log, and a failed step also sets
 * Failed, which becomes the exit status. Destroy comes last, since saving the settings can still
 * add lines to Log before it is written.
 */
#include "ingestor/CMainFormModel.h"

#include "foundation/CCommaText.h"
#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "ingestor/CPffOutlookSource.h"
#include "ingestor/CPffReader.h"
#include "platform/CInstanceChannel.h"
#include "platform/CRegistry.h"

#include <QLocalSocket>

namespace {

// Readable and writable by the owner alone; set on the settings file and the log after each has
// been written.
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A registry key whose "Path" value names a data folder, and the settings file to look for in that
// folder.
struct TSorlaKey {
    const char* Key;
    const char* SettingsName;
};

// The current program first, then the two older ones.
const TSorlaKey kSorlaKeys[] = {{"Software\\Tavo Works Inc\\Sorla", "sorla.ini"},
                                {"Software\\Tavo Works Inc\\TavoMail 3", "tavo.ini"},
                                {"Software\\Tavo\\Mail", "tavo.ini"}};

// An empty folder stays empty, so an unset path does not turn into the root "/". "Mail" becomes
// "Mail/", and "Mail/" is left as it is.
QString WithSlash(const QString& folder) { return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/'; }

// The folder part of a path with its "/"; empty for a bare name.
QString FolderPart(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }

// A bare name comes back whole, because lastIndexOf gives -1 and the cut then starts at 0. A path
// ending in "/" gives an empty name.
QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// A [Program] folder setting: empty is the default below the data folder, a
// relative value is relative to it.
QString SorlaFolder(const QString& dataFolder, const QString& value, const QString& fallback)
{
    // The fallback brings its own closing "/", so this result needs no WithSlash.
    if (value.isEmpty())
        return dataFolder + fallback;
    // The program stores folders below its data folder in their "Mail\" form.
    const QString native = DataPaths::ToNative(value);
    // With the data folder "/d/", a native value "Box" gives "/d/Box/" and "/srv/box" gives
    // "/srv/box/". The closing "/" matters because callers append file names directly and
    // RegisterNewBooks compares folders as text.
    return WithSlash(QDir::isRelativePath(native) ? dataFolder + native : native);
}

// The initial value of OpenSource. ConnectOutlook and AddDataFile go through that member, so
// replacing it changes how both open files.
std::unique_ptr<IOutlookSource> OpenDataFiles(const QStringList& files, QString* failedFile)
{
    return std::make_unique<CPffOutlookSource>(files, OpenPffReader, failedFile);
}

} // namespace

std::shared_ptr<IOutlookFolder> TDataFileSource::Store(int index)
{
    // Asking for a store while nothing is open is an error, whereas StoreCount gives 0 and
    // DefaultFolder gives null in the same state.
    if (!Current)
        throw EOutlookError(QStringLiteral("No Outlook data file is open."));
    return Current->Store(index);
}

std::shared_ptr<IOutlookFolder> TDataFileSource::DefaultFolder(int kind)
{
    return Current ? Current->DefaultFolder(kind) : nullptr;
}

// Members are built in the order of their declaration, not of this list. Source comes before the
// importers that refer to it, while StateFolder comes after them, so they are given the parameter
// and not the member.
TMainFormModel::TMainFormModel(const QString& configFolder, const QString& stateFolder)
    : MailImporter(Source, stateFolder), ContactImporter(Source, stateFolder), OpenSource(OpenDataFiles),
      ConfigFolder(WithSlash(configFolder)), StateFolder(WithSlash(stateFolder))
{
}

// Defined here because the header only declares TIniFile32, and destroying the unique_ptr that
// holds one needs the complete type.
TMainFormModel::~TMainFormModel() = default;

// The order matters. The default targets are built from the folders LoadIni finds, and the command
// line is applied last so that it wins over both. With no folder found, a default target is a bare
// name such as "Outlook.ini".
void TMainFormModel::Create(const QStringList& arguments)
{
    LoadIni();
    if (ContactsTarget.isEmpty())
        ContactsTarget = AddressFolder + QStringLiteral("Outlook.ini");
    if (MailTarget.isEmpty())
        MailTarget = MailFolder + QStringLiteral("Outlook.mbx");
    SetNameFormatList();
    ProcessRunParameters(arguments);
    SetupVisibleOptions();
}

void TMainFormModel::LoadIni()
{
    const TIniFile32 ini(ConfigFolder + QStringLiteral("ingestor.ini"));
    // Cleared first because ReadSorlaFolders may return without setting them, and folders from an
    // earlier load must not remain.
    AddressFolder.clear();
    MailFolder.clear();
    BookList.clear();
    SorlaIni.reset();
    const QString mailPath = ini.ReadString(QStringLiteral("TavoMail"), QStringLiteral("MailPath"), {});
    // An existing MailPath replaces the search for Sorla. SorlaIni then stays null, so
    // RegisterNewBooks adds nothing to a book list.
    SorlaSkipped = FolderExists(mailPath);
    if (SorlaSkipped) {
        MailFolder = WithSlash(mailPath);
        AddressFolder = WithSlash(ini.ReadString(QStringLiteral("TavoMail"), QStringLiteral("AddressPath"), {}));
    } else {
        FindSorla();
    }
    ImportContacts = ini.ReadBool(QStringLiteral("Import"), QStringLiteral("Contacts"), true);
    ImportMail = ini.ReadBool(QStringLiteral("Import"), QStringLiteral("Mail"), true);
    // An empty saved path leaves the target as it was, which lets Create tell that it still needs
    // a default.
    if (const QString path = ini.ReadString(QStringLiteral("Contacts"), QStringLiteral("Path"), {}); !path.isEmpty())
        ContactsTarget = path;
    ContactsAll = ini.ReadBool(QStringLiteral("Contacts"), QStringLiteral("All"), false);
    ContactsSubFolders = ini.ReadBool(QStringLiteral("Contacts"), QStringLiteral("SubFolders"), false);
    NameFormatPosition = ini.ReadInteger(QStringLiteral("Contacts"), QStringLiteral("NameFormat"), 0);
    if (const QString path = ini.ReadString(QStringLiteral("Mail"), QStringLiteral("Path"), {}); !path.isEmpty())
        MailTarget = path;
    MailAll = ini.ReadBool(QStringLiteral("Mail"), QStringLiteral("All"), false);
    MailRecurse = ini.ReadBool(QStringLiteral("Mail"), QStringLiteral("Recurse"), false);
    MailSpecial = ini.ReadBool(QStringLiteral("Mail"), QStringLiteral("Special"), false);
    MailAttachments = ini.ReadBool(QStringLiteral("Mail"), QStringLiteral("Attachments"), true);
    DataFiles = CommaTextToList(ini.ReadString(QStringLiteral("Outlook"), QStringLiteral("DataFiles"), {}));
}

// The first key with a non-empty Path decides, even when its folder turns out to hold no settings
// file; later keys are not tried then. The default data folder is used only when no key gives a
// path.
void TMainFormModel::FindSorla()
{
    TRegistry registry;
    for (const TSorlaKey& key : kSorlaKeys) {
        if (!registry.OpenKeyReadOnly(QLatin1String(key.Key)))
            continue;
        const QString path = registry.ReadString(QStringLiteral("Path"));
        registry.CloseKey();
        if (!path.isEmpty()) {
            ReadSorlaFolders(WithSlash(path), QLatin1String(key.SettingsName));
            return;
        }
    }
    ReadSorlaFolders(DataPaths::GetDefaultDataFolder(), QStringLiteral("sorla.ini"));
}

// The folder must end in "/", since file names are appended to it directly. On an early return the
// folders and BookList keep the empty values LoadIni gave them.
void TMainFormModel::ReadSorlaFolders(const QString& folder, const QString& settingsName)
{
    // Without its settings file there is no Sorla to import into.
    const QString file = DataPaths::FindEntryIgnoringCase(folder, settingsName);
    if (file.isEmpty() || !QFileInfo(folder + file).isFile())
        return;
    // Kept open for the whole run, because RegisterNewBooks writes to it. The error handler below
    // uses Log, which is declared later and so destroyed earlier than this file object; Destroy
    // therefore has to close it while the model is still whole.
    SorlaIni = std::make_unique<TIniFile32>(folder + file);
    // Saved when it is closed at exit: a book list that could not be written is said in the log.
    SorlaIni->OnSaveError = [this](const QString& fileName, const QString& error) { NoteSaveError(fileName, error); };
    const QString program = QStringLiteral("Program");
    MailFolder = SorlaFolder(folder, SorlaIni->ReadString(program, QStringLiteral("MailPath"), {}), QStringLiteral("Mail/"));
    AddressFolder
        = SorlaFolder(folder, SorlaIni->ReadString(program, QStringLiteral("AddressPath"), {}), QStringLiteral("Address/"));
    BookList = SorlaIni->ReadString(program, QStringLiteral("Addresses"), {});
}

void TMainFormModel::SaveIni()
{
    TIniFile32 ini(ConfigFolder + QStringLiteral("ingestor.ini"));
    ini.WriteString(QStringLiteral("TavoMail"), QStringLiteral("Mail"), MailFolder);
    ini.WriteString(QStringLiteral("TavoMail"), QStringLiteral("Address"), AddressFolder);
    // An unattended run's choices came from Sorla, not from the user: keep the user's.
    if (!Unattended) {
        ini.WriteBool(QStringLiteral("Import"), QStringLiteral("Contacts"), ImportContacts);
        ini.WriteBool(QStringLiteral("Import"), QStringLiteral("Mail"), ImportMail);
        ini.WriteString(QStringLiteral("Contacts"), QStringLiteral("Path"), ContactsTarget);
        ini.WriteBool(QStringLiteral("Contacts"), QStringLiteral("All"), ContactsAll);
        ini.WriteBool(QStringLiteral("Contacts"), QStringLiteral("SubFolders"), ContactsSubFolders);
        ini.WriteInteger(QStringLiteral("Contacts"), QStringLiteral("NameFormat"), NameFormatPosition);
        ini.WriteString(QStringLiteral("Mail"), QStringLiteral("Path"), MailTarget);
        ini.WriteBool(QStringLiteral("Mail"), QStringLiteral("All"), MailAll);
        ini.WriteBool(QStringLiteral("Mail"), QStringLiteral("Recurse"), MailRecurse);
        ini.WriteBool(QStringLiteral("Mail"), QStringLiteral("Special"), MailSpecial);
        ini.WriteBool(QStringLiteral("Mail"), QStringLiteral("Attachments"), MailAttachments);
        ini.WriteString(QStringLiteral("Outlook"), QStringLiteral("DataFiles"), ListToIniCommaText(DataFiles));
    }
    // The settings folder may not exist yet on a first run, and the file could not be created
    // without it.
    QDir().mkpath(ConfigFolder);
    if (QString error; !ini.UpdateFile(&error)) {
        NoteSaveError(ini.FileName(), error);
        return;
    }
    QFile::setPermissions(ini.FileName(), kPrivateFile);
}

// Said at exit, when no window is left: in the log and on the error output.
void TMainFormModel::NoteSaveError(const QString& fileName, const QString& error)
{
    const QString line = QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(fileName), error);
    Log += line + QStringLiteral("\r\n");
    // The text goes through "%s" so that a percent sign in a file name is not taken as a format.
    qWarning("%s", qPrintable(line));
}

// Options come as pairs of name and value, and names are matched in any letter case. Unknown
// options, and targets whose folder does not exist, are passed over without a message.
void TMainFormModel::ProcessRunParameters(const QStringList& arguments)
{
    CmdContactsTarget.clear();
    CmdMailTarget.clear();
    CmdDataFiles.clear();
    // The program name, one option and its value make three, so a shorter list holds no complete
    // pair.
    if (arguments.size() < 3)
        return;
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        const QString option = arguments.at(i).toLower();
        QString value = arguments.at(i + 1);
        // The final "/" is dropped so that the suffix test and the appended names work on a plain
        // path. The length test keeps a lone "/" from becoming empty.
        if (value.size() > 1 && value.endsWith(u'/'))
            value.chop(1);
        if (option == u"/contactsto") {
            // The value may be a book file or a folder. "/data/Books/" becomes
            // "/data/Books/Address.ini", while "/data/Books/Work.ini" is kept. If only the parent
            // exists, the folder is accepted too and TargetWritable creates it later. A bare name
            // has no folder part and is ignored.
            if (FolderExists(value) || FolderExists(FolderPart(value)))
                CmdContactsTarget = QFileInfo(value).suffix().toLower() != u"ini" ? value + QStringLiteral("/Address.ini")
                                                                                   : value;
        } else if (option == u"/messagesto") {
            if (FolderExists(value))
                CmdMailTarget = value + u'/';
        } else if (option == u"/outlookfile") {
            CmdDataFiles << value;
        }
    }
}

// Files from the command line come first, and a saved file is added only if the same text is not
// yet listed. With "b.pst" on the command line and "a.pst", "b.pst" saved, the result is "b.pst",
// "a.pst".
QStringList TMainFormModel::AllDataFiles() const
{
    QStringList files = CmdDataFiles;
    for (const QString& file : DataFiles)
        if (!files.contains(file))
            files << file;
    return files;
}

// A target from the command line switches on full import for its kind only; the other kind is
// switched off. The run is unattended only if there are also data files to read, otherwise the
// user is asked for them.
void TMainFormModel::SetupVisibleOptions()
{
    Unattended = false;
    if (CmdContactsTarget.isEmpty() && CmdMailTarget.isEmpty())
        return;
    ImportContacts = ImportMail = false;
    if (!CmdContactsTarget.isEmpty()) {
        ContactsTarget = CmdContactsTarget;
        ImportContacts = ContactsAll = ContactsSubFolders = true;
        // Position 0 is the single address book, so all contacts go into the one file the target
        // names.
        NameFormatPosition = 0;
    }
    if (!CmdMailTarget.isEmpty()) {
        MailTarget = CmdMailTarget;
        ImportMail = MailAll = MailRecurse = MailSpecial = MailAttachments = true;
    }
    // The target and ContactsAll may have changed since Create built the list, and both shape its
    // entries.
    SetNameFormatList();
    if (AllDataFiles().isEmpty()) {
        StartPage = ImportTasksPage;
        TasksNotice = QStringLiteral("Choose the Outlook data files to import from.");
        return;
    }
    Unattended = true;
    StartPage = ProgressPage;
}

bool TMainFormModel::ConnectOutlook()
{
    // A source that is already open is used again, so a changed file list takes effect only after
    // a Close, as AddDataFile does.
    if (Source.IsOpen())
        return true;
    QString failed;
    try {
        const QStringList files = AllDataFiles();
        // Having no files is raised as an error so that it ends in the same handler as a file that
        // fails to open.
        if (files.isEmpty())
            throw EOutlookError(QStringLiteral("No data file"));
        Source.Set(OpenSource(files, &failed));
        return true;
    } catch (const EOutlookError&) {
        Log += QStringLiteral("Cannot open the Outlook data file %1.\r\n").arg(failed);
        Failed = true;
        return false;
    }
}

bool TMainFormModel::AddDataFile(const QString& file, QString* error)
{
    if (DataFiles.contains(file))
        return true;
    QString failed;
    try {
        // A trial open only: the returned source is dropped at once, and the file is opened again
        // with the others by ConnectOutlook.
        OpenSource({file}, &failed);
    } catch (const EOutlookError&) {
        *error = QStringLiteral("Cannot open the Outlook data file %1.").arg(file);
        return false;
    }
    DataFiles << file;
    // Closes the source opened from the old list, so that the next ConnectOutlook includes the new
    // file.
    Source.Close();
    return true;
}

void TMainFormModel::CopyOptionsToImporters()
{
    ContactImporter.FolderPair.Target = ContactsTarget;
    ContactImporter.AllFolders = ContactsAll;
    ContactImporter.Subfolders = ContactsSubFolders;
    ContactImporter.NameFormat = TContactImporter::SetNameFormatIndex(NameFormatPosition);
    MailImporter.FolderPair.Target = MailTarget;
    MailImporter.AllFolders = MailAll;
    MailImporter.Recurse = MailRecurse;
    MailImporter.SpecialFolders = MailSpecial;
    MailImporter.WithAttachments = MailAttachments;
}

bool TMainFormModel::TargetWritable(const QString& target)
{
    // A bare file name is written to the current folder, so that is the one to test. A target
    // ending in "/" is itself the folder.
    const QString folder = FolderPart(target).isEmpty() ? QStringLiteral("./") : FolderPart(target);
    if (QDir().mkpath(folder) && QFileInfo(folder).isWritable())
        return true;
    Log += QStringLiteral("Cannot write to the folder %1.\r\n").arg(folder);
    Failed = true;
    return false;
}

// The result tells whether the import was attempted, not whether it succeeded; failure is kept in
// Failed. Exceptions end here, so a contact import that breaks off does not stop the mail import
// after it.
bool TMainFormModel::RunImport(TOutlookItemImporter& importer)
{
    if (importer.State != TOutlookItemImporter::Idle || !TargetWritable(importer.FolderPair.Target))
        return false;
    try {
        if (!importer.Import())
            Failed = true;
    } catch (const std::exception& e) {
        Log += QStringLiteral("The import stopped: %1\r\n").arg(QString::fromStdString(e.what()));
        Failed = true;
    }
    return true;
}

void TMainFormModel::StartImport()
{
    CopyOptionsToImporters();
    if (ConnectOutlook()) {
        // Both trackers are reset before either import starts, so the second reset cannot wipe out
        // progress the first import has made.
        for (TImportTracker* tracker : {&ContactImporter.Tracker, &MailImporter.Tracker})
            tracker->ResetAll();
        if (ImportContacts && ContactImporter.State == TOutlookItemImporter::Idle) {
            ContactImporter.Tracker.MoreItems(1, false);
            ContactImporter.Tracker.SetAction(QStringLiteral("Importing Contacts..."));
            RunImport(ContactImporter);
        }
        if (ImportMail && MailImporter.State == TOutlookItemImporter::Idle) {
            MailImporter.Tracker.MoreItems(1, false);
            MailImporter.Tracker.SetAction(QStringLiteral("Importing Mail..."));
            RunImport(MailImporter);
        }
    }
    // Reached on failure as well, so the data files do not stay open after a run.
    Source.Close();
    // The casts give both pointers one type, which the braced list needs.
    for (TOutlookItemImporter* importer : {static_cast<TOutlookItemImporter*>(&ContactImporter),
                                           static_cast<TOutlookItemImporter*>(&MailImporter)}) {
        for (const QString& line : importer->Messages)
            Log += line + QStringLiteral("\r\n");
        // Emptied once copied, or another run would log the same lines again.
        importer->Messages.clear();
    }
    if (ImportContacts)
        RegisterNewBooks();
}

// The folders are compared as text: with the address folder "/d/Address/", a target
// "/d/Address/Outlook.ini" qualifies and "/d/Other/Outlook.ini" does not.
void TMainFormModel::RegisterNewBooks()
{
    // Only books written into Sorla's own address folder are listed there.
    if (!SorlaIni || AddressFolder.isEmpty() || FolderPart(ContactsTarget) != AddressFolder)
        return;
    for (QString name : ContactImporter.CreatedBooks) {
        // A created book may be listed in quotes, which are no part of its file name. The loop
        // takes a copy, so the importer's own list is not altered.
        if (name.size() > 1 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        const QString n = FileNamePart(name);
        if (BookList.contains(u',' + n) || BookList.contains(u'=' + n)) {
            Log += QStringLiteral("TavoMail already knows about addressbook %1.\r\n").arg(n);
        } else {
            BookList += u',' + n;
            Log += QStringLiteral("Added addressbook %1 to TavoMail.\r\n").arg(n);
        }
    }
    SorlaIni->WriteString(QStringLiteral("Program"), QStringLiteral("Addresses"), BookList);
    ContactImporter.CreatedBooks.clear();
}

void TMainFormModel::ImportAgain()
{
    ContactImporter.Reset();
    MailImporter.Reset();
}

TMainFormModel::TPage TMainFormModel::FirstEnabledPage() const
{
    if (Unattended)
        return ProgressPage;
    return WelcomePage;
}

// For a target "/d/Outlook.ini" the first entry reads "Single Addressbook (Outlook)". Call it
// again whenever the target or ContactsAll changes.
void TMainFormModel::SetNameFormatList()
{
    QString base = FileNamePart(ContactsTarget);
    base.remove(QStringLiteral(".ini"), Qt::CaseInsensitive);
    NameFormatItems = {QStringLiteral("Single Addressbook (%1)").arg(base),
                       QStringLiteral("One Addressbook per Folder (%1 - <folder-name>)").arg(base)};
    if (ContactsAll)
        NameFormatItems << QStringLiteral("One Addressbook per Store (%1 - <store-name>)").arg(base)
                        << QStringLiteral("One Addressbook per Store and Folder (%1 - <store-name> - <folder-name>)").arg(base);
    // The two store entries exist only with ContactsAll, so position 2 or 3 falls back to 0 when
    // that is switched off. This also catches a saved number outside the list.
    if (NameFormatPosition < 0 || NameFormatPosition >= NameFormatItems.size())
        NameFormatPosition = 0;
}

// A bare name counts as not missing, since it stands for the current folder.
bool TMainFormModel::TargetFolderMissing(const QString& text)
{
    const QString folder = FolderPart(text);
    return !folder.isEmpty() && !QFileInfo(folder).isDir();
}

bool TMainFormModel::SorlaRunning() const
{
    if (SorlaExecutable.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(InstanceChannel::SocketPath(InstanceChannel::InstanceName(SorlaExecutable, DataPaths::GetDefaultDataFolder())));
    // Blocks the caller for up to half a second when nothing answers. The connection is only a
    // probe and ends with the socket on return.
    return socket.waitForConnected(500);
}

void TMainFormModel::Destroy()
{
    // Runs before the log is written, because a failure here, or on closing SorlaIni, adds a line
    // to Log.
    SaveIni();
    // Closing the main program's settings file saves the appended book list.
    SorlaIni.reset();
    if (Log.isEmpty())
        return;
    // The log is read and written back whole, as it always was.
    const QString logName = StateFolder + QStringLiteral("ingestor.log");
    // Stays empty when there is no earlier log to open, and the new file then holds just this
    // run's lines.
    QByteArray text;
    if (QFile old(logName); old.open(QIODevice::ReadOnly))
        text = old.readAll();
    QDir().mkpath(StateFolder);
    if (ReplaceFile(logName, text + Log.toUtf8()))
        QFile::setPermissions(logName, kPrivateFile);
}
