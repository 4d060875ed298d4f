// The exchange commands' windows: the program's save dialogs, the backup
// dialog in its three guises and the copy progress window.
#pragma once
#include "exchange/IExchangeDialogs.h"

#include <functional>
#include <memory>

class QTabWidget;
class QWidget;
class TIniFile32;
class TSkin;

class TExchangeDialogs final : public IExchangeDialogs {
public:
    // parent: the window the dialogs belong to (may be none); positions:
    // "position.ini" for the copy window's place (may be none).
    TExchangeDialogs(std::function<QWidget*()> parent, std::function<TIniFile32*()> positions);
    // The running program's: the position file and the skin the controller has at each use.
    static std::unique_ptr<TExchangeDialogs> ForProgram(std::function<QWidget*()> parent);

    QString AskSaveFile(const TSaveFileAsk& ask) override;
    bool AskBackup(TBackupAsk& ask) override;
    std::unique_ptr<ICopyProgressWindow> OpenCopyProgress(const QString& caption) override;
    bool HasImportDialog() const override { return true; }
    bool RunImportDialog(TImportDialog& dialog) override;
    bool HasImportWizard() const override { return true; }
    void RunImportWizard(TImportWizard& wizard) override;
    bool HasImportPIM() const override { return true; }
    bool RunImportPIM(TImportPIM& dialog) override;

    // The program's skin; the import windows' tabs take it when one is in use.
    std::function<const TSkin*()> Skin;

private:
    void SkinPages(QTabWidget* pages) const;
    std::function<QWidget*()> FParent;
    std::function<TIniFile32*()> FPositions;
};
