// What the notes' and diaries' commands ask of their windows and lists. The
// forms implement it; app/ hands it to the PIM controller.
#pragma once

class QObject;
class TtwNote;
class TtwDiary;

// A note window bound to its note.
class INoteWindow {
public:
    virtual ~INoteWindow() = default;
    // Keep-open: the save of the program's save-all, the window stays.
    virtual void SaveNote(bool keepOpen) = 0;
    // Closes the window; it saves the note when it still shows it.
    virtual void CloseNote() = 0;
    virtual bool IsEmbedded() const = 0;
};

class IDiaryWindow {
public:
    virtual ~IDiaryWindow() = default;
    virtual void SaveDiary(bool keepOpen) = 0;
    virtual void CloseDiary() = 0;
    virtual void ShowDiary() = 0;
};

// What the lists show changed: the lists subscribe.
class IPimObserver {
public:
    virtual ~IPimObserver() = default;
    virtual void NotesLoaded() {}
    // Added to the list or shown again (title, open state).
    virtual void NoteChanged(TtwNote&) {}
    virtual void NoteRemoved(TtwNote&) {}
    virtual void DiariesLoaded() {}
    virtual void DiaryChanged(TtwDiary&) {}
    virtual void DiaryRemoved(TtwDiary&) {}
};

class IPimWindows {
public:
    virtual ~IPimWindows() = default;
    // A new window bound to the note, loaded and shown; embedded in parent
    // when one is given, else floating.
    virtual INoteWindow* OpenNoteWindow(TtwNote& note, QObject* parent) = 0;
    virtual IDiaryWindow* OpenDiaryWindow(TtwDiary& entry) = 0;
};
