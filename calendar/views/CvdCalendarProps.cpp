/*
 * Holds the month calendar's settings and sends each new value to a single TvdMultiMonthsModel. A
 * setter stores the value and then either calls the model's own setter or writes a model field and
 * calls Invalidate. The two fonts differ: they live in the model alone and are copied into it.
 * Changes made directly on the model do not come back to the values kept here.
 */
#include "calendar/views/CvdCalendarProps.h"

namespace {

// Stores the value and hands it on.
template <class T, class Apply>
void Pass(T& field, T value, Apply apply)
{
    // The field changes first, so a getter called while apply runs returns the new value. An
    // unchanged value is passed on again as well.
    field = value;
    apply(value);
}

} // namespace

// FOptions starts from the model's current options instead of a fixed default, so Options() is
// right before anything has been set.
TvdCalendarProps::TvdCalendarProps(TvdMultiMonthsModel& months) : FMonths(months), FOptions(months.Options())
{
    // Replaces whatever counts the model had with two months side by side in one row.
    FMonths.SetMonthsAcross(FMonthsAcross);
    FMonths.SetMonthsDown(FMonthsDown);
}

void TvdCalendarProps::SetShowGridLines(bool value)
{
    Pass(FShowGridLines, value, [this](bool v) { FMonths.SetShowGridLines(v); });
}

void TvdCalendarProps::SetLineColor(TColor value)
{
    Pass(FLineColor, value, [this](TColor v) { FMonths.SetLineColor(v); });
}

void TvdCalendarProps::SetTrailDaysColor(TColor value)
{
    Pass(FTrailDaysColor, value, [this](TColor v) { FMonths.SetTrailDaysColor(v); });
}

void TvdCalendarProps::SetDisabledDayColor(TColor value)
{
    Pass(FDisabledDayColor, value, [this](TColor v) { FMonths.SetDisabledDayColor(v); });
}

void TvdCalendarProps::SetColor(TColor value)
{
    Pass(FColor, value, [this](TColor v) { FMonths.SetColor(v); });
}

void TvdCalendarProps::SetOptions(TMonthOptions value)
{
    Pass(FOptions, value, [this](TMonthOptions v) { FMonths.SetOptions(v); });
}

void TvdCalendarProps::SetDayHeadingColor(TColor value)
{
    Pass(FDayHeadingColor, value, [this](TColor v) { FMonths.SetDayHeadingColor(v); });
}

void TvdCalendarProps::SetDayBorderColor(TColor value)
{
    Pass(FDayBorderColor, value, [this](TColor v) { FMonths.SetDayBorderColor(v); });
}

void TvdCalendarProps::SetDayHeadingHeight(int value)
{
    Pass(FDayHeadingHeight, value, [this](int v) {
        // The height goes straight into a model field, so nothing in this call would ask for a
        // repaint without the Invalidate that follows. The other setters that write a field follow
        // the same pattern.
        FMonths.DayHeadingHeight = v;
        FMonths.Invalidate();
    });
}

void TvdCalendarProps::SetDayHeadingBorder(bool value)
{
    Pass(FDayHeadingBorder, value, [this](bool v) {
        FMonths.DayHeadingBorder = v;
        FMonths.Invalidate();
    });
}

void TvdCalendarProps::SetDateAlignment(TDateAlignment value)
{
    Pass(FDateAlignment, value, [this](TDateAlignment v) {
        FMonths.DateAlignment = v;
        FMonths.Invalidate();
    });
}

void TvdCalendarProps::SetMonthHeadingColor(TColor value)
{
    Pass(FMonthHeadingColor, value, [this](TColor v) { FMonths.SetMonthHeadingColor(v); });
}

void TvdCalendarProps::SetMonthHeadingHeight(int value)
{
    Pass(FMonthHeadingHeight, value, [this](int v) {
        FMonths.MonthHeadingHeight = v;
        FMonths.Invalidate();
    });
}

void TvdCalendarProps::SetMonthHeadingBorder(bool value)
{
    Pass(FMonthHeadingBorder, value, [this](bool v) {
        FMonths.MonthHeadingBorder = v;
        FMonths.Invalidate();
    });
}

void TvdCalendarProps::SetMonthHeadingHanging(bool value)
{
    Pass(FMonthHeadingHanging, value, [this](bool v) { FMonths.SetMonthHeadingHanging(v); });
}

void TvdCalendarProps::SetWeekEndColor(TColor value)
{
    Pass(FWeekEndColor, value, [this](TColor v) { FMonths.SetWeekEndColor(v); });
}

void TvdCalendarProps::SetWeekEndFontColor(TColor value)
{
    Pass(FWeekEndFontColor, value, [this](TColor v) { FMonths.SetWeekEndFontColor(v); });
}

void TvdCalendarProps::SetMonthHeadingFont(const TvdFont& value)
{
    // No copy of the font is kept in this class; the getter hands out the model's object, so it
    // shows the change at once.
    FMonths.OwnMonthHeadingFont().Assign(value);
    FMonths.Invalidate();
}

void TvdCalendarProps::SetWeekNumberFont(const TvdFont& value)
{
    FMonths.OwnWeekNumberFont().Assign(value);
    FMonths.Invalidate();
}

void TvdCalendarProps::SetMonthsAcross(int value)
{
    // A count of 0 or less changes neither the field nor the model: with 2 stored, a call with 0
    // leaves 2 in both places.
    if (value > 0)
        Pass(FMonthsAcross, value, [this](int v) { FMonths.SetMonthsAcross(v); });
}

void TvdCalendarProps::SetMonthsDown(int value)
{
    // Rows are guarded apart from columns, so a refused row count does not undo a column count set
    // just before.
    if (value > 0)
        Pass(FMonthsDown, value, [this](int v) { FMonths.SetMonthsDown(v); });
}
