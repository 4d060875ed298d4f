/*
 * Turns events into comma lines and back, and decides when a timed event runs. LoadFromLine splits
 * a line once and picks its fields by position; SaveToLine writes the same 26 positions, so both
 * must change together. TtwEvents owns the events and reads or writes the whole file at once.
 * InSync is the state its methods share: edits and due runs clear it, a load or a successful save
 * sets it. The list's IsDue adds logging and this bookkeeping to the event's own IsDue, which
 * moves LastRun and NextRun.
 */
#include "automation/CEvents.h"

#include "foundation/CCommaText.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CTranslate.h"

#include <QDate>
#include <QFile>
#include <cmath>

namespace {

// The kind of an empty or unknown code field: no kind, so OnTime.
constexpr int kNoKindCode = 100;

// Indexed by the value of TEventKind, so the order must follow that enumeration.
const char* const kKindNames[kEventKindCount] = {
    "OnTime", "OnStart", "OnQuit", "OnAdd", "OnDisplay", "OnCompose", "OnReply", "OnReplyAll", "OnForward",
    "OnForwardAtt", "OnBounce", "OnComposeEdit", "OnReplyEdit", "OnReplyAllEdit", "OnForwardEdit",
    "OnForwardAttEdit", "OnBounceEdit",
};

// Longer names first, so "[OnReplyAllEdit]" is not taken for OnReply.
const TEventKind kNameOrder[kEventKindCount] = {
    TEventKind::OnTime, TEventKind::OnStart, TEventKind::OnQuit, TEventKind::OnAdd, TEventKind::OnDisplay,
    TEventKind::OnComposeEdit, TEventKind::OnReplyEdit, TEventKind::OnReplyAllEdit, TEventKind::OnForwardEdit,
    TEventKind::OnForwardAttEdit, TEventKind::OnBounceEdit, TEventKind::OnCompose, TEventKind::OnReplyAll,
    TEventKind::OnReply, TEventKind::OnForwardAtt, TEventKind::OnForward, TEventKind::OnBounce,
};

// Indexed by the value of TEventAction, 0 to 6. The macro only marks the words for translation;
// EventActionCaption passes them to SorlaTr when they are needed.
const char* const kActionCaptions[] = {
    QT_TRANSLATE_NOOP("Sorla", "Filter"),        QT_TRANSLATE_NOOP("Sorla", "Run script"),
    QT_TRANSLATE_NOOP("Sorla", "Launch application"), QT_TRANSLATE_NOOP("Sorla", "Check mail"),
    QT_TRANSLATE_NOOP("Sorla", "Send queued"),   QT_TRANSLATE_NOOP("Sorla", "Display dialog"),
    QT_TRANSLATE_NOOP("Sorla", "Single filter"),
};

const char* const kUnitWords[] = {"second", "minute", "hour", "day", "week", "month", "year"};
constexpr int kUnitCount = 7;
// A month has no fixed length, so UnitDays treats this unit apart and does not use its 0 in kDays.
constexpr int kMonthUnit = 5;

// Splits at commas only: a field that starts with a quote is unquoted (a
// doubled quote stands for one), blanks stay, a final comma adds an empty field.
QStringList SplitAtCommas(const QString& line)
{
    // Each pass takes one field and the comma after it. The line a,"b ""c""", gives a, then b "c",
    // then an empty field. An empty line gives no fields, and a quote left open runs to the end of
    // the line.
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        QString field;
        if (line[i] == u'"') {
            for (++i; i < n; ++i) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"')
                        ++i;
                    else {
                        ++i;
                        break;
                    }
                }
                field += line[i];
            }
        } else {
            const qsizetype comma = line.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            field = line.mid(i, end - i);
            i = end;
        }
        fields << field;
        if (i < n && line[i] == u',') {
            ++i;
            if (i == n)
                fields << QString();
        }
    }
    return fields;
}

QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Dates go out with "." whatever the locale, in 15 significant digits.
QString Number(double value) { return QString::number(value, 'g', 15); }

QString Lines(const QString& text)
{
    // Splitting an empty text would give a list of one empty line, so empty text is written as an
    // empty field instead.
    return text.isEmpty() ? QString() : ListToCommaText(text.split(u'\n'));
}

QString Lines(const QStringList& lines) { return ListToCommaText(lines); }

QStringList TrimmedLines(const QString& field)
{
    QStringList lines = CommaTextToList(field);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

// Gives typed access to the fields of one line. A line with fewer fields still loads: a missing
// text is empty, a missing flag is true, a missing integer takes the caller's fallback and a
// missing real is 0.
class TLineReader {
public:
    explicit TLineReader(const QString& line) : FFields(SplitAtCommas(line)) {}

    QString Text(int field) const { return field < FFields.size() ? FFields[field] : QString(); }
    bool Flag(int field) const
    {
        const QString text = Text(field).trimmed().toLower();
        // Only these four words, in either case and with blanks around them, mean false; an empty
        // field therefore reads as true.
        return text != u"0" && text != u"false" && text != u"off" && text != u"no";
    }
    qint64 Integer(int field, qint64 fallback) const
    {
        bool ok = false;
        const qint64 value = Text(field).trimmed().toLongLong(&ok);
        return ok ? value : fallback;
    }
    // "." or ",": a file written under another locale still reads.
    double Real(int field) const
    {
        bool ok = false;
        const double value = Text(field).trimmed().replace(u',', u'.').toDouble(&ok);
        return ok && std::isfinite(value) ? value : 0;
    }

private:
    QStringList FFields;
};

int DaysInMonthOf(TDateTime when)
{
    return DateTimeUtil::ToQDateTime(when, QTimeZone::utc()).date().daysInMonth();
}

// Days of one unit; 0 when the unit is not one.
double UnitDays(int unit, TDateTime nextRun)
{
    static const double kDays[kUnitCount] = {1.0 / 86400, 1.0 / 1440, 1.0 / 24, 1, 7, 0, 365};
    if (unit < 0 || unit >= kUnitCount)
        return 0;
    // The month's length is that of the month nextRun falls in, 28 to 31 days. A year counts as
    // 365 days, leap year or not.
    return unit == kMonthUnit ? DaysInMonthOf(nextRun) : kDays[unit];
}

} // namespace

void TtwEvent::Clear(TDateTime now)
{
    *this = TtwEvent(now);
}

QString TtwEvent::SaveToLine() const
{
    // Target, Folder, Lines5 and List18 are comma texts within the comma line. The inner list is
    // built first and the outer call then quotes it as one field, which keeps an event with
    // several target lines on one line of the file.
    const TEventCarried& c = Carried;
    const QStringList fields = {
        c.Text0, QString::number(int(Action)), Lines(Target), QString::number(c.Colour), Flag(c.Flag4),
        Lines(c.Lines5), Flag(Enabled), QString::number(IntervalUnit), QString::number(IntervalCount),
        Flag(Repeating), c.Text10, QString::number(GetKindCode()), Lines(Folder), Flag(IncludeSubfolders),
        Flag(c.Flag14), c.Text15, Flag(c.Flag16), c.Text17, c.List18.isEmpty() ? QString() : Lines(c.List18),
        Number(c.Date19), Number(LastRun), Number(NextRun), Number(c.Date22), QString::number(c.Number23),
        c.Text24, c.Text25,
    };
    return ListToCommaText(fields);
}

void TtwEvent::LoadFromLine(const QString& line)
{
    const TLineReader r(line);
    TEventCarried& c = Carried;
    c.Text0 = r.Text(0);
    // The cast keeps the low byte, so a stored 300 becomes 44. EventActionCaption therefore has to
    // cope with values beyond its captions.
    Action = TEventAction(quint8(r.Integer(1, 0)));
    Target = TrimmedLines(r.Text(2)).join(u'\n');
    c.Colour = qint32(r.Integer(3, kButtonFaceColour));
    c.Flag4 = r.Flag(4);
    c.Lines5 = TrimmedLines(r.Text(5));
    Enabled = r.Flag(6);
    IntervalUnit = quint8(r.Integer(7, 0));
    IntervalCount = qint32(r.Integer(8, 5));
    Repeating = r.Flag(9);
    c.Text10 = r.Text(10);
    SetKindCode(int(r.Integer(11, kNoKindCode)));
    Folder = TrimmedLines(r.Text(12)).join(u'\n');
    IncludeSubfolders = r.Flag(13);
    c.Flag14 = r.Flag(14);
    c.Text15 = r.Text(15);
    c.Flag16 = r.Flag(16);
    c.Text17 = r.Text(17);
    // Unlike the fields read through TrimmedLines, these entries keep the blanks around them.
    c.List18 = CommaTextToList(r.Text(18));
    c.Date19 = r.Real(19);
    LastRun = r.Real(20);
    // A missing or unreadable date replaces the constructor's "one hour from now" with 0, and
    // IsDue takes 0 as no run planned.
    NextRun = r.Real(21);
    c.Date22 = r.Real(22);
    c.Number23 = qint32(r.Integer(23, 0));
    c.Text24 = r.Text(24);
    c.Text25 = r.Text(25);
}

void TtwEvent::SetKindCode(int code)
{
    Kind = TEventKind::OnTime;
    for (int k = 0; k < kEventKindCount; ++k)
        if (EventKindCode(TEventKind(k)) == code)
            Kind = TEventKind(k);
}

void TtwEvent::SetKindByName(const QString& text)
{
    Kind = TEventKind::OnTime;
    // The first name found anywhere in the text wins, whatever its case, which is why kNameOrder
    // and not the order of the enumeration is used. Text without a known name leaves OnTime.
    for (TEventKind kind : kNameOrder)
        if (text.contains(EventKindName(kind), Qt::CaseInsensitive)) {
            Kind = kind;
            return;
        }
}

bool TtwEvent::HasNoStep() const
{
    // True for a count of 0 or less and for a unit past the table, such as 7. An event that does
    // not repeat needs no step and gives false.
    return Repeating && (IntervalCount < 1 || UnitDays(IntervalUnit, NextRun) <= 0);
}

// Missed runs are not made up: an event due several times over runs once.
bool TtwEvent::IsDue(TDateTime now)
{
    if (!Enabled || NextRun == 0)
        return false;
    // A single event runs once: LastRun above 0 blocks it from then on, even after a reload. Fired
    // lets RemoveFired drop it from the list.
    if (!Repeating) {
        if (LastRun > 0 || now < NextRun)
            return false;
        LastRun = now;
        Fired = true;
        return true;
    }
    // HasNoStep must be tested before the lines below, since a step of 0 would divide by zero and
    // keep the loop from ending.
    if (HasNoStep() || now < NextRun)
        return false;
    const double step = IntervalCount * UnitDays(IntervalUnit, NextRun);
    LastRun = now;
    // Jumps over the missed runs in one go. With a step of 5 minutes, NextRun 10:00 and now 10:12,
    // floor(12 / 5) is 2, so NextRun becomes 10:10 and the loop moves it to 10:15. At exactly
    // 10:00 the jump is 0 and the loop gives 10:05.
    NextRun += std::floor((now - NextRun) / step) * step;
    while (NextRun <= now)
        NextRun += step;
    return true;
}

QString EventKindName(TEventKind kind) { return QString::fromLatin1(kKindNames[int(kind)]); }

QString EventActionCaption(const TtwEvent& event)
{
    const int action = int(event.Action);
    return action < int(std::size(kActionCaptions)) ? SorlaTr(kActionCaptions[action]) : QString();
}

QString EventIntervalText(const TtwEvent& event)
{
    if (!event.Repeating)
        return QString();
    // A unit outside the table is shown with the first word. Count 5 with unit 1 gives "5
    // minutes", count 1 gives "1 minute".
    const int unit = event.IntervalUnit < kUnitCount ? event.IntervalUnit : 0;
    QString text = QString::number(event.IntervalCount) + u' ' + QString::fromLatin1(kUnitWords[unit]);
    if (event.IntervalCount > 1)
        text += u's';
    return text;
}

TtwEvents::TtwEvents(const QString& fileName) : FileName(fileName) { LoadFromFile(); }

int TtwEvents::IndexOf(const TtwEvent* event) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == event)
            return int(i);
    return -1;
}

bool TtwEvents::LoadFromFile()
{
    // The old events are destroyed even when the file then fails to open, so pointers from Items
    // or Add do not outlive a load. A missing file leaves an empty list that counts as in sync.
    FItems.clear();
    InSync = true;
    QFile file(FileName);
    if (FileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // The last line end ends a line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        auto event = std::make_unique<TtwEvent>();
        event->LoadFromLine(line);
        FItems.push_back(std::move(event));
    }
    return true;
}

bool TtwEvents::SaveToFile(QString* error)
{
    QByteArray data;
    for (const auto& event : FItems)
        data += event->SaveToLine().toUtf8() + "\r\n";
    // On failure InSync stays as it was, so a changed list is tried again by the next
    // SaveIfChanged.
    const bool saved = ReplaceFile(FileName, data, error);
    if (saved)
        InSync = true;
    return saved;
}

void TtwEvents::Clear()
{
    FItems.clear();
    InSync = false;
}

void TtwEvents::Assign(const TtwEvents* source)
{
    // The source must be another list, because this one is emptied before the copy. The events are
    // copied one by one and share nothing with the source; FileName and OnLog stay this list's
    // own. A null source leaves the list empty and marked as changed.
    Clear();
    if (!source)
        return;
    for (const auto& event : source->FItems)
        FItems.push_back(std::make_unique<TtwEvent>(*event));
}

TtwEvent* TtwEvents::Add(std::unique_ptr<TtwEvent> event)
{
    // The list takes ownership, and the event must not be null because saving and the due test
    // dereference it. The returned pointer stays valid while the list grows, since the vector
    // moves only the owning pointers.
    FItems.push_back(std::move(event));
    InSync = false;
    return FItems.back().get();
}

void TtwEvents::Delete(TtwEvent* event)
{
    // Looks for the same object, not an equal one; a pointer that is not in the list changes
    // nothing. Afterwards the caller's pointer is dangling.
    const int index = IndexOf(event);
    if (index < 0)
        return;
    FItems.erase(FItems.begin() + index);
    InSync = false;
}

void TtwEvents::RemoveFired()
{
    // Removal shifts the indexes of later events, so this belongs after a walk over the list, not
    // inside it.
    if (std::erase_if(FItems, [](const auto& event) { return event->Fired; }) > 0)
        InSync = false;
}

bool TtwEvents::IsDue(int index, TDateTime now)
{
    TtwEvent& event = *Items(index);
    // The flag is set even without a listener, so each event is reported at most once however
    // often it is tested.
    if (event.Enabled && event.HasNoStep() && !event.NoStepLogged) {
        event.NoStepLogged = true;
        if (OnLog)
            OnLog(QStringLiteral("  Event never runs: it repeats every %1 of unit %2")
                      .arg(event.IntervalCount)
                      .arg(event.IntervalUnit));
    }
    const bool due = event.IsDue(now);
    // A due run has moved LastRun, which is stored in the file, so the list needs saving.
    if (due)
        InSync = false;
    return due;
}
