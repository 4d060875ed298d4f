// The Outlook hand-off with a recording stub in Ingestor's place: the exact
// argument list, the exit status shown, and what the stub wrote taken back
// without a restart.
#include "ExchangeFixture.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"
#include "exchange/CImportWizard.h"
#include "foundation/CCommaText.h"
#include "foundation/CIniFile32.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "platform/CRegistry.h"
#include "shell/IMailStore.h"
#include "shell/IProgressTasks.h"
#include "SorlaTestPaths.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Network work under way until the test says it ended.
class TBusyTasks final : public IProgressTasks {
public:
    // One flag answers both Busy and IsTaskActive, and it starts as true. A test that binds this
    // object has to clear it through SetBusy from an event, or the wait for the network work has
    // nothing to end it.
    bool Working = true;
    int AddTask(const QString&, ITaskWorker*) override { return 0; }
    void SetTaskThread(int, ITaskWorker*) override {}
    void UpdateTask(int, const QString&, const QString&, int) override {}
    bool IsTaskActive(int) const override { return Working; }
    void EndTask(int) override {}
    void AppendLog(const QStringList&) override {}
    void CancelAllTasks() override {}
    bool QueueAccountChecks(const QStringList&, QStringList*) override { return false; }
    bool StartQueuedChecks(QStringList*) override { return false; }
    bool Busy() const override { return Working; }
    void SetBusy(bool busy) override { Working = busy; }
};

// Builds a main form on a temporary profile for each test, with a program folder where Stub can
// put a script under Ingestor's name. Tests call the controller, then compare what the script
// recorded in arguments.txt, what the dialogs logged and what the stores hold.
class OutlookHandOff : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Has to come before the form is created, so that registry access from FormCreate on goes
        // to a file below the test's root.
        TRegistry::SetStoreFile(Root() + QStringLiteral("/registry.ini"));
        TShellServices services = Services.Bind();
        services.AddressBooks = &Books;
        Main = std::make_unique<TFrmMain>(Ui, services, TStartEnvironment{{}, Executable(), StartFolder()});
        Main->SetClock(Clock);
        Main->FormCreate();
        Main->ProgramFolder = Root() + QStringLiteral("/program/");
        QDir().mkpath(Main->ProgramFolder);
        QDir().mkpath(Main->MailFolder);
        // The empty mailbox file must be there before LoadFromDirectory reads the folder; the
        // tests look up In in the tree that this call builds.
        Write(Main->MailFolder + QStringLiteral("In.mbx"), {});
        Write(Main->DataFolder + QStringLiteral("Address/Address.ini"), "[Info]\r\n");
        Main->MailStore()->LocalTree().LoadFromDirectory(Main->MailFolder);
        // The folder is read from Main at each call, not stored here, so the callback may run only
        // while Main exists.
        Books.Settings = [this] { return TAddressBookSettings{Main->DataFolder + QStringLiteral("Address/")}; };
        Controller.SetMain(Main.get());
    }
    // Undoes SetUp from the user side inwards: the controller lets go of the form, the books are
    // emptied while their settings callback can still reach Main, and only then is the form
    // destroyed. QuitWithoutSaving is set before that. The registry file is released once no form
    // is left to use it.
    void TearDown() override
    {
        Controller.SetMain(nullptr);
        Books.EmptyBooks();
        Main->QuitWithoutSaving = true;
        Main.reset();
        TRegistry::SetStoreFile(QString());
        ControllerTest::TearDown();
    }
    // Creates the parent folders and replaces a file that is already there, which lets a test call
    // Stub twice. A failed ASSERT leaves only this helper; the failure is recorded but the calling
    // test runs on.
    static void Write(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // The stub records its arguments one a line, runs more, and exits with status.
    void Stub(int status, const QByteArray& more = {})
    {
        const QString path = TImportWizard::IngestorPath(Main->ProgramFolder);
        // The quoted "$@" keeps an argument with blanks in one piece, so a line in the file is one
        // argument as received. The single > starts the file anew at each run, so a second import
        // is not mixed with the first. The arguments are recorded before more runs, and are kept
        // even if more kills the shell.
        Write(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                      QFile::encodeName(ArgumentsFile()) + "'\n" + more + "exit " +
                                      QByteArray::number(status) + "\n");
        // A newly written file is not executable, and without this the script could not be started
        // as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString ArgumentsFile() const { return Root() + QStringLiteral("/arguments.txt"); }
    // Gives an empty list if the stub never ran. The final newline is cut off first, because split
    // would otherwise add an empty last element: "/messagesto\n/m/\n" becomes two entries, not
    // three. A run without arguments gives one empty string, which differs from no run.
    QStringList Arguments() const
    {
        QFile file(ArgumentsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        text.chop(1);
        return text.split(u'\n');
    }
    // Picks the log entries of one kind in the order they came. The order between different kinds
    // is lost, so a test that needs it goes through the log itself.
    QStringList Logged(const char* what) const
    {
        QStringList texts;
        for (const auto& entry : Ui.Base.Log)
            if (entry.What == QLatin1String(what))
                texts << entry.Text;
        return texts;
    }
    // A book in a folder whose name holds blanks and quotes, shown.
    void ShowBookWithAwkwardFolder()
    {
        const QString folder = Main->DataFolder + QStringLiteral("my \"odd\" books/");
        QDir().mkpath(folder);
        Write(folder + QStringLiteral("Friends.ini"), "[Info]\r\n");
        // The book is given by its path without the extension, while Ingestor is expected to
        // receive the full name ending in .ini.
        Books.LoadAddressBooks(ListToCommaText({folder + QStringLiteral("Friends")}), QString());
        ASSERT_NE(Books.CurrentBook, nullptr);
    }

    TFakeClock Clock;
    TAddressBookService Books;
    TRecordingExchangeDialogs Dialogs;
    TExchangeController Controller{Dialogs};
    // Declared last because the form holds a pointer to Books through its services, so it must not
    // outlive them. Controller in turn follows Dialogs, to which it is bound when constructed.
    std::unique_ptr<TFrmMain> Main;
};

} // namespace

TEST_F(OutlookHandOff, IngestorGetsItsTargetsAsSeparateArguments)
{
    Stub(0);
    ShowBookWithAwkwardFolder();
    // The flags ask for messages, contacts and the restart question, in that order. The folder
    // name with blanks and quotes has to arrive as one line of the recorded list; a command line
    // put together as text would split it or lose its quotes.
    ASSERT_TRUE(Controller.ImportOutlook(true, true, false));
    EXPECT_EQ(Arguments(), (QStringList{QStringLiteral("/contactsto"),
                                        Main->DataFolder + QStringLiteral("my \"odd\" books/Friends.ini"),
                                        QStringLiteral("/messagesto"), Main->MailFolder}));
    EXPECT_TRUE(Logged("message").isEmpty());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("Software\\Tavo Works Inc\\Sorla")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Path")), Main->DataFolder) << "Ingestor finds this profile";

    // Contacts are still asked for, but with no current book there is no file to name, so the
    // /contactsto pair is left out and the run goes ahead with the messages.
    Books.ShowBook(nullptr);
    ASSERT_TRUE(Controller.ImportOutlook(true, true, false));
    EXPECT_EQ(Arguments(), (QStringList{QStringLiteral("/messagesto"), Main->MailFolder}))
        << "no book shown: messages only";
}

// Ingestor is prepared and started only once the network work has ended: the
// wait serves the events that end it, the last one several hand-overs after
// the first.
TEST_F(OutlookHandOff, IngestorWaitsForTheNetworkWork)
{
    Stub(0);
    TBusyTasks tasks;
    // Declared after tasks, so the binding is undone before the object it points to is destroyed.
    const TScopedBinding<SetProgressTasks> bound{&tasks};
    bool endedBeforeTheRun = false;
    // Posts itself again with one less each time, so the work ends only after a chain of separate
    // events. A wait that served just one round of events would go on too early.
    std::function<void(int)> handOver = [&](int left) {
        if (left > 0) {
            QTimer::singleShot(0, [&handOver, left] { handOver(left - 1); });
            return;
        }
        // Written just before Ingestor starts.
        TRegistry registry;
        // The missing key shows that Ingestor has not been prepared yet. It is looked at before
        // the busy flag is cleared, since from then on the wait may end and the key may be
        // written.
        endedBeforeTheRun = !registry.OpenKeyReadOnly(QStringLiteral("Software\\Tavo Works Inc\\Sorla"));
        tasks.SetBusy(false);
    };
    // The first event is queued before the import is called and handed over with 5, so six events
    // run, for 5 down to 0. They can fire only if ImportOutlook serves the event loop; if it did
    // not wait at all, endedBeforeTheRun would still be false on return.
    QTimer::singleShot(0, [&handOver] { handOver(5); });
    ASSERT_TRUE(Controller.ImportOutlook(true, false, false));
    EXPECT_TRUE(endedBeforeTheRun) << "Ingestor ran while network work was under way";
    EXPECT_EQ(Arguments(), (QStringList{QStringLiteral("/messagesto"), Main->MailFolder}));
}

TEST_F(OutlookHandOff, NothingStartsWithoutTheProgramOrATarget)
{
    // Must come before Stub, while the program folder is still empty. The third flag is true in
    // both calls, which gives the later check on the restart question its meaning: nothing was
    // run, so nothing may be asked.
    EXPECT_FALSE(Controller.ImportOutlook(true, true, true)) << "no ingestor beside the program";
    Stub(0);
    EXPECT_FALSE(Controller.ImportOutlook(false, false, true)) << "nothing asked for";
    EXPECT_FALSE(QFile::exists(ArgumentsFile()));
    EXPECT_TRUE(Logged("ask").isEmpty());
}

TEST_F(OutlookHandOff, AFailedRunIsShownBeforeTheRestartQuestion)
{
    Stub(3);
    Ui.Base.Answers = {pbCancel};
    // The import returns true although the stub exits with 3: a program that ran counts as
    // started, and its failure is told by the message.
    ASSERT_TRUE(Controller.ImportOutlook(true, false, true));
    // Message and question are gathered into one list, so the comparison also fixes their order:
    // the failure has to be read before the user decides about a restart.
    QStringList shown;
    for (const auto& entry : Ui.Base.Log)
        if (entry.What != QLatin1String("step"))
            shown << entry.What + QStringLiteral(": ") + entry.Text;
    EXPECT_EQ(shown, (QStringList{
                         QStringLiteral("message: The Outlook import did not finish (exit status 3). See ingestor.log."),
                         QStringLiteral("ask: You will need to restart the program\rto complete the process. "
                                        "Restart now?")}));
    EXPECT_FALSE(Services.Calls.join(u'\n').contains(QStringLiteral("RestartProgram"))) << "Cancel keeps running";

    Ui.Base.Log.clear();
    // The shell kills itself, so the exit 0 after it is never reached. A signal leaves no ordinary
    // exit status, and the run must still be shown as failed. The log was cleared above, or the
    // message of the first run would satisfy the check.
    Stub(0, "kill -9 $$\n");
    Ui.Base.Answers = {pbOK};
    ASSERT_TRUE(Controller.ImportOutlook(true, false, true));
    EXPECT_TRUE(Logged("message").value(0).contains(QStringLiteral("did not finish"))) << "killed by a signal";
    EXPECT_TRUE(Services.Calls.join(u'\n').contains(QStringLiteral("RestartProgram /user <default>")));
}

TEST_F(OutlookHandOff, WhatIngestorWroteIsTakenBackWithoutARestart)
{
    // Appends one message to In.mbx with its marker, writes a book and lists
    // it in the settings file, as Ingestor does.
    const QString settings = Main->Settings.FileName();
    // The settings file and the settings in memory start with the same list. The stub's sed
    // command needs the Addresses line on disk to have something to change, and the equal start
    // means that a different value in memory later can only come from reading the file again.
    TIniFile32 ini(settings);
    ini.WriteString(QStringLiteral("Program"), QStringLiteral("Addresses"), QStringLiteral("Address"));
    ASSERT_TRUE(ini.UpdateFile());
    Main->Settings.Program.Addresses = QStringLiteral("Address");
    QDir().mkpath(Main->DataFolder + QStringLiteral("Address"));
    const QByteArray in = QFile::encodeName(Main->MailFolder + QStringLiteral("In"));
    const QByteArray book = QFile::encodeName(Main->DataFolder + QStringLiteral("Address/Outlook.ini"));
    // Stands in for a whole import: it appends a message to In.mbx, creates the empty In.compress
    // as the marker, writes an empty book and extends the Addresses line. These four traces are
    // all the program has to go by afterwards.
    Stub(0, "printf 'From ???@??? Mon Dec 14 10:00:00 2026\\r\\nFrom: olga@example.org\\r\\nSubject: from outlook"
            "\\r\\n\\r\\nhello\\r\\n\\r\\n' >> '" + in + ".mbx'\n: > '" + in + ".compress'\n"
            "printf '[Info]\\r\\n' > '" + book + "'\n"
            "sed -i 's/^Addresses=Address/Addresses=Address,Outlook/' '" + QFile::encodeName(settings) + "'\n");
    TtwMailbox* inbox = Main->MailStore()->LocalTree().FindMailbox(QStringLiteral("In"));
    ASSERT_NE(inbox, nullptr);
    // The index is loaded while the mailbox is still empty. Without this the single item found
    // later could come from a first load, and would not show that a loaded mailbox is indexed
    // again.
    ASSERT_TRUE(inbox->EnsureIndexLoaded());
    ASSERT_EQ(inbox->Items.size(), 0);

    ASSERT_TRUE(Controller.ImportOutlook(true, true, false));
    EXPECT_EQ(inbox->Items.size(), 1) << "the marked mailbox was indexed again";
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(in) + QStringLiteral(".compress")));
    EXPECT_NE(Books.GetBookByName(QStringLiteral("Outlook")), nullptr) << "the registered book is loaded";
    EXPECT_EQ(Main->Settings.Program.Addresses, QStringLiteral("Address,Outlook"))
        << "the next settings save keeps Ingestor's book";
}

// The real Ingestor of this build, on a data file written by its
// test writer: the Inbox's messages reach In, the contacts the shown book.
TEST_F(OutlookHandOff, TheRealIngestorImportsItsDataFile)
{
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/ingestor");
    ASSERT_TRUE(QFileInfo(built).isExecutable()) << "the build makes ingestor before this binary";
    // The copy keeps the executable permission, and it fails if the target exists, so Stub must
    // not be used in this test.
    ASSERT_TRUE(QFile::copy(built, TImportWizard::IngestorPath(Main->ProgramFolder)));
    // Ingestor and this program share the registry layer's file, as two programs of one user do.
    TRegistry::SetStoreFile(QString());
    const QString pst = Root() + QStringLiteral("/A.pst");
    const QString writer = QString(SORLA_SOURCE_DIR) + QStringLiteral("/ingestor/tests/pst/");
    // The process's exit code is returned, or a negative value if it cannot start or crashes, so
    // comparing with 0 covers a missing interpreter as well as a failing script.
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                {writer + QStringLiteral("pstwriter.py"), pst, QStringLiteral("Store A"),
                                 writer + QStringLiteral("store-a.json"), QString()}),
              0);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/sorla/");
    // The command line names only the targets, so the data file to read is given to Ingestor
    // through its own settings file.
    Write(config + QStringLiteral("ingestor.ini"), "[Outlook]\r\nDataFiles=" + QFile::encodeName(pst) + "\r\n");
    ShowBookWithAwkwardFolder();
    // Ingestor is a separate process and sees only what is on disk, so the settings held in memory
    // are written out before it starts.
    ASSERT_TRUE(Main->Settings.SaveIni());

    ASSERT_TRUE(Controller.ImportOutlook(true, true, false));
    // A run that ended badly would have logged a message here; its text is printed to make such a
    // failure readable.
    EXPECT_TRUE(Logged("message").isEmpty()) << Logged("message").join(u'\n').toStdString();
    TtwMailbox* inbox = Main->MailStore()->LocalTree().FindMailbox(QStringLiteral("In"));
    ASSERT_NE(inbox, nullptr);
    ASSERT_TRUE(inbox->EnsureIndexLoaded());
    QStringList subjects;
    for (const TIndexItem* item : std::as_const(inbox->Items))
        subjects << item->Subject;
    EXPECT_TRUE(subjects.contains(QStringLiteral("Plain text only"))) << subjects.join(u'|').toStdString();
    EXPECT_TRUE(subjects.contains(QStringLiteral("Both bodies"))) << subjects.join(u'|').toStdString();
    // The file is read directly instead of asking Books, so the check covers what Ingestor wrote,
    // not what the program loaded.
    QFile book(Main->DataFolder + QStringLiteral("my \"odd\" books/Friends.ini"));
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    EXPECT_TRUE(book.readAll().contains("ann@example.org")) << "the contacts went to the shown book";
}
