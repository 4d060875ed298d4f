/*
 * Describes scheduled events as rich text for a list and converts between event actions and their
 * positions in a choice box. EventItemText builds the description from the action, its target, the
 * folder and, for timed events, the next run; user text is escaped where it is inserted as plain
 * text.
 */
#include "automation/CEventItems.h"

#include "automation/CtwFilter.h"
#include "foundation/FListFillers.h"

#include <QLocale>

namespace {

// The position in this array is the entry number, so its order must match the choice box.
const TEventAction kEntryActions[] = {eaRunFilterList, eaRunFilterRule, eaRunScript,  eaLaunch,
                                      eaCheckMail,     eaSendQueued,    eaShowText};
constexpr int kJunkList = 8;

QString Bold(const QString& text) { return QStringLiteral("<b>") + text + QStringLiteral("</b>"); }

QString TargetText(const TtwEvent& event)
{
    switch (event.Action) {
    case eaRunFilterList:
        return FilterListCaptionOf(event.Target);
    case eaRunFilterRule: {
        // The target holds a whole rule as one line; only its first condition and first action are
        // shown.
        TtwFilter rule;
        rule.LoadFromLine(event.Target.trimmed());
        return QStringLiteral("<br>") + rule.GetFieldCaption(0).toHtmlEscaped() + QStringLiteral(", ") +
               rule.ConditionValues[0].toHtmlEscaped() + QStringLiteral(", ") + rule.GetActionCaption(0).toHtmlEscaped();
    }
    default:
        return event.Target.toHtmlEscaped();
    }
}

QString NextRunText(const TtwEvent& event, TDateTime today)
{
    const QDateTime next = DateTimeUtil::ToQDateTime(event.NextRun, QTimeZone::utc());
    const QLocale locale;
    // A run due today shows its time, one on another day only its date.
    QString text = DateTimeUtil::DatePart(event.NextRun) == DateTimeUtil::DatePart(today)
                       ? locale.toString(next.time(), QLocale::ShortFormat)
                       : locale.toString(next.date(), QLocale::ShortFormat);
    if (event.Repeating)
        text += QStringLiteral(", every ") + EventIntervalText(event);
    return text;
}

} // namespace

QString EventItemText(const TtwEvent& event, TDateTime today)
{
    QString text = QStringLiteral("<html>") + Bold(EventActionCaption(event)) + QStringLiteral(": ") + TargetText(event);
    if (!event.Folder.isEmpty()) {
        text += QStringLiteral("<br>") + Bold(QStringLiteral("Folder")) + QStringLiteral(": ") + event.Folder.toHtmlEscaped();
        if (event.IncludeSubfolders)
            text += QStringLiteral(", include sub-folders");
    }
    if (event.Kind == TEventKind::OnTime)
        text += QStringLiteral("<br>") + Bold(QStringLiteral("Next run")) + QStringLiteral(": ") + NextRunText(event, today);
    return text;
}

int EventActionEntry(TEventAction action)
{
    for (int entry = 0; entry < int(std::size(kEntryActions)); ++entry)
        if (kEntryActions[entry] == action)
            return entry;
    // An action not in the table falls back to entry 0, the filter list, just as
    // EventActionOfEntry does for a bad entry.
    return 0;
}

TEventAction EventActionOfEntry(int entry)
{
    return entry >= 0 && entry < int(std::size(kEntryActions)) ? kEntryActions[entry] : eaRunFilterList;
}

QString FilterListCaptionOf(const QString& target)
{
    QStringList captions;
    FillFilterSetCaptions(captions);
    bool ok = false;
    const int list = target.trimmed().toInt(&ok);
    // The junk list is tested first because its name is not taken from the captions. "8" gives the
    // junk name, "2" the third caption, and "abc" or a number out of range the first caption, or
    // an empty text when there are none.
    if (ok && list == kJunkList)
        return QStringLiteral("Junk Mail filters");
    return ok && list >= 0 && list < captions.size() ? captions[list] : captions.value(0);
}
