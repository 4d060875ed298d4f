// The progress window in the running program
// (mail/transport/forms/FProgressWindowHost.h) on the frame over the network
// unit's task registry: "Show Error Log" (F12, the menu item, the frame's
// progress bar, "menu/progress"), and the frame and that window as the
// controller's busy-state view. Also the cancelable "Progress" window of
// compaction (TFrmProgress).
#pragma once
#include "app/IBindingUnit.h"
#include "mail/transport/forms/FProgressRoutes.h"
#include "mail/transport/forms/FProgressWindowHost.h"

#include <optional>

class TFormUiServices;
class TFrmErrorsForm;

class TProgressWindowBindings final : public IBindingUnit {
public:
    explicit TProgressWindowBindings(TFormUiServices& ui);
    ~TProgressWindowBindings() override;

    void Bind(TFrmMain* main) override;
    TFrmErrorsForm* Window() const { return FHost.Window(); }

private:
    void BindBusyView(TFrmMain* main);

    TFormUiServices& FUi;
    TFrmMain* FMain = nullptr;
    TProgressWindowHost FHost;
    std::optional<TProgressRoutes> FRoutes;
};
