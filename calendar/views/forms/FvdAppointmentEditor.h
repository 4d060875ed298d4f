// The appointment editor's window over TAppointmentEditorModel.
#pragma once
#include "calendar/model/CvdTypes.h"
#include "calendar/views/CvdAppointmentEditor.h"
#include "calendar/views/forms/FvdBaseEventEditor.h"

class QComboBox;
class TvdDateEdit;
class TvdEdit;

class TfrmAppointmentEditor : public TfrmBaseEventEditor {
public:
    // The item is passed by reference to the model built in the constructor.
    TfrmAppointmentEditor(QWidget* owner, TIntervals intervals, TvdAppointment& item, TvdEditorServices services = {});
    // The cast holds because the constructor gives the base a TAppointmentEditorModel and no other
    // kind of model.
    TAppointmentEditorModel& Editor() const { return static_cast<TAppointmentEditorModel&>(Model()); }
    void LoadCaptions() override;

    QLabel* lblLocation;
    TvdEdit* edtLocation;
    QLabel* lblStarttime;
    TvdDateEdit* dtStartDate;
    QComboBox* cboStartTime;
    QLabel* lblEndtime;
    TvdDateEdit* dtEndDate;
    QComboBox* cboEndTime;
    QLabel* lblDuration;
    QComboBox* cboDuration;
    QCheckBox* cbxAllDay;
    QCheckBox* cbxDontOverlap;
    QLabel* lblShowTimeAs;
    TvdComboBox* cboShowTimeAs;
    QComboBox* cboReminderLead;
    QPushButton* btnReschedule;

protected:
    // Calls the base version first, then shows the appointment's own values.
    void ShowControls() override;
    // Watches the two time boxes for loss of focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Called once, at the end of construction; a second call would connect the signals twice.
    void ConnectDates();
    void FillShowTimeAs();
    void btnRescheduleClick();
};
