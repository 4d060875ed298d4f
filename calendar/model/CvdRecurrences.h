// The rules of one event collection (or of the time blocks) and the masters
// their occurrences are cloned from, kept in a private collection.
#pragma once
#include "calendar/model/CvdRecurrence.h"

#include <functional>
#include <memory>

class TvdCustomEvents;

// The class of the series' masters.
enum TvdMasterClass { mcCustomEvent, mcAppointment, mcTask };

class TvdRecurrences : public TvdCollection, public IvdRecurrences {
public:
    // mainCollection: where the occurrences live; none for the time blocks.
    TvdRecurrences(TvdCustomEvents* mainCollection, TvdMasterClass masterClass);
    ~TvdRecurrences() override;

    TvdCustomEvents* MainCollection() const { return FMain; }
    TvdCustomEvents& MasterCollection() const { return *FMasters; }
    TvdMasterClass MasterClass() const { return FMasterClass; }
    TvdRecurrence* GetItem(int index) const { return static_cast<TvdRecurrence*>(TvdCollection::GetItem(index)); }

    // A rule for the item: its RecurrenceID, or a new one given to it too.
    TvdRecurrence* AddRecurrence(TvdCustomEvent* item, TvdRecurrenceRule rule);
    TvdRecurrence* FindByRecurrenceID(const QString& text) const;
    void DeleteRecurrence(int index);
    // Back to a single item: verb 6 for the master; a refusal stops unless forced.
    void RemoveRecurrence(TvdRecurrence* rule, TvdCustomEvent* master, bool force);

    TIntervals TimeScale = Min30;

    // IvdRecurrences
    IvdSeries* Find(const QString& recurrenceID) const override { return FindByRecurrenceID(recurrenceID); }
    IvdSeries* AddFor(TvdCustomEvent& item) override { return AddRecurrence(&item, rrDaily); }
    void Remove(IvdSeries* series) override;
    void Clear() override;
    void SetIntervals(TIntervals value) override { TimeScale = value; }

private:
    TvdCustomEvents* FMain;
    TvdMasterClass FMasterClass;
    std::unique_ptr<TvdCustomEvents> FMasters;
};
