/*
 * Manages the show-time-as choices, the appointment templates and the seed date of the named
 * ranges. Being default is a flag on the item, so its setter goes through the owning collection to
 * clear the siblings, and DefaultShowTimeAs walks the list for the flagged item. The template list
 * picks its default and current templates by index and does not read the flag.
 */
#include "calendar/model/CvdEventExtras.h"

#include "calendar/model/CvdAppointments.h"

void TvdShowTimeAsItem::SetDefault(bool value)
{
    if (value) {
        for (int i = 0; i < Collection().Count(); ++i)
            static_cast<TvdShowTimeAsItem*>(Collection().GetItem(i))->FDefault = false;
    }
    FDefault = value;
}

void TvdShowTimeAsItem::Assign(const TvdCollectionItem& source)
{
    // A source of another kind leaves the item unchanged.
    const auto* other = dynamic_cast<const TvdShowTimeAsItem*>(&source);
    if (!other)
        return;
    ShowTimeAs = other->ShowTimeAs;
    Color = other->Color;
    FDefault = other->FDefault;
}

TvdShowTimeAsItems::TvdShowTimeAsItems() : TvdCollection(ItemClass<TvdShowTimeAsItem>())
{
    const struct {
        const char* Name;
        TColor Color;
        bool Default;
    } kItems[] = {{"Free", 32768, false}, {"Tentative", 65535, false}, {"Busy", 16711680, true},
                  {"Out of Office", 255, false}};
    for (const auto& k : kItems) {
        TvdShowTimeAsItem* item = Add();
        item->ShowTimeAs = QLatin1String(k.Name);
        item->Color = k.Color;
        if (k.Default)
            item->SetDefault(true);
    }
}

void TvdShowTimeAsItems::Assign(const TvdCollection& source)
{
    if (dynamic_cast<const TvdShowTimeAsItems*>(&source))
        TvdCollection::Assign(source);
}

TColor ShowTimeAsColor(const TvdShowTimeAsItems& items, const QString& name)
{
    for (int i = 0; i < items.Count(); ++i) {
        if (items.GetItem(i)->ShowTimeAs == name)
            return items.GetItem(i)->Color;
    }
    return 0;
}

// The flagged item wins even over a name already given: with the built-in list, "Free" becomes
// "Busy". With no item flagged, "Free" would stay, and only an empty name takes the first item's
// text.
void DefaultShowTimeAs(const TvdShowTimeAsItems& items, QString& name)
{
    if (items.Count() == 0)
        return;
    for (int i = 0; i < items.Count(); ++i) {
        if (items.GetItem(i)->Default()) {
            name = items.GetItem(i)->ShowTimeAs;
            return;
        }
    }
    if (name.isEmpty())
        name = items.GetItem(0)->ShowTimeAs;
}

void TvdTemplateAppointment::SetDefault(bool value)
{
    for (int i = 0; i < Collection().Count(); ++i) {
        if (auto* other = dynamic_cast<TvdTemplateAppointment*>(Collection().GetItem(i)))
            other->FDefault = false;
    }
    FDefault = value;
}

// The item class given here makes Add create templates, which the static casts in this class rely
// on.
TvdApptTemplateList::TvdApptTemplateList()
    : FTemplates(std::make_unique<TvdAppointments>(TvdCollection::ItemClass<TvdTemplateAppointment>(), false))
{
}

// Defined here because the header only forward-declares TvdAppointments, and unique_ptr needs the
// full type to delete it.
TvdApptTemplateList::~TvdApptTemplateList() = default;

TvdTemplateAppointment* TvdApptTemplateList::AddTemplate()
{
    return static_cast<TvdTemplateAppointment*>(FTemplates->Add());
}

TvdTemplateAppointment* TvdApptTemplateList::DefaultTemplate() const
{
    return FTemplates->IndexValid(DefaultIndex) ? static_cast<TvdTemplateAppointment*>(FTemplates->GetItem(DefaultIndex))
                                                : nullptr;
}

TvdTemplateAppointment* TvdApptTemplateList::CurrentTemplate()
{
    TvdTemplateAppointment* found = nullptr;
    // An index of -1 asks for the default template. If there is none, the index is set to 0 for
    // good, so this call and later ones try the first template.
    if (CurrentIndex == -1) {
        found = DefaultTemplate();
        if (!found)
            CurrentIndex = 0;
    }
    if (FTemplates->IndexValid(CurrentIndex))
        found = static_cast<TvdTemplateAppointment*>(FTemplates->GetItem(CurrentIndex));
    return found;
}

int TvdDateRange::GetDelta()
{
    return Delta;
}

void TvdDateRange::Assign(const TvdCollectionItem& source)
{
    // GetDelta is not const, hence the cast; the source is only read.
    auto* other = const_cast<TvdDateRange*>(dynamic_cast<const TvdDateRange*>(&source));
    if (!other)
        return;
    Caption = other->Caption;
    Delta = other->GetDelta();
}

void TvdDateRangeList::SetSeedDate(TDateTime value)
{
    // The date is held both here and in the ranges, so change it through this setter to keep the
    // two equal.
    FSeedDate = value;
    FRanges.SeedDate = value;
}
