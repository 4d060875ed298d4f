// The component that publishes a contact model to forms: its settings, the
// field list and categories it uses, and the labels bound to fields.
#pragma once
#include "calendar/views/CvdContacts.h"

class TvdCategoryList;
class TvdContactList;

// What a field label shows: its caption and its edit control's text.
class IvdLabelView {
public:
    virtual ~IvdLabelView() = default;
    virtual void SetLabelText(const QString& text) = 0;
    virtual QString ControlText() const = 0;
    virtual void SetControlText(const QString& text) = 0;
};

// A label bound to one field of the selected contact.
class TvdContactLabelBinding {
public:
    explicit TvdContactLabelBinding(IvdLabelView& view) : FView(view) {}
    ~TvdContactLabelBinding();
    const QString& FieldName() const { return FFieldName; }
    // Rebinds to the field of that name in the fields last given.
    void SetFieldName(const QString& value);
    TvdContactField* Field() const { return FField; }
    void SetContactList(TvdContactList* list);
    TvdContactList* ContactList() const { return FList; }
    void LoadField(TvdContactField* field);
    // The control shows the bound field's value.
    void ShowValue();
    IvdLabelView& View() const { return FView; }

private:
    IvdLabelView& FView;
    QString FFieldName;
    TvdContactField* FField = nullptr;
    const TvdContactFields* FFields = nullptr;
    TvdContactList* FList = nullptr;
};

class TvdContactList {
public:
    TvdContactList();
    ~TvdContactList();

    TvdContacts& Contacts() { return FContacts; }
    bool Loading() const { return FContacts.Loading(); }
    void SetLoading(bool value) { FContacts.SetLoading(value); }
    TvdContactFieldList* FieldList() const { return FFieldList; }
    void SetFieldList(TvdContactFieldList* list);
    TvdCategoryList* CategoryList() const { return FCategoryList; }
    void SetCategoryList(TvdCategoryList* list);
    const QString& IndexFieldName() const { return FContacts.IndexFieldName(); }
    void SetIndexFieldName(const QString& value) { FContacts.SetIndexFieldName(value); }
    void SetDefaultGradientFill(bool value);
    void SetDefaultCollapsed(bool value);
    void SetFiltered(bool value) { FContacts.SetFiltered(value); }

    std::function<void(TvdContactField*, TvdContactLabelBinding*)> OnLoadContactField;

    void RegisterLabel(TvdContactLabelBinding* label) { FLabels.append(label); }
    void UnregisterLabel(TvdContactLabelBinding* label) { FLabels.removeAll(label); }
    // Every label shows the selected contact's field of its name.
    void RefreshLabels();
    // Every label's control text goes into its field unless the handler refuses.
    bool SaveLabels();

private:
    TvdContacts FContacts;
    TvdContactFieldList* FFieldList = nullptr;
    TvdCategoryList* FCategoryList = nullptr;
    QList<TvdContactLabelBinding*> FLabels;
};
