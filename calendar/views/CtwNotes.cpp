/*
 * Holds notes in memory, converts each to and from one line of the notes file, and logs the
 * SyncIDs of deleted notes in a second file. Loading makes a note per line with Add and lets
 * NoteFromText fill it; saving joins the lines of all notes in list order. Remove and LogDeletion
 * are independent, so a caller that wants a deletion logged must take the SyncID before the note
 * is freed.
 */
#include "calendar/views/CtwNotes.h"

#include "calendar/views/CPimLines.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FtwCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Must equal the number of items NoteToText lists before Extra, as NoteFromText reads them by
// position.
constexpr int kNoteItems = 14;

} // namespace

TtwNote::TtwNote()
{
    EnsureID();
    Reset();
}

// ID is left alone, so the note keeps its identity, and Window is not touched either.
void TtwNote::Reset()
{
    Created = Modified = 0;
    Title.clear();
    Text.clear();
    Left = Top = Width = Height = -1;
    Open = false;
    Changed = true;
    SyncID.clear();
    SyncText.clear();
    Color = -1;
    Extra.clear();
}

void TtwNote::EnsureID()
{
    if (ID.isEmpty())
        ID = RandomDigits(8);
}

QString TtwNote::NoteToText() const
{
    using namespace PimLines;
    // The order is the file format: moving an item here without moving its index in NoteFromText
    // would misread existing files.
    QStringList items{DateItem(Created),
                      DateItem(Modified),
                      Title,
                      EscapeText(Text),
                      QString::number(Left),
                      QString::number(Top),
                      QString::number(Width),
                      QString::number(Height),
                      BoolToDigitStr(Open),
                      QString::number(Color),
                      BoolToDigitStr(Changed),
                      SyncID,
                      SyncText,
                      ID};
    return JoinLine(items + Extra);
}

void TtwNote::NoteFromText(const QString& line)
{
    using namespace PimLines;
    const QStringList items = SplitLine(line, kNoteItems);
    Created = ItemDate(items[0]);
    Modified = ItemDate(items[1]);
    Title = items[2];
    Text = UnescapeText(items[3]);
    Left = ItemInt(items[4]);
    Top = ItemInt(items[5]);
    Width = ItemInt(items[6]);
    Height = ItemInt(items[7]);
    Open = IsTrueText(items[8]);
    Color = ItemInt(items[9]);
    Changed = IsTrueText(items[10]);
    SyncID = items[11];
    SyncText = items[12];
    ID = items[13];
    Extra = items.mid(kNoteItems);
    // The line's ID has replaced the one drawn by the constructor; if that item was empty, a new
    // ID is drawn here.
    EnsureID();
}

TtwNote* TtwNotes::Add()
{
    Items.push_back(std::make_unique<TtwNote>());
    return Items.back().get();
}

TtwNote* TtwNotes::AddUnique()
{
    TtwNote* note = Add();
    // FindByID returns the first match and the new note is last in the list. If an earlier note
    // has the same ID, that one is found instead, and another ID is drawn until the search ends at
    // the new note.
    while (FindByID(note->ID) != note) {
        note->ID.clear();
        note->EnsureID();
    }
    return note;
}

TtwNote* TtwNotes::FindByID(const QString& id) const
{
    for (const auto& note : Items)
        if (note->ID == id)
            return note.get();
    return nullptr;
}

int TtwNotes::IndexOf(const TtwNote* note) const
{
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].get() == note)
            return int(i);
    return -1;
}

void TtwNotes::Remove(TtwNote* note)
{
    const int index = IndexOf(note);
    // A pointer that is not in the list is ignored; otherwise the note is destroyed and the
    // caller's pointer is dead.
    if (index >= 0)
        Items.erase(Items.begin() + index);
}

bool TtwNotes::LoadNotes(QString* error)
{
    return PimLines::LoadStore(
        FileName, FUnreadable, [this] { Clear(); }, [this](const QString& line) { Add()->NoteFromText(line); }, error);
}

bool TtwNotes::SaveNotes(bool backup, QString* error) const
{
    QStringList lines;
    for (const auto& note : Items)
        lines << note->NoteToText();
    return PimLines::SaveStore(FileName, FUnreadable, lines, backup, error);
}

bool TtwNotes::LogDeletion(const QString& syncID, QString* error) const
{
    QFile file(QFileInfo(FileName).dir().filePath(QStringLiteral("NotesDel.dat")));
    // A last line written without its line end gets one first.
    QByteArray line = syncID.toUtf8() + "\r\n";
    // Reading is needed to look at the last byte. Append mode still puts the write at the end,
    // whatever position the seek left.
    if (file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        SetPrivateFilePermissions(file.fileName());
        // A file ending in "123" gets a line end before the new ID, so the two do not run
        // together; an empty file gets none.
        if (file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != "\n")
            line.prepend("\r\n");
        // The flush brings a failed write to light here, where it can still be reported, instead
        // of at closing.
        if (file.write(line) == line.size() && file.flush())
            return true;
    }
    if (error)
        *error = QStringLiteral("\"%1\" could not be written: %2").arg(file.fileName(), file.errorString());
    return false;
}
