#include "foundation/CDateTime.h"
#include "foundation/CRandom.h"
#include "foundation/tests/support/ZoneScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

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

// The run-wide conversion must give UtcToLocal's exact value for every
// instant: in zones with and without daylight saving, half-hour and negative
// saving, a skipped day, a rule given as text, at each side of a change and
// in any order (the sort feeds instants as the list holds them).
TEST(DateTime, LocalTimesEqualTheLookupPerInstant)
{
    const char* const zones[] = {"Europe/Berlin",  "America/New_York",      "Australia/Lord_Howe",
                                 "Asia/Kolkata",   "America/Sao_Paulo",     "Pacific/Apia",
                                 "Europe/Dublin",  "EST5EDT,M3.2.0,M11.1.0", "UTC",
                                 "<-03>3"};
    const double second = 1.0 / 86400;
    std::vector<TDateTime> instants;
    // Every seven minutes across the spring and autumn changes of 2024 and 2011.
    for (const TDateTime from : {EncodeDate(2024, 3, 8), EncodeDate(2024, 10, 25), EncodeDate(2011, 12, 28)})
        for (int step = 0; step < 4 * 24 * 60 / 7; ++step)
            instants.push_back(from + step * 7.0 / 1440);
    // Each side of the instants a change may fall on, to the second.
    for (int hour = 0; hour < 24; ++hour)
        for (const double edge : {-second, 0.0, second, 0.5 * second})
            instants.push_back(EncodeDateTime(2024, 3, 31, hour, 0, 0) + edge);
    SorlaRandom::RandSeed() = 7;
    for (int i = 0; i < 3000; ++i) // 1900 to 2100, in no order
        instants.push_back(EncodeDate(1900, 1, 1) + SorlaRandom::Random(73000) + SorlaRandom::Random(86400) * second);
    for (const TDateTime odd : {-1.25, 0.0, 1e7, -1e7})
        instants.push_back(odd);
    for (const char* zone : zones) {
        TZoneScope scope(zone);
        TLocalTimes times;
        for (const TDateTime utc : instants) {
            const TDateTime expected = UtcToLocal(utc);
            ASSERT_EQ(times.UtcToLocal(utc), expected)
                << zone << " at " << ToQDateTime(utc, QTimeZone::utc()).toString(Qt::ISODate).toStdString();
        }
    }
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

// Threads drawing at once take the sequence's steps between them: together
// they draw what one thread would, no step twice and none lost.
TEST(Random, ThreadsDrawingAtOnceShareTheSequence)
{
    constexpr int kThreads = 4;
    constexpr int kDraws = 200000;
    SorlaRandom::RandSeed() = 77;
    std::vector<uint32_t> expected;
    for (int i = 0; i < kThreads * kDraws; ++i)
        expected.push_back(SorlaRandom::Random(0xFFFFFFFFu));
    SorlaRandom::RandSeed() = 77;
    std::vector<std::vector<uint32_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (auto& mine : drawn)
        threads.emplace_back([&mine] {
            for (int i = 0; i < kDraws; ++i)
                mine.push_back(SorlaRandom::Random(0xFFFFFFFFu));
        });
    for (auto& thread : threads)
        thread.join();
    std::vector<uint32_t> all;
    for (const auto& mine : drawn)
        all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(all == expected) << "a step drawn twice or lost";
}
