/*
 * Connects the one address-book service to the controller's settings and to the report window.
 * AddServices offers the service itself, while Bind fills its callbacks and then registers it
 * through TBound; unbinding runs the other way round.
 */
#include "app/CContactsBindings.h"

#include "foundation/CScopedBinding.h"
#include "shell/CInternalCommand.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/forms/FInfo.h"
#include "shell/forms/FPopupView.h"

struct TContactsBindings::TBound {
    explicit TBound(TAddressBookService& books) : Books(&books) {}
    TScopedBinding<SetAddressBooks> Books;
};

TContactsBindings::TContactsBindings() = default;

TContactsBindings::~TContactsBindings() { Bind(nullptr); }

void TContactsBindings::AddServices(TShellServices& services) { services.AddressBooks = &Books; }

void TContactsBindings::Bind(TFrmMain* main)
{
    // Drop the registration before clearing the callbacks it relies on; the settings callback
    // holds the controller's pointer.
    FBound.reset();
    Books.Settings = nullptr;
    Books.ShowReportPage = nullptr;
    if (!main)
        return;
    // Read at each use, so an options change counts at once.
    Books.Settings = [main] { return TAddressBookSettings{main->AddressFolder, main->Settings.Program.ContactLookupFields}; };
    Books.ShowReportPage = [](const QString& html) {
        auto* info = new TFrmInfo;
        info->OnHotSpotClick = [](const QString& link) { HandleInternalLink(link); };
        info->HTML->setHtml(html);
        info->show();
    };
    // Registered last, with both callbacks already set.
    FBound = std::make_unique<TBound>(Books);
}
