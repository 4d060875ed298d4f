// Imports and exports in the running program: the File menu's import items
// open the import dialog on their page alone, and what Start imports is
// listed; the folder exports write the shown folder.
#include "shell/tests/forms/FrameTestSupport.h"

#include "FileSubmenu.h"
#include "FindWidget.h"
#include "StoredMessages.h"

#include "app/contacts/CContactsBindings.h"
#include "app/exchange/CExchangeBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"
#include "contacts/CAddressItem.h"
#include "exchange/CExchangeController.h"
#include "exchange/CImportWizard.h"
#include "exchange/forms/FImport.h"
#include "exchange/forms/FImportWizard.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "foundation/CIniFile32.h"
#include "foundation/tests/support/TestFileBytes.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FHint.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/TabTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

// Drives the import and export menus with simulated keys and clicks, then checks what lands in
// mailboxes, the address book, the settings and files. RunProgram builds the bindings, runs the
// frame and calls the test body inside it. OnImportDialog arms a handler for the next modal
// window, opens the item through RunImportItem and lets the test fill in and close the dialog. A
// handler is armed before the action that opens its window, because a modal window can hold that
// action until it closes. The bindings live for one run, so a second run gets fresh ones.
class ImportRoad : public FrameTest {
protected:
    // Runs the frame once with the three bindings attached and expects it to end with 0. The test
    // body gets the main object and the frame, and what it checks about live objects has to be
    // checked inside that callback.
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Contacts = std::make_unique<TContactsBindings>(&ui);
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               // The exchange bindings are built on the mail bindings, so MailUi
                               // has to exist before this line and has to outlive Exchange.
                               Exchange = std::make_unique<TExchangeBindings>(ui, *MailUi);
                               // Called with the main object to attach the bindings and with null
                               // to take them down again.
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       Contacts->Bind(main);
                                       MailUi->Bind(main);
                                       Exchange->Bind(main);
                                       return;
                                   }
                                   // Teardown runs against the order of construction: Exchange
                                   // refers to MailUi and goes first, and Contacts is unbound
                                   // explicitly before it is destroyed.
                                   Exchange.reset();
                                   MailUi.reset();
                                   Contacts->Bind(nullptr);
                                   Contacts.reset();
                               };
                               BindServices = [this](TShellServices& services) {
                                   Contacts->AddServices(services);
                                   Exchange->AddServices(services);
                               };
                               // An empty startup kit: this fixture adds nothing of its own to the
                               // start.
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // Opens File, then Import, then the item, by keyboard as a user would. Each menu is waited for
    // before the next key, since a key sent to a menu that is not shown yet would be lost. An
    // ASSERT here leaves only this helper, so callers need a check of their own that the item had
    // its effect.
    static void RunImportItem(TFrmApp& app, const QString& item)
    {
        QMenu* file = app.Menus->Menu(QStringLiteral("File1"));
        QTest::keyClick(&app, Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return file->isVisible(); }));
        QMenu* sub = app.Menus->Menu(QStringLiteral("MenuImport"));
        // Making the submenu's entry the active one lets the Right key open it, wherever the entry
        // stands in the File menu.
        file->setActiveAction(sub->menuAction());
        QTest::keyClick(file, Qt::Key_Right);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return sub->isVisible(); }));
        sub->setActiveAction(app.Menus->Action(item));
        QTest::keyClick(sub, Qt::Key_Return);
    }

    // The dialog's visible tab captions.
    static QStringList VisibleTabs(const TFrmImport& dialog)
    {
        QStringList tabs;
        for (int tab = 0; tab < dialog.pc->count(); ++tab)
            if (dialog.pc->isTabVisible(tab))
                tabs << dialog.pc->tabText(tab);
        return tabs;
    }

    // Replaces the text through key events, so the box reports an edit by the user, which setText
    // would not do through textEdited. The Delete key empties the box even when the new text is
    // empty.
    static void Retype(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // Moves down with the Down key until the index is reached. It never moves up, so a list
    // already at or past the index stays as it is, and the index has to exist in the list or the
    // loop would not end.
    static void Choose(QComboBox* list, int index)
    {
        list->setFocus();
        while (list->currentIndex() < index)
            QTest::keyClick(list, Qt::Key_Down);
    }

    // Opens the item's dialog and runs act on it; the test ends it.
    void OnImportDialog(TFrmApp& app, const QString& item, const std::function<void(TFrmImport&)>& act)
    {
        // Set only once the modal window has proved to be the import dialog. A failed ASSERT in
        // the handler returns from the handler alone, and the wait on this flag at the end is what
        // then fails the test.
        bool seen = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmImport*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            act(*dialog);
        });
        RunImportItem(app, item);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return seen; }));
    }

    // Filled while a run is set up and emptied by the null call of AlsoBind, so a test may use
    // them only inside its RunProgram callback.
    std::unique_ptr<TContactsBindings> Contacts;
    std::unique_ptr<TMailUiBindings> MailUi;
    std::unique_ptr<TExchangeBindings> Exchange;
};

TEST_F(ImportRoad, MessagesImportsAUnixMailboxIntoTheTypedMailbox)
{
    // Two messages, each opened by its own "From " separator line, so the import has to split the
    // file into exactly two items.
    const QString source = Root() + QStringLiteral("/source.mbox");
    Write(source, "From a@example.org Mon Dec  7 10:00:00 2026\nSubject: one\n\nbody\n\n"
                  "From b@example.org Mon Dec  7 10:00:01 2026\nSubject: two\n\nbody\n");
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        // The skin is named before the dialog is opened, because the check on the tab bar's style
        // sheet below depends on a skin being in use.
        main.Settings.Skin.Name = QStringLiteral("Ocean");
        OnImportDialog(app, QStringLiteral("Mailbox2"), [&](TFrmImport& dialog) {
            EXPECT_EQ(VisibleTabs(dialog), QStringList{QStringLiteral("Single Folder")});
            EXPECT_FALSE(dialog.pc->tabBar()->styleSheet().isEmpty()) << "a skin in use colours the tabs";
            Choose(dialog.cbType, 6);
            Retype(dialog.EditFilename, source);
            Retype(dialog.EditSaveFile, QStringLiteral("Imported"));
            FormsTest::Screenshot(&dialog, QStringLiteral("import-single"));
            QTest::mouseClick(dialog.BtnStart, Qt::LeftButton);
        });
        // The typed name did not belong to a folder the test had made, so finding it here shows
        // that the import created the mailbox in the local tree.
        TtwMailbox* box = main.MailStore()->LocalTree().FindMailbox(QStringLiteral("Imported"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(QFileInfo::exists(box->GetPath(true) + QStringLiteral(".idb"))) << "indexed by the import";
        EXPECT_FALSE(QFileInfo::exists(box->GetPath(true) + QStringLiteral(".compress"))) << "no rebuild is due";
        // Items is counted only after the index is loaded; the two entries match the two
        // separators in the source file.
        ASSERT_TRUE(box->EnsureIndexLoaded());
        EXPECT_EQ(box->Items.size(), 2);
        auto* pane = FindWidget<TFrmMailboxesPane>(app);
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(box->FolderNode && pane->Tree()->ItemOf(box->FolderNode)) << "the new folder is in the tree at once";
    });
}

// Exports one folder in two formats through the nested export menus and looks for both subjects in
// each file. Only the menu action and the file name differ between the cases.
TEST_F(ImportRoad, FolderExportsWriteTheShownFolder)
{
    const struct {
        const char* Item;
        const char* File;
    } cases[] = {{"Netscape2", "netscape"}, {"OtherRFC822mailbox2", "other.txt"}};
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TtwMailbox* in = main.MailStore()->LocalTree().FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        StoreMessageText(*in, "From: a@example.org\r\nSubject: kept one\r\n\r\nbody\r\n");
        StoreMessageText(*in, "From: b@example.org\r\nSubject: kept two\r\n\r\nbody\r\n");
        // The export items act on the folder that is shown, so In has to be opened before the menu
        // is used.
        ASSERT_TRUE(MailUi->Controller()->OpenMailbox(in, false));
        for (const auto& c : cases) {
            const QString target = Root() + u'/' + QLatin1String(c.File);
            // Armed before the menu keys, since the file dialog comes up from the last of them and
            // may not return until it is accepted.
            FormsTest::WhenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(dialog, nullptr) << c.Item;
                FormsTest::ChooseFile(*dialog, target);
                // accept is protected in QFileDialog but public in QDialog. The cast makes the
                // call possible, and as the method is virtual the file dialog's own version still
                // runs.
                static_cast<QDialog*>(dialog)->accept();
            });
            QMenu* file = OpenFileMenu(app);
            ASSERT_NE(file, nullptr);
            QMenu* exports = app.Menus->Menu(QStringLiteral("MenuExport"));
            file->setActiveAction(exports->menuAction());
            QTest::keyClick(file, Qt::Key_Right);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return exports->isVisible(); }));
            // The folder exports lie one level deeper than the imports, so a second submenu is
            // opened and waited for before the item gets its Return key.
            QMenu* folder = app.Menus->Menu(QStringLiteral("MenuExportFolder"));
            exports->setActiveAction(folder->menuAction());
            QTest::keyClick(exports, Qt::Key_Right);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return folder->isVisible(); }));
            folder->setActiveAction(app.Menus->Action(QLatin1String(c.Item)));
            QTest::keyClick(folder, Qt::Key_Return);
            // Each case has its own target name, so a file left by the first case cannot satisfy
            // the wait of the second.
            ASSERT_TRUE(FormsTest::WaitFor([&] { return QFileInfo::exists(target); })) << c.Item;
            const QByteArray written = ReadFileBytes(target);
            EXPECT_TRUE(written.contains("Subject: kept one") && written.contains("Subject: kept two")) << c.Item;
        }
    });
}

// Start stays disabled until the whole word is in the warning box. The letters are typed in two
// parts: after "YE" the button is still off, and the "S" added to the same box makes "YES" and
// turns it on.
TEST_F(ImportRoad, OtherInstallationNeedsYesTyped)
{
    RunProgram([&](TFrmMain&, TFrmApp& app) {
        OnImportDialog(app, QStringLiteral("MenuImportTavo"), [&](TFrmImport& dialog) {
            EXPECT_EQ(VisibleTabs(dialog), QStringList{QStringLiteral("TavoMail/Sorla Import")});
            EXPECT_FALSE(dialog.BtnStart->isEnabled());
            QTest::keyClicks(dialog.EditWarning, QStringLiteral("YE"));
            EXPECT_FALSE(dialog.BtnStart->isEnabled());
            QTest::keyClicks(dialog.EditWarning, QStringLiteral("S"));
            EXPECT_TRUE(dialog.BtnStart->isEnabled());
            FormsTest::Screenshot(&dialog, QStringLiteral("import-tavo"));
            QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
        });
    });
}

// Needs two runs: the first imports the other installation's settings file and asks for a restart,
// the second reads what is on disk. The imported BackupFreq is 7 and the first run's own value is
// 3, so the second run tells which of the two survived the exit.
TEST_F(ImportRoad, OtherInstallationsSettingsArriveAtTheRestart)
{
    const QString other = Root() + QStringLiteral("/other/");
    QDir().mkpath(other);
    {
        // The block ends the ini object's life before the program starts, and UpdateFile has
        // written the values by then.
        TIniFile32 ini(other + QStringLiteral("sorla.ini"));
        ini.WriteInteger(QStringLiteral("Program"), QStringLiteral("BackupFreq"), 7);
        ini.WriteString(QStringLiteral("Program"), QStringLiteral("BackupDir"), other + QStringLiteral("Backups"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        // Differs from the imported 7 on purpose: if this run saved its settings while ending, the
        // second run would read 3.
        main.Settings.Program.BackupFreq = 3;
        OnImportDialog(app, QStringLiteral("MenuImportTavo"), [&](TFrmImport& dialog) {
            Retype(dialog.EditTavoImport, other + QStringLiteral("sorla.ini"));
            // Lower case here, where the test before types capitals. Start has to accept it,
            // because a click on a disabled button does nothing and no restart would be recorded.
            QTest::keyClicks(dialog.EditWarning, QStringLiteral("yes"));
            QTest::mouseClick(dialog.BtnStart, Qt::LeftButton);
        });
        // The restart is recorded in Services.Calls, so the test can count the request and start
        // the second run itself.
        EXPECT_EQ(Services.Calls.filter(QStringLiteral("RestartProgram")).size(), 1)
            << Services.Calls.join(u'\n').toStdString();
        EXPECT_TRUE(main.Settings.Frozen()) << "nothing this run saves lands over the restored file";
    });
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        // The import takes settings selectively: BackupFreq arrives as 7, while BackupDir stays
        // empty although the imported file named a folder.
        EXPECT_EQ(main.Settings.Program.BackupFreq, 7);
        EXPECT_EQ(main.Settings.Program.BackupDir, QString()) << "another installation's backup folder is not taken";
    });
}

// The CSV import with a column moved; once the dialog has closed, a balloon
// says how the import ended.
// Each import item shows its own page (and the address book's its CSV options):
// Ctrl+Tab goes round those and never opens another item's page.
TEST_F(ImportRoad, CtrlTabVisitsOnlyTheShownPages)
{
    // An empty file is enough for the book named Home that is loaded below; the address book item
    // then has a book to import into.
    Write(Data + QStringLiteral("Address/Home.ini"), "");
    RunProgram([&](TFrmMain&, TFrmApp& app) {
        Contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        for (const QString& item : {QStringLiteral("Mailbox2"), QStringLiteral("MenuImportTavo"),
                                    QStringLiteral("AddressBook2")}) {
            // The menu opens on the frame once the closed dialog gave it back the focus.
            app.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
            OnImportDialog(app, item, [&](TFrmImport& dialog) {
                // The helper returns the indexes of hidden pages that Ctrl+Tab managed to open, so
                // an empty list is the expected result.
                EXPECT_EQ(FormsTest::HiddenPagesCtrlTabOpens(dialog.pc), QList<int>{}) << item.toStdString();
                if (item == QStringLiteral("AddressBook2")) {
                    // Entry 2 brings up the CSV options page. The round of Ctrl+Tab is then
                    // checked again, because the set of visible pages has changed.
                    Choose(dialog.cbTypeA, 2);
                    ASSERT_TRUE(dialog.pc->isTabVisible(dialog.pc->indexOf(dialog.TabCSV)));
                    EXPECT_EQ(FormsTest::HiddenPagesCtrlTabOpens(dialog.pc), QList<int>{}) << "with CSV options";
                }
                QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
            });
            // The next item must not start while this dialog is still modal: the frame could not
            // become active, and the next handler could meet the old window.
            ASSERT_TRUE(FormsTest::WaitFor([] { return !QApplication::activeModalWidget(); }));
        }
    });
}

// The file has the address in its fourth column while Email heads the third, so an import without
// the drag would put "a note" into the address. Moving Email one place to the right lines them up,
// and the new order has to be kept in the position file.
TEST_F(ImportRoad, CsvColumnDraggedUnderEmailFillsTheAddressAndTheOrderIsStored)
{
    const QString csv = Root() + QStringLiteral("/people.csv");
    Write(csv, "ann,Ann Smith,a note,ann@example.org\r\n");
    Write(Data + QStringLiteral("Address/Home.ini"), "");
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        Contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        auto* books = &Contacts->Books;
        ASSERT_TRUE(books->CurrentBook);
        // Notices as a desktop shows them: in a balloon.
        FormUi->ModalPrompts = true;
        // Switches the prompts back on every way out of the callback, including an ASSERT that
        // returns early.
        const auto console = qScopeGuard([this] { FormUi->ModalPrompts = false; });
        app.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
        OnImportDialog(app, QStringLiteral("AddressBook2"), [&](TFrmImport& dialog) {
            EXPECT_EQ(VisibleTabs(dialog), QStringList{QStringLiteral("Import Address Book")});
            FormsTest::Screenshot(&dialog, QStringLiteral("import-address"));
            Choose(dialog.cbTypeA, 2);
            // Choosing entry 2 adds the CSV page to the visible tabs; before that the import page
            // stood alone.
            EXPECT_EQ(VisibleTabs(dialog),
                      (QStringList{QStringLiteral("Import Address Book"), QStringLiteral("CSV Options")}));
            Retype(dialog.EditFilenameA, csv);
            QTest::mouseClick(dialog.BtnConfigure, Qt::LeftButton);
            ASSERT_EQ(dialog.pc->currentWidget(), dialog.TabCSV);
            // One line in the file gives one row in the preview, which shows that the file was
            // read before the columns are moved.
            ASSERT_EQ(dialog.CSVTree1->topLevelItemCount(), 1);
            // "Email" (third) dragged onto the fourth column.
            QHeaderView* header = dialog.CSVTree2;
            QWidget* port = header->viewport();
            const int y = header->height() / 2;
            // The drag starts 20 pixels inside section 2 and ends 10 pixels before the right edge
            // of section 3, far enough for the header to swap them. If all sections are 80 wide
            // and unscrolled, it runs from x 180 to x 310.
            const QPoint from(header->sectionViewportPosition(2) + 20, y);
            const QPoint to(header->sectionViewportPosition(3) + header->sectionSize(3) - 10, y);
            QTest::mousePress(port, Qt::LeftButton, {}, from);
            // Moves in steps of 10 pixels, as the header follows a drag through its move events; a
            // press and a release alone would not move the section.
            for (int x = from.x(); x <= to.x(); x += 10)
                QTest::mouseMove(port, QPoint(x, y));
            QTest::mouseRelease(port, Qt::LeftButton, {}, to);
            // A section keeps its logical index when it moves, so finding 2 at the drop point
            // means Email now stands fourth.
            EXPECT_EQ(header->logicalIndexAt(to), 2);
            FormsTest::Screenshot(&dialog, QStringLiteral("import-csv"));
            QTest::mouseClick(dialog.BtnStart, Qt::LeftButton);
        });
        // The book started empty, so its last item is the imported contact; an empty list gives
        // null and fails the next check instead of reading past the end.
        TAddressItem* ann = books->CurrentBook->Items.isEmpty() ? nullptr : books->CurrentBook->Items.last();
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->Email, QStringLiteral("ann@example.org"));
        EXPECT_TRUE(FormsTest::WaitFor([] { return FrmHint() && FrmHint()->isVisible(); })) << "the end is said";
        // The EXPECT above does not stop the test, so the hint is checked again before it is used.
        if (FrmHint()) {
            EXPECT_EQ(FrmHint()->Lbl->text(), QStringLiteral("Address book import finished: 1 contact added."));
            FrmHint()->close();
        }
        // The stored order lists logical indexes from left to right: 0, 1, 3, 2 after the drag,
        // where an untouched header would give 0, 1, 2, 3. The comparison stops at "i2:", which
        // leaves the last column's width open.
        EXPECT_TRUE(main.PositionFile()->ReadString(QStringLiteral("Program"), QStringLiteral("ColumnImportOrder"),
                                                   QString())
                        .startsWith(QStringLiteral("i0:w80:vt,i1:w80:vt,i3:w80:vt,i2:")));
    });
}

// Walks the wizard forward for one source, back to the first page, and then chooses another source
// that leaves the wizard for the import dialog. The second handler is armed inside the first,
// since the dialog opens from the wizard's own Next button.
TEST_F(ImportRoad, ImportWizardWalksItsPagesAndHandsTheOtherInstallationToTheDialog)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        bool tavoShown = false;
        bool walked = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* wizard = qobject_cast<TFrmImportWizard*>(modal);
            ASSERT_NE(wizard, nullptr);
            EXPECT_TRUE(main.UILocked) << "the interface is locked while the wizard is shown";
            EXPECT_EQ(wizard->PC->currentWidget(), wizard->TabClient);
            EXPECT_FALSE(wizard->BtnBack->isEnabled());
            EXPECT_FALSE(wizard->Sources[int(TWizardSource::Outlook)]->isEnabled()) << "no ingestor beside the program";
            EXPECT_TRUE(wizard->LblIngestorMissing->isVisible());
            FormsTest::Screenshot(wizard, QStringLiteral("import-wizard-client"));
            // The click lands near the left edge, on the radio button's mark; the centre, which is
            // the default, can miss its clickable part when the layout stretches it.
            QTest::mouseClick(wizard->Sources[int(TWizardSource::Thunderbird)], Qt::LeftButton, {}, QPoint(8, 8));
            QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
            ASSERT_EQ(wizard->PC->currentWidget(), wizard->TabDir);
            QTest::keyClicks(wizard->EditPath, Root());
            FormsTest::Screenshot(wizard, QStringLiteral("import-wizard-dir"));
            QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
            ASSERT_EQ(wizard->PC->currentWidget(), wizard->TabType);
            EXPECT_FALSE(wizard->cbContacts->isEnabled()) << "Thunderbird's contacts are not imported here";
            EXPECT_TRUE(wizard->LblImportNotAvailable->isVisible());
            FormsTest::Screenshot(wizard, QStringLiteral("import-wizard-type"));
            QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
            ASSERT_EQ(wizard->PC->currentWidget(), wizard->TabStart);
            EXPECT_FALSE(wizard->BtnNext->isEnabled());
            FormsTest::Screenshot(wizard, QStringLiteral("import-wizard-start"));
            // Three steps back from the start page: type, folder, client.
            for (int n = 0; n < 3; ++n)
                QTest::mouseClick(wizard->BtnBack, Qt::LeftButton);
            ASSERT_EQ(wizard->PC->currentWidget(), wizard->TabClient);
            QTest::mouseClick(wizard->Sources[int(TWizardSource::OtherInstall)], Qt::LeftButton, {}, QPoint(8, 8));
            FormsTest::WhenModal([&](QWidget* next) {
                auto* dialog = qobject_cast<TFrmImport*>(next);
                ASSERT_NE(dialog, nullptr);
                tavoShown = true;
                // The wizard's lock has to be gone by the time the dialog is shown, though the
                // dialog was opened from the wizard.
                EXPECT_FALSE(main.UILocked);
                EXPECT_EQ(VisibleTabs(*dialog), QStringList{QStringLiteral("TavoMail/Sorla Import")});
                QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
            });
            // Set before the click, which may not return until the import dialog has closed. It is
            // reached only if no ASSERT on the way has ended the handler.
            walked = true;
            QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
        });
        RunImportItem(app, QStringLiteral("ImportWizard1"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return walked && tavoShown; }));
    });
}

// File > Import > Outlook: without Ingestor the user is told where it was
// looked for; with it, Ingestor gets the mail folder and the shown book, and
// the restart question follows.
TEST_F(ImportRoad, OutlookItemRunsIngestorWithBothTargetsThenAsksToRestart)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        // Points the program at an empty folder of the test's own, so that Ingestor is missing at
        // first and can be put there later.
        main.ProgramFolder = Root() + QStringLiteral("/program/");
        QDir().mkpath(main.ProgramFolder);
        FormUi->ModalPrompts = true;
        // Arms an answer for the next message box only, so it is called again before each item is
        // run. The text is copied out before the click, and the box must contain the given button,
        // since button returns null for one it lacks.
        const auto answerNextBox = [](QString* text, QMessageBox::StandardButton button) {
            FormsTest::WhenModal([text, button](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                *text = box->text();
                box->button(button)->click();
            });
        };

        QString told;
        answerNextBox(&told, QMessageBox::Ok);
        RunImportItem(app, QStringLiteral("MenuImportOutlook"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !told.isEmpty(); }));
        EXPECT_TRUE(told.contains(TImportWizard::IngestorPath(main.ProgramFolder))) << told.toStdString();

        const QString arguments = Root() + QStringLiteral("/arguments.txt");
        const QString ingestor = TImportWizard::IngestorPath(main.ProgramFolder);
        {
            QFile stub(ingestor);
            ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
            stub.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + QFile::encodeName(arguments) +
                       "'\n");
        }
        // A newly written file is not executable; without the owner's execute right the program
        // could not start the script.
        QFile::setPermissions(ingestor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The box gone, the frame takes the keys again.
        app.activateWindow();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return QApplication::activeWindow() == &app; }));
        QString question;
        answerNextBox(&question, QMessageBox::Cancel);
        RunImportItem(app, QStringLiteral("MenuImportOutlook"));
        // The arguments are read only after the restart question has come, when the script has
        // done its work.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !question.isEmpty(); }));
        FormUi->ModalPrompts = false;
        QFile recorded(arguments);
        ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
        // The script ends each argument with a newline; skipping empty parts drops the empty piece
        // after the last one.
        const QStringList given = QString::fromUtf8(recorded.readAll()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(given.contains(QStringLiteral("/messagesto"))) << given.join(u' ').toStdString();
        EXPECT_TRUE(given.contains(QStringLiteral("/contactsto"))) << "the shown book: " << given.join(u' ').toStdString();
        EXPECT_EQ(Services.Calls.filter(QStringLiteral("RestartProgram")).size(), 0) << "Cancel keeps the program running";
    });
}
