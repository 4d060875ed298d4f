/*
 * Docks a message viewer in the frame and feeds it the message to show. The constructor sets up
 * the viewer and its callbacks, and Write turns a message and the current settings into a document
 * input that the viewer's display job works on. The frame's dock holds the viewer, so it can
 * outlive the pane or go before it; FViewer turns null in the latter case and each method allows
 * for that.
 */
#include "app/CPreviewPane.h"

#include "mail/model/CmsMessage.h"
#include "mail/ui/CDocumentInput.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppDock.h"

namespace {

// Long bodies and attachments take a while: the pane says so meanwhile.
bool TakesAWhile(const TmsMessage& message)
{
    qsizetype size = 0;
    for (const QByteArray& line : message.Body)
        size += line.size();
    // Either condition is enough. A body of 20000 bytes without attachments counts as quick, one
    // of 20001 does not.
    return size > 20000 || message.Attachments().Count() > 0;
}

} // namespace

TPreviewPane::TPreviewPane(TFrmApp& frame, std::function<TMailController*()> controller)
    : FFrame(frame), FController(std::move(controller))
{
    auto* viewer = new TMessageViewer;
    FViewer = viewer;
    TFrmMain& main = frame.Main();
    viewer->SetAllowedFolders({main.DataFolder, main.AttachFolder});
    viewer->Display().MonoFont = main.Settings.Program.MessageMonoFont;
    viewer->Display().MonoFontSize = main.Settings.Program.MessageMonoFontSize;
    // Asks for the controller at each message, since it may be gone by then. The lambda captures
    // the pane, which is why the destructor has to clear both copies.
    const auto status = [this](int kind, const QString& text) {
        if (TMailController* c = FController())
            c->UpdateStatusMessage(kind, text);
    };
    viewer->OnStatus = status;
    viewer->Display().OnStatus = status;
    viewer->Display().OnProgress = [&frame](int percent) { frame.SetSecondaryProgress(percent); };
    // Drops the first seven characters, the length of "mailto:", so "mailto:ann" passes on "ann".
    viewer->OnNewMessageTo = [](const QString& url) {
        if (TCommandTargets* targets = CommandTargets())
            targets->btnSendClick(QString(), url.mid(7));
    };
    viewer->OnOpenFile = [](const QString& path) {
        if (TCommandTargets* targets = CommandTargets())
            targets->OpenFileWithShell(path);
    };
    viewer->resize(viewer->width(), 300);
    DockForm(frame, viewer, frame.PnlDock6, nullptr);
    // The viewer is docked even when the preview is switched off; only the dock's visibility
    // follows the setting.
    frame.PnlDock6->setVisible(main.Settings.Program.ShowPreview);
    frame.PnlMainMail->Relayout();
}

// The viewer stays docked in the frame after the pane goes (the mail unit is
// unbound before the program's workers are joined): its calls into the pane
// are cut and a running display job is stopped, so its hand-over finds nobody.
TPreviewPane::~TPreviewPane()
{
    if (!FViewer)
        return;
    // Only these two callbacks use the pane. The others work through the frame or the command
    // targets and may stay. Cutting them before Cancel keeps a status text sent while cancelling
    // from reaching the pane.
    FViewer->OnStatus = nullptr;
    FViewer->Display().OnStatus = nullptr;
    FViewer->Display().Cancel();
}

void TPreviewPane::Write(TIndexItem* item, TmsMessage& message)
{
    if (!FViewer)
        return;
    // Read at each message, so changed display options apply from the next one shown.
    const TProgramSettings& program = FFrame.Main().Settings.Program;
    TDisplaySwitches switches;
    switches.Sanitize = program.SanitizeHTML;
    switches.StripHtml = program.StripHTML;
    switches.ViewerWidth = FViewer->width();
    TDocumentInput input = MakeDocumentInput(FFrame.Main(), message, item, switches);
    input.PictureWidth = &TMessageViewer::PictureWidth;
    if (TakesAWhile(message)) {
        // Put up before Show starts the job, so the placeholder cannot cover a finished document.
        FViewer->ShowPlaceholder(QStringLiteral("Opening the message..."));
        if (TMailController* c = FController())
            c->UpdateStatusMessage(kDisplayStatusKind, QStringLiteral("Press ESC to cancel..."));
    }
    FViewer->Display().Show(message, std::move(input));
}

void TPreviewPane::Clear()
{
    if (FViewer)
        FViewer->Clear();
}

TMessageViewer* TPreviewPane::Viewer() const
{
    return FViewer;
}
