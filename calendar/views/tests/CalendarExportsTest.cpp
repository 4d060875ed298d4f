// A calendar written as iCalendar, HTML and RSS, and iCalendar files read back.
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/tests/support/CalendarStorageWorld.h"
#include "calendar/views/CPimController.h"

#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Pim works on the database inside w, so w must be declared first. Loaded() runs in the
// constructor body, after both members exist.
class CalendarExports : public ::testing::Test {
protected:
    CalendarExports() { w.Loaded(); }
    // Adds an appointment that starts and ends on kStorageMonday; the times are clock texts such
    // as "9:30 AM", matching the US profile of w.
    TvdAppointment* Add(const QString& subject, const char* start, const char* end)
    {
        return w.Appointments().AddAppointment(QLatin1String(start), QLatin1String(end), false, false, -1, false,
                                               false, false, QString(), subject, kStorageMonday, kStorageMonday);
    }
    TCalendarStorageWorld w{UsProfile(), QString()};
    TPimController Pim{w.Db()};
};

TEST_F(CalendarExports, AnEmptyTaskListGivesHeaderAndEnd)
{
    QString error;
    // The third argument selects tasks instead of appointments. None were added, so the result
    // must be a complete calendar with no VTODO, not a failure.
    ASSERT_TRUE(Pim.ExportCalendar(w.Path(QStringLiteral("tasks.ics")), 0, true, &error)) << error.toStdString();
    const QByteArray text = ReadFileBytes(w.Path(QStringLiteral("tasks.ics")));
    EXPECT_TRUE(text.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"));
    EXPECT_TRUE(text.contains("METHOD:PUBLISH\r\n"));
    EXPECT_TRUE(text.endsWith("END:VCALENDAR\r\n"));
    EXPECT_FALSE(text.contains("BEGIN:VTODO"));
}

TEST_F(CalendarExports, AMissingFolderIsReported)
{
    QString error;
    EXPECT_FALSE(Pim.ExportCalendar(w.Path(QStringLiteral("gone/cal.ics")), 0, false, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("does not exist")));
    EXPECT_FALSE(Pim.ExportCalendarRSS(w.Path(QStringLiteral("gone/cal.xml")), 0, &error));
    // Here the folder is not the problem: there is no calendar 5, and that alone must make the
    // export fail.
    EXPECT_FALSE(Pim.ExportCalendar(w.Path(QStringLiteral("cal.ics")), 5, false, &error));
}

TEST_F(CalendarExports, RssIsWellFormedAndGivesTheTextsBack)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so isNull decides between removing TZ and putting it back. The guard also runs when
    // a failed ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone); });
    TvdAppointment* item = Add(QStringLiteral("Fish & <chips>"), "9:30 AM", "10:00 AM");
    // In XML "]]>" closes a CDATA section, and & and < start markup. Notes holding all three show
    // whether the export protects the text without altering it.
    item->SetNotes(QStringLiteral("Notes with ]]> inside & <b>"));
    QString error;
    const QString file = w.Path(QStringLiteral("cal.xml"));
    ASSERT_TRUE(Pim.ExportCalendarRSS(file, 0, &error)) << error.toStdString();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    // Needs xmllint on the path; if it cannot be started, waitForFinished answers false and the
    // test fails here.
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    QProcess read;
    // One query joins title, description and date with "|", so a single comparison covers all
    // three. local-name() finds the date element without its namespace prefix being declared. The
    // later trimmed() removes only outer white space, so the line break inside the description
    // still counts.
    read.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"),
                                           QStringLiteral("concat(//item/title, '|', //item/description, '|', "
                                                          "//*[local-name()='date'])"),
                                           file});
    ASSERT_TRUE(read.waitForFinished());
    // Monday 1 January 2024, 9:30 in Berlin is 8:30 UTC; the notes end with the line break before "]]>".
    EXPECT_EQ(QString::fromUtf8(read.readAllStandardOutput()).trimmed().toStdString(),
              QStringLiteral("Fish & <chips> 1/1/2024 9:30 AM - 1/1/2024 10:00 AM|Notes with ]]> inside & <b>\n|"
                             "2024-01-01T08:30Z").toStdString());
}

TEST_F(CalendarExports, HtmlListsThePublishingWindow)
{
    Add(QStringLiteral("Standup"), "9:00 AM", "9:15 AM");
    QString error;
    ASSERT_TRUE(Pim.ExportCalendarHTML(w.Path(QStringLiteral("cal.htm")), 0, &error)) << error.toStdString();
    const QByteArray html = ReadFileBytes(w.Path(QStringLiteral("cal.htm")));
    EXPECT_TRUE(html.startsWith("<html><head><title>Sorla Pro Calendar</title>"));
    EXPECT_TRUE(html.contains("<b>Standup</b>"));
    // The Tasks heading is expected although the calendar holds no task.
    EXPECT_TRUE(html.contains("<b>Tasks</b>"));
}

TEST_F(CalendarExports, ImportAddsNewItemsAndUpdatesKnownOnes)
{
    TvdAppointment* known = Add(QStringLiteral("Old subject"), "9:00 AM", "10:00 AM");
    // The import recognises an item by its UID, so the stored appointment gets the same ID as the
    // second event in the file.
    known->SetEventID(QStringLiteral("known-1"));
    w.Db().SaveRecord(*known);
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // The known event stands between two new ones, so an update must not stop the items after it
    // from being added.
    for (const char* uid : {"new-1", "known-1", "new-2"})
        text += QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nSUMMARY:From file " + uid +
                "\r\nDTSTART:20240102T090000\r\nDTEND:20240102T100000\r\nEND:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";
    ASSERT_TRUE(WriteFileBytes(w.Path(QStringLiteral("in.ics")), text));
    const int before = w.Appointments().Count();
    QString error;
    // The result counts updated items as well as added ones: two new and one known make 3, while
    // the list grows by 2.
    EXPECT_EQ(Pim.ImportCalendar(w.Path(QStringLiteral("in.ics")), &error), 3) << error.toStdString();
    EXPECT_EQ(w.Appointments().Count(), before + 2);
    // Read through the pointer from before the import, so the existing object itself must have
    // been updated, not replaced.
    EXPECT_EQ(known->Subject(), QStringLiteral("From file known-1"));

    EXPECT_EQ(Pim.ImportCalendar(w.Path(QStringLiteral("missing.ics")), &error), -1);
    ASSERT_TRUE(WriteFileBytes(w.Path(QStringLiteral("empty.ics")), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
    // A readable file without any item is also a failure and answers -1, not 0; the error text
    // tells it from a missing file.
    EXPECT_EQ(Pim.ImportCalendar(w.Path(QStringLiteral("empty.ics")), &error), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("no appointment")));
    EXPECT_EQ(w.Appointments().Count(), before + 2);
}

// Folds inside names and parameters, in a file of two calendars: every
// event keeps its date, and the one without a start is named, not stored.
TEST_F(CalendarExports, ImportReadsFoldedNamesAndReportsAnItemWithoutStart)
{
    const QString path = QString(SORLA_SOURCE_DIR) + QStringLiteral("/calendar/model/tests/data/ical/folds-in-names.ics");
    const int before = w.Appointments().Count();
    QString error;
    // The error text is filled although the import succeeds: an item that is left out is reported,
    // and the other three are still stored. A caller therefore cannot take a non-empty error as
    // failure.
    EXPECT_EQ(Pim.ImportCalendar(path, &error), 3) << error.toStdString();
    EXPECT_EQ(w.Appointments().Count(), before + 3);
    EXPECT_TRUE(error.contains(QStringLiteral("\"Nothing to say when\" has no start date"))) << error.toStdString();
    // Imported items are appended, so those from index before onward are the new ones.
    for (int i = before; i < w.Appointments().Count(); ++i) {
        const TvdAppointment* item = w.Appointments().GetItem(i);
        EXPECT_GT(item->StartDate(), 0) << item->Subject().toStdString();
        EXPECT_NE(item->Subject(), QStringLiteral("Nothing to say when"));
    }
    // What is exported again has a start in every event.
    ASSERT_TRUE(Pim.ExportCalendar(w.Path(QStringLiteral("again.ics")), 0, false, &error)) << error.toStdString();
    const QByteArray again = ReadFileBytes(w.Path(QStringLiteral("again.ics")));
    // The line break in front of DTSTART makes only properties at the start of a line count. Equal
    // counts then mean that no event was written without its start.
    EXPECT_EQ(again.count("BEGIN:VEVENT"), again.count("\r\nDTSTART"));
}

} // namespace

TEST_F(CalendarExports, OnlyTheMainCalendarIsOfferedAndItsPublishingPlaceCounts)
{
    // The list starts with an entry to show that ListActiveCalendars replaces the contents and
    // does not append to them.
    QStringList list{QStringLiteral("old")};
    Pim.ListActiveCalendars(list);
    EXPECT_EQ(list, QStringList{QStringLiteral("<Main Calendar>")});
    EXPECT_FALSE(Pim.IsMainCalendarPublished());
    TtwCalendarUser* main = w.Db().CalendarUsers.At(0);
    ASSERT_NE(main, nullptr);
    // A host name alone turns the answer to true, with no other publishing detail set here. The
    // second call sees it at once, so the answer follows the calendar's current details.
    main->PublishDetails.Host = QStringLiteral("ftp.example.org");
    EXPECT_TRUE(Pim.IsMainCalendarPublished());
}
