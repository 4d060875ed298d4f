// The appointment collection of one calendar: its events and the hooks by
// which every change reaches the day view (or, without one, the data action),
// the conflict check that guards every placement, the building of draw
// pieces and the layout of one day's boxes, and keyboard navigation.
#pragma once
#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdCustomEvents.h"

#include <memory>

class TvdApptTemplateList;
class TvdShowTimeAsItems;

struct TvdConflict {
    bool Conflict = false;
    int Kind = 0; // 0 none, 1 time-block lock, 2 another appointment
};

extern const char* const kConflictCaption;
extern const char* const kNoOverlapConflict;
extern const char* const kDisallowedConflict;
extern const char* const kWarningConflict;
extern const char* const kTimeblockLockCaption;
extern const char* const kTimeblockLock;

class TvdAppointments : public TvdCustomEvents {
public:
    using TvdNotifyAppointmentEvent = std::function<void(TvdAppointments*, TvdAppointment*)>;
    using TvdAppointmentActionEvent = std::function<void(TvdAppointments*, TvdAppointment*, bool& allow)>;

    explicit TvdAppointments(TItemFactory itemClass = ItemClass<TvdAppointment>(), bool withTypes = true,
                             std::function<void()> repaintOwner = {});
    ~TvdAppointments() override;

    TvdAppointment* GetItem(int index) const { return static_cast<TvdAppointment*>(TvdCollection::GetItem(index)); }
    TvdShowTimeAsItems& ShowTimeAsItems() const { return *FShowTimeAsItems; }
    TvdDrawItemList AllDayPieces;
    TvdApptTemplateList* Templates = nullptr;
    QString DayBegins, DayEnds;
    void SetDayBegins(const QString& text) { DayBegins = text; }
    void SetDayEnds(const QString& text) { DayEnds = text; }

    std::function<void(TvdAppointments*, TvdAppointment*, TDateTime newStart, TDateTime newEnd, bool& allow)>
        OnRescheduling;
    TvdNotifyAppointmentEvent OnRescheduled, OnAfterEdit, OnAfterCreate, OnAfterResourceChange;
    TvdAppointmentActionEvent OnBeforeEdit, OnBeforeDelete;
    std::function<void(TvdAppointments*, bool& canCreate)> OnBeforeCreate;
    std::function<void(TvdAppointments*)> OnAfterDelete;
    std::function<void(TvdAppointments*, TvdAppointment*, TvdResource* oldResource, TvdResource* newResource,
                       bool& allow)>
        OnBeforeResourceChange;
    std::function<void(TvdAppointment*, bool& handled, bool& saveChanges)> OnBeforeShowEditor;

    void DoBeforeCreate(bool& canCreate);
    void DoAfterCreate(TvdAppointment* item);
    void DoBeforeEdit(TvdAppointment* item, bool& allow);
    void DoAfterEdit(TvdAppointment* item);
    void DoBeforeDelete(TvdAppointment* item, bool& allow);
    void DoAfterDelete();
    void DoRescheduling(TvdAppointment* item, bool& allow, TDateTime newStart, TDateTime newEnd);
    void DoRescheduled(TvdAppointment* item);
    void DoBeforeShowEditor(TvdAppointment* item, bool& handled, bool& saveChanges);
    void DoBeforeResourceChange(TvdAppointment* item, TvdResource* oldResource, TvdResource* newResource,
                                bool& allow);
    void DoAfterResourceChange(TvdAppointment* item);

    TvdConflict CheckConflict(TvdAppointment* item, bool allDay, TDateTime start, TDateTime end,
                              QList<TvdCustomEvent*>* list, bool silent);
    void BuildDrawPieces(TvdAppointment* item);
    void LayoutDay(const QRect& column, TDateTime date);
    int CountAllDayPieces(TDateTime date) const;
    void ClearDrawRects();
    void Navigate(int offset, int mode) override;

    // The operations of the series code; the base answers have no series and no editor.
    virtual bool OpenAppointment(TvdAppointment* item) { return false; }
    virtual TvdAppointment* AddCopy(const TvdAppointment& source, bool checkConflict);

private:
    TDateTime FSnapshotStart = 0, FSnapshotEnd = 0;
    std::unique_ptr<TvdShowTimeAsItems> FShowTimeAsItems;
};
