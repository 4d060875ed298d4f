// The import dialog's rules without its window: the presets of each type,
// what Start runs on each page, the checks of the other-installation page.
// TFrmImport (exchange/forms/) shows one page of it and copies its boxes in
// and out around each handler.
#pragma once
#include "exchange/CImportFieldOrder.h"
#include "exchange/CImportRunner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class TCancelToken;
class TFrmMain;

// The pages in the dialog's order.
enum class TImportPage { Wizard, Single, Address, Csv, Tavo };
enum class TImportResult { None, Ok, Cancel };

// What a type of the two mail pages presets.
struct TImportTypePreset {
    QString Filter;
    // The other client's folder; empty when it is not found or the type has none.
    QString Folder;
    // Shown when the folder was looked for but not found.
    QString Warning;
};

// The two mail lists' captions; "Unix mailbox" only on "Single Folder".
QStringList ImportMailTypes(bool single);
QStringList ImportAddressTypes();
// Looks for the type's folder with the runner's locators.
TImportTypePreset ImportTypePreset(int type);

class TImportDialog {
public:
    // The eleven parts a restore of another installation may take, in the restore's order.
    using TTavoChoices = std::array<bool, 11>;
    static QStringList TavoChoiceCaptions();

    TImportDialog(TFrmMain& main, TImportPage page);
    ~TImportDialog();
    TImportDialog(const TImportDialog&) = delete;
    TImportDialog& operator=(const TImportDialog&) = delete;

    TImportPage Page;
    // "All Messages"
    int TypeW = 0;
    QString EditFilenameW, EditSaveFileW, LblNotFoundW, FilterW;
    bool rbFolder = false;
    bool FolderChoiceShown = true;
    // "Single Folder"
    int Type = 0;
    QString EditFilename, EditSaveFile, LblNotFound, Filter;
    // "Import Address Book" and "CSV Options"
    int TypeA = 0;
    QString EditFilenameA, FilterA;
    QStringList Books;
    int DestBook = -1;
    bool CsvShown = false;
    bool IgnoreFirstLine = false;
    TImportFieldOrder FieldOrder;
    // "TavoMail/Sorla Import"
    QString EditTavoImport, EditWarning;
    bool TavoOnly = false;
    TTavoChoices TavoChoices;
    // Buttons and progress.
    bool StartEnabled = true;
    bool Running = false;
    bool ProgressShown = false;
    // How a finished address-book import ended ("... 3 contacts added."),
    // for the program to say once the dialog has closed.
    QString Ended;

    // What the importers show while they run; the window fills it.
    TImportCallbacks Callbacks;
    // The restore of another installation: its folder and the chosen parts,
    // path rewriting on. Bound by the controller; none refuses.
    std::function<bool(const QString& folder, const TTavoChoices& parts)> Restore;

    void FormCreate();
    // The change handler of the two mail lists.
    void cbTypeClick(TImportPage list);
    void cbTypeAChange();
    TImportResult BtnStartClick();
    // True when the dialog closes with Cancel; else the running import stops.
    bool BtnCancelClick();
    void rbDefaultClick() { rbFolder = false; }
    void rbFolderClick() { rbFolder = true; }
    void EditWarningChange();
    void pcChange(TImportPage page);
    // Stores a moved column order, clears the file-dialog flag.
    void FormClose();
    // Around a file box's dialog: the controller's file-dialog flag, then the
    // data folder current again.
    void FileDialogShown(bool open);

    bool ImportWizard(const QString& location, const QString& targetFolder, int type);
    bool ImportTavo(const QString& settingsFile);
    // The two help links: the help index at "importing".
    void Label12Click() const;
    // "Save Order" and "Restore Order" with the chosen file; the data folder
    // is where their dialogs start.
    QString DataFolder() const;
    bool SaveOrder(const QString& fileName) const;
    bool RestoreOrder(const QString& fileName);
    // The CSV page's preview rows of the chosen file.
    QList<QStringList> CsvPreview() const;
    // The settings file names this installation's own data folder.
    bool IsOwnInstallation(const QString& settingsFile) const;

private:
    TImportRunner& NewRunner();
    TImportResult StartWizard();
    TImportResult StartSingle();
    TImportResult StartAddress();
    TImportResult StartTavo();
    void ShowError(const QString& text) const;

    TFrmMain& FMain;
    std::unique_ptr<TCancelToken> FCancel;
    std::unique_ptr<TImportRunner> FRunner;
};
