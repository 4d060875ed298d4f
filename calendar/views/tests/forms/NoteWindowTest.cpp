// Note windows and the notes list offscreen, driven with real keys and clicks
// over the calendar data's note commands.
#include "calendar/views/CPimLines.h"
#include "calendar/views/CtwNotes.h"
#include "calendar/views/forms/FNote.h"
#include "calendar/views/forms/FNotes.h"
#include "calendar/views/forms/FPimWindows.h"
#include "calendar/views/tests/PimFixture.h"
#include "shell/CSkin.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Follows notes from the controller's commands to their windows, the notes list and the saved
// file. Windows and List are built on the same Pim before a test starts, so that a command such as
// NewNote reaches both. Tests type into a window's memo and close it, then check the note's data,
// its entry in the list and, through SavedItems, its line in the file. One test builds a second
// controller on the same file to see what a new session restores.
class NoteWindows : public PimFixture {
protected:
    NoteWindows()
    {
        DefaultSkin(Skin);
        Windows = std::make_unique<TPimWindows>(Pim);
        List = std::make_unique<TFrmNotes>(Pim, Skin);
        List->resize(180, 200);
    }
    // Gives null both for no window and for more than one, so a test that asserts on the result
    // also proves that there is exactly one.
    TFrmNote* OnlyWindow() const
    {
        const QList<TFrmNote*> windows = Windows->NoteWindows();
        return windows.size() == 1 ? windows.first() : nullptr;
    }
    // Lines typed with Return between them.
    static void Type(TFrmNote* window, const QStringList& lines)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        for (int i = 0; i < lines.size(); ++i) {
            // Return is sent only between lines, never after the last, so the note's text has no
            // line break at its end.
            if (i > 0)
                QTest::keyClick(window->MemoNote, Qt::Key_Return);
            QTest::keyClicks(window->MemoNote, lines[i]);
        }
    }
    // Saves afresh on each call, so the fields show the notes as they are at that moment. The trim
    // drops a carriage return left by the split, and an index past the last line gives an empty
    // line instead of failing. Field 8 is "1" for a note whose window is open and "0" for a closed
    // one.
    QStringList SavedItems(int note)
    {
        QString error;
        EXPECT_TRUE(Pim.SaveNotes(&error)) << error.toStdString();
        const QList<QByteArray> lines = Read(NotesFile()).split('\n');
        return PimLines::SplitLine(QString::fromUtf8(lines.value(note)).trimmed(), 14);
    }

    TSkin Skin;
    std::unique_ptr<TPimWindows> Windows;
    std::unique_ptr<TFrmNotes> List;
};

TEST_F(NoteWindows, ANewNoteClosedEmptyDisappears)
{
    Pim.NewNote();
    TFrmNote* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(218, 240));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->MemoNote, Qt::Key_Escape);
    // The window may leave the list only after further events have run, so the test waits before
    // it looks at the notes. An empty note is then gone from the data as well as from the list.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Windows->NoteWindows().isEmpty(); })) << "the window closed";
    EXPECT_TRUE(Pim.Notes.Items.empty());
    EXPECT_EQ(List->Tree->topLevelItemCount(), 0);
}

TEST_F(NoteWindows, ANewNoteTakesTheKeyboard)
{
    Pim.NewNote();
    TFrmNote* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->MemoNote; }))
        << "what is typed next goes into the note";
    // The keys go to whichever widget has the focus, not to the memo by name, so the text arrives
    // only if the new window really took the keyboard.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Typed at once"));
    EXPECT_EQ(window->MemoNote->toPlainText(), QStringLiteral("Typed at once"));
}

TEST_F(NoteWindows, ANoteClosedWithTextIsListedUprightAndSavedClosed)
{
    Pim.NewNote();
    TFrmNote* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    Type(window, {QStringLiteral("Groceries"), QStringLiteral("Milk, eggs = 2")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Groceries"));
    window->grab().save(FormsTest::ArtifactPath(QStringLiteral("note.png")));
    QTest::mouseClick(window->BtnClose, Qt::LeftButton);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Windows->NoteWindows().isEmpty(); })) << "the window closed";
    ASSERT_EQ(Pim.Notes.Items.size(), 1u);
    const TtwNote& note = *Pim.Notes.Items[0];
    EXPECT_EQ(note.Title, QStringLiteral("Groceries"));
    // The first line also serves as the title but stays in the text, and the memo's line break is
    // stored as a carriage return and a line feed.
    EXPECT_EQ(note.Text, QStringLiteral("Groceries\r\nMilk, eggs = 2"));
    EXPECT_EQ(note.Color, int(TFrmNote::kYellow));
    ASSERT_EQ(List->Tree->topLevelItemCount(), 1);
    EXPECT_EQ(List->Tree->topLevelItem(0)->text(0), QStringLiteral("Groceries"));
    EXPECT_FALSE(List->Tree->topLevelItem(0)->font(0).italic());
    EXPECT_EQ(SavedItems(0).value(8), QStringLiteral("0"));
}

TEST_F(NoteWindows, ANoteOpenAtExitIsSavedOpenAndReopensAtItsBounds)
{
    Pim.NewNote();
    TFrmNote* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    Type(window, {QStringLiteral("Still open")});
    window->setGeometry(120, 90, 260, 300);
    // This note goes straight into the data and never has a window, so it is saved on the second
    // line as closed.
    Pim.Notes.AddUnique()->Title = QStringLiteral("A closed note");
    EXPECT_EQ(SavedItems(0).value(8), QStringLiteral("1"));
    EXPECT_EQ(SavedItems(1).value(8), QStringLiteral("0"));
    EXPECT_EQ(List->Tree->topLevelItemCount(), 0) << "listed once closed with text";
    // SavedItems wrote the file while the window was still open. That is the state the next
    // controller reads, whatever closing the windows does here.
    Windows.reset(); // the program ends

    TPimController next(Calendar);
    next.Notes.FileName = NotesFile();
    TPimWindows nextWindows(next);
    TFrmNotes nextList(next, Skin);
    nextList.resize(180, 120);
    // Loading comes after the windows and the list are attached to the new controller, so that
    // both take part: one reopens the open note, the other shows both notes.
    next.LoadNotes();
    ASSERT_EQ(nextList.Tree->topLevelItemCount(), 2);
    EXPECT_FALSE(nextList.Tree->topLevelItem(0)->font(0).italic());
    // The open note was saved first but is listed second, so positions in the list are not those
    // in the file.
    EXPECT_EQ(nextList.Tree->topLevelItem(1)->text(0), QStringLiteral("Still open"));
    EXPECT_TRUE(nextList.Tree->topLevelItem(1)->font(0).italic()) << "open notes are italic";
    nextList.show();
    nextList.grab().save(FormsTest::ArtifactPath(QStringLiteral("notes-list.png")));
    QList<TFrmNote*> reopened = nextWindows.NoteWindows();
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened.first()->MemoNote->toPlainText(), QStringLiteral("Still open"));
    EXPECT_EQ(reopened.first()->geometry(), QRect(120, 90, 260, 300));
}

TEST_F(NoteWindows, AnEmbeddedNoteHasNoCloseButtonAndNoDeleteAndClose)
{
    QWidget panel;
    panel.resize(300, 200);
    panel.show();
    TtwNote* note = Pim.Notes.AddUnique();
    note->Title = note->Text = QStringLiteral("Embedded");
    Pim.EditNote(note, &panel);
    TFrmNote* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Embedded);
    EXPECT_EQ(window->parentWidget(), &panel);
    // This asks whether the button would show if its window did, so the answer does not depend on
    // the panel around it.
    EXPECT_FALSE(window->BtnClose->isVisibleTo(window));
    EXPECT_FALSE(window->MenuDeleteClose->isVisible());
    // The same note opened floating closes the embedded window first.
    Pim.EditNote(note);
    // Two windows may exist for a moment while one replaces the other, and OnlyWindow would then
    // give null; hence the wait for a count of one.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Windows->NoteWindows().size() == 1; })) << "the embedded window went";
    EXPECT_FALSE(OnlyWindow()->Embedded);
    // The note must point to the floating window at the end; the closing of the embedded one may
    // not clear or replace that pointer.
    EXPECT_EQ(note->Window, OnlyWindow());
}

} // namespace
