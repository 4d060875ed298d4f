// The base of the collections of calendar items: appointments, tasks and the
// views' clipboard. It owns the event types, the series and the date index
// of its items and links the calendar, its reminder list and the clipboard.
#pragma once
#include "calendar/model/CvdCustomEvent.h"
#include "calendar/model/CvdEventTypes.h"

#include <QList>
#include <QRect>
#include <functional>
#include <memory>

class IDayViewGrid;
class IvdRecurrences;
class IvdSeries;
class TvdAppointment;
class TvdEventIndexer;
class TvdEventTypeList;
class TvdReminderEvents;
class TvdResource;
class TvdResourceList;

// Share modes and the conflict dialog's answers.
enum : int { smAllResources = 0, smResourceGroups = 1, smSelectedResources = 2, smAsk = 3 };
enum : int { crCancelled = 0, crDoNotCreate = 1, crIgnore = 2, crCancelAffected = 3, crPresentEach = 4 };

class TvdCustomEvents : public TvdCollection {
public:
    using TvdBeforeCreateRecurrenceEvent = std::function<void(TvdCustomEvents* sender, TvdCustomEvent* item, bool& canCreate)>;
    using TvdAfterCreateRecurrenceEvent =
        std::function<void(TvdCustomEvents* sender, TvdCustomEvent* item, IvdSeries* series, int stage)>;
    using TvdSetRecurrenceExceptionFieldEvent =
        std::function<void(TvdCustomEvents* sender, TvdCustomEvent* item, const QString& text, bool& canSet)>;
    // Before a series is (re)built: may move the window or refuse.
    using TvdGenerateRecurrenceSeriesEvent = std::function<void(TvdCustomEvent* item, IvdSeries* series, int state,
                                                                TDateTime& start, TDateTime& end, bool& canGenerate)>;

    // withTypes: the three default types; a template list's plain collection has none.
    TvdCustomEvents(TItemFactory itemClass, bool withTypes = true, std::function<void()> repaintOwner = {});
    ~TvdCustomEvents() override;

    TvdCustomEvent* GetItem(int index) const { return static_cast<TvdCustomEvent*>(TvdCollection::GetItem(index)); }
    TvdCustomEvent* FindByEventID(const QString& id) const;
    TvdCustomEvent* FindByShareID(const QString& id) const;

    TvdEventTypes& GetEventTypes() const;
    void SetEventTypeList(TvdEventTypeList* list) { FEventTypeList = list; }
    virtual void SetResource(TvdResource* resource);
    TvdResource* Resource() const { return FResource; }
    TConflictingAppt GetConflictingAppt() const;
    void SetConflictingAppt(TConflictingAppt value) { FConflictMode = value; }
    TIntervals Intervals() const { return FIntervals; }
    void SetIntervals(TIntervals value);

    IDayViewGrid* Grid() const { return FGrid; }
    void SetGrid(IDayViewGrid* grid) { FGrid = grid; }
    IvdRecurrences* Recurrences() const { return FRecurrences.get(); }
    void SetRecurrences(std::unique_ptr<IvdRecurrences> recurrences);
    TvdEventIndexer& Indexer() const { return *FIndexer; }
    TvdReminderEvents* ReminderList() const { return FReminderList; }
    void SetReminderList(TvdReminderEvents* list) { FReminderList = list; }
    TvdCustomEvents* Clipboard() const { return FClipboard; }
    void SetClipboard(TvdCustomEvents* clipboard) { FClipboard = clipboard; }
    virtual bool IsClipboard() const { return false; }

    void BeginUpdate() override;
    void EndUpdate() override;
    // Series, reminder entries, then the items.
    void Clear() override;
    void MoveEventTo(TvdCustomEvent* item, const QString& startTime, TDateTime newStartDate);
    void RepaintAll();
    void ClearPaintedRects() { PaintedRects.clear(); }
    // The kind of a field by its name; raises std::invalid_argument for a name
    // the item does not have.
    static TEventFieldType GetFieldType(const TvdCustomEvent& instance, const QString& name);

    void DoBeforeCreateRecurrence(TvdCustomEvent* item, bool& canCreate);
    void DoAfterCreateRecurrence(TvdCustomEvent* item, IvdSeries* series, int stage);
    void DoSetRecurrenceExceptionField(TvdCustomEvent* item, const QString& text, bool& canSet);
    void MakeOccurrenceException(TvdCustomEvent* item, const QString& text);

    bool CopyToClipboard(TvdCustomEvent* item);
    bool CanPaste() const;
    virtual bool PasteFromClipboard(int index = -1);

    bool ChooseShareTargets(TvdResourceList& targets, int& shareMode, bool keepOwnConflicts, bool ask,
                            int& conflictResult, TDateTime start, TDateTime end);
    bool ShareToResources(TvdAppointment* appointment, TvdResourceList* targets, int shareMode, int conflictResult);
    int ShowShareDialog();

    // Made by the add operations of the series code; here a plain new item.
    virtual TvdCustomEvent* NewItem();
    // Checks a switched-on reminder against the clock; the base accepts.
    virtual bool VerifyReminder(TvdCustomEvent& item) { return true; }

    bool CheckReminderTime = true;
    bool OpenOccurrenceSilently = false;
    QList<QRect> PaintedRects;
    TvdBeforeCreateRecurrenceEvent OnBeforeCreateRecurrence;
    TvdAfterCreateRecurrenceEvent OnAfterCreateRecurrence;
    TvdSetRecurrenceExceptionFieldEvent OnSetRecurrenceExceptionField;
    TvdGenerateRecurrenceSeriesEvent OnGenerateRecurrenceSeries;

private:
    IDayViewGrid* FGrid = nullptr;
    std::unique_ptr<TvdEventTypes> FEventTypes;
    TvdEventTypeList* FEventTypeList = nullptr;
    std::unique_ptr<IvdRecurrences> FRecurrences;
    std::unique_ptr<TvdEventIndexer> FIndexer;
    TvdReminderEvents* FReminderList = nullptr;
    TvdCustomEvents* FClipboard = nullptr;
    TvdResource* FResource = nullptr;
    TIntervals FIntervals = Min15;
    TConflictingAppt FConflictMode = caAllowed;
};

// The views' clipboard: with UsePasteTime a pasted item goes to the view's
// selected start time.
class TvdEventsClipBoard : public TvdCustomEvents {
public:
    explicit TvdEventsClipBoard(TItemFactory itemClass) : TvdCustomEvents(std::move(itemClass), false) {}
    bool IsClipboard() const override { return true; }
    bool UsePasteTime = false;
    QString PasteTime;
};
