// Ingestor's window, driven with real clicks and keys offscreen.
#include "../TFakeOutlookSource.h"
#include "foundation/CDataPaths.h"
#include "ingestor/CMainFormModel.h"
#include "ingestor/forms/FMain.h"
#include "platform/CInstanceChannel.h"
#include "platform/CRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QLocalServer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture: a temporary folder, two fake stores holding one message between
// them, and a model whose paths lie in that folder.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // folder to write to.
        ASSERT_TRUE(Dir.isValid());
        // Both redirections come before the model is built, so nothing it looks up can come from
        // the real user's settings or data folder.
        TRegistry::SetStoreFile(Dir.filePath(QStringLiteral("registry.ini")));
        qputenv("XDG_DATA_HOME", Dir.filePath(QStringLiteral("data")).toUtf8());
        auto a = Source.AddStore(QStringLiteral("Personal Folders"));
        auto inbox = TFakeOutlookSource::AddFolder(*a, QStringLiteral("Inbox"));
        inbox->Items << MakeMailItem(Mail(QStringLiteral("Hello")));
        // The same folder object as in the store's tree, so the default lookup and the folder
        // picker lead to the same message.
        Source.Defaults[olFolderInbox] = inbox;
        // A second store gives the picker two top rows; the order of the AddStore() calls is the
        // order the picker test expects.
        TFakeOutlookSource::AddFolder(*Source.AddStore(QStringLiteral("Archive")), QStringLiteral("2019"));
        Model = std::make_unique<TMainFormModel>(Dir.filePath(QStringLiteral("config")), Dir.filePath(QStringLiteral("state")));
        // The list of data files is ignored, so the names set in Open() need no files behind them.
        // Each call wraps the one Source anew, and the model may destroy the wrapper freely.
        Model->OpenSource = [this](const QStringList&, QString*) { return std::make_unique<TBorrowedSource>(Source); };
        // Nothing creates this file; the path also goes into the instance name that the
        // running-Sorla test listens on.
        Model->SorlaExecutable = Dir.filePath(QStringLiteral("sorla"));
    }
    void TearDown() override
    {
        // Both settings belong to the whole process and would otherwise reach into the next test,
        // pointing at a folder already deleted.
        TRegistry::SetStoreFile({});
        qunsetenv("XDG_DATA_HOME");
    }
    // Create() takes the command line first, then DataFiles is overwritten with two fixed names,
    // and only then is the form built on the finished model. The form refers to the model, so a
    // test must let go of it before the fixture ends; a local variable does that.
    std::unique_ptr<TMainForm> Open(const QStringList& args = {QStringLiteral("ingestor")})
    {
        Model->Create(args);
        Model->DataFiles = {QStringLiteral("a.pst"), QStringLiteral("b.pst")};
        auto form = std::make_unique<TMainForm>(*Model);
        // Set before show(), since an unattended import starts moments after the window appears;
        // 10 ms keeps that wait short.
        form->StartDelayMs = 10;
        form->show();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so fit only
        // void functions. The same holds in Find().
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // Searches all descendants by object name, and the type has to match too. Tests that just need
    // the enabled state ask for a plain QWidget, which fits whatever the control is.
    template <typename T>
    T* Find(QWidget& form, const char* name)
    {
        T* w = form.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Saves a picture only when SORLA_TEST_ARTIFACTS names a folder; without it the call does
    // nothing, so the tests don't depend on it.
    void Shot(QWidget& form, const QString& name)
    {
        const QString folder = qEnvironmentVariable("SORLA_TEST_ARTIFACTS");
        if (!folder.isEmpty())
            form.grab().save(folder + QStringLiteral("/ingestor-") + name + QStringLiteral(".png"));
    }
    // A disabled button ignores the click and the page stays, which is why tests check currentId()
    // after calling this.
    void Next(TMainForm& form) { QTest::mouseClick(form.button(QWizard::NextButton), Qt::LeftButton); }

    // Members are destroyed from last to first: the model goes before the source it may still
    // refer to, and the folder is removed last, when nothing uses its files.
    QTemporaryDir Dir;
    TFakeOutlookSource Source;
    std::unique_ptr<TMainFormModel> Model;
};

// One walk through the whole wizard with mail only. Each step builds on the state the previous one
// left, so steps can't be reordered or taken out singly.
TEST_F(MainFormTest, PagesRulesAndTheImport)
{
    auto form = Open();
    EXPECT_EQ(form->currentId(), TMainForm::igwWelcome);
    EXPECT_FALSE(Find<QPlainTextEdit>(*form, "memoHelp")->toPlainText().isEmpty()) << "the acknowledgement text";
    Shot(*form, QStringLiteral("1-introduction"));
    Next(*form);
    ASSERT_EQ(form->currentId(), TMainForm::igwSelectImportTypes);
    auto* contacts = Find<QCheckBox>(*form, "igwImportAddresses");
    auto* mail = Find<QCheckBox>(*form, "igwImportMail");
    // A check box reacts on its box and text, not on the empty space after them. Clicking 5 pixels
    // from the left edge hits the box however wide the layout makes the control.
    QTest::mouseClick(contacts, Qt::LeftButton, {}, QPoint(5, contacts->height() / 2));
    QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(5, mail->height() / 2));
    EXPECT_FALSE(form->button(QWizard::NextButton)->isEnabled()) << "both tasks cleared";
    // Both tasks start ticked, so the two clicks above cleared them and this one brings mail back.
    // Contacts stay off, which is what makes the wizard skip Contact Options below.
    QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(5, mail->height() / 2));
    EXPECT_TRUE(form->button(QWizard::NextButton)->isEnabled());
    Shot(*form, QStringLiteral("2-import-tasks"));
    Next(*form);
    ASSERT_EQ(form->currentId(), TMainForm::igwMailOptions) << "Contact Options skipped";
    auto* edit = Find<QLineEdit>(*form, "igwMailFilename");
    // A widget gets the keyboard focus only in the active window, so the window is activated
    // before setFocus().
    QApplication::setActiveWindow(form.get());
    edit->setFocus();
    edit->clear();
    // Nobody creates the folder "missing", so the path is well formed but can't be written to.
    QTest::keyClicks(edit, Dir.filePath(QStringLiteral("missing/Outlook.mbx")));
    EXPECT_FALSE(form->button(QWizard::NextButton)->isEnabled()) << "a folder that does not exist";
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::red));
    Shot(*form, QStringLiteral("3-mail-options-red"));
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("Outlook.mbx"));
    EXPECT_TRUE(form->button(QWizard::NextButton)->isEnabled()) << "a bare name";
    edit->clear();
    QTest::keyClicks(edit, Dir.filePath(QStringLiteral("Outlook.mbx")));
    // Leaving the field is what makes a QLineEdit report that editing is finished; typing alone
    // doesn't.
    QTest::keyClick(edit, Qt::Key_Tab);
    // The hint of the control under the pointer goes to the help memo.
    auto* all = Find<QCheckBox>(*form, "igwMailAllStores");
    // Sent directly in place of moving a pointer. sendEvent() returns after the event is handled,
    // so the memo can be checked on the next line.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(all, &enter);
    EXPECT_TRUE(Find<QPlainTextEdit>(*form, "memoHelp")->toPlainText().startsWith(QStringLiteral("If this option is selected, all")));
    // The picker lists both stores.
    QStringList listed;
    // The picker is modal, so the click further down doesn't return until it closes. What happens
    // inside it must therefore be queued beforehand; the timer fires within the dialog's own event
    // loop.
    QTimer::singleShot(200, [&] {
        // If no dialog is up, nothing is collected and the comparison of the listed names after
        // the click reports it.
        if (auto* tree = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->findChild<QTreeWidget*>() : nullptr) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                listed << tree->topLevelItem(i)->text(0);
            if (QWidget* modal = QApplication::activeModalWidget())
                Shot(*modal, QStringLiteral("4-folder-picker"));
            // Row 0 is "Personal Folders" and its first child is Inbox. Return accepts that
            // choice, and the label checked below shows its path.
            tree->setCurrentItem(tree->topLevelItem(0)->child(0));
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
        }
    });
    QTest::mouseClick(Find<QAbstractButton>(*form, "igwMailFolder"), Qt::LeftButton);
    EXPECT_EQ(listed, QStringList({QStringLiteral("Personal Folders"), QStringLiteral("Archive")}));
    EXPECT_EQ(Find<QLabel>(*form, "lblMailFolderName")->text(), u"\\\\Personal Folders\\Inbox");
    EXPECT_TRUE(Find<QAbstractButton>(*form, "igwMailResetFolder")->isEnabled());
    Shot(*form, QStringLiteral("5-mail-options"));
    Next(*form);
    ASSERT_EQ(form->currentId(), TMainForm::igwProgress);
    Shot(*form, QStringLiteral("6-progress"));
    // qWaitFor() keeps the event loop running, so the import can proceed while the test waits. It
    // ends as soon as the last page is reached; 30 seconds is just the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->currentId() == TMainForm::igwCompleted; }, 30000)) << form->currentId();
    // The chosen Inbox holds the single message from SetUp(), hence the count of 1.
    EXPECT_TRUE(Find<QPlainTextEdit>(*form, "memoLog")->toPlainText().contains(QStringLiteral("Successfully imported 1 messages")))
        << Model->Log.toStdString();
    EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("Outlook.mbx")))) << Model->MailTarget.toStdString() << " " << QDir(Dir.path()).entryList().join(u' ').toStdString();
    Shot(*form, QStringLiteral("7-finished"));
    QTest::mouseClick(Find<QAbstractButton>(*form, "btnImportAgain"), Qt::LeftButton);
    EXPECT_EQ(form->currentId(), TMainForm::igwWelcome) << "Import Again returns to the first page";
    // The importer must be idle again as well, or a second run would begin from the state of the
    // finished one.
    EXPECT_EQ(Model->MailImporter.State, TOutlookItemImporter::Idle);
}

// Both tasks stay ticked here, so the second Next lands on Contact Options, the page the mail-only
// walk skips.
TEST_F(MainFormTest, ContactOptionsEnablingRules)
{
    auto form = Open();
    Next(*form);
    Next(*form);
    ASSERT_EQ(form->currentId(), TMainForm::igwAddressOptions);
    auto* format = Find<QWidget>(*form, "igwAddressNameFormat");
    EXPECT_FALSE(format->isEnabled());
    auto* all = Find<QCheckBox>(*form, "igwAddressImportAll");
    // One tick swaps two controls: with all contacts imported the name format becomes available
    // and the choice of a single folder goes off.
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(5, all->height() / 2));
    EXPECT_TRUE(format->isEnabled());
    EXPECT_FALSE(Find<QWidget>(*form, "igwAddressFolder")->isEnabled());
    EXPECT_EQ(Model->NameFormatItems.size(), 4);
    Shot(*form, QStringLiteral("8-contact-options"));
}

// From page to page the window keeps its size; each page's title is in a
// readable font, the field labels stay on one line, and the list of steps
// has no sideways scroll bar.
TEST_F(MainFormTest, PagesKeepTheWindowsSizeAndShowTheirTextsWhole)
{
    auto form = Open();
    // Taken once the window is exposed, so it is the size on screen that the later pages are held
    // to.
    const QSize size = form->size();
    auto* steps = Find<QListWidget>(*form, "igwRouteMap");
    EXPECT_FALSE(steps->horizontalScrollBar()->isVisible());
    // QFontInfo gives the pixel size really used, whereas QFont::pixelSize() is -1 for a font set
    // in points.
    const int textPixels = QFontInfo(form->font()).pixelSize();
    for (const int id : {TMainForm::igwSelectImportTypes, TMainForm::igwAddressOptions, TMainForm::igwMailOptions}) {
        Next(*form);
        ASSERT_EQ(form->currentId(), id);
        EXPECT_EQ(form->size(), size) << form->page(id)->title().toStdString();
        QLabel* title = nullptr;
        // The title label is recognised by its text. Visibility counts too, so that a hidden label
        // with the same words isn't measured instead.
        for (QLabel* label : form->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == form->page(id)->title())
                title = label;
        ASSERT_NE(title, nullptr) << form->page(id)->title().toStdString();
        EXPECT_GE(QFontInfo(title->font()).pixelSize(), textPixels) << title->text().toStdString();
        Shot(*form, QStringLiteral("10-page-%1").arg(id));
    }
    // Checked after the loop, when the pages it visits have been shown and their labels laid out.
    for (const char* name : {"lblAddressBook", "lblAddressNameFormat", "lblMailFilename"}) {
        auto* label = Find<QLabel>(*form, name);
        // Less than two line spacings means a single line: at 16 pixels a line, a label wanting 32
        // or more has wrapped.
        EXPECT_LT(label->sizeHint().height(), 2 * label->fontMetrics().lineSpacing()) << name;
        EXPECT_GE(label->width(), label->sizeHint().width()) << name;
    }
    EXPECT_EQ(form->size(), size);
}

// Sorla running on its own keeps the import from writing under it; Sorla's
// own hand-off (targets on the command line) has saved and waits, so the
// import goes on beside it.
TEST_F(MainFormTest, RunningSorlaKeepsNextOffUnlessItHandedTheImportOver)
{
    // The test plays the running Sorla by listening on its socket. The name is built from the
    // model's executable path and the default data folder, so it has to be computed after SetUp()
    // has set both.
    QLocalServer server;
    const QString name = InstanceChannel::InstanceName(Model->SorlaExecutable, DataPaths::GetDefaultDataFolder());
    // On Unix a crashed run leaves its socket file behind, and listen() would fail on it.
    QLocalServer::removeServer(InstanceChannel::SocketPath(name));
    ASSERT_TRUE(server.listen(InstanceChannel::SocketPath(name)));
    {
        // The inner scope closes this window before Open() sets up the same model again for the
        // second one.
        auto form = Open();
        Next(*form);
        ASSERT_EQ(form->currentId(), TMainForm::igwSelectImportTypes);
        EXPECT_EQ(Find<QLabel>(*form, "lblTasksNotice")->text(), u"Sorla is running. Close it before importing.");
        EXPECT_FALSE(form->button(QWizard::NextButton)->isEnabled());
        Shot(*form, QStringLiteral("9-sorla-running"));
    }
    QDir().mkpath(Dir.filePath(QStringLiteral("mail")));
    // The server is still listening, so the command line is the only thing that differs. With a
    // target given, the wizard opens at Import Tasks; with no data file named there, it stops and
    // asks for one.
    auto handedOver = Open({QStringLiteral("ingestor"), QStringLiteral("/messagesto"), Dir.filePath(QStringLiteral("mail"))});
    ASSERT_EQ(handedOver->currentId(), TMainForm::igwSelectImportTypes);
    EXPECT_EQ(Find<QLabel>(*handedOver, "lblTasksNotice")->text(), u"Choose the Outlook data files to import from.");
    EXPECT_TRUE(handedOver->button(QWizard::NextButton)->isEnabled());
}

// Import Tasks offers Next only with a data file listed: removing the last
// one takes it away, whatever the tasks chosen.
TEST_F(MainFormTest, NextNeedsADataFileListed)
{
    auto form = Open();
    Next(*form);
    ASSERT_EQ(form->currentId(), TMainForm::igwSelectImportTypes);
    auto* mail = Find<QCheckBox>(*form, "igwImportMail");
    // Makes sure one task is ticked, so that Next depends on the list of files alone.
    if (!mail->isChecked())
        QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(5, mail->height() / 2));
    auto* files = Find<QListWidget>(*form, "lbDataFiles");
    // The two names that Open() puts into the model.
    ASSERT_EQ(files->count(), 2);
    EXPECT_TRUE(form->button(QWizard::NextButton)->isEnabled());
    auto* remove = Find<QPushButton>(*form, "btnRemoveDataFile");
    // The variable is the count expected after each removal: 1 leaves Next on, 0 turns it off.
    for (int left = 1; left >= 0; --left) {
        // Selects a row anew each time, so the test doesn't rely on what the list selects after a
        // removal.
        files->setCurrentRow(0);
        QTest::mouseClick(remove, Qt::LeftButton);
        ASSERT_EQ(files->count(), left);
        EXPECT_EQ(form->button(QWizard::NextButton)->isEnabled(), left > 0) << left << " files listed";
    }
    Shot(*form, QStringLiteral("10-no-data-file"));
}

TEST_F(MainFormTest, UnattendedRunImportsAndCloses)
{
    QDir().mkpath(Dir.filePath(QStringLiteral("mail")));
    Model->CmdDataFiles.clear();
    // Target and data file are both given, so nothing is left to ask and the wizard starts at the
    // progress page, unlike the hand-off with a target alone.
    auto form = Open({QStringLiteral("ingestor"), QStringLiteral("/messagesto"), Dir.filePath(QStringLiteral("mail")),
                      QStringLiteral("/outlookfile"), QStringLiteral("a.pst")});
    // The import starts moments after the window shows; on a busy machine it
    // may be past the progress page before the window is seen exposed.
    QList<int> pages {form->currentId()};
    // The signal reports later changes only, which is why the list is seeded with the current page
    // first.
    QObject::connect(form.get(), &QWizard::currentIdChanged, form.get(), [&pages](int id) { pages << id; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000))
        << "leaving the progress page closes the window";
    // Relies on the page ids rising in wizard order: the first page seen may be the progress page
    // or the one after it.
    EXPECT_GE(pages.first(), int(TMainForm::igwProgress)) << "no page before the progress page";
    EXPECT_FALSE(pages.contains(TMainForm::igwSelectImportTypes));
    EXPECT_EQ(Model->ExitStatus(), 0) << Model->Log.toStdString();
    // The target is a folder here, not a file name, and the Inbox message ends up in In.mbx inside
    // it.
    EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("mail/In.mbx"))));
}

} // namespace
