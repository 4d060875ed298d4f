/*
 * Keeps a checkable list and a combo box in step with a resource collection. While bound, each
 * widget holds one of the collection's refresh callbacks, and it puts back the callback it found
 * when it lets go. A refresh clears the widget and rebuilds its lines from the collection. The
 * combo box also remembers a selected resource across refreshes and passes a user's choice on to
 * the day view. Both destructors write to the collection, so it must outlive the widgets bound to
 * it.
 */
#include "calendar/views/forms/FvdResourceControls.h"

#include "calendar/model/CvdResources.h"
#include "calendar/model/IvdDayView.h"

TvdResourceListBox::TvdResourceListBox(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // RefreshList adds one line a resource in collection order, so the row is also the
        // collection index. The bound covers a collection that has shrunk since the last refresh.
        if (FResources && row(item) < FResources->Count())
            FResources->GetItem(row(item))->Edit();
    });
}

TvdResourceListBox::~TvdResourceListBox()
{
    Unbind();
}

void TvdResourceListBox::Unbind()
{
    // Links nest like a stack: boxes sharing a collection must let go in reverse order of binding,
    // because each one restores the link it found.
    if (FResources)
        FResources->RefreshListBox = std::move(FPreviousLink);
    FPreviousLink = nullptr;
    FResources = nullptr;
}

void TvdResourceListBox::SetResources(TvdResources* resources)
{
    Unbind();
    FResources = resources;
    if (FResources) {
        FPreviousLink = std::move(FResources->RefreshListBox);
        FResources->RefreshListBox = [this] { RefreshList(); };
    }
    RefreshList();
}

void TvdResourceListBox::RefreshList()
{
    clear();
    if (!FResources)
        return;
    for (int i = 0; i < FResources->Count(); ++i) {
        const TvdResource* resource = FResources->GetItem(i);
        auto* item = new QListWidgetItem(resource->Caption(), this);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Marks start from visibility, so every refresh drops the marks set by hand since the last
        // one.
        item->setCheckState(resource->Visible() ? Qt::Checked : Qt::Unchecked);
    }
}

bool TvdResourceListBox::Checked(int row) const
{
    // A row out of range has no item and counts as unchecked.
    return item(row) && item(row)->checkState() == Qt::Checked;
}

void TvdResourceListBox::SetChecked(int row, bool checked)
{
    if (QListWidgetItem* line = item(row))
        line->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TvdResourceListBox::SetAllChecked(bool checked)
{
    for (int i = 0; i < count(); ++i)
        SetChecked(i, checked);
}

TvdResourceComboBox::TvdResourceComboBox(QWidget* parent) : TvdCustomItemsComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int index) { UserChoice(index); });
}

TvdResourceComboBox::~TvdResourceComboBox()
{
    Unbind();
}

void TvdResourceComboBox::Unbind()
{
    if (FResources)
        FResources->RefreshComboBox = std::move(FPreviousLink);
    FPreviousLink = nullptr;
    FResources = nullptr;
}

void TvdResourceComboBox::SetResources(TvdResources* resources)
{
    if (resources == FResources)
        return;
    Unbind();
    FResources = resources;
    if (FResources) {
        FPreviousLink = std::move(FResources->RefreshComboBox);
        FResources->RefreshComboBox = [this] { RefreshItems(); };
        FSelected = FResources->ActiveResource;
    }
    RefreshItems();
}

void TvdResourceComboBox::ClearItems()
{
    Clear();
}

void TvdResourceComboBox::RefreshItems()
{
    if (!FResources || FResources->Updating())
        return;
    // UserChoice ignores calls while this is set, so rebuilding the lines cannot pass for a choice
    // by the user.
    FRefreshing = true;
    Clear();
    if (!FSelected)
        FSelected = FResources->ActiveResource;
    const TvdResourceList& visible = FResources->VisibleList();
    for (int i = 0; i < visible.Count(); ++i) {
        TvdResource* resource = visible.GetResource(i);
        if (!resource || !resource->IsVisible())
            continue;
        AddItem(resource->Caption(), clWindow, clWindowText, resource->ImageIndex());
        // Invisible resources are skipped, so a row is not an index into the list. The line
        // carries its resource pointer instead, which UserChoice and SetSelectedResource read
        // back.
        setItemData(count() - 1, QVariant::fromValue(static_cast<void*>(resource)), Qt::UserRole + 1);
        if (resource == FSelected)
            setCurrentIndex(count() - 1);
    }
    FRefreshing = false;
}

void TvdResourceComboBox::UserChoice(int index)
{
    if (FRefreshing || index < 0)
        return;
    FSelected = static_cast<TvdResource*>(itemData(index, Qt::UserRole + 1).value<void*>());
    if (FSelected && FResources && FResources->ViewControl)
        FResources->ViewControl->SetActiveResource(FSelected);
}

void TvdResourceComboBox::SetSelectedResource(TvdResource* resource)
{
    if (resource == FSelected)
        return;
    FSelected = resource;
    // During an update only the selection is stored, and the next RefreshItems shows it. Null
    // leaves the current line alone, and the next refresh falls back to the active resource.
    if (!resource || (FResources && FResources->Updating()))
        return;
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, Qt::UserRole + 1).value<void*>() == resource)
            setCurrentIndex(i);
    }
}
