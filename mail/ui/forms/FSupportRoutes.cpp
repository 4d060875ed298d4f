#include "mail/ui/forms/FSupportRoutes.h"

#include "mail/model/CAccounts.h"
#include "mail/ui/CMailController.h"
#include "shell/IMailFrame.h"
#include "shell/forms/FtwDrawing.h"

#include <QFile>

namespace {

// The screen as "Scr-Sorla-<sender name>.jpg" ("-anon" without a default
// account) in the private temporary folder; empty when it cannot be taken.
QString SupportScreenshot(IMailFrame& main)
{
    main.VerifyDefaultAccount();
    const QString who = main.DefaultAccount() ? main.DefaultAccount()->FullName : QStringLiteral("anon");
    QFile file(main.TempFolder() + QStringLiteral("Scr-Sorla-%1.jpg").arg(who));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !CaptureScreenToJpeg(&file)) {
        file.remove();
        return {};
    }
    return file.fileName();
}

} // namespace

TSupportRoutes::TSupportRoutes(TMailController& controller) : FRoutes(controller.Main().Commands(), "mail")
{
    FRoutes.Add(TMenuCommand::EmailSupport, [&controller](const TCommandSender& sender) {
        const bool screenshot = sender.Form && sender.Form->objectName() == QLatin1String("MenuEmailSupportScr");
        controller.EmailSupport(screenshot ? SupportScreenshot(controller.Main()) : QString());
    });
}
