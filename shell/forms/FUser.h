// "Select User": the user profiles in a list, with adding and removing a
// profile; "&Login" chooses the selected one.
#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;
class TUserProfiles;

class TFrmUser : public QDialog {
    Q_OBJECT
public:
    TFrmUser(TUserProfiles& profiles, QWidget* parent = nullptr);

    QComboBox* cbUsers;
    QPushButton* BtnAdd;
    QPushButton* BtnRemove;
    QPushButton* BtnLogin;
    QPushButton* BtnCancel;

    // The entry shown when the dialog was closed with "&Login".
    QString Chosen() const;

private:
    void FillUsers();
    void BtnAddClick();
    void BtnRemoveClick();

    TUserProfiles& FProfiles;
};
