// The boxes of an appointment: one draw piece per day it touches, placed by
// the day layout and painted by the views.
#pragma once
#include "foundation/CDateTime.h"

#include <QList>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class TvdAppointment;

class TvdApptDrawItem {
public:
    explicit TvdApptDrawItem(TvdAppointment* appointment) : Appointment(appointment) {}

    bool Selected() const;
    bool Sized = false;
    int Height() const { return Rect.height(); }
    void SetHeight(int value) { Rect.setHeight(value); }
    int Width() const { return Rect.width(); }
    void SetWidth(int value) { Rect.setWidth(value); }
    int Left() const { return Rect.left(); }
    // Moves the whole box and keeps its width, as SetTop keeps its height; SetWidth and SetHeight
    // hold the top left corner and move the far edge.
    void SetLeft(int value) { Rect.moveLeft(value); }
    int Top() const { return Rect.top(); }
    void SetTop(int value) { Rect.moveTop(value); }

    void Assign(const TvdApptDrawItem& source);
    TDateTime GetStartDateTime() const;
    int GetStartRow() const;
    int GetEndRow() const;

    QRect Rect;
    TvdAppointment* Appointment;
    // The indexer files the piece under the whole-day part of this value, so a time of day in it
    // is ignored there.
    TDateTime Date = 0;
    TDateTime EndDay = 0;
    QString StartTime;
    QString EndTime;
    QRect VisibleRect;
    QRect BarRect;
    bool HiddenBelow = false;
    bool HiddenAbove = false;
};

// Owns the pieces of one appointment. Clear destroys them, so pointers got from Add or GetItem die
// with it; the indexer's RemoveItem takes its own entries out before it calls Clear.
class TvdApptDrawItems {
public:
    explicit TvdApptDrawItems(TvdAppointment* owner) : FOwner(owner) {}
    TvdApptDrawItem* Add();
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    TvdApptDrawItem* GetItem(int index) const;
    TvdAppointment* GetOwner() const { return FOwner; }
    int IndexOf(const TvdApptDrawItem* piece) const;

private:
    TvdAppointment* FOwner;
    // Held by pointer so that a piece keeps its address when the vector grows.
    std::vector<std::unique_ptr<TvdApptDrawItem>> FItems;
};

// A plain list of pieces; GetItem answers none out of range.
class TvdDrawItemList : public QList<TvdApptDrawItem*> {
public:
    TvdApptDrawItem* GetItem(int index) const { return index >= 0 && index < size() ? at(index) : nullptr; }
    void DeleteAt(int index)
    {
        if (index >= 0 && index < size())
            removeAt(index);
    }
    // Takes out every occurrence of the piece but does not delete it. The cast is needed because
    // the list stores non-const pointers.
    void RemoveItem(const TvdApptDrawItem* piece) { removeAll(const_cast<TvdApptDrawItem*>(piece)); }
};
