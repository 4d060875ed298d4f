/*
 * Keeps the planner's events in memory, reads them from an INI file and writes them back as INI
 * text. Items owns the events, and other code holds plain pointers that die with them. Both
 * loading and adding by hand go through AddEvent, and FAdding tells EditEvent that it was called
 * from there. The view, the clock and the callbacks are optional and tested before use.
 */
#include "shell/CPlannerEvents.h"

#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FProcs.h"
#include "foundation/FtwCommon.h"
#include "foundation/IUiPrompts.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr int kFirstYear = 2004;
constexpr int kLastYear = 2100;
constexpr int kFallbackYear = 2005;

// Day numbers count from 30 December 1899, so 36526 is 1 January 2000. DaysOfDate is the inverse,
// and both must keep the same base date.
QDate DateOfDays(int days) { return QDate(1899, 12, 30).addDays(days); }
int DaysOfDate(const QDate& date) { return int(QDate(1899, 12, 30).daysTo(date)); }

QString DateText(int days) { return QLocale().toString(DateOfDays(days), QLocale::ShortFormat); }

// The whole-day number, else the date text; false when neither reads.
bool ReadDate(const TIniFile32& ini, const QString& section, const QString& key, int* days)
{
    *days = ini.ReadInteger(section, key + QStringLiteral("Int"), 0);
    // The number is preferred because it reads the same under any locale, while the text below
    // depends on the current one. Zero stands for a missing number, so it leads to the text too.
    if (*days != 0)
        return true;
    const QDate date = QLocale().toDate(ini.ReadString(section, key, QString()), QLocale::ShortFormat);
    if (!date.isValid())
        return false;
    *days = DaysOfDate(date);
    return true;
}

QString SectionText(const TPlannerEvent& e)
{
    QString text;
    const auto key = [&](const char* name, const QString& value) {
        text += QLatin1String(name) + QLatin1Char('=') + value + QStringLiteral("\r\n");
    };
    // The start year and the identifier form the section name, for example [2024-45292-5].
    text += QStringLiteral("[%1-%2]\r\n").arg(DateOfDays(e.StartDate).year()).arg(e.EventID);
    key("EventID", e.EventID);
    key("Description", e.Description);
    key("StartDateInt", QString::number(e.StartDate));
    key("EndDateInt", QString::number(e.EndDate));
    key("StartDate", DateText(e.StartDate));
    key("EndDate", DateText(e.EndDate));
    key("EventTypeIndex", QString::number(e.EventTypeIndex));
    key("EventCategory", e.EventCategory);
    key("Confidential", e.Confidential ? QStringLiteral("1") : QStringLiteral("0"));
    // LoadPlannerEvents decodes this again, also by way of UTF-8, so the two ends have to change
    // together.
    key("Notes", QString::fromUtf8(EncodeQuotedPrintableText(e.Notes.toUtf8(), 0, false)));
    return text;
}

} // namespace

const char* const kStartAfterEndText = "Starting date cannot be after ending date!";

QString PlannerEventID(TDateTime now)
{
    const int days = DateTimeUtil::DatePart(now);
    // The identifier is the day number, a dash and the digits after the decimal point: noon on day
    // 45292 gives "45292-5". Exact midnight has no point, and nothing follows the dash.
    const QString fraction = QString::number(DateTimeUtil::TimePart(now), 'g', 15);
    const qsizetype point = fraction.indexOf(QLatin1Char('.'));
    const QString digits = point < 0 ? QString() : fraction.mid(point + 1, 20);
    return QString::number(days) + QLatin1Char('-') + digits;
}

int TPlannerEvents::IndexOf(const TPlannerEvent* event) const
{
    // Compares addresses, not contents, so two events with equal fields remain distinct; null
    // gives -1.
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].get() == event)
            return int(i);
    return -1;
}

void TPlannerEvents::Repaint() const
{
    if (View)
        View->Repaint();
}

void TPlannerEvents::SetEventTypeIndex(TPlannerEvent& event, int index) const
{
    event.EventTypeIndex = index;
    TColor color = 0;
    // The colour changes only if the view has one for this type; otherwise the event keeps its
    // present colour.
    if (View && View->EventTypeColor(index, color))
        event.Color = color;
}

TPlannerEvent* TPlannerEvents::AddEvent(int typeIndex, const QString& eventID, int startDate, int endDate,
                                        bool showEditor)
{
    // Refused before anything is added. Equal dates pass, as an event may last a single day.
    if (startDate > endDate) {
        UiPrompts().ShowMessage(QString::fromLatin1(kStartAfterEndText), TMessageKind::Error);
        return nullptr;
    }
    bool canCreate = true;
    // The callback can veto the new event by clearing the flag it is given.
    if (OnPlannerEventBeforeNew)
        OnPlannerEventBeforeNew(canCreate);
    if (!canCreate)
        return nullptr;
    // While this is set, EditEvent skips the before-edit callback, as the before-new one has
    // already been asked. It must be reset on every way out, including the exception path.
    FAdding = true;
    TPlannerEvent* event = nullptr;
    try {
        // The event joins the list before the editor opens. It lives on the heap, so its pointer
        // stays valid when the vector grows.
        Items.push_back(std::make_unique<TPlannerEvent>());
        event = Items.back().get();
        event->EventID = eventID.isEmpty() ? PlannerEventID(Clock ? Clock() : DateTimeUtil::Now()) : eventID;
        // A type of -1 means the one selected in the view; a negative selection, or no view at
        // all, becomes 0.
        if (typeIndex == -1)
            typeIndex = View ? qMax(0, View->SelectedEventType()) : 0;
        SetEventTypeIndex(*event, typeIndex);
        event->StartDate = startDate;
        event->EndDate = endDate;
        // When the editor is wanted but there is no view, EditEvent returns false and the new
        // event is removed again, just as when the editor is cancelled.
        if (!showEditor || EditEvent(event)) {
            if (View)
                View->SetSelectedEvent(event);
            Repaint();
        } else {
            Delete(event);
            event = nullptr;
            Repaint();
        }
    } catch (...) {
        FAdding = false;
        if (View)
            View->ClearDaySelection();
        throw;
    }
    FAdding = false;
    if (View)
        View->ClearDaySelection();
    return event;
}

bool TPlannerEvents::EditEvent(TPlannerEvent* event)
{
    if (!event)
        return false;
    if (!FAdding) {
        bool canEdit = true;
        if (OnPlannerEventBeforeEdit)
            OnPlannerEventBeforeEdit(canEdit);
        if (!canEdit)
            return false;
    }
    if (!View || !View->ShowEventEditor(*event))
        return false;
    Repaint();
    return true;
}

void TPlannerEvents::Delete(TPlannerEvent* event)
{
    const int index = IndexOf(event);
    // Erasing destroys the event, so the caller's pointer is dead afterwards. A null pointer or
    // one not in the list is ignored.
    if (index >= 0)
        Items.erase(Items.begin() + index);
}

void TPlannerEvents::LoadPlannerEvents(const QString& fileName, TDateTime today)
{
    // Freed events must not stay selected in the view.
    if (View)
        View->SetSelectedEvent(nullptr);
    Items.clear();
    Repaint();
    const int year = DateOfDays(DateTimeUtil::DatePart(today)).year();
    // Years from 2004 to 2100 are taken as they are; any other becomes 2005.
    Year = year >= kFirstYear && year <= kLastYear ? year : kFallbackYear;
    const TIniFile32 ini(fileName);
    QStringList sections;
    ini.ReadSections(sections);
    // A section without an identifier or a type takes the previous one's.
    QString id;
    int type = -1;
    for (const QString& section : sections) {
        id = ini.ReadString(section, QStringLiteral("EventID"), id);
        type = ini.ReadInteger(section, QStringLiteral("EventTypeIndex"), type);
        int start = 0;
        int end = 0;
        // The identifier and type were read before this test, so even a skipped section hands them
        // on to the next one.
        if (!ReadDate(ini, section, QStringLiteral("StartDate"), &start) ||
            !ReadDate(ini, section, QStringLiteral("EndDate"), &end)) {
            Debug(QStringLiteral("  Planner event skipped, its date does not read: [%1]").arg(section));
            continue;
        }
        TPlannerEvent* e = AddEvent(type, id, start, end, false);
        if (!e) {
            Debug(QStringLiteral("  Planner event skipped, it was refused: [%1]").arg(section));
            continue;
        }
        // The event is already in the list, and the fields are filled in afterwards; a missing key
        // keeps the new event's own value.
        e->EventCategory = ini.ReadString(section, QStringLiteral("EventCategory"), e->EventCategory);
        e->Description = ini.ReadString(section, QStringLiteral("Description"), e->Description);
        e->Confidential = ini.ReadBool(section, QStringLiteral("Confidential"), e->Confidential);
        e->Notes = QString::fromUtf8(
            DecodeQuotedPrintableText(ini.ReadString(section, QStringLiteral("Notes"), QString()).toUtf8()));
    }
}

void TPlannerEvents::Debug(const QString& line) const
{
    if (OnDebug)
        OnDebug(line);
}

bool TPlannerEvents::SavePlannerEvents(const QString& fileName, bool backup, QString* error) const
{
    if (backup && QFileInfo(fileName).isFile()) {
        const QString copy = BackupFileName(fileName);
        // QFile::copy does not overwrite, so an earlier backup has to go first. If the copy then
        // fails, the save stops and the planner file stays as it was.
        QFile::remove(copy);
        if (!QFile::copy(fileName, copy)) {
            if (error)
                *error = QStringLiteral("the backup copy \"%1\" could not be made").arg(copy);
            return false;
        }
    }
    QString text;
    for (const auto& e : Items)
        text += SectionText(*e);
    // The full text is built before the file is touched; with no events it is empty.
    return ReplaceFile(fileName, text.toUtf8(), error);
}
