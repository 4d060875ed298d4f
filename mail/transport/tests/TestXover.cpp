// Overview lines of a news server.
#include "mail/transport/CmsXover.h"

#include <gtest/gtest.h>

namespace {

// The value is rendered as UTC, so the expected text does not depend on the time zone of the
// machine running the test.
QString DateText(TDateTime value)
{
    return DateTimeUtil::ToQDateTime(value, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TEST(XoverLine, Fields)
{
    const TXoverLine full = ParseXoverLine(
        "3000\tRe: hello\t\b\tA <a@b.test>\tTue, 3 Jul 2007 10:15:00 +0200\t<id@x>\t<p@x>\t1234\t17\tXref: h g:3000");
    EXPECT_EQ(full.ArticleNumber, 3000);
    EXPECT_EQ(full.Subject, "Re: hello") << "tab, backspace, tab is one tab";
    EXPECT_EQ(full.From, "A <a@b.test>");
    // The line says 10:15 at +0200 and the test expects 10:15, not 08:15: Date keeps the clock
    // time as written, and the offset is held apart in ZoneMinutes as 2 * 60 = 120.
    EXPECT_EQ(DateText(full.Date), QStringLiteral("2007-07-03 10:15:00"));
    EXPECT_EQ(full.ZoneMinutes, 120);
    EXPECT_EQ(full.MessageId, "<id@x>");
    EXPECT_EQ(full.References, "<p@x>");
    EXPECT_EQ(full.ByteCount, 1234);
    EXPECT_EQ(full.LineCount, 17);
    EXPECT_EQ(full.ExtraData, "Xref: h g:3000");

    const TXoverLine five = ParseXoverLine("7\tsubject\tfrom\t3 Jul 2007 10:15:00\t<id@x>");
    EXPECT_EQ(five.MessageId, "<id@x>");
    EXPECT_TRUE(five.References.isEmpty());
    EXPECT_EQ(five.ByteCount, 0);
    EXPECT_EQ(five.LineCount, 0);
    EXPECT_EQ(five.ZoneMinutes, -1) << "no zone";

    // Text that is no number reads as 0. ZoneMinutes is 0 here because GMT is a zone with no
    // offset, which differs from the -1 for a date without a zone.
    const TXoverLine bad = ParseXoverLine(" x1 \ts\tf\tTue, 3 Jul 2007 10:15:00 GMT\t<i>\t\tmany\t-\t");
    EXPECT_EQ(bad.ArticleNumber, 0);
    EXPECT_EQ(bad.ByteCount, 0);
    EXPECT_EQ(bad.LineCount, 0);
    EXPECT_EQ(bad.ZoneMinutes, 0);
    EXPECT_TRUE(bad.ExtraData.isEmpty());

    const TXoverLine empty = ParseXoverLine("");
    EXPECT_EQ(empty.ArticleNumber, 0);
    EXPECT_EQ(empty.ZoneMinutes, -1);
}

} // namespace
