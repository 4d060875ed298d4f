/*
 * Ties the menu entries for templates and single accounts to the controller. RouteTemplateMenus
 * enters the commands in FRoutes; the handlers for checking, writing and replying then read the
 * account or template name from the sender through EntryText and pass it on. OrganizeTemplates
 * needs no name and runs another menu command instead.
 */
#include "mail/ui/CMailController.h"

#include "shell/IMailFrame.h"

#include <QVariant>

namespace {

// A run-time menu entry sends itself; its caption (the account or template
// name, unescaped) is kept as "EntryText".
QString EntryText(const TCommandSender& sender)
{
    // Empty both without a sender object and for one that has no such property.
    return sender.Form ? sender.Form->property("EntryText").toString() : QString();
}

} // namespace

void TMailController::RouteTemplateMenus()
{
    FRoutes.Add(TMenuCommand::CheckAccountClick, [this](const TCommandSender& s) { CheckAccountClick(s); });
    FRoutes.Add(TMenuCommand::NewFromTemplate, [this](const TCommandSender& s) { NewFromTemplate(s); });
    FRoutes.Add(TMenuCommand::DoReplyWithTemplate, [this](const TCommandSender& s) { DoReplyWithTemplate(s); });
    FRoutes.Add(TMenuCommand::OrganizeTemplates, [this](const TCommandSender&) { OrganizeTemplates(); });
}

void TMailController::CheckAccountClick(const TCommandSender& sender)
{
    // No name would be every account.
    if (const QString name = EntryText(sender); !name.isEmpty())
        CheckMail(name);
}

void TMailController::NewFromTemplate(const TCommandSender& sender)
{
    btnSendClick(EntryText(sender), QString());
}

void TMailController::NewFromTemplateToContact(const QString& templateName, const QString& passedAddress,
                                               const QString& selectedAddresses)
{
    const QString passed = passedAddress.trimmed();
    // The passed address goes first; one of blanks only counts as none, and the selected addresses
    // are used.
    btnSendClick(templateName, passed.isEmpty() ? selectedAddresses.trimmed() : passed);
}

void TMailController::DoReplyWithTemplate(const TCommandSender& sender)
{
    ResendWithTemplate(rkReply, EntryText(sender), QString());
}

void TMailController::OrganizeTemplates()
{
    FMain.Commands().Run(TMenuCommand::EditTemplates, {TCommandSender::TKind::Controller, nullptr});
}
