// The windows the exchange commands open: save dialogs, the backup dialog in
// its three guises, the copy progress and the import dialog. exchange/forms/
// implements it; tests record.
#pragma once
#include <QString>

#include <array>
#include <memory>

class TImportDialog;
class TImportPIM;
class TImportWizard;

// The shared set-ups of the program's save dialogs.
enum class TSaveDialogKind { Folder, Csv, Ldif, Html };

struct TSaveFileAsk {
    TSaveDialogKind Kind = TSaveDialogKind::Folder;
    QString Title;
    // "Name (*.ext)|*.EXT|All Files|*.*"
    QString Filter;
    QString DefaultExt;
    // Proposed name, and the folder it is proposed in (empty: the dialog's own).
    QString FileName;
    QString Folder;
    bool OverwritePrompt = false;
};

// What the backup dialog shows and what comes back on OK.
struct TBackupAsk {
    enum class TGuise { Backup, Restore, Switch };
    TGuise Guise = TGuise::Backup;
    QString Folder;
    // "1"/"0" per box; missing places count as ticked.
    QString Checked;
    // The skins box before Checked is applied (backup only).
    bool Skins = false;
    // Filled on OK.
    std::array<bool, 11> Boxes{};
};

// One copy window; the copy asks it before each file.
class ICopyProgressWindow {
public:
    virtual ~ICopyProgressWindow() = default;
    virtual void SetFilename(const QString& path) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual bool Cancelled() = 0;
};

class IExchangeDialogs {
public:
    virtual ~IExchangeDialogs() = default;
    // The chosen file; empty when cancelled.
    virtual QString AskSaveFile(const TSaveFileAsk& ask) = 0;
    // False when cancelled.
    virtual bool AskBackup(TBackupAsk& ask) = 0;
    // A copy window with the caption; none when one is open already.
    virtual std::unique_ptr<ICopyProgressWindow> OpenCopyProgress(const QString& caption) = 0;
    // The import dialog on the model's page; false when cancelled or not there.
    virtual bool HasImportDialog() const { return false; }
    virtual bool RunImportDialog(TImportDialog& dialog) { return static_cast<void>(dialog), false; }
    // The first-run import wizard, modal; its model says how it closed.
    virtual bool HasImportWizard() const { return false; }
    virtual void RunImportWizard(TImportWizard& wizard) { static_cast<void>(wizard); }
    // The calendar import dialog, modal; true when it closed with OK.
    virtual bool HasImportPIM() const { return false; }
    virtual bool RunImportPIM(TImportPIM& dialog) { return static_cast<void>(dialog), false; }
};
