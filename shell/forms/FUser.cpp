/*
 * Lets the user pick, add or remove a profile, with TUserProfiles holding the list. Add and remove
 * call the model, then FillUsers copies its entries, selection and remove permission back into the
 * widgets. Login and Cancel just end the dialog, so the caller reads Chosen afterwards; a pick
 * alone does not reach the model.
 */
#include "shell/forms/FUser.h"

#include "shell/CUserProfiles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // A dialog's buttons are auto-default otherwise, and the focused one would take Enter away
    // from the default button, Login.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFrmUser::TFrmUser(TUserProfiles& profiles, QWidget* parent) : QDialog(parent), FProfiles(profiles)
{
    setObjectName(QStringLiteral("FrmUser"));
    setWindowTitle(QStringLiteral("Select User"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Select current user:"), this), 0, 0, 1, 2);
    cbUsers = new QComboBox(this);
    cbUsers->setObjectName(QStringLiteral("cbUsers"));
    cbUsers->setMinimumWidth(220);
    grid->addWidget(cbUsers, 1, 0, 1, 2);
    BtnAdd = MakeButton(this, "BtnAdd", QStringLiteral("&Add User..."));
    BtnRemove = MakeButton(this, "BtnRemove", QStringLiteral("&Remove User..."));
    BtnLogin = MakeButton(this, "BtnLogin", QStringLiteral("&Login"));
    BtnCancel = MakeButton(this, "BtnCancel", QStringLiteral("Cancel"));
    BtnLogin->setDefault(true);
    grid->addWidget(BtnAdd, 2, 0);
    grid->addWidget(BtnRemove, 2, 1);
    grid->addWidget(BtnLogin, 3, 0);
    grid->addWidget(BtnCancel, 3, 1);
    connect(BtnAdd, &QPushButton::clicked, this, &TFrmUser::BtnAddClick);
    connect(BtnRemove, &QPushButton::clicked, this, &TFrmUser::BtnRemoveClick);
    connect(BtnLogin, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FillUsers();
}

QString TFrmUser::Chosen() const { return cbUsers->currentText(); }

void TFrmUser::FillUsers()
{
    // Cleared first because addItems appends; the index is set last because clearing drops the
    // selection. An index of -1 selects nothing, and Chosen is then empty.
    cbUsers->clear();
    cbUsers->addItems(FProfiles.Items);
    cbUsers->setCurrentIndex(FProfiles.ItemIndex);
    BtnRemove->setEnabled(FProfiles.RemoveEnabled);
}

void TFrmUser::BtnAddClick()
{
    FProfiles.BtnAddClick();
    FillUsers();
}

void TFrmUser::BtnRemoveClick()
{
    // The model learns of the pick only here; without this it would work from the index it last
    // held.
    FProfiles.ItemIndex = cbUsers->currentIndex();
    FProfiles.BtnRemoveClick();
    FillUsers();
}
