/*
 * Models the calendar's resources: the lists of those visible and in view, the header rows of each
 * one, the collections that create and delete them, and groups that swap whole sets in and out of
 * the day view. A resource enters the visible list in its constructor and leaves both lists in its
 * destructor, so those lists have to outlive it. A plain setter such as SetColor stores the value
 * and then repaints the resource's grid, or the collection's owner when there is no grid.
 * InsertResource and RemoveResource can be refused by the storage behind DataAction.
 */
#include "calendar/model/CvdResources.h"

#include "calendar/model/CvdCustomEvents.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/IvdDayView.h"

#include <algorithm>

namespace {

const QString kLastResource =
    QStringLiteral("Cannot delete the last resource because\rat least one resource is required!");
const QString kLastVisible = QStringLiteral("At least one resource must be visible!");

} // namespace

// ---- TvdResourceList

void TvdResourceList::SetSorted(bool value)
{
    if (value == FSorted)
        return;
    FSorted = value;
    if (!FSorted)
        return;
    // Stable, so resources whose captions differ only in case keep the order they had; switching
    // sorting off leaves the entries where they are.
    std::stable_sort(FEntries.begin(), FEntries.end(), [](const TEntry& a, const TEntry& b) {
        return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0;
    });
}

int TvdResourceList::Insert(const TEntry& entry)
{
    if (!FSorted) {
        FEntries.append(entry);
        return Count() - 1;
    }
    // upper_bound puts an entry behind its equals: into "anna", "Bob" a new "ANNA" goes at index
    // 1.
    const auto at = std::upper_bound(FEntries.begin(), FEntries.end(), entry, [](const TEntry& a, const TEntry& b) {
        return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0;
    });
    const int index = int(at - FEntries.begin());
    FEntries.insert(index, entry);
    return index;
}

// A resource is listed once; adding it again gives its present index. The entry has a caption of
// its own as the sort key, which Rewrite renews when the resource is renamed.
int TvdResourceList::AddToList(TvdResource* resource)
{
    const int existing = IndexOfResource(resource);
    if (existing >= 0)
        return existing;
    return Insert({resource->Caption(), resource});
}

int TvdResourceList::IndexOfResource(const TvdResource* resource) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FEntries[i].Resource == resource)
            return i;
    }
    return -1;
}

void TvdResourceList::RemoveFromList(const TvdResource* resource)
{
    const int index = IndexOfResource(resource);
    if (index >= 0)
        FEntries.removeAt(index);
}

TvdResource* TvdResourceList::GetResource(int position) const
{
    return position >= 0 && position < Count() ? FEntries[position].Resource : nullptr;
}

// Taken out and filed again, because a changed caption can change the place in a sorted list. A
// resource that is not listed, such as a hidden one, is not added.
void TvdResourceList::Rewrite(TvdResource* resource, const QString& caption)
{
    const int index = IndexOfResource(resource);
    if (index < 0)
        return;
    FEntries.removeAt(index);
    Insert({caption, resource});
}

// ---- headers

TvdResourceHeader::TvdResourceHeader(TvdCollection& collection) : TvdCollectionItem(collection) {}

TvdResourceHeaders& TvdResourceHeader::Headers() const
{
    return static_cast<TvdResourceHeaders&>(Collection());
}

void TvdResourceHeader::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    Invalidate();
}

void TvdResourceHeader::SetFont(const TvdFont& value)
{
    FFont.Assign(value);
    Invalidate();
}

void TvdResourceHeader::SetHeight(int value)
{
    FHeight = value;
    Invalidate();
}

void TvdResourceHeader::SetImageIndex(int value)
{
    FImageIndex = value;
    Invalidate();
}

void TvdResourceHeader::SetCaptions(const QStringList& value)
{
    FCaptions.SetStrings(value);
    Headers().RefreshHeaders();
    Invalidate();
}

void TvdResourceHeader::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    Invalidate();
}

void TvdResourceHeader::SetTextPos(TCellTextPos value)
{
    if (value == FTextPos)
        return;
    FTextPos = value;
    Invalidate();
}

void TvdResourceHeader::SetCaptionVisible(bool value)
{
    if (value == FCaptionVisible)
        return;
    FCaptionVisible = value;
    Invalidate();
}

void TvdResourceHeader::SetShadeHeading(bool value)
{
    FShadeHeading = value;
    Invalidate();
}

QRect TvdResourceHeader::GetBoundsRect() const
{
    if (!IsHeaderShown())
        return {};
    return QRect(Left, Top, Width, FHeight);
}

void TvdResourceHeader::SetBoundsRect(const QRect& rect)
{
    Left = rect.left();
    Top = rect.top();
    Width = rect.width();
    FHeight = rect.height();
}

void TvdResourceHeader::Assign(const TvdCollectionItem& source)
{
    const auto* other = dynamic_cast<const TvdResourceHeader*>(&source);
    if (!other)
        return;
    FHeight = other->FHeight;
    Width = other->Width;
    FColor = other->FColor;
    FFont.Assign(other->FFont);
    FVisible = other->FVisible;
    FCaptions.SetStrings(other->FCaptions.Strings());
    FTextPos = other->FTextPos;
    ViewOptions = other->ViewOptions;
    HeaderType = other->HeaderType;
    SetBoundsRect(other->GetBoundsRect());
    HeaderID = other->HeaderID;
    FCaptionVisible = other->FCaptionVisible;
    FShadeHeading = other->FShadeHeading;
}

// The header grid is repainted if there is one, otherwise the resource, which picks its own grid
// or the owner; headers with neither repaint nothing.
void TvdResourceHeader::Invalidate()
{
    TvdResourceHeaders& headers = Headers();
    if (headers.HeaderGrid)
        headers.HeaderGrid->Repaint();
    else if (headers.Resource())
        headers.Resource()->Invalidate();
}

TvdResourceHeaders::TvdResourceHeaders(TvdResource* resource)
    : TvdCollection(ItemClass<TvdResourceHeader>()), FResource(resource)
{
}

// Earlier headers are dropped. The update bracket holds RefreshHeaders back while rows are added,
// and EndUpdate then arranges them in one go. The order of adding matters, as ArrangeTops stacks
// from the first item down.
void TvdResourceHeaders::CreateDefaultHeaders()
{
    BeginUpdate();
    Clear();
    TvdResourceHeader* name = Add();
    name->HeaderID = 1;
    name->HeaderType = vhtResource;
    name->SetCaptionVisible(false);
    name->ViewOptions = vvoAll;
    TvdResourceHeader* date = Add();
    date->HeaderID = 2;
    date->HeaderType = vhtDate;
    date->ViewOptions = vvoDay | vvoMonth;
    TvdResourceHeader* allDay = Add();
    allDay->HeaderID = 3;
    allDay->HeaderType = vhtAllDay;
    allDay->SetHeight(10);
    allDay->SetColor(clBtnShadow);
    allDay->ViewOptions = vvoDay;
    EndUpdate();
}

int TvdResourceHeaders::GetTotalHeight() const
{
    int total = 0;
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->IsHeaderShown())
            total += GetItem(i)->Height();
    }
    return total;
}

void TvdResourceHeaders::ShowForView(int kind)
{
    for (int i = 0; i < Count(); ++i) {
        TvdResourceHeader* header = GetItem(i);
        // Each view kind from 0 to 7 has its own bit in ViewOptions: kind 2 tests 1 << 2, which is
        // 4. vvoAll shows the header in all eight, and a kind outside the range in none.
        header->ShownForView = kind >= 0 && kind <= 7 &&
                               ((header->ViewOptions & vvoAll) || (header->ViewOptions & (1u << kind)));
    }
}

void TvdResourceHeaders::RefreshHeaders()
{
    if (FHeadersUpdating)
        return;
    if (AutoWidth)
        ArrangeWidths();
    if (AutoTop)
        ArrangeTops();
}

// Heights 20, 15 and 10 with the second header not shown give tops 0 and 20. The header passed
// over keeps its old place.
void TvdResourceHeaders::ArrangeTops()
{
    int top = 0;
    for (int i = 0; i < Count(); ++i) {
        TvdResourceHeader* header = GetItem(i);
        if (!header->IsHeaderShown())
            continue;
        header->Left = HeaderArea.left();
        header->Top = top;
        top += header->Height();
    }
}

void TvdResourceHeaders::ArrangeWidths()
{
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->Width = HeaderArea.width();
}

void TvdResourceHeaders::BeginUpdate()
{
    TvdCollection::BeginUpdate();
    FHeadersUpdating = true;
}

void TvdResourceHeaders::EndUpdate()
{
    TvdCollection::EndUpdate();
    // The flag has to fall first, or RefreshHeaders would return without arranging.
    FHeadersUpdating = false;
    RefreshHeaders();
}

// ---- resources

TvdCustomResource::TvdCustomResource(TvdCollection& collection)
    : TvdCollectionItem(collection), ResourceID(NewEventID())
{
    FCaption = QStringLiteral("Untitled Resource") + QString::number(collection.Count() + 1);
}

TvdCustomResource::~TvdCustomResource() = default;

TvdCustomResources& TvdCustomResource::Resources() const
{
    return static_cast<TvdCustomResources&>(Collection());
}

void TvdCustomResource::SetImageIndex(int value)
{
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    Invalidate();
}

void TvdCustomResource::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    Invalidate();
}

void TvdCustomResource::SetColorActive(bool value)
{
    if (value == FColorActive)
        return;
    FColorActive = value;
    Invalidate();
}

void TvdCustomResource::SetReadonly(bool value)
{
    if (value == FReadonly)
        return;
    FReadonly = value;
    Invalidate();
}

void TvdCustomResource::SetFont(const TvdFont& value)
{
    FFont.Assign(value);
    Invalidate();
}

void TvdCustomResource::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    // The visible list sorts by its own caption entry and has to follow the change. Then the grid
    // decides: with none the owner is repainted, one outside a day view repaints itself, and a
    // day-view grid passes the caption to its name header, whose SetCaptions repaints; without
    // such a header nothing is redrawn.
    Resources().VisibleList().Rewrite(static_cast<TvdResource*>(this), value);
    if (!ResourceGrid) {
        Resources().InvalidateOwner();
    } else if (!ResourceGrid->IsDayViewGrid()) {
        ResourceGrid->Repaint();
    } else if (TvdResourceHeader* header = ResourceGrid->ResourceNameHeader()) {
        header->SetCaptions({value});
    }
}

// The flag is kept even with no grid. A grid is shown only for a resource that is both in view and
// visible, and hidden as soon as it leaves the view; a hidden resource coming into view leaves its
// grid as it is.
void TvdCustomResource::SetInView(bool value)
{
    FInView = value;
    if (!ResourceGrid)
        return;
    if (value && FVisible)
        ResourceGrid->SetShown(true);
    else if (!value)
        ResourceGrid->SetShown(false);
}

bool TvdCustomResource::IsShowing() const
{
    if (!ResourceGrid)
        return false;
    return ResourceGrid->Designing() || (FVisible && FInView);
}

int TvdCustomResource::GetImageWidth(int imageListWidth) const
{
    return FImageIndex >= 0 && imageListWidth > 0 ? imageListWidth : 0;
}

// Goes through the setters, so the visible list and the grid follow the new values. ResourceID is
// left alone, so the copy stays a resource of its own; AssignWithID takes the ID over as well.
void TvdCustomResource::Assign(const TvdCollectionItem& source)
{
    const auto* other = dynamic_cast<const TvdCustomResource*>(&source);
    if (!other)
        return;
    SetImageIndex(other->FImageIndex);
    SetColor(other->FColor);
    SetCaption(other->FCaption);
    SetFont(other->FFont);
    SetReadonly(other->FReadonly);
    SetColorActive(other->FColorActive);
    SetConflictingAppt(other->ConflictingAppt());
}

void TvdCustomResource::AssignWithID(const TvdCustomResource& source)
{
    Assign(source);
    ResourceID = source.ResourceID;
}

void TvdCustomResource::Invalidate()
{
    if (ResourceGrid)
        ResourceGrid->Repaint();
    else
        Resources().InvalidateOwner();
}

TvdResource::TvdResource(TvdCollection& collection)
    : TvdCustomResource(collection), FHeaders(std::make_unique<TvdResourceHeaders>(this))
{
    // Here, not in the base: only a whole resource is listed as one.
    Resources().VisibleList().AddToList(this);
    FHeaders->CreateDefaultHeaders();
}

// Clears the pointers to this resource in the two lists and in the active and remembered slots,
// and detaches its appointments and tasks. The collection's lists must still be alive here.
TvdResource::~TvdResource()
{
    Resources().VisibleList().RemoveFromList(this);
    Resources().InViewList().RemoveFromList(this);
    if (Resources().ActiveResource == this)
        Resources().ActiveResource = nullptr;
    if (Resources().Remembered == this)
        Resources().Remembered = nullptr;
    if (Appointments)
        Appointments->SetResource(nullptr);
    if (Tasks)
        Tasks->SetResource(nullptr);
}

void TvdResource::SetConflictingAppt(TConflictingAppt value)
{
    TvdCustomResource::SetConflictingAppt(value);
    if (Appointments)
        Appointments->SetConflictingAppt(value);
}

void TvdResource::SetVisible(bool value)
{
    TvdCustomResources& resources = Resources();
    // Outside an update, hiding the last visible resource is refused with a beep and a message.
    // This one is known to be visible, so a count of 1 can only be itself.
    if (!resources.Updating() && !value && FVisible) {
        int visible = 0;
        for (int i = 0; i < resources.Count(); ++i)
            visible += resources.GetItem(i)->Visible() ? 1 : 0;
        if (visible == 1) {
            CalendarDialogs().Beep();
            CalendarDialogs().MessageBox(QString(), kLastVisible, TMessageKind::Information, pbOK);
            return;
        }
    }
    if (value == FVisible)
        return;
    if (value)
        resources.VisibleList().AddToList(this);
    else
        resources.VisibleList().RemoveFromList(this);
    if (!value) {
        int visible = 0;
        for (int i = 0; i < resources.Count(); ++i)
            visible += resources.GetItem(i)->Visible() ? 1 : 0;
        // FVisible is still set, so this resource counts itself: 2 or more means another one
        // remains visible.
        if (visible < 2)
            return; // the flag stays set
    }
    FVisible = value;
    if (ResourceGrid)
        ResourceGrid->SetShown(value);
    if (resources.ViewControl) {
        resources.ViewControl->ResourceVisibilityChanged();
        resources.ViewControl->SetActiveResource(resources.VisibleList().GetResource(0));
    }
    if (resources.RefreshComboBox)
        resources.RefreshComboBox();
}

// The view is marked busy for the whole edit and the mark is taken off at the single exit, so an
// early return in between would leave it busy. The dialog is passed over when the handler refuses
// or the collection has an Editor(), and the result is then false. Post runs only on OK, before
// OnAfterEdit.
bool TvdResource::Edit()
{
    auto& resources = static_cast<TvdResources&>(Resources());
    if (resources.ViewControl)
        resources.ViewControl->SetBusy(true);
    bool canEdit = true;
    if (resources.OnBeforeEdit)
        resources.OnBeforeEdit(&resources, this, canEdit);
    bool ok = false;
    if (canEdit && !resources.Editor()) {
        ok = CalendarDialogs().EditResource(*this);
        if (ok) {
            Post();
            if (resources.OnAfterEdit)
                resources.OnAfterEdit(&resources, this);
        }
    }
    if (resources.ViewControl)
        resources.ViewControl->SetBusy(false);
    return ok;
}

void TvdResource::Assign(const TvdCollectionItem& source)
{
    TvdCustomResource::Assign(source);
    const auto* other = dynamic_cast<const TvdResource*>(&source);
    if (!other)
        return;
    Tag = other->Tag;
    SetConflictingAppt(other->ConflictingAppt());
    ApptBufferTime = other->ApptBufferTime;
    FHeaders->Assign(*other->FHeaders);
}

// ---- collections

TvdCustomResources::TvdCustomResources(TItemFactory itemClass, std::function<void()> repaintOwner)
    : TvdCollection(std::move(itemClass), std::move(repaintOwner))
{
    // The base version is named to pass over the override in this class, which would also rebuild
    // the visible list.
    TvdCollection::SetSorted(true);
}

// The items are cleared here, while the visible and in-view lists are still alive, because each
// destroyed resource takes itself out of them. The refresh callbacks are emptied beforehand so
// that no list or combo box is refreshed on the way.
TvdCustomResources::~TvdCustomResources()
{
    ActiveResource = nullptr;
    Remembered = nullptr;
    RefreshListBox = {};
    RefreshComboBox = {};
    TvdCollection::BeginUpdate();
    TvdCollection::Clear();
}

TvdCustomResources* TvdCustomResources::SetFiltered(bool value)
{
    FFiltered = value;
    return this;
}

TvdResource* TvdCustomResources::FindByCaption(const QString& text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->Caption() == text)
            return GetItem(i);
    }
    return nullptr;
}

TvdResource* TvdCustomResources::FindByID(const QString& text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->ResourceID == text)
            return GetItem(i);
    }
    return nullptr;
}

void TvdCustomResources::SelectResource(TvdResource* resource)
{
    if (resource)
        ActiveResource = resource;
}

// Kinds 1 to 4 look for the next, previous, first and last visible position. From start 1, with
// position 2 not visible and 3 visible, kind 1 gives 3. Without an active resource start is -1, so
// kind 1 begins at position 0 and kind 2 finds nothing.
int TvdCustomResources::IndexOfShowing(int kind) const
{
    const int start = ActiveResource ? IndexOf(ActiveResource) : -1;
    const auto visibleAt = [this](int i) {
        const TvdResource* r = FVisibleList.GetResource(i);
        return r && r->IsVisible();
    };
    const int count = FVisibleList.Count();
    int found = -1;
    if (kind == 1) {
        for (int i = start + 1; i < count && found < 0; ++i)
            found = visibleAt(i) ? i : -1;
    } else if (kind == 2) {
        for (int i = std::min(start, count) - 1; i >= 0 && found < 0; --i)
            found = visibleAt(i) ? i : -1;
    } else if (kind == 3) {
        for (int i = 0; i < count && found < 0; ++i)
            found = visibleAt(i) ? i : -1;
    } else if (kind == 4) {
        for (int i = count - 1; i >= 0 && found < 0; --i)
            found = visibleAt(i) ? i : -1;
    }
    if (found >= 0)
        return found;
    // Nothing found: the active resource keeps its place, and without one the answer is 0, even
    // for an empty list.
    return ActiveResource ? start : 0;
}

// When the last visible resource is already in view, the last entry of the in-view list is
// returned instead. The const_cast serves the accessor; the list is only read.
TvdResource* TvdCustomResources::LastShowingResource() const
{
    TvdResource* last = ResourceAt(IndexOfShowing(4));
    const TvdResourceList& inView = const_cast<TvdCustomResources*>(this)->InViewList();
    if (last && inView.IndexOfResource(last) >= 0)
        return inView.GetResource(inView.Count() - 1);
    return last;
}

// Passes membership of the in-view list on to each visible resource, whose SetInView shows or
// hides its grid; resources outside the visible list keep their flag.
void TvdCustomResources::UpdateInView()
{
    for (int i = 0; i < FVisibleList.Count(); ++i) {
        TvdResource* r = FVisibleList.GetResource(i);
        r->SetInView(FInViewList.IndexOfResource(r) >= 0);
    }
}

void TvdCustomResources::RebuildVisibleList()
{
    BeginUpdate();
    FVisibleList.Clear();
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->Visible())
            FVisibleList.AddToList(GetItem(i));
    }
    EndUpdate();
    // The rebuilt list can put the remembered resource elsewhere, so its position is looked up
    // again; while Selecting is set this is left out.
    if (Remembered && !Selecting)
        SetActiveIndex(FVisibleList.IndexOfResource(Remembered));
}

// The resource is created before the storage is asked, as the storage is handed the object itself;
// a refusal deletes it again and gives null. DataActionSuccess is a member and is set to true
// first, or an earlier refusal would count against this call.
TvdResource* TvdCustomResources::InsertResource(bool askStorage)
{
    auto* resource = static_cast<TvdResource*>(Add());
    DataActionSuccess = true;
    if (DataAction() && askStorage)
        DataAction()->DataAction(resource, davInsert, DataActionSuccess);
    if (!DataActionSuccess) {
        Delete(resource->Index());
        return nullptr;
    }
    return resource;
}

void TvdCustomResources::RemoveResource(int index, bool askStorage)
{
    DataActionSuccess = true;
    // Asked before the deletion, while the item still exists to be handed over.
    if (DataAction() && askStorage && IndexValid(index))
        DataAction()->DataAction(GetItem(index), davDelete, DataActionSuccess);
    if (!DataActionSuccess)
        return;
    if (Count() == 1)
        CalendarDialogs().MessageBox(QString(), kLastResource, TMessageKind::Information, pbOK);
    else
        Delete(index);
    if (DataAction())
        DataAction()->DataAction(this, davCollectionDeleted, DataActionSuccess);
}

void TvdCustomResources::SetActiveIndex(int position)
{
    ActivePosition = position;
    Remembered = ResourceAt(position);
}

void TvdCustomResources::Update(TvdCollectionItem* item)
{
    TvdCollection::Update(item);
    if (RefreshListBox)
        RefreshListBox();
    if (RefreshComboBox)
        RefreshComboBox();
}

void TvdCustomResources::EndUpdate()
{
    TvdCollection::EndUpdate();
    if (RefreshComboBox)
        RefreshComboBox();
}

void TvdCustomResources::SetSorted(bool value)
{
    if (value == Sorted())
        return;
    // Read by position before the order changes. A resource remembered at position 2 that sorts to
    // the front is found again by RebuildVisibleList, which then makes 0 the active position
    // unless Selecting is set.
    Remembered = ResourceAt(ActivePosition);
    TvdCollection::SetSorted(value);
    FVisibleList.SetSorted(value);
    FInViewList.SetSorted(value);
    RebuildVisibleList();
}

bool TvdCustomResources::ShowEditor()
{
    return ActiveResource ? ActiveResource->Edit() : TvdCollection::ShowEditor();
}

void TvdResources::DoBeforeCreateResource(bool& canCreate)
{
    if (OnBeforeCreate)
        OnBeforeCreate(this, canCreate);
}

void TvdResources::DoAfterCreateResource(TvdResource* resource)
{
    if (OnAfterCreate)
        OnAfterCreate(this, resource);
}

// There are two refusals: OnBeforeCreate stops it before anything exists, the storage after the
// resource was made. OnAfterCreate hears only of a resource that stayed.
TvdResource* TvdResources::NewResource()
{
    bool canCreate = true;
    DoBeforeCreateResource(canCreate);
    if (!canCreate)
        return nullptr;
    TvdResource* resource = InsertResource(true);
    if (resource)
        DoAfterCreateResource(resource);
    return resource;
}

// ---- groups

TvdResourceGroup::TvdResourceGroup(TvdCollection& collection)
    : TvdCollectionItem(collection), FResources(std::make_unique<TvdResources>())
{
}

TvdResourceGroupList::TvdResourceGroupList() : FGroups(TvdCollection::ItemClass<TvdResourceGroup>()) {}

TvdResourceGroup* TvdResourceGroupList::ActiveGroup() const
{
    return FGroups.IndexValid(FActiveIndex) ? static_cast<TvdResourceGroup*>(FGroups.GetItem(FActiveIndex))
                                            : nullptr;
}

// Switching saves the outgoing group from its day-view copies, then fills the day view with copies
// of the incoming one. FSwitched lets the first call through even when value already equals the
// index; after that a repeat does nothing. The handler can refuse before anything is touched.
void TvdResourceGroupList::SetActiveIndex(int value)
{
    if (FGroups.Count() == 0 || (value == FActiveIndex && FSwitched))
        return;
    bool canChange = true;
    if (OnBeforeResourceGroupChange)
        OnBeforeResourceGroupChange(this, canChange);
    if (!canChange)
        return;
    // Edits made in the day view live in the copies and are brought back here, before Clear below
    // removes them.
    if (TvdResourceGroup* current = ActiveGroup()) {
        TvdResources& old = current->Resources();
        for (int i = 0; i < old.Count(); ++i) {
            if (TvdCustomResource* copy = old.GetItem(i)->ViewCopy)
                old.GetItem(i)->AssignWithID(*copy);
        }
    }
    TvdResourceGroup* next = FGroups.IndexValid(value) ? static_cast<TvdResourceGroup*>(FGroups.GetItem(value))
                                                       : nullptr;
    if (DayViewResources && next) {
        DayViewResources->BeginUpdate();
        // Unlinked before Clear, so that no resource of the outgoing group keeps a pointer to a
        // removed column.
        if (TvdResourceGroup* current = ActiveGroup()) {
            for (int i = 0; i < current->Resources().Count(); ++i)
                current->Resources().GetItem(i)->ViewCopy = nullptr;
        }
        DayViewResources->ActiveResource = nullptr;
        DayViewResources->Clear();
        for (int i = 0; i < next->Resources().Count(); ++i) {
            TvdResource* source = next->Resources().GetItem(i);
            // The storage is not asked, because the column is a copy of a resource that already
            // exists; DataActionSuccess then stays true and the result is not null.
            TvdResource* column = DayViewResources->InsertResource(false);
            column->AssignWithID(*source);
            column->ViewCopy = source;
            // Each side points at the other, and the source's link is what the next switch copies
            // back from. The source also shares the column's grid, so its setters repaint there.
            source->ViewCopy = column;
            source->ResourceGrid = column->ResourceGrid;
        }
        DayViewResources->EndUpdate();
        if (DayViewResources->ViewControl)
            DayViewResources->ViewControl->SetActiveResource(DayViewResources->VisibleList().GetResource(0));
    }
    FSwitched = true;
    if (OnAfterResourceGroupChange)
        OnAfterResourceGroupChange(this);
    // Written last, because ActiveGroup() has to name the outgoing group while its copies are
    // saved and unlinked.
    FActiveIndex = value;
}
