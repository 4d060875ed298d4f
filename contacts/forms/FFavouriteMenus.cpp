/*
 * Fills the three favourite menus afresh whenever they open and sends a click to the program's
 * command targets as a new message, a forward or a redirect. WireFavouriteMenus finds the menus by
 * name in the frame and passes over the missing ones. A further handler on their parent menu keeps
 * their enabled state current.
 */
#include "contacts/forms/FFavouriteMenus.h"

#include "contacts/CAddressBooks.h"
#include "contacts/CFavourites.h"
#include "contacts/forms/FFavouriteMenu.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"

#include <QMenu>

namespace {

enum class TFavouriteClick { NewMessage, Forward, Bounce };

struct TFavouriteMenu {
    const char* Name;
    TFavouriteClick Click;
};

constexpr TFavouriteMenu kMenus[] = {{"NewToFavourite1", TFavouriteClick::NewMessage},
                                     {"ForwardToFavourite1", TFavouriteClick::Forward},
                                     {"BounceToFavourite1", TFavouriteClick::Bounce}};

void RunClick(const TAddressItem& entry, TFavouriteClick click)
{
    ICommandTargets* targets = CommandTargets();
    if (!targets)
        return;
    const QString address = FavouriteAddress(entry);
    switch (click) {
    case TFavouriteClick::NewMessage: targets->btnSendClick(QString(), address); break;
    case TFavouriteClick::Forward: targets->ResendWithTemplate(rkForward, QString(), address); break;
    case TFavouriteClick::Bounce: targets->ResendWithTemplate(rkRedirect, QString(), address); break;
    }
}

} // namespace

void WireFavouriteMenus(TFrmApp& frame, const TAddressBooks& books)
{
    QList<QMenu*> menus;
    for (const TFavouriteMenu& kind : kMenus) {
        QMenu* menu = frame.Menus->Menu(QLatin1String(kind.Name));
        if (!menu)
            continue;
        menus << menu;
        // books is held by reference and must outlive the menus; click is copied, so the handler
        // doesn't depend on the loop.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &books, click = kind.Click] {
            // The entry is looked up again at the click: a favourite deleted
            // since the menu opened does nothing.
            FillFavouriteMenu(*menu, books, [click](const TAddressItem& entry) { RunClick(entry, click); });
        });
    }
    // The frame's own refresh runs first on the parent's opening; an empty
    // favourite menu is then disabled.
    if (QMenu* parent = frame.Menus->Menu(QStringLiteral("Message1")))
        QObject::connect(parent, &QMenu::aboutToShow, parent, [menus, &books] {
            // This also brings the menus back: a disabled submenu can't be opened, so its own
            // aboutToShow would not refill it once there is a favourite again.
            const bool any = !InitFavourites(books).isEmpty();
            for (QMenu* menu : menus)
                menu->menuAction()->setEnabled(any);
        });
}
