// The frame tests' binder for a program with the address books bound alone:
// the bindings are made into contacts and bound to the frame's main object.
#pragma once
#include "app/CContactsBindings.h"
#include "shell/IStartupKit.h"
#include "shell/forms/FUiServices.h"

#include <functional>
#include <memory>

class TFrmMain;

inline auto BindContactsOnly(std::unique_ptr<TContactsBindings>& contacts,
                             std::function<void(TFrmMain*)>& alsoBind)
{
    return [&contacts, &alsoBind](TFormUiServices& ui) {
        contacts = std::make_unique<TContactsBindings>(&ui);
        alsoBind = [&contacts](TFrmMain* main) {
            if (contacts)
                contacts->Bind(main);
        };
        return std::unique_ptr<IStartupKit>();
    };
}
