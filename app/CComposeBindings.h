// The composer's objects bound to the controller: the text lists (address
// history and auto-text shortcuts, also the history the message model feeds)
// and the template collection.
#pragma once
#include "app/IBindingUnit.h"
#include "compose/CTemplates.h"
#include "compose/CTextLists.h"
#include "foundation/CScopedBinding.h"
#include "mail/model/IEmailHistory.h"

#include <optional>

class TComposeBindings : public IBindingUnit {
public:
    TComposeBindings() = default;
    ~TComposeBindings() override;
    TComposeBindings(const TComposeBindings&) = delete;
    TComposeBindings& operator=(const TComposeBindings&) = delete;

    TTextLists TextLists;
    TtwTemplates Templates;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;

private:
    std::optional<TScopedBinding<SetEmailHistory>> FHistory;
};
