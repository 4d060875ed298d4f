/*
 * Keeps one menu action per window and stores the window as a property of its action, so a menu
 * position leads back to the window.
 */
#include "mail/ui/forms/FWindowMenu.h"

#include "mail/ui/CMailController.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

const char* const kWindowProperty = "OpenWindow";

QMenu* WindowMenu(const TFrmApp& frame)
{
    return frame.Menus ? frame.Menus->Menu(QStringLiteral("WindowMenu")) : nullptr;
}

} // namespace

QAction* AddOpenWindowItem(TFrmApp& frame, QObject* window, const QString& caption)
{
    QMenu* menu = WindowMenu(frame);
    if (!menu)
        return nullptr;
    QAction* item = menu->addAction(caption);
    item->setProperty(kWindowProperty, QVariant::fromValue(window));
    // The window is the context object, so the connection ends with it. The position is looked up
    // at the click, because items removed earlier shift the later ones.
    QObject::connect(item, &QAction::triggered, window, [menu = QPointer<QMenu>(menu), item] {
        if (auto* controller = RunningMailController(); controller && menu)
            controller->WindowMenuClick(int(menu->actions().indexOf(item)));
    });
    menu->menuAction()->setEnabled(true);
    return item;
}

QAction* AddClosingWindowItem(TFrmApp& frame, QObject* window, const QString& caption)
{
    QAction* item = AddOpenWindowItem(frame, window, caption);
    if (!item)
        return nullptr;
    // Deleting the action also takes it out of the menu, so the emptiness test must come after it.
    QObject::connect(window, &QObject::destroyed, item, [menu = QPointer<QMenu>(WindowMenu(frame)), item] {
        delete item;
        if (menu)
            menu->menuAction()->setEnabled(!menu->actions().isEmpty());
    });
    return item;
}

QObject* OpenWindowOfItem(const TFrmApp& frame, int position)
{
    QMenu* menu = WindowMenu(frame);
    // value() gives null for a position outside the list, negative ones included.
    QAction* item = menu ? menu->actions().value(position) : nullptr;
    return item ? item->property(kWindowProperty).value<QObject*>() : nullptr;
}
