// TContactImporter: one Outlook contact into an address-book entry.
#include "contacts/CAddressItem.h"
#include "foundation/CCommaText.h"
#include "ingestor/CContactImporter.h"
#include "ingestor/CImportUtils.h"

#include <QRegularExpression>

namespace {

// Properties in this set are asked for by number, while the one in kPublicStrings is asked for by
// its name, with id 0.
const QUuid kContactSet(QStringLiteral("{00062004-0000-0000-C000-000000000046}"));
const QUuid kPublicStrings(QStringLiteral("{00020329-0000-0000-C000-000000000046}"));

// Pairs an Outlook property tag with the entry field that receives its text. The field may belong
// to TAddressItem or to its TAddressDetails.
struct TTextField {
    quint32 Tag;
    TAddressField Field;
};

// Each row fills a different field, so the order of rows doesn't matter. To copy another plain
// text property, a new row is enough.
const TTextField kTextFields[] = {
    {0x3A06001E, &TAddressItem::First},    {0x3A44001E, &TAddressDetails::Middle},
    {0x3A11001E, &TAddressItem::Last},     {0x3A16001E, &TAddressItem::Company},
    {0x3001001E, &TAddressItem::Name},     {0x3A4F001E, &TAddressItem::Nick},
    {0x3A18001E, &TAddressDetails::Department}, {0x3A24001E, &TAddressDetails::Fax},
    {0x3A1C001E, &TAddressItem::Mobile},   {0x3A1E001E, &TAddressDetails::Mobile2},
    {0x3A21001E, &TAddressDetails::Pager},    {0x3A45001E, &TAddressDetails::Prefix},
    {0x3A48001E, &TAddressDetails::Spouse},   {0x3A05001E, &TAddressDetails::Suffix},
    {0x3A08001E, &TAddressItem::Tel},      {0x3A09001E, &TAddressDetails::Tel2},
    {0x3A17001E, &TAddressItem::Title},    {0x3A51001E, &TAddressDetails::Url1},
    {0x3A50001E, &TAddressDetails::Url2},     {0x3A4C001E, &TAddressDetails::Url3},
};

// kBusiness and kHome fill this by position, so reordering the members would send texts to the
// wrong address parts.
struct TAddressTags {
    quint32 Street, Box, City, State, Country, Zip;
};
const TAddressTags kBusiness = {0x3A29001E, 0x03A2001E, 0x3A27001E, 0x3A28001E, 0x3A26001E, 0x3A2A001E};
const TAddressTags kHome = {0x3A5D001E, 0x3A5E001E, 0x3A59001E, 0x3A5C001E, 0x3A5A001E, 0x03A5001E};

struct TNoteRow {
    const char* Label;
    quint32 Tag;
};
// The order of rows is the order of lines in the notes. A row whose property is empty leaves no
// line.
const TNoteRow kNoteRows[] = {
    {"Language", 0x3A0C001E}, {"Office Location", 0x3A19001E}, {"Organizational ID", 0x3A10001E},
    {"Account", 0x3A00001E}, {"Assistant", 0x3A30001E}, {"Assistant's Telephone", 0x3A2E001E},
    {"Business Telephone (#2)", 0x03A1001E}, {"Callback Telephone", 0x3A02001E},
    {"Main Company Telephone", 0x3A57001E}, {"Customer ID", 0x3A4A001E}, {"Manager's Name", 0x3A4E001E},
    {"Primary Telephone", 0x3A1A001E}, {"Radio Telephone", 0x3A1D001E}, {"Telex", 0x3A2C001E},
    {"TTY/TDD", 0x03A4001E}, {"Referred By", 0x3A47001E}, {"Other Telephone", 0x3A1F001E},
    {"Other FAX", 0x3A23001E},
};
// Kept apart from kNoteRows because NoteLines writes the other address, government ID and
// children's names between the two tables.
const TNoteRow kLaterNoteRows[] = {
    {"Home Telephone (#2)", 0x3A2F001E}, {"Home FAX", 0x3A25001E}, {"ISDN Number", 0x3A2D001E},
    {"Location", 0x3A0D001E}, {"Hobbies", 0x3A43001E}, {"Profession", 0x3A46001E},
};

// Leaves out an empty middle name so that no extra space appears: "Ann" and "Lee" give "Ann Lee".
// The company stands in when the joined text is empty.
QString BuiltName(const TAddressItem& a)
{
    const QStringList parts = a.Details().Middle.isEmpty() ? QStringList{a.First, a.Last}
                                                 : QStringList{a.First, a.Details().Middle, a.Last};
    const QString joined = JoinStrings(parts, QStringLiteral(" "), false);
    return joined.isEmpty() ? a.Company : joined;
}

// Elements 1 to the upper bound (element 0 is Outlook's bound marker).
QString ArrayText(const TOutlookValue& value)
{
    // An array with only its marker gives an empty text. Marker, "Ann", "Ben" gives "Ann, Ben".
    return value.Strings.size() > 1 ? JoinStrings(value.Strings.mid(1), QStringLiteral(", "), false) : QString();
}

} // namespace

// Picks the label from the display text, then the entry's name, then its company, and falls back
// to the bare address. The caller must therefore have filled in Name and Company first.
QString ContactEmailText(const QString& displayText, const QString& address, const TAddressItem& item)
{
    QString text = displayText;
    if (text.isEmpty())
        text = item.Name;
    if (text.isEmpty())
        text = item.Company;
    if (text.isEmpty())
        return address;
    if (!text.contains(address))
        return QStringLiteral("%1 <%2>").arg(text, address);
    return text;
}

// Builds the entry in a fixed order: plain fields first, then the name, then the e-mails, which
// may use that name, and the notes last, because the e-mail step can add lines to them. An
// EOutlookError that escapes makes ImportItems skip the whole contact.
std::unique_ptr<TAddressItem> TContactImporter::ContactToAddressItem(IOutlookItem& item)
{
    auto a = std::make_unique<TAddressItem>();
    for (const TTextField& row : kTextFields)
        row.Field.Set(*a, Text(item, row.Tag));
    TAddressDetails& details = a->EditDetails();
    // The same six reads serve both addresses; target points into the entry's own details, so the
    // texts land there directly.
    for (auto [target, tags] :
         {std::pair{&details.BusinessAddress, kBusiness}, std::pair{&details.HomeAddress, kHome}}) {
        target->Street1 = Text(item, tags.Street);
        target->Street2 = Text(item, tags.Box);
        target->City = Text(item, tags.City);
        target->State = Text(item, tags.State);
        target->Country = Text(item, tags.Country);
        target->Zip = Text(item, tags.Zip);
    }
    const double anniversary = ReadFloatField(item, 0x3A410040, QStringLiteral("PR_WEDDING_ANNIVERSARY"));
    // An unset date leaves the field at its initial value instead of storing the kNoDate marker.
    // The birthday is treated the same way.
    if (anniversary != kNoDate)
        a->Anniversary = anniversary;
    const double birthday = ReadFloatField(item, 0x3A420040, QStringLiteral("PR_BIRTHDAY"));
    if (birthday != kNoDate)
        a->Birthday = birthday;
    // Named properties may be absent from a contact. A failed read becomes an empty value here, so
    // it doesn't cost the whole contact.
    auto named = [&](quint32 id, bool multi) -> TOutlookValue {
        try {
            return item.NamedProperty(TNamedProperty{kContactSet, id, {}}, multi);
        } catch (const EOutlookError&) {
            return {};
        }
    };
    a->EditDetails().Im[0] = named(0x8062, false).String;
    for (int i = 0; i < 4; ++i) {
        // The description is set even when the field has no data. The ids run from 0x804F for User
        // Field 1 to 0x8052 for User Field 4.
        a->EditDetails().CustomDesc[i] = QStringLiteral("Outlook User Field %1").arg(i + 1);
        a->EditDetails().CustomData[i] = named(0x804F + i, false).String;
    }
    // Must come before AddEmailEntries, which can use Name as the label of an address without
    // display text.
    if (a->Name.isEmpty())
        a->Name = BuiltName(*a);
    QStringList notes = NoteLines(item);
    AddEmailEntries(item, *a, notes);
    // Joined only now, since AddEmailEntries may have appended addresses that found no field.
    a->Notes = ListToCommaText(notes);
    LogDetail(QStringLiteral("Address line"), a->SaveToLine());
    return a;
}

// Collects what has no field of its own in the entry, one list element for each line, in the order
// the notes will show.
QStringList TContactImporter::NoteLines(IOutlookItem& item)
{
    QStringList notes;
    const QString body = Text(item, OutlookTags::PR_BODY);
    // Each line of the body becomes its own note, and blank lines between paragraphs are kept.
    if (!body.isEmpty())
        notes << body.split(LineBreaks());
    const qint64 gender = ReadIntField(item, 0x3A4D0002, QStringLiteral("PR_GENDER"));
    // Only 1 and 2 give a line; other values add nothing.
    if (gender == 1 || gender == 2)
        notes << QStringLiteral("Gender: %1").arg(gender == 1 ? QStringLiteral("Female") : QStringLiteral("Male"));
    // Taking the table by reference keeps its array type, so the loop knows its length and one
    // lambda serves both tables.
    auto rows = [&](const auto& table) {
        for (const TNoteRow& row : table)
            if (const QString v = Text(item, row.Tag); !v.isEmpty())
                notes << QStringLiteral("%1: %2").arg(QLatin1String(row.Label), v);
    };
    rows(kNoteRows);
    if (const QString street = Text(item, 0x3A63001E); !street.isEmpty())
        notes << QStringLiteral("Other Address: %1").arg(street);
    if (const QString box = Text(item, 0x3A64001E); !box.isEmpty())
        notes << box;
    // City, state and zip share one line: "Springfield", "IL" and "62701" give "Springfield, IL
    // 62701". If all three are empty, no line is added.
    QString city = Text(item, 0x3A5F001E);
    if (const QString state = Text(item, 0x3A62001E); !state.isEmpty())
        city += QStringLiteral(", ") + state;
    if (const QString zip = Text(item, 0x3A61001E); !zip.isEmpty())
        city += QStringLiteral("  ") + zip;
    if (!city.isEmpty())
        notes << city;
    if (const QString country = Text(item, 0x3A60001E); !country.isEmpty())
        notes << country;
    if (const QString id = Text(item, 0x3A07001E); !id.isEmpty())
        notes << QStringLiteral("Government ID: %1").arg(id);
    if (const QString children = ArrayText(ReadVariantField(item, 0x3A58101E, QStringLiteral("PR_CHILDRENS_NAMES")));
        !children.isEmpty())
        notes << QStringLiteral("Childrens' Names: ") + children;
    rows(kLaterNoteRows);
    // Declared outside the try so that a failed read leaves it empty and the categories line is
    // simply left out.
    TOutlookValue categories;
    try {
        categories = item.NamedProperty(TNamedProperty{kPublicStrings, 0, QStringLiteral("Keywords")}, true);
    } catch (const EOutlookError&) {
    }
    if (const QString text = ArrayText(categories); !text.isEmpty())
        notes << QStringLiteral("Categories: ") + text;
    return notes;
}

// Gathers the contact's addresses first, then gives SMTP ones to the three e-mail fields and
// writes the others to the notes. Entries with no type are dropped.
void TContactImporter::AddEmailEntries(IOutlookItem& item, TAddressItem& address, QStringList& notes)
{
    struct TEntry {
        QString Type, Address, Display;
    };
    auto read = [&](quint32 id, bool multi) -> TOutlookValue {
        try {
            return item.NamedProperty(TNamedProperty{kContactSet, id, {}}, multi);
        } catch (const EOutlookError&) {
            return {};
        }
    };
    // The number is the Outlook e-mail slot, 1 to 3, which the note lines show. Several entries
    // can share it when a slot holds arrays.
    QList<std::pair<int, TEntry>> entries;
    for (int n = 0; n < 3; ++n) {
        // The slots start at 0x8082, 0x8092 and 0x80A2; type, address and display text follow at
        // offsets 0, 1 and 2.
        const quint32 base = 0x8082 + 0x10 * n;
        const TOutlookValue type = read(base, true);
        if (type.Kind == TOutlookValue::TextArray) {
            const QStringList addresses = read(base + 1, true).Strings, displays = read(base + 2, true).Strings;
            // Starts at 1 to pass over the bound marker. value gives an empty string where the
            // address or display list is shorter than the type list, whereas at would go out of
            // range.
            for (qsizetype i = 1; i < type.Strings.size(); ++i)
                entries.append({n + 1, TEntry{type.Strings.at(i), addresses.value(i), displays.value(i)}});
        } else {
            // Without a text array, the three properties are read again as single values.
            entries.append({n + 1, TEntry{read(base, false).String, read(base + 1, false).String,
                                          read(base + 2, false).String}});
        }
    }
    for (const auto& [n, e] : entries) {
        if (e.Type.isEmpty())
            continue;
        if (e.Type.compare(QLatin1String("SMTP"), Qt::CaseInsensitive) != 0) {
            // The number is filled in first, then both texts in one call, so a percent sign in an
            // address is not taken for a placeholder.
            notes << QStringLiteral("Email %1: %2 (%3)").arg(n).arg(e.Address, e.Display);
            continue;
        }
        // Each entry takes the first free field; an entry beyond the three stays in the notes.
        QString* const slots[] = {&address.Email, &address.Email2, &address.Email3};
        // Fields fill in order of arrival, not by slot number: if slot 1 is not SMTP and slot 2
        // is, the address of slot 2 goes into Email.
        const auto free = std::find_if(std::begin(slots), std::end(slots), [](QString* s) { return s->isEmpty(); });
        if (free == std::end(slots))
            notes << QStringLiteral("Email %1: %2 (%3)").arg(n).arg(e.Address, e.Display);
        else
            **free = ContactEmailText(e.Display, e.Address, address);
    }
}
