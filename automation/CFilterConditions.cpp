/*
 * Decides whether a rule matches a message. EvaluateConditions goes down the rows and joins their
 * results. EvaluateFilter picks the test from the field name: it does sizes, scores, counts and
 * marks itself, gives the statistical test to BayesRow and leaves dates, lists and plain text to
 * OtherRow. Word lists read through ListFileMatch are cached behind a lock common to the threads,
 * while FListKind is set anew by each EvaluateConditions. Evaluation has side effects: junk body
 * rows add score headers to the message, and the statistical test rewrites the rule's first action
 * and condition value.
 */
#include "automation/CFilterConditions.h"

#include "automation/CJunkScore.h"
#include "foundation/CCommaText.h"
#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "shell/CSettingsSections.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

enum TDateMode { dmNone, dmBefore, dmAfter, dmOn };

// A file that can't be opened counts as an empty list. The two-character line end comes first in
// the pattern, so it is one break and not two with an empty line between.
QStringList FileLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

bool IsComment(const QString& line) { return line.startsWith(QStringLiteral("#\"")); }

// A whole number, 0 when the text is none.
int NumberOf(const QString& text) { return text.trimmed().toInt(); }

// An empty part is found only in an empty text. Without this rule a condition with no value would
// match every message, as Qt finds an empty string in any text.
bool Contains(const QString& text, const QString& part, bool matchCase)
{
    if (text.isEmpty())
        return part.isEmpty();
    return !part.isEmpty() && text.contains(part, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Returns 0 for a missing, blank or unreadable date, and OtherRow takes 0 as "no date".
double HeaderDate(const TmsMessage& message, const QString& name)
{
    const QString text = GetHeaderField(message.Headers, name);
    if (text.trimmed().isEmpty())
        return 0;
    TDateTime date = 0;
    QString zone;
    ParseMailDate(text, date, zone);
    return date > 0 ? date : 0;
}

// Days are counted from 30 December 1899, as in TDateTime: 1 January 1900 is day 2. The whole part
// of a TDateTime can thus be compared with these numbers directly.
int DayOf(const QDate& date) { return int(QDate(1899, 12, 30).daysTo(date)); }
QDate DateOfDay(int day) { return QDate(1899, 12, 30).addDays(day); }

// The period includes its start and excludes its end. For the day 45000 to 45001, a date of
// 45000.75 is "on", 44999.9 is "before" and 45001.0 is already "after".
bool InPeriod(double date, int mode, double from, double to)
{
    switch (mode) {
    case dmBefore:
        return date >= 0 && date < from;
    case dmAfter:
        return date >= to && date < 9999999;
    default:
        return date >= from && date < to;
    }
}

// The quoted name after a value form's colon: "%uppercase%:" "\"subject\"".
bool HasValueForm(const QString& value, const QString& form)
{
    return value.startsWith(form, Qt::CaseInsensitive) && value.indexOf(u'"', form.size()) >= 0;
}

// Expects text already in lower case. The index found is the range kind that DateRangeOf takes,
// and -1 means the value is no range.
TDateRangeKind RangeMacroAtStart(const QString& lower)
{
    for (int kind = 0; kind < kDateRangeCount; ++kind)
        if (lower.startsWith(DateRangeMacro(kind)))
            return kind;
    return -1;
}

// A text no message holds, for an account without that address.
QString Unfindable() { return QStringLiteral("~~no-such-text~~%1").arg(QRandomGenerator::global()->bounded(3000)); }

} // namespace

// A number outside the joiner range is read as "or", so a damaged value can't produce an invalid
// enum.
TFilterJoiner JoinerOf(int value) { return value >= fjNone && value <= fjUnless ? TFilterJoiner(value) : fjOr; }

// Works on the result so far, with no precedence among joiners: true or false and false is taken
// as (true or false) and false, which gives false. "Unless" keeps the earlier result only if the
// next row fails.
bool CombineJoiner(TFilterJoiner joiner, bool sofar, bool next)
{
    switch (joiner) {
    case fjAnd:
        return sofar && next;
    case fjUnless:
        return sofar && !next;
    default:
        return sofar || next;
    }
}

namespace {

// A list file's entries, lower-cased once; read again when the file changes.
struct TListEntries {
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Modified; // to the nanosecond: an edit within a millisecond still counts
    QStringList Plain;
    QStringList WordChars;
};

// Shared by the mail threads, which run filters side by side.
std::shared_ptr<const TListEntries> ListEntriesOf(const QString& fileName)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const TListEntries>> cache;
    const std::filesystem::path path(QFile::encodeName(fileName).toStdString());
    // Size and time are taken before the file is read. If it is edited in between, the stored
    // stamp is the older one and the next call reads the file again.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, error);
    // Held to the end, covering the reading too, because the slot is a reference into the shared
    // table. The caller gets a shared pointer to constant entries, so it can go on searching them
    // after another thread has replaced the slot.
    const QMutexLocker locker(&lock);
    std::shared_ptr<const TListEntries>& slot = cache[fileName];
    if (slot && !error && slot->Size == size && slot->Modified == modified)
        return slot;
    auto entries = std::make_shared<TListEntries>();
    entries->Size = size;
    entries->Modified = modified;
    for (const QString& raw : FileLines(fileName)) {
        if (raw.isEmpty() || IsComment(raw))
            continue;
        const QString entry = raw.toLower();
        entries->Plain.append(entry);
        const QString words = ExtractWordCharacters(entry, false);
        // An entry left without word characters is dropped here, since an empty entry is contained
        // in any text and would match everything.
        if (!words.isEmpty())
            entries->WordChars.append(words);
    }
    slot = entries;
    return slot;
}

} // namespace

bool ListFileMatch(const QString& text, const QString& fileName, bool wordCharsOnly)
{
    if (text.isEmpty() || fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    QString wanted = text.toLower();
    if (wordCharsOnly)
        wanted = ExtractWordCharacters(wanted, false);
    const std::shared_ptr<const TListEntries> entries = ListEntriesOf(fileName);
    // Either side may hold the other. The entry "cheap watches" matches the text "buy cheap
    // watches now", and the text "watches" matches that entry too. Both are in lower case by now,
    // so case never matters, whatever the rule's MatchCase says.
    for (const QString& entry : wordCharsOnly ? entries->WordChars : entries->Plain)
        if (entry.contains(wanted) || wanted.contains(entry))
            return true;
    return false;
}

// Worked for 15 March 2023, a Wednesday and day 45000: weekStart is 45000 - 2 = 44998, the Monday.
// Kind 2 then gives 44998 to 45005, kind 4 gives 44986 to 45017 (1 March to 1 April), and kind 6
// gives 44927 to 45017, the current month with the two before it. A kind outside 0 to 7 gives the
// previous calendar year.
TDayRange DateRangeOf(TDateRangeKind kind, int today)
{
    const QDate date = DateOfDay(today);
    const int weekStart = today - (date.dayOfWeek() - 1);
    const QDate month(date.year(), date.month(), 1);
    switch (kind) {
    case 0:
        return {double(today), double(today + 1)};
    case 1:
        return {double(today - 1), double(today)};
    case 2:
        return {double(weekStart), double(weekStart + 7)};
    case 3:
        return {double(weekStart - 7), double(weekStart)};
    case 4:
        return {double(DayOf(month)), double(DayOf(month.addMonths(1)))};
    case 5:
        return {double(DayOf(month.addMonths(-1))), double(DayOf(month))};
    case 6:
        return {double(DayOf(month.addMonths(-2))), double(DayOf(month.addMonths(1)))};
    case 7:
        return {double(DayOf(QDate(date.year(), 1, 1))), double(DayOf(QDate(date.year() + 1, 1, 1)))};
    default:
        return {double(DayOf(QDate(date.year() - 1, 1, 1))), double(DayOf(QDate(date.year(), 1, 1)))};
    }
}

bool TFilterConditions::EvaluateConditions(TtwFilter& rule, int listKind, TmsMessage& message)
{
    FListKind = listKind;
    bool result = EvaluateFilter(rule, 0, message);
    // A joiner of fjNone ends the rule, and rows after it are ignored. Each row up to there is
    // evaluated even when the result is already settled, so the score headers a junk body row adds
    // don't depend on the rows above it.
    for (int row = 1; row < kFilterRows && rule.Joiners[row - 1] != fjNone; ++row) {
        const bool next = EvaluateFilter(rule, row, message);
        result = CombineJoiner(rule.Joiners[row - 1], result, next);
    }
    return result;
}

int TFilterConditions::Today() const { return int(std::floor(FContext.Now ? FContext.Now() : DateTimeUtil::Now())); }

// A message naming an account that isn't found gets null, not the default account. The default
// serves only messages without the X-Account header.
TtwAccount* TFilterConditions::MessageAccount(TmsMessage& message) const
{
    const QString name = GetHeaderField(message.Headers, QStringLiteral("X-Account")).trimmed();
    if (!name.isEmpty())
        return FContext.Accounts ? FContext.Accounts->FindAccount(name) : nullptr;
    return FContext.DefaultAccount ? FContext.DefaultAccount() : nullptr;
}

int TFilterConditions::MessageSize(TmsMessage& message) const
{
    // The recorded size wins if it is above 0. Otherwise the size is the number of characters in
    // headers and body as held here.
    const int recorded = NumberOf(GetHeaderField(message.Headers, QStringLiteral("X-Tavo-ServerSize")));
    if (recorded > 0)
        return recorded;
    return int(GetMessageField(&message, QStringLiteral("%headers%")).size()
               + GetMessageField(&message, QStringLiteral("%body%")).size());
}

// The field name picks the test; a header's value never does.
bool TFilterConditions::EvaluateFilter(TtwFilter& rule, int row, TmsMessage& message)
{
    const QString name = rule.ConditionFields[row].trimmed().toLower();
    const QString& value = rule.ConditionValues[row];
    const bool negated = rule.NotFlags[row];
    const auto is = [&name](const char* macro) { return name.startsWith(QLatin1String(macro)); };
    if (is("%bayes%"))
        return BayesRow(rule, negated, message);
    if (is("%sizeatmost%"))
        return (MessageSize(message) <= NumberOf(value)) != negated;
    if (is("%sizeatleast%"))
        return (MessageSize(message) >= NumberOf(value)) != negated;
    if (is("%junkatmost%"))
        return (JunkScoreOf(message) < NumberOf(value)) != negated;
    if (is("%junkatleast%"))
        return (JunkScoreOf(message) > NumberOf(value)) != negated;
    const int recipients = message.Recipients.Count() + message.CC.Count() + message.BCC.Count();
    if (is("%recipientsatmost%"))
        return (recipients <= NumberOf(value)) != negated;
    if (is("%recipientsatleast%"))
        return (recipients >= NumberOf(value)) != negated;
    const QString mark = GetHeaderField(message.Headers, QStringLiteral("X-Mark")).trimmed();
    // The value may be written with percent signs: "%urgent%" equals a mark of "urgent". Upper and
    // lower case must agree.
    if (is("%markedas%"))
        return !mark.isEmpty() && mark == value.trimmed().remove(u'%');
    // The field name alone decides here; the row's value isn't read.
    if (is("%marked%"))
        return !mark.isEmpty();
    struct TDateField {
        const char* Macro;
        const char* Header;
        int Mode;
    };
    static const TDateField dateFields[] = {
        {"%datebefore%", "Date", dmBefore},          {"%dateafter%", "Date", dmAfter},
        {"%dateon%", "Date", dmOn},                  {"%deliveredbefore%", "Delivery-Date", dmBefore},
        {"%deliveredafter%", "Delivery-Date", dmAfter}, {"%deliveredon%", "Delivery-Date", dmOn},
    };
    // The table gives the header to read and the comparison to make, so a new date test needs only
    // a row there. Date tests end in OtherRow because their value may be a range macro or a plain
    // day.
    for (const TDateField& field : dateFields)
        if (is(field.Macro))
            return OtherRow(rule, row, message, HeaderDate(message, QString::fromLatin1(field.Header)), field.Mode);
    return OtherRow(rule, row, message, 0, dmNone);
}

// A match here means "there is a score to give", not "this is spam". With a threshold of 90 and a
// result of 0.5, probability is 50: the row is not spam, and a JunkBayesGScore of 3 makes the
// first action a score of minus 3. Only a good message with a JunkBayesGScore of 0 yields no
// match, apart from the test being switched off or inactive. NOT swaps the two sides.
bool TFilterConditions::BayesRow(TtwFilter& rule, bool negated, TmsMessage& message)
{
    TProgramSettings* program = FContext.Program;
    IJunkMail* junk = FContext.JunkMail;
    if (!program || !junk || !program->JunkBayesOn || !junk->BayesActive())
        return false;
    junk->SetBayesBias(program->JunkBayesBias);
    const int probability = int(junk->BayesClassifyMessage(message) * 100);
    const int threshold = program->JunkBayesThreshold;
    // The first action is replaced on the caller's rule object, so the score just worked out is
    // what the rule then carries. Changing the order of actions in such a rule would lose whatever
    // stands first.
    rule.ActionKinds[0] = faScore;
    rule.NextActionFlags[0] = false;
    const bool spam = negated ? probability < threshold : probability >= threshold;
    if (spam)
        rule.ActionArguments[0] = FormatScoreText(program->JunkBayesSScore);
    else if (program->JunkBayesGScore != 0)
        rule.ActionArguments[0] = FormatScoreText(-program->JunkBayesGScore);
    else
        return false;
    // Leaves the numbers behind the decision in the rule as readable text. The bias is shown times
    // ten, so 1.5 appears as 15.
    rule.ConditionValues[0] = QStringLiteral("P=%1;T=%2;Bias=%3")
                                  .arg(probability)
                                  .arg(threshold)
                                  .arg(FormatScoreText(int(program->JunkBayesBias * 10)));
    return true;
}

// The order of the tests matters: range macros first, then plain days, then list macros, and the
// text comparison last. The date is 0 for rows that aren't date tests.
bool TFilterConditions::OtherRow(TtwFilter& rule, int row, TmsMessage& message, double date, int mode)
{
    const QString fieldName = rule.ConditionFields[row].trimmed().toLower();
    // The three headers are joined with line breaks, so a name can't be matched across the end of
    // one and the start of the next.
    QString field = fieldName.startsWith(QLatin1String("%recipients%"))
                        ? GetHeaderField(message.Headers, QStringLiteral("To")) + u'\n'
                              + GetHeaderField(message.Headers, QStringLiteral("CC")) + u'\n'
                              + GetHeaderField(message.Headers, QStringLiteral("BCC"))
                        : GetMessageField(&message, rule.ConditionFields[row]);
    const QString& value = rule.ConditionValues[row];
    const bool negated = rule.NotFlags[row];
    const QString lower = value.toLower();
    if (const TDateRangeKind range = RangeMacroAtStart(lower); range >= 0) {
        // Without a date the comparison counts as failed, so the row holds only under NOT.
        if (date <= 0)
            return negated;
        const TDayRange period = DateRangeOf(range, Today());
        return InPeriod(date, mode, period.From, period.To) != negated;
    }
    if (date > 0) {
        // The day is read in the system's short date format, so the same rule text depends on the
        // regional settings. A value that isn't such a day counts as a failed comparison.
        const QDate day = QLocale::system().toDate(value.trimmed(), QLocale::ShortFormat);
        if (!day.isValid())
            return negated;
        return InPeriod(date, mode, DayOf(day), DayOf(day) + 1) != negated;
    }
    const auto listMatch = [&](const QString& file) {
        // An empty field never matches a list. NOT is applied after that, so a negated row holds
        // for an empty field.
        return (!field.isEmpty() && ListFileMatch(field, file, rule.WordCharsOnly == 1)) != negated;
    };
    if (lower.startsWith(QLatin1String("%addressbooks%"))) {
        IAddressBooks* books = AddressBooks();
        return (!field.isEmpty() && books && books->PresentInBooks(GetEmailAddress(field))) != negated;
    }
    if (lower.startsWith(QLatin1String("%exceptsenders%")))
        return listMatch(FContext.ListFiles.ExceptSenders);
    if (lower.startsWith(QLatin1String("%exceptreceivers%")))
        return listMatch(FContext.ListFiles.ExceptReceivers);
    if (lower.startsWith(QLatin1String("%junksenders%")))
        return listMatch(FContext.ListFiles.Senders);
    if (lower.startsWith(QLatin1String("%junksubjects%")))
        return listMatch(FContext.ListFiles.Subjects);
    if (lower.startsWith(QLatin1String("%junkbody%"))) {
        bool applies = false;
        const bool result = JunkBodyRow(rule, row, message, field, applies);
        // When the body list doesn't apply, control leaves this chain and the value is compared as
        // ordinary text below.
        if (applies)
            return result;
    } else if (lower.startsWith(QLatin1String("%file%:\""))) {
        const qsizetype first = value.indexOf(u'"');
        const qsizetype last = value.lastIndexOf(u'"');
        // The name lies between the first and the last quote. With a single quote both positions
        // are equal and the name stays empty, which counts as no match.
        const QString file = last > first ? value.mid(first + 1, last - first - 1) : QString();
        return (!file.isEmpty() && !field.isEmpty() && ListFileMatch(field, file, rule.WordCharsOnly == 1))
               != negated;
    }
    QString wanted = ComparedValue(rule, row, message, field);
    if (rule.WordCharsOnly == 1) {
        // Both sides have to be reduced the same way, or punctuation left in one of them would
        // prevent a match. The field is also told whether the message is HTML.
        wanted = ExtractWordCharacters(wanted, false);
        field = ExtractWordCharacters(field, message.ContentType().contains(QLatin1String("html"), Qt::CaseInsensitive));
    }
    return Contains(field, wanted, rule.MatchCase[row]) != negated;
}

// Scores instead of matching: each fitting entry adds its points, and the result is false whatever
// was found, so the row itself doesn't set off the rule's actions. The flag applies tells the
// caller whether the list was used. For list kind 9 it isn't used while JunkPreFetch is on.
bool TFilterConditions::JunkBodyRow(TtwFilter& rule, int row, TmsMessage& message, const QString& field,
                                    bool& applies)
{
    const QString& file = FContext.ListFiles.Body;
    const bool prefetchJunk = FContext.Program && FContext.Program->JunkPreFetch;
    applies = (FListKind != 9 || !prefetchJunk) && !file.isEmpty() && QFileInfo::exists(file)
              && !field.trimmed().isEmpty();
    if (!applies)
        return false;
    for (const QString& line : FileLines(file)) {
        if (IsComment(line))
            continue;
        const QStringList parts = CommaTextToList(line);
        // An entry is a text and its points. The line "free offer",5 adds 5 to a score of 10,
        // giving 15; a line with another number of parts is passed over, and points that aren't a
        // number read as 0 and add nothing.
        if (parts.size() != 2)
            continue;
        const int points = parts[1].trimmed().toInt();
        // NOT works on each entry, so a negated row adds points for every entry the field lacks.
        const bool match = Contains(field, parts[0], rule.MatchCase[row]) != rule.NotFlags[row];
        if (!match || points == 0)
            continue;
        SetJunkScore(message, JunkScoreOf(message) + points);
        AddHeaderLine(message.Headers, QStringLiteral("X-Tavo-Score-Detail"),
                      (points >= 1 ? FormatScoreText(points) : QString::number(points)) + u' '
                          + rule.GetSummary().toUpper() + QStringLiteral(" \"") + parts[0] + QStringLiteral("\" (")
                          + rule.GetDescription() + u')');
    }
    return false;
}

QString TFilterConditions::ComparedValue(const TtwFilter& rule, int row, TmsMessage& message, const QString& field)
{
    QString value = rule.ConditionValues[row];
    if (HasValueForm(value, QStringLiteral("%header%:")))
        value = field.trimmed();
    // The field is compared with its own upper-case form. With MatchCase on, "SALE" matches and
    // "Sale" doesn't; with it off, both match.
    if (HasValueForm(value, QStringLiteral("%uppercase%:")))
        value = field.trimmed().toUpper();
    if (HasValueForm(value, QStringLiteral("%lowercase%:")))
        value = field.trimmed().toLower();
    const QString key = value.trimmed().toLower();
    if (key == QLatin1String("%email%") || key == QLatin1String("%replyto%")) {
        const TtwAccount* account = MessageAccount(message);
        const QString address = !account ? QString() : key == QLatin1String("%email%") ? account->Email : account->ReplyTo;
        // An account without the address gets a text that shouldn't occur in mail, so the row
        // fails, or holds under NOT.
        value = address.isEmpty() ? Unfindable() : address;
    }
    return value;
}
