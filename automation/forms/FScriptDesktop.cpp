#include "automation/forms/FScriptDesktop.h"

#include "automation/CScriptHosts.h"
#include "automation/FParser.h"
#include "automation/forms/FInput.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FHelp.h"
#include "shell/forms/FUiServices.h"

#include <QApplication>
#include <QClipboard>

TScriptDesktop::TScriptDesktop(TFormUiServices& ui, std::function<TFrmParser*()> parser)
    : FUi(ui), FParser(std::move(parser))
{
}

void TScriptDesktop::BindDesktop(TMainScriptHost& host)
{
    host.OnRunStarted = [this] { HookEscape(); };
    host.OnSecondaryProgress = [this](int percent) {
        if (TFrmApp* frame = FUi.Frame())
            frame->SetSecondaryProgress(percent);
    };
    host.OnBeep = [] { QApplication::beep(); };
    host.OnSetClipboard = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    host.OnClipboard = [] { return QGuiApplication::clipboard()->text(); };
    host.OnAskInput = [this](const TInputRequest& request) { return TFrmInput::Ask(request, FUi.Frame()); };
    host.OnShowInputPage = [this, &main = host.Main](const QString& caption, const QStringList& page,
                                                     TFormPairs& pairs) {
        return TFrmInput::AskPage(caption, page, pairs, FUi.Frame(), &main.Settings.Skin);
    };
    BindHelp(host);
}

// The run goes on once the help window is closed.
void TScriptDesktop::BindHelp(TMainScriptHost& host)
{
    host.OnModalHelp = [&main = host.Main](const QString& path, const QString& anchor) {
        if (path.isEmpty())
            main.TavoScriptHelp();
        else
            main.HelpOnPath(path, anchor);
        TFrmHelp::WaitForClose();
    };
}

// The frame's Escape ends a run; the handler stays and acts only while one is
// on. It goes first: the quick search box would take the key otherwise.
void TScriptDesktop::HookEscape()
{
    TFrmApp* frame = FUi.Frame();
    if (!frame || frame == FEscapeFrame)
        return;
    FEscapeFrame = frame;
    frame->EscapeHandlers.prepend([this] {
        TFrmParser* parser = FParser();
        return parser && parser->RequestEscape();
    });
}
