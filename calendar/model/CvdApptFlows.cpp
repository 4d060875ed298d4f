// Adding, opening and deleting appointments on behalf of the views: which
// questions the user is asked, and which verbs each change leaves for storage.
#include "calendar/model/CvdAppointments.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdRecurrence.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/IvdDayView.h"

#include <cmath>

namespace {

// The outcome of the questions in DeleteAppointment. It decides which verb storage gets and
// whether one item, its shared copies or the whole rule goes.
enum TDeleteChoice { dcSingle, dcThisOnly, dcAllCalendars, dcOccurrence, dcSeries };

const char* const kReadonlyDelete = "You cannot delete a read-only item!";

void Relayout(IDayViewGrid* grid)
{
    if (grid)
        grid->LayoutChanged();
}

} // namespace

// Every adding path here goes through this method, so a new item may already carry template values
// before the caller assigns its own.
TvdCustomEvent* TvdAppointments::NewItem()
{
    auto* item = static_cast<TvdAppointment*>(TvdCustomEvents::NewItem());
    item->EditState = esNormal;
    // Items created while data is loading stay blank, so the template cannot mix its values into
    // stored ones.
    if (!Templates || IsDataLoading())
        return item;
    TvdTemplateAppointment* active = Templates->CurrentTemplate();
    if (!active)
        return item;
    item->Assign(*active);
    // The template's name stands in for a missing subject, and its duration is set explicitly when
    // Assign leaves none.
    if (item->Subject().isEmpty())
        item->SetSubject(active->TemplateName);
    if (item->DurationMinutes() == 0)
        item->SetDurationMinutes(active->DurationMinutes());
    return item;
}

// A list of templates is not enough; one of them has to be current.
bool TvdAppointments::HasTemplates() const
{
    return Templates && Templates->CurrentTemplate();
}

// The veto, the conflict check and the choice of share targets all come before NewItem, so those
// exits leave nothing behind. After that only a cancelled editor returns null, and KeepAfterEditor
// has then removed the item.
TvdAppointment* TvdAppointments::AddAppointment(const QString& startTime, const QString& endTime, bool checkConflict,
                                                bool share, int templateIndex, bool useTemplate, bool allDay,
                                                bool edit, const QString& eventTypeName, const QString& subject,
                                                TDateTime endDate, TDateTime startDate)
{
    bool canCreate = true;
    DoBeforeCreate(canCreate);
    if (!canCreate)
        return nullptr;
    // A text that gives no time leaves the optional empty, and the plain date passed in is used
    // for the checks instead.
    const std::optional<TDateTime> start = TryApplyTimeText(startTime, startDate);
    const std::optional<TDateTime> end = TryApplyTimeText(endTime, endDate);
    if (checkConflict && CheckConflict(nullptr, allDay, start.value_or(startDate), end.value_or(endDate), nullptr,
                                       false)
                             .Conflict)
        return nullptr;
    TvdResourceList targets;
    int shareMode = smAllResources;
    int conflictResult = crIgnore;
    // The user picks the targets before the item is made, but they are used only at the end, once
    // the editor has been accepted.
    if (share
        && !ChooseShareTargets(targets, shareMode, false, edit, conflictResult, start.value_or(startDate),
                               end.value_or(endDate)))
        return nullptr;
    auto* item = static_cast<TvdAppointment*>(NewItem());
    // SharedCopies matches on this ID and treats an empty one as unshared, so it has to be set
    // before the item is handed to ShareToResources.
    if (share)
        item->ShareID = NewEventID();
    if (!endTime.isEmpty())
        item->SetEndTime(endTime);
    if (!startTime.isEmpty())
        item->SetStartTime(startTime);
    item->SetEndDate(endDate);
    item->SetStartDate(startDate);
    // The passed type and subject count only when no template is in play. templateIndex is merely
    // compared with -1; the template itself is whichever is current when NewItem runs, so it must
    // be picked beforehand.
    if (!useTemplate || (templateIndex == -1 && !HasTemplates())) {
        item->SetEventTypeName(eventTypeName);
        item->ApplyEventType();
        if (!subject.isEmpty())
            item->SetSubject(subject);
    }
    // An item already made all-day by its template or event type stays so, even when allDay is
    // false.
    if (!item->AllDay())
        item->SetAllDay(allDay);
    // With a template the item's duration overrides the end time passed in: a start at 9:00
    // (0.375) with 90 minutes (0.0625) ends at 0.4375, which is 10:30.
    if (useTemplate && HasTemplates() && item->DurationMinutes() != 0 && start)
        item->SetEndTime(FormatTimeText(QString(), *start + item->DurationMinutes() / 1440.0));
    if (!KeepAfterEditor(item, edit))
        return nullptr;
    DoAfterCreate(item);
    if (share)
        ShareToResources(item, &targets, shareMode, conflictResult);
    return item;
}

// Rounds up to a slot boundary; a moment already on one stays. With two slots per hour, 9:10 is
// 18.33 half hours into the day, becomes 19 and gives 9:30.
TDateTime TvdAppointments::NextSlotStart(TDateTime moment) const
{
    // At least one slot per hour, so the division below cannot be by zero.
    const int slots = std::max(1, SlotsPerHour(Intervals()));
    // Rounding to a thousandth of a slot first absorbs floating-point noise; otherwise 18.0000001
    // would be pushed up to 19.
    const double slotsSoFar = std::ceil(std::round(moment * 24 * slots * 1000) / 1000);
    return slotsSoFar / (24.0 * slots);
}

TvdAppointment* TvdAppointments::AddAppointmentForDuration(const QString& startTime, int minutes,
                                                           bool checkConflict, bool share, int templateIndex,
                                                           bool useTemplate, bool allDay, bool edit,
                                                           const QString& eventTypeName, const QString& subject,
                                                           TDateTime startDate)
{
    // Days and minutes are added as one number, then split into date and time of day so that the
    // end may fall on a later day: 23:30 plus 60 minutes gives the next day's date and 00:30.
    const TDateTime end = TryApplyTimeText(startTime, startDate).value_or(startDate) + minutes / 1440.0;
    return AddAppointment(startTime, FormatTimeText(QString(), end - std::floor(end)), checkConflict, share,
                          templateIndex, useTemplate, allDay, edit, eventTypeName, subject, std::floor(end),
                          startDate);
}

// False means the item has been deleted, so callers must drop their pointer. Without edit the item
// is kept unasked.
bool TvdAppointments::KeepAfterEditor(TvdAppointment* item, bool edit)
{
    if (edit) {
        // Tells OpenAppointment that the item is new, which makes it skip the edit events.
        item->EditState = esNewInEditor;
        if (!item->Edit()) {
            Delete(IndexOf(item));
            return false;
        }
    }
    item->EditState = esNormal;
    // Inside an update the relayout is left out here.
    if (!Updating())
        Relayout(Grid());
    return true;
}

bool TvdAppointments::Cut(TvdAppointment* item)
{
    IDayViewGrid* grid = Grid();
    if (!grid || !item || !CopyToClipboard(item))
        return false;
    TvdCustomEvents* clipboard = Clipboard();
    // The copy is made before the deletion, so a refused or cancelled deletion takes the last
    // clipboard entry off again. No plain confirmation is asked, but the shared and recurring
    // questions still are.
    if (!DeleteAppointment(grid->SelectedAppointment(), false, false) && clipboard && clipboard->Count() > 0)
        clipboard->Delete(clipboard->Count() - 1);
    return false;
}

// Returns true when the changes are to be kept. The editing flag and the view's busy state last
// for the whole call, dialogs included.
bool TvdAppointments::OpenAppointment(TvdAppointment* item)
{
    if (!item)
        return false;
    IDayViewGrid* grid = Grid();
    IDayViewControl* view = grid ? grid->ViewControl() : nullptr;
    item->TvdCollectionItem::SetEditing(true);
    if (view)
        view->SetBusy(true);
    const bool isNew = item->EditState == esNewInEditor;
    // Every return from here on goes through finish. A plain return would leave the item marked as
    // editing and the view busy.
    auto finish = [&](bool result) {
        item->EditState = esNormal;
        item->TvdCollectionItem::SetEditing(false);
        if (view)
            view->SetBusy(false);
        return result;
    };
    // New items went through DoBeforeCreate instead, so neither DoBeforeEdit nor DoAfterEdit is
    // raised for them.
    if (!isNew) {
        bool allow = true;
        DoBeforeEdit(item, allow);
        if (!allow)
            return finish(false);
    }
    if (auto* rule = dynamic_cast<TvdRecurrence*>(item->GetRecurrence())) {
        if (OpenOccurrenceSilently) {
            rule->SetSeriesMode(false);
        } else {
            // The answer is 0 for cancel, 1 for the occurrence and 2 for the series. The mode is
            // set on the rule before the editor is created.
            const int choice = AskRecurringChoice(
                QStringLiteral("Open Recurring Item"),
                QStringLiteral("\"%1\" is a recurring item.  Do you want to open only this occurrence or the series?")
                    .arg(item->Subject()),
                QStringLiteral("Open this occurrence."), QStringLiteral("Open the series."));
            if (choice == 0)
                return finish(false);
            rule->SetSeriesMode(choice == 2);
        }
    }
    if (!isNew)
        item->EditState = esEditing;
    std::unique_ptr<IvdItemEditor> editor =
        CalendarDialogs().CreateAppointmentEditor(*item, EditorClassName, grid ? grid->Intervals() : Intervals());
    bool handled = false;
    bool saveChanges = true;
    // A handler can take the editor's place: once it sets handled, saveChanges becomes the result
    // and ShowModal is not called. With neither a handler nor an editor the result is false.
    DoBeforeShowEditor(item, handled, saveChanges);
    const bool result = handled ? saveChanges : editor && editor->ShowModal();
    editor.reset();
    if (grid)
        grid->Repaint();
    if (result && !isNew)
        DoAfterEdit(item);
    // Done after a cancelled edit too, unlike DoAfterEdit.
    if (!isNew)
        Relayout(grid);
    return finish(result);
}

// Looks through the sibling calendars of the same resource list and takes at most one match from
// each. The item's own collection is left out, and an unshared item or a collection without a
// resource gives an empty list.
QList<TvdAppointment*> TvdAppointments::SharedCopies(const TvdAppointment* item) const
{
    QList<TvdAppointment*> copies;
    TvdResource* own = Resource();
    if (!item || item->ShareID.isEmpty() || !own)
        return copies;
    TvdCustomResources& calendars = own->Resources();
    for (int i = 0; i < calendars.Count(); ++i) {
        auto* calendar = static_cast<TvdResource*>(calendars.GetItem(i));
        auto* events = dynamic_cast<TvdAppointments*>(calendar->GetAppointments());
        if (!events || events == this)
            continue;
        if (auto* copy = dynamic_cast<TvdAppointment*>(events->FindByShareID(item->ShareID)))
            copies.append(copy);
    }
    return copies;
}

// Returns true when the deletion was allowed to go ahead, and false for a null or read-only item,
// a cancelled question or a veto from DoBeforeDelete. It does not report whether storage
// succeeded.
bool TvdAppointments::DeleteAppointment(TvdAppointment* item, bool confirm, bool skipSharedQuestion)
{
    if (!item)
        return false;
    if (item->IsReadonly()) {
        CalendarDialogs().Beep();
        CalendarDialogs().MessageBox(QString(), QLatin1String(kReadonlyDelete), TMessageKind::Information, pbOK);
        return false;
    }
    auto* rule = dynamic_cast<TvdRecurrence*>(item->GetRecurrence());
    TDeleteChoice choice = dcSingle;
    // Sharing is tested before recurrence, so a shared recurring item gets the shared question and
    // not the series one.
    if (item->IsShared()) {
        // With the question skipped the answer stands at "all calendars", but the copies are only
        // followed further down when skipSharedQuestion is false.
        int answer = 2;
        if (!skipSharedQuestion)
            answer = AskRecurringChoice(
                QStringLiteral("Confirm Delete"),
                QStringLiteral("\"%1\" is a shared calendar item. Do you want to delete it from all shared calendars or "
                               "just this one?")
                    .arg(item->Subject()),
                QStringLiteral("Delete this one only."), QStringLiteral("Delete from all calendars."));
        if (answer == 0)
            return false;
        choice = answer == 1 ? dcThisOnly : dcAllCalendars;
    } else if (rule) {
        // Reset before asking, so a cancelled question does not leave an earlier "series" answer
        // on the rule.
        rule->DeletingSeries = false;
        const int answer = AskRecurringChoice(
            QStringLiteral("Confirm Delete"),
            QStringLiteral("Do you want to delete all occurrences of the recurring item \"%1\", or just this one?")
                .arg(item->Subject()),
            QStringLiteral("Delete this occurrence."), QStringLiteral("Delete the series."));
        if (answer == 0)
            return false;
        choice = answer == 1 ? dcOccurrence : dcSeries;
        rule->DeletingSeries = choice == dcSeries;
    } else if (confirm
               && CalendarDialogs().MessageBox(QString(),
                                               QStringLiteral("Are you sure you want to delete the\rselected item?"),
                                               TMessageKind::Confirmation, pbYes | pbNo)
                   != pbYes) {
        return false;
    }
    bool allow = true;
    DoBeforeDelete(item, allow);
    IDayViewGrid* grid = Grid();
    if (allow) {
        // The grid has to let go of the item before Delete frees it.
        if (grid && grid->SelectedAppointment() == item)
            grid->ForgetAppointment(item);
        if (choice == dcAllCalendars && !skipSharedQuestion)
            DeleteSharedCopies(SharedCopies(item), item);
        if (choice == dcOccurrence) {
            // The day goes into the rule's exceptions before storage is told. Under rdmVel30 an
            // update is sent as well, ahead of the occurrence verb.
            rule->ExceptDates().AddDateKey(item->StartDate());
            if (DataAction() && DataAction()->RecurDataModel == rdmVel30)
                DoDataAction(item, davUpdate, DataActionSuccess);
            DoDataAction(item, davDeleteOccurrence, DataActionSuccess);
            Delete(IndexOf(item));
        } else if (choice == dcSeries) {
            // A local flag, so the outcome of the series deletion does not touch the shared
            // DataActionSuccess. If storage reports failure the rule stays.
            bool success = true;
            DoDataAction(item, davDeleteSeries, success);
            if (success)
                Recurrences()->Remove(rule);
        } else {
            // Here the delete verb is sent for shared items only; an ordinary item goes straight
            // to Delete.
            if (choice == dcThisOnly || item->IsShared())
                DoDataAction(item, davDelete, DataActionSuccess);
            Delete(IndexOf(item));
        }
        Relayout(grid);
    }
    DoAfterDelete();
    if (grid)
        grid->Repaint();
    return allow;
}

// Each copy is deleted through its own collection with skipSharedQuestion set, which keeps that
// call from asking again or fanning out to the other copies. Nothing is deleted if an earlier data
// action failed.
void TvdAppointments::DeleteSharedCopies(const QList<TvdAppointment*>& copies, const TvdAppointment* keep)
{
    if (!DataActionSuccess)
        return;
    for (qsizetype i = copies.size() - 1; i >= 0; --i) {
        TvdAppointment* copy = copies.at(i);
        if (copy != keep)
            copy->Appointments()->DeleteAppointment(copy, false, true);
    }
}

// Overwrites each copy with the item and sends the update through the copy's own collection. One
// failed update does not stop the rest.
void TvdAppointments::UpdateSharedCopies(TvdAppointment* item, const QList<TvdAppointment*>& copies)
{
    for (TvdAppointment* copy : copies) {
        if (copy == item)
            continue;
        copy->Assign(*item);
        copy->Appointments()->DoDataAction(copy, davUpdate, DataActionSuccess);
        if (IDayViewGrid* grid = copy->Grid())
            grid->Repaint();
    }
}

// Returns 0 when the reminder was set, 1 when it was not but the caller may go on, and 2 when the
// user refused or there is no item. A zero date, an empty time and an index of -1 each stand for
// the item's own value.
int TvdAppointments::SetReminderByLead(TvdAppointment* item, const QString& timeText, int leadIndex, TDateTime date)
{
    if (!item)
        return 2;
    if (date == 0)
        date = item->StartDate();
    const QString time = timeText.isEmpty() ? item->StartTime() : timeText;
    if (leadIndex == -1)
        leadIndex = item->ReminderLeadIndex();
    // The item's own lead stands while the index is the one it goes with.
    const int lead = leadIndex == item->ReminderLeadIndex() ? item->ReminderLeadMinutes()
        : leadIndex >= 0 && leadIndex < 28                  ? ReminderLeadTimes[leadIndex]
                                                            : 0;
    // The lead can cross midnight: 00:10 with a 15-minute lead gives 23:55 of the day before,
    // which is why date and time are both taken from this moment below.
    const TDateTime moment = TryApplyTimeText(time, std::floor(date)).value_or(std::floor(date)) - lead / 1440.0;
    IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr;
    // A reminder in the past is questioned only while CheckReminderTime is on and the view is not
    // loading.
    if (!(view && view->Loading()) && CheckReminderTime && moment < CalendarNow()) {
        if (!item->WarnReminderFail())
            return 1;
        return CalendarDialogs().MessageBox(QString(),
                                            QStringLiteral("The reminder for this activity cannot be set\rbecause its "
                                                           "time has passed. Is this OK?"),
                                            TMessageKind::Confirmation, pbYes | pbNo)
                == pbYes
            ? 1
            : 2;
    }
    item->SetReminderDate(std::floor(moment));
    item->SetReminderTime(FormatDateTime(FormatProfile().ShortTimeFormat, moment));
    item->SetReminderLeadIndex(leadIndex);
    return 0;
}

// Turns the three answers into a flag and a verdict: 0 sets the reminder flag, 1 clears it but
// still passes, 2 clears it and fails. Events that are not appointments pass untouched.
bool TvdAppointments::VerifyReminder(TvdCustomEvent& item)
{
    auto* appointment = dynamic_cast<TvdAppointment*>(&item);
    if (!appointment)
        return true;
    const int answer = SetReminderByLead(appointment, QString(), -1, 0);
    appointment->SetReminderFlag(answer == 0);
    return answer != 2;
}

void TvdAppointments::ClearAll()
{
    Clear();
    if (IDayViewGrid* grid = Grid()) {
        grid->ForgetAppointment(grid->SelectedAppointment());
        grid->LayoutChanged();
    }
}
