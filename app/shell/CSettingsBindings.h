// The options and customize dialogs as the program opens them: "&Options..."
// (F7, Shift+F7), the tray's "Options..." and the program's "options" links,
// on the page used last or the page a link names; "Customize..."
// (Ctrl+Shift+F7), the toolbar's pop-up and the colour and layout links.
// After OK the frame tells its panes.
#pragma once
#include "app/IBindingUnit.h"
#include "shell/CSettingsRoutes.h"

#include <QString>
#include <optional>

class TFormUiServices;
struct TOptionsOutcome;

class TSettingsBindings final : public IBindingUnit {
public:
    explicit TSettingsBindings(TFormUiServices& ui) : FUi(ui) {}

    // Binds into the mail controller bound as the command targets.
    void Bind(TFrmMain* main) override;

    // Programpreferences1Click (no caption) and ShowSettings (a page caption,
    // empty for none). Modal; returns when the dialog closed.
    void ShowOptions(TFrmMain& main, const std::optional<QString>& caption);

    // CustomizeClick: page -1 for the page used last.
    void ShowCustomize(TFrmMain& main, int page);

private:
    void Applied();
    // A new mail folder shows "In" again; a new AddToTop reopens the shown folder.
    static void ReopenFolders(const TOptionsOutcome& outcome);

    TFormUiServices& FUi;
    // The page used last, for this run.
    int FLastPage = 0;
    int FLastCustomizePage = 0;
    std::optional<TSettingsRoutes> FRoutes;
};
