// The views a style control styles, as the styles see them: each view
// implements one of these and is repainted through it.
#pragma once

class TvdStyleControl;

class IvdStyledView {
public:
    virtual ~IvdStyledView() = default;
    virtual void SetStyleControl(TvdStyleControl* control) = 0;
    virtual TvdStyleControl* StyleControl() const = 0;
    virtual void StyleChanged() = 0;
};

class IvdStyledDayView : public IvdStyledView {
public:
    virtual void SetShowAllDayPanel(bool value) = 0;
};

class IvdStyledMonth : public IvdStyledView {
public:
    // Adds or removes moWeekNumbers in the month's options.
    virtual void SetWeekNumbers(bool value) = 0;
};

class IvdStyledManager : public IvdStyledView {
public:
    virtual IvdStyledDayView* DayView() const = 0;
    virtual IvdStyledView* TaskControl() const = 0;
    virtual IvdStyledMonth* MultiMonths() const = 0;
};
