/*
 * Holds the named values of a contact and keeps the contact's list of card fields in step with
 * each field's ShowInCardView flag. A field reaches its contact through the collection that owns
 * it, and that contact may be null, in which case only the flag is kept. Setting a name can fill
 * an empty caption, and setting a caption can fill an empty editor caption, so the order of the
 * setters matters.
 */
#include "calendar/views/CvdContactFields.h"

#include "calendar/views/CvdContacts.h"

TvdContactField::TvdContactField(TvdCollection& collection) : TvdCollectionItem(collection) {}

TvdContactField::~TvdContactField()
{
    // Leaves the card list first, so the contact keeps no pointer to a destroyed field.
    if (FShowInCardView && Fields().Contact())
        Fields().Contact()->RemoveCardField(this);
}

TvdContactFields& TvdContactField::Fields() const
{
    // The cast is unchecked: a field must be created in a TvdContactFields.
    return static_cast<TvdContactFields&>(Collection());
}

void TvdContactField::SetFieldName(const QString& value)
{
    FFieldName = value;
    if (FCaption.isEmpty() && Fields().CaptionIsFree(this, value))
        SetCaption(value);
}

void TvdContactField::SetCaption(const QString& value)
{
    FCaption = value;
    if (EditorCaption.isEmpty())
        EditorCaption = value;
}

void TvdContactField::SetShowInCardView(bool value)
{
    if (value == FShowInCardView)
        return;
    FShowInCardView = value;
    TvdContact* contact = Fields().Contact();
    if (!contact)
        return;
    if (value)
        contact->AddCardField(this);
    else
        contact->RemoveCardField(this);
}

QString TvdContactField::ValueText() const
{
    return FFieldValue.isValid() ? FFieldValue.toString() : QString();
}

QString TvdContactField::DisplayName() const
{
    if (!FCaption.isEmpty())
        return FCaption;
    if (!FFieldName.isEmpty())
        return FFieldName;
    return QStringLiteral("TvdContactField");
}

bool TvdContactField::IsShownOnCard() const
{
    const TvdContact* contact = Fields().Contact();
    // A field without a contact is judged by its own settings alone.
    if ((contact && !contact->IsShown()) || !Visible)
        return false;
    return ShowEmpty || !ValueText().isEmpty();
}

void TvdContactField::Assign(const TvdCollectionItem& source)
{
    const auto* s = dynamic_cast<const TvdContactField*>(&source);
    if (!s)
        return TvdCollectionItem::Assign(source);
    // The name goes first because it may fill an empty caption, which SetCaption below then
    // replaces with the source's, even if that is empty.
    SetFieldName(s->FFieldName);
    FieldType = s->FieldType;
    FieldLength = s->FieldLength;
    DefaultValue = s->DefaultValue;
    FFieldValue = s->FFieldValue;
    SetCaption(s->FCaption);
    Font = s->Font;
    ImageIndex = s->ImageIndex;
    Color = s->Color;
    Visible = s->Visible;
    Enabled = s->Enabled;
    // Goes through the setter so that this field's own contact gains or loses the card field, not
    // just the flag.
    SetShowInCardView(s->FShowInCardView);
    ShowCaption = s->ShowCaption;
    GroupIndex = s->GroupIndex;
    FieldGroup = s->FieldGroup;
    FieldColor = s->FieldColor;
    // Must follow SetCaption, which would otherwise fill an empty editor caption with the caption.
    EditorCaption = s->EditorCaption;
    ShowEmpty = s->ShowEmpty;
}

TvdContactFields::TvdContactFields(TvdContact* contact)
    : TvdCollection(ItemClass<TvdContactField>()), FContact(contact)
{
}

// The fields go while this list is still whole (they look it up as they go),
// and tell no contact: the list goes with its contact.
TvdContactFields::~TvdContactFields()
{
    FContact = nullptr;
    Clear();
}

TvdContactField* TvdContactFields::FieldByName(const QString& name) const
{
    // Case is ignored, and the first of several fields with the same name wins. CaptionIsFree, by
    // contrast, compares exactly.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return Items(i);
    return nullptr;
}

bool TvdContactFields::CaptionIsFree(const TvdContactField* field, const QString& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i) != field && Items(i)->Caption() == text)
            return false;
    return true;
}
