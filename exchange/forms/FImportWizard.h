// The first-run import wizard: four pages without tabs over TImportWizard,
// walked with Back and Next; Start runs the chosen imports and closes it.
#pragma once
#include "exchange/CImportWizard.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TFrmImportWizard : public QDialog {
    Q_OBJECT
public:
    TFrmImportWizard(TImportWizard& model, QWidget* parent = nullptr);
    ~TFrmImportWizard() override;

    TImportWizard& Model;
    QStackedWidget* PC;
    QWidget *TabClient, *TabDir, *TabType, *TabStart;
    // In the order of TWizardSource.
    QList<QRadioButton*> Sources;
    QCheckBox* cbDontAsk;
    QLabel* LblIngestorMissing;
    QLineEdit* EditPath;
    QCheckBox *cbMail, *cbContacts;
    QLabel *LblImportNotAvailable, *LblProgress;
    QPushButton *BtnStart, *BtnBack, *BtnNext, *BtnCancel;

private:
    QWidget* BuildClientPage();
    QWidget* BuildDirPage();
    QWidget* BuildTypePage();
    QWidget* BuildStartPage();
    // The model's state into the boxes.
    void Pull();
    void Next();
    void Start();
    bool FPulling = false;
};
