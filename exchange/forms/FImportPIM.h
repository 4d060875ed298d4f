// The calendar import dialog: one "Calendar" page over TImportPIM.
#pragma once
#include "exchange/CImportPIM.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// The model is held by reference and must outlive the dialog. The widgets are children of the
// dialog and are deleted with it.
class TFrmImportPIM : public QDialog {
    Q_OBJECT
public:
    TFrmImportPIM(TImportPIM& model, QWidget* parent = nullptr);

    TImportPIM& Model;
    QTabWidget* pc;
    QWidget* TabCalendar;
    QComboBox* cbTypeC;
    QLineEdit* EditFilenameC;
    QToolButton* EditFilenameCBrowse;
    QRadioButton *rbDoSync, *rbDoOverwrite;
    QLabel *LblHelpC, *LblProgressC;
    QPushButton *BtnStart, *BtnCancel;

protected:
    void reject() override;
    // Both accept and reject pass through here, so the model's FormClose needs no second call
    // elsewhere.
    void done(int result) override;

private:
    QWidget* BuildCalendarPage();
    void Browse();
    void Start();
};
