// Sticky notes: the record, the store the controller keeps for the whole run,
// and the store's line file "Notes.dat" with its deletion log "NotesDel.dat".
#pragma once
#include "foundation/CDateTime.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class INoteWindow;

class TtwNote {
public:
    TtwNote();

    TDateTime Created = 0;
    TDateTime Modified = 0;
    QString Title;
    QString Text; // lines end in CR LF
    int Left = -1, Top = -1, Width = -1, Height = -1;
    bool Open = false;
    bool Changed = true;
    QString ID;
    QString SyncID;
    QString SyncText;
    int Color = -1; // 0x00BBGGRR; -1: the window's own
    // Items after the fourteenth of a line read from the file, written back as they came.
    QStringList Extra;
    // The window showing the note now; not stored.
    INoteWindow* Window = nullptr;

    void Reset();
    void EnsureID();
    QString NoteToText() const;
    void NoteFromText(const QString& line);
};

class TtwNotes {
public:
    explicit TtwNotes(QString fileName) : FileName(std::move(fileName)) {}

    QString FileName;
    std::vector<std::unique_ptr<TtwNote>> Items;

    void Clear() { Items.clear(); }
    TtwNote* Add();
    // A new note whose ID no other note has.
    TtwNote* AddUnique();
    TtwNote* FindByID(const QString& id) const;
    int IndexOf(const TtwNote* note) const;
    // Frees the note.
    void Remove(TtwNote* note);

    // False, with the reason, when the file exists but cannot be read; the
    // store then stays as it was and refuses to save over the file.
    bool LoadNotes(QString* error);
    bool SaveNotes(bool backup, QString* error) const;
    // Appends the SyncID to "NotesDel.dat" beside the notes file.
    bool LogDeletion(const QString& syncID, QString* error) const;

private:
    bool FUnreadable = false;
};
