// Statements on message variables against a real mail store and files that
// python3's email package reads back.
#include "ScriptTestSupport.h"
#include "SorlaTestPaths.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "shell/CMailboxTreeStore.h"

#include <QCryptographicHash>
#include <QProcess>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ScriptMessages : public ScriptTest {
protected:
    // The base SetUp has to come first, as the folders are asked of Host right after it. The
    // mailboxes are set up before Host gets the store, so a script finds a ready one.
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The path is used as a prefix throughout, with file names added straight to it, so it has
        // to end with a separator.
        Mail = Host.Folders().Mail;
        QDir().mkpath(Mail);
        Store.InitSystemMailboxes(Mail);
        QString error;
        ASSERT_TRUE(Store.InitMailboxes(Mail, &error)) << error.toStdString();
        Host.Store = &Store;
        QFile::copy(SORLA_TEST_DATA + QStringLiteral("/mbox-leading-blanks-and-from-line.eml"), Mail + QStringLiteral("leading.eml"));
    }
    // Hashes the whole content, so two equal results mean that a file is the same byte for byte.
    QByteArray Sha256(const QString& path) { return QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha256); }

    QString Mail;
    TMailboxTreeStore Store;
};

// A one-line script and the exact text its run has to return as the error.
struct FormCase {
    const char* script;
    const char* error;
};

TEST_F(ScriptMessages, FormErrorsNameTheStatement)
{
    // The expected text does not always follow the keyword or the count given: AddHeader reports
    // itself as SetHeader, and AppendSignature without a parameter is told that it needs only 1.
    // Scripts may be matched against these texts, so keep the wording when the checks change.
    const FormCase cases[] = {
        {"CreateMessage", "CreateMessage needs 1 parameter"},
        {"CreateMessage $m", "Parameter for CreateMessage has to be a message variable (%var)"},
        {"OpenMessage %m", "OpenMessage needs 2 parameters"},
        {"SaveMessage $m x", "First parameter for SaveMessage has to be a message variable (%var)"},
        {"EditMessage %m x", "EditMessage needs only 1 parameter"},
        {"SendMessage %m x", "SendMessage needs 1 parameter"},
        {"SendMessage $m", "Parameter for SendMessage has to be a message variable (%var)"},
        {"ClearBCC", "ClearBCC needs only 1 parameter"},
        {"AddHeader %m a", "SetHeader needs 3 parameters"},
        {"AddHeader $m a b", "First parameter for SetHeader has to be a message variable (%var)"},
        {"ReadHeader $v a $m", "Third parameter for ReadHeader has to be a message variable (%var)"},
        {"DeleteHeader a $m", "Second parameter for DeleteHeader has to be a message variable (%var)"},
        {"AppendBody %m x", "First parameter for AppendBody has to be a string variable ($var)"},
        {"ReadRawBody $v", "ReadRawBody needs 2 parameters"},
        {"AppendSignature", "AppendSignature needs only 1 parameter"},
        {"ReplaceCVT $v $m 1", "Second parameter for ReplaceCVT has to be a message variable (%message)"},
        {"ReadAttached $v $m", "Second parameter for ReadAttached has to be a message variable (%var)"},
        {"AttachFile $m f", "First parameter for AttachFile has to be a message variable (%var)"},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(Run(c.script), QString::fromUtf8(c.error)) << c.script;
}

TEST_F(ScriptMessages, OpenMessageOfAMailboxFile)
{
    // All statements share one run, so %m carries its state from line to line: Status is read
    // after DeleteMessage and shows the D that it added. An empty QString from Run means that no
    // statement ended the run with an error.
    ASSERT_EQ(Run("OpenMessage %m leading.eml\nReadHeader $s subject %m\nReadRawBody $b %m\nReadBCC $bcc %m\n"
                  "ReadTo $to %m\nDeleteMessage %m\nReadHeader $st Status %m"),
              QString());
    EXPECT_EQ(Value("$s"), "leading blanks");
    EXPECT_EQ(Value("$b"), " From the start\r\nsecond line\r\n") << "a body From line gets a blank";
    EXPECT_EQ(Value("$bcc"), "hidden@x.org\r\n") << "X-Bcc read into the list";
    EXPECT_EQ(Value("$to"), "bob@x.org\r\n");
    EXPECT_EQ(Value("$st"), "UD") << "dU becomes UD";

    // A name without an extension is looked up as a .mbx file. A file that is not there does not
    // end the run; the failure is left in $ErrorResult for the script to look at.
    ASSERT_EQ(Run("OpenMessage %m missing"), QString());
    EXPECT_EQ(Value("$ErrorResult"), "File not found: \"" + (Mail + QStringLiteral("missing.mbx")).toUtf8() + '"');
}

TEST_F(ScriptMessages, MarksStatusAndRecipients)
{
    ASSERT_EQ(Run("MarkMessage %m 3\nMarkMessage %m 12\nReadHeader $a X-Mark %m\nMarkMessage %m x\n"
                  "ReadAllHeaders $h %m\nEncryptMessage %m\nEncryptMessage %m\nReadHeader $st Status %m\n"
                  "AddTo %m \"Jo <jo@x.org>\\nno address here\\nkim@y.org\"\nReadTo $to %m\n"
                  "AddBCC %m b@x.org\nClearBCC %m\nReadBCC $bcc %m"),
              QString());
    EXPECT_EQ(Value("$a"), "8") << "12 held to 8, the old mark gone";
    EXPECT_FALSE(Value("$h").contains("X-Mark")) << "x removes marks only";
    EXPECT_EQ(Value("$st"), "UX");
    EXPECT_EQ(Value("$to"), "jo@x.org\r\nkim@y.org\r\n");
    EXPECT_EQ(Value("$bcc"), "");

    TmsMessage message;
    // RunScript is called directly here because the message is passed in from outside and is known
    // to the script as %message. MessageChanged then tells whether the run altered that message.
    ASSERT_TRUE(Parser.RunScript({"AddTo %message \"no address\"", "ReadTo $x %message"}, &message, QString(),
                                 QStringLiteral("t"), false, nullptr));
    EXPECT_FALSE(Parser.MessageChanged) << "a line without an address changes nothing";
    // The same message goes through a second run, which does alter it, so the flag follows what
    // the statements did and not merely that a message was passed.
    ASSERT_TRUE(Parser.RunScript({"MarkMessage %message 2"}, &message, QString(), QStringLiteral("t"), false, nullptr));
    EXPECT_TRUE(Parser.MessageChanged);
}

TEST_F(ScriptMessages, BodiesAndHeaders)
{
    // Header names are matched without regard to case, and DeleteHeader takes the name with its
    // colon. The styled body is read twice: ReadRawBody gives the markup, ReadBody the text
    // without it. AppendBody ends what it adds with CR LF, so the empty text first makes "\r\n",
    // and "a\nb" then adds "a\r\nb\r\n".
    ASSERT_EQ(Run("SetHeader %m subject \"Hi there\"\nAddHeader %m X-Custom 1\nSetHeader %m from \"A <a@x.org>\"\n"
                  "ReadHeader $s subject %m\nReadHeader $c x-custom %m\nDeleteHeader X-Custom: %m\nReadHeader $d x-custom %m\n"
                  "AssignStyledBody %m \"<p>Hello <b>you</b></p>\"\nReadBody $plain %m\nReadRawBody $raw %m\n"
                  "AppendBody $acc \"\"\nAppendBody $acc \"a\\nb\"\nClearBody %m\nReadRawBody $empty %m"),
              QString());
    EXPECT_EQ(Value("$s"), "Hi there");
    EXPECT_EQ(Value("$c"), "1");
    EXPECT_EQ(Value("$d"), "");
    EXPECT_EQ(Value("$raw"), "<p>Hello <b>you</b></p>\r\n");
    EXPECT_TRUE(Value("$plain").contains("Hello you")) << Value("$plain").constData();
    EXPECT_EQ(Value("$acc"), "\r\na\r\nb\r\n");
    EXPECT_EQ(Value("$empty"), "");
}

TEST_F(ScriptMessages, SaveMessageToFileReadsBackInPython)
{
    ASSERT_EQ(Run("OpenMessage %m leading.eml\nSaveMessageToFile %m out.eml"), QString());
    QProcess python;
    // The Python program prints the subject, the bare To and X-Bcc addresses and the body, one per
    // line. Line ends inside the body become "|", so the body stays on one line of output and both
    // CR LF and LF are accepted.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import email,sys; m=email.message_from_binary_file(open(sys.argv[1],'rb')); "
                                 "import email.utils as u; print(m['Subject']); print(u.parseaddr(m['To'])[1]); print(u.parseaddr(m['X-Bcc'])[1]); print(m.get_payload().replace('\\r\\n','\\n').replace('\\n','|'))"),
                  Mail + QStringLiteral("out.eml")});
    ASSERT_TRUE(python.waitForFinished());
    EXPECT_EQ(python.readAllStandardOutput().toStdString(), "leading blanks\nbob@x.org\nhidden@x.org\n From the start|second line\n") << python.readAllStandardError().constData();

    // Taken before the append, this hash is what the last save has to give again. AppendToFile 1
    // holds for its own run only: the run after it, without that statement, replaces the file that
    // had grown to two messages.
    const QByteArray before = Sha256(Mail + QStringLiteral("out.eml"));
    ASSERT_EQ(Run("OpenMessage %m leading.eml\nAppendToFile 1\nSaveMessageToFile %m out.eml"), QString());
    EXPECT_EQ(ReadFile(Mail + QStringLiteral("out.eml")).count("Subject: leading blanks"), 2) << "appended";
    ASSERT_EQ(Run("OpenMessage %m leading.eml\nSaveMessageToFile %m out.eml"), QString());
    EXPECT_EQ(Sha256(Mail + QStringLiteral("out.eml")), before) << "replaced";
}

TEST_F(ScriptMessages, FailingSaveMessageToFileKeepsTheOldFile)
{
    ASSERT_EQ(Run("OpenMessage %m leading.eml\nSaveMessageToFile %m out.eml"), QString());
    const QString out = Mail + QStringLiteral("out.eml");
    const QByteArray before = Sha256(out);
    // The script is written to a file because RunOnMessage below takes a script by its name,
    // without the extension.
    WriteFile(ScriptFile(QStringLiteral("big.tav")), "OpenMessage %m leading.eml\nAppendBody $b x\nAssignBody %m $b\n"
                                                      "SaveMessageToFile %m out.eml");
    // The file size limit applies to a whole process, so the failing save runs in a child and the
    // parent can go on writing.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Going over the limit raises SIGXFSZ, which would kill the child. With the signal ignored,
    // the write fails with an error that the script can report.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 64 bytes are less than the saved message takes, so its write is cut off partway.
        rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child passes its result on as its exit code, 0 when the script saw error 1010. It
        // leaves through _exit, which runs no destructors, so the fixture's files stay in place
        // for the parent.
        Parser.RunOnMessage(QStringLiteral("big"), nullptr, QString(), 5, false);
        ::_exit(Value("#ErrorResult") == "1010" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure is reported";
    EXPECT_EQ(Sha256(out), before);
}

TEST_F(ScriptMessages, SaveMessageFilesIntoMailboxesOrFiles)
{
    // The four backslashes are two in the script, whose own escape makes them one, so the mailbox
    // is Work\New. The name with .txt becomes a plain file in the mail folder instead.
    // $ErrorResult stays undeclared because neither save failed.
    ASSERT_EQ(Run("SetHeader %m subject Filed\nAddBCC %m hid@x.org\nSaveMessage %m Work\\\\New\nSaveMessage %m note.txt\n"
                  "ReadBCC $b %m"),
              QString());
    EXPECT_EQ(Value("$ErrorResult"), "<undeclared>");
    TtwMailbox* box = Store.FindMailbox(QStringLiteral("Work\\New"));
    EXPECT_TRUE(QFileInfo(Mail + QStringLiteral("Work")).isDir()) << "the parent is made too";
    ASSERT_TRUE(box);
    EXPECT_EQ(box->CountTotal(), 1);
    EXPECT_TRUE(ReadFile(Mail + QStringLiteral("note.txt")).contains("Subject: Filed"));
    EXPECT_EQ(Value("$b"), "hid@x.org\r\n") << "Bcc back in the list after storing";
}

TEST_F(ScriptMessages, AttachmentsAndEdit)
{
    WriteFile(Mail + QStringLiteral("a.bin"), "data");
    // The file name is taken relative to the mail folder, and DeleteAttached finds it whatever its
    // case. The missing none.bin sets #ErrorResult to 1025 without ending the run, so EditMessage
    // still follows and hands the host one file.
    ASSERT_EQ(Run("AttachFile %m a.bin\nReadAttached $l %m\nDeleteAttached %m A.BIN\nReadAttached $after %m\n"
                  "AttachFile %m none.bin\nEditMessage %m"),
              QString());
    EXPECT_EQ(Value("$l"), "a.bin\r\n");
    EXPECT_EQ(Value("$after"), "");
    EXPECT_EQ(Value("#ErrorResult"), "1025");
    ASSERT_EQ(Host.Edited.size(), 1);
    EXPECT_TRUE(ReadFile(Host.Edited.first()).contains("Status: U"));
}

} // namespace

TEST_F(ScriptMessages, CompressMailboxDropsTheDeletedMessages)
{
    TtwMailbox* work = Store.CreateMailbox(QStringLiteral("Work"));
    for (const char* subject : {"one", "two", "three"}) {
        // A fresh message for each round, so no headers or body lines carry over from the one
        // before.
        TmsMessage message;
        message.Headers << QByteArray("Subject: ") + subject;
        message.Body << "text";
        ASSERT_NE(work->AddMessage(&message, false, false), nullptr);
    }
    // The flag alone removes nothing: the message stays in the list and in the file until the
    // mailbox is compressed. Index 1 is "two", as messages are listed in the order they were
    // added.
    work->Items.at(1)->Deleted = true;
    ASSERT_EQ(Run("CompressMailbox Work"), QString());
    EXPECT_EQ(work->Items.size(), 2);
    EXPECT_FALSE(ReadFile(Mail + QStringLiteral("Work.mbx")).contains("Subject: two"));
}
