// The small questions the event editors and the calendar model ask: sharing
// an event, occurrence or series, conflicting appointments and the
// appointment template picker.
#pragma once
#include "calendar/views/forms/FvdBaseDialog.h"

#include <QList>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class TvdApptTemplateList;
class TvdCustomEvent;
class TvdStringGrid;

class TfrmSharedEventDlg : public TfrmBaseDialog {
public:
    explicit TfrmSharedEventDlg(QWidget* parent = nullptr);
    void LoadCaptions() override;
    // 0 all resources, 1 selected groups, 2 selected resources, 3 none checked.
    int ShareMode = 3;
    QLabel* lblPrompt;
    QRadioButton* rbAllResources;
    QRadioButton* rbSelectedGroup;
    QRadioButton* rbSelectedResources;

private:
    void btnOkClick();
};

class TfrmRecurDlgBox : public TfrmBaseDialog {
public:
    explicit TfrmRecurDlgBox(QWidget* parent = nullptr);
    static TfrmRecurDlgBox* CreateWithTexts(QWidget* owner, const QString& caption, const QString& option2,
                                            const QString& option1, const QString& message);
    void LoadCaptions() override;
    // 0 not closed with OK, 1 the first option, 2 the second.
    int Choice() const;
    QLabel* lblMessage;
    QRadioButton* rbOption1;
    QRadioButton* rbOption2;
};

class TfrmConflictDlg : public TfrmBaseDialog {
public:
    TfrmConflictDlg(QWidget* parent, const QList<TvdCustomEvent*>& conflicts);
    void LoadCaptions() override;
    // 0 closed otherwise, else the choice 1..4.
    int Decision = 0;
    QLabel* lblPrompt;
    QLabel* lblList;
    TvdStringGrid* grdConflicts;
    QRadioButton* rbCancelAll;
    QRadioButton* rbIgnoreAndCreate;
    QRadioButton* rbCancelAffected;
    QRadioButton* rbPresentAndDecide;

private:
    void FillGrid();
    void btnOkClick();
    void grdConflictsDblClick();
    QList<TvdCustomEvent*> FConflicts;
};

class TfrmApptTemplatePickerDlg : public TfrmBaseDialog {
public:
    explicit TfrmApptTemplatePickerDlg(QWidget* parent = nullptr);
    void LoadCaptions() override;
    void SetTemplateList(TvdApptTemplateList& list);
    // The chosen template's index, -1 for none.
    int Selected = -1;
    QListWidget* lbxTemplates;
    QPlainTextEdit* memoDesc;

private:
    void lbxTemplatesClick();
    void btnOkClick();
    TvdApptTemplateList* FList = nullptr;
};
