// The calendar entries of the command targets, which the controller forwards,
// and the Today page's lists the message variables read. The calendar's views
// implement them; app/ binds them with SetCalendarCommands.
#pragma once
#include <functional>
#include <QString>
#include <QStringList>

class ICalendarCommands {
public:
    virtual ~ICalendarCommands() = default;
    virtual void OpenEventByUID(const QString& id) = 0;
    virtual void NewNote() = 0;
    virtual void EditNote(const QString& id) = 0;
    virtual void NewDiary() = 0;
    // A new appointment (from now, an hour long) or task (from today, due
    // tomorrow) of the main calendar with the texts filled, in its editor;
    // Cancel leaves nothing behind.
    virtual void NewAppointmentWith(const QString& subject, const QString& notes, const QString& contact) = 0;
    virtual void NewTaskWith(const QString& subject, const QString& notes, const QString& contact) = 0;
    // Nothing when no diary entry has the file name.
    virtual void EditDiary(const QString& fileName) = 0;
    // The first item of the iCalendar text added to the calendar of that name
    // (empty: the main one), or with update the item of its UID changed, which
    // a received message (sender given) may do only when its sender organises
    // the item; false when nothing was stored. eventCode gets the stored
    // item's EventCode ("rsvp" when the text asks ownAddress for a reply).
    virtual bool ImportCalendarText(const QStringList& lines, bool update, const QString& calendar,
                                    const QString& sender, const QString& ownAddress, QString* eventCode) = 0;
    // Every item of an iCalendar or vCalendar file added, or updated by UID;
    // the count stored, -1 (error set) when the file holds none or is unreadable.
    // With a count, error says what was not kept as written, if anything.
    // progress, when set, hears the count stored so far; false from it stops
    // the import there (what is stored stays, and error says so).
    virtual int ImportCalendarFile(const QString& fileName, QString* error,
                                   const std::function<bool(int stored)>& progress) = 0;
    // The calendars a filter may add an appointment to, as ImportCalendarText
    // takes their names: "<Main Calendar>" first, then the others.
    virtual QStringList ActiveCalendars() const = 0;
    virtual bool InvitationAsksReply(const QStringList& lines, const QString& address) = 0;
    virtual void AcceptInvitation(const QStringList& lines, const QString& address) = 0;
    virtual void TentativeInvitation(const QStringList& lines, const QString& address) = 0;
    virtual void DeclineInvitation(const QStringList& lines, const QString& address) = 0;
    // The Today page's coming appointments and open tasks as HTML.
    virtual QString NextAppointmentsHtml() const = 0;
    virtual QString NextTasksHtml() const = 0;
};

// Null until app/ binds the calendar's commands.
ICalendarCommands* CalendarCommands();
ICalendarCommands* SetCalendarCommands(ICalendarCommands* commands);
