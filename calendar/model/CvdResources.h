// Calendars as the day view shows them: one resource per calendar, each with
// its header rows, its appointments and tasks, the two ordered views of the
// collection (visible and in view) and resource groups that swap whole sets.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdFont.h"
#include "calendar/model/CvdSmallClasses.h"

#include <QRect>
#include <functional>
#include <memory>

class IDayViewControl;
class TvdCustomEvents;
class TvdResource;
class TvdResourceHeader;
class TvdCustomResources;

// Each value is one bit, to be combined with |. vvoAll is a bit of its own (8), not the union of
// the others (1 | 2 | 4 = 7), so a mask holding only vvoAll fails a plain test for vvoDay.
enum TvdViewOption : unsigned { vvoDay = 1, vvo7Day = 2, vvoMonth = 4, vvoAll = 8 };
using TvdViewOptions = unsigned;
enum TvdHeaderType { vhtResource, vhtDate, vhtAllDay, vhtCustom };
// Cell text positions, in the order of the drawing routines' alignments.
enum TCellTextPos { ctpLeft, ctpCenter, ctpRight, ctpTopRight, ctpTopLeft, ctpBottomLeft, ctpBottomRight, ctpTop,
                    ctpBottom };

// The column a resource is shown in, as the model sees it.
class IvdResourceGrid {
public:
    virtual ~IvdResourceGrid() = default;
    // The model reaches the column only through this interface, so a resource or header can ask
    // for a repaint without knowing the grid class.
    virtual void SetShown(bool shown) = 0;
    virtual void Repaint() = 0;
    virtual bool Designing() const = 0;
    virtual bool IsDayViewGrid() const = 0;
    // The header row with HeaderID 1, or none.
    virtual TvdResourceHeader* ResourceNameHeader() const = 0;
};

// Caption and resource per line; sorted by caption, ignoring case, when Sorted.
class TvdResourceList {
public:
    int Count() const { return int(FEntries.size()); }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    int AddToList(TvdResource* resource);
    int IndexOfResource(const TvdResource* resource) const;
    void RemoveFromList(const TvdResource* resource);
    TvdResource* GetResource(int position) const;
    // QList::value gives a default entry for a position outside the list, so -1 or a position past
    // the end yields an empty caption.
    QString Caption(int position) const { return FEntries.value(position).Caption; }
    // Rewrites the resource's line (re-sorted when sorted).
    void Rewrite(TvdResource* resource, const QString& caption);
    // Drops the lines only; the resources they point to live on.
    void Clear() { FEntries.clear(); }

private:
    // The caption is a copy taken for sorting and display. A resource that changes its caption
    // keeps its old text and place here until Rewrite is called for it.
    struct TEntry {
        QString Caption;
        // Not owned: a line has to leave the list before its resource is destroyed, or the pointer
        // dangles.
        TvdResource* Resource = nullptr;
    };
    int Insert(const TEntry& entry);
    QList<TEntry> FEntries;
    bool FSorted = true;
};

class TvdResourceHeaders;

// One header row of a resource. The properties with a setter are private; Width, Left, Top,
// HeaderID, ViewOptions, HeaderType and ShownForView are plain fields, so writing them notifies
// nobody and the caller must see to any repaint.
class TvdResourceHeader : public TvdCollectionItem {
public:
    explicit TvdResourceHeader(TvdCollection& collection);
    TvdResourceHeaders& Headers() const;

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    const TvdFont& Font() const { return FFont; }
    void SetFont(const TvdFont& value);
    int Height() const { return FHeight; }
    void SetHeight(int value);
    int Width = 0;
    int Left = 0;
    int Top = 0;
    int HeaderID = 0;
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    const TvdCaptions& Captions() const { return FCaptions; }
    // Edits through this reference bypass SetCaptions. TvdCaptions updates its own widths but has
    // no link back to the header, so the header does not learn of the change.
    TvdCaptions& Captions() { return FCaptions; }
    void SetCaptions(const QStringList& value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    TCellTextPos TextPos() const { return FTextPos; }
    void SetTextPos(TCellTextPos value);
    TvdViewOptions ViewOptions = 0;
    TvdHeaderType HeaderType = vhtResource;
    bool CaptionVisible() const { return FCaptionVisible; }
    void SetCaptionVisible(bool value);
    bool ShadeHeading() const { return FShadeHeading; }
    void SetShadeHeading(bool value);
    bool ShownForView = true;

    // Two independent conditions: FVisible is the row's own setting, ShownForView the answer for
    // the current view. Keeping them apart lets a view hide the row without losing the setting.
    bool IsHeaderShown() const { return FVisible && ShownForView; }
    QRect GetBoundsRect() const;
    void SetBoundsRect(const QRect& rect);
    void Assign(const TvdCollectionItem& source) override;
    void Invalidate() override;

private:
    TColor FColor = clBtnFace;
    TvdFont FFont;
    int FHeight = 18;
    int FImageIndex = -1;
    TvdCaptions FCaptions;
    bool FVisible = true;
    TCellTextPos FTextPos = ctpCenter;
    bool FCaptionVisible = true;
    bool FShadeHeading = false;
};

// The header rows of one resource, with the area they fill and the switches for automatic placing.
// ArrangeTops and ArrangeWidths are virtual, so a descendant can lay out the rows differently.
class TvdResourceHeaders : public TvdCollection {
public:
    explicit TvdResourceHeaders(TvdResource* resource);
    TvdResourceHeader* GetItem(int index) const
    {
        // The cast is unchecked and holds only while the collection creates TvdResourceHeader
        // items; Add relies on the same rule.
        return static_cast<TvdResourceHeader*>(TvdCollection::GetItem(index));
    }
    TvdResourceHeader* Add() { return static_cast<TvdResourceHeader*>(TvdCollection::Add()); }
    TvdResource* Resource() const { return FResource; }
    void CreateDefaultHeaders();
    int GetTotalHeight() const;
    void ShowForView(int kind);
    void RefreshHeaders();
    virtual void ArrangeTops();
    virtual void ArrangeWidths();
    void BeginUpdate() override;
    void EndUpdate() override;
    bool HeadersUpdating() const { return FHeadersUpdating; }

    bool AutoTop = true;
    bool AutoWidth = true;
    QRect HeaderArea;
    // Repainted when a header changes; the grid paints the header rows itself.
    IvdResourceGrid* HeaderGrid = nullptr;

private:
    // Plain pointer back to the resource; ownership runs the other way, through
    // TvdResource::FHeaders.
    TvdResource* FResource;
    bool FHeadersUpdating = false;
};

// The data of one calendar without its header rows, which TvdResource adds. Appointments, tasks,
// grid and view copy are raw pointers that start out null, so code using them must allow for a
// calendar that lacks one.
class TvdCustomResource : public TvdCollectionItem {
public:
    explicit TvdCustomResource(TvdCollection& collection);
    ~TvdCustomResource() override;
    TvdCustomResources& Resources() const;

    QString ResourceID;
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ColorActive() const { return FColorActive; }
    void SetColorActive(bool value);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    const TvdFont& Font() const { return FFont; }
    void SetFont(const TvdFont& value);
    bool Readonly() const { return FReadonly; }
    void SetReadonly(bool value);
    int StyleIndex = -1;
    // The base class just stores the mode. TvdResource overrides the setter to cover the
    // appointments as well, so the two stay in step only when the change goes through the virtual
    // call.
    virtual TConflictingAppt ConflictingAppt() const { return FConflictingAppt; }
    virtual void SetConflictingAppt(TConflictingAppt value) { FConflictingAppt = value; }

    bool Visible() const { return FVisible; }
    bool InView() const { return FInView; }
    void SetInView(bool value);
    bool IsShowing() const;
    // Reads the same field as Visible(); InView is a separate flag, and neither getter takes the
    // other into account.
    bool IsVisible() const { return FVisible; }
    // An empty caption is replaced by a fixed text, so the result is for display and must not be
    // used to look a resource up.
    QString DisplayName() const { return FCaption.isEmpty() ? QStringLiteral("TvdResource") : FCaption; }
    int GetImageWidth(int imageListWidth) const;

    // Time blocks linked to this calendar (their IDs).
    QStringList TimeBlockIDs;
    TvdCustomEvents* Appointments = nullptr;
    TvdCustomEvents* Tasks = nullptr;
    IvdResourceGrid* ResourceGrid = nullptr;
    TvdCustomResource* ViewCopy = nullptr;

    void Assign(const TvdCollectionItem& source) override;
    void AssignWithID(const TvdCustomResource& source);
    void Invalidate() override;
    // Hands the pointer on as it stands, null included.
    TvdCustomEvents* GetAppointments() const { return Appointments; }
    TvdCustomEvents* GetTasks() const { return Tasks; }

protected:
    // Protected because its getters are here while the setter belongs to TvdResource.
    bool FVisible = true;

private:
    int FImageIndex = -1;
    TColor FColor = clBtnShadow;
    bool FColorActive = false;
    QString FCaption;
    TvdFont FFont;
    bool FReadonly = false;
    TConflictingAppt FConflictingAppt = caAllowed;
    bool FInView = true;
};

class TvdResource : public TvdCustomResource {
public:
    explicit TvdResource(TvdCollection& collection);
    ~TvdResource() override;
    // Being const, this still gives out modifiable headers, because constness does not pass
    // through the unique_ptr. It dereferences FHeaders without a test, so the headers must exist
    // for as long as the resource is used.
    TvdResourceHeaders& ResourceHeaders() const { return *FHeaders; }
    void SetVisible(bool value);
    // Also the conflict mode of the calendar's appointments.
    void SetConflictingAppt(TConflictingAppt value) override;
    int ApptBufferTime = 0;
    QString Tag; // the unpublished text that Assign copies
    bool Edit() override;
    void Assign(const TvdCollectionItem& source) override;

private:
    std::unique_ptr<TvdResourceHeaders> FHeaders;
};

// The calendars of a day view or grid container. Beside the collection order it keeps two lists,
// visible and in view, whose positions differ from collection indexes: GetItem takes an index,
// ResourceAt a position in the visible list. Mixing the two picks the wrong calendar as soon as
// one is hidden or the list is sorted.
class TvdCustomResources : public TvdCollection {
public:
    // Another factory may be passed, but its items must derive from TvdResource, since GetItem
    // casts without a check.
    explicit TvdCustomResources(TItemFactory itemClass = ItemClass<TvdResource>(),
                                std::function<void()> repaintOwner = {});
    ~TvdCustomResources() override;

    TvdResource* GetItem(int index) const { return static_cast<TvdResource*>(TvdCollection::GetItem(index)); }
    TvdResourceList& VisibleList() { return FVisibleList; }
    const TvdResourceList& VisibleList() const { return FVisibleList; }
    TvdResourceList& InViewList() { return FInViewList; }
    bool Filtered() const { return FFiltered; }
    TvdCustomResources* SetFiltered(bool value);
    // A plain pointer beside a separately kept position; neither field updates the other, so code
    // that changes one has to look after both.
    TvdResource* ActiveResource = nullptr;
    int ActivePosition = 0;
    TvdResource* Remembered = nullptr;
    bool Selecting = false;
    // The day view or grid container the collection belongs to.
    IDayViewControl* ViewControl = nullptr;
    // Refreshes the bound list box and combo box.
    std::function<void()> RefreshListBox;
    // Like RefreshListBox this may be unset, and calling an empty std::function throws, so test it
    // first.
    std::function<void()> RefreshComboBox;

    // Sets the pointer and nothing else: ActivePosition is left alone and nothing is repainted.
    virtual void AssignActiveResource(TvdResource* resource) { ActiveResource = resource; }
    TvdResource* FindByCaption(const QString& text) const;
    TvdResource* FindByID(const QString& text) const;
    virtual void SelectResource(TvdResource* resource);
    // The kind selects the search, as the callers below show: 1 is the next, 2 the prior and 3 the
    // first showing resource. The result is a position in the visible list, because they pass it
    // to ResourceAt.
    virtual int IndexOfShowing(int kind) const;
    virtual void UpdateInView();
    virtual void RebuildVisibleList();
    // Does nothing at this level, so Next and Prior, which call it with 1 and -1 and wrapping on,
    // move the selection only in a descendant that overrides it.
    virtual void StepActive(int step, bool wrap) {}
    TvdResource* FirstShowingResource() const { return ResourceAt(IndexOfShowing(3)); }
    TvdResource* LastShowingResource() const;
    TvdResource* NextShowingResource() const { return ResourceAt(IndexOfShowing(1)); }
    TvdResource* PriorShowingResource() const { return ResourceAt(IndexOfShowing(2)); }
    // The virtual entry for adding, with askStorage on. InsertResource is not virtual, so calling
    // it directly skips whatever a descendant adds here; DeleteResource and RemoveResource are
    // paired the same way.
    virtual TvdResource* AddResource() { return InsertResource(true); }
    virtual void DeleteResource(int index) { RemoveResource(index, true); }
    TvdResource* InsertResource(bool askStorage);
    void RemoveResource(int index, bool askStorage);
    // With "Beta" added before "Alpha", both visible and the list sorted, GetItem(0) is Beta while
    // ResourceAt(0) is Alpha.
    TvdResource* ResourceAt(int position) const { return FVisibleList.GetResource(position); }
    void SetActiveIndex(int position);

    void Update(TvdCollectionItem* item) override;
    void EndUpdate() override;
    void SetSorted(bool value) override;
    void Next() override { StepActive(1, true); }
    void Prior() override { StepActive(-1, true); }
    bool ShowEditor() override;

private:
    TvdResourceList FVisibleList;
    TvdResourceList FInViewList;
    bool FFiltered = false;
};

// Adds the edit and create events to the collection; construction is inherited unchanged.
class TvdResources : public TvdCustomResources {
public:
    using TvdCustomResources::TvdCustomResources;
    // The flag is passed by reference so that the handler can refuse the edit; OnBeforeCreate
    // works the same way for creation.
    std::function<void(TvdResources*, TvdResource*, bool& canEdit)> OnBeforeEdit;
    std::function<void(TvdResources*, TvdResource*)> OnAfterEdit;
    std::function<void(TvdResources*, bool& canCreate)> OnBeforeCreate;
    std::function<void(TvdResources*, TvdResource*)> OnAfterCreate;
    void DoBeforeCreateResource(bool& canCreate);
    void DoAfterCreateResource(TvdResource* resource);
    TvdResource* NewResource();
};

// A named set of calendars. Each group owns its collection, which is destroyed along with the
// group.
class TvdResourceGroup : public TvdCollectionItem {
public:
    explicit TvdResourceGroup(TvdCollection& collection);
    QString GroupName;
    TvdResources& Resources() const { return *FResources; }

private:
    std::unique_ptr<TvdResources> FResources;
};

class TvdResourceGroupList {
public:
    TvdResourceGroupList();
    TvdCollection& ResourceGroups() { return FGroups; }
    // The cast relies on FGroups being built to create TvdResourceGroup items.
    TvdResourceGroup* AddGroup() { return static_cast<TvdResourceGroup*>(FGroups.Add()); }
    int ActiveIndex() const { return FActiveIndex; }
    void SetActiveIndex(int value);
    TvdResourceGroup* ActiveGroup() const;
    // The day view's resource collection the groups are swapped into.
    TvdResources* DayViewResources = nullptr;
    std::function<void(TvdResourceGroupList*, bool& canChange)> OnBeforeResourceGroupChange;
    std::function<void(TvdResourceGroupList*)> OnAfterResourceGroupChange;

private:
    TvdCollection FGroups;
    // Starts at 0, not -1, so the number alone does not prove that a group is there.
    int FActiveIndex = 0;
    bool FSwitched = false;
};
