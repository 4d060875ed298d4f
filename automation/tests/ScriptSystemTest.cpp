// Programs started from a script get argument lists, never a shell; sounds,
// the clipboard, the folder tree and help reach the host.
#include "ScriptTestSupport.h"

#include <QProcessEnvironment>
#include <QThread>

namespace {

// The logging overrides append to one Log in call order, so comparing the whole list checks
// arguments, order and the absence of extra calls at once. The clipboard and the user's sound path
// are plain fields that a test sets or reads without the desktop.
class RecordingHost : public TTestScriptHost {
public:
    using TTestScriptHost::TTestScriptHost;
    void Beep() override { Log << QStringLiteral("beep"); }
    void PlaySound(const QString& path) override { Log << QStringLiteral("play ") + path; }
    QString UserSoundFile() const override { return UserSound; }
    void SetClipboardText(const QString& text) override { Clipboard = text; }
    QString ClipboardText() const override { return Clipboard; }
    void RefreshMailboxes() override { Log << QStringLiteral("refresh"); }
    void RunInternalCommand(const QString& command) override { Log << QStringLiteral("command ") + command; }
    bool CompressAllMailboxes(QString*) override
    {
        Log << QStringLiteral("compress all");
        return true;
    }
    void ShowHelp(const QString& path, const QString& anchor, bool modal) override
    {
        // The blanks between the fields are written even when the fields are empty, so a bare Help
        // logs "help" followed by three blanks.
        Log << QStringLiteral("help %1 %2 %3").arg(path, anchor, modal ? QStringLiteral("modal") : QString());
    }
    QStringList Log;
    QString Clipboard;
    QString UserSound;
};

class ScriptSystem : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Mail = Host.Folders().Mail;
        QDir().mkpath(Mail);
    }
    QString Mail;
    // Order matters: RecordingParser is built on Recorder, so Recorder comes first. The pair
    // stands beside the base's Host and Parser: Value() looks into Parser, RecordedValue() into
    // RecordingParser.
    RecordingHost Recorder{Dir.path()};
    TFrmParser RecordingParser{Recorder};

    QString RunRecorded(const QByteArray& script)
    {
        WriteFile(ScriptFile(QStringLiteral("r.tav")), script);
        try {
            // The interpreter is called directly, so an error in the script arrives as an
            // exception whose text becomes the result; an empty string means the run ended without
            // one.
            RecordingParser.RunOnMessage(QStringLiteral("r"), nullptr, QString(), 5, false);
        } catch (const ESyntaxError& e) {
            return e.Message();
        }
        return {};
    }
    QByteArray RecordedValue(const QByteArray& name) const
    {
        const int index = RecordingParser.FindVar(name);
        return index < 0 ? QByteArray("<undeclared>") : RecordingParser.Variables.VarValues.at(index);
    }
};

TEST_F(ScriptSystem, ExecuteAndWaitPassesArgumentsWithoutAShell)
{
    // In the script the second parameter reads "-c \"exit 3\"". The inner quotes keep exit 3
    // together as one argument of sh. #rc starts at 7, so a 3 shows that the exit code was stored.
    ASSERT_EQ(Run("Set #rc 7\nExecuteAndWait /bin/sh \"-c \\\"exit 3\\\"\" #rc"), QString());
    EXPECT_EQ(Value("#rc"), "3");

    // echo ends with 0 whatever it prints, so the code alone proves little. A shell would split at
    // the semicolon and run touch in the working folder, which the where.txt case below shows to
    // be Mail.
    ASSERT_EQ(Run("ExecuteAndWait /bin/echo \"hi; touch made-by-shell\" #rc"), QString());
    EXPECT_EQ(Value("#rc"), "0");
    EXPECT_FALSE(QFileInfo::exists(Mail + QStringLiteral("made-by-shell"))) << "no shell reads the ';'";

    ASSERT_EQ(Run("Set #rc 5\nExecuteAndWait /nonexistent/program x #rc"), QString());
    EXPECT_EQ(Value("#rc"), "5") << "a program that cannot start leaves #rc";

    ASSERT_EQ(Run("ExecuteAndWait /bin/sh \"-c \\\"pwd > where.txt\\\"\""), QString());
    // pwd ends its output with a newline, hence trimmed(). Both sides go through canonicalPath()
    // because a temporary folder reached through a symbolic link has two spellings.
    EXPECT_EQ(QDir(QString::fromUtf8(ReadFile(Mail + QStringLiteral("where.txt")).trimmed())).canonicalPath(),
              QDir(Mail).canonicalPath())
        << "runs in the mail folder";

    EXPECT_EQ(Run("ExecuteAndWait a b $rc"), QStringLiteral("Third parameter for ExecuteAndWait has to be an integer variable (#var)"));
    EXPECT_EQ(Run("ExecuteAndWait"), QStringLiteral("ExecuteAndWait needs 1 to 3 parameters"));
    EXPECT_EQ(Run("Execute"), QStringLiteral("Execute needs 1 or 2 parameters"));
}

TEST_F(ScriptSystem, ExecuteOpensADocumentWithTheDesktop)
{
    const QString bin = Dir.path() + QStringLiteral("/bin/");
    QDir().mkpath(bin);
    const QString record = Dir.path() + QStringLiteral("/opened.txt");
    // A substitute xdg-open that appends its first argument to a record. echo writes the newline
    // last, so the newline tells the loop below that the name is complete.
    WriteFile(bin + QStringLiteral("xdg-open"), "#!/bin/sh\necho \"$1\" >> '" + record.toUtf8() + "'\n");
    QFile::setPermissions(bin + QStringLiteral("xdg-open"), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    WriteFile(Mail + QStringLiteral("doc.pdf"), "%PDF-1.4\n");
    const QByteArray path = qgetenv("PATH");
    // The substitute's folder goes in front, so a lookup by name finds it before an installed
    // xdg-open.
    qputenv("PATH", bin.toUtf8() + ':' + path);
    ASSERT_EQ(Run("Execute doc.pdf"), QString());
    // The opener's shell makes the file before the name is in it.
    QDeadlineTimer opened(30000);
    // ReadFile() gives "<missing>" while there is no record, and that has no final newline either,
    // so one condition covers both an absent file and a half-written one.
    while (!ReadFile(record).endsWith('\n') && !opened.hasExpired())
        QThread::msleep(20);
    qputenv("PATH", path);
    EXPECT_TRUE(ReadFile(record).contains("doc.pdf")) << ReadFile(record).constData();
}

TEST_F(ScriptSystem, HostStatements)
{
    WriteFile(Mail + QStringLiteral("ding.wav"), "RIFF");
    Recorder.UserSound = QStringLiteral("/nonexistent/user.wav");
    // $e1 copies $ErrorResult after nope.wav fails, because the failing user sound then overwrites
    // it. A sound that is not found does not end the run: the statements after it still reach the
    // host.
    ASSERT_EQ(RunRecorded("Beep 1 2\nPlaySound system\nPlaySound ding.wav\nPlaySound nope.wav\nSet $e1 $ErrorResult\n"
                          "PlaySound user\nCopyToClipboard \"a b\"\nPasteFromClipboard $c\nRefreshMailboxes x\n"
                          "Help\nHelp keywords \"#inc\" 1\nHelp sub\\page.html"),
              QString());
    EXPECT_EQ(RecordedValue("$e1"), "Sound file not found: \"nope.wav\"");
    EXPECT_EQ(RecordedValue("$ErrorResult"), "Sound file not found: \"/nonexistent/user.wav\"");
    EXPECT_EQ(RecordedValue("$c"), "a b");
    const TScriptFolders f = Recorder.Folders();
    // Neither missing sound leaves a play entry. Help turns the bare word keywords into
    // keywords.html in the Help folder, while sub\page.html, which names a folder, is taken from
    // the Data folder with its backslash turned into a slash.
    EXPECT_EQ(Recorder.Log, (QStringList{QStringLiteral("beep"), QStringLiteral("play :/artwork/SOUND1.wav"),
                                         QStringLiteral("play ") + Mail + QStringLiteral("ding.wav"),
                                         QStringLiteral("refresh"), QStringLiteral("help   "),
                                         QStringLiteral("help ") + f.Help + QStringLiteral("keywords.html #inc modal"),
                                         QStringLiteral("help ") + f.Data + QStringLiteral("sub/page.html  ")}));
    EXPECT_EQ(RunRecorded("Help a b c d"), QStringLiteral("Help needs from none to 3 parameters"));
    EXPECT_EQ(RunRecorded("PasteFromClipboard #x"), QStringLiteral("Parameter for PasteFromClipboard has to be a string variable ($var)"));
}

TEST_F(ScriptSystem, MessageBoxBeepsThenShowsTheText)
{
    ASSERT_EQ(Run("MessageBox \"Hello\""), QString());
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")), QStringList{QStringLiteral("Hello")});
    EXPECT_EQ(Run("MessageBox a b"), QStringLiteral("MessageBox needs only one string parameter ($var)"));
}

} // namespace

TEST_F(ScriptSystem, CommandsAndMailChecksGoToTheProgram)
{
    EXPECT_EQ(RunRecorded("CommandTag \"//menu/find\"\nCheckMailForAccount *\nCheckMailForAccount Home\n"
                          "CompressMailbox \" * \"\nCompressMailbox NoSuchBox\n"),
              QString());
    // CommandTag drops the leading slashes, * becomes an empty account name, and " * " still means
    // all mailboxes despite its blanks.
    EXPECT_EQ(Recorder.Log, (QStringList{"command menu/find", "command checkmail/", "command checkmail/Home",
                                         "compress all"}))
        << "a name no mailbox has compacts nothing";
    EXPECT_EQ(RunRecorded("CommandTag"), QStringLiteral("CommandTag needs 1 parameter"));
    EXPECT_EQ(RunRecorded("CompressMailbox a b"), QStringLiteral("CompressMailbox needs 1 parameter"));
    EXPECT_EQ(RunRecorded("CheckMailForAccount"), QStringLiteral("CheckMailForAccount needs 1 parameter"));
}

// Plain text is escaped and broken into lines; HTML goes as written.
TEST_F(ScriptSystem, PrintStatementsHandTheirLinesToThePrinter)
{
    // Position 9 lies past the end of $t both times, yet the lines end up one after the other, as
    // the printed order shows.
    ASSERT_EQ(Run("InsertLine $t 9 \"a < b\"\nInsertLine $t 9 \"<i>c</i>\"\nPrintPlainBody $t\nPrintHTMLBody $t\n"
                  "CreateMessage %m\nSetHeader %m subject Printed\nPrintMessage %m"),
              QString());
    ASSERT_EQ(Host.Printed.size(), 3);
    EXPECT_EQ(Host.Printed.at(0).join(u'|').toStdString(), "a &#60;&nbsp;b<br>|&#60;i&#62;c&#60;/i&#62;<br>");
    EXPECT_EQ(Host.Printed.at(1).join(u'|').toStdString(), "a < b|<i>c</i>");
    EXPECT_EQ(Host.Printed.at(2).join(u'|').toStdString(), "Printed");

    EXPECT_EQ(Run("PrintMessage %m x"), QStringLiteral("PrintMessage needs 1 parameter"));
    EXPECT_EQ(Run("PrintMessage $m"), QStringLiteral("Parameter for PrintMessage has to be a message variable (%var)"));
    EXPECT_EQ(Run("PrintPlainBody"), QStringLiteral("PrintPlainBody needs 1 parameter"));
    EXPECT_EQ(Run("PrintPlainBody %t"), QStringLiteral("Parameter for PrintPlainBody has to be a string variable ($var)"));
    EXPECT_EQ(Run("PrintHTMLBody a b"), QStringLiteral("PrintHTMLBody needs 1 parameter"));
    EXPECT_EQ(Run("PrintHTMLBody #t"), QStringLiteral("Parameter for PrintHTMLBody has to be a string variable ($var)"));
    // The six refused statements above add no print.
    EXPECT_EQ(Host.Printed.size(), 3);
}
