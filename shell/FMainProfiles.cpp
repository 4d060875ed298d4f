// TFrmMain: choosing a user profile. A chosen profile restarts the program,
// so that the new process loads it from the start.
#include "shell/FMain.h"

#include "shell/CUserProfiles.h"
#include "shell/IUiServices.h"

void TFrmMain::MenuChangeUserClick()
{
    TUserProfiles profiles(UsersFolder, BaseDataFolder, FUi);
    profiles.FillUsers();
    QString chosen;
    if (!FUi.SelectUser(profiles, chosen)) {
        if (Starting)
            QuitWithoutSaving = true;
        return;
    }
    QString folder;
    QString name;
    profiles.ChosenProfile(chosen, folder, name);
    ChangeAppPath(folder, name);
}

bool TFrmMain::ChangeAppPath(const QString& folder, const QString& name)
{
    const bool same = QString::compare(folder, DataFolder, Qt::CaseInsensitive) == 0;
    if (same && !Starting)
        return false;
    return RestartWithProfile(name);
}

bool TFrmMain::RestartWithProfile(const QString& name)
{
    if (!Starting && !CloseProgram())
        return false;
    // An argument list: the name is one argument, whatever it holds.
    QStringList arguments = {QStringLiteral("/user"), name, QStringLiteral("/nosplash"),
                             QStringLiteral("/forcestart")};
    if (Starting)
        arguments << FEnvironment.Arguments;
    Closing = true;
    QuitWithoutSaving = true;
    if (FServices.Restart->RestartProgram(arguments))
        return true;
    FRestartFailed = true;
    FUi.ShowMessage(ProductName + QStringLiteral(" could not be restarted for the chosen user."),
                    TMessageKind::Error);
    return false;
}
