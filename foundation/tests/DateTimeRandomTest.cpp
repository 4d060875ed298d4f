#include "foundation/CDateTime.h"
#include "foundation/CRandom.h"

#include <gtest/gtest.h>

using namespace DateTimeUtil;

TEST(DateTime, KnownDaysAndFractions)
{
    const QTimeZone utc = QTimeZone::utc();
    struct Case { QDateTime when; double days; };
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0), utc), 0.0},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0), utc), 36526.0},
        {QDateTime(QDate(2000, 1, 1), QTime(18, 0), utc), 36526.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0), utc), -1.25},
        {QDateTime(QDate(1800, 1, 1), QTime(12, 0), utc), -36522.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(FromQDateTime(c.when), c.days) << c.when.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(ToQDateTime(c.days, utc), c.when) << c.days;
    }
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 18, 0, 0), 36526.75);
    EXPECT_EQ(DatePart(-1.25), -1);
    EXPECT_DOUBLE_EQ(TimePart(-1.25), 0.25);
}

TEST(DateTime, ZoneConversionUsesTheInstantsOwnOffset)
{
    // Berlin is UTC+1 in January and UTC+2 in July: one start-up bias would be wrong for one of them.
    QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), berlin);
    QDateTime summer(QDate(2024, 7, 15), QTime(12, 0), berlin);
    EXPECT_EQ(winter.toUTC().time(), QTime(11, 0));
    EXPECT_EQ(summer.toUTC().time(), QTime(10, 0));
    TDateTime local = FromQDateTime(summer);
    EXPECT_EQ(ToQDateTime(local, berlin).toUTC(), summer.toUTC());
    TDateTime there = UtcToLocal(LocalToUtc(local));
    EXPECT_NEAR(there, local, 1e-9);
}

TEST(Random, SequenceIsFixed)
{
    // The cipher's key stream depends on this exact recurrence.
    SorlaRandom::RandSeed() = 0;
    EXPECT_EQ(SorlaRandom::Random(1000), 0u);          // S = 1
    EXPECT_EQ(SorlaRandom::RandSeed(), 1u);
    EXPECT_EQ(SorlaRandom::Random(0x80000000u), 134775814u >> 1); // S = 134775814
    EXPECT_EQ(SorlaRandom::RandSeed(), 134775814u);
    SorlaRandom::RandSeed() = 0xFFFFFFFFu;
    SorlaRandom::Random(10);
    EXPECT_EQ(SorlaRandom::RandSeed(), static_cast<uint32_t>(0xFFFFFFFFull * 134775813ull + 1ull));
}
