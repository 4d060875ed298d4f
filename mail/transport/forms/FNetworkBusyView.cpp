/*
 * Turns the busy state's view calls into calls on the frame and the progress window. Both are
 * looked up anew on each call, so a call that finds no frame or no window simply does nothing.
 */
#include "mail/transport/forms/FNetworkBusyView.h"

#include "mail/transport/forms/FErrorForm.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FUiServices.h"

namespace {

constexpr int kQuickGuideView = 1;
constexpr int kTodayView = 2;

} // namespace

void TNetworkBusyView::ShowBusyControls(bool busy)
{
    if (TFrmApp* frame = FUi.Frame())
        frame->ShowNetworkBusy(busy);
}

void TNetworkBusyView::ShowProgressCaption(bool shown)
{
    // Showing the caption keeps the bar's present value, so at 40 percent it stays at 40; hiding
    // it puts the bar back to 0.
    if (TFrmApp* frame = FUi.Frame())
        frame->SetProgress(shown, shown ? frame->ProgressBar1->Value() : 0);
}

void TNetworkBusyView::ShowProgressValue(int percent, bool withCaption)
{
    if (TFrmApp* frame = FUi.Frame())
        frame->SetProgress(withCaption, percent);
}

bool TNetworkBusyView::ProgressWindowVisible() const
{
    // Asking with false keeps a mere query from making the window.
    const TFrmErrorsForm* window = FWindow(false);
    return window && window->Showing();
}

void TNetworkBusyView::ShowProgressWindow()
{
    if (TFrmErrorsForm* window = FWindow(true))
        window->ShowProgressWindow();
}

void TNetworkBusyView::HideProgressWindow()
{
    if (TFrmErrorsForm* window = FWindow(false))
        window->HideProgressWindow();
}

void TNetworkBusyView::ShowOnlineState(bool online)
{
    if (TFrmApp* frame = FUi.Frame())
        frame->ShowOnlineState(online);
}

void TNetworkBusyView::RefreshOverview()
{
    TFrmApp* frame = FUi.Frame();
    if (!frame)
        return;
    // Any other view stays as it is.
    if (frame->GetView() == kTodayView)
        frame->DisplayToday();
    else if (frame->GetView() == kQuickGuideView)
        frame->DisplayQuickGuide();
}
