// "Properties for ": one folder's view settings, columns and password
// (TMailProperties holds what the boxes mean), and the controller's road to
// it, which applies the settings to the list when it shows the folder.
#pragma once
#include "mail/ui/CMailProperties.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class IMailFrame;
class TMailController;
class TtwMailbox;

class TFrmMailProp final : public QDialog {
public:
    TFrmMailProp(IMailFrame& main, TMailController& controller, QWidget* parent = nullptr);

    TtwMailbox* Mailbox = nullptr;

    QTabWidget* pc;
    QGroupBox* cbThread;
    QRadioButton* rbThreadOn;
    QRadioButton* rbThreadOff;
    QGroupBox* cbPreview;
    QRadioButton* rbPreviewOn;
    QRadioButton* rbPreviewOff;
    QGroupBox* cbIndexNarrow;
    QRadioButton* rbHorizontal;
    QRadioButton* rbVertical;
    QCheckBox* cbFavourite;
    QCheckBox* cbDontNotify;
    QCheckBox* cbCustomSort;
    QCheckBox* cbCustom;
    QGroupBox* gbMainColumns;
    QGroupBox* gbIconColumns;
    QCheckBox* cbPass;
    QLineEdit* EditPass1;
    QLineEdit* EditPass2;
    QCheckBox* cbCustomParent;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The column box of a code ("1" Subject … "e" Priority).
    QCheckBox* ColumnBox(QChar code) const;
    // Fills the boxes from the folder; the list saves its columns first.
    void LoadIni();
    // Stores the boxes and closes with OK; a refusal keeps the dialog open.
    void btnOKClick();
    void cbCustomClick();
    void cbPassClick();
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildColumnsPage();
    QWidget* BuildPrivacyPage();
    TMailPropValues Values() const;
    void Show(const TMailPropValues& values);
    void ApplyToShownList();
    bool AskStoreFirst();
    // The caption's start; the folder's name follows once the dialog shows.
    void SetTitle(const QString& start);

    IMailFrame& FMain;
    TMailController& FController;
    bool FLocked = false;
    bool FActivated = false;
};

// Opens the dialog on the folder, modally.
void DisplayMailboxProperties(IMailFrame& main, TMailController& controller, TtwMailbox* mailbox, QWidget* parent);
