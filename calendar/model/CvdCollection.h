// The base of every collection and item of the calendar family: owned items
// with sequential IDs, the update bracket, the link to the data action, the
// owner repaint and sorting.
#pragma once
#include "calendar/model/CvdDataAction.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TvdCollection;

// The family-wide answer of storage requests.
extern bool DataActionSuccess;

class TvdCollectionItem : public TvdPersistent {
public:
    explicit TvdCollectionItem(TvdCollection& collection);

    TvdCollection& Collection() const { return FCollection; }
    int ID() const { return FID; }
    int Index() const;
    void SetIndex(int index);

    // Named properties as text, for the sort-property compare.
    using TPropertyReader = std::function<QString(const TvdCollectionItem&)>;
    virtual QHash<QString, TPropertyReader> PropertyReaders() const;
    QString PropertyText(const QString& name) const;

    // The item's own values copied from source; the base copies the sort string.
    virtual void Assign(const TvdCollectionItem& source);
    virtual QString GetSortString() const { return FSortString; }
    void SetSortString(const QString& value);
    bool Editing() const { return FEditing; }
    virtual TvdCollectionItem* SetEditing(bool value);
    virtual void Refresh();
    virtual bool Edit();
    virtual bool Post();
    virtual void Invalidate();
    TvdDataAction* GetDataAction() const;

protected:
    // A property changed: the collection updates this item.
    void Changed();

private:
    friend class TvdCollection;
    TvdCollection& FCollection;
    int FID = 0;
    QString FSortString;
    bool FEditing = false;
};

enum TvdSortOrder { vsoNone, vsoAscending, vsoDescending };

class TvdSortProp {
public:
    QString Caption;
    const QString& PropertyName() const { return FPropertyName; }
    void SetPropertyName(const QString& value);
    TvdSortOrder SortOrder() const { return FSortOrder; }
    void SetSortOrder(TvdSortOrder value);
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool value);
    std::function<void(TvdSortProp* sender)> OnChange;

private:
    void Notify();
    QString FPropertyName;
    TvdSortOrder FSortOrder = vsoNone;
    bool FGrouped = false;
};

class TvdSortProps {
public:
    explicit TvdSortProps(TvdCollection& collection) : FCollection(collection) {}
    TvdCollection& Collection() const { return FCollection; }
    TvdSortProp* Add();
    int Count() const { return int(FItems.size()); }
    TvdSortProp* Items(int index) const { return FItems.at(index).get(); }
    void Clear() { FItems.clear(); }
    QStringList GroupStrings;

private:
    TvdCollection& FCollection;
    std::vector<std::unique_ptr<TvdSortProp>> FItems;
};

// The editor window a collection holds for one of its items.
class IvdItemEditor {
public:
    virtual ~IvdItemEditor() = default;
    // Shown modally; true when closed with OK.
    virtual bool ShowModal() = 0;
};

class TvdCollection : public TvdPersistent {
public:
    using TItemFactory = std::function<std::unique_ptr<TvdCollectionItem>(TvdCollection&)>;
    template <class T>
    static TItemFactory ItemClass()
    {
        return [](TvdCollection& c) { return std::make_unique<T>(c); };
    }

    // repaintOwner repaints the owner control; empty when there is none.
    explicit TvdCollection(TItemFactory itemClass, std::function<void()> repaintOwner = {});
    ~TvdCollection() override;
    TvdCollection(const TvdCollection&) = delete;
    TvdCollection& operator=(const TvdCollection&) = delete;

    int Count() const { return int(FItems.size()); }
    TvdCollectionItem* GetItem(int index) const; // throws std::out_of_range
    bool IndexValid(int index) const { return index >= 0 && index < Count(); }
    TvdCollectionItem* Add();
    void Delete(int index);
    // Frees the listed items of this collection in one pass; the others keep their order.
    void DeleteItems(const QList<TvdCollectionItem*>& items);
    virtual void Clear();
    void Exchange(int index1, int index2);
    int IndexOf(const TvdCollectionItem* item) const;
    void Move(int from, int to);

    // Copies the items through each item's Assign, then the data action link.
    virtual void Assign(const TvdCollection& source);
    virtual void Update(TvdCollectionItem* item);
    virtual void BeginUpdate();
    virtual void EndUpdate();
    virtual int CompareItems(int index1, int index2) const;
    virtual void SetSorted(bool value);
    virtual void DoDataAction(TvdPersistent* sender, TvdDataActionVerb verb, bool& success);
    virtual void First() { Navigate(0, 3); }
    virtual void Last() { Navigate(0, 4); }
    virtual void Next() { Navigate(1, 0); }
    virtual void Prior() { Navigate(-1, 0); }
    virtual void MovePrior() { Prior(); }
    virtual void MoveNext() { Next(); }
    virtual void MoveFirst() { First(); }
    virtual void MoveLast() { Last(); }
    virtual void Navigate(int delta, int kind) {}
    virtual void PostDeletions();
    virtual void PostChanges();
    virtual void ExecuteEditor();
    virtual void FreeEditor();
    virtual void InvalidateOwner();
    virtual bool ShowEditor();
    virtual void Sort();
    virtual void QuickSortWith(const std::function<int(int, int)>& compare);

    static TvdCollection* SetDataAction(TvdCollection* collection, TvdDataAction* dataAction);
    TvdDataAction* DataAction() const { return FDataAction; }
    bool IsDataLoading() const;

    bool Sorted() const { return FSorted; }
    int SortType() const { return FSortType; }
    void SetSortType(int value);
    TvdSortProps& SortProps() { return *FSortProps; }
    const TvdSortProps& SortProps() const { return *FSortProps; }
    bool Updating() const { return FUpdating; }
    int UpdateCount() const { return FUpdateCount; }

    void SetEditor(std::unique_ptr<IvdItemEditor> editor) { FEditor = std::move(editor); }
    IvdItemEditor* Editor() const { return FEditor.get(); }

    // A change of one item (or of all when item is null), unless inside a bracket.
    void Changed(TvdCollectionItem* item = nullptr);

    // Views that keep pointers to items hear of each item before Delete,
    // DeleteItems, Clear or Assign frees it (not at the collection's own
    // end); owner names the watch for Unwatch.
    void WatchRemovals(const void* owner, std::function<void(TvdCollectionItem*)> removing);
    void Unwatch(const void* owner);

protected:
    void QuickSort(int left, int right, const std::function<int(int, int)>& compare);

private:
    void Removing(TvdCollectionItem* item) const;
    void RemovingAll() const;

    std::vector<std::pair<const void*, std::function<void(TvdCollectionItem*)>>> FRemovalWatchers;
    TItemFactory FItemClass;
    std::function<void()> FRepaintOwner;
    std::vector<std::unique_ptr<TvdCollectionItem>> FItems;
    std::unique_ptr<TvdSortProps> FSortProps;
    std::unique_ptr<IvdItemEditor> FEditor;
    TvdDataAction* FDataAction = nullptr;
    int FNextID = 0;
    int FUpdateCount = 0;
    bool FSorted = false;
    int FSortType = 0;
    bool FUpdating = false;
};
