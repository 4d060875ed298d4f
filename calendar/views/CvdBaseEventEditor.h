// The rules of the event editors' common dialog, without a window: the values
// its controls show, loading them from the item, writing them back on OK,
// the type and category choices, the notices of its message strip, and the
// recurrence edits that Cancel undoes. The window shows the values and calls
// the handlers; questions and errors go through CalendarDialogs().
#pragma once
#include "calendar/model/CvdAttachmentList.h"
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdFont.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <cmath>
#include <memory>

class TvdCategories;
class TvdCustomEvent;
class TvdCustomEvents;
class TvdEventType;
class TvdEventTypes;
class TvdRecurrence;
class TvdRecurrences;

// One line of the message strip above the first page.
struct TvdEditorNotice {
    QString Text;
    int Image = 0;
    bool operator==(const TvdEditorNotice&) const = default;
};

class TBaseEventEditorModel {
public:
    // caption: the window's own ("Appointment", "Task"); categories: the
    // calendar's category list, none when it has none.
    TBaseEventEditorModel(TvdCustomEvent& item, const QString& caption, TvdCategories* categories);
    virtual ~TBaseEventEditorModel();
    TBaseEventEditorModel(const TBaseEventEditorModel&) = delete;
    TBaseEventEditorModel& operator=(const TBaseEventEditorModel&) = delete;

    TvdCustomEvent& Item() const { return FItem; }
    TvdCustomEvents* Events() const;
    TvdEventTypes* EventTypes() const;
    TvdCategories* Categories() const { return FCategories; }
    TvdRecurrence* Recurrence() const;
    bool IsEditingSeries() const;
    const TvdEventType* SelectedEventType() const;
    bool Loading() const { return FLoading; }

    // The operations of the dialog, in the order it runs them.
    virtual void LoadFromEvent();
    virtual bool WriteToEvent();
    // The base refuses: each editor checks its own reminder.
    virtual bool ValidateReminder() { return false; }
    virtual bool ValidateDates() { return true; }
    virtual void FormShow();
    // btnOKClick: true when the dialog closes with OK.
    virtual bool OkClick();
    // btnCancelClick: the dialog closes with the cancel result afterwards.
    void CancelClick();

    // Handlers of the controls.
    void TypeChange(int index);
    void CategoryChange(int index);
    virtual void ReminderClick(bool checked);
    // The times the editor shows, for the recurrence dialog; false: the item's own.
    virtual bool EditorTimes(TDateTime&, TDateTime&) const { return false; }
    void RecurrenceClick();

    // The message strip.
    void ShowNotice(int image, const QString& text, const QString& replaced);
    void RemoveNotice(const QString& text);
    void RemoveNoticeAt(int index);

    // What the controls show.
    QString Caption;
    QString Subject;
    int TypeIndex = -1;
    int CategoryIndex = -1;
    TColor Color = clWindow;
    TvdFont Font;
    QString Notes;
    bool Reminder = false;
    QString AlarmFile;
    QString RunFileName;
    bool PrivateEvent = false;
    QString Contacts;
    bool Invite = false;
    bool InviteEnabled = true;
    bool ReadOnly = false;
    bool RecurrenceEnabled = true;
    // pnlDates; lblRecurrenceDesc shows while it is hidden.
    bool DatesShown = true;
    QString RecurrenceDesc;
    QString PatternText;
    QList<TvdEditorNotice> Notices;
    TvdAttachmentList Attachments;
    // The control the dialog should focus after the last handler, by name.
    QString FocusRequest;

protected:
    // Set while the controls are filled from the item.
    class TLoading {
    public:
        explicit TLoading(TBaseEventEditorModel& model) : FModel(model), FOld(model.FLoading) { model.FLoading = true; }
        ~TLoading() { FModel.FLoading = FOld; }

    private:
        TBaseEventEditorModel& FModel;
        bool FOld;
    };
    // Stores the day of date in field; calls changed(old, new) when the day moved.
    template <class TChanged>
    static void SetDay(TDateTime& field, TDateTime date, TChanged changed)
    {
        const TDateTime old = field;
        field = std::trunc(date);
        if (old != field)
            changed(old, field);
    }
    void ShowRecurrenceText(bool show);
    bool ApplyRecurrence();
    void PrepareRecurrenceCopy();
    void ApplyCategoryColor();
    // The values a write may change, to see whether OK changed the item.
    virtual QStringList Fingerprint() const;

private:
    void CreateForEvent();
    void MakeReadOnly();

    TvdCustomEvent& FItem;
    TvdCategories* FCategories;
    bool FLoading = false;
    std::unique_ptr<TvdRecurrences> FCopyCollection;
    TvdRecurrence* FSavedCopy = nullptr;
    bool FCreatedWhileOpen = false;
    bool FChangedSinceLoad = false;
    QStringList FLoadedFingerprint;
};

// The contact memo's lines as the item stores them: a comma list.
QString ContactListOfMemo(const QString& memo);
