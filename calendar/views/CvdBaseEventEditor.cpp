/*
 * Carries the shared event dialog from opening to OK or Cancel, with no window of its own. The
 * constructor prepares caption and flags, FormShow fills the public fields from the item and then
 * takes a fingerprint of it, and the handlers work mostly on those fields. OkClick validates,
 * writes the fields back, applies the recurrence and compares fingerprints to decide whether the
 * item counts as modified. Recurrence edits act on the live rule, so a copy is taken before the
 * first one for CancelClick to restore.
 */
#include "calendar/views/CvdBaseEventEditor.h"

#include "calendar/model/CvdCustomEvents.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdRecurrence.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/model/ICalendarDialogs.h"

namespace {

const char* const kTypeQuestion = "Overwrite with default settings\rfor the selected event type?";

// Flattens a font into one string so that Fingerprint can compare it like the other values.
QString FontText(const TvdFont& font)
{
    return QStringLiteral("%1/%2/%3/%4").arg(font.Name()).arg(font.Size()).arg(font.Color()).arg(int(font.Style()));
}

} // namespace

// Turns line breaks into commas, CRLF first so that no stray CR is left. The last two replacements
// merge the doubled commas this can cause: "Ann,\r\nBob" becomes "Ann,, Bob" and then "Ann, Bob";
// a blank line gives "Ann, , Bob" and ends the same way.
QString ContactListOfMemo(const QString& memo)
{
    QString text = memo;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(", ")).replace(u'\n', QStringLiteral(", "));
    text.replace(QStringLiteral(", ,"), QStringLiteral(","));
    text.replace(QStringLiteral(",,"), QStringLiteral(","));
    return text;
}

// The item is kept by reference and must outlive the model.
TBaseEventEditorModel::TBaseEventEditorModel(TvdCustomEvent& item, const QString& caption, TvdCategories* categories)
    : Caption(caption), FItem(item), FCategories(categories)
{
    CreateForEvent();
}

// Defined here because the header only forward-declares TvdRecurrences, and destroying the
// unique_ptr to it needs the complete type.
TBaseEventEditorModel::~TBaseEventEditorModel() = default;

TvdCustomEvents* TBaseEventEditorModel::Events() const
{
    return FItem.Events();
}

TvdEventTypes* TBaseEventEditorModel::EventTypes() const
{
    return Events() ? &Events()->GetEventTypes() : nullptr;
}

// Null when the item has no recurrence or one of another class, so callers test the result.
TvdRecurrence* TBaseEventEditorModel::Recurrence() const
{
    return dynamic_cast<TvdRecurrence*>(FItem.GetRecurrence());
}

bool TBaseEventEditorModel::IsEditingSeries() const
{
    TvdRecurrence* rule = Recurrence();
    return rule && rule->SeriesMode();
}

// Null without a type list or with an index outside it, such as the initial -1.
const TvdEventType* TBaseEventEditorModel::SelectedEventType() const
{
    TvdEventTypes* types = EventTypes();
    return types && types->IndexValid(TypeIndex) ? types->GetItem(TypeIndex) : nullptr;
}

// The read-only mark goes in before the resource, giving "Appointment - (READ-ONLY) - [ Room ]".
void TBaseEventEditorModel::CreateForEvent()
{
    if (FItem.IsReadonly())
        MakeReadOnly();
    TvdCustomEvents* events = Events();
    if (events && events->Resource())
        Caption += QStringLiteral(" - [ ") + events->Resource()->Caption() + QStringLiteral(" ]");
    // Clears the outcome of an earlier dialog; ApplyRecurrence would otherwise act on an old eoOK
    // or eoRemoveRecurrence.
    if (TvdRecurrence* rule = Recurrence())
        rule->EditorOutcome = eoNotEdited;
    if (events && events->Resource())
        RecurrenceEnabled = !events->OpenOccurrenceSilently;
}

void TBaseEventEditorModel::MakeReadOnly()
{
    ReadOnly = true;
    Caption = QStringLiteral("%1 - (%2)").arg(Caption, QStringLiteral("READ-ONLY"));
}

void TBaseEventEditorModel::FormShow()
{
    LoadFromEvent();
    if (TvdRecurrence* rule = Recurrence()) {
        rule->GetPatternText(PatternText);
        // With a rule present this replaces the constructor's choice: the recurrence can be edited
        // from the series, not from a single occurrence. A shared item then loses it in either
        // case.
        RecurrenceEnabled = IsEditingSeries();
        ShowRecurrenceText(true);
    }
    if (FItem.IsShared())
        RecurrenceEnabled = false;
    // Has to come after loading, as the state OkClick compares with.
    FLoadedFingerprint = Fingerprint();
}

// Runs on opening and again from TypeChange, so it must be repeatable. The TLoading guard makes
// TypeChange and CategoryChange ignore the changes that filling the controls raises, and it
// restores the previous flag, so nested loads work.
void TBaseEventEditorModel::LoadFromEvent()
{
    TLoading loading(*this);
    TvdEventTypes* types = EventTypes();
    TypeIndex = types ? types->IndexOfType(FItem.EventTypeName()) : -1;
    Font = FItem.Font();
    AlarmFile = FItem.AlarmFile();
    Color = FItem.Color();
    Subject = FItem.Subject();
    // An empty contact on the item leaves the text already in the box.
    if (!FItem.Contact().isEmpty())
        Contacts = FItem.Contact();
    InviteEnabled = FItem.EventCode().toLower() != QLatin1String("invited");
    // Goes through the virtual handler, so a derived editor can update what depends on the
    // reminder.
    ReminderClick(FItem.Reminder());
    Notes = FItem.Notes();
    PrivateEvent = FItem.PrivateEvent();
    RunFileName = FItem.RunFileName();
    if (FCategories && FCategories->Count() > 0) {
        CategoryIndex = FCategories->IndexValid(FItem.CategoryIndex()) ? FItem.CategoryIndex() : -1;
        // For a new item the category's color replaces the item color loaded above.
        if (FItem.EditState == esNewInEditor)
            ApplyCategoryColor();
    }
    // Works on a copy, so attachment edits reach the item only through WriteToEvent.
    if (FItem.Attachments)
        Attachments.Assign(*FItem.Attachments);
}

bool TBaseEventEditorModel::WriteToEvent()
{
    // Both checks come before the first setter, so a refusal here leaves the item as it was.
    if (!ValidateReminder() || !ValidateDates())
        return false;
    FItem.SetSubject(Subject);
    FItem.SetContact(ContactListOfMemo(Contacts));
    FItem.SetEventCode(Invite ? QStringLiteral("invite") : QString());
    FItem.SetNotes(Notes);
    FItem.SetPrivateEvent(PrivateEvent);
    FItem.SetColor(Color);
    FItem.SetFont(Font);
    // With no category selected the item keeps the one it has.
    if (CategoryIndex >= 0)
        FItem.SetCategoryIndex(CategoryIndex);
    if (const TvdEventType* type = SelectedEventType()) {
        FItem.SetIconIndex(type->IconIndex);
        FItem.SetIconImage(type->IconImage);
    }
    FItem.SetAlarmFile(AlarmFile);
    FItem.SetPlayAlarmFile(!AlarmFile.isEmpty());
    FItem.SetRunFileName(RunFileName);
    // RecordExceptionField is asked only if the texts differ. When it returns true the item's own
    // list stays as it is; otherwise the list is created if needed and overwritten.
    const QString oldText = FItem.Attachments ? FItem.Attachments->Text() : QString();
    if (oldText != Attachments.Text() && !FItem.RecordExceptionField(QStringLiteral("Attachments"), oldText,
                                                                       Attachments.Text())) {
        if (!FItem.Attachments)
            FItem.Attachments = std::make_unique<TvdAttachmentList>();
        FItem.Attachments->Assign(Attachments);
    }
    return true;
}

bool TBaseEventEditorModel::OkClick()
{
    FItem.ModifiedByEditor = true;
    TvdRecurrence* rule = Recurrence();
    // Asked before anything is written, so declining keeps the dialog open with the item's fields
    // unchanged.
    if (rule && IsEditingSeries() && !rule->ConfirmPatternChange())
        return false;
    // The order matters: ApplyRecurrence passes the item to the rule, so the new values must be in
    // it by then.
    if (!WriteToEvent() || !ApplyRecurrence())
        return false;
    // Only ever sets the flag; an OK without changes leaves an earlier Modified standing.
    if (FChangedSinceLoad || Fingerprint() != FLoadedFingerprint)
        FItem.Modified = true;
    return true;
}

// Chooses between spreading the edit over the existing series and generating it anew. Under
// rdmVel32 a changed pattern skips the first and, after eoOK, takes the second; an unchanged one
// is only spread. Under other models a series edit is spread, and eoOK generates as well, whether
// or not the pattern changed.
bool TBaseEventEditorModel::ApplyRecurrence()
{
    TvdRecurrence* rule = Recurrence();
    if (!rule)
        return true;
    TvdCustomEvents* events = Events();
    const TvdDataAction* action = events ? events->DataAction() : nullptr;
    const bool newerModel = action && action->RecurDataModel == rdmVel32;
    bool applied = true;
    if (IsEditingSeries() && (!newerModel || !rule->PatternChanged()))
        applied = rule->PropagateSeriesEdit(&FItem);
    if (applied && rule->EditorOutcome == eoOK && (rule->PatternChanged() || !newerModel)) {
        if (newerModel)
            FItem.ExceptionFields.clear();
        rule->GenerateSeries(&FItem, 0, 0, 0, false);
        // A pattern without occurrences refuses OK. Series mode is still on, so the user can go on
        // editing the series.
        if (rule->OccurrenceList().isEmpty())
            return false;
    }
    rule->SetSeriesMode(false);
    // Read before Post, so the test below sees the state the dialog left.
    const bool patternChanged = rule->PatternChanged();
    if (rule->Editing())
        rule->Post();
    // The fingerprint holds no recurrence values, so such changes are flagged separately.
    if (FCreatedWhileOpen || patternChanged)
        FChangedSinceLoad = true;
    // Kept last because the rule must not be used once it is removed.
    if (rule->EditorOutcome == eoRemoveRecurrence && rule->Recurrences())
        rule->Recurrences()->RemoveRecurrence(rule, &FItem, false);
    return true;
}

void TBaseEventEditorModel::CancelClick()
{
    TvdRecurrence* rule = Recurrence();
    if (!rule)
        return;
    rule->SetSeriesMode(false);
    // A rule made in this dialog is taken out entirely: occurrences, the item's link, its
    // exceptions, then the rule itself. The return keeps the removed rule from being touched
    // below.
    if (FCreatedWhileOpen) {
        rule->ClearOccurrences(&FItem);
        FItem.SetRecurrenceID(QString());
        FItem.ExceptionFields.clear();
        if (rule->Recurrences())
            rule->Recurrences()->Remove(rule);
        return;
    }
    if (FSavedCopy)
        rule->Assign(*FSavedCopy);
    if (rule->Editing())
        rule->Post();
}

// Copies once per dialog; a second copy would save values already edited and spoil Cancel.
// FCopyCollection holds the copy, FSavedCopy only points to it.
void TBaseEventEditorModel::PrepareRecurrenceCopy()
{
    if (FCopyCollection)
        return;
    FCopyCollection = std::make_unique<TvdRecurrences>(nullptr, FItem.EventKind() == 0 ? mcAppointment : mcTask);
    FSavedCopy = static_cast<TvdRecurrence*>(FCopyCollection->Add());
    if (TvdRecurrence* rule = Recurrence())
        FSavedCopy->Assign(*rule);
    FSavedCopy->EditorOutcome = eoNotEdited;
}

void TBaseEventEditorModel::RecurrenceClick()
{
    PrepareRecurrenceCopy();
    TDateTime start = 0, end = 0;
    const bool shown = EditorTimes(start, end);
    if (TvdRecurrence* rule = Recurrence()) {
        // The series keeps its first date; the dialog gets the times shown here.
        if (shown) {
            rule->SetIsAppointment(FItem.EventKind() == 0);
            const TDateTime day = std::floor(rule->StartDate());
            // Both times are measured from the start's day, so an end past midnight stays on the
            // next day. With a series from day 100 and boxes showing 105.75 to 106.25, the dialog
            // gets 100.75 to 101.25.
            rule->EditWithTimes(QString(), day + start - std::floor(start), day + end - std::floor(start));
        } else {
            FItem.EditRecurrence();
        }
    } else if (FItem.CreateRecurrence(start, end)) {
        FCreatedWhileOpen = true;
    }
    // Fetched again, since CreateRecurrence may just have attached a rule.
    TvdRecurrence* rule = Recurrence();
    if (!rule)
        return;
    if (rule->EditorOutcome == eoOK) {
        rule->GetPatternText(PatternText);
        ShowRecurrenceText(true);
    } else if (rule->EditorOutcome == eoRemoveRecurrence) {
        // Only the display changes here; the rule is removed in ApplyRecurrence on OK.
        DatesShown = true;
        RecurrenceDesc.clear();
    }
}

void TBaseEventEditorModel::ShowRecurrenceText(bool show)
{
    TvdRecurrence* rule = Recurrence();
    if (IsEditingSeries() || (rule && rule->EditorOutcome == eoOK)) {
        DatesShown = !show;
        RecurrenceDesc = QStringLiteral("Recurrence") + QStringLiteral(": ") + u'\n' + PatternText;
    } else if (rule) {
        // A single occurrence gets a notice instead. Passing the text as its own replacement keeps
        // a repeated call from adding a second line.
        ShowNotice(1, PatternText, PatternText);
    }
}

void TBaseEventEditorModel::TypeChange(int index)
{
    if (FLoading)
        return;
    TypeIndex = index;
    const TvdEventType* type = SelectedEventType();
    if (!type || type->TypeName == FItem.EventTypeName())
        return;
    // The item gets the type at once, before the question. Yes then reloads the fields from the
    // item, dropping unsaved edits such as the subject.
    FItem.SetEventTypeName(type->TypeName);
    if (CalendarDialogs().MessageBox(QString(), QLatin1String(kTypeQuestion), TMessageKind::Confirmation,
                                     pbYes | pbNo)
        == pbYes)
        LoadFromEvent();
}

void TBaseEventEditorModel::CategoryChange(int index)
{
    if (FLoading)
        return;
    CategoryIndex = index;
    ApplyCategoryColor();
}

void TBaseEventEditorModel::ApplyCategoryColor()
{
    if (FCategories && FCategories->IndexValid(CategoryIndex))
        Color = FCategories->Items(CategoryIndex)->Color;
}

void TBaseEventEditorModel::ReminderClick(bool checked)
{
    Reminder = checked;
}

// Overwrites the first line reading replaced, in its place; without a match the notice is
// appended.
void TBaseEventEditorModel::ShowNotice(int image, const QString& text, const QString& replaced)
{
    for (TvdEditorNotice& line : Notices) {
        if (line.Text == replaced) {
            line = {text, image};
            return;
        }
    }
    Notices.append({text, image});
}

void TBaseEventEditorModel::RemoveNotice(const QString& text)
{
    Notices.removeIf([&text](const TvdEditorNotice& line) { return line.Text == text; });
}

void TBaseEventEditorModel::RemoveNoticeAt(int index)
{
    if (index >= 0 && index < Notices.size())
        Notices.removeAt(index);
}

// Reads the item, not the controls, so it shows what a write really changed. A value newly added
// to WriteToEvent belongs here too, or its change goes unnoticed. Dates use 17 digits because the
// default 6 would turn both 45000.375 and 45000.4 into "45000.4".
QStringList TBaseEventEditorModel::Fingerprint() const
{
    const TvdCustomEvent& i = FItem;
    return {i.Subject(),
            i.Contact(),
            i.EventCode(),
            i.Notes(),
            QString::number(i.PrivateEvent()),
            QString::number(i.Color()),
            FontText(i.Font()),
            QString::number(i.CategoryIndex()),
            QString::number(i.IconIndex()),
            i.AlarmFile(),
            i.RunFileName(),
            i.EventTypeName(),
            i.Attachments ? i.Attachments->Text() : QString(),
            QString::number(i.Reminder()),
            QString::number(i.ReminderDate(), 'g', 17),
            i.ReminderTime(),
            QString::number(i.StartDate(), 'g', 17),
            i.StartTime(),
            QString::number(i.EndDate(), 'g', 17),
            i.EndTime(),
            QString::number(i.DueDate(), 'g', 17),
            QString::number(i.AllDay()),
            i.Location(),
            i.ShowTimeAs(),
            QString::number(i.NoOverlap()),
            QString::number(i.ReminderLeadIndex()),
            i.Status(),
            i.Priority(),
            QString::number(i.PercentComplete()),
            i.EventOwner(),
            QString::number(i.Complete())};
}
