/*
 * Creates, edits and deletes notes, diary entries and calendar items, and loads and saves them,
 * leaving the calendar files to FCalendar. Notes and Diaries own their items; an item may have an
 * open window, which comes from FWindows, and observers hear of changes through Notify. Saving
 * first has the open windows write back their text, and loading tells the observers before it
 * reopens the items marked Open. Without FMain the errors passed to Report go nowhere.
 */
#include "calendar/views/CPimController.h"
#include "calendar/model/CvdTimeText.h"

#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/views/IPimWindows.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTasks.h"
#include "shell/FMain.h"

#include <algorithm>
#include <cmath>

TPimController::TPimController(TFrmCalendarDB& calendar) : FCalendar(calendar) {}

TPimController::~TPimController() = default;

void TPimController::AddObserver(IPimObserver* observer)
{
    // Only the pointer is kept, so an observer must remove itself before it is destroyed.
    FObservers.push_back(observer);
}

void TPimController::RemoveObserver(IPimObserver* observer)
{
    std::erase(FObservers, observer);
}

bool TPimController::BackupOnSave() const
{
    // Without a main form backups are made.
    return !FMain || FMain->Settings.Program.BackupOnCompress;
}

void TPimController::Report(const QString& text) const
{
    if (FMain)
        FMain->AddDebug(text);
}

// --- Appointments and tasks from a message ---

bool TPimController::EditFilledItem(TvdCustomEvent& item, const QString& notes, const QString& contact)
{
    item.SetNotes(notes);
    item.SetContact(contact);
    // Set only while the editor runs, so it can tell a new item from an existing one, and reset
    // whether or not the item is kept. On false the caller has to delete the item.
    item.EditState = esNewInEditor;
    const bool kept = item.Edit();
    item.EditState = esNormal;
    return kept;
}

void TPimController::NewAppointmentWith(const QString& subject, const QString& notes, const QString& contact)
{
    TvdAppointments* appointments = FCalendar.AppointmentsOf(0);
    if (!appointments)
        return;
    const TDateTime start = appointments->NextSlotStart(CalendarNow());
    // The start is split into the time of day as text and the whole day: 45292.375 becomes 9:00 on
    // day 45292.
    TvdAppointment* item = appointments->AddAppointmentForDuration(
        FormatTimeText(QString(), start - std::floor(start)), 60, false, false, -1, false, false, false, QString(),
        subject, std::floor(start));
    // The appointment is in the calendar before its editor opens, so a cancelled edit has to take
    // it out again.
    if (item && !EditFilledItem(*item, notes, contact))
        appointments->DeleteAppointment(item, false, true);
}

void TPimController::NewTaskWith(const QString& subject, const QString& notes, const QString& contact)
{
    TvdTasks* tasks = FCalendar.TasksOf(0);
    if (!tasks)
        return;
    TvdTask* task = tasks->AddTask(subject, QString(), CalendarToday(), CalendarToday() + 1, false);
    if (task && !EditFilledItem(*task, notes, contact))
        tasks->DeleteTask(task, false);
}

// --- Notes ---

TtwNote* TPimController::NewNoteItem()
{
    TtwNote* note = Notes.AddUnique();
    // Set before the window opens and the observers are told. The note stays in Notes even when
    // there is no FWindows to show it.
    note->Created = CalendarNow();
    EditNote(note);
    return note;
}

void TPimController::EditNote(TtwNote* note, QObject* parent)
{
    if (!note || !FWindows)
        return;
    // An open window is closed and made anew, as the parent may differ; EditDiary brings the
    // existing one forward instead.
    if (note->Window)
        note->Window->CloseNote();
    FWindows->OpenNoteWindow(*note, parent);
    NoteChanged(*note);
}

void TPimController::NoteChanged(TtwNote& note)
{
    Notify([&](IPimObserver& o) { o.NoteChanged(note); });
}

void TPimController::DeleteNote(TtwNote* note)
{
    // A pointer that is not in the list, such as a note already deleted, is ignored without being
    // read.
    if (!note || Notes.IndexOf(note) < 0)
        return;
    QString error;
    // Only a note with a SyncID is logged as deleted. If logging fails, the error is reported and
    // the note is deleted all the same.
    if (!note->SyncID.isEmpty() && !Notes.LogDeletion(note->SyncID, &error))
        Report(error);
    // The observers come first, while the note still exists and can be looked up.
    Notify([&](IPimObserver& o) { o.NoteRemoved(*note); });
    if (INoteWindow* window = note->Window) {
        // Cleared before closing, so that code run by CloseNote finds no window on the note.
        // Remove comes last because the note is used until then.
        note->Window = nullptr;
        window->CloseNote();
    }
    Notes.Remove(note);
}

void TPimController::OpenNotes()
{
    // Collected first, so that the loop opening windows does not run over Notes.Items, which would
    // break if a note were added meanwhile.
    std::vector<TtwNote*> open;
    for (const auto& note : Notes.Items)
        if (note->Open)
            open.push_back(note.get());
    for (TtwNote* note : open)
        EditNote(note);
}

void TPimController::EmailNote(const TtwNote& note)
{
    // Titles longer than 80 characters are cut, shorter ones go whole; with no NewMessage bound
    // nothing happens.
    if (Roads.NewMessage)
        Roads.NewMessage(note.Title.left(80), note.Text);
}

// --- ICalendarData ---

void TPimController::LoadCalendars()
{
    FCalendar.LoadCalendars();
}

bool TPimController::SaveCalendars(QString* error)
{
    return FCalendar.SaveCalendars(error);
}

void TPimController::LoadPlannerSettings()
{
    FCalendar.LoadPlannerSettings();
}

bool TPimController::SavePlannerSettings(QString* error)
{
    return FCalendar.SavePlannerSettings(error);
}

void TPimController::ReloadChangedCalendar()
{
    FCalendar.ReloadChangedCalendar();
}

void TPimController::RefreshCalendars()
{
    FCalendar.RefreshCalendars();
}

void TPimController::LoadNotes()
{
    // The name is appended without a separator, so NotesFolder must end with one. Without a main
    // form the file name set earlier stays.
    if (FMain)
        Notes.FileName = FMain->NotesFolder + QStringLiteral("Notes.dat");
    QString error;
    if (!Notes.LoadNotes(&error))
        Report(error);
    // Sent even after a failed load, and before OpenNotes, so observers have rebuilt their lists
    // when NoteChanged arrives for the reopened notes.
    Notify([](IPimObserver& o) { o.NotesLoaded(); });
    OpenNotes();
}

bool TPimController::SaveNotes(QString* error)
{
    // Text still in open windows would otherwise be missing from the file.
    for (const auto& note : Notes.Items)
        if (note->Window)
            note->Window->SaveNote(true);
    return Notes.SaveNotes(BackupOnSave(), error);
}

void TPimController::LoadDiaries()
{
    if (FMain)
        Diaries.SetFileName(FMain->DiaryFolder + QStringLiteral("Diary.dat"));
    QString error;
    if (!Diaries.LoadDiaries(&error))
        Report(error);
    Notify([](IPimObserver& o) { o.DiariesLoaded(); });
    OpenDiaries();
}

bool TPimController::SaveDiaries(QString* error)
{
    // As in SaveNotes, the windows write back before the list is saved.
    for (const auto& entry : Diaries.Items)
        if (entry->Window)
            entry->Window->SaveDiary(true);
    return Diaries.SaveDiaries(BackupOnSave(), error);
}

// --- Diaries ---

TtwDiary* TPimController::NewDiaryItem()
{
    TtwDiary* entry = Diaries.Add();
    entry->Created = CalendarNow();
    EditDiary(entry);
    return entry;
}

void TPimController::EditDiary(TtwDiary* entry)
{
    if (!entry)
        return;
    // An entry has one window at most; showing it again sends no DiaryChanged.
    if (entry->Window) {
        entry->Window->ShowDiary();
        return;
    }
    if (!FWindows)
        return;
    FWindows->OpenDiaryWindow(*entry);
    DiaryChanged(*entry);
}

void TPimController::DiaryChanged(TtwDiary& entry)
{
    Notify([&](IPimObserver& o) { o.DiaryChanged(entry); });
}

void TPimController::DeleteDiary(TtwDiary* entry)
{
    if (!entry || Diaries.IndexOf(entry) < 0)
        return;
    Notify([&](IPimObserver& o) { o.DiaryRemoved(*entry); });
    if (IDiaryWindow* window = entry->Window) {
        // The same order as in DeleteNote: observers, window, then the entry itself.
        entry->Window = nullptr;
        window->CloseDiary();
    }
    // After the window is closed, so that a save on closing cannot bring the file back, and before
    // Remove, which ends the entry.
    entry->DeleteTextFile();
    Diaries.Remove(entry);
}

void TPimController::OpenDiaries()
{
    // Collected first for the same reason as in OpenNotes.
    std::vector<TtwDiary*> open;
    for (const auto& entry : Diaries.Items)
        if (entry->Open)
            open.push_back(entry.get());
    for (TtwDiary* entry : open)
        EditDiary(entry);
}
