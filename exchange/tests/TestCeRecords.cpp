// The property getters and the four records' codecs, the recurrence block,
// and file times across a summer-time change.
#include "CeDeviceFixture.h"

#include "exchange/CETools.h"

#include <QtEndian>

#include <ctime>

namespace {

// Checks how properties, records and times are turned into device form and back. The time
// conversions depend on the local zone, so the tests run as if in Berlin, one hour ahead of UTC in
// winter and two in summer, and the previous zone is put back afterwards. The records go through a
// real device folder: Append encodes, Read decodes what was stored.
class CeRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Saved = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // The C library keeps the zone it read earlier, so a changed TZ has no sure effect until
        // tzset runs.
        tzset();
        MakeDevice(Folder(), QStringLiteral("Pocket"));
    }
    void TearDown() override
    {
        // An empty value means TZ was not set. Setting it to empty text would not be the same, as
        // that selects UTC.
        if (Saved.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", Saved);
        tzset();
    }
    QString Folder() const { return Temp.filePath(QStringLiteral("device")); }

    QByteArray Saved;
    QTemporaryDir Temp;
    TCeFolderBackend Backend{[this] { return Folder(); }};
    TCeApi Api{&Backend};
};

// A property with a fixed id, for tests where the type matters. Numbers go in val, text and blocks
// in data.
TCePropVal Prop(quint16 type, quint64 val, const QByteArray& data = {})
{
    TCePropVal p;
    p.propid = (0x4000u << 16) | type;
    p.Val = val;
    p.Data = data;
    return p;
}

// The text as device bytes, with or without the closing zero: "ab" gives 6 or 4 bytes.
QByteArray Utf16(const char16_t* text, bool zero)
{
    const QString s = QString::fromUtf16(text);
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), (s.size() + (zero ? 1 : 0)) * 2);
}

TEST_F(CeRecordsTest, GettersByType)
{
    // The expected results of PropInteger, PropSmallInt and PropText. Both number getters answer
    // -1 when the type does not suit them.
    struct Case { TCePropVal p; qint64 integer; int small; const char* text; const char* why; };
    // 0xFFFB read as signed 16 bits is -5, while 0xFFFF as unsigned stays 65535. A 32-bit value
    // has no small form, so -2 gives -1 there. The text with an odd byte is 5 bytes long and
    // yields two characters.
    const Case cases[] = {
        {Prop(CEVT_I2, 0xFFFB), -5, -5, "-5", "signed 16 bits"},
        {Prop(CEVT_UI2, 0xFFFF), 65535, 65535, "65535", "unsigned 16 bits"},
        {Prop(CEVT_I4, 0xFFFFFFFE), -2, -1, "-2", "signed 32 bits: no small value"},
        {Prop(CEVT_UI4, 4000000000u), 4000000000LL, -1, "4000000000", "unsigned 32 bits"},
        {Prop(CEVT_BOOL, 1), -1, -1, "True", "boolean"},
        {Prop(CEVT_BOOL, 0), -1, -1, "False", "boolean off"},
        {Prop(CEVT_LPWSTR, 0, Utf16(u"Grüße", true)), -1, -1, "Grüße", "string"},
        {Prop(CEVT_LPWSTR, 0, Utf16(u"ab", false)), -1, -1, "ab", "device string without its zero"},
        {Prop(CEVT_LPWSTR, 0, Utf16(u"ab", false) + 'c'), -1, -1, "ab", "odd byte left over"},
        {Prop(CEVT_BLOB, 0, "notes\r\ntext"), -1, -1, "notes\r\ntext", "text block"},
        {Prop(CEVT_BLOB, 0, {}), -1, -1, "", "block of size 0"},
        {Prop(CEVT_FILETIME, 0), -1, -1, "", "no file time: a zero date"},
    };
    TCEContacts db(Api);
    for (const Case& c : cases) {
        // The getters work on the list set here, so no database has to be open.
        db.SetProps({c.p});
        EXPECT_EQ(db.PropInteger(0), c.integer) << c.why;
        EXPECT_EQ(db.PropSmallInt(0), c.small) << c.why;
        if (c.p.Type() != CEVT_FILETIME) {
            EXPECT_EQ(db.PropText(0), QString::fromUtf8(c.text)) << c.why;
        }
    }
    // The length of 4 is given because the text would otherwise end at its first zero byte. Read
    // with the lowest byte first, 2A 00 00 00 is 42.
    db.SetProps({Prop(CEVT_BLOB, 0, QByteArray("\x2A\0\0\0", 4))});
    EXPECT_EQ(db.PropBlockInt(0), 42);
    EXPECT_EQ(db.PropInteger(5), -1) << "no property 5";
}

TEST_F(CeRecordsTest, FileTimesAcrossSummerTime)
{
    struct Case { TDateTime local; int utcHour; const char* why; };
    // Noon on 28 March is 11 UTC, and on 30 March it is 10. On the days of change themselves, 3:30
    // is already past the switch: 1:30 UTC in March, 2:30 in October. The rows alternate between
    // winter and summer time.
    const Case cases[] = {
        {DateTimeUtil::EncodeDateTime(2026, 3, 28, 12, 0, 0), 11, "winter: one hour ahead"},
        {DateTimeUtil::EncodeDateTime(2026, 3, 30, 12, 0, 0), 10, "summer: two hours ahead"},
        {DateTimeUtil::EncodeDateTime(2026, 10, 26, 9, 30, 0), 8, "back in winter"},
        {DateTimeUtil::EncodeDateTime(2026, 3, 29, 3, 30, 0), 1, "just after the spring change"},
        {DateTimeUtil::EncodeDateTime(2026, 10, 25, 3, 30, 0), 2, "just after the autumn change"},
    };
    for (const Case& c : cases) {
        const quint64 ft = CeLocalToFileTime(c.local);
        // File times count steps of 100 nanoseconds from 1601, so dividing by 10000 gives
        // milliseconds.
        const QDateTime utc = QDateTime(QDate(1601, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(qint64(ft / 10000));
        EXPECT_EQ(utc.time().hour(), c.utcHour) << c.why;
        // The tolerance is in days and amounts to a little under a millisecond.
        EXPECT_NEAR(CeFileTimeToLocal(ft), c.local, 1e-8) << c.why;
    }
    // Read back in one pass, from one side of a change to the other and back.
    TCEAppointments db(Api);
    ASSERT_TRUE(db.Open());
    for (const Case& c : cases) {
        db.Record.Subject = QString::fromLatin1(c.why);
        db.Record.Start = c.local;
        ASSERT_TRUE(db.Append());
    }
    db.Close();
    ASSERT_TRUE(db.Open());
    // Each record lies on the other side of a change from the one before, so an offset kept from
    // the previous record would be an hour out.
    for (const Case& c : cases) {
        ASSERT_TRUE(db.Read()) << c.why;
        EXPECT_NEAR(db.Record.Start, c.local, 1e-8) << c.why;
        db.Next();
    }
}

TEST_F(CeRecordsTest, ContactWritesFileAsAndNeverTheMiddleName)
{
    TCEContacts db(Api);
    ASSERT_TRUE(db.Open());
    db.Record.FirstName = QStringLiteral("Ann");
    db.Record.LastName = QStringLiteral("Lee");
    db.Record.MiddleName = QStringLiteral("Q");
    db.Record.Address[5] = QStringLiteral("Main St 1");
    db.Record.Birthday = DateTimeUtil::EncodeDate(1980, 7, 1);
    ASSERT_TRUE(db.Append());
    // After Append, Props() holds what was sent, so this looks at the write itself and not at what
    // the reading makes of it.
    for (const TCePropVal& p : db.Props())
        EXPECT_NE(p.Id(), 0x4024) << "middle name written";
    db.First();
    ASSERT_TRUE(db.Read());
    // FileAs was not set above; it is put together from first and last name, in that order.
    EXPECT_EQ(db.Record.FileAs, QStringLiteral("Ann, Lee"));
    EXPECT_EQ(db.Record.Address[5], QStringLiteral("Main St 1"));
    EXPECT_EQ(db.Record.Birthday, DateTimeUtil::EncodeDate(1980, 7, 1));
    // Read has to clear the "Q" still in the record, or a name from an earlier contact would stay
    // visible.
    EXPECT_EQ(db.Record.MiddleName, QString());

    // A middle name the device holds is read.
    db.SetProps({});
    TCePropVal middle = Prop(CEVT_LPWSTR, 0, Utf16(u"Quinn", true));
    // Prop gives its fixed id, so the id of the middle name is put in afterwards.
    middle.propid = (0x4024u << 16) | CEVT_LPWSTR;
    ASSERT_EQ(Api.CeWriteRecordProps(1, db.RecordOid(), {middle}), db.RecordOid());
    ASSERT_TRUE(db.Read());
    EXPECT_EQ(db.Record.MiddleName, QStringLiteral("Quinn"));
}

TEST_F(CeRecordsTest, TaskWithoutStartTakesTheClock)
{
    TCETasks db(Api);
    ASSERT_TRUE(db.Open());
    const TDateTime now = DateTimeUtil::EncodeDateTime(2026, 5, 4, 10, 15, 0);
    // A fixed clock lets the default start be compared with a known moment.
    db.Clock = [now] { return now; };
    db.Record.Subject = QStringLiteral("Call");
    db.Record.DueDate = now - 3;
    ASSERT_TRUE(db.Append());
    db.First();
    ASSERT_TRUE(db.Read());
    EXPECT_NEAR(db.Record.StartDate, now, 1e-8);
    // The due date given was three days before now. It comes back as 14 days after the start, here
    // 18 May 10:15.
    EXPECT_NEAR(db.Record.DueDate, now + 14, 1e-8);
}

TEST_F(CeRecordsTest, AppointmentNotesOfSizeZeroReadEmpty)
{
    TCEAppointments db(Api);
    ASSERT_TRUE(db.Open());
    db.Record.Subject = QStringLiteral("Lunch");
    db.Record.Start = DateTimeUtil::EncodeDateTime(2026, 7, 1, 12, 0, 0);
    db.Record.Duration = 45;
    ASSERT_TRUE(db.Append());
    TCePropVal notes = Prop(CEVT_BLOB, 0, {});
    notes.propid = (0x0017u << 16) | CEVT_BLOB;
    // Adds the empty block by id, which leaves the other properties in place; the checks below
    // show that it does not disturb how they are read.
    Api.CeWriteRecordProps(1, db.RecordOid(), {notes});
    db.First();
    ASSERT_TRUE(db.Read());
    EXPECT_EQ(db.Record.Notes, QString());
    EXPECT_EQ(db.Record.Subject, QStringLiteral("Lunch"));
    EXPECT_EQ(db.Record.Duration, 45);
    EXPECT_NEAR(db.Record.Start, DateTimeUtil::EncodeDateTime(2026, 7, 1, 12, 0, 0), 1e-8);
}

TEST(CeRecurrence, EachKindRoundTrips)
{
    // Indexed by kind. The daily block is the shortest; a day mask adds 4 bytes, and the position
    // in the two Nth kinds another 4.
    const int sizes[] = {68, 72, 72, 76, 72, 76};
    for (int kind = rkDaily; kind <= rkYearlyNth; ++kind) {
        TCERecurrence rule;
        rule.Kind = kind;
        rule.FirstDateTime = 0x00012345;
        // The daily interval is in minutes, so 1440 means each day.
        rule.Interval = kind == rkDaily ? 1440 : 2;
        // Mask and position stay 0 for kinds whose block has no room for them; any other value
        // would be lost and the comparison with back would fail.
        rule.DayMask = kind == rkDaily ? 0 : 0x14;
        rule.Position = kind == rkMonthlyNth || kind == rkYearlyNth ? 3 : 0;
        rule.StartDate = DateTimeUtil::EncodeDate(2026, 1, 5);
        rule.EndDate = DateTimeUtil::EncodeDate(2026, 12, 28);
        // Runs through 0, 1 and 2 twice over the six kinds.
        rule.EndKind = kind % 3;
        rule.Occurrences = 10;
        rule.StartTime = 9 * 60;
        rule.EndTime = 10 * 60 + 30;
        const QByteArray block = EncodeRecurrence(rule);
        EXPECT_EQ(block.size(), sizes[kind]) << "kind " << kind;
        EXPECT_EQ(CeRecurrenceBlockSize(kind), sizes[kind]);
        TCERecurrence back;
        ASSERT_TRUE(DecodeRecurrence(block, &back)) << "kind " << kind;
        EXPECT_EQ(back, rule) << "kind " << kind;
        // A block one byte short must be refused, so the length is checked against the kind.
        EXPECT_FALSE(DecodeRecurrence(block.left(block.size() - 1), &back)) << "short block, kind " << kind;
    }
}

// Every second week on Monday and Wednesday, 9:00 to 10:30, from 5 January
// 2026 for ten occurrences, laid out field by field.
TEST(CeRecurrence, HandMadeWeeklyBlock)
{
    QByteArray block;
    // Both helpers write the lowest byte first, whatever the machine's own order is.
    const auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); block.append(b, 2); };
    const auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); block.append(b, 4); };
    u16(0x3004); u16(0x3004);           // reader, writer
    u16(0x200B); u16(1); u16(0);        // weekly, week pattern, calendar
    u32(0x00010002);                    // first date-time, halves swapped
    u32(2); u32(0);                     // every 2 weeks, not sliding
    // Sunday is bit 0, so Monday is 2 and Wednesday 8, together 0x0A.
    u32(0x0A);                          // Monday and Wednesday
    u32(0x2022); u32(10); u32(1);       // after 10 occurrences, week from Monday
    u32(0); u32(0);                     // no deleted or changed instances
    // Dates are stored as minutes since 1601; the times further down, 540 and 630, are minutes
    // after midnight.
    const qint64 jan5 = CeDateTimeToMinutes(DateTimeUtil::EncodeDate(2026, 1, 5));
    u32(quint32(jan5)); u32(0x5AE980DF);
    u32(0x3005); u32(0x3005);
    u32(540); u32(630);
    u16(0);
    // Five 16-bit fields, fifteen of 32 bits and a last one of 16 make 10 + 60 + 2 bytes. A field
    // left out above shows here and not as a puzzling decode failure.
    ASSERT_EQ(block.size(), 72);
    TCERecurrence rule;
    ASSERT_TRUE(DecodeRecurrence(block, &rule));
    EXPECT_EQ(rule.Kind, rkWeekly);
    // The stored 0x00010002 with its halves exchanged.
    EXPECT_EQ(rule.FirstDateTime, 0x00020001u);
    EXPECT_EQ(rule.Interval, 2u);
    EXPECT_EQ(rule.DayMask, 0x0Au);
    EXPECT_EQ(rule.EndKind, 1);
    EXPECT_EQ(rule.Occurrences, 10u);
    EXPECT_EQ(rule.StartDate, DateTimeUtil::EncodeDate(2026, 1, 5));
    EXPECT_EQ(rule.StartTime, 540);
    EXPECT_EQ(rule.EndTime, 630);
}

TEST(CeRecurrence, UnknownVersionOrTinyBlockRefused)
{
    TCERecurrence rule;
    EXPECT_FALSE(DecodeRecurrence(QByteArray(), &rule));
    // 80 bytes are more than the longest kind needs, so it is the content and not the length that
    // gets this block refused.
    EXPECT_FALSE(DecodeRecurrence(QByteArray(80, '\0'), &rule));
    QByteArray daily = EncodeRecurrence(TCERecurrence{});
    // Changes one byte of the version at the start of an otherwise valid block.
    daily[0] = 0x05;
    EXPECT_FALSE(DecodeRecurrence(daily, &rule));
}

TEST(CeConversions, MinutesSince1601AndHalves)
{
    EXPECT_EQ(CeDateTimeToMinutes(DateTimeUtil::EncodeDate(1601, 1, 1)), 0);
    EXPECT_EQ(CeDateTimeToMinutes(DateTimeUtil::EncodeDateTime(1601, 1, 2, 1, 30, 0)), 1440 + 90);
    // The remainder is the minute of the day, 10 * 60 + 30. The 59 seconds are dropped, not
    // rounded up, and the summer-time change on this date does not shift the result.
    EXPECT_EQ(CeDateTimeToMinutes(DateTimeUtil::EncodeDateTime(2026, 3, 29, 10, 30, 59)) % 1440, 630);
    const TDateTime t = DateTimeUtil::EncodeDateTime(2026, 3, 29, 23, 59, 0);
    EXPECT_NEAR(CeMinutesToDateTime(CeDateTimeToMinutes(t)), t, 1e-9);
    EXPECT_EQ(CeSwapHalves(0x12345678u), 0x56781234u);
    TCeGuid guid;
    CeSetInvalidGuid(guid);
    EXPECT_FALSE(CeIsValidGuid(guid));
    // Reuses the guid just made invalid, which shows that setting the system one overwrites that
    // mark.
    CeSetSystemGuid(guid);
    EXPECT_TRUE(CeIsValidGuid(guid));
}

} // namespace
