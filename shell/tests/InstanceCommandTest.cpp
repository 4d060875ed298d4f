// Which command text a later start sends for its arguments.
#include "shell/CInstanceCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs BuildInstanceCommand over a table of argument lists and compares each result, character for
// character, with the one line of text expected. A switch such as "-M" or "/eml" selects a
// command, and its address or file is appended; arguments without a usable switch become either a
// list of quoted absolute file names or plain "/show". The table is built at run time because some
// expected texts hold the working directory and a file created for the test.
TEST(InstanceCommand, TextForTheArguments)
{
    QTemporaryDir dir;
    // Relative names are expected to resolve against the test's working directory, so "msg.eml"
    // must come back as this prefix plus "msg.eml".
    const QString here = QDir::currentPath() + u'/';
    // An absolute path starts with "/", just as a switch does. The file has to exist on disk
    // before the call for its row to show that such an argument is taken as a file.
    const QString existing = dir.filePath("report 2024.pdf");
    QFile(existing).open(QIODevice::WriteOnly);
    struct {
        // The program name is not part of the list: the first entry is already the switch or file.
        QStringList arguments;
        QString command;
        const char* why;
    } const cases[] = {
        {{}, "/show", "no arguments"},
        {{"/ReInstallMailer"}, "/reinstallmailer /nosplash", "any letter case"},
        {{"-hideiconscommand"}, "/hideiconscommand /nosplash", "dash form"},
        {{"/showiconscommand", "x"}, "/showiconscommand /nosplash", "extra arguments ignored"},
        {{"/m", "a@example.org"}, "/m a@example.org", "address"},
        {{"-M", "mailto:a@example.org?subject=Hi"}, "/m mailto:a@example.org?subject=Hi", "upper case switch"},
        {{"/Mx", "a@example.org"}, "/show", "not a switch: holds a slash"},
        {{"/m"}, "/show", "no address"},
        {{"/eml", "msg.eml"}, "/eml " + here + "msg.eml", "file made absolute"},
        {{"-EDIT", "/tmp/draft.eml"}, "/edit /tmp/draft.eml", "absolute file kept"},
        {{"/r", "script.tav"}, "/r " + here + "script.tav", "script"},
        {{"/Edit", "x.eml"}, "/show", "mixed case is not the switch"},
        {{"/SaveAllAndWait"}, "/SaveAllAndWait", "as typed"},
        {{"/restorefromwait"}, "/restorefromwait", "as typed"},
        {{"a b.txt", "c,d.txt"}, "\"" + here + "a b.txt\", \"" + here + "c,d.txt\"", "plain files quoted"},
        {{existing}, "\"" + existing + "\"", "an absolute existing file is a file"},
        {{"say \"hi\".txt"}, "\"" + here + "say \"\"hi\"\".txt\"", "quotes doubled for comma text"},
        {{"/debug"}, "/show", "other switches"},
        {{"/c"}, "/checkmail", "a scheduled check reaches the running program"},
        {{"-S", "/q"}, "/sendqueued", "send queued; its quit stays with the later start"},
        {{"/cs"}, "/show", "not the check switch"},
        {{"/nntp", "news:comp.lang"}, "/nntp news:comp.lang", "a news address of the desktop's handler"},
        {{"/nntp"}, "/show", "no news address"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildInstanceCommand(c.arguments), c.command) << c.why;
}

} // namespace
