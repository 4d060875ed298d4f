// The first-run setup wizard: a fixed white dialog over the wizard's model,
// three pages (personal information, the guessed account, junk mail and
// import), the side picture "WIZARDSPLASH". Every close finishes it: the
// controller then runs the model's Finish.
#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TSetupWizardModel;

class TFrmSetupWizardPIM : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetupWizardPIM(TSetupWizardModel& model, QWidget* parent = nullptr);

    QLabel* Image;
    QStackedWidget* pc;
    QWidget* Tab1;
    QWidget* Tab1a;
    QWidget* Tab2;
    QLabel* LblThankYou;
    QLabel* LabelUpgrade;
    QLineEdit* EditFullName;
    QLineEdit* EditEmail;
    QLineEdit* EditPOPServer;
    QLineEdit* EditPOPAccount;
    QLineEdit* EditPOPPass;
    QLineEdit* EditSMTP;
    QRadioButton* RbPOP;
    QRadioButton* RbIMAP;
    QCheckBox* cbJunk;
    QCheckBox* cbLMOS;
    QCheckBox* cbPWizard;
    QCheckBox* cbMWizard;
    QCheckBox* cbAWizard;
    QCheckBox* cbCWizard;
    QPushButton* BtnBack;
    QPushButton* BtnNext;
    QPushButton* BtnFinish;

    void BtnNextClick();
    void BtnBackClick();
    void LabelUpgradeLinkClick(const QString& target);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* MakeTab1();
    QWidget* MakeTab1a();
    QWidget* MakeTab2();
    void EditEmailChange(const QString& email);
    void ShowModel();
    void ShowPage();

    TSetupWizardModel& FModel;
};
