/*
 * Holds the state and decisions of the import dialog, from the type lists and suggested paths to
 * the start of the chosen import. BtnStartClick creates a new cancel token and runs the method for
 * the current page; mail and address imports then get their runner from NewRunner, while the
 * import of another installation goes through the Restore callback. The type numbers are positions
 * in the tables and lists here, so lists, constants and switches have to change together. An
 * import runs inside BtnStartClick, and BtnCancelClick can only ask it to stop.
 */
#include "exchange/CImportDialog.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"
#include "exchange/CCsvRecords.h"
#include "foundation/CDataPaths.h"
#include "foundation/CPositionSettings.h"
#include "foundation/CWorkerThread.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One mail type of the lists. Locate finds the folder of that program and is null where there is
// nothing to look for; Missing is the warning shown when Locate returns an empty path.
struct TTypeRow {
    const char* Caption;
    const char* Filter;
    QString (*Locate)();
    const char* Missing;
};

// The row number is the type number used by cbTypeClick, StartSingle and ImportWizard. The last
// row has to stay the one without a wizard import, because ImportMailTypes cuts it off for the
// wizard.
const TTypeRow kMailTypes[] = {
    {"Outlook Express", "Outlook Express Mailbox (*.dbx)|*|All Files|*.*", &TImportRunner::GetOERoot,
     "Warning: Outlook Express not found!"},
    {"Netscape", "Netscape Mailbox (no file extension)|*|All Files|*.*", &TImportRunner::GetNetscapeRoot,
     "Warning: Netscape not found!"},
    {"Mozilla Thunderbird", "Thunderbird Mailbox (no file extension)|*|All Files|*.*",
     &TImportRunner::GetThunderbirdRoot, "Warning: Thunderbird not found!"},
    {"Eudora", "Eudora Mailbox (*.mbx)|*.MBX|All Files|*.*", &TImportRunner::GetEudoraRoot,
     "Warning: Eudora not found!"},
    {"Pegasus", "Pegasus Message (*.cnm)|*.CNM|All Files|*.*", &TImportRunner::GetPegasusRoot,
     "Warning: Pegasus not found!"},
    {"EML files", "E-mail Message (*.eml)|*.EML|All Files|*.*", nullptr, ""},
    {"Unix mailbox", "RFC822 Mailbox (*.*)|*.*", nullptr, ""},
};
constexpr int kMailTypeCount = int(std::size(kMailTypes));
constexpr int kEudora = 3, kPegasus = 4, kEml = 5;

// Positions in ImportAddressTypes, and also the format numbers TImportRunner::ImportAddressBook
// switches on.
constexpr int kLdif = 0, kEudoraBook = 1, kCsv = 2;

// An empty folder stays empty; with a slash added it would mean the root folder.
QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Everything up to and including the last separator, as the file boxes mean it.
QString FolderPart(const QString& path)
{
    // Either separator counts, so "C:\Mail\Inbox" gives "C:\Mail\". A name without a separator
    // gives an empty string, which StartWizard treats as a location that cannot be found.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// The target folder as the tree names it: no leading "\", none of the
// characters a mailbox name may not hold.
QString CleanTargetFolder(const QString& text)
{
    // "\Old*\Mail" becomes "Old\Mail": backslashes inside the name stay, since they separate the
    // levels of the tree.
    QString target = text.trimmed();
    while (target.startsWith(u'\\'))
        target.remove(0, 1);
    static const QString kRemoved = QStringLiteral("/*?\"<>|");
    for (const QChar c : kRemoved)
        target.remove(c);
    return target;
}

// The canonical path of a folder that does not exist is empty, and it is passed on without a slash
// so that callers can tell.
QString CanonicalFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QString() : WithSlash(canonical);
}

} // namespace

QStringList ImportMailTypes(bool single)
{
    QStringList types;
    // The single-mailbox page offers all the rows, the wizard all but the last.
    for (int i = 0; i < kMailTypeCount - (single ? 0 : 1); ++i)
        types << QLatin1String(kMailTypes[i].Caption);
    return types;
}

QStringList ImportAddressTypes()
{
    return {QStringLiteral("LDIF file (Mozilla/Netscape)"), QStringLiteral("Eudora address book"),
            QStringLiteral("CSV file")};
}

TImportTypePreset ImportTypePreset(int type)
{
    // An unknown type gives an empty preset: no filter, no folder and no warning.
    if (type < 0 || type >= kMailTypeCount)
        return {};
    const TTypeRow& row = kMailTypes[type];
    TImportTypePreset preset{QLatin1String(row.Filter), {}, {}};
    if (row.Locate) {
        preset.Folder = row.Locate();
        if (preset.Folder.isEmpty())
            preset.Warning = QLatin1String(row.Missing);
    }
    return preset;
}

QStringList TImportDialog::TavoChoiceCaptions()
{
    return {QStringLiteral("Program preferences and settings"), QStringLiteral("Email account setups"),
            QStringLiteral("Message filters"),
            QStringLiteral("Folders"),
            QStringLiteral("Address books"),
            QStringLiteral("Scripts"),
            QStringLiteral("Signatures"),
            QStringLiteral("Templates"),
            QStringLiteral("Saved attachments"),
            QStringLiteral("Icons"),
            QStringLiteral("Skins")};
}

TImportDialog::TImportDialog(TFrmMain& main, TImportPage page) : Page(page), FMain(main)
{
    TavoChoices.fill(true);
}

TImportDialog::~TImportDialog() = default;

// The lists and the field order are filled first, then the type handlers run once for each page so
// that filters, paths and warnings match type 0 from the start.
void TImportDialog::FormCreate()
{
    TypeW = Type = TypeA = 0;
    if (auto* books = dynamic_cast<TAddressBookService*>(FMain.Services().AddressBooks)) {
        for (const TAddressBook* book : books->AddressBooks.Books)
            Books << book->Name;
        if (books->CurrentBook)
            DestBook = int(Books.indexOf(books->CurrentBook->Name));
    }
    // A current book that is not in the list gives -1, and the first book takes its place. Without
    // any book the index may stay negative, which StartAddress allows for.
    if (DestBook < 0 && !Books.isEmpty())
        DestBook = 0;
    EditTavoImport = RegReadString(QStringLiteral("Software\\Tavo Works Inc\\"), QStringLiteral("Sorla"),
                                   QStringLiteral("Path"))
                     + QStringLiteral("/sorla.ini");
    if (const TIniFile32* positions = FMain.PositionFile())
        FieldOrder.ReadFromSettings(*positions);
    cbTypeClick(TImportPage::Single);
    cbTypeClick(TImportPage::Wizard);
    cbTypeAChange();
}

// Serves both pages, each with its own type, filter, path and warning. The wizard suggests a
// folder; the single page suggests a mailbox file, except for Pegasus, where it is a folder too. A
// Eudora folder "C:/Eudora" gives "C:/Eudora/In.mbx" there, and the other types get "Inbox" as the
// file name.
void TImportDialog::cbTypeClick(TImportPage list)
{
    const bool wizard = list == TImportPage::Wizard;
    const int type = wizard ? TypeW : Type;
    if (wizard)
        FolderChoiceShown = true;
    QString& warning = wizard ? LblNotFoundW : LblNotFound;
    warning.clear();
    const TImportTypePreset preset = ImportTypePreset(type);
    (wizard ? FilterW : Filter) = preset.Filter;
    // The path field is overwritten only when a folder was found; otherwise its text stays and the
    // warning, possibly empty, is shown.
    if (!preset.Folder.isEmpty()) {
        if (wizard)
            EditFilenameW = preset.Folder;
        else if (type == kPegasus)
            EditFilename = preset.Folder;
        else
            EditFilename = WithSlash(preset.Folder) + (type == kEudora ? QStringLiteral("In.mbx") : QStringLiteral("Inbox"));
    } else {
        warning = preset.Warning;
    }
    // Those messages always go to "In".
    if (wizard && (type == kPegasus || type == kEml)) {
        // Clearing rbFolder makes StartWizard pass an empty target, and ImportWizard names "In"
        // itself for these two types. Choosing another type shows the folder choice again but does
        // not set rbFolder back.
        rbFolder = false;
        FolderChoiceShown = false;
    }
}

void TImportDialog::cbTypeAChange()
{
    CsvShown = TypeA == kCsv;
    switch (TypeA) {
    case kLdif:
        FilterA = QStringLiteral("LDIF file (*.ldif)|*.ldif|All Files|*.*");
        EditFilenameA = TImportRunner::GetNetscapeRoot();
        break;
    case kEudoraBook:
        FilterA = QStringLiteral("Eudora address book (*.txt)|*.txt|All Files|*.*");
        EditFilenameA = WithSlash(TImportRunner::GetEudoraRoot()) + QStringLiteral("NNdbase.txt");
        break;
    // CSV files have no usual place, so the path already in the field is left alone.
    default:
        FilterA = QStringLiteral("CSV file (*.csv)|*.csv|All Files|*.*");
        break;
    }
}

TImportResult TImportDialog::BtnStartClick()
{
    // NewRunner dereferences the token, so it must exist before a page starts. Each run gets its
    // own, because a token cancelled earlier would stop the new import as well.
    FCancel = std::make_unique<TCancelToken>();
    // Stays off after the run; pcChange or EditWarningChange enables it again.
    StartEnabled = false;
    Running = true;
    TImportResult result = TImportResult::Cancel;
    switch (Page) {
    case TImportPage::Wizard: result = StartWizard(); break;
    case TImportPage::Single: result = StartSingle(); break;
    case TImportPage::Address:
    case TImportPage::Csv: result = StartAddress(); break;
    case TImportPage::Tavo: result = StartTavo(); break;
    }
    Running = false;
    return result;
}

// True means the dialog may close. During a run the click only sets the token and returns false;
// the import ends when it next checks the token, as the CSV loop does before each record.
bool TImportDialog::BtnCancelClick()
{
    if (StartEnabled || !Running)
        return true;
    if (FCancel)
        FCancel->Cancel();
    return false;
}

void TImportDialog::EditWarningChange()
{
    // The whole word is required, in upper or lower case; blanks around it are not accepted.
    StartEnabled = EditWarning.toLower() == QLatin1String("yes");
}

void TImportDialog::pcChange(TImportPage page)
{
    Page = page;
    // The page for another installation depends on the typed confirmation, so its button state is
    // worked out anew; the other pages can start at once.
    if (page == TImportPage::Tavo)
        EditWarningChange();
    else
        StartEnabled = true;
}

void TImportDialog::FileDialogShown(bool open)
{
    FMain.FileDialogOpen = open;
    // A file box can change the current folder of the process, so it is set back to the data
    // folder once the box closes.
    if (!open)
        QDir::setCurrent(FMain.DataFolder);
}

void TImportDialog::FormClose()
{
    FileDialogShown(false);
    // The column order is written only if the user moved something.
    if (!FieldOrder.Moved)
        return;
    if (TIniFile32* positions = FMain.PositionFile())
        FieldOrder.WriteToSettings(*positions);
}

void TImportDialog::Label12Click() const
{
    FMain.HelpOnWord(QStringLiteral("importing"));
}

QString TImportDialog::DataFolder() const
{
    return FMain.DataFolder;
}

bool TImportDialog::SaveOrder(const QString& fileName) const
{
    QString error;
    if (FieldOrder.SaveToFile(fileName, &error))
        return true;
    ShowError(error);
    return false;
}

bool TImportDialog::RestoreOrder(const QString& fileName)
{
    return FieldOrder.RestoreFromFile(fileName);
}

QList<QStringList> TImportDialog::CsvPreview() const
{
    return CsvPreviewRows(DataPaths::ResolveDataFile(EditFilenameA.trimmed()));
}

// Replaces the runner of the previous run, so a reference returned earlier is no longer valid. The
// runner works with this dialog's token and field order directly, and both must exist for as long
// as it runs.
TImportRunner& TImportDialog::NewRunner()
{
    FRunner = std::make_unique<TImportRunner>(FMain.MailStore()->LocalTree(), FMain.MailFolder, *FCancel);
    FRunner->Callbacks = Callbacks;
    // Null if the service is of another type; ImportAddressBook then returns without importing.
    FRunner->AddressBooks = dynamic_cast<TAddressBookService*>(FMain.Services().AddressBooks);
    FRunner->IgnoreFirstLine = IgnoreFirstLine;
    FRunner->FieldOrder = &FieldOrder;
    return *FRunner;
}

void TImportDialog::ShowError(const QString& text) const
{
    FMain.Ui().ShowMessage(text, TMessageKind::Error);
}

// Ok means the import was started, not that it succeeded: the result of ImportWizard is not passed
// on.
TImportResult TImportDialog::StartWizard()
{
    LblNotFoundW.clear();
    ProgressShown = true;
    const QString target = rbFolder ? EditSaveFileW : QString();
    const QString location = EditFilenameW.trimmed();
    const QString folder = FolderPart(location);
    if (!location.isEmpty() && !folder.isEmpty() && QFileInfo(DataPaths::ResolveDataPath(folder)).isDir()) {
        ImportWizard(location, target, TypeW);
        return TImportResult::Ok;
    }
    ShowError(location.isEmpty() ? QStringLiteral("Location not specified.")
                                 : QStringLiteral("Could not locate messages at:\r") + location);
    return TImportResult::Cancel;
}

TImportResult TImportDialog::StartSingle()
{
    const QString target = EditSaveFile.trimmed();
    if (target.isEmpty()) {
        ShowError(QStringLiteral("Mailbox not specified."));
        return TImportResult::Cancel;
    }
    ProgressShown = true;
    const QString file = DataPaths::ResolveDataFile(EditFilename.trimmed());
    TImportRunner& runner = NewRunner();
    // Pegasus and EML keep one message per file, so the folder around the chosen file is scanned.
    // The types without a case of their own are read as plain mailbox files and pass their number
    // along.
    switch (Type) {
    case 0: runner.ImportOEMailbox(file, QString(), target); break;
    case kPegasus: runner.ScanPegasus(FolderPart(file), target, true); break;
    case kEml: runner.ScanEML(FolderPart(file), target, true); break;
    default: runner.ImportRFCMailbox(file, target, Type); break;
    }
    return TImportResult::Ok;
}

TImportResult TImportDialog::StartAddress()
{
    ProgressShown = true;
    // An index outside the list gives an empty name rather than an access beyond its end.
    const QString book = DestBook >= 0 && DestBook < Books.size() ? Books[DestBook] : QString();
    TImportRunner& runner = NewRunner();
    runner.ImportAddressBook(EditFilenameA.trimmed(), book, TypeA);
    Ended = runner.Ended;
    return TImportResult::Ok;
}

// Tells whether the settings file lies in the program's own data folder, which must not be
// restored onto itself. Canonical paths make two spellings of one folder equal; a folder that does
// not exist counts as not the own one.
bool TImportDialog::IsOwnInstallation(const QString& settingsFile) const
{
    const QString folder = CanonicalFolder(QFileInfo(DataPaths::ResolveDataFile(settingsFile)).absolutePath());
    return !folder.isEmpty() && folder == CanonicalFolder(FMain.DataFolder);
}

TImportResult TImportDialog::StartTavo()
{
    const QString file = DataPaths::ResolveDataFile(EditTavoImport.trimmed());
    // The confirmation is tested again here, so the import does not depend on the button state
    // alone. A refusal shows no message.
    if (EditWarning.toUpper() != QLatin1String("YES") || !QFileInfo(file).isFile() || IsOwnInstallation(file))
        return TImportResult::Cancel;
    ProgressShown = true;
    if (Callbacks.ProcessEvents)
        Callbacks.ProcessEvents();
    // A restore that did not run must not restart the program as if it had.
    return ImportTavo(file) ? TImportResult::Ok : TImportResult::Cancel;
}

bool TImportDialog::ImportWizard(const QString& location, const QString& targetFolder, int type)
{
    // The slash is added before the path is resolved, so the scanners receive the location as a
    // folder.
    const QString folder = DataPaths::ResolveDataPath(WithSlash(location));
    const QString target = CleanTargetFolder(targetFolder);
    TImportRunner& runner = NewRunner();
    switch (type) {
    case 0: return runner.ScanOE(folder, target);
    case 1: return runner.ScanNetscape(folder, target, false, true);
    case 2: return runner.ScanNetscape(folder, target, true, true);
    case kEudora: return runner.ScanEudora(folder, target, true);
    case kPegasus: return runner.ScanPegasus(folder, QStringLiteral("In"), true);
    case kEml: return runner.ScanEML(folder, QStringLiteral("In"), true);
    default: return false;
    }
}

// Passes the folder of the settings file, with a slash at its end, to the Restore callback. False
// also covers a missing folder and a callback that was not set.
bool TImportDialog::ImportTavo(const QString& settingsFile)
{
    const QString folder = QFileInfo(DataPaths::ResolveDataFile(settingsFile)).absolutePath();
    if (!QFileInfo(folder).isDir() || !Restore)
        return false;
    // Works on a copy, so filling in every part leaves the user's own choices as they were. Those
    // choices count only while TavoOnly is set.
    TTavoChoices parts = TavoChoices;
    if (!TavoOnly)
        parts.fill(true);
    return Restore(WithSlash(folder), parts);
}
