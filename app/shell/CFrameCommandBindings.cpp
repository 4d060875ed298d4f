#include "app/shell/CFrameCommandBindings.h"

#include "app/automation/CAutomationBindings.h"
#include "app/automation/CFilterSelection.h"
#include "mail/ui/CMailController.h"
#include "shell/FMain.h"
#include "mail/model/CAccounts.h"
#include "shell/forms/FtwDrawing.h"

#include <QFile>

namespace {

// The screen as "Scr-Sorla-<sender name>.jpg" ("-anon" without a default
// account) in the private temporary folder; empty when it cannot be taken.
QString SupportScreenshot(TFrmMain& main)
{
    main.VerifyDefaultAccount();
    const QString who = main.DefaultAccount ? main.DefaultAccount->FullName : QStringLiteral("anon");
    QFile file(main.TempFolder + QStringLiteral("Scr-Sorla-%1.jpg").arg(who));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !CaptureScreenToJpeg(&file)) {
        file.remove();
        return {};
    }
    return file.fileName();
}

} // namespace

void TFrameCommandBindings::Bind(TFrmMain* main)
{
    FFrameRoutes.reset();
    FAutomationRoutes.reset();
    FSupportRoutes.Reset(main ? &main->Commands() : nullptr);
    if (!main)
        return;
    FFrameRoutes.emplace(*main, FUi);
    FAutomationRoutes.emplace(
        *main, [this] { return FAutomation.Parser(); },
        [this](const QString& item) { RunFiltersFromMenu(FAutomation.Filters.Current(), item); });
    FSupportRoutes.Add(TMenuCommand::EmailSupport, [main](const TCommandSender& sender) {
        const bool screenshot = sender.Form && sender.Form->objectName() == QLatin1String("MenuEmailSupportScr");
        if (auto* controller = dynamic_cast<TMailController*>(CommandTargets()))
            controller->EmailSupport(screenshot ? SupportScreenshot(*main) : QString());
    });
}
