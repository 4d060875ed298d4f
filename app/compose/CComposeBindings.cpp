#include "app/compose/CComposeBindings.h"

#include "compose/CComposeWindow.h"
#include "compose/CFileMessage.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/FComposerWindow.h"
#include "compose/forms/FProgramComposer.h"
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
    FMain = main;
    // Read at each change and save, so an options change counts at once.
    TextLists.Settings = [main] { return HistorySettingsOf(*main); };
    FHistory.emplace(&TextLists);
    FServices = std::make_unique<TProgramComposeServices>(main->MailFrame());
    if (FUi) {
        FComposerService.emplace(this);
        // New messages go through the mail controller; what it leaves, as it stands.
        FUi->OpenCompose = [this](const TComposeRequest& request) {
            auto* controller = dynamic_cast<TMailController*>(CommandTargets());
            if (!controller || !controller->OpenComposeRequest(request))
                OpenComposer(request);
        };
        FUi->CloseComposers = [this] { return CloseComposers(); };
    }
}

void TComposeBindings::Unbind()
{
    FComposerService.reset();
    if (FUi) {
        FUi->OpenCompose = nullptr;
        FUi->CloseComposers = nullptr;
    }
    // The windows work on the controller's objects: they go with it.
    for (const QPointer<TFrmCompose>& window : std::as_const(FComposers))
        delete window.data();
    FComposers.clear();
    FServices.reset();
    FHistory.reset();
    TextLists.Settings = nullptr;
    FMain = nullptr;
}

TFrmCompose* TComposeBindings::MakeComposer()
{
    if (!FMain || !FServices)
        return nullptr;
    TFrmCompose* window = MakeProgramComposer(*FMain, *FServices, TextLists, Templates);
    AddWindowMenuItem(window);
    if (const auto& made = ComposerMade.Get())
        made(*window);
    FComposers.removeAll(nullptr);
    FComposers << window;
    return window;
}

void TComposeBindings::AddWindowMenuItem(TFrmCompose* window)
{
    TFrmApp* frame = FUi ? FUi->Frame() : nullptr;
    if (!frame)
        return;
    QPointer<QAction> item = AddClosingWindowItem(*frame, window, WindowMenuItemCaption(window->windowTitle()));
    window->OnCaption = [item](const QString& caption) {
        if (item)
            item->setText(WindowMenuItemCaption(caption));
    };
}

TFrmCompose* TComposeBindings::OpenComposer(const TComposeRequest& request)
{
    TFrmCompose* window = MakeComposer();
    if (window)
        ShowComposeRequest(*window, request);
    return window;
}

QList<TFrmCompose*> TComposeBindings::Composers() const
{
    QList<TFrmCompose*> open;
    for (const QPointer<TFrmCompose>& window : FComposers)
        if (window)
            open << window.data();
    return open;
}

IComposerWindow* TComposeBindings::CreateComposer()
{
    return TComposerWindow::Of(MakeComposer());
}

QList<IComposerWindow*> TComposeBindings::OpenComposers() const
{
    QList<IComposerWindow*> open;
    for (TFrmCompose* window : Composers())
        if (TComposerWindow* composer = TComposerWindow::Of(window))
            open << composer;
    return open;
}

bool TComposeBindings::CloseComposers()
{
    for (TFrmCompose* window : Composers())
        if (!window->CloseForProgram())
            return false;
    return true;
}
