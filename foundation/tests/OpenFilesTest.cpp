/*
 * Checks which files and addresses are handed to the desktop's opener, and which are refused with
 * or without a question. A script named xdg-open, put first on PATH, writes down what it is given,
 * and a recording object answers the prompts and logs them. Because the opener runs on its own,
 * tests wait for its record before comparing it. Separate tests cover the exit codes of programs
 * run to their end and the choice of attachments that can be displayed.
 */
#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/FOpenFiles.h"
#include "foundation/tests/TestPrinters.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// A recording "xdg-open" first on PATH: each call appends its arguments to a file.
class OpenFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        SavedPath = qgetenv("PATH");
        Record = Temp.filePath(U("opened.txt"));
        const QString bin = Temp.filePath(U("bin"));
        QDir().mkpath(bin);
        // Writes each argument on a line of its own and appends, so calls add to the record
        // instead of replacing it.
        WriteFile(bin + u"/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + Record.toUtf8() + "'\n");
        // Without the execute bit the search along PATH would pass over this script and reach a
        // real xdg-open.
        QFile::setPermissions(bin + u"/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ':' + SavedPath);
    }
    // PATH belongs to the whole process, so later tests would otherwise look in a directory that
    // is gone.
    void TearDown() override { qputenv("PATH", SavedPath); }

    static void WriteFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QString Path(const char* name) const { return Temp.filePath(U(name)); }

    // What the opener received, once count calls have arrived (or after 30 s).
    QStringList Opened(int count) const
    {
        // The calls under test return before the script has written anything, so the record is
        // read every 20 ms. After the deadline it returns what has arrived, and the caller's
        // comparison shows what is missing.
        QDeadlineTimer deadline(30000);
        QStringList lines;
        do {
            QFile file(Record);
            if (file.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (lines.size() >= count)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return lines;
    }

    QTemporaryDir Temp;
    QByteArray SavedPath;
    QString Record;
    TRecordingPrompts Prompts;
    // Declared after Prompts and so destroyed before it, which means the binding ends while the
    // object it points to still exists.
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
};

} // namespace

TEST_F(OpenFilesTest, AttachmentsAreCheckedBeforeTheyOpen)
{
    // The content starts like a PDF, but the name ends in .exe.
    WriteFile(Path("report.pdf.exe"), "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");
    WriteFile(Path("photo.JPG"), QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11) + QByteArray(64, '\0'));
    WriteFile(Path("launcher.desktop"), "[Desktop Entry]\nType=Application\nName=x\nExec=sh -c true\n");
    // The names notes.log and notes.txt look harmless, but one is an executable script and the
    // other a copy of a program.
    WriteFile(Path("notes.log"), "#!/bin/sh\necho hello\n");
    QFile::setPermissions(Path("notes.log"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::copy(U("/bin/true"), Path("notes.txt")));
    WriteFile(Path("letter.eml"), "Subject: hi\r\n\r\nbody\r\n");

    // An unknown type asks first; No opens nothing.
    Prompts.Answers = {pbNo};
    EXPECT_FALSE(OpenAttachmentFile(Path("report.pdf.exe")));
    ASSERT_EQ(Prompts.TextsOf(U("ask")).size(), 1);
    const QString question = Prompts.TextsOf(U("ask")).first();
    EXPECT_EQ(question, U("You are about to execute a file on this computer:\n") + Path("report.pdf.exe")
                            + U("\nOpening infected files can introduce a virus to your computer.\n"
                                "Are you sure you want to open this file?"));
    // Yes still does not open a Windows program.
    Prompts.Answers = {pbYes};
    EXPECT_FALSE(OpenAttachmentFile(Path("report.pdf.exe")));
    // The log still holds the first call, so one message in total means that answering No showed
    // none.
    EXPECT_EQ(Prompts.TextsOf(U("message")).size(), 1);

    // The log is cleared before each new case so that its counts start from zero.
    Prompts.Log.clear();
    EXPECT_TRUE(OpenAttachmentFile(Path("photo.JPG")));
    EXPECT_TRUE(Prompts.TextsOf(U("ask")).isEmpty()) << "the extension test ignores case";

    for (const char* refused : {"launcher.desktop", "notes.txt", "notes.log"}) {
        Prompts.Log.clear();
        EXPECT_FALSE(OpenAttachmentFile(Path(refused))) << refused;
        EXPECT_TRUE(Prompts.TextsOf(U("ask")).isEmpty()) << refused << ": refused before any question";
        ASSERT_EQ(Prompts.TextsOf(U("message")).size(), 1) << refused;
        EXPECT_TRUE(Prompts.TextsOf(U("message")).first().contains(U(refused))) << "the notice names the file";
    }

    Prompts.Log.clear();
    EXPECT_FALSE(OpenAttachmentFile(Path("missing.pdf")));
    EXPECT_TRUE(Prompts.Log.isEmpty()) << "a missing file asks nothing";

    EXPECT_TRUE(OpenAttachmentFile(Path("letter.eml")));
    // A mail file becomes a request to open a window in the program itself and is not passed to
    // xdg-open, so it is absent from the record checked below.
    ASSERT_EQ(Prompts.Requests.size(), 1);
    EXPECT_EQ(Prompts.Requests.first().Kind, TWindowRequestKind::OpenMessageFile);
    EXPECT_EQ(Prompts.Requests.first().Argument, Path("letter.eml"));

    Prompts.Answers = {pbYes};
    WriteFile(Path("table.ods"), "PK\x03\x04");
    EXPECT_TRUE(OpenAttachmentFile(Path("table.ods")));
    EXPECT_TRUE(OpenAttachmentFile(Path("quiet.bin"), false) == false) << "missing";

    const QStringList opened = Opened(2);
    EXPECT_EQ(opened.size(), 2);
    // The two openers run side by side and may write in either order.
    EXPECT_TRUE(opened.contains(Path("photo.JPG")));
    EXPECT_TRUE(opened.contains(Path("table.ods")));
}

TEST_F(OpenFilesTest, AddressesOnlyWithKnownSchemes)
{
    EXPECT_TRUE(ShellOpenInThread(U("https://example.org/a?b=1"), 1));
    EXPECT_TRUE(ShellOpenFile(U("mailto:someone@example.org")));
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "vbscript:x", "data:text/html,x",
                                "smb://host/share", ""}) {
        Prompts.Log.clear();
        EXPECT_FALSE(ShellOpenInThread(U(refused), 1)) << refused;
        EXPECT_FALSE(ShellOpenFile(U(refused))) << refused;
        // Two refused calls give two messages, one from each function; the empty address is
        // refused in the same way.
        EXPECT_EQ(Prompts.TextsOf(U("message")).size(), 2) << refused;
    }
    StartShellThread(U("javascript:alert(2)"), 0);
    QStringList opened = Opened(2);
    // Sorted because the order in which the two openers write is not fixed.
    opened.sort();
    EXPECT_EQ(opened.join(u'|').toStdString(), "https://example.org/a?b=1|mailto:someone@example.org");
}

TEST_F(OpenFilesTest, OpenFileWithShellCreatesTheFile)
{
    const QString notes = Path("notes.ini");
    // The missing file is created first and then opened; its folder is not created, so the next
    // call fails.
    EXPECT_TRUE(OpenFileWithShell(notes));
    EXPECT_TRUE(QFile::exists(notes));
    EXPECT_FALSE(OpenFileWithShell(Path("no/such/folder/x.ini")));
    EXPECT_FALSE(ShellOpenFile(Path("missing.pdf")));
    EXPECT_FALSE(ShellOpenInThread(Path("missing.pdf"), 0));
    EXPECT_FALSE(ShellOpenFile(U("/bin/true"))) << "a program by its content";
    EXPECT_TRUE(ShellOpenFile(Temp.path())) << "a folder opens in the file manager";
    QStringList opened = Opened(2);
    opened.sort();
    // The folder's path is the beginning of the file's path, so it comes first after sorting.
    EXPECT_EQ(opened.join(u'|').toStdString(), QString(Temp.path() + u'|' + notes).toStdString());
}

// The program's own exit code is returned, and -1 stands both for one that can't start and for one
// ended by a signal. In the last case "test" compares two equal strings and gives 0, whereas a
// shell reading those arguments would have run "exit 5".
TEST(RunAndWait, ExitCodes)
{
    EXPECT_EQ(RunAndWait(U("sh"), {U("-c"), U("exit 3")}), 3);
    EXPECT_EQ(RunAndWait(U("sh"), {U("-c"), U("exit 0")}), 0);
    EXPECT_EQ(RunAndWait(U("/no/such/program"), {}), -1);
    EXPECT_EQ(RunAndWait(U("sh"), {U("-c"), U("kill -9 $$")}), -1) << "a crash is no exit code";
    // Arguments are never read by a shell.
    EXPECT_EQ(RunAndWait(U("test"), {U("a; exit 5"), U("="), U("a; exit 5")}), 0);
}

TEST(Displayable, ByExtensionOrContentType)
{
    // Either the type or the extension is enough. The type is compared without regard to case or
    // surrounding spaces.
    EXPECT_TRUE(IsDisplayableAttachment(U("data.bin"), U("  TEXT/PLAIN ")));
    EXPECT_TRUE(IsDisplayableAttachment(U("PHOTO.JPEG"), QString()));
    EXPECT_TRUE(IsDisplayableAttachment(U("invite.ics"), U("application/octet-stream")));
    EXPECT_FALSE(IsDisplayableAttachment(U("data.bin"), U("application/octet-stream")));
    // The .html inside the name doesn't count, since .exe comes last, and this type with its
    // charset parameter doesn't help either.
    EXPECT_FALSE(IsDisplayableAttachment(U("page.html.exe"), U("text/html; charset=utf-8")));
}
