// "Search" (Ctrl+F) in the running program over the calendar, the notes and
// the diaries: an appointment, a note and a diary entry holding the text are
// listed in the results folder (appointments linked to the Calendar folder).
#include "app/tests/CalendarProgramTest.h"

#include "app/automation/CAutomationBindings.h"
#include "app/shell/CFrameCommandBindings.h"
#include "automation/CSearchEngine.h"
#include "automation/forms/FFind.h"
#include "calendar/views/CPimController.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "shell/IMailStore.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Runs one search in the running program and judges it by the items in the store's search mailbox,
// not by what the search window displays. Automation and the frame's commands are bound as the
// program starts; the calendar fixture, a note and a diary entry then supply the texts to find.
// The answer to the search window is set up before the key that opens it is sent, and the results
// folder is read once that window has been closed.
class PimSearchRoad : public CalendarProgramTest {};

TEST_F(PimSearchRoad, CalendarNotesAndDiaryHitsReachTheResultsFolder)
{
    RunProgram(
        [this](TFormUiServices& ui) {
            // The frame's command bindings take the automation object by reference, so it is added
            // first.
            TAutomationBindings* automation = Add<TAutomationBindings>(ui);
            Add<TFrameCommandBindings>(ui, *automation);
        },
        [&](TFrmMain& main, TFrmApp& app) {
            LoadCalendarFixture(main);
            TtwNote* note = Calendar->Pim().NewNoteItem();
            ASSERT_NE(note, nullptr);
            note->Title = QStringLiteral("Plans");
            // Upper case here and lower case in the typed text: a hit also shows that the search
            // ignores case.
            note->Text = QStringLiteral("agenda of the MEETING\r\n");
            TtwDiary* entry = Calendar->Pim().NewDiaryItem();
            ASSERT_NE(entry, nullptr);
            entry->Title = QStringLiteral("Friday");
            entry->Summary = QStringLiteral("long meeting today");
            FormsTest::WhenModal([&](QWidget* modal) {
                auto* window = qobject_cast<TFrmFind*>(modal);
                ASSERT_NE(window, nullptr);
                // With mailboxes left out, mail cannot add to the three expected hits.
                window->cbDoMailboxes->setChecked(false);
                window->cbDoCalendar->setChecked(true);
                window->cbDoNotes->setChecked(true);
                window->cbDoDiaries->setChecked(true);
                QTest::keyClicks(window->cbQuickText->lineEdit(), QStringLiteral("meeting"));
                QTest::mouseClick(window->BtnFind, Qt::LeftButton);
                FormsTest::Screenshot(window, QStringLiteral("search-window-calendar"));
                QTest::mouseClick(window->BtnClose, Qt::LeftButton);
            });
            QTest::keyClick(&app, Qt::Key_F, Qt::ControlModifier);
            TtwMailbox* results = main.MailStore()->SystemMailbox(mtSearch);
            ASSERT_NE(results, nullptr);
            QStringList found;
            for (const TIndexItem* item : results->Items)
                if (!item->Deleted)
                    found << QStringLiteral("%1 %2").arg(item->Kind).arg(item->Subject);
            // Each hit reads as kind and subject, such as "5 Friday"; sorting makes the order of
            // finding irrelevant.
            found.sort();
            EXPECT_EQ(found, (QStringList{QStringLiteral("2 Café meeting €"), QStringLiteral("5 Friday"), QStringLiteral("6 Plans")}));
            for (const TIndexItem* item : results->Items)
                if (item->Kind == 2) {
                    EXPECT_EQ(item->SourceMailbox, PseudoFolder(main.MailStore(), mtCalendar));
                }
        });
}
