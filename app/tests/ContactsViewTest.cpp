// The contacts view as the program shows it: "menu/addressbook" docks the
// pane into PnlMainContacts with the books' cards, another view closes it,
// and coming back makes a new one. Completion and "address/..." links work on
// the loaded books.
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/contacts/CContactsBindings.h"
#include "app/contacts/CContactsViewBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "app/shell/CSettingsBindings.h"
#include "app/shell/CPrintBindings.h"
#include "app/tests/ContactBookLine.h"
#include "calendar/views/forms/FContacts.h"
#include "contacts/forms/FEnterAddress.h"
#include "foundation/CCommandLink.h"
#include "foundation/CDataPaths.h"
#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/FtwCommon.h"
#include "shell/CInternalCommand.h"
#include "shell/forms/FPopupInfo.h"
#include "shell/forms/FQuickSearchBox.h"
#include "shell/forms/FSettingsPIM.h"
#include "shell/CViewPages.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Runs the program's frame with real bindings for contacts, mail, the contacts view, settings and
// printing, and gives tests the books and the pane through Contacts and View. Run makes the
// bindings when the frame asks for them, binds them to the main object and frees them at the end,
// so both pointers are usable only inside the function a test passes to Run. Tests write their
// book files before Run and load them inside it.
class ContactsView : public FrameTest {
protected:
    std::unique_ptr<TContactsBindings> Contacts;
    std::unique_ptr<TMailUiBindings> Mail;
    std::unique_ptr<TContactsViewBindings> View;
    std::unique_ptr<TSettingsBindings> Settings;
    std::unique_ptr<TPrintBindings> Print;

    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // As the program does: the controller's address entries reach the books.
        BindServices = [this](TShellServices& services) { Contacts->AddServices(services); };
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               // The order of creation matters: the view's bindings take the
                               // address of the books inside Contacts, and the print bindings take
                               // the view's pointer.
                               Contacts = std::make_unique<TContactsBindings>(&ui);
                               Mail = std::make_unique<TMailUiBindings>(ui);
                               View = std::make_unique<TContactsViewBindings>(ui, &Contacts->Books);
                               Settings = std::make_unique<TSettingsBindings>(ui);
                               Print = std::make_unique<TPrintBindings>(ui, nullptr, nullptr, View.get());
                               AlsoBind = [this](TFrmMain* main) {
                                   // A null main object is the signal that the program ends. Users
                                   // go before what they point to: Print before View, and View
                                   // before Contacts, whose books it was given.
                                   if (!main) {
                                       Settings.reset();
                                       Print.reset();
                                       View.reset();
                                       Mail.reset();
                                       Contacts.reset();
                                       return;
                                   }
                                   Contacts->Bind(main);
                                   Mail->Bind(main);
                                   View->Bind(main);
                                   Print->Bind(main);
                                   Settings->Bind(main);
                               };
                               // The startup kit is left null; the frame runs with the bindings
                               // made here alone.
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }
};

} // namespace

TEST_F(ContactsView, MenuShowsThePaneAndAnotherViewClosesIt)
{
    Write(Data + QStringLiteral("Address/Home.ini"),
          BookLine("Joanna", "Fox", "jo@example.org", "1_0_1") + BookLine("Bill", "Adams", "bill@example.org", "1_0_2"));
    Run([&](TFrmMain&, TFrmApp& frame) {
        Contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        // A QPointer turns null when the pane is deleted, which lets the test see the deletion
        // further down. A plain pointer would be left dangling.
        QPointer<TFrmContacts> pane = View->Pane();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->parentWidget(), frame.PnlMainContacts);
        EXPECT_TRUE(frame.PnlMainContacts->isVisible());
        EXPECT_TRUE(pane->isVisible());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().Count() == 2; }));
        EXPECT_EQ(pane->Tree->currentItem()->text(0), "Home");
        // repaint draws the grid at once, so the screenshot doesn't depend on a paint event still
        // waiting in the queue.
        pane->ContactGrid->repaint();
        FormsTest::Screenshot(&frame, QStringLiteral("contacts-view-in-frame"));

        frame.SetView(mvMessages);
        // Leaving happens in two steps: the bindings drop their pointer during SetView, which is
        // checked at once, while the widget itself may be deleted later by the event loop and is
        // waited for.
        EXPECT_EQ(View->Pane(), nullptr) << "leaving view 10 forgets the pane";
        EXPECT_TRUE(FormsTest::WaitFor([&] { return pane.isNull(); })) << "and it goes";

        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        ASSERT_NE(View->Pane(), nullptr) << "returning makes a new one";
        EXPECT_TRUE(View->Pane()->isVisible());
    });
}

TEST_F(ContactsView, TheQuickSearchBoxFiltersTheCards)
{
    Write(Data + QStringLiteral("Address/Home.ini"),
          BookLine("Joanna", "Fox", "jo@example.org", "1_0_1") + BookLine("Bill", "Adams", "bill@example.org", "1_0_2"));
    Run([&](TFrmMain&, TFrmApp& frame) {
        Contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        QPointer<TFrmContacts> pane = View->Pane();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().Count() == 2; }));
        QLineEdit* box = frame.EditView;
        box->setFocus();
        QTest::keyClicks(box, "joanna");
        // Typing doesn't reload the cards at once, so the count is polled. The lower-case "joanna"
        // finds Joanna Fox and leaves out Bill Adams, which takes the count from 2 to 1.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().Count() == 1; }))
            << "the box's text settles and the cards reload with it";
        box->clear();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().Count() == 2; }));
        QTest::keyClicks(box, "/ab");
        // The cards are loaded directly instead of waiting for the box. Otherwise a count of 2
        // could merely mean that the delayed reload had not run yet.
        pane->LoadContacts();
        EXPECT_EQ(pane->Model().Contacts().Count(), 2) << "a command filters nothing";

        frame.SetView(mvMessages);
        // The pane must really be gone before the next keys are typed, or the delayed reload could
        // still find it.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane.isNull(); }));
        box->clear();
        QTest::keyClicks(box, "bill");
        // The box's delayed reload runs, and finds no pane.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !frame.TimerRefresh->isActive(); }));

    });
}

TEST_F(ContactsView, AboutInTheQuickSearchBoxShowsTheContactsCard)
{
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Bill", "Adams", "bill@example.org", "1_0_2"));
    // The contacts view is not opened in this test: the card has to come from the loaded books
    // alone.
    Run([&](TFrmMain&, TFrmApp& frame) {
        Contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        QLineEdit* box = frame.EditView;
        box->setFocus();
        QTest::keyClicks(box, "/about nobody@example.org");
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(frame.QuickSearch->State().Border, TBoxBorder::Failed) << "no contact has that address";
        // After the failed search the popup may never have been made or may be hidden; either
        // counts as not shown.
        EXPECT_TRUE(!frame.PopupInfo().Popup() || !frame.PopupInfo().Popup()->isVisible());

        // The box is emptied first, since the new command would otherwise be typed onto the failed
        // one.
        box->clear();
        QTest::keyClicks(box, "/about bill@example.org");
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_NE(frame.PopupInfo().Popup(), nullptr);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return frame.PopupInfo().Popup()->isVisible(); }))
            << "the card shows under the box";
        EXPECT_NE(frame.QuickSearch->State().Border, TBoxBorder::Failed);
        FormsTest::Screenshot(&frame, QStringLiteral("quicksearch-about"));

    });
}

TEST_F(ContactsView, AddressLinksAndCompletionWorkOnTheLoadedBooks)
{
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    Write(Data + QStringLiteral("Address/Work.ini"), BookLine("Bill", "Work", "bill@work.example.org", "2_0_2"));
    Run([&](TFrmMain& main, TFrmApp&) {
        // Work is made the current book on purpose, while the link below names Home. The new
        // contact must follow the link, and the two file checks at the end tell the books apart.
        Contacts->Books.LoadAddressBooks(QStringLiteral("Home,Work"), QStringLiteral("Work"));
        // The completion changes the string it is given: "jo" goes in and the first name with its
        // address comes out. Its return value only says whether a match was found.
        QString typed = QStringLiteral("jo");
        ASSERT_NE(CompleteAddressText(typed, true), nullptr);
        EXPECT_EQ(typed, QStringLiteral("Joanna <jo@example.org>"));

        bool edited = false;
        // Set up before the link is handled, because the editor opens as a modal window during
        // that call and has to be closed with OK from in here. The flag shows afterwards that it
        // really opened.
        FormsTest::WhenModalIs<TFrmEnterAddress>([&](TFrmEnterAddress* editor) {
            edited = true;
            QTest::mouseClick(editor->BtnOK, Qt::LeftButton);
        });
        EXPECT_TRUE(HandleInternalLink(
            MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("address/add/Home/x@example.org"))));
        EXPECT_TRUE(edited) << "the new contact is shown in the editor first";
        main.SaveDatabases();
        EXPECT_TRUE(ReadAll(main.AddressFolder + QStringLiteral("Home.ini")).contains("x@example.org"));
        EXPECT_FALSE(ReadAll(main.AddressFolder + QStringLiteral("Work.ini")).contains("x@example.org"));
    });
}

TEST_F(ContactsView, CtrlPPrintsTheCardGrid)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the cards would go to it";
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    // The documents folder of this test's own user folders.
    Write(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/user-dirs.dirs"),
          "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(Data) + "docs\"\n");
    Run([&](TFrmMain&, TFrmApp& frame) {
        Contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        ASSERT_NE(View->Pane(), nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return View->Pane()->Model().Contacts().Count() == 1; }));
        // This stops the test before anything is printed if the documents folder lies outside the
        // test's own data, so no file is written among the user's documents.
        ASSERT_TRUE(DataPaths::GetDocumentsFolder().startsWith(Data)) << "not the real user's documents";
        const QString pdf = DataPaths::GetDocumentsFolder() + QStringLiteral("/Contacts.pdf");
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        // A shortcut needs an active window, so up to a second is allowed for it. The result isn't
        // checked here; if the key has no effect, the wait for the PDF fails.
        FormsTest::WaitFor([&] { return QApplication::activeWindow() == &frame; }, 1000);
        // The recorder takes the place of the program's prompts before the key is pressed, so the
        // notice is logged instead of waiting for an answer. It is declared before its binding and
        // so outlives it.
        TRecordingPrompts prompts;
        const TScopedBinding<SetUiPrompts> told(&prompts);
        QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
        // A new QFileInfo is made on each try, so no size is cached from an earlier one. A file
        // that doesn't exist yet has size 0 and keeps the wait going.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return QFileInfo(pdf).size() > 0; })) << "no printer: a PDF of the cards";
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
        QStringList notices;
        // Kind and text are joined so that one comparison covers both: the expected entry must be
        // a notice and must carry the full path of the PDF.
        for (const TRecordingPrompts::Entry& entry : std::as_const(prompts.Log))
            notices << entry.What + u':' + entry.Text;
        EXPECT_TRUE(notices.contains(QStringLiteral("notice:The contacts were printed to \"%1\".").arg(pdf)))
            << "the user is told where the cards went: " << notices.join(u'\n').toStdString();
    });
}

TEST_F(ContactsView, ManageBooksOpensTheOptionsOnTheContactsPage)
{
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    Run([&](TFrmMain&, TFrmApp&) {
        Contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        TFrmContacts* pane = View->Pane();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
        // Filled in by the handler below. If the dialog never opens it stays empty, and the check
        // at the end fails.
        QString page;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The title is copied before Cancel is clicked, as the dialog may not outlive its
            // closing. The click on Manage Books returns after that, so the text can be checked
            // without a wait.
            page = dialog->PnlTitle->text();
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(pane->BtnManageBooks, Qt::LeftButton);
        EXPECT_TRUE(page.startsWith(QStringLiteral("Contacts"))) << page.toStdString();
    });
}
