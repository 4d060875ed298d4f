/*
 * Shows the mail folders of a backup in place of the live ones and later switches back.
 * SwitchtoBackedUp1Click remembers the live mail folder and tabs, ExitBackedUp1Click returns to
 * them, and both leave the exchange of the folder tree to ShowMailFolder. FLiveMailFolder is the
 * state they share: it holds a value exactly while the switch is in force, which makes a second
 * switch or an exit without a switch do nothing.
 */
#include "exchange/CExchangeController.h"

#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/CMainSettings.h"
#include "shell/FMain.h"
#include "shell/CCommandRouter.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

#include <QFileInfo>

namespace {

const QString kProgram = QStringLiteral("Program");
const QString kSwitchKey = QStringLiteral("SwitchToBackupDir");

QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Every folder of the mail folder saved and taken out of the tree; the view
// folders on the top level stay. New Mail and the search results link into
// the folders going, so they load again over the next tree.
void UnloadMailFolders(IMailStore& store, QStringList& failures)
{
    // Saving has to come before the removal below. Failures are only collected for the caller's
    // log and do not stop the unloading.
    store.SaveChanged(failures);
    store.SaveSystemFolders(failures);
    for (int type : {int(mtNewMail), int(mtSearch)})
        if (TtwMailbox* linked = store.SystemMailbox(type))
            linked->UnloadIndex();
    TtwMailboxes& local = store.LocalTree();
    // The loop runs over a copy of the list, because RemoveMailbox changes the tree it was taken
    // from.
    const QList<TtwMailbox*> top = local.Mailboxes;
    for (TtwMailbox* mailbox : top)
        if (!mailbox->Special)
            local.RemoveMailbox(mailbox);
}

} // namespace

// "D:/b" gives "D:/b/Sorla.bak/", and "D:/b/Sorla.bak" stays as it is; "Mail/" is added only if
// that folder exists.
QString TExchangeController::BackedUpMailFolder(const QString& folder)
{
    QString path = WithSlash(folder);
    if (!ExtractLastDir(path).contains(QLatin1String("sorla.bak"), Qt::CaseInsensitive))
        path += QStringLiteral("Sorla.bak/");
    if (QFileInfo(path + QStringLiteral("Mail")).isDir())
        path += QStringLiteral("Mail/");
    return path;
}

bool TExchangeController::ShowMailFolder(const QString& folder, const QString& tabs)
{
    IMailStore& store = *FMain->MailStore();
    // No tab may point at a folder about to go.
    if (SetTabList)
        SetTabList(QString());
    QStringList failures;
    UnloadMailFolders(store, failures);
    for (const QString& failure : failures)
        FMain->AddDebug(QStringLiteral("  Not saved: ") + failure);
    // Set before loading and kept even if loading fails. The list is refreshed and the tabs are
    // set in that case too, and the error is shown last.
    FMain->MailFolder = folder;
    QString error;
    const bool loaded = (QFileInfo(folder).isDir() || MakePrivateFolder(folder)) && store.InitMailboxes(folder, &error);
    RunMenuCommand(TMenuCommand::RefreshListofMailboxes1Click);
    if (SetTabList)
        SetTabList(tabs);
    if (ICommandTargets* targets = CommandTargets())
        targets->OpenMailboxByName(QStringLiteral("In"));
    // An empty error is read as a folder that could not be created, since InitMailboxes was not
    // reached then.
    if (!loaded)
        FMain->Ui().ShowMessage(error.isEmpty() ? QStringLiteral("Cannot create %1").arg(folder) : error,
                                TMessageKind::Error);
    return loaded;
}

void TExchangeController::SwitchtoBackedUp1Click()
{
    if (FLiveMailFolder.has_value())
        return;
    TBackupAsk ask;
    ask.Guise = TBackupAsk::TGuise::Switch;
    ask.Folder = TIniFile32(FMain->Settings.FileName()).ReadString(kProgram, kSwitchKey, QString());
    if (!FDialogs.AskBackup(ask))
        return;
    const QString typed = ask.Folder;
    if (!QFileInfo(WithSlash(typed)).isDir()) {
        FMain->Ui().ShowMessage(QStringLiteral("Backup directory does not exist!\n(") + WithSlash(typed) + u')',
                                TMessageKind::Error);
        return;
    }
    // Both values must be taken before ShowMailFolder, which clears the tabs and overwrites the
    // mail folder.
    FLiveMailFolder = FMain->MailFolder;
    FLiveTabs = GetTabList ? GetTabList() : QString();
    // The settings keep naming the live mail folder while the backup is shown.
    FMain->Settings.SaveState.ShowingBackedUpFolders = true;
    if (CommandsChanged)
        CommandsChanged();
    ShowMailFolder(BackedUpMailFolder(typed), QString());
    TIniFile32 ini(FMain->Settings.FileName());
    // The folder is kept as typed, not as resolved, so the next question offers the user's own
    // text.
    ini.WriteString(kProgram, kSwitchKey, typed);
    if (!ini.UpdateFile())
        FMain->AddDebug(QStringLiteral("  Not saved: ") + FMain->Settings.FileName());
}

void TExchangeController::ExitBackedUp1Click()
{
    if (!FLiveMailFolder.has_value())
        return;
    // Copied first, because the reset below destroys the stored value.
    const QString live = *FLiveMailFolder;
    // The menu items swap back whatever happens on the way.
    FLiveMailFolder.reset();
    FMain->Settings.SaveState.ShowingBackedUpFolders = false;
    if (CommandsChanged)
        CommandsChanged();
    ShowMailFolder(live, FLiveTabs);
}
