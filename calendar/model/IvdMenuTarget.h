// The commands of the grids' context menus that belong to the view: the day
// view (or the task grid) implements them one layer up.
#pragma once
#include "calendar/model/CvdTypes.h"
#include "calendar/model/IvdDayView.h"

#include <QString>

class IvdMenuTarget {
public:
    virtual ~IvdMenuTarget() = default;
    // A new item of the type at the last mouse position (the grid's default type meanwhile).
    virtual void NewItemOfType(const QString& typeName) = 0;
    virtual void NewAllDayAppointment() = 0;
    virtual void NewAppointment(bool share, bool fromTemplate) = 0;
    virtual void Print() = 0;
    virtual void GoToToday() = 0;
    virtual void GoToDate() = 0;
    virtual void QuickJump() = 0;
    virtual void ChangeViewKind(TViewKind kind) = 0;
    virtual void SetIntervals(TIntervals intervals) = 0;
    virtual void ToggleHideOffHours() = 0;
    virtual void EditCurrentResource() = 0;
};
