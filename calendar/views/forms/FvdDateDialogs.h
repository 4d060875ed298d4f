// The date dialogs of the day view and the appointment editor: a custom
// range of days, go to a date, and the two day-offset dialogs.
#pragma once
#include "calendar/views/forms/FvdBaseDialog.h"
#include "foundation/CDateTime.h"

class QLabel;
class QListWidget;
class TvdComboBox;
class TvdDateEdit;
class TvdDateRangeList;
class TvdSpinEdit;

// The window manager writes a title in bold beside its icon and buttons: the
// width a small dialog needs for its whole title there (else "Date R...").
constexpr int kTitleBarExtras = 160;
int TitleRoom(const QWidget& window);
QString ShownTitle(const QWidget& window);

class TfrmVdDateRange : public QDialog {
public:
    explicit TfrmVdDateRange(QWidget* parent = nullptr);
    TvdDateEdit* deFrom;
    TvdDateEdit* deTo;
    TvdSpinEdit* edtDays;
    QLabel* lblFrom;
    QLabel* lblTo;
    QLabel* lblDays;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void deFromDateChanged(TvdDateEdit* changed, TDateTime oldDate);
    void edtDaysChange();
    bool FChanging = false;
};

class TfrmDateSelector : public QDialog {
public:
    explicit TfrmDateSelector(QWidget* parent = nullptr);
    void LoadCaptions();
    TvdDateEdit* edtDate;
    // In the order of the day view's kinds: one day, five days, custom, seven days, month.
    QListWidget* lbxShowIn;
    QLabel* lblDate;
    QLabel* lblShowIn;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

// The quick reschedule and quick jump dialogs: a list of named day offsets
// and a spin box that takes any number of days.
class TfrmDayOffsetDialog : public TfrmBaseDialog {
public:
    explicit TfrmDayOffsetDialog(QWidget* parent = nullptr);
    void SetDateRanges(TvdDateRangeList* list);
    // The day offset; 0 after Cancel.
    int Result() const { return FResult; }
    TvdComboBox* cboDateRange;
    TvdSpinEdit* vdSpinEdit1;
    QLabel* lblRange;
    QLabel* lblDays;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cboDateRangeChange(int index);
    TvdDateRangeList* FList = nullptr;
    int FResult = 0;
};

class TfrmReschedule : public TfrmDayOffsetDialog {
public:
    explicit TfrmReschedule(QWidget* parent = nullptr);
    void LoadCaptions() override;
};

class TfrmQuickJump : public TfrmDayOffsetDialog {
public:
    explicit TfrmQuickJump(QWidget* parent = nullptr);
    void LoadCaptions() override;
};
