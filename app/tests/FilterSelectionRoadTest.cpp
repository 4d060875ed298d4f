// Filters run by hand on the message list's selection in the running program:
// the filter manager's "Run on Selected" files and marks the clicked messages,
// and leaves the others alone; the junk window's "Apply and Test" reports the
// clicked message's score and files nothing.
#include "AutomationProgramTest.h"
#include "MailUiFrameTest.h"
#include "MessageListRows.h"

#include "app/automation/CAutomationBindings.h"
#include "app/shell/CFrameCommandBindings.h"
#include "automation/CFilterEngine.h"
#include "automation/forms/FFilters.h"
#include "automation/forms/FJunk.h"
#include "automation/forms/FWordList.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTreeView>

namespace {

TIndexItem* AddMessage(TtwMailbox& mailbox, const char* subject)
{
    QByteArray text = QByteArray("From: ann@example.org\r\nTo: bob@example.org\r\nSubject: ") + subject +
                      "\r\n\r\nbody\r\n";
    // The buffer reads the byte array in place without copying it, so the text must stay alive and
    // unchanged until the message is loaded.
    QBuffer raw(&text);
    raw.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(raw);
    return mailbox.AddMessage(&message, false, false);
}

// Fills only the first condition and the first action of a new rule; the other slots keep their
// defaults. The argument is text even where it means a number, such as "3" for a mark or "+15" for
// a score.
std::unique_ptr<TtwFilter> SubjectRule(const char* value, TFilterAction action, const char* argument)
{
    auto rule = std::make_unique<TtwFilter>();
    rule->ConditionFields[0] = QStringLiteral("Subject");
    rule->ConditionValues[0] = QString::fromLatin1(value);
    rule->ActionKinds[0] = action;
    rule->ActionArguments[0] = QString::fromLatin1(argument);
    return rule;
}

// Counts the items with exactly this subject that are not flagged as deleted. The flag has to be
// checked because an item in the list may already be deleted, and a moved message must not count
// in its old folder.
int LiveWithSubject(TtwMailbox& mailbox, const QString& subject)
{
    // A folder that was not opened in the test, such as the trash, may not have its index in
    // memory yet.
    mailbox.EnsureIndexLoaded();
    int count = 0;
    // The condition adds 1 or 0, so an item counts only when both parts hold.
    for (const TIndexItem* item : std::as_const(mailbox.Items))
        count += !item->Deleted && item->Subject == subject;
    return count;
}

} // namespace

// Adds the program's own prompts to the automation fixture, so questions and reports appear as
// windows that a test can read and click.
class FilterSelectionRoad : public AutomationProgramTest {
protected:
    // Hides the base method of the same name and passes the test body on to it, together with a
    // setup step that binds the prompts. Tests in this fixture get the prompts without asking for
    // them.
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        AutomationProgramTest::RunProgram(during, [this](TFormUiServices& ui) {
            // The program's prompts are its windows.
            Prompts = std::make_unique<TScopedBinding<SetUiPrompts>>(&ui);
            Ui = &ui;
            // Releases the binding through the base's unbind hook, as it points at services
            // belonging to the run. The plain pointer is not cleared, so it is for use inside the
            // test body only.
            OnUnbound = [this] { Prompts.reset(); };
        });
    }

    // Borrowed from the running program and set anew by each run; the fixture does not own it.
    TFormUiServices* Ui = nullptr;
    std::unique_ptr<TScopedBinding<SetUiPrompts>> Prompts;
};

// Two rules and three messages, of which two are clicked. Each clicked message matches one rule,
// and the third matches the move rule without being selected, so a run over the whole folder would
// show up.
TEST_F(FilterSelectionRoad, RunOnSelectedFilesAndMarksOnlyTheClickedMessages)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        TtwMailbox* trash = main.MailStore()->SystemMailbox(mtTrash);
        ASSERT_TRUE(in && trash);
        for (const char* subject : {"lottery winnings", "hello there", "lottery again"})
            ASSERT_NE(AddMessage(*in, subject), nullptr);
        // The registered command target is reached through an interface; the cast gives null if
        // something other than the mail controller is bound.
        auto* controller = dynamic_cast<TMailController*>(CommandTargets());
        ASSERT_NE(controller, nullptr);
        controller->OpenMailbox(in, false);
        TFilterEngine* engine = Automation->Filters.Engine();
        ASSERT_NE(engine, nullptr);
        // The list takes over the rule. It is appended to the live engine, so no filter file is
        // written for the test.
        engine->Lists.List(flkFilters1).Append(SubjectRule("lottery", faMove, "Trash"));
        engine->Lists.List(flkFilters1).Append(SubjectRule("hello", faMark, "3"));

        // A plain click starts a new selection and the Ctrl click adds to it, which gives the two
        // messages checked next.
        ASSERT_TRUE(ClickRow(app, QStringLiteral("lottery winnings"), Qt::NoModifier));
        ASSERT_TRUE(ClickRow(app, QStringLiteral("hello there"), Qt::ControlModifier));
        ASSERT_EQ(main.SelectedMessages().size(), 2);

        auto* menuItem = app.findChild<QAction*>(QStringLiteral("MenuFilters1"));
        ASSERT_NE(menuItem, nullptr);
        menuItem->trigger();
        TFrmFilters* window = Automation->Windows.FiltersWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
        // The page is chosen by the list kind, so the tab order has to match the values of that
        // enum.
        window->PC->setCurrentIndex(flkFilters1);
        FormsTest::Screenshot(window, QStringLiteral("filters-run-on-selected"));
        // The expectations follow without a wait, so the run has to be finished when the click
        // returns.
        QTest::mouseClick(window->BtnRun, Qt::LeftButton);

        EXPECT_EQ(LiveWithSubject(*in, QStringLiteral("lottery winnings")), 0) << "moved out of In";
        EXPECT_EQ(LiveWithSubject(*trash, QStringLiteral("lottery winnings")), 1);
        EXPECT_EQ(LiveWithSubject(*in, QStringLiteral("lottery again")), 1) << "not selected, not filtered";
        // Counted so that the mark check inside the loop cannot pass merely because no such
        // message was found.
        int hellos = 0;
        for (const TIndexItem* item : std::as_const(in->Items))
            if (!item->Deleted && item->Subject == QStringLiteral("hello there")) {
                EXPECT_EQ(item->Mark, 3);
                ++hellos;
            }
        EXPECT_EQ(hellos, 1);
        EXPECT_TRUE(app.isEnabled()) << "the interface is unlocked after the run";
        FormsTest::Screenshot(&app, QStringLiteral("filters-run-on-selected-after"));
        QTest::mouseClick(window->BtnCancel, Qt::LeftButton);
    });
}

// Two windows are nested here: the junk window is modal, and its test button opens a message box
// over it. Each hook is set before the action that opens its window, because that action does not
// return until the window is closed.
TEST_F(FilterSelectionRoad, ApplyAndTestReportsTheClickedMessagesScore)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        ASSERT_NE(AddMessage(*in, "lottery winnings"), nullptr);
        auto* controller = dynamic_cast<TMailController*>(CommandTargets());
        ASSERT_NE(controller, nullptr);
        controller->OpenMailbox(in, false);
        TFilterEngine* engine = Automation->Filters.Engine();
        ASSERT_NE(engine, nullptr);
        // The one rule that can match gives 15 points, which is the number looked for in the
        // report as [XPS15].
        engine->Lists.JunkList().Append(SubjectRule("lottery", faScore, "+15"));
        ASSERT_TRUE(ClickRow(app, QStringLiteral("lottery winnings"), Qt::NoModifier));
        ASSERT_EQ(main.SelectedMessages().size(), 1);

        QString report;
        // Switched on just for this action, so that the junk window and its report come up as
        // modal windows the hooks can catch.
        Ui->ModalPrompts = true;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* junk = qobject_cast<TFrmJunk*>(modal);
            ASSERT_NE(junk, nullptr);
            junk->cbEnabled->setChecked(true);
            // Set from within the junk window's hook, so it waits for the message box and not for
            // the junk window itself.
            FormsTest::WhenModalIs<QMessageBox>([&](QMessageBox* box) {
                report = box->text();
                FormsTest::Screenshot(box, QStringLiteral("junk-apply-and-test-report"));
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
            // Returns after the box was answered with OK; only then is the junk window on top
            // again and its Cancel button can be clicked.
            QTest::mouseClick(junk->BtnTest, Qt::LeftButton);
            QTest::mouseClick(junk->BtnCancel, Qt::LeftButton);
        });
        app.findChild<QAction*>(QStringLiteral("MenuJunkMail"))->trigger();
        Ui->ModalPrompts = false;
        EXPECT_TRUE(report.contains(QStringLiteral("Message \"lottery winnings\"")))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("[XPS15]"))) << report.toStdString();
        EXPECT_EQ(LiveWithSubject(*in, QStringLiteral("lottery winnings")), 1) << "a test files nothing";
    });
}

// The junk window's "Allowed Senders" opens the list the filters read (in the
// program's own editor, as this desktop names no program for text files); a
// sender added and saved there is what a filter on "%exceptsenders%" then
// matches. No second list in other letter case is made beside it.
TEST_F(FilterSelectionRoad, AWordListEditedFromTheJunkWindowIsTheOneTheFiltersRead)
{
    // A desktop without any program for text files.
    QTemporaryDir bare;
    // The saved values are kept in this same order, and the restoring loop pairs them by index.
    const char* const names[] = {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"};
    // A variable that was not set is saved as a null array, which differs from an empty one; the
    // restore uses this to unset the first and put back the second as empty.
    QByteArrayList saved;
    for (const char* name : names)
        saved << qgetenv(name);
    // Set to an empty folder instead of being unset, since an unset variable makes the desktop
    // standard fall back to the system folders, where programs for text files may be registered.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(bare.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(bare.path()));
    qunsetenv("XDG_CURRENT_DESKTOP");
    // Runs on every way out of the test, also when an assertion returns early, so later tests in
    // the process see the real desktop again.
    const auto restore = qScopeGuard([&] {
        for (int i = 0; i < 3; ++i)
            saved.at(i).isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved.at(i));
    });
    // Set before the start, as the services are wanted from the beginning of this run.
    WithAutomationServices = true;
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        ASSERT_NE(AddMessage(*in, "from a friend"), nullptr);
        auto* controller = dynamic_cast<TMailController*>(CommandTargets());
        ASSERT_NE(controller, nullptr);
        controller->OpenMailbox(in, false);
        TFilterEngine* engine = Automation->Filters.Engine();
        ASSERT_NE(engine, nullptr);
        // Built by hand because the helper above fixes the condition to the subject, while this
        // rule looks up the sender in a word list.
        auto rule = std::make_unique<TtwFilter>();
        rule->ConditionFields[0] = QStringLiteral("From");
        rule->ConditionValues[0] = QStringLiteral("%exceptsenders%");
        rule->ActionKinds[0] = faMark;
        rule->ActionArguments[0] = QStringLiteral("3");
        engine->Lists.List(flkFilters1).Append(std::move(rule));
        // Gives -1 when the message is gone, so a missing message is not mistaken for one with
        // mark 0.
        const auto markOfFriend = [&]() -> int {
            for (const TIndexItem* item : std::as_const(in->Items))
                if (!item->Deleted && item->Subject == QStringLiteral("from a friend"))
                    return item->Mark;
            return -1;
        };
        // Used before and after the edit. A failed assertion in here leaves only this lambda, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        const auto runFilters = [&] {
            ASSERT_TRUE(ClickRow(app, QStringLiteral("from a friend"), Qt::NoModifier));
            app.findChild<QAction*>(QStringLiteral("MenuFilters1"))->trigger();
            // The window may be deleted when it closes; this pointer then turns null, and the
            // checks below treat that as closed.
            QPointer<TFrmFilters> window = Automation->Windows.FiltersWindow();
            ASSERT_FALSE(window.isNull());
            ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
            window->PC->setCurrentIndex(flkFilters1);
            QTest::mouseClick(window->BtnRun, Qt::LeftButton);
            // OK keeps the rule (Cancel would read the saved lists again).
            if (!window.isNull())
                QTest::mouseClick(window->BtnOK, Qt::LeftButton);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return window.isNull() || !window->isVisible(); }));
        };
        // The run before the edit shows that the rule does not match by itself, so the later
        // change from 0 to 3 can only come from the list.
        ASSERT_NO_FATAL_FAILURE(runFilters());
        ASSERT_EQ(markOfFriend(), 0) << "not on the list yet";

        QString opened;
        Ui->ModalPrompts = true;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* junk = qobject_cast<TFrmJunk*>(modal);
            ASSERT_NE(junk, nullptr);
            junk->pc->setCurrentIndex(3);
            ASSERT_EQ(junk->WordListButtons.size(), 5);
            // Picked by position; the caption is checked so that a new order of the buttons is
            // noticed here and not as a wrong list file.
            QPushButton* allowed = junk->WordListButtons.at(2);
            EXPECT_EQ(allowed->text(), QStringLiteral("Allowed Senders"));
            FormsTest::WhenModalIs<TFrmWordList>([&](TFrmWordList* editor) {
                opened = editor->Path();
                FormsTest::Screenshot(editor, QStringLiteral("junk-word-list-editor"));
                // The first Return starts a new line after whatever the file holds, and the second
                // ends the address's line. That gives the address a line of its own, as checked in
                // the saved bytes.
                editor->Memo->moveCursor(QTextCursor::End);
                QTest::keyClick(editor->Memo, Qt::Key_Return);
                QTest::keyClicks(editor->Memo, QStringLiteral("ann@example.org"));
                QTest::keyClick(editor->Memo, Qt::Key_Return);
                QTest::mouseClick(editor->BtnSave, Qt::LeftButton);
            });
            QTest::mouseClick(allowed, Qt::LeftButton);
            QTest::mouseClick(junk->BtnCancel, Qt::LeftButton);
        });
        app.findChild<QAction*>(QStringLiteral("MenuJunkMail"))->trigger();
        Ui->ModalPrompts = false;
        const QDir mail(main.MailFolder);
        // Compared as files and not as strings, so a different way of writing the same path makes
        // no difference.
        EXPECT_EQ(QFileInfo(opened), QFileInfo(mail.filePath(QStringLiteral("ExceptSenders.txt"))));
        // The names are compared without regard to case, so a second file such as
        // "exceptsenders.txt" beside the first would raise the count to 2 on a file system that
        // keeps both.
        EXPECT_EQ(mail.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name).filter(
                      QStringLiteral("exceptsenders.txt"), Qt::CaseInsensitive).size(),
                  1)
            << mail.entryList().join(u' ').toStdString();
        QFile saved(opened);
        // Opened without text mode, so the line ends reach the check as the editor wrote them.
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().contains("\r\nann@example.org\r\n"));

        // Nothing is loaded again by the test in between; the same rule in the same engine has to
        // see the new line.
        ASSERT_NO_FATAL_FAILURE(runFilters());
        EXPECT_EQ(markOfFriend(), 3) << "the saved list counts at once";
    });
}
