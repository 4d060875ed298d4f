/*
 * Answers the message variables by reading the controller at the moment of each call and handing
 * the values back in small structs. Nothing is kept between calls, so a changed option or account
 * shows up the next time. Account and mailbox lookups that fail give an empty optional, and the
 * calendar texts are empty while no calendar commands are bound.
 */
#include "shell/CMainVariables.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "shell/CMainStoreHost.h"
#include "shell/FMain.h"
#include "shell/ICalendarCommands.h"

// An unknown name falls back to the default account, as does a missing account list; only without
// a default as well is the result empty.
std::optional<TVariableAccount> TMainVariables::AccountFor(const QString& name) const
{
    const TtwAccounts* accounts = FMain.Accounts();
    const TtwAccount* a = accounts ? accounts->FindAccount(name) : nullptr;
    if (!a)
        a = FMain.DefaultAccount;
    if (!a)
        return std::nullopt;
    TVariableAccount v;
    v.name = a->Name;
    v.fullName = a->FullName;
    v.email = a->Email;
    v.tag = a->Tag;
    v.url = a->URL;
    v.replyTo = a->ReplyTo;
    v.inMailbox = a->Mailbox;
    v.sentMailbox = a->SentMailbox;
    return v;
}

TVariableFolders TMainVariables::Folders() const
{
    TVariableFolders f;
    f.appPath = FMain.DataFolder;
    f.mailPath = FMain.MailFolder;
    f.attachPath = FMain.AttachFolder;
    f.addressPath = FMain.AddressFolder;
    f.scriptPath = FMain.ScriptsFolder;
    f.sigPath = FMain.SignaturesFolder;
    f.templatePath = FMain.TemplatesFolder;
    f.iconPath = FMain.IconsFolder;
    f.usersPath = FMain.UsersFolder;
    f.helpPath = FMain.HelpFolder;
    f.skinPath = FMain.SkinsFolder;
    f.tempPath = FMain.TempFolder;
    // The bound is the size of the target array, so the settings need at least as many entries.
    for (size_t i = 0; i < f.userMailboxes.size(); ++i)
        f.userMailboxes[i] = FMain.Settings.Program.UserMbx[i];
    f.programName = FMain.ProductName;
    return f;
}

TQuoteSettings TMainVariables::QuoteSettings() const
{
    const TMessageSettings& m = FMain.Settings.Message;
    // Filled by position: the order has to follow the members of TQuoteSettings.
    return {m.QuoteChar, m.Reflow, m.QuoteWrap, m.WrapAt};
}

// By path or name as the links name folders ("In", "Work\Projects").
std::optional<TMailboxCounts> TMainVariables::MailboxCounts(const QString& mailbox) const
{
    // An empty name skips the lookup and counts as no mailbox.
    TtwMailbox* found = mailbox.isEmpty() ? nullptr : FMain.StoreHost().GetMailbox(mailbox);
    if (!found)
        return std::nullopt;
    return TMailboxCounts{found->CountUnread(), found->CountTotal(), found->CountSelected()};
}

QString TMainVariables::ContactField(const QString& email, const QString& key) const
{
    return FMain.Services().AddressBooks->ContactField(email, key);
}

QString TMainVariables::NextAppointmentsHtml(int) const
{
    const ICalendarCommands* calendar = CalendarCommands();
    return calendar ? calendar->NextAppointmentsHtml() : QString();
}

QString TMainVariables::NextTasksHtml(int) const
{
    const ICalendarCommands* calendar = CalendarCommands();
    return calendar ? calendar->NextTasksHtml() : QString();
}
