/*
 * Runs the exchange commands' windows modally, apart from the copy progress window, which is shown
 * and handed to the caller to drive. The dialogs are built on the stack for each call, filled from
 * the request or model, and read back only when accepted. Parent, position file and skin come from
 * functions asked at each use, so a main window that appears or goes later is noticed.
 */
#include "exchange/forms/FExchangeDialogs.h"

#include "exchange/forms/FImport.h"
#include "exchange/forms/FImportPIM.h"
#include "exchange/forms/FImportWizard.h"
#include "shell/forms/FBackup.h"
#include "shell/forms/FCopyProgress.h"
#include "shell/forms/FFileDialogs.h"
#include "shell/forms/FSkinProcedures.h"
#include "shell/CSkin.h"
#include "shell/FMain.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Cancel is seen between files; the window is kept answering a few times a second.
constexpr int kEventsEveryMs = 100;

// The window is a member, so destroying the returned object also closes the copy window.
class TCopyProgressWindow final : public ICopyProgressWindow {
public:
    TCopyProgressWindow(const QString& caption, TIniFile32* positions, QWidget* parent)
        : FWindow(positions, parent)
    {
        FWindow.setWindowTitle(caption);
        FWindow.show();
        FTimer.start();
        // Paints the window before the copy starts, since the copy does not return to the event
        // loop by itself.
        QCoreApplication::processEvents();
    }
    void SetFilename(const QString& path) override { FWindow.SetFilename(path); }
    void SetProgress(int percent) override { FWindow.SetProgress(percent); }
    bool Cancelled() override
    {
        // Events are handled at most once per interval: with files that take 20 ms each, about
        // every fifth call lets a click on Cancel through. The answer below may therefore lag by
        // one interval.
        if (FTimer.elapsed() >= kEventsEveryMs) {
            QCoreApplication::processEvents();
            FTimer.restart();
        }
        return FWindow.Cancelled();
    }

private:
    TFrmCopyProgress FWindow;
    QElapsedTimer FTimer;
};

void SetupKind(QFileDialog& dialog, TSaveDialogKind kind)
{
    switch (kind) {
    case TSaveDialogKind::Csv: return SetupExportCsvDialog(&dialog);
    case TSaveDialogKind::Ldif: return SetupExportLdifDialog(&dialog);
    case TSaveDialogKind::Html: return SetupExportHtmlAddressDialog(&dialog);
    case TSaveDialogKind::Folder: return SetupSaveFolderDialog(&dialog);
    }
}

void ShowGuise(TFrmBackup& form, TBackupAsk::TGuise guise)
{
    // This takes the first label found in the form, so a label put before it there would receive
    // the guise's text instead.
    QLabel* label = form.findChild<QLabel*>();
    switch (guise) {
    case TBackupAsk::TGuise::Backup:
        return;
    case TBackupAsk::TGuise::Restore:
        form.setWindowTitle(QStringLiteral("Restore from..."));
        label->setText(QStringLiteral("Restore from directory:"));
        form.gb->setTitle(QStringLiteral("Restore the following: "));
        return;
    case TBackupAsk::TGuise::Switch:
        form.setWindowTitle(QStringLiteral("Switch to..."));
        label->setText(QStringLiteral("Switch to backed up mailboxes:"));
        form.gb->hide();
        // The height is taken after the group box is hidden, so the size hint no longer counts it.
        // The width stays as it was.
        form.setFixedSize(form.width(), form.sizeHint().height());
        return;
    }
}

} // namespace

std::unique_ptr<TExchangeDialogs> TExchangeDialogs::ForProgram(std::function<QWidget*()> parent)
{
    // Both lambdas ask for the main window anew at each call, so the dialogs may be made before it
    // exists and kept after it is gone.
    auto dialogs = std::make_unique<TExchangeDialogs>(std::move(parent),
                                                      [] { return FrmMain() ? FrmMain()->PositionFile() : nullptr; });
    dialogs->Skin = []() -> const TSkin* { return FrmMain() ? &FrmMain()->Settings.Skin : nullptr; };
    return dialogs;
}

TExchangeDialogs::TExchangeDialogs(std::function<QWidget*()> parent, std::function<TIniFile32*()> positions)
    : FParent(std::move(parent)), FPositions(std::move(positions))
{
}

QString TExchangeDialogs::AskSaveFile(const TSaveFileAsk& ask)
{
    QFileDialog dialog(FParent ? FParent() : nullptr);
    // The shared set-up comes first, so any field filled in the request overrides it and an empty
    // one leaves it in force.
    SetupKind(dialog, ask.Kind);
    if (!ask.Title.isEmpty())
        dialog.setWindowTitle(ask.Title);
    if (!ask.Filter.isEmpty())
        dialog.setNameFilters(ConvertDialogFilter(ask.Filter));
    if (!ask.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(ask.DefaultExt);
    if (!ask.Folder.isEmpty())
        dialog.setDirectory(ask.Folder);
    if (!ask.FileName.isEmpty())
        dialog.selectFile(ask.FileName);
    // The option is the negative of the request: without OverwritePrompt the dialog accepts an
    // existing file silently.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !ask.OverwritePrompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool TExchangeDialogs::AskBackup(TBackupAsk& ask)
{
    TFrmBackup form(FParent ? FParent() : nullptr);
    ShowGuise(form, ask.Guise);
    form.EditDir->setText(ask.Folder);
    form.cbSkins->setChecked(ask.Skins);
    // Applied after the skins box, so a saved string has the last word on it. An empty string
    // leaves the form's own defaults.
    if (!ask.Checked.isEmpty())
        form.SetChecked(ask.Checked);
    // On cancel the request is left untouched, so the caller still has the folder and boxes it
    // passed in.
    if (form.exec() != QDialog::Accepted)
        return false;
    ask.Folder = form.EditDir->text();
    ask.Checked = form.GetCheckedString();
    ask.Boxes = form.Checked();
    return true;
}

std::unique_ptr<ICopyProgressWindow> TExchangeDialogs::OpenCopyProgress(const QString& caption)
{
    // Only one copy window may exist at a time, so callers must be ready for null.
    if (TFrmCopyProgress::IsOpen())
        return nullptr;
    return std::make_unique<TCopyProgressWindow>(caption, FPositions ? FPositions() : nullptr,
                                                 FParent ? FParent() : nullptr);
}

// A skin with no name is the system look: the tabs keep theirs.
void TExchangeDialogs::SkinPages(QTabWidget* pages) const
{
    // The constructor leaves Skin unset and ForProgram's version gives null without a main window;
    // in both cases the tabs stay unskinned.
    const TSkin* skin = Skin ? Skin() : nullptr;
    if (skin && !skin->Name.isEmpty())
        SkinPageControl(pages, *skin);
}

bool TExchangeDialogs::RunImportDialog(TImportDialog& dialog)
{
    TFrmImport form(dialog, FParent());
    SkinPages(form.pc);
    return form.exec() == QDialog::Accepted;
}

void TExchangeDialogs::RunImportWizard(TImportWizard& wizard)
{
    // The exec result is dropped, because the caller reads the outcome from the wizard model.
    TFrmImportWizard form(wizard, FParent());
    form.exec();
}

bool TExchangeDialogs::RunImportPIM(TImportPIM& dialog)
{
    TFrmImportPIM form(dialog, FParent());
    SkinPages(form.pc);
    return form.exec() == QDialog::Accepted;
}
