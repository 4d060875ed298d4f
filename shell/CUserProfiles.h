// The user-selection dialog's model: the profiles below the users folder,
// with "<default user>" (the base data folder) always first, and adding and
// removing profiles. The dialog window shows Items and presses the buttons.
#pragma once
#include <QString>
#include <QStringList>

class IUiPrompts;

class TUserProfiles {
public:
    TUserProfiles(QString usersFolder, QString baseDataFolder, IUiPrompts& prompts);

    static QString DefaultUserName() { return QStringLiteral("<default user>"); }

    QStringList Items;
    int ItemIndex = 0;
    bool RemoveEnabled = false;

    void FillUsers();
    // "&Add User...": asks for a name and creates its folder.
    void BtnAddClick();
    // "&Remove User...": the selected profile with all its data, after a question.
    void BtnRemoveClick();
    // The folder and the name passed on for a chosen entry: "<>" and the base
    // data folder for the default profile.
    void ChosenProfile(const QString& text, QString& folder, QString& name) const;

    QString UsersFolder() const { return FUsersFolder; }

private:
    QString FUsersFolder;
    QString FBaseDataFolder;
    IUiPrompts& FPrompts;
};
