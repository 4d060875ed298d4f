// The panes' commands: the zoomed message pane and fast reading.
#include "mail/ui/CMailController.h"

#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"


namespace {

const QString kZoomItem = QStringLiteral("ZoomMessageWindow1");
const QString kFastReadItem = QStringLiteral("EnableFastReading1");

} // namespace

// The list shuts so the preview fills the mail area; again, the list comes
// back, with the focus when it had it.
void TMailController::BtnMsgIndexCloseClick()
{
    if (!FWindows || !FWindows->MessagePaneZoomable())
        return;
    if (!FWindows->MessagePaneZoomed()) {
        FListHadFocus = FWindows->ListHasFocus();
        FWindows->SetMessagePaneZoomed(true);
    } else {
        FWindows->SetMessagePaneZoomed(false);
        if (FListHadFocus && FWindows->ListEnabled())
            FWindows->FocusList();
    }
    FWindows->SetMenuChecked(kZoomItem, FWindows->MessagePaneZoomed());
}

void TMailController::MenuFastReadClick()
{
    FMain.ChangeSettings([](TMainSettings& settings) { settings.Mail.FastRead = !settings.Mail.FastRead; });
    if (FWindows)
        FWindows->SetMenuChecked(kFastReadItem, FSettings.Mail.FastRead);
}

void TMailController::MsgIndexTitlePanelMouseMove()
{
    if (FSettings.Mail.FastRead && FWindows && FWindows->MessagePaneZoomed())
        BtnMsgIndexCloseClick();
}

void TMailController::MenuFontsClick()
{
    CustomizeClick(kCustomizeFontsPage);
}

// The view itself is the frame's, reached through its route.
void TMailController::QuickGuide1Click()
{
    FMain.Commands().Run(TMenuCommand::ShowQuickGuide, {TCommandSender::TKind::Controller, nullptr});
}

// Fast reading: a shown message takes the whole mail area.
void TMailController::ZoomForFastReading()
{
    if (FSettings.Mail.FastRead && FWindows && !FWindows->MessagePaneZoomed())
        BtnMsgIndexCloseClick();
}
