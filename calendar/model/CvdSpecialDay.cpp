/*
 * Keeps the special days and finds the one that falls on a date. The collection owns its items,
 * and each item points back to it so that a colour change can repaint the owner. A new item starts
 * on today's day and month.
 */
#include "calendar/model/CvdSpecialDay.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdUtils.h"

TSpecialDay::TSpecialDay(TSpecialDays* collection) : FCollection(collection)
{
    const QDate today = DateOfDateTime(CalendarToday());
    FDay = today.day();
    FMonth = today.month();
}

void TSpecialDay::SetMonth(int value)
{
    if (value < 1 || value > 12)
        return;
    // The check uses the day already stored, so set the day first: with day 31, month 4 is ignored
    // and the old month stays.
    if (DaysInMonth(DateOfDateTime(CalendarToday()).year(), value) < FDay)
        return;
    FMonth = value;
}

void TSpecialDay::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    if (FCollection)
        FCollection->RepaintOwner();
}

TSpecialDay* TSpecialDays::Add()
{
    FItems.push_back(std::make_unique<TSpecialDay>(this));
    return FItems.back().get();
}

void TSpecialDays::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

TSpecialDay* TSpecialDays::FindSpecialDay(TDateTime date) const
{
    const QDate d = DateOfDateTime(date);
    for (const auto& item : FItems) {
        if (item->Day() == d.day() && item->Month() == d.month() && (item->Year() == 0 || item->Year() == d.year()))
            return item.get();
    }
    return nullptr;
}

void TSpecialDays::Assign(const TSpecialDays& source)
{
    if (&source == this)
        return;
    Clear();
    for (const auto& from : source.FItems) {
        TSpecialDay* to = Add();
        to->SetYear(from->Year());
        to->SetColor(from->Color());
        // Day goes before month, because SetMonth tests against the item's day. On the 31st a new
        // item holds day 31 and would refuse month 4 for a source dated 30 April.
        to->SetDay(from->Day());
        to->SetMonth(from->Month());
        to->SpecialDateName = from->SpecialDateName;
        to->IsHoliday = from->IsHoliday;
        to->SetFont(from->Font());
        to->Enabled = from->Enabled;
    }
}

void TSpecialDays::RepaintOwner() const
{
    if (FRepaintOwner)
        FRepaintOwner();
}
