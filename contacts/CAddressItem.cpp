/*
 * Reads, writes, copies and searches the single entries of an address book: contacts, groups and
 * links. A stored line is split into views, and one set of position tables serves both loading and
 * saving, so the two directions agree. Less common fields live in a details part that is made when
 * there is something to put in it. A group owns a list of members, whose texts may be links, full
 * lines or plain addresses, and loading calls itself for groups within groups. A link holds its
 * target's uid and looks the target up through its owner at each use.
 */
#include "contacts/CAddressItem.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressText.h"
#include "contacts/CLinkTargets.h"
#include "foundation/CCommaText.h"
#include "foundation/CSharedText.h"
#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"
#include "platform/CSlotPool.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Positions are part of the stored format: moving one would make existing lines load into the
// wrong fields. The highest position used below is 69, so kFieldCount must be larger than that.
constexpr int kFieldCount = TAddressItem::kLineFieldCount;
constexpr int kPosEmail = 2, kPosOldAddress = 20, kPosIsGroup = 21, kPosUid = 32, kPosTag = 33;

// A flag of a book line: the four false words are false, anything else true;
// an empty field takes the given default.
bool ReadFlag(QStringView text, bool emptyValue) { return text.isEmpty() ? emptyValue : IsTrueText(text); }

// Up to maxDigits plain decimal digits, as the program writes its numbers,
// read in one pass: the general conversion copies every field it reads.
// False for any other text, which the general conversion then reads.
bool ReadDigits(QStringView text, qsizetype maxDigits, qint64& value)
{
    // The length limit keeps the sum below from overflowing; the caller picks it to suit its own
    // type. Signs and spaces fail here too.
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

qint64 ReadStamp(QStringView text)
{
    qint64 value = 0;
    // Any 18 digits fit a qint64; a longer or signed number goes to the general conversion, and
    // unreadable text counts as 0.
    if (ReadDigits(text, 18, value))
        return value;
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok ? value : 0;
}

TDateTime ReadDay(QStringView text)
{
    qint64 digits = 0;
    // Nine digits are at most 999999999, which fits an int. Days are whole numbers here, as
    // LineFields cuts off the fraction when writing.
    if (ReadDigits(text, 9, digits))
        return int(digits);
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// An e-mail field that is one address as it stands, not a list to split.
bool IsPlainAddress(QStringView field)
{
    // Spaces and control characters, commas and quotes all mean that the field has to be split. An
    // empty field passes as plain, so callers test for that themselves.
    return std::none_of(field.cbegin(), field.cend(),
                        [](QChar c) { return c.unicode() <= 32 || c == u',' || c == u'"'; });
}

// The e-mail field of line split as a member list; a plain address is its one
// item. The members share line's buffer: a book of groups would otherwise
// make a text of every member only to read it once.
QStringList SplitMembers(TSharedParts& line, QStringView field)
{
    if (IsPlainAddress(field))
        return field.isEmpty() ? QStringList() : QStringList{line.Part(field)};
    TCsvFields fields;
    CsvLineToStrings(fields, field);
    QStringList members;
    members.reserve(fields.Views.size());
    for (const QStringView member : fields.Views)
        members.append(line.Part(member)); // one with a doubled quote is copied from Held
    return members;
}

// A flag as the line writes it; a view of static text.
QStringView DigitView(bool value) { return value ? u"1" : u"0"; }

QString ShortDate(TDateTime day)
{
    // The form follows the user's locale: fit for showing and searching, not for storing.
    return QLocale().toString(DateTimeUtil::ToQDateTime(day).date(), QLocale::ShortFormat);
}

QString OneLine(QString text)
{
    // Removing the line feed first turns a CR LF pair into one space: "Main Street 5", CR LF,
    // "Floor 2" becomes "Main Street 5 Floor 2".
    text.remove(u'\n');
    text.replace(u'\r', u' ');
    return text;
}

// The postal address's six fields in line order.
QString* PostalFields(TPostalAddress& a, int i)
{
    // The index is an offset within the stored line, so this order is fixed. Country comes before
    // Zip.
    QString* fields[] = {&a.Street1, &a.Street2, &a.City, &a.State, &a.Country, &a.Zip};
    return fields[i];
}

const QString* PostalFields(const TPostalAddress& a, int i)
{
    // The cast is harmless: the other overload just picks an address, and the result is const
    // again.
    return PostalFields(const_cast<TPostalAddress&>(a), i);
}

// The entry's own text fields of a line by position; flags, dates, the uid,
// the e-mail/member field and the details are handled apart.
struct TTextSlot {
    int Pos;
    QString TAddressItem::*Field;
};

// Loading, saving, Assign and ReleaseTexts all run through this table, so a field added here takes
// part in all four. Email and Uid are absent because their stored form depends on whether the
// entry is a group or a link.
const TTextSlot kTextSlots[] = {
    {0, &TAddressItem::Nick},     {1, &TAddressItem::Name},    {3, &TAddressItem::Notes},
    {5, &TAddressItem::First},    {7, &TAddressItem::Last},    {8, &TAddressItem::Email2},
    {9, &TAddressItem::Email3},   {14, &TAddressItem::Title},  {15, &TAddressItem::Company},
    {16, &TAddressItem::Tel},     {18, &TAddressItem::Mobile}, {19, &TAddressItem::Home},
    {35, &TAddressItem::Email4},
};

// Calls visit(position, field) for every text field of the details.
template <typename Details, typename Visit> void ForEachDetail(Details& d, Visit visit)
{
    // Details may be const or not, which lets this one list of positions serve writing, reading
    // and the test for an empty part. A field left out here would be lost on saving.
    visit(4, d.Icon);
    visit(6, d.Middle);
    visit(10, d.Url1);
    visit(11, d.Url2);
    visit(17, d.Fax);
    for (int i = 0; i < 5; ++i) {
        // Data and description alternate: the first pair is at 22 and 23, the fifth at 30 and 31,
        // just below the uid at 32.
        visit(22 + 2 * i, d.CustomData[i]);
        visit(23 + 2 * i, d.CustomDesc[i]);
    }
    visit(36, d.Url3);
    for (int i = 0; i < 6; ++i) {
        // The business address takes positions 37 to 42, the home address 43 to 48.
        visit(37 + i, *PostalFields(d.BusinessAddress, i));
        visit(43 + i, *PostalFields(d.HomeAddress, i));
    }
    visit(49, d.Tel2);
    visit(50, d.Mobile2);
    visit(51, d.Pager);
    visit(52, d.Prefix);
    visit(53, d.Suffix);
    visit(54, d.Department);
    visit(56, d.Spouse);
    for (int i = 0; i < 4; ++i)
        visit(58 + i, d.Im[i]);
    visit(62, d.TemplateNew);
    visit(63, d.TemplateReply);
    visit(64, d.TemplateForward);
    visit(65, d.TemplateRedirect);
    visit(69, d.PalmRecordId);
}

// Stands in for the details of every entry that has none. Its address also serves as the test for
// "no part yet" in TAddressField::Set.
const TAddressDetails kNoDetails;

// The line positions of the details, for the test whether a line holds any.
const std::vector<int>& DetailPositions()
{
    // Built once, by running the visitor over the empty details, so the list cannot drift away
    // from ForEachDetail.
    static const std::vector<int> positions = [] {
        std::vector<int> list;
        ForEachDetail(kNoDetails, [&](int pos, const QString&) { list.push_back(pos); });
        return list;
    }();
    return positions;
}

// The uid reads stamp, list position and six random digits, joined by underscores. The two statics
// are shared by all entries and have no lock, so calls must not overlap between threads.
QString NextUidStamp(qint64 stamp, int listIndex)
{
    // Ids drawn within one stamp (0.864 s) and one list position must still differ.
    static qint64 lastStamp = -1;
    static QSet<QString> issued;
    // A new stamp already makes its ids differ from the earlier ones, so the set can start empty
    // and stays small.
    if (stamp != lastStamp) {
        lastStamp = stamp;
        issued.clear();
    }
    QString uid;
    do
        uid = QString::number(stamp) + u'_' + QString::number(listIndex) + u'_' + RandomDigits(6);
    while (issued.contains(uid));
    issued.insert(uid);
    return uid;
}

} // namespace

// The longest qint64 takes 20 characters with its sign, so 24 are enough. The returned view points
// into this object and holds until the next Write or the object's end.
QStringView TAddressItem::TNumberText::Write(qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::copy(digits, end, Digits);
    return QStringView(Digits, end - digits);
}

// An empty value for an entry without details is dropped: it would read as empty anyway, and
// storing it would make a part for nothing. With a part present, the empty value is written to
// clear the old one.
void TAddressField::Set(TAddressItem& entry, const QString& value) const
{
    if (FOwn)
        entry.*FOwn = value;
    else if (!value.isEmpty() || &entry.Details() != &kNoDetails)
        entry.EditDetails().*FDetail = value;
}

// --- Postal addresses ---

QString FormatPostalAddress(const TPostalAddress& a)
{
    QStringList lines;
    if (!a.Street1.isEmpty())
        lines.append(a.Street1);
    if (!a.Street2.isEmpty())
        lines.append(a.Street2);
    // A comma follows the first part present and a space stands before the zip only when all three
    // are there: "Austin, TX 78701", but "Bonn, 53111" without a state. A single part stands
    // alone.
    QString place;
    const bool c = !a.City.isEmpty(), s = !a.State.isEmpty(), z = !a.Zip.isEmpty();
    if (c && s && z)
        place = a.City + u", " + a.State + u' ' + a.Zip;
    else if (c && s)
        place = a.City + u", " + a.State;
    else if (c && z)
        place = a.City + u", " + a.Zip;
    else if (s && z)
        place = a.State + u", " + a.Zip;
    else
        place = a.City + a.State + a.Zip;
    lines.append(place);
    if (!a.Country.isEmpty())
        lines.append(a.Country);
    // Only streets end in an empty line; nothing at all is empty.
    return lines.join(QStringLiteral("\r\n"));
}

QString FormatPostalStreet(const TPostalAddress& a)
{
    return a.Street2.isEmpty() ? a.Street1 : a.Street1 + u", " + a.Street2;
}

// --- Entry ---

TAddressItem::TAddressItem(TAddressBook* owner) : Owner(owner) {}

// Entries come from a pool of slots made for this type and the requested size is ignored, so a
// derived class with more fields could not be allocated this way.
void* TAddressItem::operator new(size_t) { return SlotPoolOf<TAddressItem>().Take(); }

void TAddressItem::operator delete(void* item) { SlotPoolOf<TAddressItem>().Give(item); }

// The member list belongs to the entry; for anything but a group the pointer is null and the
// delete does nothing.
TAddressItem::~TAddressItem() { delete FMembers; }

void TAddressItem::ReleaseTexts(TSharedRelease& release)
{
    for (const TTextSlot& slot : kTextSlots)
        release.Drop(this->*slot.Field);
    // These two are not in kTextSlots and have to be named, though they may share the line's
    // buffer just like the others.
    release.Drop(Email);
    release.Drop(Uid);
}

// Callers can read the fields without a null test. A reference taken while there is no part keeps
// showing the empty details after EditDetails has made one, so take it again.
const TAddressDetails& TAddressItem::Details() const { return FDetails ? *FDetails : kNoDetails; }

// Even a call that stores nothing leaves a part behind; use Details for reading.
TAddressDetails& TAddressItem::EditDetails()
{
    if (!FDetails)
        FDetails = std::make_unique<TAddressDetails>();
    return *FDetails;
}

// The stamp counts hundred-thousandths of a day and drops the rest: 45000.5 becomes 4500050000.
void TAddressItem::SetChangedOn(TDateTime value) { ChangedOnStamp = qint64(std::trunc(value * 100000.0)); }

bool TAddressItem::IsGroupMember() const { return Owner && Owner->IsGroupList; }

TAddressItem* TAddressItem::GetParentGroup() const { return IsGroupMember() ? Owner->OwnerItem : nullptr; }

void TAddressItem::MakeGroup(bool group)
{
    if (group == IsGroup())
        return;
    // The owner's lookup index is dropped before the kind changes, so that none built for the old
    // kind remains in use.
    if (Owner)
        Owner->DropLookupIndex();
    if (!group) {
        // This frees the member list; pointers to its entries must not be used afterwards.
        delete FMembers;
        FMembers = nullptr;
        return;
    }
    FMembers = new TAddressBook;
    FMembers->IsGroupList = true;
    // The way back from a member to its group, which GetParentGroup and ResolveLink follow.
    FMembers->OwnerItem = this;
}

// Copies the content with the uid, but leaves Owner, Marked and Expanded as they are. The source
// must be neither this entry nor one of its members, since the old members are freed before the
// new ones are read. A copy meant to be an entry of its own needs NewUid afterwards.
void TAddressItem::Assign(const TAddressItem& s)
{
    for (const TTextSlot& slot : kTextSlots)
        this->*slot.Field = s.*slot.Field;
    Email = s.Email;
    Favourite = s.Favourite;
    WantsHtml = s.WantsHtml;
    WantsPlain = s.WantsPlain;
    Modified = s.Modified;
    // A separate copy, so that later edits of one entry do not show in the other.
    FDetails = s.FDetails ? std::make_unique<TAddressDetails>(*s.FDetails) : nullptr;
    Uid = s.Uid;
    Birthday = s.Birthday;
    Anniversary = s.Anniversary;
    ChangedOnStamp = s.ChangedOnStamp;
    IconIndex = s.IconIndex;
    IsLink = s.IsLink;
    // The old members have to go first: MakeGroup(true) returns at once for an entry that is a
    // group already, and the lists would be merged.
    MakeGroup(false);
    if (s.IsGroup()) {
        MakeGroup(true);
        for (const TAddressItem* member : s.FMembers->Items) {
            auto* copy = new TAddressItem(FMembers);
            copy->Assign(*member);
            FMembers->AddItem(copy, false);
        }
    }
    if (Owner)
        Owner->SetSaved(false);
}

// --- Line format ---

// The fields in line order as views of the entry's texts; numbers and the
// link's "#" id are made in numbers, which must outlive the views.
std::array<QStringView, kFieldCount> TAddressItem::LineFields(TLineNumbers& numbers) const
{
    std::array<QStringView, kFieldCount> f{};
    for (const TTextSlot& slot : kTextSlots)
        f[slot.Pos] = this->*slot.Field;
    if (FDetails)
        ForEachDetail(std::as_const(*FDetails), [&f](int pos, const QString& field) { f[pos] = field; });
    // The text is kept in numbers because the array holds views; a view of a temporary would point
    // to freed memory by the time the line is written.
    if (IsGroup())
        numbers.Members = MembersText();
    f[kPosEmail] = IsGroup() ? numbers.Members : Email;
    f[12] = DigitView(Favourite);
    f[13] = DigitView(WantsHtml);
    f[kPosIsGroup] = DigitView(IsGroup());
    if (IsLink)
        numbers.LinkUid = u'#' + Uid;
    f[kPosUid] = IsLink ? numbers.LinkUid : Uid;
    // The tag marks a line of the present layout. Loading tests just whether this field is filled,
    // not its value.
    f[kPosTag] = u"3";
    f[34] = DigitView(WantsPlain);
    f[55] = numbers.Birthday.Write(qint64(std::trunc(Birthday)));
    f[57] = numbers.Anniversary.Write(qint64(std::trunc(Anniversary)));
    f[66] = DigitView(Expanded);
    f[67] = numbers.Changed.Write(ChangedOnStamp);
    f[68] = DigitView(Modified);
    return f;
}

// A link is written as "#" and its uid. Any other member becomes a full line, and so does a link
// without a uid. A group among the members brings its own members along through SaveToLine.
QString TAddressItem::MembersText() const
{
    QStringList texts;
    for (const TAddressItem* member : FMembers->Items)
        texts.append(member->IsLink && !member->Uid.isEmpty() ? u'#' + member->Uid : member->SaveToLine());
    return ListToCommaText(texts);
}

QString TAddressItem::SaveToLine() const
{
    QString line;
    AppendLineTo(line);
    return line;
}

void TAddressItem::AppendLineTo(QString& text) const
{
    TLineNumbers numbers;
    AppendCommaTextItems(text, LineFields(numbers), true);
    // Fields beyond the known ones go back in their old order, so a longer line keeps them through
    // a load and a save.
    for (const QStringView field : Details().ExtraFields) {
        text += u',';
        AppendCommaTextItems(text, {&field, 1}, true);
    }
}

void TAddressItem::LoadFromLine(QStringView line) { LoadFromLine(line.toString()); }

void TAddressItem::LoadFromLine(const QString& line)
{
    // The owner decides how the text is read, so it must be set before loading. A member's text
    // can be a link or a plain name and address, which a book's line cannot.
    if (IsGroupMember()) {
        LoadMemberText(line);
        return;
    }
    // The fields share the line's one buffer: no text made per field.
    TCsvFields fields;
    CsvLineToStrings(fields, line);
    TSharedParts parts(line);
    LoadBookLine(parts, fields);
}

// The fields must be the split of this same line. A member does not use them, as LoadMemberText
// splits its text itself.
void TAddressItem::LoadFromSplitLine(TSharedParts& text, QStringView line, const TCsvFields& fields)
{
    if (IsGroupMember())
        LoadMemberText(text.Part(line));
    else
        LoadBookLine(text, fields);
}

void TAddressItem::LoadBookLine(TSharedParts& line, const TCsvFields& fields)
{
    const auto& views = fields.Views;
    // Fields a shorter line lacks read as empty.
    const auto f = [&views](int pos) { return pos < views.size() ? views[pos] : QStringView(); };
    const auto text = [&](int pos) { return line.Part(f(pos)); };
    for (const TTextSlot& slot : kTextSlots)
        this->*slot.Field = text(slot.Pos);
    // The details have to be loaded before the untagged branch below, which looks at Middle and
    // the business address.
    LoadDetails(line, fields);
    const bool tagged = !f(kPosTag).isEmpty();
    Favourite = ReadFlag(f(12), false);
    WantsHtml = ReadFlag(f(13), false);
    // In a line without the tag this position is not taken as a flag.
    WantsPlain = tagged && IsTrueText(f(34));
    Birthday = ReadDay(f(55));
    Anniversary = ReadDay(f(57));
    // When the field is missing, Expanded and Modified count as set, while Favourite and WantsHtml
    // above count as unset.
    Expanded = ReadFlag(f(66), true);
    ChangedOnStamp = ReadStamp(f(67));
    Modified = ReadFlag(f(68), true);
    IconIndex = 0;
    // Drops the members of an earlier load, so that ReadMembers starts with an empty list.
    MakeGroup(false);
    const QStringView uid = f(kPosUid);
    // The reverse of LineFields: "#12_0_345678" gives a link whose Uid is "12_0_345678".
    IsLink = uid.startsWith(u'#');
    Uid = line.Part(IsLink ? uid.mid(1) : uid);
    // A contact's one plain address is read without making a list of it.
    const QStringView emailField = f(kPosEmail);
    const bool plain = IsPlainAddress(emailField);
    const QStringList members = plain ? QStringList() : SplitMembers(line, emailField);
    const qsizetype memberCount = plain ? qsizetype(!emailField.isEmpty()) : members.size();
    // Without a group flag the number of addresses decides: two make a group, one a contact. With
    // the flag "0" two addresses stay a contact, and Email takes both on separate lines.
    const bool group = f(kPosIsGroup).isEmpty() ? memberCount > 1 : IsTrueText(f(kPosIsGroup));
    if (!tagged) {
        // An untagged line may have the whole name in one field. It is split just when both First
        // and Last are empty, so names already given apart are kept.
        if (First.isEmpty() && Last.isEmpty() && !Name.isEmpty()) {
            First = GetFirstName(Name);
            Last = GetLastName(Name);
            if (const QString middle = GetMiddleName(Name); !middle.isEmpty() || !Details().Middle.isEmpty())
                EditDetails().Middle = middle;
        }
        // The single address field of an untagged line becomes the business street, unless one is
        // there already.
        const QString oldAddress = OneLine(f(kPosOldAddress).toString());
        if (!oldAddress.isEmpty() && Details().BusinessAddress.Street1.isEmpty())
            EditDetails().BusinessAddress.Street1 = oldAddress;
    }
    if (group) {
        // A group's addresses are in its members; the field's text is not kept a second time.
        Email.clear();
        ReadMembers(plain ? SplitMembers(line, emailField) : members, tagged);
    } else if (plain) {
        // The list's one item, or its empty join.
        Email = emailField.isEmpty() ? QString() : line.Part(emailField.trimmed());
    } else {
        Email = members.size() == 1 ? members.first().trimmed() : members.join(QStringLiteral("\r\n")).trimmed();
    }
}

void TAddressItem::LoadDetails(TSharedParts& line, const TCsvFields& fields)
{
    const auto& views = fields.Views;
    // Most lines hold none: their entry gets no part.
    const auto f = [&views](int pos) { return pos < views.size() ? views[pos] : QStringView(); };
    const std::vector<int>& positions = DetailPositions();
    // A line longer than the known fields gets a part even when these are all empty, because the
    // part also holds the extra fields.
    if (views.size() <= kFieldCount && std::none_of(positions.begin(), positions.end(), [&](int pos) {
            return pos < views.size() && !views[pos].isEmpty();
        })) {
        FDetails.reset();
        return;
    }
    TAddressDetails& details = EditDetails();
    ForEachDetail(details, [&](int pos, QString& field) { field = line.Part(f(pos)); });
    // The part may be left from an earlier load, and without this the extra fields would pile up.
    // The known fields above are all overwritten, with empty texts where the line lacks them.
    details.ExtraFields.clear();
    for (qsizetype i = kFieldCount; i < views.size(); ++i)
        details.ExtraFields.append(line.Part(views[i]));
}

void TAddressItem::ReadMembers(const QStringList& texts, bool tagged)
{
    // LoadBookLine has removed any former members by now, so this makes a fresh list.
    MakeGroup(true);
    IconIndex = 1;
    for (const QString& text : texts) {
        auto* member = new TAddressItem(FMembers);
        if (text.startsWith(u'#')) {
            // Just the uid is taken: the target may stand further down in the book and not be
            // loaded yet.
            member->IsLink = true;
            member->Uid = SharedPart(text, QStringView(text).mid(1));
        } else if (tagged) {
            // Members of a tagged line can be full lines themselves, even groups. In an untagged
            // line they are a name with an address.
            member->LoadMemberText(text);
        } else {
            member->Name = ::GetDisplayName(text);
            member->Email = GetEmailAddress(text);
        }
        FMembers->AddItem(member, false);
    }
}

void TAddressItem::LoadMemberText(const QString& text)
{
    TCsvFields fields;
    CsvLineToStrings(fields, text);
    // The tag sits at index 33, so at least 34 fields are needed before it can be looked at.
    const bool tagged = fields.Views.size() >= kPosTag + 1 && !fields.Views[kPosTag].isEmpty();
    QStringList texts;
    for (const QStringView field : fields.Views)
        texts.append(field.toString());
    // Joining the split fields gives the text without its quoting, which is what the link test and
    // the name and address readers below work on.
    const QString whole = texts.join(QStringLiteral("\r\n")).trimmed();
    Nick.clear();
    IconIndex = 0;
    if (whole.startsWith(u'#')) {
        IsLink = true;
        Uid = whole.mid(1);
        return;
    }
    if (!whole.isEmpty() && tagged) {
        TSharedParts parts(text);
        LoadBookLine(parts, fields);
        return;
    }
    IsLink = false;
    Name = ::GetDisplayName(whole);
    Email = GetEmailAddress(whole);
    // Both readers returned the whole text, so it is one bare word. With an "@" it stays as the
    // address, otherwise as the name: "Ann" gives Name "Ann" and an empty Email.
    if (Name == Email && Name == whole) {
        if (whole.contains(u'@'))
            Name.clear();
        else
            Email.clear();
    }
}

// --- Links and ids ---

TAddressItem* TAddressItem::ResolveLink() const
{
    const TAddressBook* list = Owner;
    if (!list)
        return nullptr;
    // A member's link usually stands for an entry beside its group, so the search begins in the
    // list that holds the group, one level up.
    if (list->IsGroupList && list->OwnerItem && list->OwnerItem->Owner)
        list = list->OwnerItem->Owner;
    if (TAddressItem* found = list->FindLinkTarget(Uid, this))
        return found;
    // A link in a nested group may stand for an entry higher up in its book;
    // were it dead, the load would drop it.
    const TAddressBook* root = Owner->GetRootBook();
    // The second search is skipped when the first one covered the root. The result is null for a
    // link whose target is gone, and callers must allow for that.
    return root == list ? nullptr : root->FindLinkTarget(Uid, this);
}

// For an edited copy in the same list as its original: the entry with the same uid takes over the
// content and is returned. Null means that there is no owner or no such entry, and nothing was
// changed.
TAddressItem* TAddressItem::UpdateOriginal()
{
    if (!Owner)
        return nullptr;
    for (TAddressItem* item : Owner->Items)
        if (item != this && !item->IsLink && item->Uid == Uid) {
            item->Assign(*this);
            return item;
        }
    return nullptr;
}

void TAddressItem::NotifyChanged()
{
    if (Owner)
        Owner->NotifyChanged(this);
}

void TAddressItem::NewUid()
{
    // The same scale as the ChangedOn stamp. Links that hold the former uid are not adjusted here
    // and would no longer lead to this entry.
    const qint64 stamp = qint64(std::trunc(DateTimeUtil::Now() * 100000.0));
    Uid = NextUidStamp(stamp, ListIndex);
}

// --- Names ---

QString TAddressItem::GetDisplayName(bool forHeader) const
{
    // A group's name is returned as it is, even for a header.
    if (IsGroup())
        return Name;
    QString name = Name;
    if (name.isEmpty()) {
        name = First;
        if (!Details().Middle.isEmpty())
            name += u' ' + Details().Middle;
        if (!Last.isEmpty())
            name += u' ' + Last;
        // An empty First leaves a space in front: " Berg" becomes "Berg".
        name = name.trimmed();
    }
    if (forHeader) {
        // In a header a comma separates addresses, so a name with one is put in quotes. Quotes
        // inside it become apostrophes first, as they would end the quoted text early.
        name.replace(u'"', u'\'');
        if (name.contains(u','))
            name = u'"' + name + u'"';
    }
    return name;
}

QString TAddressItem::GetFileAs() const
{
    if (IsGroup())
        return Name;
    // Last name first, as in "Berg, Ann Maria". Name is not consulted, so a contact with nothing
    // but Name gives an empty text.
    QString text = Last;
    if (!First.isEmpty())
        text = text.isEmpty() ? First : text + u", " + First;
    if (!Details().Middle.isEmpty())
        text += u' ' + Details().Middle;
    return text.trimmed();
}

QString TAddressItem::GetMemberAddresses(TLinkTargets* targets) const
{
    QList<const TAddressItem*> open;
    return MemberAddresses(targets, open);
}

QString TAddressItem::MemberAddresses(TLinkTargets* targets, QList<const TAddressItem*>& open) const
{
    // A group linked into itself (a drop or a foreign file can do that)
    // adds nothing the second time round.
    if (!IsGroup() || open.contains(this))
        return {};
    // The list holds the groups on the way down to this one, not all groups seen. If A links to B
    // and B back to A, the inner A adds nothing.
    open.append(this);
    QStringList texts;
    for (const TAddressItem* member : FMembers->Items) {
        // Links go through targets when the caller gives it, else each is looked up by itself. A
        // link without a target is left out.
        const TAddressItem* entry = !member->IsLink ? member : targets ? targets->Resolve(member) : member->ResolveLink();
        // A group among the members stands for its own members, not "Name <>".
        if (entry && entry->IsGroup()) {
            if (const QString nested = entry->MemberAddresses(targets, open); !nested.isEmpty())
                texts.append(nested);
        } else if (entry) {
            texts.append(FormatMailAddress(entry->GetDisplayName(), entry->Email));
        }
    }
    // Taking the group off again lets it appear a second time by another way; just a loop is cut.
    open.removeLast();
    return texts.join(QStringLiteral(", "));
}

// --- Lookups ---

bool TAddressItem::MatchesKey(const QString& key, int fields, bool prefix) const
{
    // Every text starts with the empty one, so a prefix search for nothing would match all
    // entries.
    if (key.isEmpty())
        return false;
    // The key has to come from LookupKey. The first test rules fields out; the second one decides.
    const auto test = [&](const QString& field) {
        return LookupKeyMayMatch(field, key)
               && (prefix ? LookupKeyStartsWith(field, key) : LookupKeyEquals(field, key));
    };
    if ((fields & lfNickName) && test(Nick))
        return true;
    // The display name is Name unless that is empty: made only then.
    if ((fields & lfNames) && (test(Last) || test(First) || test(Name) || (Name.isEmpty() && test(GetDisplayName()))))
        return true;
    if ((fields & lfCompany) && test(Company))
        return true;
    // E-mails count for prefixes alone. A whole address is matched by HasEmail.
    return prefix && (fields & lfEmails) && (test(Email) || test(Email2) || test(Email3) || test(Email4));
}

bool TAddressItem::MatchesExactly(const QString& text, int fields) const
{
    return MatchesKey(LookupKey(text), fields, false);
}

bool TAddressItem::MatchesPrefix(const QString& text, int fields) const
{
    return MatchesKey(LookupKey(text), fields, true);
}

bool TAddressItem::HasEmail(const QString& text) const
{
    const QString t = text.trimmed();
    // Without this, empty text would equal the unused address fields of almost any contact.
    if (t.isEmpty())
        return false;
    for (const QString* e : {&Email, &Email2, &Email3, &Email4})
        if (SameAscii(*e, t))
            return true;
    return false;
}

QString TAddressItem::GetFieldByKey(const QString& rawKey) const
{
    // The keys in the tables below must therefore be in lower case.
    const QString key = rawKey.trimmed().toLower();
    // Holds which field to read, not its content, so one table built at the first call serves all
    // entries. The flags further down are values of this entry and are gathered anew at each call.
    static const QHash<QString, TAddressField> texts = {
        {"name", &TAddressItem::Name},         {"first", &TAddressItem::First},
        {"middle", &TAddressDetails::Middle},  {"last", &TAddressItem::Last},
        {"nick", &TAddressItem::Nick},         {"prefix", &TAddressDetails::Prefix},
        {"suffix", &TAddressDetails::Suffix},  {"icon", &TAddressDetails::Icon},
        {"notes", &TAddressItem::Notes},       {"email", &TAddressItem::Email},
        {"email2", &TAddressItem::Email2},     {"email3", &TAddressItem::Email3},
        {"email4", &TAddressItem::Email4},     {"url1", &TAddressDetails::Url1},
        {"url2", &TAddressDetails::Url2},      {"url3", &TAddressDetails::Url3},
        {"title", &TAddressItem::Title},       {"company", &TAddressItem::Company},
        {"department", &TAddressDetails::Department}, {"tel", &TAddressItem::Tel},
        {"tel2", &TAddressDetails::Tel2},      {"fax", &TAddressDetails::Fax},
        {"mobile", &TAddressItem::Mobile},     {"mobile2", &TAddressDetails::Mobile2},
        {"pager", &TAddressDetails::Pager},    {"home", &TAddressItem::Home},
        {"spouse", &TAddressDetails::Spouse},  {"palmrecordid", &TAddressDetails::PalmRecordId},
    };
    if (const auto it = texts.find(key); it != texts.end())
        return it.value().Of(*this);
    const TAddressDetails& d = Details();
    const QHash<QString, bool> flags = {
        {"favourite", Favourite}, {"wantshtml", WantsHtml}, {"wantsplain", WantsPlain}, {"modified", Modified}};
    if (const auto it = flags.find(key); it != flags.end())
        return BoolToDigitStr(it.value());
    // The keys count from 1, the array from 0: "im1" is Im[0] and "im4" is Im[3].
    for (int i = 0; i < 4; ++i)
        if (key == QStringLiteral("im%1").arg(i + 1))
            return d.Im[i];
    for (int i = 0; i < 5; ++i) {
        if (key == QStringLiteral("customdata%1").arg(i + 1))
            return d.CustomData[i];
        if (key == QStringLiteral("customdesc%1").arg(i + 1))
            return d.CustomDesc[i];
    }
    if (key == u"businessaddress")
        return FormatPostalAddress(d.BusinessAddress);
    if (key == u"homeaddress")
        return FormatPostalAddress(d.HomeAddress);
    if (key == u"birthday")
        return ShortDate(Birthday);
    if (key == u"anniversary")
        return ShortDate(Anniversary);
    if (key == u"changedon")
        return QLocale().toString(DateTimeUtil::ToQDateTime(ChangedOn()), QLocale::ShortFormat);
    // An unknown key gives the same empty result as an empty field, so callers cannot tell the two
    // apart.
    return {};
}

QString TAddressItem::GetAllText() const
{
    QStringList parts = {Nick, Name};
    // A group's addresses belong to its members, so they are not part of its own text.
    if (!IsGroup())
        parts.append(Email);
    const TAddressDetails& d = Details();
    parts << Notes << d.Icon << First << d.Middle << Last << Email2 << Email3 << d.Url1 << d.Url2 << Title << Company
          << Tel << d.Fax << Mobile << Home;
    for (int i = 0; i < 5; ++i)
        parts << d.CustomData[i] << d.CustomDesc[i];
    parts << Email4 << d.Url3;
    for (int i = 0; i < 6; ++i)
        parts << *PostalFields(d.BusinessAddress, i);
    for (int i = 0; i < 6; ++i)
        parts << *PostalFields(d.HomeAddress, i);
    parts << d.Tel2 << d.Mobile2 << d.Pager << d.Prefix << d.Suffix << d.Department << ShortDate(Birthday)
          << d.Spouse << ShortDate(Anniversary);
    for (int i = 0; i < 4; ++i)
        parts << d.Im[i];
    parts << d.TemplateNew << d.TemplateReply << d.TemplateForward << d.TemplateRedirect;
    QString text;
    // Empty fields get their line break too, so the end of one field never runs into the start of
    // the next, and each field keeps its line number from entry to entry of the same kind.
    for (const QString& part : parts)
        text += part + QStringLiteral("\r\n");
    return text;
}
