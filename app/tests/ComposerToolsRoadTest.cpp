// The windows around the composer in the running program: the Tools menu's
// "Configure AutoText...", "Edit Signatures..." and "Templates...", the File
// menu's "Edit Print Template...", a composer's "Edit Signatures", and a
// message file the program is asked to show.
#include "app/tests/MailUiFrameTest.h"

#include "app/compose/CComposeBindings.h"
#include "app/compose/CComposerToolsBindings.h"
#include "compose/forms/FAutoComplete.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/FEditSig.h"
#include "compose/forms/FTemplates.h"
#include "compose/forms/WPBody.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/IUiServices.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "foundation/CSpeller.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/forms/FSpellCheck.h"
#include "shell/forms/FSpellOptions.h"
#include "shell/forms/FTrayKit.h"
#include "shell/forms/FTrayMenu.h"

#include "SorlaTestPaths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QMenu>
#include <QMessageBox>
#include <QComboBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

namespace {

// Runs the program's frame with the composer and tools bindings attached, so each test can choose
// menu items and look at the windows they open. Compose and Tools exist only while the frame runs:
// the setup callback creates them and a later call with no main window frees them. A test body
// must therefore do all its work inside the function it passes to Run.
class ComposerToolsRoad : public MailUiFrameTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // The body runs inside RunFrame, so a failed ASSERT in it leaves only that lambda. The
        // failure is still recorded, and the frame's own result is checked separately to be 0.
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Bindings = std::make_unique<TMailUiBindings>(ui);
                               Compose = std::make_unique<TComposeBindings>(&ui);
                               // Tools is given a reference to the object Compose points to, so
                               // Compose has to be created first.
                               Tools = std::make_unique<TComposerToolsBindings>(ui, *Compose);
                               AlsoBind = [this](TFrmMain* main) {
                                   // A null main window is the signal to let go. The objects are
                                   // freed in the reverse order of their creation, because Tools
                                   // still refers to Compose.
                                   if (!main) {
                                       Tools.reset();
                                       Compose.reset();
                                       Bindings.reset();
                                       return;
                                   }
                                   Bindings->Bind(main);
                                   Compose->Bind(main);
                                   Tools->Bind(main);
                               };
                               // A null startup kit: these tests supply none of their own.
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // Triggers a menu item by its action name, as a user's click would. trigger() runs the item's
    // handler before it returns, so for an item that opens a modal window the WhenModal callback
    // has to be set up before this call. A missing action fails the test but returns only from
    // here, not from the caller.
    static void Choose(TFrmApp& frame, const char* item)
    {
        QAction* action = frame.Menus->Action(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        EXPECT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }

    // Declared before Tools so that Tools is destroyed first even if the release in Run never took
    // place.
    std::unique_ptr<TComposeBindings> Compose;
    std::unique_ptr<TComposerToolsBindings> Tools;
};

} // namespace

TEST_F(ComposerToolsRoad, ToolsMenuOpensOneSignatureEditorOnTheDefaultSignature)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Work");
        account->Sig = QStringLiteral("Office");
        // The plain pointer is taken before the move, since the unique_ptr is empty once the
        // account list has taken the account over.
        TtwAccount* work = account.get();
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
        main.DefaultAccount = work;
        // The file name without ".txt" is the signature's name: the account's Sig "Office" selects
        // this file. The trailing line break doesn't show up in the text compared below.
        Write(main.SignaturesFolder + QStringLiteral("Office.txt"), "Ann at the office\r\n");
        Write(main.SignaturesFolder + QStringLiteral("Home.txt"), "Ann at home\r\n");
        Choose(frame, "EditSignatures1");
        // A QPointer turns null when its window is destroyed, which is how the end of the test
        // sees that the editor was really freed and not just hidden.
        QPointer<TFrmEditSig> editor = Tools->SignatureWindow();
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->cbSigs->currentText(), QStringLiteral("Office"));
        EXPECT_EQ(editor->WPBody->toPlainText(), QStringLiteral("Ann at the office"));

        // A composer's item opens the same window on the composer's signature.
        TFrmCompose* composer = Compose->OpenComposer({});
        ASSERT_NE(composer, nullptr);
        // Set to a signature other than the default account's, so the switch from "Office" to
        // "Home" can only come from the composer.
        composer->Model().SignatureName = QStringLiteral("Home");
        composer->Action(QStringLiteral("MenuEditSigs"))->trigger();
        EXPECT_EQ(Tools->SignatureWindow(), editor.data());
        EXPECT_EQ(editor->WPBody->toPlainText(), QStringLiteral("Ann at home"));
        composer->Action(QStringLiteral("MenuConfigureAuto"))->trigger();
        ASSERT_TRUE(Tools->AutoTextWindow());
        EXPECT_TRUE(Tools->AutoTextWindow()->isVisible());
        composer->close();

        editor->close();
        // Closing may leave the deletion to the event loop, so the test lets events run until the
        // pointer clears.
        FormsTest::WaitFor([&] { return editor.isNull(); });
        EXPECT_TRUE(editor.isNull()) << "the closed editor is freed and forgotten";
    });
}

TEST_F(ComposerToolsRoad, AutoTextTemplatesAndPrintTemplate)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        // Set before the window opens, because the character box is expected to start on the
        // stored setting.
        main.Settings.Program.ShortcutsChar = QStringLiteral(".");
        Choose(frame, "MessageBodyAutoComplete1");
        QPointer<TFrmAutoComplete> autoText = Tools->AutoTextWindow();
        ASSERT_TRUE(autoText);
        EXPECT_EQ(autoText->cbCharacter->currentText(), QStringLiteral("."));
        Choose(frame, "MessageBodyAutoComplete1");
        EXPECT_EQ(Tools->AutoTextWindow(), autoText.data()) << "one window";
        // Entry 2 of the box is the comma, as the check after closing shows. The setting is read
        // only once the window is gone, so the test doesn't depend on whether it is stored at the
        // change or at the close.
        autoText->cbCharacter->setCurrentIndex(2);
        autoText->close();
        FormsTest::WaitFor([&] { return autoText.isNull(); });
        EXPECT_EQ(main.Settings.Program.ShortcutsChar, QStringLiteral(","));

        Choose(frame, "MenuTemplates");
        QPointer<TFrmTemplates> organiser = Tools->TemplatesWindow();
        ASSERT_TRUE(organiser);
        EXPECT_TRUE(organiser->isVisible());
        EXPECT_EQ(organiser->parentWidget(), nullptr) << "its own taskbar entry";
        QTest::mouseClick(organiser->BtnNew, Qt::LeftButton);
        ASSERT_EQ(Compose->Composers().size(), 1);
        EXPECT_EQ(Compose->Composers().first()->Model().EditMode, 2) << "a composer editing a template";
        // Set so that closing the template's composer doesn't stop at a question that nobody in
        // this test would answer.
        Compose->Composers().first()->Model().CloseWithoutAsking = true;
        Compose->Composers().first()->close();
        QTest::mouseClick(organiser->BtnClose, Qt::LeftButton);
        FormsTest::WaitFor([&] { return organiser.isNull(); });
        EXPECT_TRUE(organiser.isNull());

        // The checks on the editor sit in a callback. If no modal window came up they would be
        // skipped without a failure, so this flag proves that they ran.
        bool shown = false;
        // Set up before the menu item is chosen, because Choose doesn't return until the modal
        // editor has closed.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* editor = qobject_cast<TFrmEditSig*>(modal);
            ASSERT_NE(editor, nullptr);
            shown = true;
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edit Print Template"));
            // Saving also has to end the modal editor, as nothing else in this callback closes it.
            // The file is looked for after Choose has returned.
            QTest::mouseClick(editor->BtnSaveTemplate, Qt::LeftButton);
        });
        Choose(frame, "PrintTemplate1");
        EXPECT_TRUE(shown);
        EXPECT_TRUE(QFile::exists(main.TemplatesFolder + QStringLiteral("PrintTemplate.htm")));
    });
}

TEST_F(ComposerToolsRoad, AMessageFileOpensTheReadOnlyWindow)
{
    // The sample message is generated before the program starts, so a failure to produce it within
    // 60 seconds ends the test without opening a frame.
    const QString file = Data + QStringLiteral("pictures.eml");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QString(SORLA_SOURCE_DIR) + QStringLiteral("/compose/tests/data/make_html_message.py"), file});
    ASSERT_TRUE(python.waitForFinished(60000));
    // This file exists but has no bytes, which is a different case from the missing one.
    Write(Data + QStringLiteral("empty.eml"), QByteArray());
    // Collects the message windows a user could see. Previews and hidden windows are left out, so
    // a window that is merely kept around doesn't count as opened.
    const auto windows = [] {
        QList<TFrmMsg*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = dynamic_cast<TFrmMsg*>(w); m && !m->IsPreview() && m->isVisible())
                found << m;
        return found;
    };
    Run([&](TFrmMain& main, TFrmApp& frame) {
        // Both failing paths come first, while no message window is open. The count of one further
        // down then belongs to the valid file alone.
        main.Ui().OpenMessageWindow(Data + QStringLiteral("missing.eml"));
        main.Ui().OpenMessageWindow(Data + QStringLiteral("empty.eml"));
        EXPECT_TRUE(windows().isEmpty()) << "a missing file and one without a message open nothing";
        main.Ui().OpenMessageWindow(file);
        ASSERT_EQ(windows().size(), 1);
        TFrmMsg* window = windows().first();
        // The title joins the subject and the sender's name. The "ü" shows that a letter outside
        // ASCII survives the way from the file to the title.
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Pictures für dich, from Dora Sender"));
        EXPECT_TRUE(window->ReadOnly());
        EXPECT_EQ(window->OwnMessage().Sender.Address, QStringLiteral("dora@sorla.test"));
        QMenu* windowMenu = frame.Menus->Menu(QStringLiteral("WindowMenu"));
        ASSERT_NE(windowMenu, nullptr);
        // The open window must also be listed in the Window menu under its title. On failure the
        // joined items show what the menu held instead.
        QStringList items;
        for (QAction* action : windowMenu->actions())
            items << action->text();
        EXPECT_TRUE(items.contains(window->windowTitle())) << items.join(u'|').toStdString();
        window->close();
    });
}

// A shortcut made from a composer's selection: the program switches auto-text
// on, its lists and the open auto-text window show the word, and typing it
// with the trigger character in a new composer expands it.
TEST_F(ComposerToolsRoad, AutoTextFromASelectionExpandsInTheNextComposer)
{
    // Declared outside Run so that it outlives the binding made inside, which points to it.
    TRecordingPrompts prompts;
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TScopedBinding<SetUiPrompts> bound(&prompts);
        // Switched off first, so that finding it on later proves that creating the shortcut did
        // it.
        main.Settings.Program.ShortcutsEnabled = false;
        // The auto-text window is opened before the shortcut exists. Finding "sys" in its list
        // later shows that an open window is refreshed, not just filled when it opens.
        Choose(frame, "MessageBodyAutoComplete1");
        ASSERT_TRUE(Tools->AutoTextWindow());
        TFrmCompose* first = Compose->OpenComposer({});
        ASSERT_NE(first, nullptr);
        first->Body->setFocus();
        QTest::keyClicks(first->Body, QStringLiteral("See you soon"));
        first->Body->selectAll();
        // The menu is built without being shown, so no pop-up loop blocks the test. The caller
        // owns it, and it is released before the body is emptied and the composer closed.
        std::unique_ptr<QMenu> menu(first->Body->BuildContextMenu(QPoint(4, 4)));
        QMenu* create = nullptr;
        // The submenu is found by its object name, so its visible caption may change without
        // breaking the test.
        for (QAction* a : menu->actions())
            if (a->menu() && a->menu()->objectName() == QLatin1String("MenuAuto"))
                create = a->menu();
        ASSERT_NE(create, nullptr);
        // The answer is queued before the trigger, because the shortcut's name is asked for while
        // the action runs.
        prompts.Texts << QStringLiteral("sys");
        create->actions().first()->trigger();
        EXPECT_TRUE(main.Settings.Program.ShortcutsEnabled);
        EXPECT_TRUE(Compose->TextLists.ShortcutNames().contains(QStringLiteral("sys")));
        EXPECT_FALSE(Tools->AutoTextWindow()->lbShortcuts->findItems(QStringLiteral("sys"), Qt::MatchExactly).isEmpty());
        menu.reset();
        // Emptied first, so the composer closes with no text left in it.
        first->Body->clear();
        first->close();

        TFrmCompose* second = Compose->OpenComposer({});
        ASSERT_NE(second, nullptr);
        second->Body->setFocus();
        // The space is the trigger character here and is used up by the expansion: "sys " becomes
        // "See you soon" with no space after it.
        QTest::keyClicks(second->Body, QStringLiteral("sys "));
        EXPECT_EQ(second->Body->toPlainText(), QStringLiteral("See you soon"));
        second->Body->clear();
        second->close();
        Tools->AutoTextWindow()->close();
    });
}

// The tray's "E&xit Program" is disabled while the spelling options are
// open, and like the menu's Exit it leaves the program running while any
// other dialog box is open.
TEST_F(ComposerToolsRoad, TheTraysExitWaitsForOpenDialogs)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NE(FormUi->Tray(), nullptr);
        TTrayMenu* tray = FormUi->Tray()->PopupApp();
        // The tray menu's state is brought up to date when it pops up, so every look at Exit1
        // below is preceded by another call.
        tray->PopupAppPopup();
        ASSERT_TRUE(tray->Exit1->isEnabled());
        // Both flags start at the value that fails, so the test can't pass if the dialog never
        // appears.
        bool spelling = false;
        bool exitWhileSpelling = true;
        FormsTest::WhenModal([&](QWidget* modal) {
            spelling = qobject_cast<TFrmSpellOptions*>(modal) != nullptr;
            tray->PopupAppPopup();
            exitWhileSpelling = tray->Exit1->isEnabled();
            // The callback gets a plain QWidget, so reject is called by name through Qt's
            // meta-object system. It ends the dialog's loop and lets Choose return.
            QMetaObject::invokeMethod(modal, "reject");
        });
        Choose(frame, "MenuSpell");
        EXPECT_TRUE(spelling);
        EXPECT_FALSE(exitWhileSpelling) << "disabled while the spelling options are open";
        tray->PopupAppPopup();
        EXPECT_TRUE(tray->Exit1->isEnabled()) << "enabled again once they closed";

        // Starts as true for the same reason: only the callback can turn it to false.
        bool closedWhileOpen = true;
        FormsTest::WhenModal([&](QWidget* modal) {
            tray->PopupAppPopup();
            // Here the item is triggered, not just looked at: the test asks that the program stays
            // open, whether or not the item is enabled.
            tray->Exit1->trigger();
            closedWhileOpen = main.Closed();
            QMetaObject::invokeMethod(modal, "reject");
        });
        // An ordinary message box stands for any dialog other than the spelling options. exec()
        // blocks until the callback rejects it.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Sorla"), QStringLiteral("Keep it?"), QMessageBox::Ok,
                        &frame);
        box.exec();
        EXPECT_FALSE(closedWhileOpen) << "a dialog box was open";
        EXPECT_FALSE(main.Closed());
        tray->PopupAppPopup();
        // This has to be the last step, since it closes the program the earlier checks need.
        tray->Exit1->trigger();
        EXPECT_TRUE(main.Closed()) << "with no dialog box open the tray's Exit closes the program";
    });
}

TEST_F(ComposerToolsRoad, SpellingFromTheToolsMenuAndTheComposer)
{
    // Checked before Run, so a machine without the dictionary skips the test without starting the
    // program.
    if (!TSpeller::AvailableDictionaries(TSpeller::DictionaryFolders()).contains(QStringLiteral("en_US")))
        GTEST_SKIP() << "hunspell-en-us is not installed (test.sh installs it)";
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TRecordingPrompts prompts;
        // Declared after prompts and so destroyed before it; the program is never left bound to a
        // recorder that is gone.
        TScopedBinding<SetUiPrompts> bind(&prompts);
        FormsTest::WhenModal([](QWidget* modal) {
            auto* options = qobject_cast<TFrmSpellOptions*>(modal);
            ASSERT_NE(options, nullptr);
            EXPECT_EQ(options->cbDictionary->currentText(), QStringLiteral("en_US"));
            // Changed from the dialog and then read back from Spell.ini, which shows that
            // accepting it wrote the option to disk.
            options->chkIgnoreDigits->setChecked(false);
            FormsTest::Screenshot(options, QStringLiteral("spell-options"));
            QMetaObject::invokeMethod(options, "accept");
        });
        Choose(frame, "MenuSpell");
        EXPECT_FALSE(TSpellOptions::Load(main.DataFolder + QStringLiteral("Spell.ini")).IgnoreDigits);

        TFrmCompose* composer = Compose->OpenComposer({});
        ASSERT_NE(composer, nullptr);
        composer->activateWindow();
        // A widget gets the keyboard focus only in the active window, so the test waits for
        // activation before it sets the focus on the body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(composer));
        composer->Body->setFocus();
        QTest::keyClicks(composer->Body, QStringLiteral("Teh brwon fox"));
        FormsTest::Screenshot(composer, QStringLiteral("compose-spelling"));
        ASSERT_TRUE(composer->Body->Speller()->IsOpen());
        // "Teh" and "brwon" are the two misspelled words; "fox" is correct.
        EXPECT_EQ(composer->Body->Speller()->Misspelled(composer->Body->toPlainText(), QStringLiteral(">")).size(), 2);
        QString first;
        // One callback handles the whole check, with one click on Change for each of the two
        // words. The first suggestion is read before the first click, because the field then moves
        // on to the next word. It is kept in a variable since it depends on the installed
        // dictionary, while "brown" is expected as written.
        FormsTest::WhenModal([&first](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmSpellCheck*>(modal);
            ASSERT_NE(dialog, nullptr);
            first = dialog->EditChange->text();
            QTest::mouseClick(dialog->BtnChange, Qt::LeftButton);
            QTest::mouseClick(dialog->BtnChange, Qt::LeftButton);
        });
        QTest::keyClick(composer->Body, Qt::Key_F7);
        EXPECT_FALSE(first.isEmpty());
        EXPECT_EQ(composer->Body->toPlainText(), first + QStringLiteral(" brown fox")) << "each word took its first suggestion";
        EXPECT_EQ(prompts.TextsOf(QStringLiteral("message")), QStringList{QStringLiteral("The spelling check is complete.")});
        composer->Action(QStringLiteral("MenuWordCount"))->trigger();
        // The recorder still holds the message from the spelling check, so only the last one is
        // compared.
        EXPECT_EQ(prompts.TextsOf(QStringLiteral("message")).last(), QStringLiteral("Number of words in this message: 3"));
        // One trigger turns live spelling off, and the choice is again read from the file, not
        // from the composer.
        composer->Action(QStringLiteral("MenuLiveSpell"))->trigger();
        EXPECT_FALSE(TSpellOptions::Load(main.DataFolder + QStringLiteral("Spell.ini")).LiveSpelling);
        composer->Model().CloseWithoutAsking = true;
        composer->close();
    });
}
