// "Recurrence": the dialog over the recurrence editor's working state.
#pragma once
#include "calendar/model/CvdRecurrenceEditor.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TvdDateEdit;
class TvdMultiMonths;
class TvdSpinEdit;

// The widgets are public fields, while the recurrence being edited is worked on in FModel, which
// the dialog holds by value. Changes are meant to go through the model's handlers by way of Act,
// so that the controls are shown again from the model afterwards.
class TfrmRecurrenceEditor : public QDialog {
public:
    TfrmRecurrenceEditor(QWidget* owner, TvdRecurrence* recurrence, const TvdRecurrenceEditorSetup& setup);
    ~TfrmRecurrenceEditor() override;
    // Hands out a reference to a member, so it is valid only while the dialog exists.
    TRecurrenceEditorModel& Model() { return FModel; }
    // Runs the dialog; the outcome code 0..2.
    int Execute();

    // These pointers have no initial value here, so a widget must be created before anything reads
    // its pointer.
    QGroupBox* gbApptTime;
    QComboBox* cboAppStartTime;
    QComboBox* cboAppEndTime;
    QComboBox* cboAppDuration;
    QGroupBox* gbPattern;
    QRadioButton* rbDaily;
    QRadioButton* rbWeekly;
    QRadioButton* rbMonthly;
    QRadioButton* rbYearly;
    QRadioButton* rbCustom;
    QWidget* pnlDaily;
    QWidget* pnlWeekly;
    QWidget* pnlMonthly;
    QWidget* pnlYearly;
    QWidget* pnlCustom;
    QWidget* pnlHandleWeekend;
    QComboBox* cboHandleWeekend;
    QRadioButton* rbDEveryDay;
    TvdSpinEdit* spedtDDayCount;
    QRadioButton* rbDEveryWeekDay;
    TvdSpinEdit* spedtWeekInterval;
    // Indexed from Sunday = 0, so Wednesday is cbDays[3] and Saturday cbDays[6].
    QCheckBox* cbDays[7]; // cbSun .. cbSat
    QRadioButton* rbMonthByDay;
    TvdSpinEdit* spedtMonthDay;
    TvdSpinEdit* spedtMonthInterval;
    QRadioButton* rbMonthByPosition;
    QComboBox* cboMonthPosition;
    QComboBox* cboMonthPositionDay;
    TvdSpinEdit* spedtMonthPositionInterval;
    QRadioButton* rbYearByMonth;
    QComboBox* cboYearMonthMonths;
    TvdSpinEdit* spedtYearMonthDay;
    TvdSpinEdit* spedtYearInterval;
    QRadioButton* rbYearByDay;
    QComboBox* cboYearDayPosition;
    QComboBox* cboYearPositionDay;
    QComboBox* cboYearDayMonths;
    TvdMultiMonths* cldrCustomDates;
    QListWidget* lbxCustomDates;
    QPushButton* btnDeleteCustomDate;
    QPushButton* btnClearCustomDates;
    QGroupBox* gbRange;
    TvdDateEdit* dtStartRange;
    QRadioButton* rbEndBy;
    TvdDateEdit* dtEndBy;
    QRadioButton* rbEndAfter;
    TvdSpinEdit* spedtOccurrence;
    QRadioButton* rbFor;
    TvdSpinEdit* spedtFor;
    QComboBox* cbDWMY;
    QRadioButton* rbEndNever;
    QPlainTextEdit* memOccurDescription;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnRemoveRecurrence;

protected:
    void showEvent(QShowEvent* event) override;
    // QDialog comes here for Escape and for closing a visible window as well as for an explicit
    // cancel, so all of these ways out share this override.
    void reject() override;
    // Sees events only of objects on which this dialog was installed as a filter; returning true
    // keeps the event from the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTimeBox();
    void BuildPattern();
    void BuildRange();
    QWidget* BuildDaily();
    QWidget* BuildWeekly();
    QWidget* BuildMonthly();
    QWidget* BuildYearly();
    QWidget* BuildCustom();
    void ConnectTimes();
    void ConnectPatterns();
    void ConnectRange();
    // Runs a handler of the model, then shows what it changed.
    void Act(const std::function<void()>& handler);
    void ShowControls();
    // The member pointer picks which model handler receives the text, so one routine can serve
    // several time boxes. A handler passed here must take a single const QString& and return void.
    void TimeTyped(QComboBox* box, void (TRecurrenceEditorModel::*changed)(const QString&));

    TRecurrenceEditorModel FModel;
    bool FShowing = false;
};
