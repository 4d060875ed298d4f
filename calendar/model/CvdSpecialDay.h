// Special days (holidays) as the month grids consult them.
#pragma once
#include "calendar/model/CvdFont.h"

#include <functional>
#include <memory>
#include <vector>

class TSpecialDays;

class TSpecialDay {
public:
    explicit TSpecialDay(TSpecialDays* collection = nullptr);

    int Day() const { return FDay; }
    void SetDay(int value) { FDay = value; }
    // Only 1..12, and only a month of the current year with at least Day days.
    int Month() const { return FMonth; }
    void SetMonth(int value);
    // 0: every year.
    int Year() const { return FYear; }
    void SetYear(int value) { FYear = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    const TvdFont& Font() const { return FFont; }
    TvdFont& Font() { return FFont; }
    void SetFont(const TvdFont& value) { FFont.Assign(value); }
    QString SpecialDateName;
    bool FixedDay = true;
    bool IsHoliday = true;
    bool Enabled = true;

private:
    TSpecialDays* FCollection;
    int FDay;
    int FMonth;
    int FYear = 0;
    TColor FColor = 0;
    TvdFont FFont;
};

class TSpecialDays {
public:
    // repaintOwner repaints the owner when the owner is a control.
    explicit TSpecialDays(std::function<void()> repaintOwner = {}) : FRepaintOwner(std::move(repaintOwner)) {}

    TSpecialDay* Add();
    int Count() const { return int(FItems.size()); }
    TSpecialDay* Items(int index) const { return FItems.at(size_t(index)).get(); }
    void Delete(int index);
    void Clear() { FItems.clear(); }
    // The first item of the date's day and month, of every year or of its year.
    TSpecialDay* FindSpecialDay(TDateTime date) const;
    // Copies every item through the setters; FixedDay is not copied.
    void Assign(const TSpecialDays& source);
    void RepaintOwner() const;

private:
    std::function<void()> FRepaintOwner;
    std::vector<std::unique_ptr<TSpecialDay>> FItems;
};
