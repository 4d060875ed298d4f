/*
 * Routes the progress messages command to a handler that toggles the window for one sender and
 * shows it for the others.
 */
#include "mail/transport/forms/FProgressRoutes.h"

#include "mail/transport/forms/FErrorForm.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FUiServices.h"

#include <QAction>

TProgressRoutes::TProgressRoutes(TCommandRouter& router, TFormUiServices& ui,
                                 std::function<TFrmErrorsForm*()> window)
    : FRoutes(router, "progress window")
{
    FRoutes.Add(TMenuCommand::ViewprogressmessagesClick,
                [&ui, window = std::move(window)](const TCommandSender& sender) {
                    // The window is fetched on each command, not kept, since it can go and be made
                    // again.
                    TFrmErrorsForm* shown = window();
                    if (!shown)
                        return;
                    const TFrmApp* frame = ui.Frame();
                    const QAction* item = frame && frame->Menus ? frame->Menus->Action(QStringLiteral("ProgressMessages1"))
                                                                : nullptr;
                    // Only the menu item itself can hide a visible window. Without a frame or its
                    // menus, item is null and the command shows the window.
                    if (item && sender.Form == item && shown->isVisible())
                        shown->HideProgressWindow();
                    else
                        shown->ShowProgressWindow();
                });
}
