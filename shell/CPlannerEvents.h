// The year planner's events. The controller keeps them in "Planner.ini": one
// section per event, named by the start year and the identifier; the planner
// view shows and edits the same list through IPlannerView.
#pragma once
#include "foundation/CDateTime.h"
#include "foundation/FtwColors.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct TPlannerEvent {
    QString EventID;
    QString Description;
    // Whole days; the time of day is not kept.
    int StartDate = 0;
    int EndDate = 0;
    // May lie outside the view's event types: kept as read and written back.
    int EventTypeIndex = -1;
    QString EventCategory;
    bool Confidential = false;
    QString Notes;
    TColor Color = 0x0000FF;
    // Not used by the planner; kept for the hosts that group events.
    int GroupIndex = 0;
};

// What the event list needs of the planner view that shows it.
class IPlannerView {
public:
    virtual ~IPlannerView() = default;
    // The legend's selected type, or -1.
    virtual int SelectedEventType() const = 0;
    // False for an index outside the view's types.
    virtual bool EventTypeColor(int index, TColor& color) const = 0;
    // The event editor with its before-show protocol; true when accepted.
    virtual bool ShowEventEditor(TPlannerEvent& event) = 0;
    // After an edit the editor's type selection is dropped.
    virtual void EditorClosed() = 0;
    virtual void SetSelectedEvent(TPlannerEvent* event) = 0;
    virtual void ClearDaySelection() = 0;
    virtual void Repaint() = 0;
};

// "Starting date cannot be after ending date!"
extern const char* const kStartAfterEndText;

// A new event identifier: today's day number, "-", the digits of the time of day's fraction.
QString PlannerEventID(TDateTime now);

class TPlannerEvents {
public:
    std::vector<std::unique_ptr<TPlannerEvent>> Items;
    // The year the planner shows.
    int Year = 2005;
    // Lines for the debug log (sections that were skipped).
    std::function<void(const QString&)> OnDebug;
    // The view showing the list, or none (the controller's load at start-up).
    IPlannerView* View = nullptr;
    // The moment new identifiers are made from; none reads the wall clock.
    std::function<TDateTime()> Clock;

    std::function<void(bool& canCreate)> OnPlannerEventBeforeNew;
    std::function<void(bool& canEdit)> OnPlannerEventBeforeEdit;

    int Count() const { return int(Items.size()); }
    TPlannerEvent* GetItem(int index) const { return Items.at(size_t(index)).get(); }
    int IndexOf(const TPlannerEvent* event) const;
    // True while AddEvent runs: its new event is not drawn yet.
    bool Adding() const { return FAdding; }
    TPlannerEvent* NewestEvent() const { return Items.empty() ? nullptr : Items.back().get(); }

    // Type -1 takes the view's selected type, else 0. None when the dates are
    // the wrong way round, the host refuses, or the editor is cancelled.
    TPlannerEvent* AddEvent(int typeIndex, const QString& eventID, int startDate, int endDate, bool showEditor);
    bool EditEvent(TPlannerEvent* event);
    void Delete(TPlannerEvent* event);
    // The type index and, for a type the view knows, its colour.
    void SetEventTypeIndex(TPlannerEvent& event, int index) const;

    // Clears the list, sets the year from today, and reads the file's sections
    // in order. A section whose dates do not read is skipped.
    void LoadPlannerEvents(const QString& fileName, TDateTime today);
    // Writes every event; with backup the old file is first copied to its
    // backup name. False with error when the file was not written.
    bool SavePlannerEvents(const QString& fileName, bool backup, QString* error) const;

private:
    void Repaint() const;
    void Debug(const QString& line) const;
    bool FAdding = false;
};
