// The date field of the family's dialogs: shows the date in its display
// format, in its edit format while focused, and drops down a month calendar.
#pragma once
#include "calendar/views/CvdDateEdit.h"
#include "calendar/views/CvdMonthGrid.h"
#include "calendar/views/forms/FvdButton.h"

#include <QLineEdit>

class TvdPopupCalendar;
class TvdSpinnerButton;
class TvdSpecialDays;

class TDropDownButton : public TvdButton {
public:
    using TvdButton::TvdButton;
};

class TvdDateEdit : public QLineEdit {
public:
    static constexpr QSize kPopupSize{185, 185};
    static constexpr QSize kCalendarSize{180, 180};

    explicit TvdDateEdit(QWidget* parent = nullptr);
    ~TvdDateEdit() override;
    TvdDateEditModel& Model() { return FModel; }
    TDateTime CurDate() const { return FModel.CurDate(); }
    void SetCurDate(TDateTime value) { FModel.SetCurDate(value); }

    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    bool ShowSpinner() const { return FShowSpinner; }
    void SetShowSpinner(bool value);
    bool CalendarButton() const { return FCalendarButton; }
    void SetCalendarButton(bool value);
    TvdSpecialDays* SpecialDaysControl = nullptr;
    TColor ColorCalendar = clWhite;
    TMonthOptions CldrOptions;
    TColor CldrHighlightColor = clSilver;
    int CldrTopOffset = 1;
    int CldrHeight = 161;
    bool CldrAlignRight = false;
    TStartOfWeek CldrWeekStarts = swSun;
    bool CldrMatchWidth = true;
    TColor CldrHeadingColor = clBtnFace;
    bool Sound = true;
    bool ReadOnly() const { return FModel.ReadOnly; }
    void SetReadOnly(bool value);
    // Plays a named sound ("OPEN", "CLICK"); the program's player by default.
    std::function<void(const QString& name)> PlaySound;

    std::function<void(TDateTime oldDate, TDateTime newDate)> OnDateChanged;
    std::function<void()> OnBeforeDropDown, OnAfterDropDown, OnBeforeCloseUp, OnAfterCloseUp;

    // The virtual slots, in order.
    virtual void DoBeforeCloseUp();
    virtual void DoAfterCloseUp();
    virtual void DoAfterDropDown();
    virtual void DoBeforeDropDown();
    virtual void DropDown();
    virtual void ShowPopupAt(const QPoint& point);
    virtual void HidePopup();
    // The typed text taken first, then the date a day back or on.
    virtual void StepDown() { Step(-1); }
    virtual void StepUp() { Step(1); }

    void CommitText(bool force);
    void Step(int days);
    void CloseUp(bool accept);
    void LayoutButtons();
    // The width that shows the widest date of its formats whole beside its buttons.
    int TextFitWidth() const;
    TvdPopupCalendar* Popup() const { return FPopup; }
    TDropDownButton* Button() const { return FButton; }
    bool PopupVisible() const;

protected:
    int PanelWidth() const;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TvdDateEditModel FModel;
    QWidget* FPanel;
    QWidget* FSeparator;
    TvdSpinnerButton* FUp;
    TvdSpinnerButton* FDown;
    TDropDownButton* FButton;
    TvdPopupCalendar* FPopup;
    int FButtonWidth = 16;
    bool FShowSpinner = false;
    bool FCalendarButton = true;
};
