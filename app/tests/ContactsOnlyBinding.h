// The frame tests' binder for a program with the address books bound alone:
// the bindings are made into contacts, bound to the frame's main object and
// freed when the program ends.
#pragma once
#include "app/contacts/CContactsBindings.h"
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
        // The bindings end with the program, while the UI services they
        // changed are still there to take their slots back.
        alsoBind = [&contacts](TFrmMain* main) {
            if (main && contacts)
                contacts->Bind(main);
            else
                contacts.reset();
        };
        return std::unique_ptr<IStartupKit>();
    };
}
