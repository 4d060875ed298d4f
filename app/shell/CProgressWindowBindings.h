// The progress window in the running program: made on the frame the first
// time it is asked for, it shows the network unit's task registry and log.
// "Show Error Log" (F12, the menu item, the frame's progress bar,
// "menu/progress") shows it, or hides it when that menu item is clicked while
// it shows; a check that ended in error selects its Log page. The task
// registry is the one the network unit bound as the progress tasks. Also
// the cancelable "Progress" window of compaction (TFrmProgress). The frame
// and the progress window are the controller's busy-state view.
#pragma once
#include "app/mail/CNetworkBusyView.h"
#include "app/IBindingUnit.h"
#include "mail/transport/forms/FProgressRoutes.h"

#include <QPointer>
#include <optional>

class TFormUiServices;
class TFrmErrorsForm;

class TProgressWindowBindings final : public IBindingUnit {
public:
    explicit TProgressWindowBindings(TFormUiServices& ui)
        : FUi(ui), FBusyView(ui, [this](bool create) { return create ? EnsureWindow() : Window(); })
    {
    }
    ~TProgressWindowBindings() override;

    void Bind(TFrmMain* main) override;
    TFrmErrorsForm* Window() const;

private:
    TFrmErrorsForm* EnsureWindow();
    void FreeWindow();
    void BindBusyView(TFrmMain* main);

    TFormUiServices& FUi;
    TFrmMain* FMain = nullptr;
    QPointer<TFrmErrorsForm> FWindow;
    TNetworkBusyView FBusyView;
    std::optional<TProgressRoutes> FRoutes;
};
