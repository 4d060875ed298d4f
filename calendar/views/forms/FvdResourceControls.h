// The calendars as a checkable list and as a combo box, bound to a resource
// collection.
#pragma once
#include "calendar/views/forms/FvdComboBoxes.h"

#include <QListWidget>
#include <functional>

class TvdResource;
class TvdResources;

// One checkable row a calendar, in collection order; a double click edits it.
class TvdResourceListBox : public QListWidget {
public:
    explicit TvdResourceListBox(QWidget* parent = nullptr);
    ~TvdResourceListBox() override;
    TvdResources* Resources() const { return FResources; }
    void SetResources(TvdResources* resources);
    void RefreshList();
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    void SetAllChecked(bool checked);

private:
    void Unbind();
    TvdResources* FResources = nullptr;
    // The link another list box held, given back when this one lets go.
    std::function<void()> FPreviousLink;
};

// The visible calendars; a choice makes the calendar the day view's active one.
class TvdResourceComboBox : public TvdCustomItemsComboBox {
public:
    explicit TvdResourceComboBox(QWidget* parent = nullptr);
    ~TvdResourceComboBox() override;
    TvdResources* Resources() const { return FResources; }
    void SetResources(TvdResources* resources);
    void RefreshItems();
    void ClearItems();
    TvdResource* GetSelectedResource() const { return FSelected; }
    void SetSelectedResource(TvdResource* resource);

private:
    void UserChoice(int index);
    void Unbind();
    TvdResources* FResources = nullptr;
    std::function<void()> FPreviousLink;
    TvdResource* FSelected = nullptr;
    bool FRefreshing = false;
};
