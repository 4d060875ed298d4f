// The card model: index order, lookups, selection, vetoed changes and the
// field definitions.
#include "ContactCardsHelpers.h"

#include <gtest/gtest.h>

namespace {

// Runs the contact model against a grid with fixed text metrics, so layout, scrolling and index
// order can be checked without a window. Model wires a field list, a contact list and the grid
// together, and the tests then work on its contacts. Cards are filled field by field and entered
// in the index afterwards; lookups, jumps and selection then go through that index. Event handlers
// set by a test can veto, count or supply an editor. The last tests look at field definitions and
// at copying a contact.
struct Model {
    TvdContactFieldList fieldList;
    TvdContactList list;
    TFixedGrid grid;
    Model()
    {
        // The definitions come first, because AddCard looks its fields up by name in each contact
        // and uses the result unchecked.
        AddPaneFields(fieldList.ContactFields());
        list.SetFieldList(&fieldList);
        list.Contacts().SetGrid(&grid);
    }
    TvdContacts& contacts() { return list.Contacts(); }
    // Returns the keys in index order, which may differ from the order in which the contacts were
    // created.
    QStringList Keys()
    {
        QStringList keys;
        for (int i = 0; i < contacts().IndexCount(); ++i)
            keys.append(contacts().IndexKeyAt(i));
        return keys;
    }
};

TEST(ContactCards, IndexOrderIgnoresCaseAndKeepsEqualKeys)
{
    Model m;
    AddCard(m.contacts(), "smith, John");
    AddCard(m.contacts(), "Adams, Ann");
    AddCard(m.contacts(), "Smith, John");
    AddCard(m.contacts(), "baker");
    // The two Smith keys differ only in case and count as equal: both stay, in the order they were
    // added.
    EXPECT_EQ(m.Keys(), QStringList({"Adams, Ann", "baker", "smith, John", "Smith, John"}));

    m.contacts().SetIndexFieldName("Company");
    // No card here has a company, yet all four are indexed: an empty value still gives an entry,
    // only a missing field does not.
    EXPECT_EQ(m.contacts().IndexCount(), 4);
    m.contacts().SetIndexFieldName("NoSuchField");
    EXPECT_EQ(m.contacts().IndexCount(), 0) << "contacts without the index field stay out of the index";
    EXPECT_FALSE(m.contacts().LocateContact("Adams, Ann", false));
}

TEST(ContactCards, LoadingFillsUnsortedThenSortsOnce)
{
    Model m;
    int created = 0;
    // Set before loading starts, so a count of 0 can only mean that the event was held back.
    m.contacts().Events.OnAfterCreateContact = [&](TvdContact*) { ++created; };
    m.list.SetLoading(true);
    for (const char* key : {"c", "B", "a", "b"}) {
        TvdContact* c = m.contacts().CreateContact(false);
        SetField(c, "FileAs", key);
        // The entry is updated after the text is set, since the key is taken from the field's
        // value.
        c->UpdateIndexEntry();
    }
    m.list.SetLoading(false);
    // B comes before b because it was created first; sorting at the end of loading must keep equal
    // keys in that order.
    EXPECT_EQ(m.Keys(), QStringList({"a", "B", "b", "c"}));
    EXPECT_EQ(created, 0) << "no create events while loading";
}

struct LocateCase {
    const char* value;
    bool partial;
    const char* selected; // null: not found
    const char* why;
};

TEST(ContactCards, LocateAndJump)
{
    const LocateCase kCases[] = {
        {"smi", true, "Smith, Ann", "partial: the first key starting with SMI in any case"},
        {"smi", false, nullptr, "whole: must equal the key"},
        {"SMITH, ann", false, "Smith, Ann", "whole key in another case"},
    };
    for (const auto& c : kCases) {
        // A new model for each case, so a selection left by one cannot pass for the result of the
        // next.
        Model m;
        AddCard(m.contacts(), "Adams");
        AddCard(m.contacts(), "Smith, Ann");
        AddCard(m.contacts(), "Smithers");
        EXPECT_EQ(m.contacts().LocateContact(c.value, c.partial), c.selected != nullptr) << c.why;
        TvdContact* s = m.contacts().SelectedContact();
        // Nothing selected and a null expectation both become an empty string, so a failed lookup
        // must also leave no card selected.
        EXPECT_EQ(s ? s->FileAsText() : QString(), QString::fromLatin1(c.selected ? c.selected : "")) << c.why;
    }
    Model m;
    AddCard(m.contacts(), "Baker");
    AddCard(m.contacts(), "carter");
    AddCard(m.contacts(), "1st Bank");
    EXPECT_FALSE(m.contacts().JumpToLetters("-")) << "the hyphen is no letter";
    // The text is taken character by character, not as a range. No key starts with A, the hyphen
    // is skipped, and C finds carter; Baker would have come first if B had been tried.
    ASSERT_TRUE(m.contacts().JumpToLetters("A-C"));
    EXPECT_EQ(m.contacts().SelectedContact()->FileAsText(), "carter") << "A and C tried, B not";
    ASSERT_TRUE(m.contacts().JumpToLetters("0123456789"));
    EXPECT_EQ(m.contacts().SelectedContact()->FileAsText(), "1st Bank");
    EXPECT_FALSE(m.contacts().JumpToLetters("XYZ")) << "a jump no key answers";
    // A failed jump must keep the earlier selection.
    EXPECT_EQ(m.contacts().SelectedContact()->FileAsText(), "1st Bank");
}

TEST(ContactCards, SelectedScrollsToUnpaintedCards)
{
    Model m;
    m.grid.Client = QRect(0, 0, 200, 50); // one card a column
    m.contacts().SetColumnWidths({200});
    QList<TvdContact*> cards;
    for (const char* key : {"a", "b", "c"})
        cards.append(AddCard(m.contacts(), key));
    int selections = 0;
    m.contacts().Events.OnSelectContact = [&](TvdContact*) { ++selections; };
    // Painting has to come first: whether a card counts as visible is decided by the painted list,
    // which is filled here.
    m.contacts().PaintCards();
    ASSERT_EQ(m.contacts().PaintedList(), QList<TvdContact*>({cards[0]}));

    cards[0]->SetSelected(true);
    EXPECT_EQ(m.contacts().TopIndex(), 0);
    cards[0]->SetSelected(true);
    EXPECT_EQ(selections, 1) << "an already selected painted card does nothing";
    // Card 2 is not in the painted list, so selecting it moves the top index to 2. Only one card
    // can be selected, so card 0 loses its mark.
    cards[2]->SetSelected(true);
    EXPECT_EQ(m.contacts().TopIndex(), 2) << "an unpainted card scrolls the top to it";
    EXPECT_FALSE(cards[0]->Selected());
    EXPECT_EQ(m.contacts().SelectedContact(), cards[2]);
}

TEST(ContactCards, VetoesChangeNothing)
{
    Model m;
    // Added before the vetoes are set; it is the one contact that the counts below must still
    // find.
    TvdContact* a = AddCard(m.contacts(), "a");
    auto& ev = m.contacts().Events;
    ev.OnBeforeCreateContact = [](TvdContacts*, bool& allowed) { allowed = false; };
    ev.OnBeforeEditContact = [](TvdContact*, bool& allowed) { allowed = false; };
    bool edited = false;
    // The handler records that an editor was asked for. The flag must stay false, as a veto has to
    // act before any editor is made.
    ev.MakeEditor = [&](TvdContact&) -> std::unique_ptr<IvdItemEditor> {
        edited = true;
        return nullptr;
    };
    EXPECT_EQ(m.contacts().CreateContact(true), nullptr);
    EXPECT_FALSE(m.contacts().EditContact(a));
    EXPECT_EQ(m.contacts().Count(), 1);
    EXPECT_EQ(m.contacts().IndexCount(), 1);
    EXPECT_FALSE(edited);
}

// Takes the place of the dialog: ShowModal returns at once with the answer given at construction.
class ScriptedEditor : public IvdItemEditor {
public:
    explicit ScriptedEditor(bool ok) : FOk(ok) {}
    bool ShowModal() override { return FOk; }

private:
    bool FOk;
};

TEST(ContactCards, CreateWithEditorCancelledLeavesNothing)
{
    Model m;
    bool ok = false;
    // ok is captured by reference, so changing it below changes the answer of the next editor.
    m.contacts().Events.MakeEditor = [&](TvdContact&) { return std::make_unique<ScriptedEditor>(ok); };
    // The editor factory receives the contact, so it already exists when the user cancels.
    // Cancelling must take it out of both the list and the index.
    EXPECT_EQ(m.contacts().CreateContact(true), nullptr);
    EXPECT_EQ(m.contacts().Count(), 0);
    EXPECT_EQ(m.contacts().IndexCount(), 0);
    ok = true;
    EXPECT_NE(m.contacts().CreateContact(true), nullptr);
    EXPECT_EQ(m.contacts().Editor(), nullptr) << "the editor is released after use";
}

TEST(ContactFields, CaptionClashAndOutlookSet)
{
    TvdContactFields fields;
    TvdContactField* other = fields.AddField();
    other->SetCaption("FileAs");
    TvdContactField* field = fields.AddField();
    // Setting the name would also supply the caption, but FileAs is already in use as a caption,
    // so this one stays empty.
    field->SetFieldName("FileAs");
    EXPECT_EQ(field->Caption(), "") << "the caption is taken by another field";

    TvdOutlookFieldList outlook;
    const TvdContactFields& f = outlook.ContactFields();
    // A fatal check, because the items at 0 and 117 are read next without a test for null.
    ASSERT_EQ(f.Count(), 118);
    EXPECT_EQ(f.Items(0)->FieldName(), "FileAs");
    EXPECT_EQ(f.Items(117)->FieldName(), "IMAddress");
    EXPECT_EQ(f.FieldByName("birthday")->FieldType, TvdFieldType::vftDateTime);
    // The three names share a prefix but fall into different groups: a part of the address, the
    // whole address, and a combined field with no group.
    EXPECT_EQ(f.FieldByName("HomeAddressState")->FieldGroup, vfgHAddress);
    EXPECT_EQ(f.FieldByName("HomeAddress")->FieldGroup, vfgAddress);
    EXPECT_EQ(f.FieldByName("HomeAddressCityStateZip")->FieldGroup, vfgNone);
    EXPECT_EQ(f.FieldByName("PagerNumber")->FieldGroup, vfgPhone);
    EXPECT_EQ(f.FieldByName("Email2Address")->FieldGroup, vfgEMail);
    EXPECT_EQ(f.FieldByName("MiddleName")->FieldGroup, vfgName);
    const TvdContactField* fax = f.FieldByName("BusinessFaxNumber");
    EXPECT_TRUE(fax->ShowInCardView() && fax->ShowCaption);
    EXPECT_EQ(fax->GroupIndex, 6);
    // The editor caption is the field name split into words, without the closing Number; a single
    // word such as Spouse stays as it is.
    EXPECT_EQ(fax->EditorCaption, "Business Fax");
    EXPECT_EQ(f.FieldByName("Spouse")->EditorCaption, "Spouse");
}

TEST(ContactFields, CopiesKeepCardFieldsInOrder)
{
    Model m;
    TvdContact* c = AddCard(m.contacts(), "Lee", "Acme");
    QStringList names;
    for (TvdContactField* f : c->CardFields())
        names.append(f->FieldName());
    // Six fields are defined, but Notes is not shown in the card view, so five remain, in the
    // order of their definition.
    EXPECT_EQ(names, QStringList({"FileAs", "Company", "Tel", "Home", "Address"}));
    TvdContact* copy = m.contacts().AddContact();
    copy->Assign(*c);
    EXPECT_EQ(copy->FileAsText(), "Lee");
    EXPECT_EQ(copy->CardFields().size(), 5);
    EXPECT_NE(copy->ItemID, QString()) << "ids are GUID texts";
    // 32 hexadecimal digits and 4 hyphens make 36 characters, so the text has no braces.
    EXPECT_EQ(copy->ItemID.size(), 36);
}

} // namespace
