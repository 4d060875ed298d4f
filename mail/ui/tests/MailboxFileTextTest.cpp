// The controller's services on raw mailbox files.
#include "mail/ui/CMailboxFileText.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks three functions on raw mailbox text: one counts the messages in a file, one extracts
// lines of a message, and one trims empty lines from the top of a list. The first two tests write
// this text to a temporary folder and pass its path. It holds three separator lines and two that
// only look like them, ">From " and "From:".
const QByteArray kMbox = "From a@example.org Mon Dec 14 10:00:00 2026\r\nSubject: one\r\n\r\nbody one\r\n"
                         ">From quoted in the body\r\n"
                         "From b@example.org Mon Dec 14 10:01:00 2026\r\nSubject: two\r\n\r\nbody two\r\n"
                         "From c@example.org Mon Dec 14 10:02:00 2026\r\nSubject: three\r\n\r\nFrom: not a separator\r\n";

// The file name is fixed, so a second call for the same folder replaces the text. The file is
// closed on return, before the path is used.
QString Write(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("box.mbx"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

} // namespace

TEST(MailboxFileText, FindLastIndexCountsAsGrepDoes)
{
    QTemporaryDir dir;
    const QString path = Write(dir, kMbox);
    QProcess grep;
    grep.start(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("^From "), path});
    ASSERT_TRUE(grep.waitForFinished());
    // Starts at a value no count can have, so a function that left it alone would fail.
    int count = -1;
    FindLastIndex(count, path);
    EXPECT_EQ(count, grep.readAllStandardOutput().trimmed().toInt());
    EXPECT_EQ(count, 3);
    // The count is 3 at this point, so a missing file has to set it to 0.
    FindLastIndex(count, dir.filePath(QStringLiteral("missing.mbx")));
    EXPECT_EQ(count, 0);
}

TEST(MailboxFileText, ExtractLinesByNumberAndByRange)
{
    QTemporaryDir dir;
    const QString path = Write(dir, kMbox);
    QByteArrayList lines{"old"};
    ASSERT_TRUE(ExtractLines1(2, 0, path, lines, -1));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains("Subject: two"));
    EXPECT_FALSE(lines.contains("old"));
    ASSERT_TRUE(ExtractLines1(0, 0, path, lines, 20));
    EXPECT_EQ(lines, QByteArrayList{"From a@example.org M"});
    // The file holds three messages, so there is no ninth and the call reports failure.
    EXPECT_FALSE(ExtractLines1(9, 0, path, lines, -1));
}

TEST(MailboxFileText, StripMsgTopKeepsOneLine)
{
    struct TCase {
        QByteArrayList in, out;
        const char* why;
    };
    // Empty lines go from the top only, and the last remaining line is kept even if it is empty.
    const TCase cases[] = {
        {{"", "", ""}, {""}, "three empty lines leave one"},
        {{"", "text", ""}, {"text", ""}, "only the top goes"},
        {{}, {}, "nothing stays nothing"},
    };
    for (const TCase& c : cases) {
        QByteArrayList lines = c.in;
        StripMsgTop(lines);
        EXPECT_EQ(lines, c.out) << c.why;
    }
}
