// The command line: compiled letters, and whole runs of the program block
// against the recorded calls and the exit status.
#include "shell/tests/support/ControllerTestSupport.h"

#include "shell/CCommandLine.h"

namespace {

// One command line, the beginning of the letter string it compiles to, and the reason shown when
// the row fails.
struct LettersCase {
    QStringList Args;
    const char* Letters; // the start of the letter string
    const char* Why;
};

} // namespace

TEST(CommandLine, Letters)
{
    // Says that no name is a file, so these rows depend on the arguments alone and not on the
    // disk.
    const auto noFile = [](const QString&) { return false; };
    // Each argument has its own position in the letter string. For /eml x.eml /edit y.eml,
    // position 0 gets e, position 1 stays blank for the file name, position 2 gets d and position
    // 3 is blank again.
    const LettersCase cases[] = {
        {{"/c", "/q"}, "cq", "check, then quit"},
        {{"-C"}, "c", "compared lower-cased"},
        {{"/m", "a@example.org"}, "m ", "a value leaves its position blank"},
        {{"/eml", "x.eml", "/edit", "y.eml"}, "e d ", "message file and edit file"},
        {{"report.pdf", "/q"}, "x", "a first argument without / attaches everything"},
        {{"/check"}, " ", "no switch, no file: nothing"},
        {{"/debug"}, " ", "the log switch is no file"},
        {{"-debug"}, " ", "nor in its dash form"},
        {{"/reinstallmailer", "/c"}, "qe ", "registration ends the compile"},
        {{"/showiconscommand"}, "qe", "icon commands start hidden and end"},
        {{"/user", "Tom", "/s"}, "  s", "profile switch and name are no letters"},
        {{"/qq", "/s"}, " s", "exact names only"},
    };
    for (const LettersCase& c : cases) {
        const TCommandLine line = CompileCommandLine(c.Args, noFile);
        EXPECT_TRUE(line.Letters.startsWith(QLatin1String(c.Letters))) << c.Why << ": " << line.Letters.toStdString();
        // The string has the same length for every command line, which is why the check above
        // compares only its start.
        EXPECT_EQ(line.Letters.size(), kCommandLetters) << c.Why;
    }
    // An absolute path attaches when it names a file.
    const auto isFile = [](const QString& name) { return name == QLatin1String("/home/u/Report 2024.pdf"); };
    EXPECT_EQ(CompileCommandLine({"/home/u/Report 2024.pdf"}, isFile).Letters[0], QLatin1Char('x'));
    // Beyond position 53 no switch counts; in attachment mode all are files.
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("f%1.txt").arg(i);
    // The first argument has no slash and selects attachment mode, so a /q far down the list must
    // not change the letter at position 0.
    many[55] = QStringLiteral("/q");
    EXPECT_EQ(CompileCommandLine(many, noFile).Letters[0], QLatin1Char('x'));
    // 54 fillers take indexes 0 to 53 and push /q to index 54, where it no longer gets a letter.
    QStringList late(54, QStringLiteral("/x"));
    late << QStringLiteral("/q");
    EXPECT_FALSE(CompileCommandLine(late, noFile).Has(u'q'));
}

namespace {

// One whole run of the program: its arguments, the exit status, and what the recorders must and
// must not hold afterwards.
struct RunCase {
    QStringList Args;
    int Status;
    QStringList Calls;      // service calls that must be recorded
    QStringList NoCalls;    // service calls that must not
    const char* Frame;      // "shown" or "hidden"
    const char* Why;
};

} // namespace

// Adds nothing to the controller fixture; it gives the runs a suite name of their own.
class CommandLineRun : public ControllerTest {};

TEST_F(CommandLineRun, TableOfCommandLines)
{
    // Files the rows name, in the start folder and under an absolute path with a blank.
    Write(StartFolder() + QStringLiteral("report.pdf"), "pdf");
    Write(StartFolder() + QStringLiteral("mail.eml"), "Subject: x\r\n\r\nbody\r\n");
    const QString absolute = Root() + QStringLiteral("/home/u/Report 2024.pdf");
    Write(absolute, "pdf");

    const RunCase cases[] = {
        {{"/c", "/q"}, 0, {"CheckAllMail"}, {"SendQueued"}, "shown", "check all, close when it ends"},
        {{"/q"}, 0, {}, {"CheckAllMail"}, "shown", "load, then close with saving"},
        {{"/eml", "mail.eml"}, 0, {}, {}, "hidden", "message window only"},
        {{"/m"}, 0, {}, {}, "shown", "/m alone opens nothing"},
        {{"/m", "a@example.org"}, 0, {}, {}, "shown", "compose addressed"},
        {{"/reinstallmailer"}, 0, {"RegisterMailer silent", "RegisterEml silent"}, {}, "hidden",
         "silent registration, then end"},
        {{"-C"}, 0, {"CheckAllMail"}, {}, "shown", "check mail, any letter case"},
        {{"/check"}, 0, {}, {"CheckAllMail"}, "shown", "no switch, no file: nothing"},
        {{"/s", "/q"}, 0, {"SendQueued unattended"}, {"CheckAllMail"}, "shown", "send the queue, then end"},
        {{"/c", "/s", "/q"}, 0, {"CheckAllMail", "SendQueued unattended"}, {}, "shown", "send after the check"},
        {{"report.pdf", absolute, "/q"}, 0, {}, {}, "shown", "attachment mode"},
    };
    for (const RunCase& c : cases) {
        // New recorders for each row, since a call has to be counted exactly once and calls from
        // the rows before would add to it. The folders on disk are shared by all rows.
        Ui = TRecordingUiServices();
        Services = TRecordingShellServices();
        const int status = Run(c.Args);
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(status, c.Status);
        for (const QString& call : c.Calls)
            EXPECT_EQ(Services.Count(call), 1) << call.toStdString();
        for (const QString& call : c.NoCalls)
            EXPECT_EQ(Services.Count(call), 0) << call.toStdString();
        // Compares two truth values, so a "hidden" row fails as soon as the frame was shown, and a
        // "shown" row fails when it never was.
        EXPECT_EQ(Ui.TextsOf(QStringLiteral("frame")).contains(QStringLiteral("show")), QLatin1String(c.Frame) == "shown");
        // Holds for every row, including those that end at once: each run leaves its settings file
        // in the data folder.
        EXPECT_TRUE(Exists(DataFolder() + QStringLiteral("sorla.ini")));
    }
}

TEST_F(CommandLineRun, WindowsOpenedByTheCommandLine)
{
    Write(StartFolder() + QStringLiteral("mail.eml"), "Subject: x\r\n\r\nbody\r\n");
    Write(StartFolder() + QStringLiteral("report.pdf"), "pdf");
    const QString absolute = Root() + QStringLiteral("/home/u/Report 2024.pdf");
    Write(absolute, "pdf");

    EXPECT_EQ(Run({"/eml", "mail.eml"}), 0);
    // The relative name from the command line is resolved against the start folder before the
    // window opens.
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("message window")), QStringList{StartFolder() + QStringLiteral("mail.eml")});
    EXPECT_EQ(Ui.Count(QStringLiteral("splash")), 0) << "no splash for /eml";

    Ui = TRecordingUiServices();
    // A missing file opens no window and is reported as a notice with the name as it was typed.
    // The status stays 0, so this does not count as a failed start.
    EXPECT_EQ(Run({"/eml", "missing.eml", "/q"}), 0);
    EXPECT_EQ(Ui.Count(QStringLiteral("message window")), 0);
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("notice")), QStringList{QStringLiteral("File not found: missing.eml")});

    Ui = TRecordingUiServices();
    Run({"/m"});
    EXPECT_TRUE(Ui.ComposeRequests.isEmpty());
    // The recorder is not replaced between the two runs, so the single request found next belongs
    // to the run with an address.
    Run({"/m", "a@example.org"});
    ASSERT_EQ(Ui.ComposeRequests.size(), 1);
    EXPECT_EQ(Ui.ComposeRequests[0].Address, QStringLiteral("a@example.org"));

    Ui = TRecordingUiServices();
    Run({"report.pdf", absolute});
    ASSERT_EQ(Ui.ComposeRequests.size(), 1) << "one new message";
    // The relative name gets the start folder in front, the absolute path stays as it is, and the
    // order of the arguments is kept.
    EXPECT_EQ(Ui.ComposeRequests[0].Attachments,
              (QStringList{StartFolder() + QStringLiteral("report.pdf"), absolute}));

    Ui = TRecordingUiServices();
    Services = TRecordingShellServices();
    Run({"/check"});
    EXPECT_TRUE(Ui.ComposeRequests.isEmpty());
    EXPECT_EQ(Services.Count(QStringLiteral("CheckAllMail")), 0);
}

TEST_F(CommandLineRun, MoreThan53ArgumentsAreAllAttached)
{
    QStringList args;
    for (int i = 0; i < 60; ++i) {
        args << QStringLiteral("f%1.txt").arg(i);
        Write(StartFolder() + args.last(), "x");
    }
    Run(args);
    ASSERT_EQ(Ui.ComposeRequests.size(), 1);
    // The limit on how far switches are read does not shorten the attachments: all 60 names reach
    // the one new message.
    EXPECT_EQ(Ui.ComposeRequests[0].Attachments.size(), 60);
}

TEST_F(CommandLineRun, MissingStartInFolderEndsWithNothingCreated)
{
    const QString missing = Root() + QStringLiteral("/nowhere");
    EXPECT_EQ(Run({"/startin", missing}), 1);
    const QStringList messages = Ui.TextsOf(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Cannot locate application working directory:\n") + missing));
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("The application cannot start.")));
    // The folder named by /startin is not created when missing, and the run ends before it makes
    // the data folder or writes into the start folder.
    EXPECT_FALSE(Exists(missing));
    EXPECT_FALSE(Exists(Root() + QStringLiteral("/data")));
    EXPECT_TRUE(QDir(StartFolder()).isEmpty());
}

TEST_F(CommandLineRun, DebugLogOnlyAsTheLastArgument)
{
    // The start folder is the data folder, so the lines before and after the
    // data folder is known land in one file.
    const QString data = Root() + QStringLiteral("/mydata");
    QDir().mkpath(data);
    QDir::setCurrent(data);
    // The switch counts in upper case as well, but it has to come last.
    EXPECT_EQ(Run({"/startin", data, "/q", "/DEBUG"}), 0);
    const QString log = QString::fromUtf8(ReadAll(data + QStringLiteral("/DebugLog.txt")));
    EXPECT_TRUE(log.startsWith(QStringLiteral("Started debug log\r\nCreating main window\r\n")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("Application starting\r\n")));
    // One blank follows the colon, then one position per argument: /startin and its folder leave
    // two blanks, /q gives q, and /DEBUG leaves the blank at the end.
    EXPECT_TRUE(log.contains(QStringLiteral("  Compile parameters:   q "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  Process parameter: /q, quitting")));

    // Removed so that a log found after the next run could only come from that run, where /debug
    // comes first and must start none.
    QFile::remove(data + QStringLiteral("/DebugLog.txt"));
    EXPECT_EQ(Run({"/debug", "/startin", data, "/q"}), 0);
    EXPECT_FALSE(Exists(data + QStringLiteral("/DebugLog.txt")));
}
