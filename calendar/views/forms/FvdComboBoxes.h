// The family's item combo boxes: the plain owner-drawn one, month and
// weekday lists, the weekday list with its three day kinds, and the brush
// styles.
#pragma once
#include "calendar/model/forms/FvdCustomComboBox.h"

class TvdComboBox : public TvdCustomComboBox {
public:
    using TvdCustomComboBox::TvdCustomComboBox;
};

class TvdCustomItemsComboBox : public TvdCustomComboBox {
public:
    using TvdCustomComboBox::TvdCustomComboBox;
    virtual void FillItems() {}
};

enum TvdMonthFormat { vmfLong, vmfShort };
enum TvdDayFormat { vdfLong, vdfShort };

class TvdMonthComboBox : public TvdCustomItemsComboBox {
public:
    explicit TvdMonthComboBox(QWidget* parent = nullptr);
    void FillItems() override;
    // 1..12; 0 with nothing selected.
    int SelectedMonth() const { return currentData().toInt(); }
    void SetSelectedMonth(int month);
    TvdMonthFormat MonthFormat() const { return FFormat; }
    void SetMonthFormat(TvdMonthFormat value);
    bool DefaultToCurrentMonth() const { return FDefaultToCurrent; }
    void SetDefaultToCurrentMonth(bool value);

private:
    TvdMonthFormat FFormat = vmfLong;
    bool FDefaultToCurrent = true;
};

class TvdDayComboBox : public TvdCustomItemsComboBox {
public:
    explicit TvdDayComboBox(QWidget* parent = nullptr);
    void FillItems() override;
    // 1 Sunday .. 7 Saturday; 0 for the extended box's day kinds.
    int SelectedDay() const { return currentData().toInt(); }
    void SetSelectedDay(int day);
    TvdDayFormat DayFormat() const { return FFormat; }
    void SetDayFormat(TvdDayFormat value);
    bool DefaultToCurrentDay() const { return FDefaultToCurrent; }
    void SetDefaultToCurrentDay(bool value);

protected:
    // Fills without the virtual call a constructor cannot make.
    void FillWeekdays();
    void SelectToday();

private:
    TvdDayFormat FFormat = vdfLong;
    bool FDefaultToCurrent = true;
};

class TvdDayComboBoxEx : public TvdDayComboBox {
public:
    explicit TvdDayComboBoxEx(QWidget* parent = nullptr);
    void FillItems() override;
};

// The brush styles in the platform's order.
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TvdComboBrushStyle : public TvdCustomComboBox {
public:
    explicit TvdComboBrushStyle(QWidget* parent = nullptr);
    TColor Color = clBlack;
    int ItemHeight = 16;
    TBrushStyle GetBrushStyle();
    void SetBrushStyle(TBrushStyle style);
    static Qt::BrushStyle ToQt(TBrushStyle style);

private:
    TBrushStyle FStyle = bsSolid;
};
