// The colours of groups of rows: the hour and half-hour lines of a day view.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdColors.h"

class IvdStyledView;

// One group's colours and name. The setters go through Store, so a change reaches the owner
// through Changed; Assign in the source file copies the fields directly.
class TvdRowAttribute : public TvdCollectionItem {
public:
    using TvdCollectionItem::TvdCollectionItem;
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { Store(FColor, value); }
    TColor AlternateColor() const { return FAlternateColor; }
    void SetAlternateColor(TColor value) { Store(FAlternateColor, value); }
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor value) { Store(FLineColor, value); }
    TColor AlternateLineColor() const { return FAlternateLineColor; }
    void SetAlternateLineColor(TColor value) { Store(FAlternateLineColor, value); }
    const QString& Name() const { return FName; }
    void SetName(const QString& value) { Store(FName, value); }
    bool IgnoreAlternateColors() const { return FIgnoreAlternateColors; }
    void SetIgnoreAlternateColors(bool value) { Store(FIgnoreAlternateColors, value); }
    QString DisplayName() const;
    void Assign(const TvdCollectionItem& source) override;

private:
    // Setting the value a field already has does nothing, which spares the view a repaint. The
    // field is stored before Changed, so whoever is told reads the new value.
    template <class T>
    void Store(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }
    TColor FColor = clWindow;
    TColor FAlternateColor = clBtnFace;
    TColor FLineColor = clGray;
    TColor FAlternateLineColor = clBtnShadow;
    QString FName;
    bool FIgnoreAlternateColors = false;
};

// ViewControl is called on every update, so it has to be null or point to a living view.
class TvdRowAttributes : public TvdCollection {
public:
    TvdRowAttributes();
    TvdRowAttribute* GetItem(int index) const
    {
        // The cast holds because the constructor gives the base class TvdRowAttribute as the item
        // class.
        return static_cast<TvdRowAttribute*>(TvdCollection::GetItem(index));
    }
    TvdRowAttribute* Add() { return static_cast<TvdRowAttribute*>(TvdCollection::Add()); }
    // The view repainted on every update; none until a view links itself.
    IvdStyledView* ViewControl = nullptr;
    void Update(TvdCollectionItem* item) override;
};

// Holds the attributes together with the index of the one used by default. The index is stored
// unchecked; DefaultAttribute returns null while it points outside the list, as it does at first
// if the list is empty.
class TvdRowAttributeControl {
public:
    TvdRowAttributes& RowAttributes() { return FRowAttributes; }
    int DefaultIndex() const { return FDefaultIndex; }
    void SetDefaultIndex(int value);
    TvdRowAttribute* DefaultAttribute() const;

private:
    TvdRowAttributes FRowAttributes;
    int FDefaultIndex = 0;
};
