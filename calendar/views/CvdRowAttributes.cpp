/*
 * Copies row attributes between items and passes changes on to the linked view. Updates of the
 * collection and a new default index both go through TvdRowAttributes::Update, which tells the
 * view its style changed.
 */
#include "calendar/views/CvdRowAttributes.h"

#include "calendar/views/CvdStyleViews.h"

QString TvdRowAttribute::DisplayName() const
{
    return FName.isEmpty() ? QStringLiteral("TvdRowAttribute") : FName;
}

void TvdRowAttribute::Assign(const TvdCollectionItem& source)
{
    TvdCollectionItem::Assign(source);
    // A source of another class hands over only what the base class copies.
    if (const auto* other = dynamic_cast<const TvdRowAttribute*>(&source)) {
        FColor = other->FColor;
        FAlternateColor = other->FAlternateColor;
        FLineColor = other->FLineColor;
        FAlternateLineColor = other->FAlternateLineColor;
        FName = other->FName;
        FIgnoreAlternateColors = other->FIgnoreAlternateColors;
    }
}

TvdRowAttributes::TvdRowAttributes() : TvdCollection(ItemClass<TvdRowAttribute>()) {}

void TvdRowAttributes::Update(TvdCollectionItem* item)
{
    TvdCollection::Update(item);
    if (ViewControl)
        ViewControl->StyleChanged();
}

void TvdRowAttributeControl::SetDefaultIndex(int value)
{
    if (value == FDefaultIndex)
        return;
    FDefaultIndex = value;
    // The default index is not part of an item, so the update names none.
    FRowAttributes.Update(nullptr);
}

TvdRowAttribute* TvdRowAttributeControl::DefaultAttribute() const
{
    return FRowAttributes.IndexValid(FDefaultIndex) ? FRowAttributes.GetItem(FDefaultIndex) : nullptr;
}
