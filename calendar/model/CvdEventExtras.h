// Small classes the event collections lean on: show-time-as choices with
// their colours, appointment templates, named date ranges and the component
// that shares one list of event types between controls.
#pragma once
#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdEventTypes.h"

#include <functional>
#include <memory>

class TvdAppointments;

class TvdShowTimeAsItem : public TvdCollectionItem {
public:
    using TvdCollectionItem::TvdCollectionItem;
    QString ShowTimeAs;
    TColor Color = 16711680;
    bool Default() const { return FDefault; }
    // Setting it clears it on every other item first.
    void SetDefault(bool value);
    void Assign(const TvdCollectionItem& source) override;

private:
    bool FDefault = false;
};

class TvdShowTimeAsItems : public TvdCollection {
public:
    // "Free", "Tentative", "Busy" (the default), "Out of Office".
    TvdShowTimeAsItems();
    TvdShowTimeAsItem* GetItem(int index) const
    {
        return static_cast<TvdShowTimeAsItem*>(TvdCollection::GetItem(index));
    }
    TvdShowTimeAsItem* Add() { return static_cast<TvdShowTimeAsItem*>(TvdCollection::Add()); }
    void Assign(const TvdCollection& source) override;
};

// Colour of the first item named exactly name; 0 when none.
TColor ShowTimeAsColor(const TvdShowTimeAsItems& items, const QString& name);
// name := the default item's text; the first item's when none is default and name is empty.
void DefaultShowTimeAs(const TvdShowTimeAsItems& items, QString& name);

class TvdTemplateAppointment : public TvdAppointment {
public:
    using TvdAppointment::TvdAppointment;
    QString TemplateName;
    QString TemplateDescription;
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    int DurationMinutes() const override { return FDuration; }
    void SetDurationMinutes(int value) override { FDuration = value; }
    QString DisplayName() const { return TemplateName.isEmpty() ? QStringLiteral("TvdTemplateAppointment") : TemplateName; }

private:
    bool FDefault = false;
    int FDuration = 0;
};

class TvdApptTemplateList {
public:
    TvdApptTemplateList();
    ~TvdApptTemplateList();
    TvdAppointments& ApptTemplates() const { return *FTemplates; }
    TvdTemplateAppointment* AddTemplate();
    int DefaultIndex = -1;
    int CurrentIndex = 0;
    TvdTemplateAppointment* DefaultTemplate() const;
    TvdTemplateAppointment* CurrentTemplate();

private:
    std::unique_ptr<TvdAppointments> FTemplates;
};

class TvdDateRange : public TvdCollectionItem {
public:
    using TvdCollectionItem::TvdCollectionItem;
    QString Caption;
    int Delta = 0;
    int GetDelta();
    void Assign(const TvdCollectionItem& source) override;
    QString DisplayName() const { return Caption.isEmpty() ? QStringLiteral("TvdDateRange") : Caption; }
};

class TvdDateRanges : public TvdCollection {
public:
    TvdDateRanges() : TvdCollection(ItemClass<TvdDateRange>()) {}
    TvdDateRange* GetItem(int index) const { return static_cast<TvdDateRange*>(TvdCollection::GetItem(index)); }
    TvdDateRange* Add() { return static_cast<TvdDateRange*>(TvdCollection::Add()); }
    TDateTime SeedDate = 0;
};

class TvdDateRangeList {
public:
    TvdDateRanges& DateRanges() { return FRanges; }
    TDateTime SeedDate() const { return FSeedDate; }
    void SetSeedDate(TDateTime value);

private:
    TvdDateRanges FRanges;
    TDateTime FSeedDate = 0;
};

class TvdEventTypeList {
public:
    TvdEventTypeList() : FOwn(std::make_unique<TvdEventTypes>()), FTypes(FOwn.get()) {}
    TvdEventTypes& EventTypes() const { return *FTypes; }
    // Replaces the reference; no copy.
    void SetEventTypes(TvdEventTypes* value) { FTypes = value ? value : FOwn.get(); }

private:
    std::unique_ptr<TvdEventTypes> FOwn;
    TvdEventTypes* FTypes;
};

inline bool HasItems(const TvdCollection& collection)
{
    return collection.Count() > 0;
}
