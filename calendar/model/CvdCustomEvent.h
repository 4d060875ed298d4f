// The one record type of the calendar: appointments and tasks are custom
// events. Every persistent setter passes the exception hook, which keeps an
// occurrence's own changes apart from its series.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdFont.h"

#include <QRect>
#include <QVariant>
#include <memory>
#include <optional>
#include <variant>

class IvdSeries;
class IDayViewGrid;
class TvdAttachmentList;
class TvdCustomEvents;
class TvdEventType;
class TvdResource;

// Old and new values handed to the exception hook; equal only with the same
// type and value.
using TvdHookValue = std::variant<bool, qint64, double, QString>;

// The kinds a property name can have. TvdCustomEvents::GetFieldType returns only the date, string,
// bool, integer, graphic and unknown kinds.
enum TEventFieldType {
    vftUnknown, vftDateTime, vftString, vftFloat, vftBool, vftInteger, vftWord, vftFont, vftColor, vftGraphic,
    vftObject, vftOther
};

// Edit states: open in its editor, new in its first editor, normal, being destroyed.
enum : unsigned char { esEditing = 0, esNewInEditor = 1, esNormal = 2, esDestroying = 3 };

// Dates are whole days and times of day are separate texts; StartDateTime and EndDateTime join
// them. A subclass can override the date and time setters and use the Store methods to write the
// fields, and it supplies the drawing and indexing that are empty here.
class TvdCustomEvent : public TvdCollectionItem {
public:
    explicit TvdCustomEvent(TvdCollection& collection);
    ~TvdCustomEvent() override;

    TvdCustomEvents* Events() const;
    IDayViewGrid* Grid() const;
    TvdResource* Resource() const;

    bool Readonly() const { return FReadonly; }
    void SetReadonly(bool value);
    const QString& Priority() const { return FPriority; }
    void SetPriority(const QString& value) { SetHookedText(FPriority, value, "Priority"); }
    const QString& Status() const { return FStatus; }
    void SetStatus(const QString& value) { SetHookedText(FStatus, value, "Status"); }
    const QString& EventTypeName() const { return FEventTypeName; }
    void SetEventTypeName(const QString& value);
    const QString& EventID() const { return FEventID; }
    // No hook here: MakeOccurrenceException changes the ID while an exception is being recorded,
    // and the new ID is not a change of content.
    void SetEventID(const QString& value) { FEventID = value; }
    TDateTime DueDate() const { return FDueDate; }
    void SetDueDate(TDateTime value);
    TDateTime StartDate() const { return FStartDate; }
    virtual void SetStartDate(TDateTime value);
    const QString& StartTime() const { return FStartTime; }
    virtual void SetStartTime(const QString& value);
    TDateTime EndDate() const { return FEndDate; }
    virtual void SetEndDate(TDateTime value);
    const QString& EndTime() const { return FEndTime; }
    virtual void SetEndTime(const QString& value);
    int EventIndex() const { return 0; }
    const QString& Location() const { return FLocation; }
    void SetLocation(const QString& value) { SetHookedText(FLocation, value, "Location"); }
    bool AllDay() const { return FAllDay; }
    // Stores without the hook; a caller that writes for a series asks RecordExceptionField first,
    // as CopySeriesFields does.
    virtual void SetAllDay(bool value) { FAllDay = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Opaque picture the forms side fills.
    const QVariant& IconImage() const { return FIconImage; }
    void SetIconImage(const QVariant& value) { FIconImage = value; }
    int IconIndex() const { return FIconIndex; }
    void SetIconIndex(int value);
    const TvdFont& Font() const { return FFont; }
    void SetFont(const TvdFont& value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    const QString& Subject() const { return FSubject; }
    void SetSubject(const QString& value) { SetHookedText(FSubject, value, "Subject"); }
    TDateTime DateCreated() const { return FDateCreated; }
    void SetDateCreated(TDateTime value) { FDateCreated = value; }
    bool Complete() const { return FComplete; }
    // While this is true SetReminder returns at once, so a reminder has to be switched before the
    // item is completed. SetReminderFlag still works.
    void SetComplete(bool value) { SetHooked(FComplete, value, "Complete"); }
    bool Reminder() const { return FReminder; }
    void SetReminder(bool value);
    // The flag alone: the hook, no verification, no reminder list.
    void SetReminderFlag(bool value) { SetHooked(FReminder, value, "Reminder"); }
    // The index into ReminderLeadTimes; another index forgets a lead of minutes.
    int ReminderLeadIndex() const { return FReminderLeadIndex; }
    void SetReminderLeadIndex(int value);
    // The lead in minutes: one the table does not hold (read from a file),
    // else the table's lead of the index.
    int ReminderLeadMinutes() const;
    // Any lead; the index becomes the table's longest lead not longer than it.
    void SetReminderLeadMinutes(int minutes);
    // A lead of minutes the table does not hold; none for a table lead.
    std::optional<int> OwnReminderLead() const;
    const QString& AlarmFile() const { return FAlarmFile; }
    void SetAlarmFile(const QString& value) { SetHookedText(FAlarmFile, value, "AlarmFile"); }
    bool PlayAlarmFile() const { return FPlayAlarmFile; }
    void SetPlayAlarmFile(bool value) { SetHooked(FPlayAlarmFile, value, "PlayAlarmFile"); }
    const QString& EventCode() const { return FEventCode; }
    void SetEventCode(const QString& value) { SetHookedText(FEventCode, value, "EventCode"); }
    const QString& Contact() const { return FContact; }
    void SetContact(const QString& value) { SetHookedText(FContact, value, "Contact"); }
    bool PrivateEvent() const { return FPrivateEvent; }
    void SetPrivateEvent(bool value) { SetHooked(FPrivateEvent, value, "PrivateEvent"); }
    const QString& Notes() const { return FNotes; }
    // Notex is the name that ends up in ExceptionFields. Recorded names are matched by exact text,
    // so another spelling here would not recognise notes changed earlier.
    void SetNotes(const QString& value) { SetHookedText(FNotes, value, "Notex"); }
    const QString& EventOwner() const { return FEventOwner; }
    void SetEventOwner(const QString& value) { SetHookedText(FEventOwner, value, "EventOwner"); }
    const QString& EventCreator() const { return FEventCreator; }
    void SetEventCreator(const QString& value) { SetHookedText(FEventCreator, value, "EventCreator"); }
    TDateTime ReminderDate() const { return FReminderDate; }
    void SetReminderDate(TDateTime value);
    const QString& ReminderTime() const { return FReminderTime; }
    void SetReminderTime(const QString& value);
    int PercentComplete() const { return FPercentComplete; }
    void SetPercentComplete(int value) { SetHooked(FPercentComplete, value, "PercentComplete"); }
    const QString& ShowTimeAs() const { return FShowTimeAs; }
    virtual void SetShowTimeAs(const QString& value);
    TColor ShowTimeAsColor() const { return FShowTimeAsColor; }
    void SetShowTimeAsColor(TColor value) { SetHooked(FShowTimeAsColor, value, "ShowTimeAsColor"); }
    bool NoOverlap() const { return FNoOverlap; }
    void SetNoOverlap(bool value) { SetHooked(FNoOverlap, value, "NoOverlap"); }
    int CategoryIndex() const { return FCategoryIndex; }
    void SetCategoryIndex(int value) { SetHooked(FCategoryIndex, value, "CategoryIndex"); }
    const QString& RunFileName() const { return FRunFileName; }
    void SetRunFileName(const QString& value) { SetHookedText(FRunFileName, value, "RunFileName"); }
    // Virtual, so the answer may differ from the field. Assign copies the answer, CopySeriesFields
    // the stored field.
    virtual bool WarnReminderFail() const { return FWarnReminderFail; }
    void SetWarnReminderFail(bool value) { FWarnReminderFail = value; }
    QString ResourceID() const;
    // Seen through ResourceID() only while the item has no resource; the resource's own ID takes
    // precedence.
    void SetResourceID(const QString& value) { FResourceID = value; }
    QString ResourceName() const;
    void SetResourceName(const QString& value) { FResourceName = value; }

    // 0 appointment, 1 task.
    virtual int EventKind() const;
    // Looks the series up on each call. An ID for which no series is found counts as not
    // recurring.
    bool IsRecurring() const { return GetRecurrence() != nullptr; }
    IvdSeries* GetRecurrence() const;
    bool IsShared() const { return !ShareID.isEmpty(); }
    bool HasExceptionFields() const;
    // True for the item's own flag or for a read-only resource, whereas Readonly() reports the
    // flag alone.
    bool IsReadonly() const;
    // 0 here; a subclass whose items recur has to override it, because CreateRecurrence takes the
    // start from it and SetExceptionFields the exception date.
    virtual TDateTime OccurrenceStart() const { return 0; }
    virtual TDateTime StartDateTime() const;
    virtual TDateTime EndDateTime() const;
    // In days: from 45000.375 to 45000.5 is 0.125, three hours. It is negative when the end lies
    // before the start.
    TDateTime GetDuration() const { return EndDateTime() - StartDateTime(); }
    TDateTime GetReminderDateTime() const;
    // The reminder moment; none when the time text reads in no layout.
    std::optional<TDateTime> ReminderMoment() const;

    const QString& RecurrenceID() const { return FRecurrenceID; }
    void SetRecurrenceID(const QString& value);
    // Clears the recorded names along with the ID, as they have meaning only against a series.
    void DetachFromSeries();
    // start and end, when given, are the times the dialog opens with.
    IvdSeries* CreateRecurrence(TDateTime start = 0, TDateTime end = 0);
    bool EditRecurrence();

    // The exception hook: true refuses the change.
    bool RecordExceptionField(const QString& hookName, const TvdHookValue& oldValue, const TvdHookValue& newValue);
    void AddExceptionField(const QString& name, bool direct);
    // An empty text just clears the names. Any other text is ignored outside a series or in a new
    // item's first editor, and may make the occurrence an exception, with its events and data
    // actions.
    void SetExceptionFields(const QString& text);
    // Whether name is one of the blank-separated recorded names.
    bool IsExceptionField(const QString& name) const;

    void ApplyEventType(const TvdEventType* type = nullptr);
    void Assign(const TvdCollectionItem& source) override;
    void CopySeriesFields(const TvdCustomEvent& source);

    // Notes series membership after the base class has changed the editing state, and returns this
    // item.
    TvdCollectionItem* SetEditing(bool value) override;
    // The base version opens no editor and reports false; it only notes whether the item is in a
    // series.
    bool Edit() override;
    void Invalidate() override;
    virtual QString GetDisplayText() const { return FSubject; }
    virtual void Repaint() {}
    // Re-files the item by its dates where the collection keeps a date index.
    virtual void Reindex() {}

    void SetItemRect(const QRect& rect) { ItemRect = rect; }
    void SetSelected(bool value) { Selected = value; }
    bool SeriesNoted() const { return FSeriesNoted; }

    // Field names separated by blanks. Writing here directly skips the checks in
    // SetExceptionFields, which is what loading and MakeOccurrenceException rely on.
    QString ExceptionFields;
    // The same in all copies of a shared event and empty for an unshared one. Assign copies it, so
    // a copy meant to be independent must clear it, as pasting does.
    QString ShareID;
    bool Modified = false;
    // Set by the event editor, which marked the item Modified itself.
    bool ModifiedByEditor = false;
    QString PalmRecordID;
    QString CategoryID;
    // TvdAttachmentList is only declared in this header, so the constructor and destructor have to
    // stay in the .cpp, where the type is complete.
    std::unique_ptr<TvdAttachmentList> Attachments;
    bool Selected = false;
    // esNewInEditor also switches off the recording of exception fields.
    unsigned char EditState = esNormal;
    TColor NotesColor = 0xCCFFFF;
    QRect ItemRect;
    bool ConflictAccepted = false;
    // While set, the hook lets changes through unrecorded, and it refuses nothing even in series
    // mode.
    bool SuppressExceptionFields = false;
    // Checked by the start and end time setters. Whoever sets it must call Reindex afterwards if
    // the times changed.
    bool SuspendIndexing = false;

protected:
    // Stores a value if it differs and the hook allows it. True means stored, and callers repaint
    // or re-index only then.
    template <class T>
    bool SetHooked(T& field, const T& value, const char* hook)
    {
        // The equality test comes first, so writing the same value again records no exception. The
        // hook runs before the store and so receives both the old and the new value.
        if (field == value || RecordExceptionField(QLatin1String(hook), HookValue(field), HookValue(value)))
            return false;
        field = value;
        return true;
    }
    bool SetHookedText(QString& field, const QString& value, const char* hook) { return SetHooked(field, value, hook); }
    // The overloads bring a field type to one of the four variant types. Old and new values of a
    // field pass through the same overload, so they compare by value. Colors and integers are
    // widened to qint64, which keeps large unsigned values positive.
    static TvdHookValue HookValue(bool v) { return v; }
    static TvdHookValue HookValue(int v) { return qint64(v); }
    static TvdHookValue HookValue(unsigned v) { return qint64(v); }
    static TvdHookValue HookValue(double v) { return v; }
    static TvdHookValue HookValue(const QString& v) { return v; }
    // The Store methods write the bare field: no hook, no cut to whole days, no end-of-day text
    // and no re-indexing. An override that uses them has to take care of these itself.
    void StoreStartDate(TDateTime value) { FStartDate = value; }
    void StoreStartTime(const QString& value) { FStartTime = value; }
    void StoreEndDate(TDateTime value) { FEndDate = value; }
    void StoreEndTime(const QString& value) { FEndTime = value; }
    void StoreShowTimeAs(const QString& value) { FShowTimeAs = value; }
    void StoreEventTypeName(const QString& value) { FEventTypeName = value; }
    bool StoredWarnReminderFail() const { return FWarnReminderFail; }
    void RemoveFromSeriesAndLists();
    // Whether the item is in a collection whose reminder checks may run now.
    virtual bool MayVerifyReminder() const;

private:
    void RepaintGrid();
    void NoteSeries();
    void RefileReminder();

    bool FReadonly = false;
    QString FPriority, FStatus, FEventTypeName, FEventID;
    // 0 means no date; SetReminder relies on this to tell whether an appointment has both dates.
    TDateTime FDueDate = 0, FStartDate = 0, FEndDate = 0;
    // An empty FStartTime makes the item a task, see EventKind.
    QString FStartTime, FEndTime, FLocation;
    bool FAllDay = false;
    TColor FColor = clWindow;
    QVariant FIconImage;
    int FIconIndex = -1;
    TvdFont FFont;
    bool FEnabled = true, FVisible = true;
    QString FSubject;
    TDateTime FDateCreated = 0;
    bool FComplete = false, FReminder = false;
    // An index into ReminderLeadTimes, kept within 0..27 by its setter.
    int FReminderLeadIndex = 0;
    // -1 means the table's lead applies; 0 or more is a lead of the item's own, stored next to the
    // nearest shorter table index.
    int FReminderLeadMinutes = -1;
    QString FAlarmFile;
    bool FPlayAlarmFile = false;
    QString FEventCode, FContact;
    bool FPrivateEvent = false;
    QString FNotes, FEventOwner, FEventCreator;
    TDateTime FReminderDate = 0;
    QString FReminderTime;
    int FPercentComplete = 0;
    QString FShowTimeAs;
    TColor FShowTimeAsColor = clBlue;
    bool FNoOverlap = false;
    int FCategoryIndex = 0;
    QString FRunFileName;
    bool FWarnReminderFail = true;
    // Fallbacks for an item without a resource.
    QString FResourceID, FResourceName;
    // Links to the series by ID, not by pointer, so a removed series is simply no longer found.
    QString FRecurrenceID;
    // Membership in a series as it was when editing began, not necessarily as it is now.
    bool FSeriesNoted = false;
};
