// Records that "Search" found beside messages, shown from the results folder
// in the running program: a contact, an appointment, a note and a diary entry
// each get their own page with its edit link, not a message page.
#include "app/tests/CalendarProgramTest.h"
#include "app/tests/ContactBookLine.h"
#include "app/tests/MessageListRows.h"
#include "app/tests/ViewerTestSupport.h"
#include "app/tests/WholeProgramTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "automation/forms/FFind.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdCustomEvent.h"
#include "calendar/views/CPimController.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "shell/IMailStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Plants the word "meeting" in a different kind of record each time, searches for it with the Find
// window and reads the page that each result row brings up in the preview. The records must exist
// before the search runs, and the handler that fills in the modal window must be set before Ctrl+F
// opens it. The results then go through the search mailbox, opened like any other, to the list and
// the message viewer. At the end the appointment's row and page are compared with the start time
// held in the calendar database.
class PimPagesRoad : public WholeProgramTest {};

TEST_F(PimPagesRoad, EachFoundRecordIsShownAsItsOwnPage)
{
    // The surname "Meetingham" contains the searched word. The file is written before the program
    // runs and read by the LoadAddressBooks call below.
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Mia", "Meetingham", "mia@example.org", "1_0_9"));
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_TRUE(ViewerTest::kSchemesRegistered);
        Unit<TContactsBindings>()->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        TCalendarBindings* calendar = Unit<TCalendarBindings>();
        LoadCalendarFixture(main, calendar->CalendarDB());
        TtwNote* note = calendar->Pim().NewNoteItem();
        ASSERT_NE(note, nullptr);
        note->Title = QStringLiteral("Plans");
        // The title "Plans" lacks the word, so this note is found only if its text is searched,
        // and without regard to case.
        note->Text = QStringLiteral("agenda of the MEETING\r\n");
        TtwDiary* entry = calendar->Pim().NewDiaryItem();
        ASSERT_NE(entry, nullptr);
        entry->Title = QStringLiteral("Friday");
        // Again only the body has the word; the title "Friday" is what the list row is later found
        // by.
        entry->Summary = QStringLiteral("long meeting today");
        FormsTest::WhenModalIs<TFrmFind>([&](TFrmFind* window) {
            // Mail is left out, so the results come from the four kinds of record ticked below.
            window->cbDoMailboxes->setChecked(false);
            for (QCheckBox* box : {window->cbDoContacts, window->cbDoCalendar, window->cbDoNotes, window->cbDoDiaries})
                box->setChecked(true);
            QTest::keyClicks(window->cbQuickText->lineEdit(), QStringLiteral("meeting"));
            QTest::mouseClick(window->BtnFind, Qt::LeftButton);
            QTest::mouseClick(window->BtnClose, Qt::LeftButton);
        });
        QTest::keyClick(&frame, Qt::Key_F, Qt::ControlModifier);
        TtwMailbox* results = main.MailStore()->SystemMailbox(mtSearch);
        ASSERT_NE(results, nullptr);
        frame.resize(1100, 800);
        Unit<TMailUiBindings>()->Controller()->OpenMailbox(results, false);
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(preview, nullptr);

        // Row is the text to click in the list. Shows holds the texts the page must contain; its
        // second entry, the edit link, also serves as the sign that the page has arrived.
        const struct {
            const char* Row;
            QStringList Shows;
        } cases[] = {
            {"Mia Meetingham", {"Contact", "Edit Contact...", "mia@example.org"}},
            {"Café meeting €", {"Appointment", "Edit Appointment...", "Subject:", "Café meeting €"}},
            {"Plans", {"Note", "Edit Note...", "agenda of the MEETING"}},
            {"Friday", {"Diary", "Edit Diary...", "Friday"}},
        };
        for (const auto& c : cases) {
            const QString row = QString::fromUtf8(c.Row);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return ClickRow(frame, row, Qt::NoModifier); })) << c.Row;
            QString page;
            // The page loads after the click, and until then the viewer may still give the
            // previous one. Each kind has its own edit link, so "Edit Note..." cannot be met by
            // the contact or appointment page left from the row before.
            const bool shown = FormsTest::WaitFor(
                [&] {
                    page = ViewerTest::PageText(preview->Viewer());
                    return page.contains(c.Shows.value(1));
                },
                10000);
            EXPECT_TRUE(shown) << c.Row << " shows: " << page.toStdString();
            for (const QString& text : c.Shows)
                EXPECT_TRUE(page.contains(text)) << c.Row << " lacks " << text.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("No message selected"))) << c.Row;
        }
        FormsTest::Screenshot(preview, QStringLiteral("pim-page-diary"));

        // The appointment's row and page give its own start, on the user's
        // clock, in the short time format.
        const TIndexItem* found = nullptr;
        // Picks the calendar result: the MessageId of this item is the event's ID, by which the
        // database finds it below.
        for (const TIndexItem* item : results->Items)
            if (item->Kind == 2)
                found = item;
        ASSERT_NE(found, nullptr);
        const TvdCustomEvent* event = calendar->CalendarDB().FindEventByID(found->MessageId);
        ASSERT_NE(event, nullptr);
        const QDateTime start = DateTimeUtil::ToQDateTime(event->StartDateTime());
        // With a start at midnight, a row that had lost its time of day would still compare equal.
        ASSERT_NE(start.time(), QTime(0, 0)) << "a fixture of a timed appointment";
        EXPECT_EQ(DateTimeUtil::ToQDateTime(found->GetLocalDate()).toString(Qt::ISODate).toStdString(),
                  start.toString(Qt::ISODate).toStdString())
            << "the row's time is the start's";
        // The loop above ended on the diary entry, so the appointment has to be selected again.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ClickRow(frame, QStringLiteral("Café meeting €"), Qt::NoModifier); }));
        QString page;
        EXPECT_TRUE(FormsTest::WaitFor([&] {
            page = ViewerTest::PageText(preview->Viewer());
            return page.contains(QStringLiteral("Starts:"));
        }));
        const QLocale locale;
        // Date and time are formatted apart and joined by one space. In US English, half past one
        // in the afternoon gives "1:30 PM", where the long format adds seconds and a time zone.
        EXPECT_TRUE(page.contains(locale.toString(start.date(), QLocale::ShortFormat) + u' ' +
                                  locale.toString(start.time(), QLocale::ShortFormat)))
            << page.toStdString();
        EXPECT_FALSE(page.contains(locale.toString(start.time(), QLocale::LongFormat))) << "no seconds, no zone's name";
    });
}
