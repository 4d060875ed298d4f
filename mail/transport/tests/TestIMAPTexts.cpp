// IMAP's dates, mailbox names and keyword codes.
#include "mail/transport/CmsErrors.h"
#include "mail/transport/IMAPDates.h"
#include "mail/transport/IMAPKeywords.h"
#include "mail/transport/IMAPMailboxName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Runs the dates under a zone with summer time, whatever the machine's zone.
class IMAPDates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept for TearDown, because the environment belongs to the whole process and later tests
        // would otherwise run in Berlin time.
        Saved = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // The C library may hold on to the zone it read before; this makes it read TZ again.
        tzset();
    }
    void TearDown() override
    {
        // A variable that was not set has to be removed again: left empty, it would mean UTC
        // instead of the machine's own zone.
        if (Saved.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", Saved);
        tzset();
    }
    QByteArray Saved;
};

QString Text(TDateTime value)
{
    return DateTimeUtil::ToQDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The fallback for dates that cannot be read. 09:30:05 UTC in December is 10:30:05 in Berlin, the
// time the last two envelope cases expect.
const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 30, 5), QTimeZone::utc());

TEST_F(IMAPDates, EnvelopeDates)
{
    // The zone is taken off first and Berlin's offset at that instant added: 10:15 at -0500 is
    // 15:15 UTC and, with two hours in July, 17:15. In January only one hour is added, so 23:30
    // UTC moves to 00:30 of the next day.
    const struct {
        const char* Input;
        const char* Local;
        const char* Why;
    } cases[] = {
        {"Tue, 3 Jul 2007 10:15:00 +0200", "2007-07-03 10:15:00", "summer, same offset as Berlin then"},
        {"Tue, 3 Jul 2007 10:15:00 -0500", "2007-07-03 17:15:00", "a western zone"},
        {"3 Jul 2007 10:15:00", "2007-07-03 12:15:00", "no weekday and no zone reads as UTC"},
        {"Sat, 13 Jan 2007 23:30:00 +0000", "2007-01-14 00:30:00", "winter offset of the date's own instant"},
        {"Tue, 3 Jul 07 10:15:00 +0200", "2007-07-03 10:15:00", "two-digit year in the current century"},
        {"Date: 3 Jul 2007 10:15:00 GMT", "2007-07-03 12:15:00", "a field name before the date"},
        {"31 Feb 2007 10:00:00 +0000", "2026-12-13 10:30:05", "no such day: now"},
        {"", "2026-12-13 10:30:05", "nothing at all: now"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(ParseEnvelopeDate(c.Input, kNow)), QString::fromLatin1(c.Local)) << c.Why;
}

TEST_F(IMAPDates, InternalDates)
{
    // The offset follows the season of the date itself: 08:15 UTC is shown as 10:15 in July and as
    // 09:15 in January. With -0130, 10:15 is 11:45 UTC and so 13:45 in Berlin. Day 0, an unknown
    // month and year 0 fall back to 1, January and 1995.
    const struct {
        const char* Input;
        const char* Local;
        const char* Why;
    } cases[] = {
        {"03-Jul-2007 10:15:00 +0200", "2007-07-03 10:15:00", "08:15 UTC, local summer time"},
        {"03-Jan-2007 10:15:00 +0200", "2007-01-03 09:15:00", "08:15 UTC, local winter time"},
        {" 3-Jul-2007 10:15:00 -0130", "2007-07-03 13:45:00", "a blank-padded day, a negative half-hour zone"},
        {"00-Xyz-0000 00:00:00 +0000", "1995-01-01 01:00:00", "day, month and year defaults"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(ParseInternalDate(c.Input)), QString::fromLatin1(c.Local)) << c.Why;
    // Unlike an envelope date, an impossible internal date does not become the current time but
    // throws, and so does an hour of 25.
    EXPECT_THROW(ParseInternalDate("31-Feb-2007 10:15:00 +0000"), EmsError);
    EXPECT_THROW(ParseInternalDate("03-Jul-2007 25:15:00 +0000"), EmsError);
}

TEST(IMAPMailboxNames, BothWays)
{
    // In IMAP's modified UTF-7 "&" opens a run of base64 over UTF-16 and "-" closes it, so a plain
    // "&" is written "&-". The letter ü is 0x00FC: its sixteen bits, filled up to eighteen, split
    // into 0, 15 and 48, which are A, P and w. A comma takes the place of base64's slash.
    const struct {
        const char* Encoded;
        const char16_t* Decoded;
    } cases[] = {
        {"Entw&APw-rfe", u"Entwürfe"},
        {"&-", u"&"},
        {"Tom &- Jerry", u"Tom & Jerry"},
        {"~peter/mail/&U,BTFw-/&ZeVnLIqe-", u"~peter/mail/台北/日本語"},
        {"INBOX", u"INBOX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeMailboxName(c.Encoded), QString::fromUtf16(c.Decoded)) << c.Encoded;
        EXPECT_EQ(EncodeMailboxName(QString::fromUtf16(c.Decoded)), QByteArray(c.Encoded)) << c.Encoded;
    }
    // The asterisk is outside the alphabet. The run is skipped up to its "-", and the text around
    // it stays.
    EXPECT_EQ(DecodeMailboxName("a&AB*-b"), QStringLiteral("ab")) << "a run that does not decode is dropped";
}

TEST(IMAPMailboxNames, RunsOfAnyLength)
{
    QString name;
    // None of these characters is ASCII, so the name becomes a single run: 600 bytes of UTF-16
    // give 800 base64 characters, plus the "&" and the "-".
    for (int i = 0; i < 300; ++i)
        name += QChar(char16_t(0x4E00 + i));
    const QByteArray encoded = EncodeMailboxName(name);
    EXPECT_GT(encoded.size(), 251);
    EXPECT_EQ(DecodeMailboxName(encoded), name);
}

TEST(IMAPKeywords, EveryKeywordInMixedCase)
{
    const char* names[] = {"OK", "NO", "BAD", "Bye", "Append", "Authenticate", "7bit", "8bit", "Binary", "Base64",
        "Quoted-Printable", "NIL", "Capability", "Login", "Logout", "Noop", "Check", "Close", "Expunge", "Copy",
        "Create", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Delete",
        "Examine", "Fetch", "Full", "Fast", "All", "Envelope", "Flags", "InternalDate", "Rfc822", "Rfc822.Header",
        "Rfc822.Size", "Rfc822.Text", "Body", "BodyStructure", "BodyPeek", "UID", "\\Answered", "\\Flagged",
        "\\Deleted", "\\Seen", "\\Draft", "List", "LSub", "Inbox", "Mailbox", "Search", "Status", "\\Marked",
        "\\Noinferiors", "\\Noselect", "\\Unmarked", "Message", "Application", "Audio", "Image", "Video", "Rename",
        "Preauth", "Alert", "Parse", "PermanentFlags", "Read-Only", "Read-Write", "TryCreate", "UIDValidity",
        "Unseen", "Select", "Messages", "Recent", "UIDNext", "Store", "Exists", "IMAP4", "IMAP4rev1", "Parallel",
        "Plain", "Rich", "Html", "Partial", "Mixed", "Digest", "Octet-stream", "Alternative", "Basic", "Mpeg",
        "Gif", "Jpeg", "Text", "Multipart", "Charset", "Name", "FileName", "XUUE", "XBinhex"};
    // Paired with the names by position. The sequence leaves out 5, 51 and 91, so the code is not
    // simply the index plus one; 5 and 51 turn up in AtomForms, for AUTH= and for a BODY section
    // without a partial range.
    const int codes[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
        27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 54,
        55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81,
        82, 83, 84, 85, 86, 87, 88, 89, 90, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107,
        108, 109, 110, 111};
    // Catches a name added without its code, but not two entries that have changed places.
    static_assert(std::size(names) == 108 && std::size(codes) == 108);
    for (size_t i = 0; i < std::size(names); ++i) {
        QByteArray mixed = names[i];
        // Flips the case of every second character from the first on, so "Bye" becomes "byE".
        // Digits and signs stay as they are. The casts to uchar keep a negative char away from the
        // ctype functions.
        for (int k = 0; k < mixed.size(); k += 2)
            mixed[k] = char(std::islower(uchar(mixed[k])) ? std::toupper(uchar(mixed[k])) : std::tolower(uchar(mixed[k])));
        EXPECT_EQ(IMAPKeywordCode(mixed), codes[i]) << mixed.toStdString();
        EXPECT_EQ(IMAPKeywordCode(QByteArray(names[i]).toLower()), codes[i]) << names[i];
    }
    // Zero is the answer for an unknown word, which is why no keyword may have it as its code.
    EXPECT_EQ(IMAPKeywordCode("NOTAKEYWORD"), 0);
}

TEST(IMAPKeywords, AtomForms)
{
    // The mechanism after AUTH= keeps its case, while a BODY section is turned to capitals and
    // section 0 is called HEADER. A range such as "<1024>" changes the code from 51 to 50 and
    // gives the start. "<0>" has the same start as no range at all, so only the code tells these
    // two apart.
    const struct {
        const char* Atom;
        int Code;
        const char* Text;
        int PartialStart;
    } cases[] = {
        {"AUTH=CRAM-MD5", 5, "CRAM-MD5", 0},
        {"auth=plain", 5, "plain", 0},
        {"BODY[1.mime]", 51, "1.MIME", 0},
        {"BODY[0]", 51, "HEADER", 0},
        {"BODY[]", 51, "", 0},
        {"BODY[2]<1024>", 50, "2", 1024},
        {"BODY[TEXT]<0>", 50, "TEXT", 0},
        {"NIL", 13, "", 0},
        {"nil", 13, "", 0},
        {"FLAGS", 42, "FLAGS", 0},
        {"Sorla", 0, "Sorla", 0},
    };
    for (const auto& c : cases) {
        const TIMAPAtom atom = ClassifyIMAPAtom(c.Atom);
        EXPECT_EQ(atom.Code, c.Code) << c.Atom;
        EXPECT_EQ(atom.Text, QByteArray(c.Text)) << c.Atom;
        EXPECT_EQ(atom.PartialStart, c.PartialStart) << c.Atom;
    }
}

} // namespace
