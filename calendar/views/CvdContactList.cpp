/*
 * Connects a contact model with labels that each show and edit one field of the selected contact.
 * A label registers with its list and remembers its field name, by which RefreshLabels finds the
 * matching field of the current selection; SaveLabels carries the edited texts back into the bound
 * fields. Labels, field list and categories are held by plain pointers and not owned.
 */
#include "calendar/views/CvdContactList.h"

#include "calendar/model/CvdSmallClasses.h"

TvdContactLabelBinding::~TvdContactLabelBinding()
{
    SetContactList(nullptr);
}

void TvdContactLabelBinding::SetContactList(TvdContactList* list)
{
    // Leaving the old list first also keeps a label from being registered twice when the same list
    // is set again.
    if (FList)
        FList->UnregisterLabel(this);
    FList = list;
    if (FList)
        FList->RegisterLabel(this);
}

void TvdContactLabelBinding::SetFieldName(const QString& value)
{
    FFieldName = value;
    const TvdContactFields* fields = FFields;
    // The fields of the last loaded field come first, then those of the selected contact, then the
    // field list's definitions.
    if (!fields && FList) {
        if (TvdContact* selected = FList->Contacts().SelectedContact())
            fields = &selected->Fields();
        else if (FList->FieldList())
            fields = &FList->FieldList()->ContactFields();
    }
    LoadField(fields ? fields->FieldByName(value) : nullptr);
    // LoadField takes over the field's own spelling; this puts the requested one back.
    FFieldName = value;
}

void TvdContactLabelBinding::LoadField(TvdContactField* field)
{
    FField = field;
    // An unbound label keeps its name and FFields, so a later refresh or rename can bind it again.
    if (!field) {
        FView.SetLabelText({});
        FView.SetControlText({});
        return;
    }
    FFields = &field->Fields();
    FView.SetLabelText(field->EditorCaption);
    FFieldName = field->FieldName();
    // The handler runs before ShowValue, so a value it sets in the field is the one shown.
    if (FList && FList->OnLoadContactField)
        FList->OnLoadContactField(field, this);
    ShowValue();
}

void TvdContactLabelBinding::ShowValue()
{
    FView.SetControlText(FField ? FField->ValueText() : QString());
}

TvdContactList::TvdContactList() = default;

TvdContactList::~TvdContactList()
{
    for (TvdContactLabelBinding* label : std::as_const(FLabels))
        label->SetContactList(nullptr);
}

void TvdContactList::SetFieldList(TvdContactFieldList* list)
{
    FFieldList = list;
    // The contacts get the address of the list's own fields, so the list must outlive this use or
    // be replaced by null first.
    FContacts.SetFieldDefs(list ? &list->ContactFields() : nullptr);
}

void TvdContactList::SetCategoryList(TvdCategoryList* list)
{
    FCategoryList = list;
    FContacts.Categories = list ? &list->Categories() : nullptr;
}

void TvdContactList::SetDefaultGradientFill(bool value)
{
    FContacts.DefaultGradientFill = value;
    // The update bracket holds back repainting until all cards are changed.
    FContacts.BeginUpdate();
    for (int i = 0; i < FContacts.Count(); ++i)
        FContacts.Items(i)->SetGradientFill(value);
    FContacts.EndUpdate();
}

void TvdContactList::SetDefaultCollapsed(bool value)
{
    FContacts.DefaultCollapsed = value;
    FContacts.BeginUpdate();
    for (int i = 0; i < FContacts.Count(); ++i)
        FContacts.Items(i)->SetCollapsed(value);
    FContacts.EndUpdate();
}

void TvdContactList::RefreshLabels()
{
    TvdContact* selected = FContacts.SelectedContact();
    // Without a selection, or without a field of that name, the label is emptied.
    for (TvdContactLabelBinding* label : std::as_const(FLabels))
        label->LoadField(selected ? selected->Fields().FieldByName(label->FieldName()) : nullptr);
}

bool TvdContactList::SaveLabels()
{
    for (TvdContactLabelBinding* label : std::as_const(FLabels)) {
        if (!label->Field())
            continue;
        // The value is stored as text, whatever the field's FieldType.
        label->Field()->SetFieldValue(label->View().ControlText());
    }
    return true;
}
