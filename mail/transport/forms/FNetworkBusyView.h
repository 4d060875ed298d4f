// The frame and its progress window as the busy state's view: what the
// running program shows while network work runs and for the online switch.
#pragma once
#include "shell/CNetworkBusyState.h"

#include <functional>

class TFormUiServices;
class TFrmErrorsForm;

class TNetworkBusyView final : public INetworkBusyView {
public:
    // window(create): the progress window, made when create asks for it.
    TNetworkBusyView(TFormUiServices& ui, std::function<TFrmErrorsForm*(bool create)> window)
        : FUi(ui), FWindow(std::move(window))
    {
    }

    void ShowBusyControls(bool busy) override;
    void ShowProgressCaption(bool shown) override;
    bool ProgressWindowVisible() const override;
    void ShowProgressWindow() override;
    void HideProgressWindow() override;
    void ShowProgressValue(int percent, bool withCaption) override;
    void ShowOnlineState(bool online) override;
    void RefreshOverview() override;

private:
    TFormUiServices& FUi;
    std::function<TFrmErrorsForm*(bool create)> FWindow;
};
