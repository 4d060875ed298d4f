/*
 * Supplies the text lists and templates as services and, while a main form is bound, builds the
 * compose windows' support in order: history, compose services, composers, then the composer
 * service and the frame's hooks. Unbind takes these down from the other end, and each Bind starts
 * with it, so a rebind never leaves two sets. The accessors answer null or an empty list while
 * unbound.
 */
#include "app/compose/CComposeBindings.h"

#include "compose/forms/FCompose.h"
#include "compose/forms/FProgramComposers.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FComposeServices.h"
#include "mail/ui/forms/FWindowMenu.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

#include <QAction>

TComposeBindings::TComposeBindings(TFormUiServices* ui) : FUi(ui) {}

TComposeBindings::~TComposeBindings() { Bind(nullptr); }

void TComposeBindings::AddServices(TShellServices& services)
{
    services.TextLists = &TextLists;
    services.Templates = &Templates;
}

void TComposeBindings::Bind(TFrmMain* main)
{
    Unbind();
    if (!main)
        return;
    // Read at each change and save, so an options change counts at once.
    TextLists.Settings = [main] { return HistorySettingsOf(*main); };
    FHistory.emplace(&TextLists);
    FServices = std::make_unique<TProgramComposeServices>(main->MailFrame());
    FComposers.emplace(*main, *FServices, TextLists, Templates,
                       TProgramComposers::THooks{[ui = FUi](QObject* window, const QString& caption) -> QAction* {
                                                     // With no window services or no frame yet, the
                                                     // window gets no menu item and the hook answers
                                                     // null.
                                                     TFrmApp* frame = ui ? ui->Frame() : nullptr;
                                                     return frame ? AddClosingWindowItem(*frame, window, caption) : nullptr;
                                                 },
                                                 [this](TFrmCompose& window) {
                                                     // The slot is read for each window, so a function
                                                     // set after this bind still runs.
                                                     if (const auto& made = ComposerMade.Get())
                                                         made(window);
                                                 }});
    if (FUi) {
        FComposerService.emplace(&*FComposers);
        // New messages go through the mail controller; what it leaves, as it stands.
        FUi->OpenCompose = [this](const TComposeRequest& request) {
            auto* controller = RunningMailController();
            // A missing controller counts like a refused request: the composers open the window
            // directly.
            if (!controller || !controller->OpenComposeRequest(request))
                FComposers->OpenComposer(request);
        };
        FUi->CloseComposers = [this] { return FComposers->CloseComposers(); };
    }
}

void TComposeBindings::Unbind()
{
    // The service binding points into FComposers and both hooks call through it, so they go before
    // the composers are destroyed.
    FComposerService.reset();
    if (FUi) {
        FUi->OpenCompose = nullptr;
        FUi->CloseComposers = nullptr;
    }
    FComposers.reset();
    FServices.reset();
    FHistory.reset();
    // TextLists outlives the bind, while this function captures the main form, so it has to be
    // dropped here.
    TextLists.Settings = nullptr;
}

TFrmCompose* TComposeBindings::OpenComposer(const TComposeRequest& request)
{
    return FComposers ? FComposers->OpenComposer(request) : nullptr;
}

QList<TFrmCompose*> TComposeBindings::Composers() const
{
    return FComposers ? FComposers->Composers() : QList<TFrmCompose*>();
}

IComposerWindow* TComposeBindings::CreateComposer()
{
    return FComposers ? FComposers->CreateComposer() : nullptr;
}

QList<IComposerWindow*> TComposeBindings::OpenComposers() const
{
    return FComposers ? FComposers->OpenComposers() : QList<IComposerWindow*>();
}
