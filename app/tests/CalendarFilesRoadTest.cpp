// Calendar files as the running program reaches them: File, Import,
// "Calendar..." shows the calendar import dialog, whose Start reads the
// chosen file into the main calendar (a file that holds no item says so);
// File, Export, "Calendar..." and "Tasks..." write calendar 0's items to the
// file chosen in the save dialog and remember its folder. A series keeps its
// dates, its exception and its moved date through both, as python3-icalendar
// with dateutil expands them.
#include "app/tests/CalendarProgramTest.h"

#include "app/exchange/CExchangeBindings.h"
#include "app/calendar/CCalendarManagerBindings.h"
#include "app/calendar/CMonthPaneBindings.h"
#include "app/calendar/CPimBindings.h"
#include "foundation/CIniFile32.h"
#include "foundation/CPositionSettings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTasks.h"
#include "exchange/forms/FImportPIM.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <ctime>

namespace {

// A timed event, an all-day event and a task, as python3-icalendar writes them.
const char* const kWriteIcs = R"(
import sys, datetime, icalendar
cal = icalendar.Calendar()
cal.add('prodid', '-//test//EN'); cal.add('version', '2.0')
e = icalendar.Event(); e.add('uid', 'timed-1@test'); e.add('summary', 'Dentist')
e.add('dtstart', datetime.datetime(2026, 3, 2, 9, 30)); e.add('dtend', datetime.datetime(2026, 3, 2, 10, 15))
cal.add_component(e)
a = icalendar.Event(); a.add('uid', 'allday-1@test'); a.add('summary', 'Holiday')
a.add('dtstart', datetime.date(2026, 3, 5)); a.add('dtend', datetime.date(2026, 3, 6))
cal.add_component(a)
t = icalendar.Todo(); t.add('uid', 'task-1@test'); t.add('summary', 'File taxes')
t.add('due', datetime.datetime(2026, 3, 9, 12, 0))
cal.add_component(t)
open(sys.argv[1], 'wb').write(cal.to_ical())
)";

// The weekly standup as another program writes it: in Berlin's zone, ten
// Tuesdays but the 8th, a reminder 25 minutes ahead (a lead the editor's list
// does not hold), the 22nd moved to the afternoon; and a whole day.
const char* const kSeriesIcs =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:standup@example.com\r\nDTSTAMP:20261101T000000Z\r\n"
    "DTSTART;TZID=Europe/Berlin:20261201T100000\r\nDTEND;TZID=Europe/Berlin:20261201T103000\r\n"
    "RRULE:FREQ=WEEKLY;BYDAY=TU;COUNT=10\r\nEXDATE;TZID=Europe/Berlin:20261208T100000\r\n"
    "SUMMARY:Weekly standup\r\nLOCATION:Room 4\r\nDESCRIPTION:Bring the numbers\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT25M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:standup@example.com\r\nDTSTAMP:20261101T000000Z\r\n"
    "RECURRENCE-ID;TZID=Europe/Berlin:20261222T100000\r\n"
    "DTSTART;TZID=Europe/Berlin:20261222T140000\r\nDTEND;TZID=Europe/Berlin:20261222T143000\r\n"
    "SUMMARY:Weekly standup (moved)\r\nLOCATION:Room 4\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:fair@example.com\r\nDTSTAMP:20261101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20261218\r\nDTEND;VALUE=DATE:20261219\r\nSUMMARY:Christmas fair\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// python3-icalendar with dateutil: the file's occurrences over two years.
QString Occurrences(const QString& path)
{
    // Both files of a comparison go through the same script with the same two dates, so equal
    // output means equal occurrences in that window.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QString(SORLA_SOURCE_DIR) + QStringLiteral("/calendar/model/tests/ICalExpand.py"), path,
                  QStringLiteral("2026-11-01"), QStringLiteral("2028-10-31")});
    // Blocks for up to a minute; the exit code and the output mean something only once the process
    // has ended.
    python.waitForFinished(60000);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. The
    // script's error text goes into the failure message.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Runs the program with the exchange and PIM bindings and reaches import and export through the
// File menu. The static helpers build on each other: RunFileItem walks the menus, while
// ImportThrough and ExportThrough first register what to do in the dialog that the menu item
// opens.
class CalendarFilesRoad : public CalendarProgramTest {
protected:
    // withMonthPane: the calendar view and the side bar's month pane too,
    // which every stored item asks to be drawn again.
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during, bool withMonthPane = false)
    {
        // The bindings are added in this callback and during works with the finished program. The
        // month pane's binding takes the calendar manager's by reference, so the inner Add has to
        // be done before the outer one.
        RunProgram(
            [this, withMonthPane](TFormUiServices& ui) {
                Add<TExchangeBindings>(ui, *Mail);
                Add<TPimBindings>(ui, *Mail, *Calendar, nullptr);
                if (withMonthPane)
                    Month = Add<TMonthPaneBindings>(ui, *Calendar, *Add<TCalendarManagerBindings>(ui, *Calendar));
            },
            during);
    }

    // Stays null unless Run was called with withMonthPane true, so only such a test may use it.
    TMonthPaneBindings* Month = nullptr;

    // Walks the menus by keyboard: Alt+F opens File, Right opens the submenu, Return runs the
    // item. A failed ASSERT leaves this helper only; callers notice through their own wait for the
    // dialog. They must register their WhenModal handler before the call.
    static void RunFileItem(TFrmApp& app, const QString& menu, const QString& item)
    {
        QMenu* file = app.Menus->Menu(QStringLiteral("File1"));
        app.activateWindow();
        QApplication::setActiveWindow(&app);
        FormsTest::WaitFor([&] { return QApplication::activeWindow() == &app; }, 1000);
        QTest::keyClick(&app, Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return file->isVisible(); }));
        QMenu* sub = app.Menus->Menu(menu);
        // Makes the submenu's entry the current one, so that Right opens this submenu and not
        // whichever entry happens to be marked.
        file->setActiveAction(sub->menuAction());
        QTest::keyClick(file, Qt::Key_Right);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return sub->isVisible(); }));
        QAction* action = app.Menus->Action(item);
        // The item must be on offer to the user; finding it by name alone would not show that.
        ASSERT_TRUE(action->isVisible());
        sub->setActiveAction(action);
        QTest::keyClick(sub, Qt::Key_Return);
    }

    static void RunCalendarImport(TFrmApp& app)
    {
        RunFileItem(app, QStringLiteral("MenuImport"), QStringLiteral("MenuImportC"));
    }

    // File, Export, Calendar... into path.
    static void ExportThrough(TFrmApp& app, const QString& path)
    {
        // Set inside the handler, so the wait at the end can tell a dialog that never opened from
        // one that was accepted.
        bool seen = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            FormsTest::ChooseFile(*dialog, path);
            // QFileDialog keeps accept protected while QDialog has it public. The call is virtual,
            // so the file dialog's own accept still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        RunFileItem(app, QStringLiteral("MenuExport"), QStringLiteral("MenuExportC"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return seen; }));
    }

    // beforeStart runs right before Start is clicked.
    static void ImportThrough(TFrmApp& app, const QString& fileName, const QString& shot = QString(),
                              const std::function<void()>& beforeStart = {})
    {
        // Checks the dialog's state at every stage on the way to Start: its defaults, the refusal
        // to start without a file, and the button coming alive once a name is typed.
        bool seen = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmImportPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->cbTypeC->currentText(), QStringLiteral("iCalendar (ICS)"));
            EXPECT_TRUE(dialog->rbDoSync->isChecked());
            EXPECT_FALSE(dialog->rbDoOverwrite->isEnabled());
            EXPECT_FALSE(dialog->BtnStart->isEnabled()) << "no file named yet";
            // Return in the empty box must neither import nor close the dialog; the next line sees
            // it still open.
            QTest::keyClick(dialog->EditFilenameC, Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible()) << "Return without a file imports nothing";
            // Two blanks go before the name and a Tab after it, which moves the focus on as a user
            // would. The tests that import real items therefore also need the name to be found in
            // spite of the blanks.
            QTest::keyClicks(dialog->EditFilenameC, QStringLiteral("  ") + fileName + QStringLiteral("\t"));
            EXPECT_TRUE(dialog->BtnStart->isEnabled());
            if (!shot.isEmpty())
                FormsTest::Screenshot(dialog, shot);
            // The last moment before Start, with the dialog filled in: the place to register a
            // handler for a message that Start brings up, or to start a clock.
            if (beforeStart)
                beforeStart();
            QTest::mouseClick(dialog->BtnStart, Qt::LeftButton);
        });
        RunCalendarImport(app);
        // Shows that the dialog came up, not that the items have arrived; a test with a long
        // import waits for the item count as well.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return seen; }));
    }
};

} // namespace

TEST_F(CalendarFilesRoad, FileImportCalendarAddsTheFilesItems)
{
    Run([&](TFrmMain& main, TFrmApp& app) {
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        const QString ics = main.DataFolder + QStringLiteral("/week.ics");
        // The script gets the path as sys.argv[1]. A missing interpreter or module gives a result
        // other than 0 and stops the test here, before the import could be blamed.
        ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                    {QStringLiteral("-c"), QString::fromLatin1(kWriteIcs), ics}),
                  0);
        const int appointments = db.AppointmentsOf(0)->Count();
        ImportThrough(app, ics, QStringLiteral("import-calendar"));
        // The file holds three components: the timed and the all-day event become two
        // appointments, the to-do goes to the tasks.
        EXPECT_EQ(db.AppointmentsOf(0)->Count(), appointments + 2);
        EXPECT_EQ(db.TasksOf(0)->Count(), 1);
        const QByteArray saved = SavedCalendar(main);
        EXPECT_TRUE(saved.contains("Subject=Dentist\r\n"));
        EXPECT_TRUE(saved.contains("Subject=Holiday\r\n"));
    });
}

TEST_F(CalendarFilesRoad, AFileWithoutItemsSaysSoAndAddsNothing)
{
    // One file content that must be turned down, with the reason that is printed when a check on
    // it fails.
    struct Case {
        QByteArray Bytes;
        const char* Why;
    };
    // The second content is given with its length, 8 signature bytes, 4 length bytes and 4
    // letters, 16 in all. Without the length the text would end at its first zero byte.
    const Case cases[] = {
        {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n", "no VEVENT or VTODO"},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "a binary file"},
    };
    Run([&](TFrmMain& main, TFrmApp& app) {
        // Messages as windows, as on a desktop.
        FormUi->ModalPrompts = true;
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        // The whole saved text is compared and not a count, so a changed item would be noticed as
        // well as an added one.
        const QByteArray before = SavedCalendar(main);
        for (const Case& c : cases) {
            const QString path = main.DataFolder + QStringLiteral("/nothing.ics");
            QFile file(path);
            // WriteOnly empties an existing file, so the second case can use the same path without
            // leftovers of the first.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Bytes);
            file.close();
            QString shown;
            // The message handler is registered just before Start, when the import dialog has
            // already been taken by the outer handler. It fills shown only from a QMessageBox.
            ImportThrough(app, path, QString(), [&] {
                FormsTest::WhenModal([&](QWidget* modal) {
                    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                        // The text is read before accept closes the box; accepting it also ends
                        // the box's event loop, so the import dialog can go on.
                        shown = box->text();
                        box->accept();
                    }
                });
            });
            EXPECT_TRUE(FormsTest::WaitFor([&] { return !shown.isEmpty(); })) << c.Why;
            EXPECT_TRUE(shown.contains(QStringLiteral("holds no appointment or task"))) << c.Why;
            EXPECT_EQ(SavedCalendar(main), before) << c.Why;
        }
    });
}

TEST_F(CalendarFilesRoad, FileExportWritesTheCalendarAndTheTasks)
{
    Run([&](TFrmMain& main, TFrmApp& app) {
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        // Gives the task export something to write; its subject is what the second case looks for.
        db.TasksOf(0)->AddTask(QStringLiteral("Water the plants"), QString(), CalendarToday(), CalendarToday(), false);
        // Cleaned so that it can be compared as plain text with the folder read back from the
        // settings at the end.
        const QString folder = QDir::cleanPath(main.DataFolder + QStringLiteral("/exports"));
        // The folder has to exist before a file in it can be chosen and written.
        QDir().mkpath(folder);
        // One row per export: the menu item, the file to choose, the save dialog's title and a
        // piece of text the written file must contain.
        const struct {
            const char* Item;
            const char* File;
            const char* Title;
            const char* Holds;
        } cases[] = {
            {"MenuExportC", "week.ics", "Export Calendar", "BEGIN:VCALENDAR"},
            {"MenuExportT", "jobs.ics", "Export Tasks", "SUMMARY:Water the plants"},
        };
        for (const auto& c : cases) {
            // Doubles as the sign that the dialog was seen: it stays empty until the handler has
            // read the window's title.
            QString title;
            FormsTest::WhenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                title = dialog->windowTitle();
                FormsTest::ChooseFile(*dialog, folder + u'/' + QLatin1String(c.File));
                static_cast<QDialog*>(dialog)->accept();
            });
            RunFileItem(app, QStringLiteral("MenuExport"), QLatin1String(c.Item));
            ASSERT_TRUE(FormsTest::WaitFor([&] { return !title.isEmpty(); })) << c.Item;
            EXPECT_EQ(title, QLatin1String(c.Title));
            QFile file(folder + u'/' + QLatin1String(c.File));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.File;
            EXPECT_TRUE(file.readAll().contains(c.Holds)) << c.File;
        }
        // The setting is read through this pointer on the next line, so a null one must end the
        // test first.
        ASSERT_NE(main.PositionFile(), nullptr);
        EXPECT_EQ(ReadDirectorySetting(*main.PositionFile(), QStringLiteral("ExportCalendar"), QString()), folder)
            << "the export folder is remembered";
    });
}

TEST_F(CalendarFilesRoad, ASeriesKeepsItsDatesThroughImportAndExport)
{
    Run([&](TFrmMain& main, TFrmApp& app) {
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        const QString original = main.DataFolder + QStringLiteral("/standup.ics");
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kSeriesIcs);
        file.close();
        ImportThrough(app, original);

        // Lists the items that start on the given day of December 2026, each as
        // subject|location|notes. A TDateTime counts whole days with the time as the fraction, so
        // floor turns ten in the morning of the 1st into plain 1 December.
        const auto on = [&](int day) {
            QStringList found;
            const TvdAppointments& items = *db.AppointmentsOf(0);
            for (int i = 0; i < items.Count(); ++i) {
                const TvdAppointment& a = *items.GetItem(i);
                if (std::floor(a.StartDate()) == DateTimeUtil::EncodeDate(2026, 12, day))
                    found << a.Subject() + u'|' + a.Location() + u'|' + a.Notes();
            }
            return found;
        };
        const QStringList standup{QStringLiteral("Weekly standup|Room 4|Bring the numbers")};
        EXPECT_EQ(on(1), standup);
        // The rule's Tuesdays in December are the 1st, 8th, 15th, 22nd and 29th. The EXDATE takes
        // out the 8th, yet that date still counts towards COUNT=10, so nine dates remain in all.
        EXPECT_EQ(on(8), QStringList()) << "the exception date";
        EXPECT_EQ(on(15), standup);
        // The changed date has its own VEVENT with a location but no description, hence nothing
        // after the last bar. The plain standup must not appear beside it.
        EXPECT_EQ(on(22), QStringList{QStringLiteral("Weekly standup (moved)|Room 4|")});
        EXPECT_EQ(on(29), standup);
        // The fair has neither location nor notes, which leaves both bars with nothing after them.
        EXPECT_EQ(on(18), QStringList{QStringLiteral("Christmas fair||")});

        const QString folder = QDir::cleanPath(main.DataFolder + QStringLiteral("/exports"));
        QDir().mkpath(folder);
        const QString exported = folder + QStringLiteral("/exported.ics");
        ExportThrough(app, exported);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return QFileInfo::exists(exported); }));
        const QByteArray text = ReadAll(exported);
        // Three events for eleven days in the calendar: the series, its moved date and the fair. A
        // series written out date by date would give more and would lose the single RRULE.
        EXPECT_EQ(text.count("BEGIN:VEVENT"), 3) << text.toStdString();
        EXPECT_EQ(text.count("RRULE:"), 1);
        // The series and its moved date share one UID; the RECURRENCE-ID tells them apart.
        EXPECT_EQ(text.count("UID:standup@example.com"), 2);
        EXPECT_EQ(text.count("RECURRENCE-ID"), 1);
        EXPECT_TRUE(text.contains("BEGIN:VALARM"));
        // The end of an all-day event is the day after its last, so the 18th to the 19th is one
        // day.
        EXPECT_TRUE(text.contains("DTSTART;VALUE=DATE:20261218\r\nDTEND;VALUE=DATE:20261219\r\n"));
        // Compares what the two files expand to and not their text, since another order or
        // spelling of the properties is no error.
        EXPECT_EQ(Occurrences(exported), Occurrences(original));

        // A new name, so that the wait for the file cannot be satisfied by the first export.
        const QString again = folder + QStringLiteral("/again.ics");
        ExportThrough(app, again);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return QFileInfo::exists(again); }));
        // Collects the UID lines in file order. Splitting at the line feed leaves a carriage
        // return at the end, which trimmed takes off.
        const auto uids = [](const QByteArray& ics) {
            QByteArrayList found;
            for (const QByteArray& line : ics.split('\n'))
                if (line.startsWith("UID:"))
                    found << line.trimmed();
            return found;
        };
        EXPECT_EQ(uids(ReadAll(again)), uids(text)) << "the UIDs stay from export to export";
    });
}

// Processor time used by the calling thread in milliseconds: 3 s and 250,000,000 ns give 3250.
// Only the difference of two readings on the same thread is useful, and work done on other threads
// is not in it.
qint64 ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// How many times the processor time the import takes in this build: the
// checkers' builds, unoptimised with every access and call checked, took 12
// to 28 times as long as the unchecked build.
constexpr int CpuScale()
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // Raises the limit of 5000 ms to 50000 ms in the builds with a checker.
    return 10;
#else
    return 1;
#endif
}

// Fourteen daily series in New York's zone, whose clocks change on other days
// than Berlin's: the calendar cannot keep them as its own series, so their
// ten thousand dates come in as single appointments.
// Ten thousand dates two ways: fourteen daily series in New York's zone, kept
// as series with the dates the clock changes move as their exceptions (or as
// single appointments where the user's zone cannot hold them), and one rule
// that repeats every hour, whose dates are single appointments.
QList<QByteArray> TenThousandDates()
{
    // Both files start today, so their dates lie ahead of the day on which the test runs.
    const QByteArray today = DateOfDateTime(std::floor(CalendarToday())).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    QByteArray series = head;
    // The series start on the hour from 06 to 19: n = 3 gives T090000, and n = 0 is padded from 6
    // to 06. The rules have no end, so the importer sets how far they reach; 10000 dates need at
    // least 715 from each, as 14 times 714 is only 9996.
    for (int n = 0; n < 14; ++n)
        series += "BEGIN:VEVENT\r\nUID:daily-" + QByteArray::number(n) + "@example.com\r\nDTSTART;TZID=America/New_York:"
                  + today + 'T' + QByteArray::number(6 + n).rightJustified(2, '0')
                  + "0000\r\nDURATION:PT30M\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Call " + QByteArray::number(n)
                  + "\r\nEND:VEVENT\r\n";
    // Ten thousand hours are 416 days and 16 hours. The Z puts the start in UTC, where no clock
    // change shifts a date.
    const QByteArray hourly = head + "BEGIN:VEVENT\r\nUID:hourly@example.com\r\nDTSTART:" + today
                              + "T000000Z\r\nDURATION:PT10M\r\nRRULE:FREQ=HOURLY;COUNT=10000\r\n"
                                "SUMMARY:Meter reading\r\nEND:VEVENT\r\n";
    return {series + "END:VCALENDAR\r\n", hourly + "END:VCALENDAR\r\n"};
}

TEST_F(CalendarFilesRoad, TenThousandDatesImportWithinSecondsAndTheWindowAnswers)
{
    Run(
        [&](TFrmMain& main, TFrmApp& app) {
            TFrmCalendarDB& db = Calendar->CalendarDB();
            db.LoadCalendars();
            // Without the pane the import would skip the redrawing that each stored item asks for,
            // and the time would say too little.
            ASSERT_NE(Month->Pane(), nullptr);
            for (const QByteArray& text : TenThousandDates()) {
                const QString path = main.DataFolder + QStringLiteral("/many.ics");
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(text);
                file.close();
                // Read anew for each file, as the dates of the first are still there when the
                // second comes in.
                const int before = db.AppointmentsOf(0)->Count();
                bool answered = false;
                QString progress;
                // The program's own time, not the wall clock's: other processes
                // on a busy machine do not count.
                qint64 started = 0;
                ImportThrough(app, path, QString(), [&] {
                    auto* dialog = qobject_cast<TFrmImportPIM*>(QApplication::activeModalWidget());
                    ASSERT_NE(dialog, nullptr);
                    // Runs only when the window's events are handled during the import.
                    QTimer::singleShot(0, dialog, [&answered, &progress, dialog] {
                        // Notes whether the import was under way at the moment the timer fired; a
                        // timer served when no import runs leaves answered false.
                        answered = dialog->Model.Running;
                        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("LblProgressC")))
                            progress = label->text();
                    });
                    // Read last, right before Start is clicked, so that opening and filling the
                    // dialog is not counted.
                    started = ThreadCpuMs();
                });
                // At least, not exactly, 10000: the daily series may bring more. The minute is
                // wall-clock time and only keeps a stuck import from hanging the test.
                ASSERT_TRUE(FormsTest::WaitFor([&] { return db.AppointmentsOf(0)->Count() >= before + 10000; }, 60000));
                const qint64 elapsed = ThreadCpuMs() - started;
                // Five seconds of processor time, times the factor for a build with a checker.
                EXPECT_LE(elapsed, 5000 * CpuScale());
                std::cout << "imported " << db.AppointmentsOf(0)->Count() - before << " dates in " << elapsed << " ms\n";
                EXPECT_TRUE(answered) << "the window handled its events while the import ran";
                EXPECT_TRUE(progress.endsWith(QStringLiteral("items imported..."))) << progress.toStdString();
            }
        },
        true);
}
