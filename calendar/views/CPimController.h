// The controller's notes, diaries and calendar commands: the program's
// calendar data, whose calendar entries stay with the calendar's storage.
// Its windows come through IPimWindows; the lists listen as IPimObserver.
#pragma once
#include "calendar/views/CTodayLists.h"
#include "calendar/views/CtwDiaries.h"
#include "calendar/views/CtwNotes.h"
#include "shell/ICalendarCommands.h"
#include "shell/IPimServices.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IPimObserver;
class IPimWindows;
class QObject;
class TAddressBooks;
class TFrmCalendarDB;
class TFrmMain;
class TmsMessage;
class TtwVCalendar;
class TvdCustomEvent;
class TvdRecurrence;

// Roads of other subsystems, handed in by app/.
struct TPimRoads {
    // A new message in the composer.
    std::function<void(const QString& subject, const QString& body)> NewMessage;
    // HTML lines in the print preview.
    std::function<void(const QStringList& lines)> PrintLines;
    // Sends the message at once; done runs on the main thread when the send
    // ended (sent: it reached the server). False when it was not started.
    std::function<bool(const TmsMessage& message, std::function<void(bool sent)> done)> SendMessage;
    // The address books in the address window's order; none without books.
    std::function<const TAddressBooks*()> Books;
    // The colours of a planner event type.
    std::function<TTodayPlannerType(int typeIndex)> PlannerType;
    // The export save dialog (calendar or tasks) opened in folder; the chosen
    // file, empty when cancelled.
    std::function<QString(bool tasks, const QString& folder)> AskExportFile;
};

class TPimController final : public ICalendarData, public ICalendarCommands {
public:
    explicit TPimController(TFrmCalendarDB& calendar);
    ~TPimController() override;
    TPimController(const TPimController&) = delete;
    TPimController& operator=(const TPimController&) = delete;

    // The controller whose folders and settings count; null unbinds.
    void Bind(TFrmMain* main) { FMain = main; }
    TFrmMain* Main() const { return FMain; }
    TFrmCalendarDB& CalendarDB() const { return FCalendar; }
    void SetWindows(IPimWindows* windows) { FWindows = windows; }
    TPimRoads Roads;

    void AddObserver(IPimObserver* observer);
    void RemoveObserver(IPimObserver* observer);

    // --- Notes ---
    TtwNotes Notes{QString()};
    TtwNote* NewNoteItem();
    // Closes the note's window first; parent embeds the new window there.
    void EditNote(TtwNote* note, QObject* parent = nullptr);
    void DeleteNote(TtwNote* note);
    // The note's window closed, or its list entry changed.
    void NoteChanged(TtwNote& note);
    // Reopens the notes saved open.
    void OpenNotes();
    // The subject and body of a note mailed.
    void EmailNote(const TtwNote& note);

    // --- Diaries ---
    TtwDiaries Diaries;
    TtwDiary* NewDiaryItem();
    // Shows the entry's window, or opens one.
    void EditDiary(TtwDiary* entry);
    void DeleteDiary(TtwDiary* entry);
    void DiaryChanged(TtwDiary& entry);
    // Opens the entries saved open.
    void OpenDiaries();

    // --- Today lists (CPimToday.cpp) ---
    TTodaySources TodaySources() const;
    QString NextAppointmentsHtml() const override;
    QString NextTasksHtml() const override;

    // --- Invitations (CPimInvitations.cpp) ---
    QStringList ActiveCalendars() const override;
    void SendInvitation(TvdCustomEvent* item);
    bool MailInvitation(TtwVCalendar* calendar);
    bool MailInvitationReply(TtwVCalendar* calendar, const QString& prefix);
    void AcceptInvitation(TvdCustomEvent* item, const QString& ownAddress);
    void TentativeInvitation(TvdCustomEvent* item, const QString& ownAddress);
    void DeclineInvitation(TtwVCalendar* calendar, const QString& ownAddress);
    TvdCustomEvent* ImportCalendarText(const QStringList& lines, bool update, const QString& calendarName,
                                       const QString& sender);
    TvdCustomEvent* ImportVCalendarItem(TtwVCalendar& calendar, bool update, const QString& calendarName,
                                        const QString& sender);
    TvdCustomEvent* GetEventByUID(const QString& id) const;
    // The end of a send: the sent invitation's item is marked "invited".
    void SendMessageFinished(const TmsMessage& message, bool sent);

    // The main calendar has a place it is published to.
    bool IsMainCalendarPublished() const;
    // The calendars a publishing choice offers: the main one alone.
    void ListActiveCalendars(QStringList& list) const;

    // --- Exports and imports (CPimExports.cpp); false, with the reason, when nothing was written ---
    // The publishing window of the calendar options: days before and after today.
    int PublishPastDays = 0;
    int PublishFutureDays = 0;
    bool ExportCalendar(const QString& fileName, int calendar, bool tasks, QString* error = nullptr);
    bool ExportCalendarHTML(const QString& fileName, int calendar, QString* error = nullptr);
    bool ExportCalendarRSS(const QString& fileName, int calendar, QString* error = nullptr);
    QStringList CalendarRssItems(TDateTime day, int calendar) const;
    // Every item of the file added, or changed by its UID; the number stored,
    // -1 with the reason when the file gave nothing. What was not kept as
    // written (a series stored as its dates) is said in error too.
    // progress hears the count stored so far; false from it stops the import.
    int ImportCalendar(const QString& fileName, QString* error = nullptr,
                       const std::function<bool(int stored)>& progress = {});
    // File, Export, Calendar... and Tasks...: the save dialog in the last
    // export folder (else the calendar folder) with the interface locked;
    // calendar 0's appointments or tasks written to the chosen file, a
    // failure shown; the folder remembered.
    void StartCalendarExport() { StartExport(false); }
    void StartTasksExport() { StartExport(true); }

    // --- ICalendarData ---
    void LoadCalendars() override;
    bool SaveCalendars(QString* error) override;
    void LoadPlannerSettings() override;
    bool SavePlannerSettings(QString* error) override;
    void LoadNotes() override;
    bool SaveNotes(QString* error) override;
    void LoadDiaries() override;
    bool SaveDiaries(QString* error) override;
    void ReloadChangedCalendar() override;
    void RefreshCalendars() override;

    // --- ICalendarCommands ---
    void NewNote() override { NewNoteItem(); }
    void EditNote(const QString& id) override { EditNote(Notes.FindByID(id)); }
    void NewDiary() override { NewDiaryItem(); }
    void NewAppointmentWith(const QString& subject, const QString& notes, const QString& contact) override;
    void NewTaskWith(const QString& subject, const QString& notes, const QString& contact) override;
    void EditDiary(const QString& fileName) override { EditDiary(Diaries.FindByFileName(fileName)); }
    void OpenEventByUID(const QString& id) override;
    bool ImportCalendarText(const QStringList& lines, bool update, const QString& calendarName,
                            const QString& sender, const QString& ownAddress, QString* eventCode) override;
    int ImportCalendarFile(const QString& fileName, QString* error,
                           const std::function<bool(int stored)>& progress) override
    {
        return ImportCalendar(fileName, error, progress);
    }
    bool InvitationAsksReply(const QStringList& lines, const QString& address) override;
    void AcceptInvitation(const QStringList& lines, const QString& address) override;
    void TentativeInvitation(const QStringList& lines, const QString& address) override;
    void DeclineInvitation(const QStringList& lines, const QString& address) override;

private:
    // Notes and contact filled, then the editor; false when it was cancelled.
    static bool EditFilledItem(TvdCustomEvent& item, const QString& notes, const QString& contact);
    // The item of a UID, the calendar holding it and, for a series' master, its series.
    struct TFoundItem {
        TvdCustomEvent* Item = nullptr;
        int Calendar = 0;
        TvdRecurrence* Series = nullptr;
    };
    TFoundItem FindByUID(const QString& id) const;
    TvdCustomEvent* ImportSeries(TtwVCalendar& calendar, int target, const QString& sender);
    void ReplyToInvitation(TvdCustomEvent* item, const QString& ownAddress, const char* status, const QString& prefix);
    std::unique_ptr<TmsMessage> CalendarMessage(TtwVCalendar& calendar, const QString& method,
                                                const QString& subject) const;
    bool SendNow(const TmsMessage& message);
    bool BackupOnSave() const;
    bool WriteExport(const QString& fileName, const QByteArray& data, QString* error) const;
    void StartExport(bool tasks);
    void Report(const QString& text) const;
    template <class F>
    void Notify(F f) const
    {
        const std::vector<IPimObserver*> observers = FObservers;
        for (IPimObserver* o : observers)
            f(*o);
    }

    TFrmCalendarDB& FCalendar;
    TFrmMain* FMain = nullptr;
    IPimWindows* FWindows = nullptr;
    std::vector<IPimObserver*> FObservers;
};
