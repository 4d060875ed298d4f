// The contact card model: contacts as sets of named fields, their index by
// one field, selection, filtering, creation, editing, deletion and lookups,
// and the card layout over the grid's measure.
#pragma once
#include "calendar/views/CvdContactFields.h"

#include <QMap>
#include <QRect>
#include <optional>

class TvdCategories;
class TvdContacts;

// One laid-out line of a card: its height and its field (none for a spacer).
struct TvdCardLine {
    int Height = 0;
    TvdContactField* Field = nullptr;
};

// The lines of a card text as a string list holds them (a last line break
// starts no empty line).
QStringList CardTextLines(const QString& text);
// The rectangle cut into count slices of equal whole height, top down.
QList<QRect> SliceRect(const QRect& rect, int count);

// What the card model needs of the grid that shows it; painting is a thin
// pass over the rectangles the model computes.
class IvdContactGrid {
public:
    virtual ~IvdContactGrid() = default;
    virtual QRect CardClientRect() const = 0;
    virtual int TextHeight(const QString& text, const TvdFont& font) const = 0;
    virtual void InvalidateCardRect(const QRect& rect) = 0;
    virtual void RepaintCards() = 0;
    // Draws one laid-out card; lines hold the fields with their FieldRect set.
    virtual void DrawContactCard(TvdContact& contact, const QList<TvdCardLine>& lines) = 0;
    virtual bool GridDestroying() const { return false; }
};

class TvdContact : public TvdCollectionItem {
public:
    explicit TvdContact(TvdCollection& collection);
    ~TvdContact() override;

    TvdContacts& Contacts() const;
    TvdContactFields& Fields() { return *FFields; }
    const TvdContactFields& Fields() const { return *FFields; }
    void SetFields(const TvdContactFields& fields);
    // The fields shown on the card, in field order.
    QList<TvdContactField*> CardFields() const { return FCardFields.values(); }
    void AddCardField(TvdContactField* field);
    void RemoveCardField(TvdContactField* field);

    void Assign(const TvdCollectionItem& source) override;
    void CopyFieldValues(const TvdContact& source);
    void CopyFieldDefs();
    QString FileAsText() const;
    bool IsShown() const { return Visible() && !IsFilteredOut(); }
    bool IsFilteredOut() const;
    bool IsPainted() const;
    int IndexPosition() const;
    void InvalidateCard();
    void UpdateIndexEntry();
    bool Edit() override;

    bool Selected() const { return FSelected; }
    void SetSelected(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool Collapsed() const { return FCollapsed; }
    void SetCollapsed(bool value);
    TColor HeadingColor() const { return FHeadingColor; }
    void SetHeadingColor(TColor value);
    bool GradientFill() const { return FGradientFill; }
    void SetGradientFill(bool value);

    TColor Color;
    QString ItemID;
    TvdFont Font;
    QString ContactOwner;
    int CategoryIndex = 0;
    QString Description;
    QString FullNameFieldName = QStringLiteral("FullName");
    QString FileAsFieldName = QStringLiteral("FileAs");
    bool Confidential = false;
    QRect CardRect;
    QStringList PhoneFieldNames{QString(), QString(), QString(), QString()};
    QString EmailFieldName;
    QString AddressFieldName;
    // The host's own link (the contacts pane keeps the entry here).
    void* Tag = nullptr;

private:
    std::unique_ptr<TvdContactFields> FFields;
    QMap<QString, TvdContactField*> FCardFields;
    TColor FHeadingColor;
    bool FGradientFill;
    bool FCollapsed;
    bool FSelected = false;
    bool FVisible = true;
};

// The handlers the list component forwards to the model.
struct TvdContactEvents {
    std::function<void(TvdContact*)> OnSelectContact;
    std::function<void(TvdContactField*, QString& text)> OnGetFieldText;
    std::function<void(TvdContact*, bool& accept)> OnFilterContact;
    std::function<void(TvdContact*, bool& allowed)> OnBeforeEditContact;
    std::function<void(TvdContact*)> OnAfterEditContact;
    std::function<void(TvdContact*)> OnAfterCreateContact;
    std::function<void(TvdContacts*, bool& allowed)> OnBeforeCreateContact;
    // Editor is the shown editor, or null when none was made.
    std::function<void(IvdItemEditor* editor, TvdContact*, bool& handled, bool& saveChanges)> OnBeforeShowContactEditor;
    // Makes the contact editor for a contact; unset: no editor, edits answer false.
    std::function<std::unique_ptr<IvdItemEditor>(TvdContact&)> MakeEditor;
};

class TvdContacts : public TvdCollection {
public:
    TvdContacts();
    ~TvdContacts() override;

    TvdContact* Items(int index) const { return static_cast<TvdContact*>(GetItem(index)); }
    TvdContactEvents Events;

    // --- Index and lookups ---
    const QString& IndexFieldName() const { return FIndexFieldName; }
    void SetIndexFieldName(const QString& value);
    // The index in key order (case ignored); equal keys keep their insertion order.
    int IndexCount() const { return int(FIndexList.size()); }
    TvdContact* IndexContact(int position) const { return FIndexList.at(position).Contact; }
    const QString& IndexKeyAt(int position) const { return FIndexList.at(position).Key; }
    // The text of the contact's index field; none without that field.
    std::optional<QString> IndexKey(const TvdContact& contact) const;
    bool IndexField() const { return !FIndexFieldName.isEmpty(); }
    virtual void RebuildIndex();
    void SortIndex();
    // Every contact with the index field, in key order.
    void FillIndex();
    bool LocateContact(const QString& value, bool partial);
    bool JumpToLetters(const QString& letters);

    // --- Contacts ---
    TvdContact* AddContact();
    TvdContact* CreateContact(bool edit);
    virtual bool EditContact(TvdContact* contact = nullptr);
    void RemoveContact(TvdContact* contact);
    void ClearContacts();
    void Clear() override;
    TvdContact* SelectedContact() const;
    int SelectedIndex() const;
    void SetSelectedIndex(int value);
    void SelectContact(TvdContact* contact);
    void SetFieldDefs(const TvdContactFields* fields);
    const TvdContactFields* FieldDefs() const { return FFieldDefs; }
    void ApplyFieldDefs();
    bool DoBeforeShowContactEditor(IvdItemEditor* editor, TvdContact* contact, bool& handled, bool& saveChanges);
    bool Loading() const { return FLoading; }
    // While loading the index is left alone; it is filled and sorted once when loading ends.
    void SetLoading(bool value);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool value);

    // --- Defaults of new contacts ---
    QStringList NamePrefixList;
    QStringList NameSuffixList;
    TvdCategories* Categories = nullptr;
    bool DefaultGradientFill = false;
    bool DefaultCollapsed = false;
    int DefaultCategoryIndex = 0;
    TColor DefaultHeadingColor = clBtnFace;
    TColor DefaultCardColor = clWindow;

    // --- Grid, painting and layout ---
    void SetGrid(IvdContactGrid* grid) { FGrid = grid; }
    IvdContactGrid* Grid() const { return FGrid; }
    void BeginUpdate() override;
    void EndUpdate() override;
    bool PaintingLocked() const { return FPaintLock > 0; }
    void RefreshCards();
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int position);
    const TvdIntArray& ColumnWidths() const { return FColumnWidths; }
    void SetColumnWidths(const TvdIntArray& widths);
    const QList<TvdContact*>& PaintedList() const { return FPaintedList; }
    const TvdIntArray& ColumnCounts() const { return FColumnCounts; }
    // The card's lines, rebuilt for each card.
    const QList<TvdCardLine>& LayoutCard(TvdContact& contact);
    int CardHeight(TvdContact& contact);
    void DrawCard(TvdContact& contact);
    // Lays out positions first..last of the index from the grid's client
    // rectangle and draws each placed card; -1 for TopIndex and the last contact.
    void PaintCards(int first = -1, int last = -1);
    // The brush of a card's heading line.
    TColor HeadingBrush(const TvdContact& contact) const;
    int GroupGap = 2;

private:
    friend class TvdContact;
    TvdContact* ContactAtPosition(int position) const;
    int FindIndexPosition(const TvdContact* contact) const;
    void InsertIntoIndex(TvdContact* contact);
    void RemoveFromIndex(const TvdContact* contact);

    QString FIndexFieldName = QStringLiteral("FileAs");
    struct TIndexEntry {
        QString Key;
        TvdContact* Contact;
    };
    QList<TIndexEntry> FIndexList;
    QList<TvdContact*> FPaintedList;
    QList<TvdCardLine> FLines;
    TvdIntArray FColumnWidths;
    TvdIntArray FColumnCounts;
    const TvdContactFields* FFieldDefs = nullptr;
    IvdContactGrid* FGrid = nullptr;
    TvdContact* FSelectedContact = nullptr;
    int FTopIndex = 0;
    int FPaintLock = 0;
    bool FLoading = false;
    bool FFiltered = false;
};
