// One contact of the card model.
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/views/CvdContacts.h"

// The collection must be a TvdContacts, because Contacts() is already used in this initialiser
// list and casts without a check. The base class comes first, so Collection() can be called by
// then.
TvdContact::TvdContact(TvdCollection& collection)
    : TvdCollectionItem(collection),
      FFields(std::make_unique<TvdContactFields>(this)),
      FHeadingColor(Contacts().DefaultHeadingColor),
      FGradientFill(Contacts().DefaultGradientFill),
      FCollapsed(Contacts().DefaultCollapsed)
{
    Color = Contacts().DefaultCardColor;
    ItemID = NewEventID();
    CategoryIndex = Contacts().DefaultCategoryIndex;
    // Needs FFields, which the initialiser list has created.
    CopyFieldDefs();
}

TvdContact::~TvdContact()
{
    // The map holds plain pointers to fields, so it is emptied before FFields is destroyed. Doing
    // the reset here means the contact's other members still exist while the fields go.
    FCardFields.clear();
    FFields.reset();
}

TvdContacts& TvdContact::Contacts() const
{
    return static_cast<TvdContacts&>(Collection());
}

void TvdContact::SetFields(const TvdContactFields& fields)
{
    FFields->Assign(fields);
}

void TvdContact::AddCardField(TvdContactField* field)
{
    // The index is padded to four digits so that keys compare in number order up to 9999: 7
    // becomes "0007", ahead of "0012".
    FCardFields.insert(PadLeftWithZeros(QString::number(field->Index()), 4), field);
}

void TvdContact::RemoveCardField(TvdContactField* field)
{
    // Searches by pointer and not by key, so a field is found even if its index has changed since
    // it was added. The loop ends right after erase because the iterator is no longer valid.
    for (auto it = FCardFields.begin(); it != FCardFields.end(); ++it)
        if (it.value() == field) {
            FCardFields.erase(it);
            return;
        }
}

void TvdContact::Assign(const TvdCollectionItem& source)
{
    // A source that is not a contact is left to the base class.
    const auto* s = dynamic_cast<const TvdContact*>(&source);
    if (!s)
        return TvdCollectionItem::Assign(source);
    SetFields(*s->FFields);
    // The id is copied too, replacing the one made in the constructor, so both contacts carry the
    // same id afterwards. The selection flag is not copied.
    ItemID = s->ItemID;
    Color = s->Color;
    Font = s->Font;
    ContactOwner = s->ContactOwner;
    Description = s->Description;
    CardRect = s->CardRect;
    PhoneFieldNames = s->PhoneFieldNames;
    EmailFieldName = s->EmailFieldName;
    AddressFieldName = s->AddressFieldName;
    FullNameFieldName = s->FullNameFieldName;
    FileAsFieldName = s->FileAsFieldName;
    CategoryIndex = s->CategoryIndex;
    Confidential = s->Confidential;
    FHeadingColor = s->FHeadingColor;
    FCollapsed = s->FCollapsed;
    FVisible = s->FVisible;
}

void TvdContact::CopyFieldValues(const TvdContact& source)
{
    // Fields are matched by position, not by name. With 5 fields here and 3 in the source, only
    // the first 3 are looked at, and a pair whose types differ keeps its value here.
    const int n = std::min(FFields->Count(), source.FFields->Count());
    for (int i = 0; i < n; ++i) {
        TvdContactField* mine = FFields->Items(i);
        const TvdContactField* theirs = source.FFields->Items(i);
        if (mine->FieldType == theirs->FieldType)
            mine->SetFieldValue(theirs->FieldValue());
    }
    PhoneFieldNames = source.PhoneFieldNames;
    EmailFieldName = source.EmailFieldName;
    AddressFieldName = source.AddressFieldName;
}

void TvdContact::CopyFieldDefs()
{
    const TvdContactFields* defs = Contacts().FieldDefs();
    // Without definitions the contact keeps the fields it was built with.
    if (defs && defs->Count() > 0)
        SetFields(*defs);
}

QString TvdContact::FileAsText() const
{
    const TvdContactField* field = FFields->FieldByName(FileAsFieldName);
    return field ? field->ValueText() : QString();
}

bool TvdContact::IsFilteredOut() const
{
    const TvdContacts& contacts = Contacts();
    if (!contacts.Filtered() || !contacts.Events.OnFilterContact)
        return false;
    // Starts as true, so a handler that leaves it alone keeps the contact in the list.
    bool accept = true;
    contacts.Events.OnFilterContact(const_cast<TvdContact*>(this), accept);
    return !accept;
}

bool TvdContact::IsPainted() const
{
    return Contacts().PaintedList().contains(const_cast<TvdContact*>(this));
}

int TvdContact::IndexPosition() const
{
    return Contacts().FindIndexPosition(this);
}

void TvdContact::InvalidateCard()
{
    if (IvdContactGrid* grid = Contacts().Grid())
        grid->InvalidateCardRect(CardRect);
}

void TvdContact::UpdateIndexEntry()
{
    // Taken out and put back so that an edited contact lands where its present values place it.
    Contacts().RemoveFromIndex(this);
    Contacts().InsertIntoIndex(this);
}

bool TvdContact::Edit()
{
    TvdContacts& contacts = Contacts();
    if (!contacts.Editor() && contacts.Events.MakeEditor)
        contacts.SetEditor(contacts.Events.MakeEditor(*this));
    bool handled = true;
    bool saveChanges = false;
    contacts.DoBeforeShowContactEditor(contacts.Editor(), this, handled, saveChanges);
    bool answer = handled;
    // When saveChanges is set, the dialog is skipped and handled becomes the answer. Otherwise the
    // dialog decides, and having no editor counts as a refusal.
    if (!saveChanges)
        answer = contacts.Editor() && contacts.Editor()->ShowModal();
    // Cleared whatever the answer, so the next Edit asks MakeEditor for a new one if that hook is
    // set.
    contacts.SetEditor(nullptr);
    if (contacts.Grid() && answer) {
        // The index is brought up to date before the repaint so that the cards are drawn in their
        // new order.
        UpdateIndexEntry();
        contacts.Grid()->RepaintCards();
    }
    return answer;
}

void TvdContact::SetSelected(bool value)
{
    TvdContacts& contacts = Contacts();
    // Selecting a contact that is already selected but scrolled out of view brings it back; this
    // must come before the early return for an unchanged value.
    if (value == FSelected && FSelected && !IsPainted()) {
        contacts.SetTopIndex(IndexPosition());
        InvalidateCard();
    }
    if (value == FSelected)
        return;
    // Set before SelectContact, so a nested call with the same value stops at the test above.
    FSelected = value;
    if (value) {
        contacts.SelectContact(this);
        if (!IsPainted())
            contacts.SetTopIndex(IndexPosition());
    }
    InvalidateCard();
    // Fires last, after scrolling and the repaint request, and only when selecting, not when
    // deselecting.
    if (value && contacts.Events.OnSelectContact)
        contacts.Events.OnSelectContact(this);
}

void TvdContact::SetVisible(bool value)
{
    FVisible = value;
    InvalidateCard();
}

void TvdContact::SetCollapsed(bool value)
{
    FCollapsed = value;
    // Refreshes the cards as a whole, because InvalidateCard covers only the CardRect known before
    // the change.
    Contacts().RefreshCards();
}

void TvdContact::SetHeadingColor(TColor value)
{
    FHeadingColor = value;
    InvalidateCard();
}

void TvdContact::SetGradientFill(bool value)
{
    FGradientFill = value;
    InvalidateCard();
}
