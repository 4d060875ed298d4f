// The calendar manager's month-calendar settings: each is kept here and
// handed to the multi-month calendar of the same name when it is set.
#pragma once
#include "calendar/views/CvdMultiMonths.h"

// The reference member makes objects of this class copyable but not assignable, and a copy drives
// the same months model. That model must live at least as long as any of them.
class TvdCalendarProps {
public:
    // Only the month counts reach the months now; the rest when set.
    explicit TvdCalendarProps(TvdMultiMonthsModel& months);

    // Like the other value getters, this returns what is kept here and does not ask the model.
    bool ShowGridLines() const { return FShowGridLines; }
    void SetShowGridLines(bool value);
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor value);
    TColor TrailDaysColor() const { return FTrailDaysColor; }
    void SetTrailDaysColor(TColor value);
    TColor DisabledDayColor() const { return FDisabledDayColor; }
    void SetDisabledDayColor(TColor value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Gives the model's options as they were at construction until SetOptions is called.
    TMonthOptions Options() const { return FOptions; }
    void SetOptions(TMonthOptions value);
    TColor DayHeadingColor() const { return FDayHeadingColor; }
    void SetDayHeadingColor(TColor value);
    TColor DayBorderColor() const { return FDayBorderColor; }
    void SetDayBorderColor(TColor value);
    int DayHeadingHeight() const { return FDayHeadingHeight; }
    void SetDayHeadingHeight(int value);
    bool DayHeadingBorder() const { return FDayHeadingBorder; }
    void SetDayHeadingBorder(bool value);
    TDateAlignment DateAlignment() const { return FDateAlignment; }
    void SetDateAlignment(TDateAlignment value);
    TColor MonthHeadingColor() const { return FMonthHeadingColor; }
    void SetMonthHeadingColor(TColor value);
    int MonthHeadingHeight() const { return FMonthHeadingHeight; }
    void SetMonthHeadingHeight(int value);
    bool MonthHeadingBorder() const { return FMonthHeadingBorder; }
    void SetMonthHeadingBorder(bool value);
    bool MonthHeadingHanging() const { return FMonthHeadingHanging; }
    void SetMonthHeadingHanging(bool value);
    TColor WeekEndColor() const { return FWeekEndColor; }
    void SetWeekEndColor(TColor value);
    TColor WeekEndFontColor() const { return FWeekEndFontColor; }
    void SetWeekEndFontColor(TColor value);
    // The months' own font objects; setting copies into them.
    TvdFont& MonthHeadingFont() { return FMonths.OwnMonthHeadingFont(); }
    // Also asks the months to repaint. Changing the font through the reference from
    // MonthHeadingFont() bypasses that request.
    void SetMonthHeadingFont(const TvdFont& value);
    TvdFont& WeekNumberFont() { return FMonths.OwnWeekNumberFont(); }
    void SetWeekNumberFont(const TvdFont& value);
    // Values of 0 or less are ignored.
    int MonthsAcross() const { return FMonthsAcross; }
    // Columns and rows are sent one at a time, so going from 2 by 1 to 3 by 2 passes through 3 by
    // 1 when this is called first.
    void SetMonthsAcross(int value);
    int MonthsDown() const { return FMonthsDown; }
    void SetMonthsDown(int value);

private:
    // Not owned.
    TvdMultiMonthsModel& FMonths;
    // From here to FWeekEndFontColor, FOptions aside, the defaults are only what the getters
    // report until a setter runs. Editing one does not change what the model uses at start.
    bool FShowGridLines = false;
    TColor FLineColor = clBlack;
    TColor FTrailDaysColor = clBtnShadow;
    TColor FDisabledDayColor = clInactiveBorder;
    TColor FColor = clWindow;
    // Has no default here because the constructor fills it from the model.
    TMonthOptions FOptions;
    TColor FDayHeadingColor = clBtnFace;
    TColor FDayBorderColor = clBtnShadow;
    int FDayHeadingHeight = 18;
    bool FDayHeadingBorder = true;
    TDateAlignment FDateAlignment = daDefault;
    TColor FMonthHeadingColor = clBtnFace;
    int FMonthHeadingHeight = 18;
    bool FMonthHeadingBorder = true;
    bool FMonthHeadingHanging = false;
    TColor FWeekEndColor = clWindow;
    TColor FWeekEndFontColor = clBlack;
    // These two defaults do reach the model, from the constructor and without the setters' check,
    // so they must stay above zero.
    int FMonthsAcross = 2;
    int FMonthsDown = 1;
};
