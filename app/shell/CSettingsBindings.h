// The options and customize dialogs as the program opens them: "&Options..."
// (F7, Shift+F7), the tray's "Options..." and the program's "options" links;
// "Customize..." (Ctrl+Shift+F7), the toolbar's pop-up and the colour and
// layout links (shell/forms/FSettingsDialogs.h), with the mail controller's
// part in them.
#pragma once
#include "app/IBindingUnit.h"
#include "shell/CSettingsRoutes.h"
#include "shell/forms/FSettingsDialogs.h"

#include <optional>

class TFormUiServices;

class TSettingsBindings final : public IBindingUnit {
public:
    explicit TSettingsBindings(TFormUiServices& ui) : FUi(ui) {}

    // Binds into the mail controller bound as the command targets.
    void Bind(TFrmMain* main) override;

private:
    TFormUiServices& FUi;
    std::optional<TSettingsDialogs> FDialogs;
    std::optional<TSettingsRoutes> FRoutes;
};
