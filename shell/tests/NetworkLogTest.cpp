/*
 * Checks how log lines are added, trimmed, escaped and given headings, and how a sender's name is
 * split into first and last name. The log is a plain string list owned by the caller:
 * AppendToNetworkLog cuts it to the limit it is passed, and TControllerLog writes into the list it
 * was built on. Trimming takes lines from the front, so the newest stay at the back.
 */
#include "shell/CNetworkLog.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// A fixed time, handed to ErrorLevel, keeps the headings independent of the clock.
const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 20));

TEST(NetworkLog, EachWriterTrimsToItsOwnLimitFromTheStart)
{
    for (int limit : {NetworkLogLimit::ProgressWindow, NetworkLogLimit::Controller, NetworkLogLimit::SendThread}) {
        // The numbers 0 to limit + 36 go in, so the first 37 must fall out and 37 becomes the
        // front.
        QStringList log;
        for (int i = 0; i < limit + 37; ++i)
            AppendToNetworkLog(log, {QString::number(i)}, limit);
        ASSERT_EQ(log.size(), limit);
        EXPECT_EQ(log.front(), QString::number(37));
        EXPECT_EQ(log.back(), QString::number(limit + 36));
    }
    QStringList log;
    // One call may bring more lines than the limit allows; of three with limit 2 the first is
    // lost.
    AppendToNetworkLog(log, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 2);
    EXPECT_EQ(log, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(NetworkLog, OutsideTextIsEscaped)
{
    EXPECT_EQ(LogText(QStringLiteral("<script>\"x\" & y")), QStringLiteral("&lt;script&gt;&quot;x&quot; &amp; y"));
}

TEST(ControllerLog, LevelsWriteTheirHeadingsAndText)
{
    // Formatted with the system locale, as the headings are, so the expected text fits whatever
    // locale the tests run under.
    const QString stamp = QLocale::system().toString(kNow, QLocale::ShortFormat);
    // Levels 0 to 2 give two lines, a heading with the time and the text; level 3 gives a single
    // list item without a time.
    struct Case {
        int level;
        QStringList lines;
    } cases[] = {
        {0, {"<br><font size=\"+1\" color=\"#000000\">" + stamp + "</font><br>", "hello<br>"}},
        {1, {"<br><font size=\"+1\" color=\"#006600\">Progress on " + stamp + "</font><br>", "hello<br>"}},
        {2, {"<br><font size=\"+1\" color=\"#660000\">Error on " + stamp + "</font><br>", "hello<br>"}},
        {3, {"<ul><li><b>hello</b></ul><br>"}},
    };
    for (const Case& c : cases) {
        QStringList lines;
        TControllerLog log(lines);
        EXPECT_EQ(log.ErrorLevel(c.level, QStringLiteral("hello"), kNow), c.level);
        EXPECT_EQ(lines, c.lines) << c.level;
    }
}

TEST(ControllerLog, WithoutTextOnlyTheLevelIsStored)
{
    QStringList lines;
    TControllerLog log(lines);
    EXPECT_EQ(log.ErrorLevel(2), 2);
    EXPECT_EQ(log.Level(), 2);
    EXPECT_TRUE(lines.isEmpty());
}

TEST(ControllerLog, SixHundredCallsLeaveFiveHundredLinesNewestLast)
{
    QStringList lines;
    TControllerLog log(lines);
    // Each call adds a heading and a text, 1200 lines in all, so the 500 left are those of the
    // last 250 calls.
    for (int i = 0; i < 600; ++i)
        log.ErrorLevel(0, QStringLiteral("line %1").arg(i), kNow);
    ASSERT_EQ(lines.size(), 500);
    EXPECT_EQ(lines.back(), QStringLiteral("line 599<br>"));
}

TEST(GetFirstLast, SplitsNamesAndAddresses)
{
    // last0 is what the last name holds before the call, since a last name already there is kept.
    struct Case {
        const char* name;
        const char* last0;
        const char* first;
        const char* last;
    } cases[] = {
        {"john@example.com", "", "john", ""},
        {"@example.com", "", "@example.com", ""},
        {"  Anna  ", "", "", "Anna"}, // text before the first blank is the first name
        {"Anna Maria Berg", "", "Anna", "Berg"},
        {"Anna Maria Berg ", "", "Anna", "Berg"},
        {"Anna Berg", "Kept", "Anna", "Kept"}, // last only written while empty
        {"Single", "Kept", "Single", "Kept"},
    };
    for (const Case& c : cases) {
        QString first, last = QString::fromUtf8(c.last0);
        GetFirstLast(QString::fromUtf8(c.name), first, last);
        EXPECT_EQ(first, QString::fromUtf8(c.first)) << c.name;
        EXPECT_EQ(last, QString::fromUtf8(c.last)) << c.name;
    }
}

} // namespace
