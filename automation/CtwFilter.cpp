/*
 * Keeps a filter rule in step between its stored keywords, the translated captions shown to the
 * user and the numeric kinds the program works with. The tables are indexed by those kinds, so a
 * position in a table is what ties a keyword to its caption. SaveToLine writes a rule as one
 * comma-text line and LoadFromLine reads it back by position alone, so both must walk the fields
 * in the same order. Text that matches no table entry gives -1, and each setter decides whether
 * that keeps the old value or stores the text as typed. The joiners between rows decide how many
 * rows the description and summary show.
 */
#include "automation/CtwFilter.h"

#include "foundation/CCommaText.h"
#include "foundation/CTranslate.h"
#include "foundation/FListFillers.h"

namespace {

struct TActionName {
    const char* Keyword;
    const char* Caption;
};

// Indexed by TFilterAction, so the order must follow the enum; an entry too few would still
// compile and leave null pointers at the end. Keywords must be lower case, because
// FilterActionOfKeyword lowers only the text it looks for. Two actions share the caption "run
// script", so a caption cannot identify an action. QT_TRANSLATE_NOOP only marks the text; SorlaTr
// translates it when it is asked for.
const TActionName kActions[kFilterActionCount] = {
    {"copy", QT_TRANSLATE_NOOP("Sorla", "copy message to")},
    {"move", QT_TRANSLATE_NOOP("Sorla", "move message to")},
    {"mark", QT_TRANSLATE_NOOP("Sorla", "mark message as")},
    {"account", QT_TRANSLATE_NOOP("Sorla", "change account to")},
    {"script", QT_TRANSLATE_NOOP("Sorla", "run script")},
    {"scriptonly", QT_TRANSLATE_NOOP("Sorla", "run script")},
    {"delete", QT_TRANSLATE_NOOP("Sorla", "delete")},
    {"forward", QT_TRANSLATE_NOOP("Sorla", "forward message to")},
    {"forwardatt", QT_TRANSLATE_NOOP("Sorla", "forward attached to")},
    {"reply", QT_TRANSLATE_NOOP("Sorla", "reply with template")},
    {"dialog", QT_TRANSLATE_NOOP("Sorla", "dialog box with text")},
    {"sound", QT_TRANSLATE_NOOP("Sorla", "play sound")},
    {"print", QT_TRANSLATE_NOOP("Sorla", "print")},
    {"download", QT_TRANSLATE_NOOP("Sorla", "download")},
    {"leave", QT_TRANSLATE_NOOP("Sorla", "leave on server")},
    {"priority", QT_TRANSLATE_NOOP("Sorla", "change priority")},
    {"runapp", QT_TRANSLATE_NOOP("Sorla", "run application")},
    {"score", QT_TRANSLATE_NOOP("Sorla", "score message")},
    {"charset", QT_TRANSLATE_NOOP("Sorla", "change CharSet")},
    {"junk", QT_TRANSLATE_NOOP("Sorla", "run Junk Mail filters")},
    {"addtobook", QT_TRANSLATE_NOOP("Sorla", "add sender to book")},
    {"addtogroup", QT_TRANSLATE_NOOP("Sorla", "add sender to group")},
    {"removefrombook", QT_TRANSLATE_NOOP("Sorla", "remove sender from book")},
    {"removefromgroup", QT_TRANSLATE_NOOP("Sorla", "remove sender from group")},
    {"addheader", QT_TRANSLATE_NOOP("Sorla", "add header")},
    {"removeheader", QT_TRANSLATE_NOOP("Sorla", "remove header")},
    {"incjunk", QT_TRANSLATE_NOOP("Sorla", "increase junk score")},
    {"decjunk", QT_TRANSLATE_NOOP("Sorla", "decrease junk score")},
    {"striphtml", QT_TRANSLATE_NOOP("Sorla", "strip HTML formatting")},
    {"sanitizehtml", QT_TRANSLATE_NOOP("Sorla", "sanitize HTML formatting")},
    {"stop", QT_TRANSLATE_NOOP("Sorla", "stop processing")},
    {"addappt", QT_TRANSLATE_NOOP("Sorla", "add appointment")},
};

// The position is the field kind, and GetFieldCaption uses it to pick from the list of
// FillFilterFields, so both must keep the same order.
const char* const kFieldNames[kFilterFieldCount] = {
    "%message%", "From", "Subject", "X-Account", "%recipients%", "%deliveredbefore%", "%deliveredafter%",
    "%deliveredon%", "%datebefore%", "%dateafter%", "%dateon%", "%markedas%", "%marked%", "To", "Cc", "Date",
    "Reply-To", "X-Mailer", "Message-Id", "Return-Path", "Content-Type", "X-UIDL", "X-Envelope-To", "Status",
    "Organization", "%body%", "%headers%", "%sizeatmost%", "%sizeatleast%", "%junkatmost%", "%junkatleast%",
};

// Bound in the same way to the order of FillDateRanges.
const char* const kDateRanges[kDateRangeCount] = {
    "%today%", "%yesterday%", "%thisweek%", "%lastweek%", "%thismonth%", "%lastmonth%", "%past3months%",
    "%thisyear%", "%lastyear%",
};

// Indexed by TFilterJoiner. The empty first entry lets a blank field load as joiner 0, while an
// unknown word is not found and changes nothing.
const char* const kJoiners[] = {"", "or", "and", "unless"};

QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Both sides are lowered, so mixed-case entries such as "X-UIDL" match too: " from " gives 1 in
// kFieldNames.
int IndexIn(const char* const* names, int count, const QString& text)
{
    const QString key = text.trimmed().toLower();
    for (int i = 0; i < count; ++i)
        if (key == QString::fromLatin1(names[i]).toLower())
            return i;
    return -1;
}

int CaptionIndex(const QStringList& captions, const QString& caption)
{
    const QString key = caption.trimmed();
    for (int i = 0; i < captions.size(); ++i)
        if (captions[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The reader of one line: fields in order, the missing ones leave a value alone.
class TFieldReader {
public:
    explicit TFieldReader(const QString& line) : FFields(CommaTextToList(line)) {}
    // An empty field still counts as read and gives true; only running out of fields gives false,
    // with text left as it was.
    bool Next(QString& text)
    {
        if (FIndex >= FFields.size())
            return false;
        text = FFields[FIndex++];
        return true;
    }
    // The result is ignored on purpose: a missing field keeps the value, an empty one overwrites
    // it.
    void String(QString& value) { Next(value); }
    // A blank field keeps the flag, since RuleFlagValue would take blank text for true.
    void Flag(bool& value)
    {
        QString text;
        if (Next(text) && !text.trimmed().isEmpty())
            value = RuleFlagValue(text);
    }

private:
    QStringList FFields;
    qsizetype FIndex = 0;
};

} // namespace

// There is no range check: action must be below kFilterActionCount.
QString FilterActionKeyword(TFilterAction action) { return QString::fromLatin1(kActions[action].Keyword); }

QString FilterActionCaption(TFilterAction action) { return SorlaTr(kActions[action].Caption); }

int FilterActionOfKeyword(const QString& keyword)
{
    const QString key = keyword.trimmed().toLower();
    for (int i = 0; i < kFilterActionCount; ++i)
        if (key == QLatin1String(kActions[i].Keyword))
            return i;
    return -1;
}

TFilterFieldKind FilterFieldKindOf(const QString& field) { return IndexIn(kFieldNames, kFilterFieldCount, field); }

QString FilterFieldName(TFilterFieldKind kind)
{
    return kind >= 0 && kind < kFilterFieldCount ? QString::fromLatin1(kFieldNames[kind]) : QString();
}

TDateRangeKind DateRangeKindOf(const QString& value) { return IndexIn(kDateRanges, kDateRangeCount, value); }

QString DateRangeMacro(TDateRangeKind kind)
{
    return kind >= 0 && kind < kDateRangeCount ? QString::fromLatin1(kDateRanges[kind]) : QString();
}

// Anything but the four words for "no" is true, so "2" and even empty text count as set.
bool RuleFlagValue(const QString& text)
{
    const QString key = text.trimmed().toLower();
    return !(key == QLatin1String("0") || key == QLatin1String("false") || key == QLatin1String("off")
             || key == QLatin1String("no"));
}

// The assignment overwrites the links to the owner and the tree item as well, so both are saved
// first and survive the reset.
void TtwFilter::Clear()
{
    TFilterRuleList* owner = OwnerList;
    IFilterTreeItem* item = TreeItem;
    *this = TtwFilter(owner);
    TreeItem = item;
}

// Takes over the rule's content but keeps this object's own place in its list and tree.
void TtwFilter::Assign(const TtwFilter& source)
{
    TFilterRuleList* owner = OwnerList;
    IFilterTreeItem* item = TreeItem;
    *this = source;
    OwnerList = owner;
    TreeItem = item;
}

// The owner and tree item are left out, so rules in different lists can be equal. Rows beyond the
// end of the chain do count.
bool TtwFilter::SameRule(const TtwFilter& other) const
{
    return ConditionValues == other.ConditionValues && ConditionFields == other.ConditionFields
           && NotFlags == other.NotFlags && MatchCase == other.MatchCase && ActionKinds == other.ActionKinds
           && ActionArguments == other.ActionArguments && Joiners == other.Joiners
           && NextActionFlags == other.NextActionFlags && AccountName == other.AccountName
           && WordCharsOnly == other.WordCharsOnly && Enabled == other.Enabled;
}

// Fields are known by position only. Row 0 takes fields 0 to 8: its six, the account, the joiner
// and the next-action flag. Row 1 starts at 9 and later rows follow 8 apart, giving 8 *
// kFilterRows + 1 fields in all. A new field belongs at the end, or lines already saved would be
// read shifted.
QString TtwFilter::SaveToLine() const
{
    QStringList fields;
    for (int row = 0; row < kFilterRows; ++row) {
        fields << ConditionValues[row] << ConditionFields[row] << GetActionKeyword(row) << ActionArguments[row]
               << Flag(NotFlags[row]) << Flag(MatchCase[row]);
        if (row == 0)
            fields << AccountName;
        // A joiner links a row to the next, so the last row has none.
        if (row < kFilterRows - 1)
            fields << GetJoinerKeyword(row) << Flag(NextActionFlags[row]);
    }
    fields << Flag(Enabled) << QString::number(WordCharsOnly);
    return ListToCommaText(fields);
}

// Fields missing from a short line keep what the object held before, so call Clear first when
// defaults are wanted.
void TtwFilter::LoadFromLine(const QString& line)
{
    TFieldReader reader(line);
    QString text;
    for (int row = 0; row < kFilterRows; ++row) {
        reader.String(ConditionValues[row]);
        reader.String(ConditionFields[row]);
        // The field is consumed even when its keyword is unknown, which keeps the following ones
        // aligned.
        if (reader.Next(text))
            SetActionKeyword(row, text);
        reader.String(ActionArguments[row]);
        reader.Flag(NotFlags[row]);
        reader.Flag(MatchCase[row]);
        if (row == 0)
            reader.String(AccountName);
        if (row < kFilterRows - 1) {
            if (reader.Next(text))
                SetJoinerKeyword(row, text);
            reader.Flag(NextActionFlags[row]);
        }
    }
    reader.Flag(Enabled);
    if (reader.Next(text)) {
        bool ok = false;
        const uint value = text.trimmed().toUInt(&ok);
        // The range is checked before the cast, which would otherwise turn 257 into 1; text that
        // is no number or too large gives 0.
        WordCharsOnly = ok && value <= 255 ? quint8(value) : 0;
    }
}

QString TtwFilter::GetActionKeyword(int row) const { return FilterActionKeyword(ActionKinds[row]); }

// An unknown keyword keeps the row's former action.
void TtwFilter::SetActionKeyword(int row, const QString& text)
{
    const int action = FilterActionOfKeyword(text);
    if (action >= 0)
        ActionKinds[row] = TFilterAction(action);
}

QString TtwFilter::GetActionCaption(int row) const { return FilterActionCaption(ActionKinds[row]); }

QString TtwFilter::GetJoinerKeyword(int joiner) const { return QString::fromLatin1(kJoiners[Joiners[joiner]]); }

void TtwFilter::SetJoinerKeyword(int joiner, const QString& text)
{
    const int found = IndexIn(kJoiners, 4, text);
    if (found >= 0)
        Joiners[joiner] = TFilterJoiner(found);
}

TFilterFieldKind TtwFilter::GetFieldKind(int row) const { return FilterFieldKindOf(ConditionFields[row]); }

// A field outside the table, such as a header the user typed, is its own caption.
QString TtwFilter::GetFieldCaption(int row) const
{
    const int kind = GetFieldKind(row);
    if (kind < 0)
        return ConditionFields[row];
    QStringList captions;
    FillFilterFields(captions);
    return captions.value(kind, ConditionFields[row]);
}

// A caption that is not in the list is stored as the field name itself, which is how other headers
// get into a rule.
void TtwFilter::SetFieldFromCaption(int row, const QString& caption)
{
    QStringList captions;
    FillFilterFields(captions);
    const int kind = CaptionIndex(captions, caption);
    ConditionFields[row] = kind >= 0 ? FilterFieldName(kind) : caption.trimmed();
}

TDateRangeKind TtwFilter::GetDateRangeKind(int row) const { return DateRangeKindOf(ConditionValues[row]); }

QString TtwFilter::GetDateRangeCaption(int row) const
{
    QStringList captions;
    FillDateRanges(captions);
    // Kind -1 falls outside the list, so a value that is no date range gives an empty caption.
    return captions.value(GetDateRangeKind(row));
}

// Unlike SetValueFromCaption, this ignores a caption that is not in the list.
void TtwFilter::SetDateRangeFromCaption(int row, const QString& caption)
{
    QStringList captions;
    FillDateRanges(captions);
    const int kind = CaptionIndex(captions, caption);
    if (kind >= 0)
        ConditionValues[row] = DateRangeMacro(kind);
}

QString TtwFilter::GetValueCaption(int row) const
{
    return GetDateRangeKind(row) >= 0 ? GetDateRangeCaption(row) : ConditionValues[row];
}

void TtwFilter::SetValueFromCaption(int row, const QString& caption)
{
    QStringList captions;
    FillDateRanges(captions);
    const int kind = CaptionIndex(captions, caption);
    // Free text is kept untrimmed, as blanks may be part of the value.
    ConditionValues[row] = kind >= 0 ? DateRangeMacro(kind) : caption;
}

// Row 0 counts even when empty, and the first fjNone ends the chain whatever follows: joiners or,
// none, and give 2 rows. The bound is tested first so that Joiners is not read past the last
// joiner.
int TtwFilter::ChainLength() const
{
    int rows = 1;
    while (rows < kFilterRows && Joiners[rows - 1] != fjNone)
        ++rows;
    return rows;
}

// Reads like "From ann, or Subject offer", with translated captions but the joiner's stored
// keyword.
QString TtwFilter::GetDescription() const
{
    QString text = GetFieldCaption(0) + u' ' + GetValueCaption(0);
    for (int row = 1; row < ChainLength(); ++row)
        text += QStringLiteral(", ") + GetJoinerKeyword(row - 1) + u' ' + GetFieldCaption(row) + u' '
                + GetValueCaption(row);
    return text;
}

// Uses stored names and values, so the text does not depend on the language:
// "[From=ann]or[Subject=offer]".
QString TtwFilter::GetSummary() const
{
    const auto part = [this](int row) -> QString {
        return u'[' + ConditionFields[row] + u'=' + ConditionValues[row] + u']';
    };
    QString text = part(0);
    for (int row = 1; row < ChainLength(); ++row)
        text += GetJoinerKeyword(row - 1) + part(row);
    return text;
}
