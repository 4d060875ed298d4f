// The four Pocket Outlook records: property ids to fields and back, in the
// order the device's own software writes them.
#include "exchange/CETools.h"

#include <QtEndian>

#include <utility>

namespace {

using TContactText = QString TCEContactRecord::*;
struct TContactTextProp {
    quint16 Id;
    TContactText Field;
};

// Used for decoding only; the Encode methods keep their own lists because order matters there.
// Each id appears once, so a property sets at most one of these fields.
const TContactTextProp kContactTexts[] = {
    {0x3A06, &TCEContactRecord::FirstName},  {0x3A11, &TCEContactRecord::LastName},
    {0x4024, &TCEContactRecord::MiddleName}, {0x4023, &TCEContactRecord::Title},
    {0x3A05, &TCEContactRecord::Suffix},     {0x4013, &TCEContactRecord::FileAs},
    {0x3A17, &TCEContactRecord::Text3A17},   {0x3A16, &TCEContactRecord::Company},
    {0x3A1C, &TCEContactRecord::MobilePhone}, {0x4004, &TCEContactRecord::Text4004},
    {0x3A1E, &TCEContactRecord::Text3A1E},   {0x4006, &TCEContactRecord::Text4006},
    {0x4083, &TCEContactRecord::Email},      {0x4093, &TCEContactRecord::Email2},
    {0x40A3, &TCEContactRecord::Email3},     {0x3A25, &TCEContactRecord::Text3A25},
    {0x3A2F, &TCEContactRecord::Text3A2F},   {0x3A09, &TCEContactRecord::HomePhone},
    {0x4009, &TCEContactRecord::Pager},      {0x3A1D, &TCEContactRecord::Text3A1D},
    {0x400A, &TCEContactRecord::Spouse},     {0x4008, &TCEContactRecord::WebPage},
    {0x3A24, &TCEContactRecord::Fax},        {0x3A08, &TCEContactRecord::BusinessPhone},
    {0x4007, &TCEContactRecord::Text4007},   {0x3A18, &TCEContactRecord::Department},
    {0x3A19, &TCEContactRecord::Text3A19},   {0x4002, &TCEContactRecord::Text4002},
};
// First of fifteen consecutive ids, 0x4040 to 0x404E, that map to Address[0] to Address[14].
constexpr quint16 kFirstAddress = 0x4040;
constexpr quint16 kNotes = 0x0017;
constexpr quint16 kProp0016 = 0x0016;

// Recurrence block layout.
constexpr quint16 kRecurVersion = 0x3004;
constexpr quint32 kRecurVersion2 = 0x3005;
// Both pattern tables are indexed by recurrence kind, so their order must follow the rk constants.
// Codes 0x200C and 0x200D each serve two kinds, and the type beside them tells these apart.
constexpr quint16 kPatternCodes[] = {0x200A, 0x200B, 0x200C, 0x200C, 0x200D, 0x200D};
constexpr quint16 kPatternTypes[] = {0, 1, 2, 3, 2, 3};
// Bytes before the kind-specific part: five 16-bit and three 32-bit values, 10 + 12 = 22.
constexpr int kRecurHead = 22;
constexpr quint32 kEndTypeBase = 0x2021;

// Bytes the kind adds after the head: nothing for daily, DayMask alone for 4, DayMask and Position
// for 8. Encoding, decoding and the block size all rely on this, so they must change together.
int SpecificSize(int kind)
{
    switch (kind) {
    case rkDaily: return 0;
    case rkMonthlyNth: case rkYearlyNth: return 8;
    default: return 4;
    }
}

// Inverse of the two pattern tables. The type matters only for the shared codes: 0x200C with 3 is
// rkMonthlyNth, 0x200D with 2 is rkYearly.
int KindOf(quint16 code, quint16 subKind)
{
    switch (code) {
    case 0x200A: return rkDaily;
    case 0x200B: return rkWeekly;
    case 0x200C: return subKind == 3 ? rkMonthlyNth : rkMonthly;
    case 0x200D: return subKind == 2 ? rkYearly : rkYearlyNth;
    default: return rkYearlyNth;
    }
}

// Fills a buffer allocated at its final size, little-endian whatever the host. The size given must
// equal the sum of the writes that follow, since the position simply advances by 2 or 4.
class TBlockWriter {
public:
    explicit TBlockWriter(int size) : FData(size, '\0') {}
    void U16(quint16 v) { qToLittleEndian(v, FData.data() + FPos); FPos += 2; }
    void U32(quint32 v) { qToLittleEndian(v, FData.data() + FPos); FPos += 4; }
    QByteArray Data() const { return FData; }

private:
    QByteArray FData;
    int FPos = 0;
};

// Keeps a reference to the bytes, so the array must outlive the reader. Callers check the length
// before reading, as the reads themselves do not.
class TBlockReader {
public:
    explicit TBlockReader(const QByteArray& data, int pos = 0) : FData(data), FPos(pos) {}
    quint16 U16() { const quint16 v = qFromLittleEndian<quint16>(FData.constData() + FPos); FPos += 2; return v; }
    quint32 U32() { const quint32 v = qFromLittleEndian<quint32>(FData.constData() + FPos); FPos += 4; return v; }

private:
    const QByteArray& FData;
    int FPos;
};

} // namespace

// --- Recurrence ---

int CeRecurrenceBlockSize(int kind)
{
    // The fixed 68 bytes are the 22-byte head, 44 bytes of 32-bit values after the kind-specific
    // part and the closing 16-bit exception count. A weekly rule therefore takes 72 bytes and
    // rkYearlyNth 76; a kind out of range gives 0.
    return kind < rkDaily || kind > rkYearlyNth ? 0 : 68 + SpecificSize(kind);
}

QByteArray EncodeRecurrence(const TCERecurrence& rule)
{
    // Clamped first because kind indexes the pattern tables and sets the buffer size.
    const int kind = qBound(int(rkDaily), rule.Kind, int(rkYearlyNth));
    TBlockWriter w(CeRecurrenceBlockSize(kind));
    w.U16(kRecurVersion);
    w.U16(kRecurVersion);
    w.U16(kPatternCodes[kind]);
    w.U16(kPatternTypes[kind]);
    w.U16(0); // calendar type
    w.U32(CeSwapHalves(rule.FirstDateTime));
    w.U32(rule.Interval);
    w.U32(0); // sliding flag
    if (SpecificSize(kind) >= 4)
        w.U32(rule.DayMask);
    if (SpecificSize(kind) == 8)
        w.U32(rule.Position);
    // End kinds 0, 1 and 2 become 0x2021, 0x2022 and 0x2023.
    w.U32(kEndTypeBase + quint32(qBound(0, rule.EndKind, 2)));
    w.U32(rule.Occurrences);
    w.U32(rule.FirstDayOfWeek);
    // Zero counts promise that no instance lists follow; DecodeRecurrence refuses a block with any
    // other count here.
    w.U32(0); // deleted instances
    w.U32(0); // modified instances
    w.U32(quint32(CeDateTimeToMinutes(rule.StartDate)));
    w.U32(quint32(CeDateTimeToMinutes(rule.EndDate)));
    w.U32(kRecurVersion2);
    w.U32(kRecurVersion2);
    w.U32(quint32(rule.StartTime));
    w.U32(quint32(rule.EndTime));
    w.U16(0); // exceptions
    return w.Data();
}

// Checks the length twice: the head must be present before the kind can be read, and the kind then
// decides how long the whole block must be. Longer blocks are accepted. The result is built in a
// local copy, so the caller's rule stays unchanged on failure.
bool DecodeRecurrence(const QByteArray& block, TCERecurrence* rule)
{
    if (block.size() < kRecurHead)
        return false;
    TBlockReader head(block);
    if (head.U16() != kRecurVersion || head.U16() != kRecurVersion)
        return false;
    const quint16 code = head.U16();
    TCERecurrence r;
    r.Kind = KindOf(code, head.U16());
    if (block.size() < CeRecurrenceBlockSize(r.Kind))
        return false;
    // Calendar type, read only to move past it; the bare reads below skip the sliding flag and the
    // repeated version pair the same way.
    head.U16();
    r.FirstDateTime = CeSwapHalves(head.U32());
    r.Interval = head.U32();
    head.U32();
    if (SpecificSize(r.Kind) >= 4)
        r.DayMask = head.U32();
    if (SpecificSize(r.Kind) == 8)
        r.Position = head.U32();
    // The low two bits undo the base added when encoding: 0x2022 & 3 is 2, less 1 gives end kind
    // 1.
    r.EndKind = int(head.U32() & 3) - 1;
    r.Occurrences = head.U32();
    r.FirstDayOfWeek = head.U32();
    const quint32 deleted = head.U32();
    const quint32 modified = head.U32();
    // Instance lists would sit here; the blocks this program reads and writes have none.
    if (deleted != 0 || modified != 0)
        return false;
    r.StartDate = CeMinutesToDateTime(head.U32());
    r.EndDate = CeMinutesToDateTime(head.U32());
    head.U32();
    head.U32();
    r.StartTime = int(head.U32());
    r.EndTime = int(head.U32());
    *rule = r;
    return true;
}

// --- Contacts ---

void TCEContacts::Clear()
{
    TCECustomDatabase::Clear();
    Record = {};
}

void TCEContacts::Decode()
{
    // Starting from an empty record means a property that is absent leaves its field at the
    // default instead of the previous record's value.
    Record = {};
    for (int i = 0; i < PropCount(); ++i) {
        // The property id is the upper half of the tag: 0x3A06001F gives 0x3A06.
        const quint16 id = quint16(PropTag(i) >> 16);
        if (id >= kFirstAddress && id < kFirstAddress + 15) {
            Record.Address[id - kFirstAddress] = PropText(i);
            continue;
        }
        switch (id) {
        case 0x4003: Record.Anniversary = PropDateTime(i); continue;
        case 0x4001: Record.Birthday = PropDateTime(i); continue;
        case kNotes: Record.Notes = PropText(i); continue;
        case kProp0016: Record.Prop0016 = PropBlockInt(i); continue;
        default: break;
        }
        // An id found neither above nor in the table is ignored.
        for (const auto& t : kContactTexts)
            if (t.Id == id)
                Record.*t.Field = PropText(i);
    }
}

void TCEContacts::Encode()
{
    // A reference, so a FileAs made up here also stays in Record: FirstName "Ann" and LastName
    // "Lee" give "Ann, Lee".
    TCEContactRecord& r = Record;
    if (r.FileAs.isEmpty())
        r.FileAs = r.FirstName + QStringLiteral(", ") + r.LastName;
    SetProps({});
    // The texts are split into two lists because the optional dates go between them. FirstName
    // stands twice in this one, and Department is here and again in the second, so both are added
    // twice with the same value.
    const std::pair<quint16, const QString*> head[] = {
        {0x3A06, &r.FirstName}, {0x3A11, &r.LastName}, {0x4023, &r.Title}, {0x3A05, &r.Suffix},
        {0x4013, &r.FileAs}, {0x3A17, &r.Text3A17}, {0x3A18, &r.Department}, {0x3A06, &r.FirstName},
        {0x3A16, &r.Company}, {0x3A1C, &r.MobilePhone}};
    for (const auto& [id, text] : head)
        AddText(id, *text);
    // Zero stands for no date, and the property is then left out.
    if (r.Anniversary != 0)
        AddDateTime(0x4003, r.Anniversary);
    if (r.Birthday != 0)
        AddDateTime(0x4001, r.Birthday);
    const std::pair<quint16, const QString*> body[] = {
        {0x4004, &r.Text4004}, {0x3A1E, &r.Text3A1E}, {0x4006, &r.Text4006}, {0x4083, &r.Email},
        {0x4093, &r.Email2}, {0x40A3, &r.Email3}, {0x3A25, &r.Text3A25}, {0x3A2F, &r.Text3A2F},
        {0x3A09, &r.HomePhone}, {0x4009, &r.Pager}, {0x3A1D, &r.Text3A1D}, {0x400A, &r.Spouse},
        {0x4008, &r.WebPage}, {0x3A24, &r.Fax}, {0x3A08, &r.BusinessPhone}, {0x4007, &r.Text4007},
        {0x3A18, &r.Department}, {0x3A19, &r.Text3A19}};
    for (const auto& [id, text] : body)
        AddText(id, *text);
    for (int i = 0; i < 15; ++i)
        AddText(quint16(kFirstAddress + i), r.Address[i]);
    AddTextBlock(kNotes, r.Notes);
    // Leaving out a zero loses nothing, since Decode starts from the default record.
    if (r.Prop0016 != 0)
        AddIntBlock(kProp0016, r.Prop0016);
    AddText(0x4002, r.Text4002);
}

// --- Appointments ---

void TCEAppointments::Clear()
{
    TCECustomDatabase::Clear();
    Record = {};
}

void TCEAppointments::Decode()
{
    Record = {};
    TCEAppointmentRecord& r = Record;
    // Property 0x4501 can occur twice in one record. The first value goes to Prop4501 and a later
    // one to Prop4501b, so the order of the properties matters.
    bool first4501 = true;
    for (int i = 0; i < PropCount(); ++i) {
        switch (quint16(PropTag(i) >> 16)) {
        case 0x0037: r.Subject = PropText(i); break;
        case 0x4208: r.Location = PropText(i); break;
        case 0x420D: r.Start = PropDateTime(i); break;
        case 0x4213: r.Duration = qint32(PropInteger(i)); break;
        case 0x4501: (first4501 ? r.Prop4501 : r.Prop4501b) = qint32(PropInteger(i)); first4501 = false; break;
        case 0x4509: r.Text4509 = PropText(i); break;
        case 0x4503: r.Reminder = qint16(PropSmallInt(i)); break;
        case 0x000F: r.Prop000F = qint32(PropInteger(i)); break;
        case 0x0004: r.Prop0004 = qint16(PropSmallInt(i)); break;
        case kNotes: r.Notes = PropText(i); break;
        case 0x4215: r.AllDay = PropInteger(i) == 1; break;
        case kProp0016: r.Prop0016 = PropBlockInt(i); break;
        case 0x4223: r.Recurring = PropInteger(i) > 0; break;
        case 0x4015:
            // Decoding comes first in the condition, so the rule is read even when no error
            // handler is set. A damaged block leaves Recurrence at its defaults and the remaining
            // properties are still decoded.
            if (!DecodeRecurrence(Props()[i].Data, &r.Recurrence) && OnError)
                OnError(QStringLiteral("Damaged recurrence block of record %1:%2").arg(RecordOid()).arg(kCeErrorDiskCorrupt));
            break;
        default: break;
        }
    }
}

void TCEAppointments::Encode()
{
    const TCEAppointmentRecord& r = Record;
    SetProps({});
    AddText(0x0037, r.Subject);
    AddText(0x4208, r.Location);
    if (r.Start != 0)
        AddDateTime(0x420D, r.Start);
    AddInt32(0x4213, quint32(r.Duration));
    // Only one 0x4501 is written, the second value when it is nonzero. A record read with 1 and
    // then 2 is written with 2.
    AddInt32(0x4501, quint32(r.Prop4501b != 0 ? r.Prop4501b : r.Prop4501));
    // All-day is stored as 1 or 2, not 1 or 0; Decode takes only 1 as true.
    AddInt16(0x4215, r.AllDay ? 1 : 2);
    if (!r.Text4509.isEmpty())
        AddString(0x4509, r.Text4509);
    AddInt16(0x4503, r.Reminder);
    AddInt16(0x0004, r.Prop0004);
    AddTextBlock(kNotes, r.Notes);
    if (r.Prop0016 != 0)
        AddIntBlock(kProp0016, r.Prop0016);
    AddInt16(0x4223, r.Recurring ? 1 : 0);
    // The rule is written only for a recurring appointment. Otherwise the block is left out, or
    // added empty when FOverwrite is set.
    if (r.Recurring)
        AddBlock(0x4015, EncodeRecurrence(r.Recurrence));
    else if (FOverwrite)
        AddTextBlock(0x4015, {});
}

// --- Tasks ---

void TCETasks::Clear()
{
    TCECustomDatabase::Clear();
    Record = {};
}

void TCETasks::Decode()
{
    Record = {};
    TCETaskRecord& r = Record;
    for (int i = 0; i < PropCount(); ++i) {
        switch (quint16(PropTag(i) >> 16)) {
        case 0x0037: r.Subject = PropText(i); break;
        case 0x0026: r.Prop0026 = qint32(PropInteger(i)); break;
        case 0x4104: r.StartDate = PropDateTime(i); break;
        case 0x4105: r.DueDate = PropDateTime(i); break;
        case 0x4503: r.Prop4503 = qint32(PropInteger(i)); break;
        case 0x4501: r.Prop4501 = qint32(PropInteger(i)); break;
        case 0x4126: r.Prop4126 = qint16(PropSmallInt(i)); break;
        case 0x0004: r.Prop0004 = qint16(PropSmallInt(i)); break;
        case 0x410F: r.Prop410F = qint16(PropSmallInt(i)); break;
        case kNotes: r.Notes = PropText(i); break;
        case kProp0016: r.Prop0016 = PropBlockInt(i); break;
        case 0x4509: r.Text4509 = PropText(i); break;
        default: break;
        }
    }
}

void TCETasks::Encode()
{
    TCETaskRecord& r = Record;
    SetProps({});
    AddText(0x0037, r.Subject);
    AddTextBlock(kNotes, r.Notes);
    // Written even when zero, unlike in contacts and appointments.
    AddIntBlock(kProp0016, r.Prop0016);
    AddInt32(0x0026, quint32(r.Prop0026));
    AddInt32(0x4503, quint32(r.Prop4503));
    AddInt32(0x4501, quint32(r.Prop4501));
    AddInt16(0x0004, r.Prop0004);
    AddInt16(0x0005, 0);
    // The start date must be settled before the due date, which is checked against it. A due date
    // before the start is replaced: start 45000 with due 0 gives 45014. Both corrections stay in
    // Record.
    if (r.StartDate == 0)
        r.StartDate = Clock();
    if (!(r.DueDate >= r.StartDate))
        r.DueDate = r.StartDate + 14;
    AddDateTime(0x4104, r.StartDate);
    AddDateTime(0x4105, r.DueDate);
    AddInt16(0x410F, r.Prop410F);
    AddInt16(0x4126, r.Prop4126);
    AddText(0x4509, r.Text4509);
    // This zero, the 13 and the zero below, like 0x0005 above, are constants that Decode does not
    // read back, so other values in a record that was read are not carried over.
    AddInt16(0x0003, 0);
    AddInt32(0x450A, 13);
    AddInt16(0x0002, 0);
}

// --- Categories ---

void TCECategories::Clear()
{
    TCECustomDatabase::Clear();
    Record = {};
}

void TCECategories::Decode()
{
    Record = {};
    for (int i = 0; i < PropCount(); ++i) {
        // Ids have meaning only within their own database: 0x4001 is the name here but the
        // birthday in a contact.
        const quint16 id = quint16(PropTag(i) >> 16);
        if (id == 0x4001)
            Record.Name = PropText(i);
        else if (id == 0x4002)
            Record.Prop4002 = qint16(PropSmallInt(i));
    }
}

void TCECategories::Encode()
{
    SetProps({});
    // A category without a name ends up with an empty property list, as the old properties are
    // already cleared.
    if (Record.Name.isEmpty())
        return;
    AddString(0x4001, Record.Name);
    AddInt16(0x4002, Record.Prop4002);
    // This and the two zeros after it are fixed values with no field in Record.
    AddInt16(0x4003, 1);
    AddInt16(0x4005, 0);
    AddInt16(0x4006, 0);
}
