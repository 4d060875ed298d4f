// The filter windows in the running program: F4 opens the filter manager,
// the message list's "Create Filter" road puts a new rule at the top of a list,
// Ctrl+F9 edits the controller's events, Ctrl+F searches the folders.
#include "AutomationProgramTest.h"
#include "MailUiFrameTest.h"
#include "app/tests/ContactBookLine.h"

#include "app/automation/CAutomationBindings.h"
#include "app/shell/CFrameCommandBindings.h"
#include "automation/CCreateFilter.h"
#include "automation/CFilterEngine.h"
#include "automation/CSearchEngine.h"
#include "automation/forms/FCreateFilter.h"
#include "automation/forms/FEvents.h"
#include "automation/forms/FFind.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "automation/forms/FFilters.h"
#include "automation/forms/FJunk.h"
#include "automation/forms/FScripts.h"
#include "shell/CInternalCommand.h"
#include "shell/CViewPages.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>

// Opens the automation windows by the keys, links and commands the program offers and checks what
// each leaves in settings, lists and folders. A modal window holds up the call that opens it, so a
// test first hands WhenModal a handler, then sends the key or command; the handler works the
// window and closes it, and the values it captured are checked after the call has returned. The
// filter manager and the Scripts window leave the call free and are fetched from
// Automation->Windows. Switches such as WithContacts and the data files have to be set before
// RunProgram, which binds the units while it starts.
class AutomationWindows : public AutomationProgramTest {
protected:
    // A message from a@example.org in the In folder.
    static bool AddToIn(TFrmMain& main, const char* subject, const char* body)
    {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        // Without an In folder the result is false, which the callers' ASSERT_TRUE turns into a
        // failed test instead of a null dereference.
        if (!in)
            return false;
        TmsMessage message;
        // The message is put together by hand and not parsed from a stream, so the subject is
        // given twice: as a header line and as the Subject field.
        message.Headers << "From: a@example.org" << QByteArray("Subject: ") + subject;
        message.Subject = QLatin1String(subject);
        message.Body << body;
        return in->AddMessage(&message, false, false) != nullptr;
    }
};

TEST_F(AutomationWindows, F4OpensTheFilterManager)
{
    RunProgram([&](TFrmMain&, TFrmApp& app) {
        QTest::keyClick(&app, Qt::Key_F4);
        // The pointer is kept so that the second F4 can be compared with it: the same address
        // means the open window was raised again.
        TFrmFilters* window = Automation->Windows.FiltersWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
        EXPECT_EQ(window->PC->currentIndex(), 0);
        FormsTest::Screenshot(window, QStringLiteral("filters-window-program"));
        QTest::keyClick(&app, Qt::Key_F4);
        EXPECT_EQ(Automation->Windows.FiltersWindow(), window) << "shown again, not made twice";
        QTest::mouseClick(window->BtnCancel, Qt::LeftButton);
        // Cancel gives the window up, after which FiltersWindow() is null. The wait lets that
        // happen on a later turn of the event loop.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !Automation->Windows.FiltersWindow(); }));
    });
}

TEST_F(AutomationWindows, CtrlF4OpensTheJunkMailSettings)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        bool shown = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* junk = qobject_cast<TFrmJunk*>(modal);
            ASSERT_NE(junk, nullptr);
            // Set after the cast has been checked. An ASSERT in a lambda leaves the lambda alone,
            // so a window of another type is also seen outside, by shown still being false.
            shown = true;
            FormsTest::Screenshot(junk, QStringLiteral("junk-window-program"));
            // The box is turned to the opposite of the current setting. Left as it was, the check
            // after Cancel would pass even if the dialog had applied its state.
            junk->cbEnabled->setChecked(!main.Settings.Program.JunkFilterEnabled);
            QTest::mouseClick(junk->BtnCancel, Qt::LeftButton);
        });
        const bool before = main.Settings.Program.JunkFilterEnabled;
        QTest::keyClick(&app, Qt::Key_F4, Qt::ControlModifier);
        EXPECT_TRUE(shown);
        EXPECT_EQ(main.Settings.Program.JunkFilterEnabled, before) << "Cancel applies nothing";
    });
}

TEST_F(AutomationWindows, CreateFilterLinkPutsTheRuleOnTop)
{
    RunProgram([&](TFrmMain&, TFrmApp&) {
        FormsTest::WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmCreateFilter*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The link's part after "filter/add/" names the header, here Subject, and the part
            // after that is the value to look for.
            EXPECT_EQ(dialog->cbHeader[0]->currentText(), QStringLiteral("Subject"));
            dialog->cbDest[0]->setEditText(QStringLiteral("Work"));
            // Return in the value box accepts the dialog. The value itself is not typed here, so
            // the "hello world" found in the rule below can only come from the link.
            QTest::keyClick(dialog->cbData[0]->lineEdit(), Qt::Key_Return);
        });
        ExecuteInternalCommand(QStringLiteral("filter/add/Subject/hello world"),
                               TCommandSender{TCommandSender::TKind::Frame, nullptr});
        TFilterEngine* engine = Automation->Filters.Engine();
        ASSERT_NE(engine, nullptr);
        // The rule is looked for in list 1 when the current folder's type is 2 and in list 0
        // otherwise, so the test does not depend on which folder the program starts in.
        const TFilterRuleList& rules = engine->Lists.List(CommandTargets()->CurrentFolderType() == 2 ? 1 : 0);
        // Other rules may stand in the list, so the count is only a lower bound. Index 0 is what
        // shows that the new rule went on top.
        ASSERT_GE(rules.Count(), 1);
        EXPECT_EQ(rules.Rule(0)->ConditionValues[0], QStringLiteral("hello world"));
        EXPECT_EQ(rules.Rule(0)->ActionArguments[0], QStringLiteral("Work"));
    });
}

TEST_F(AutomationWindows, CtrlF9OpensTheEventsWindowOnTheControllersEvents)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        // The frame test's services are recording ones: the list is loaded here as the controller loads it.
        Automation->Events.InitEvents(main.DataFolder + QStringLiteral("events.ini"));
        auto event = std::make_unique<TtwEvent>();
        event->Kind = TEventKind::OnTime;
        event->Action = eaShowText;
        event->Target = QStringLiteral("Time for a break");
        // The list takes the event over; the local pointer is empty from here on, so the event is
        // reached through List.Items(0) below.
        Automation->Events.List.Add(std::move(event));
        bool shown = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* window = qobject_cast<TFrmEvents*>(modal);
            ASSERT_NE(window, nullptr);
            shown = true;
            ASSERT_EQ(window->EventTree->topLevelItemCount(), 1);
            FormsTest::Screenshot(window, QStringLiteral("events-window-program"));
            // The tick in column 0 stands for the event's Enabled value: unticked and confirmed
            // with OK, it has to arrive as false in the list and in the file.
            window->EventTree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            QTest::mouseClick(window->BtnOK, Qt::LeftButton);
        });
        QTest::keyClick(&app, Qt::Key_F9, Qt::ControlModifier);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(Automation->Events.List.Items(0)->Enabled);
        EXPECT_TRUE(Automation->Events.List.InSync);
        // A second TtwEvents reads events.ini afresh, so this sees what was written to disk and
        // not the list in memory checked above.
        EXPECT_FALSE(TtwEvents(main.DataFolder + QStringLiteral("events.ini")).Items(0)->Enabled);
    });
}

TEST_F(AutomationWindows, CtrlFOpensTheSearchWindowOnTheShownFolder)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        ASSERT_TRUE(AddToIn(main, "quarterly numbers", "The quarterly report is attached."));
        bool shown = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* window = qobject_cast<TFrmFind*>(modal);
            ASSERT_NE(window, nullptr);
            shown = true;
            EXPECT_TRUE(window->cbSearchCurrent->isChecked());
            // Typed in capitals while the message has "quarterly" in small letters: the one hit
            // expected below shows that the search ignores case.
            QTest::keyClicks(window->cbQuickText->lineEdit(), QStringLiteral("QUARTERLY"));
            QTest::mouseClick(window->BtnFind, Qt::LeftButton);
            FormsTest::Screenshot(window, QStringLiteral("search-window-program"));
            QTest::mouseClick(window->BtnClose, Qt::LeftButton);
        });
        QTest::keyClick(&app, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(shown);
        TtwMailbox* results = main.MailStore()->SystemMailbox(mtSearch);
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(results->Items.CountLive(), 1);
        // The history keeps the text as it was typed, capitals included.
        EXPECT_EQ(main.Settings.Program.SearchHistory, QStringLiteral("QUARTERLY"));
    });
}

// The quick-search box's filter text starts the search; "Contacts" finds the
// contact and lists it in the results folder, linked to the Contacts folder.
TEST_F(AutomationWindows, SearchFindsAContactFromTheQuickSearchText)
{
    // Set before RunProgram, which makes the address book unit only if the switch is on at that
    // moment.
    WithContacts = true;
    // The settings name the book "Home", and its lines lie in Address/Home.ini, so the two names
    // have to agree.
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nAddresses=\"Home\"\r\n");
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        Contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        app.EditView->setFocus();
        QTest::keyClicks(app.EditView, QStringLiteral("joanna"));
        QString startText;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* window = qobject_cast<TFrmFind*>(modal);
            ASSERT_NE(window, nullptr);
            // Copied out here because the check comes after the handler has closed the window.
            startText = window->cbQuickText->currentText();
            ASSERT_TRUE(window->cbDoContacts->isEnabled());
            // With the messages left out of the search, the single result below has to be the
            // contact.
            window->cbDoMailboxes->setChecked(false);
            // A check box reacts to clicks on its mark and label, not on the empty space to their
            // right. A point 8 pixels from the left edge at half height hits the mark even when
            // the box is stretched wide; for a height of 20 it is (8, 10).
            QTest::mouseClick(window->cbDoContacts, Qt::LeftButton, {}, QPoint(8, window->cbDoContacts->height() / 2));
            QTest::mouseClick(window->BtnFind, Qt::LeftButton);
            FormsTest::Screenshot(window, QStringLiteral("search-window-contacts"));
            QTest::mouseClick(window->BtnClose, Qt::LeftButton);
        });
        QTest::keyClick(&app, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(startText, QStringLiteral("joanna"));
        TtwMailbox* results = main.MailStore()->SystemMailbox(mtSearch);
        ASSERT_NE(results, nullptr);
        ASSERT_EQ(results->Items.CountLive(), 1);
        const TIndexItem* record = results->Items.FirstLive();
        EXPECT_EQ(record->Kind, 1);
        EXPECT_EQ(record->Subject, QStringLiteral("Joanna Fox"));
        EXPECT_EQ(record->SourceMailbox, PseudoFolder(main.MailStore(), mtContacts));
        // The comparison above would also hold if both sides were null, so the link is checked to
        // lead to a folder at all.
        EXPECT_NE(record->SourceMailbox, nullptr);
    });
}

TEST_F(AutomationWindows, F9OpensTheScriptsWindowOnce)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        QFile script(main.ScriptsFolder + QStringLiteral("Hello.tav"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("message \"Hello\"\n");
        // Closing writes the buffered text out, so the script is complete on disk before F9 makes
        // the window look for scripts.
        script.close();
        // The frame in the screen's lower right quarter, away from its corner.
        const QRect area = app.screen()->availableGeometry();
        // On a free area of 1920 by 1080 starting at 0,0 the centre is 959,539 and the frame
        // becomes 960 by 540 from there. A small window left in the screen's top left corner would
        // then have its centre outside the frame and fail the check below.
        app.setGeometry(area.center().x(), area.center().y(), area.width() / 2, area.height() / 2);
        QTest::keyClick(&app, Qt::Key_F9);
        TFrmScripts* window = Automation->Windows.ScriptsWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
        EXPECT_TRUE(app.frameGeometry().contains(window->geometry().center()))
            << "a first Scripts window opens over the frame, at " << window->x() << "," << window->y();
        // findText gives -1 for a missing entry. The script is listed by its file name without the
        // ending.
        EXPECT_NE(window->cbScriptName->findText(QStringLiteral("Hello")), -1);
        EXPECT_EQ(window->CurrentScript, window->cbScriptName->itemText(0));
        FormsTest::Screenshot(window, QStringLiteral("scripts-window-program"));
        // Unlike the filter manager after its Cancel, the Scripts window outlives its closing: the
        // command below has to bring back the same object.
        window->close();
        ExecuteInternalCommand(QStringLiteral("menu/scripts"), {});
        EXPECT_EQ(Automation->Windows.ScriptsWindow(), window) << "made once, shown again";
        EXPECT_TRUE(window->isVisible());
    });
}

TEST_F(AutomationWindows, SearchThisFolderStartsFromTheTreesFolder)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TFrmMailboxesPane* pane = nullptr;
        // Walks every widget below the frame and tests its C++ type, so no object name is needed.
        // Should there be several such panes, the last one is taken.
        for (QWidget* w : app.findChildren<QWidget*>())
            if (auto* p = dynamic_cast<TFrmMailboxesPane*>(w))
                pane = p;
        ASSERT_NE(pane, nullptr);
        // The pane's search is a hook that has to be bound from outside; an unbound one stops the
        // test here, before the call below.
        ASSERT_TRUE(pane->Logic().SearchMessages);
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        ASSERT_NE(sent, nullptr);
        QString title;
        FormsTest::WhenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        pane->Logic().SearchMessages(sent);
        // The title follows the folder handed over: a display name of "Sent" gives "Search
        // (Sent)".
        EXPECT_EQ(title, QStringLiteral("Search (") + sent->GetDisplayName() + u')');
    });
}

TEST_F(AutomationWindows, CreateFilterOffersTheSelectedMessagesSender)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        QByteArray text("From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\n"
                         "Subject: lottery winnings\r\n\r\nYou won.\r\n");
        // The buffer reads straight from text without copying it, so text has to stay alive and
        // unchanged until the message is loaded.
        QBuffer raw(&text);
        raw.open(QIODevice::ReadOnly);
        auto message = std::make_unique<TmsMessage>();
        message->LoadFromStream(raw);
        ASSERT_NE(in->AddMessage(message.get(), false, false), nullptr);
        auto* controller = dynamic_cast<TMailController*>(CommandTargets());
        ASSERT_NE(controller, nullptr);
        controller->OpenMailbox(in, false);
        ASSERT_TRUE(main.SelectedMessages);
        // Opening the folder may already have selected the message. Everything is selected only
        // when nothing is, and both ways have to end with exactly one message.
        if (main.SelectedMessages().isEmpty())
            RunMenuCommand(TMenuCommand::SelectAll1Click, {TCommandSender::TKind::Frame, nullptr});
        ASSERT_EQ(main.SelectedMessages().size(), 1);
        QStringList offered, subjects;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmCreateFilter*>(modal);
            ASSERT_NE(dialog, nullptr);
            for (int i = 0; i < dialog->cbData[0]->count(); ++i)
                offered << dialog->cbData[0]->itemText(i);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // The value "x" is no address, so the addresses offered in the dialog have to come from
        // the selected message: its sender and also its recipient.
        ExecuteInternalCommand(QStringLiteral("filter/add/From/x"), {TCommandSender::TKind::Frame, nullptr});
        EXPECT_TRUE(offered.contains(QStringLiteral("ann@example.org")))
            << offered.join(u'|').toStdString();
        EXPECT_TRUE(offered.contains(QStringLiteral("bob@example.org")));
    });
}

TEST_F(AutomationWindows, CreateFilterOffersTheLoadedAddressBooks)
{
    WithContacts = true;
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nAddresses=\"Home,Work\"\r\n");
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    Write(Data + QStringLiteral("Address/Work.ini"), BookLine("Bill", "Work", "bill@work.example.org", "2_0_2"));
    RunProgram([&](TFrmMain&, TFrmApp&) {
        QStringList offered;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmCreateFilter*>(modal);
            ASSERT_NE(dialog, nullptr);
            QComboBox* action = dialog->cbAction[0];
            // The entry is found by its action kind, so the test holds when the order of the list
            // changes.
            for (int entry = 0; entry < action->count(); ++entry)
                if (ActionKindOfEntry(entry) == faAddToBook)
                    action->setCurrentIndex(entry);
            // Read after the action was chosen, since that choice decides what the destination box
            // offers.
            for (int i = 0; i < dialog->cbDest[0]->count(); ++i)
                offered << dialog->cbDest[0]->itemText(i);
            FormsTest::Screenshot(dialog, QStringLiteral("create-filter-address-books"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        ExecuteInternalCommand(QStringLiteral("filter/add/From/x"), {TCommandSender::TKind::Frame, nullptr});
        // Compared as a whole: both books in the order of the Addresses setting, and nothing else
        // beside them.
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Home"), QStringLiteral("Work")}));
    });
}

// Found messages show in the Search folder's list whatever page was showing,
// also when that folder was the last one the list held (the second search's
// links reach the list showing it), a row for each.
TEST_F(AutomationWindows, FoundMessagesShowOverTheTodayPage)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        for (const char* subject : {"Berlin trip", "Berlin hotel", "Berlin train"})
            ASSERT_TRUE(AddToIn(main, subject, "Tickets for Berlin."));
        // The message that must not be found: with it four messages lie in the folder, and three
        // of them match.
        ASSERT_TRUE(AddToIn(main, "Lunch", "Soup."));
        TMailController* controller = MailUi->Controller();
        TtwMailbox* results = main.MailStore()->SystemMailbox(mtSearch);
        ASSERT_NE(results, nullptr);
        for (const char* round : {"first search", "search again"}) {
            app.SetView(mvToday);
            FormsTest::WhenModal([&](QWidget* modal) {
                auto* window = qobject_cast<TFrmFind*>(modal);
                ASSERT_NE(window, nullptr);
                // All folders are searched, so the result does not hang on which folder counts as
                // current while the Today page shows.
                window->cbSearchAll->setChecked(true);
                // Text left in the box would be added to, and the second round could search for
                // "BerlinBerlin".
                window->cbQuickText->lineEdit()->clear();
                QTest::keyClicks(window->cbQuickText->lineEdit(), QStringLiteral("Berlin"));
                QTest::mouseClick(window->BtnFind, Qt::LeftButton);
                QTest::mouseClick(window->BtnClose, Qt::LeftButton);
            });
            QApplication::setActiveWindow(&app);
            // Becoming the active window can take some turns of the event loop, so the key is sent
            // only once the frame is active, after at most five seconds.
            ASSERT_TRUE(FormsTest::WaitFor([&] { return QApplication::activeWindow() == &app; }, 5000));
            QTest::keyClick(&app, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(app.GetView(), mvMessages) << round;
            EXPECT_EQ(controller->ShownMailbox(), results) << round;
            // Three in the second round as well: a new search replaces the old results, where
            // adding to them would give six.
            EXPECT_EQ(results->Items.CountLive(), 3) << round;
            EXPECT_EQ(controller->MessageList()->VisibleCount(), 3) << round;
        }
        FormsTest::Screenshot(&app, QStringLiteral("search-results-over-today"));
    });
}
