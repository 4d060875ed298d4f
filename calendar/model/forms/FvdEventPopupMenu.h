// The calendar grids' context menus: the day view's (with view kinds and
// time scales) and the task grid's. The entries and their rules come from
// CvdEventMenuState; clicks go to the collection and to the view's commands.
#pragma once
#include "calendar/model/CvdEventMenuState.h"

#include <QHash>
#include <QMenu>

class IDayViewGrid;
class ITaskGrid;
class IvdMenuTarget;
class TvdAppointments;
class TvdCustomEvent;
class TvdEventTypes;
class TvdResource;
class TvdResources;
class TvdTasks;

class TvdCustomEventPopupMenu : public QMenu {
public:
    explicit TvdCustomEventPopupMenu(QWidget* parent = nullptr);

    void SetVisibleMenuItems(TvdVisibleMenuItems items);
    TvdVisibleMenuItems VisibleMenuItems() const { return FVisible; }
    // One entry per type in "&New".
    void SetEventTypes(TvdEventTypes* types);
    // The calendars after the first five entries of "&Resources".
    void SetResources(TvdResources* resources);
    void SetTarget(IvdMenuTarget* target) { FTarget = target; }
    // Brings the entries up to date for the state, as before popping up.
    virtual void Prepare(const TvdMenuState& state) = 0;

    QAction* Action(TvdMenuEntry entry) const { return FActions.value(entry); }
    QMenu* NewMenu() const { return FNewMenu; }
    QMenu* ResourceMenu() const { return FResourceMenu; }
    QMenu* ViewMenu() const { return FViewMenu; }

protected:
    void Build(const QList<TvdMenuEntryInfo>& entries, const QList<TvdMenuEntryInfo>& viewEntries);
    void Apply(const TvdMenuStates& states);
    void RebuildResources();
    virtual void ItemClick(TvdMenuEntry entry) = 0;
    virtual void TypeItemClick(const QString& typeName) = 0;

    IvdMenuTarget* FTarget = nullptr;
    TvdEventTypes* FEventTypes = nullptr;

private:
    QAction* AddEntry(QMenu* menu, const TvdMenuEntryInfo& info);

    QHash<int, QAction*> FActions;
    QMenu* FNewMenu = nullptr;
    QMenu* FResourceMenu = nullptr;
    QMenu* FViewMenu = nullptr;
    TvdResources* FResources = nullptr;
    TvdVisibleMenuItems FVisible = kAllMenuItems;
};

class TvdAppointmentPopupMenu : public TvdCustomEventPopupMenu {
public:
    explicit TvdAppointmentPopupMenu(QWidget* parent = nullptr);
    void SetGrid(IDayViewGrid* grid, TvdAppointments* appointments);
    // The state of the grid, with the selected appointment; onTimeBar from where the mouse is.
    TvdMenuState StateOfGrid(bool onTimeBar, TViewKind kind, bool hideOffHours) const;
    void Prepare(const TvdMenuState& state) override;

protected:
    void ItemClick(TvdMenuEntry entry) override;
    void TypeItemClick(const QString& typeName) override;

private:
    IDayViewGrid* FGrid = nullptr;
    TvdAppointments* FAppointments = nullptr;
};

class TvdTaskPopupMenu : public TvdCustomEventPopupMenu {
public:
    explicit TvdTaskPopupMenu(QWidget* parent = nullptr);
    void SetGrid(ITaskGrid* grid, TvdTasks* tasks);
    TvdMenuState StateOfGrid() const;
    void Prepare(const TvdMenuState& state) override;

protected:
    void ItemClick(TvdMenuEntry entry) override;
    void TypeItemClick(const QString& typeName) override;

private:
    ITaskGrid* FGrid = nullptr;
    TvdTasks* FTasks = nullptr;
};
