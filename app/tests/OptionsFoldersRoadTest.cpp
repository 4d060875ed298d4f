// Folder settings changed in the running program's options dialog: the
// address books move with their folder; a new mail folder is made and the
// list shows "In" (the restart notice follows).
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/contacts/CContactsBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "app/shell/CSettingsBindings.h"
#include "app/tests/ContactBookLine.h"
#include "contacts/CAddressBook.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "shell/IMailStore.h"
#include "shell/CInternalCommand.h"
#include "shell/CShellServices.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FSettingsPIM.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Starts the program's frame with the contacts, mail and options units bound, changes one folder
// through the options dialog and looks at what moved on disk and in memory. Run owns the life of
// the units: they are made before the frame binds, bound to the main object once it exists, and
// released when the frame hands back null. SetFolder works only inside Run, as it needs the
// running frame to open the dialog. The members are therefore valid only within the function
// passed to Run.
class OptionsFoldersRoad : public FrameTest {
protected:
    // The address books', mail windows' and options units, bound as main() binds them.
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               // The units are made here, ahead of the binding, because
                               // BindServices below already uses Contacts.
                               Contacts = std::make_unique<TContactsBindings>(&ui);
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               Options = std::make_unique<TSettingsBindings>(ui);
                               BindServices = [this](TShellServices& s) { Contacts->AddServices(s); };
                               AlsoBind = [this](TFrmMain* main) {
                                   // A null main means the program is going down. The units are
                                   // released in the reverse of the order they were made.
                                   if (!main) {
                                       Options.reset();
                                       MailUi.reset();
                                       Contacts.reset();
                                       return;
                                   }
                                   Contacts->Bind(main);
                                   MailUi->Bind(main);
                                   Options->Bind(main);
                               };
                               // An empty pointer: these tests supply no startup kit of their own.
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // Tools > Options... with the folder box of key set to text, then OK.
    void SetFolder(const QString& key, const QString& text)
    {
        bool seen = false;
        // Set before the command runs, because the command returns only after the dialog has
        // closed. An ASSERT in here leaves just this function, not the test.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            auto* edit = qobject_cast<QLineEdit*>(dialog->Control(key));
            ASSERT_NE(edit, nullptr);
            // Selects the old path so that the typed text replaces it and is not added to it.
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        ExecuteInternalCommand(QStringLiteral("options/directories"), TCommandSender{TCommandSender::TKind::Frame, nullptr});
        EXPECT_TRUE(seen);
    }

    std::unique_ptr<TContactsBindings> Contacts;
    std::unique_ptr<TMailUiBindings> MailUi;
    std::unique_ptr<TSettingsBindings> Options;
};

} // namespace

TEST_F(OptionsFoldersRoad, TheAddressBooksMoveWithTheirFolder)
{
    // Both files are in place before the program starts.
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nAddresses=\"Home\"\r\nDefaultBook=Home\r\n");
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    Run([&](TFrmMain& main, TFrmApp&) {
        Contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        // Ends in a slash, and the program's folder is compared with it as a whole string, slash
        // included.
        const QString moved = Data + QStringLiteral("Books/");
        SetFolder(QStringLiteral("AddressPath"), moved);
        EXPECT_EQ(main.AddressFolder, moved);
        EXPECT_TRUE(ReadAll(moved + QStringLiteral("Home.ini")).contains("jo@example.org"))
            << "the book is saved into the new folder";
        ASSERT_EQ(Contacts->Books.AddressBooks.Books.size(), 1);
        // The loaded book must point to the new file too; a copy on disk alone would leave later
        // saves going to the old folder.
        EXPECT_EQ(Contacts->Books.AddressBooks.Books.first()->BookFilePath(), moved + QStringLiteral("Home.ini"));
        EXPECT_TRUE(QFile::exists(Data + QStringLiteral("Address/Home.ini"))) << "the old file stays";
    });
}

TEST_F(OptionsFoldersRoad, ANewMailFolderIsMadeAndTheListShowsIn)
{
    Run([&](TFrmMain& main, TFrmApp&) {
        auto* controller = dynamic_cast<TMailController*>(CommandTargets());
        ASSERT_NE(controller, nullptr);
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        // Another folder is opened first, so that "In" on show afterwards can only come from the
        // change of folder.
        ASSERT_TRUE(controller->OpenMailbox(sent, false));
        SetFolder(QStringLiteral("MailPath"), Data + QStringLiteral("Mail2/"));
        EXPECT_TRUE(QFileInfo(Data + QStringLiteral("Mail2")).isDir()) << "the folder is made";
        // Checked separately, since two null pointers would pass the comparison below.
        ASSERT_NE(controller->ShownMailbox(), nullptr);
        // "In" is looked up after the change, so the comparison uses the mailbox the store holds
        // now.
        EXPECT_EQ(controller->ShownMailbox(), main.MailStore()->FindMailbox(QStringLiteral("In")));
    });
}
