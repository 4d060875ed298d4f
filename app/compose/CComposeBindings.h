// The composer's unit: the text lists (address history and auto-text
// shortcuts, also the history the message model feeds) and the template
// collection as the controller's services; and, bound to the controller, the
// compose windows the program opens (new messages, "/m" and "mailto:"
// arguments, later starts' requests), each on the program's compose services.
#pragma once
#include "app/IBindingUnit.h"
#include "compose/CTemplates.h"
#include "compose/CTextLists.h"
#include "compose/forms/FProgramComposers.h"
#include "foundation/CBindingSlot.h"
#include "foundation/CScopedBinding.h"
#include "mail/model/IEmailHistory.h"
#include "shell/IComposerService.h"

#include <QList>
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

    // --- IComposerService: the bound windows' (the composer tools ask before they are) ---
    IComposerWindow* CreateComposer() override;
    QList<IComposerWindow*> OpenComposers() const override;

private:
    void Unbind();

    TFormUiServices* FUi;
    std::unique_ptr<TProgramComposeServices> FServices;
    // After the services: the windows go first.
    std::optional<TProgramComposers> FComposers;
    std::optional<TScopedBinding<SetEmailHistory>> FHistory;
    std::optional<TScopedBinding<SetComposerService>> FComposerService;
};
