// The composer's tool windows (compose/forms/FComposerTools.h) over the
// compose unit's lists and templates, bound as the shell's
// IComposerCommands with their routes, and the message files the frame opens.
#pragma once
#include "app/IBindingUnit.h"
#include "compose/forms/FComposerTools.h"
#include "compose/forms/FComposerToolsRoutes.h"
#include "foundation/CScopedBinding.h"

#include <optional>

class TComposeBindings;

class TComposerToolsBindings final : public TComposerTools, public IBindingUnit {
public:
    TComposerToolsBindings(TFormUiServices& ui, TComposeBindings& compose);
    ~TComposerToolsBindings() override;

    void Bind(TFrmMain* main) override;

private:
    TFormUiServices& FUi;
    bool FBound = false;
    std::optional<TScopedBinding<SetComposerCommands>> FBinding;
    std::optional<TComposerToolsRoutes> FRoutes;
};
