/*
 * Keeps the list of profiles in step with the folders on disk. FillUsers reads the folders again
 * after each add or remove attempt that gets past its questions, and it resets the selection to
 * the default entry. ChosenProfile turns the chosen text into the folder and name to use.
 */
#include "shell/CUserProfiles.h"

#include "foundation/CFolderTree.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FProcs.h"
#include "foundation/IUiPrompts.h"

#include <QDir>

namespace {

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TUserProfiles::TUserProfiles(QString usersFolder, QString baseDataFolder, IUiPrompts& prompts)
    : FUsersFolder(WithSlash(std::move(usersFolder))), FBaseDataFolder(WithSlash(std::move(baseDataFolder))),
      FPrompts(prompts)
{
}

void TUserProfiles::FillUsers()
{
    // The default entry takes index 0 and the folders follow, so index 0 means "not removable" in
    // BtnRemoveClick.
    Items = {DefaultUserName()};
    Items << QDir(FUsersFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    ItemIndex = 0;
    RemoveEnabled = Items.size() > 1;
}

void TUserProfiles::BtnAddClick()
{
    QString name;
    if (!FPrompts.AskText(QStringLiteral("Add User"), QStringLiteral("Enter name to identify new user:"), name) ||
        name.isEmpty())
        return;
    if (!IsValidFileName(name)) {
        FPrompts.ShowNotice(QStringLiteral("Invalid filename!\nPlease do not use characters: \\ / : * ? \" < > |"));
        return;
    }
    MakePrivateFolder(FUsersFolder + name);
    FillUsers();
    // Looked up after FillUsers, which has rebuilt the list and set the selection to 0. The search
    // starts at 1 to pass over the default entry; if the folder is not listed, the default stays
    // selected.
    const int found = int(Items.indexOf(name, 1));
    if (found > 0)
        ItemIndex = found;
}

void TUserProfiles::BtnRemoveClick()
{
    // Also catches an index outside the list, which must not reach Items[ItemIndex] below.
    if (ItemIndex <= 0 || ItemIndex >= Items.size()) {
        FPrompts.ShowMessage(QStringLiteral("Cannot remove the default user!"), TMessageKind::Error);
        return;
    }
    const QString name = Items[ItemIndex].trimmed();
    const QString text = QStringLiteral("This will completely remove all data stored\nfor ") + name +
                         QStringLiteral(", are you sure?");
    if (FPrompts.Ask(text, TMessageKind::Confirmation, pbYes | pbNo, pbNo) != pbYes)
        return;
    // Only below the base data folder: a users folder elsewhere is never emptied.
    const QString folder = FUsersFolder + name;
    // The name is checked first, so a name that is not a valid file name never reaches the
    // deletion. The rmdir removes the folder itself only if it is empty.
    if (IsValidFileName(name) && FolderTree::DeleteFolderTree(folder, {FBaseDataFolder}))
        QDir().rmdir(folder);
    else
        FPrompts.ShowNotice(QStringLiteral("The data of ") + name +
                            QStringLiteral(" was not removed: its folder is not inside the data folder."));
    FillUsers();
}

void TUserProfiles::ChosenProfile(const QString& text, QString& folder, QString& name) const
{
    // The notice in BtnAddClick lists "<" among the refused characters, so it can mark the default
    // entry here.
    if (text.contains(QLatin1Char('<'))) {
        folder = FBaseDataFolder;
        name = QStringLiteral("<>");
        return;
    }
    name = text.trimmed();
    folder = WithSlash(FUsersFolder + name);
}
