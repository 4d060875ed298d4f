/*
 * Binds the two print commands to their handlers; each print builds a short-lived TPrintDispatch
 * from captured references, so main and targets must outlive the routes.
 */
#include "exchange/CPrintRoutes.h"

#include "exchange/CPrintDispatch.h"
#include "shell/FMain.h"

TPrintRoutes::TPrintRoutes(TFrmMain& main, IPrintTargets& targets, std::function<void()> pageSetup)
    : FRoutes(main.Commands(), "print")
{
    FRoutes.Add(TMenuCommand::PrintwithPreview1Click,
                [&main, &targets](const TCommandSender& sender) { TPrintDispatch(main, targets).Print(sender); });
    FRoutes.Add(TMenuCommand::PageSetup1Click, std::move(pageSetup));
}
