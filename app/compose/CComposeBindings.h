// The composer's unit: the text lists (address history and auto-text
// shortcuts, also the history the message model feeds) and the template
// collection as the controller's services; and, bound to the controller, the
// compose windows the program opens (new messages, "/m" and "mailto:"
// arguments, later starts' requests), each on the program's compose services.
#pragma once
#include "app/IBindingUnit.h"
#include "compose/CTemplates.h"
#include "compose/CTextLists.h"
#include "foundation/CBindingSlot.h"
#include "foundation/CScopedBinding.h"
#include "mail/model/IEmailHistory.h"
#include "shell/IComposerService.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class TFormUiServices;
class TFrmCompose;
class TProgramComposeServices;
struct TComposeRequest;

class TComposeBindings : public IBindingUnit, public IComposerService {
public:
    // ui: none leaves the composer windows unbound (tests of the lists alone).
    explicit TComposeBindings(TFormUiServices* ui = nullptr);
    ~TComposeBindings() override;
    TComposeBindings(const TComposeBindings&) = delete;
    TComposeBindings& operator=(const TComposeBindings&) = delete;

    TTextLists TextLists;
    TtwTemplates Templates;
    // Runs for each compose window made, before it is shown; the insert-address
    // unit binds it, and the binding check asks it.
    TBindingSlot<std::function<void(TFrmCompose&)>> ComposerMade{"TComposeBindings::ComposerMade"};

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;

    // A new compose window filled from the request; none while unbound.
    TFrmCompose* OpenComposer(const TComposeRequest& request);
    // The open compose windows, oldest first.
    QList<TFrmCompose*> Composers() const;

    // --- IComposerService: the mail controller's composers ---
    IComposerWindow* CreateComposer() override;
    QList<IComposerWindow*> OpenComposers() const override;

private:
    // A registered compose window, not yet shown.
    TFrmCompose* MakeComposer();
    // The window's item in the frame's "&Window" menu: its caption cut to 60
    // characters, it brings the window up, and it goes with the window.
    void AddWindowMenuItem(TFrmCompose* window);
    bool CloseComposers();
    void Unbind();

    TFormUiServices* FUi;
    TFrmMain* FMain = nullptr;
    std::unique_ptr<TProgramComposeServices> FServices;
    QList<QPointer<TFrmCompose>> FComposers;
    std::optional<TScopedBinding<SetEmailHistory>> FHistory;
    std::optional<TScopedBinding<SetComposerService>> FComposerService;
};
