#include "mail/ui/forms/FPreviewPane.h"

#include "foundation/FOpenFiles.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/CMessageWindowRules.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/CCommandRouter.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FEditKeys.h"

#include <QTreeWidget>

namespace {

TMenuCommand PaneMenuCommand(TMsgCommand command)
{
    switch (command) {
    case TMsgCommand::Reply: return TMenuCommand::ReplyToMessage;
    case TMsgCommand::ReplyAll: return TMenuCommand::ReplyToAll;
    case TMsgCommand::Forward: return TMenuCommand::ForwardMessage;
    case TMsgCommand::ForwardAttachment: return TMenuCommand::ForwardAttMessage;
    case TMsgCommand::Redirect: return TMenuCommand::BounceMessage;
    case TMsgCommand::Previous: return TMenuCommand::DisplayPreviousMessage;
    case TMsgCommand::Next: return TMenuCommand::DisplayNextMessage;
    case TMsgCommand::Delete: return TMenuCommand::DeleteMessage1Click;
    case TMsgCommand::Save: return TMenuCommand::SaveMessageToFile;
    case TMsgCommand::Edit: return TMenuCommand::EditMessage1Click;
    }
    return TMenuCommand::DisplayNextMessage;
}

} // namespace

TPreviewPane::TPreviewPane(TFrmApp& frame, IMailFrame& mail, std::function<TMailController*()> controller)
    : FFrame(frame), FController(std::move(controller))
{
    auto* form = new TFrmMsg(mail, true);
    FForm = form;
    FWidget = form;
    HookViewer(*form);
    HookForm(*form);
    FollowMouseFocus(form->AttachList(), [&mail] { return mail.Settings().Program.ActiveFocus; });
    form->resize(form->width(), 300);
    DockForm(frame, form, frame.PnlDock6, nullptr);
    frame.PnlDock6->setVisible(mail.Settings().Program.ShowPreview);
    frame.PnlMainMail->Relayout();
}

// The viewer's status, progress and links reach the controller and the frame.
void TPreviewPane::HookViewer(TFrmMsg& form)
{
    TFrmApp& frame = FFrame;
    TMessageViewer& viewer = form.Viewer();
    const auto status = [this](int kind, const QString& text) {
        if (TMailController* c = FController())
            c->UpdateStatusMessage(kind, text);
    };
    viewer.OnStatus = status;
    viewer.Display().OnStatus = status;
    form.OnStatus = status;
    viewer.Display().OnProgress = [&frame](int percent) { frame.SetSecondaryProgress(percent); };
    viewer.OnNewMessageTo = [this](const QString& url) {
        if (TMailController* c = FController())
            c->NewMessageTo(url);
    };
    viewer.OnGoToNewsgroup = [this](const QString& url) {
        if (TMailController* c = FController())
            c->GoToNewsgroup(url);
    };
}

// The pane's own commands, attachments and retries.
void TPreviewPane::HookForm(TFrmMsg& form)
{
    form.OnOpenFile = [](const QString& path) { return OpenAttachmentFile(path); };
    form.HighlightTerms = [this] {
        TMailController* c = FController();
        return c ? c->FocusTerms() : QStringList();
    };
    // The pane's commands act on the rows the list selects, as the frame's items do.
    form.OnCommand = [](TFrmMsg& pane, TMsgCommand command) {
        if (pane.ReadOnly() && command != TMsgCommand::Previous && command != TMsgCommand::Next)
            return;
        RunMenuCommand(PaneMenuCommand(command), {TCommandSender::TKind::MessageWindow, &pane});
    };
    // Enter in the preview opens the selection in a window of its own, as in the list.
    form.OnEnter = [] {
        RunMenuCommand(TMenuCommand::OpenSelectedInNewWindow, {TCommandSender::TKind::Controller, nullptr});
    };
    // The account was busy: the message is asked for once more (the preview
    // shows it already, so not through the display that skips a shown item).
    form.OnRetry = [this](TIndexItem* item) {
        if (TMailController* c = FController())
            c->DisplayMessage(item, true, false);
    };
}

// The pane stays docked in the frame after this object goes (the mail unit is
// unbound before the program's workers are joined): its calls into the
// controller are cut and a running display job is stopped, so its hand-over
// finds nobody.
TPreviewPane::~TPreviewPane()
{
    if (!Form())
        return;
    FForm->OnRetry = nullptr;
    FForm->OnCommand = nullptr;
    FForm->OnEnter = nullptr;
    FForm->OnSwitchesChanged = nullptr;
    FForm->OnInstantReply = nullptr;
    FForm->OnStatus = nullptr;
    FForm->HighlightTerms = nullptr;
    TMessageViewer& viewer = FForm->Viewer();
    viewer.OnStatus = nullptr;
    viewer.Display().OnStatus = nullptr;
    viewer.Display().Cancel();
}

void TPreviewPane::Write(TIndexItem* item, TmsMessage& message)
{
    if (!Form())
        return;
    FForm->WriteMessage(message, item, true, false);
    if (FirstPageOf(message) == TFirstPage::Opening)
        if (TMailController* c = FController())
            c->UpdateStatusMessage(kDisplayStatusKind, QStringLiteral("Press ESC to cancel..."));
}

void TPreviewPane::Clear()
{
    if (Form())
        FForm->ClearMessageWindow(false);
}

TFrmMsg* TPreviewPane::Form() const
{
    return FWidget ? FForm : nullptr;
}

TMessageViewer* TPreviewPane::Viewer() const
{
    return Form() ? &FForm->Viewer() : nullptr;
}
