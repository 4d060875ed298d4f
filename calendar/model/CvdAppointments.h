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
    void LayoutDay(const QRect& column, TDateTime date);
    int CountAllDayPieces(TDateTime date) const;
    void ClearDrawRects();
    void Navigate(int offset, int mode) override;

    // Copies (CvdApptCopies.cpp). A copy moved to the day the view shows at
    // startTime (the source's when empty); nil when refused or cancelled.
    TvdAppointment* AddCopy(const TvdAppointment& source, bool edit, const QString& startTime, bool checkConflict);
    // A copy for another calendar at the source's own day and times.
    TvdAppointment* AddCopyForShare(const TvdAppointment& source, bool checkConflict);
    // An item dropped on the grid: a copy on date from startTime to endTime.
    TvdAppointment* AddFromDrop(const TvdCustomEvent& source, const QString& startTime, bool edit,
                                const QString& endTime, TDateTime date);
    // With showDialog the template picker; a non-negative index becomes the
    // active template. Whether the picker was confirmed.
    bool PickTemplate(bool showDialog, int index);

    // Adding, opening and deleting (CvdApptFlows.cpp).
    // A new item; outside a range load it copies the active template.
    TvdCustomEvent* NewItem() override;
    TvdAppointment* AddAppointment(const QString& startTime, const QString& endTime, bool checkConflict, bool share,
                                   int templateIndex, bool useTemplate, bool allDay, bool edit,
                                   const QString& eventTypeName, const QString& subject, TDateTime endDate,
                                   TDateTime startDate);
    // The first whole slot of the view's interval at or after moment.
    TDateTime NextSlotStart(TDateTime moment) const;
    TvdAppointment* AddAppointmentForDuration(const QString& startTime, int minutes, bool checkConflict, bool share,
                                              int templateIndex, bool useTemplate, bool allDay, bool edit,
                                              const QString& eventTypeName, const QString& subject,
                                              TDateTime startDate);
    bool PasteFromClipboard(int index = -1) override;
    bool Cut(TvdAppointment* item);
    bool OpenAppointment(TvdAppointment* item);
    bool DeleteAppointment(TvdAppointment* item, bool confirm, bool skipSharedQuestion);
    void DeleteSharedCopies(const QList<TvdAppointment*>& copies, const TvdAppointment* keep);
    void UpdateSharedCopies(TvdAppointment* item, const QList<TvdAppointment*>& copies);
    // The item's copies in the other calendars, found by its ShareID.
    QList<TvdAppointment*> SharedCopies(const TvdAppointment* item) const;
    // 0 set, 1 passed but accepted, 2 passed and refused.
    int SetReminderByLead(TvdAppointment* item, const QString& timeText, int leadIndex, TDateTime date);
    bool VerifyReminder(TvdCustomEvent& item) override;
    void ClearAll();
    bool HasTemplates() const;

    // The registered editor for the collection's editor class name; the built-in one when empty.
    QString EditorClassName;

private:
    // The index files the pieces it builds: pieces built outside it would free
    // the ones it holds.
    friend class TvdEventIndexer;
    void BuildDrawPieces(TvdAppointment* item);
    // After the first editor of an added item: false (the item freed) when cancelled.
    bool KeepAfterEditor(TvdAppointment* item, bool edit);
    TDateTime FSnapshotStart = 0, FSnapshotEnd = 0;
    std::unique_ptr<TvdShowTimeAsItems> FShowTimeAsItems;
};
