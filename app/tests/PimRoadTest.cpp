// Notes and the Today page in the running program: Ctrl+Shift+N opens a new
// note window, the text typed there reaches the notes list in side-bar
// section 2 and "Notes.dat" when the program saves everything; an
// "edit/note" link opens the note again. The Today page lists the calendar's
// coming appointments and open tasks.
#include "app/tests/CalendarProgramTest.h"

#include "app/calendar/CPimBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/CPimController.h"
#include "calendar/views/forms/FDiaries.h"
#include "calendar/views/forms/FDiary.h"
#include "calendar/views/forms/FNote.h"
#include "calendar/views/forms/FNotes.h"
#include "calendar/views/forms/FPimWindows.h"
#include "shell/CInternalCommand.h"
#include "shell/CAppBar.h"
#include "shell/CPaneLayout.h"
#include "shell/CMainVariables.h"
#include "shell/CViewPages.h"
#include "foundation/CVariableSources.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FSidebar.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/PageAnswers.h"

#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Runs the program with the calendar and its notes, diary and Today page bound in, and works it
// through shortcuts, typed text and buttons. What is typed in a note or diary window becomes a
// record of the calendar's controller, shows up in the side bar's tree and reaches its data file
// when everything is saved. The tests check these stations in that order, closing the window
// before they read the tree. The Today test goes the other way: it adds records to the calendar
// database and looks for them in the generated page and in the frame's viewer.
class NotesRoad : public CalendarProgramTest {
protected:
    // BindServices must be set before RunProgram, which uses it while starting up, so that the
    // shell reaches the calendar through its controller. The second function adds the bindings
    // that need the mail and calendar units and keeps them in Pim for the test body.
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        BindServices = [this](TShellServices& services) { services.Calendar = &Calendar->Pim(); };
        RunProgram([this](TFormUiServices& ui) { Pim = Add<TPimBindings>(ui, *Mail, *Calendar); }, during);
    }
    // Gives null for no window and also for two or more. A non-null result therefore proves
    // exactly one, while null means "closed" only where a single window was open before.
    TFrmNote* OnlyNoteWindow() const
    {
        const QList<TFrmNote*> windows = Pim->Windows()->NoteWindows();
        return windows.size() == 1 ? windows.first() : nullptr;
    }

    // Null until the program's start fills it in, so it is for use inside the function given to
    // Run.
    TPimBindings* Pim = nullptr;
};

// Shortcuts work only in the active window, so this comes before the keys are sent. It waits up to
// a second and then goes on either way; a window that did not become active shows in the checks
// that follow.
void Activate(QWidget& window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    FormsTest::WaitFor([&] { return QApplication::activeWindow() == &window; }, 1000);
}

} // namespace

TEST_F(NotesRoad, CtrlShiftNMakesANoteThatTheListAndTheNotesFileKeep)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TFrmNotes* list = Pim->NotesPane();
        ASSERT_NE(list, nullptr);
        // The pane the frame files under this section must be the very object the bindings made.
        EXPECT_EQ(frame.Panes().value(ssNotes), list);
        TFrmSidebar* bar = frame.GetSidebarForSection(ssNotes);
        bar->EnsureSectionVisible(ssNotes);
        bar->Bar().ExpandSection(ssNotes);

        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        TFrmNote* window = OnlyNoteWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->size(), QSize(218, 240)) << "a new note at its own size";
        Activate(*window);
        QTest::keyClicks(window->MemoNote, QStringLiteral("Call the bank"));
        QTest::mouseClick(window->BtnClose, Qt::LeftButton);
        // Closing is finished by the event loop, so the tree is read only after the window has
        // left the list of note windows.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return OnlyNoteWindow() == nullptr; }));
        ASSERT_EQ(list->Tree->topLevelItemCount(), 1);
        // No title was typed, so the row's label has to come from the note's text.
        EXPECT_EQ(list->Tree->topLevelItem(0)->text(0), QStringLiteral("Call the bank"));
        // The section's own "New Note" button opens one too.
        ASSERT_TRUE(bar->OnNewNote);
        // The button's handler is called directly. It was checked first because calling an empty
        // std::function throws.
        bar->OnNewNote();
        ASSERT_NE(OnlyNoteWindow(), nullptr);
        OnlyNoteWindow()->close();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return OnlyNoteWindow() == nullptr; }));
        // The count went from one to two with the button's note and back to one, since that note
        // was closed without any text.
        EXPECT_EQ(Calendar->Pim().Notes.Items.size(), 1u) << "closed empty, the new note went";
        FormsTest::Screenshot(&frame, QStringLiteral("notes-in-frame"));

        main.SaveAllInformation();
        QFile file(main.NotesFolder + QStringLiteral("Notes.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // The same words stand twice in a row because the title taken from the text is saved
        // beside the text itself.
        EXPECT_TRUE(saved.contains(",\"Call the bank\",\"Call the bank\",")) << saved.toStdString();

        // The page link of the note opens it again.
        const QString id = Calendar->Pim().Notes.Items.at(0)->ID;
        // The link carries the record's ID, so it finds the note although its window was closed
        // long before.
        ExecuteInternalCommand(QStringLiteral("edit/note/") + id);
        ASSERT_NE(OnlyNoteWindow(), nullptr);
        EXPECT_EQ(OnlyNoteWindow()->MemoNote->toPlainText(), QStringLiteral("Call the bank"));
    });
}

// Ctrl+Shift+N typed in a note window makes another note, as in the frame;
// the note typed in keeps its text.
TEST_F(NotesRoad, CtrlShiftNInANoteMakesAnotherNote)
{
    Run([&](TFrmMain&, TFrmApp& frame) {
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        TFrmNote* first = OnlyNoteWindow();
        ASSERT_NE(first, nullptr);
        Activate(*first);
        QTest::keyClicks(first->MemoNote, QStringLiteral("Pay the rent"));
        // Sent to the editor, which has the focus while someone types, and not to the window. The
        // shortcut must get through from there without leaving an "N" in the text.
        QTest::keyClick(first->MemoNote, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        // OnlyNoteWindow() would give null with two windows open, so the windows are counted here.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return Pim->Windows()->NoteWindows().size() == 2; }))
            << "a second note window";
        EXPECT_EQ(first->MemoNote->toPlainText(), QStringLiteral("Pay the rent"));
        // The second note is still empty but counts while its window is open; an empty note goes
        // only when it is closed.
        EXPECT_EQ(Calendar->Pim().Notes.Items.size(), 2u);
    });
}

TEST_F(NotesRoad, TheTodayPageListsTheNextAppointmentsAndTasks)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TFrmCalendarDB& db = Calendar->CalendarDB();
        // Loaded first, because the records below are added to calendar 0.
        db.LoadCalendars();
        const TDateTime tomorrow = CalendarToday() + 1;
        // The angle brackets in the title test the escaping: the page source must have
        // "&#60;early&#62;", or a browser would take "<early>" for a tag and drop it from view.
        db.AppointmentsOf(0)->AddAppointment(QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"), false, false, -1,
                                             false, false, false, QString(), QStringLiteral("Dentist <early>"),
                                             tomorrow, tomorrow);
        db.TasksOf(0)->AddTask(QStringLiteral("File the taxes"), QString(), CalendarToday(), tomorrow, false);
        // The controller's variables, as the shell's unit binds them.
        const TMainVariables variables(main);
        // Binds the variables for the rest of this scope, which covers both the direct call and
        // the frame's page. They are declared before the binding and so are destroyed after it.
        const TScopedBinding<SetVariableSources> bound(&variables);
        const QString page = TodayPage(main.DataFolder, 0, QString(), VariableSources()).join(u'\n');
        EXPECT_TRUE(page.contains(QStringLiteral("Dentist &#60;early&#62;"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("File the taxes")));
        EXPECT_TRUE(page.contains(QStringLiteral("class=\"calendarTaskLink\"")));
        // The frame's own Today page shows them.
        frame.DisplayToday();
        THtmlOverviewViewer* viewer = frame.OverviewViewer();
        ASSERT_NE(viewer, nullptr);
        QString text;
        // The viewer loads on its own time, so its text is fetched again until the appointment is
        // there; a fetch without a result counts as empty text. In the rendered text the brackets
        // are plain characters again, unlike in the source checked above.
        EXPECT_TRUE(FormsTest::WaitFor(
            [&] {
                text = FormsTest::PagePlainText(*viewer, 1000).value_or(QString());
                return text.contains(QStringLiteral("Dentist <early>"));
            },
            20000))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("File the taxes")));
        EXPECT_TRUE(FormsTest::WaitForPageFrame(*viewer));
        FormsTest::Screenshot(&frame, QStringLiteral("today-0"));

    });
}

TEST_F(NotesRoad, CtrlShiftMWritesADiaryEntryThatSectionThreeLists)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TFrmDiaries* list = Pim->DiariesPane();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(frame.Panes().value(ssDiary), list);
        TFrmSidebar* bar = frame.GetSidebarForSection(ssDiary);
        bar->EnsureSectionVisible(ssDiary);
        bar->Bar().ExpandSection(ssDiary);
        // Works like OnlyNoteWindow(): null stands for none as well as for several.
        const auto onlyWindow = [this]() -> TFrmDiary* {
            const QList<TFrmDiary*> windows = Pim->Windows()->DiaryWindows();
            return windows.size() == 1 ? windows.first() : nullptr;
        };

        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        TFrmDiary* window = onlyWindow();
        ASSERT_NE(window, nullptr);
        Activate(*window);
        QTest::keyClicks(window->MemoDiary, QStringLiteral("First day of spring"));
        FormsTest::Screenshot(window, QStringLiteral("diary-from-frame"));
        QTest::mouseClick(window->BtnClose, Qt::LeftButton);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return onlyWindow() == nullptr; }));
        ASSERT_EQ(list->Tree->topLevelItemCount(), 1);
        // Only the end is compared, as the label may have more in front of the entry's words.
        EXPECT_TRUE(list->Tree->topLevelItem(0)->text(0).endsWith(QStringLiteral("First day of spring")));
        ASSERT_TRUE(bar->OnNewDiary) << "the section's own button makes an entry too";
        FormsTest::Screenshot(&frame, QStringLiteral("diaries-in-frame"));

        main.SaveAllInformation();
        QFile file(main.DiaryFolder + QStringLiteral("Diary.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Looks just for the typed words anywhere in the file, without fixing the layout of the
        // line around them.
        EXPECT_TRUE(file.readAll().contains("First day of spring"));
    });
}
