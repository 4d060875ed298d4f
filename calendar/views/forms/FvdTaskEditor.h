// The task editor's window over TTaskEditorModel.
#pragma once
#include "calendar/model/CvdTypes.h"
#include "calendar/views/CvdTaskEditor.h"
#include "calendar/views/forms/FvdBaseEventEditor.h"

class QComboBox;
class TvdDateEdit;
class TvdSpinEdit;

class TfrmTaskEditor : public TfrmBaseEventEditor {
public:
    TfrmTaskEditor(QWidget* owner, TIntervals intervals, TvdTask& task, TvdEditorServices services = {});
    // The cast is unchecked. It holds because the constructor hands the base a TTaskEditorModel.
    TTaskEditorModel& Editor() const { return static_cast<TTaskEditorModel&>(Model()); }
    void LoadCaptions() override;

    // The controls are children of the base's panels, which delete them, so these pointers own
    // nothing.
    QLabel* lblStartDate;
    TvdDateEdit* dtStartDate;
    QLabel* lblDueDate;
    TvdDateEdit* dtDueDate;
    TvdDateEdit* dtRemindDate;
    QComboBox* cboRemindTime;
    QLabel* lblStatus;
    QComboBox* cboStatus;
    QLabel* lblPriority;
    QComboBox* cboPriority;
    QLabel* lblPercentComplete;
    TvdSpinEdit* spinComplete;
    QLabel* lblOwner;
    QLineEdit* edtTaskOwner;

protected:
    void ShowControls() override;

private:
    // To be called once, after the controls exist; a second call would connect the signals twice
    // and run their handlers twice for one edit.
    void ConnectFields();
};
