// The token table against a plain map: what was inserted or added and not
// erased is found with its count and spelling, whatever erasing, regrowing
// and clearing happened in between.
#include "automation/BayesTable.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

struct TModelEntry {
    QByteArray Spelling;
    float Count;
};

void ExpectSameAs(const TBayesTable& table, const std::map<QByteArray, TModelEntry>& model, int step)
{
    ASSERT_EQ(table.Size(), int(model.size())) << "after step " << step;
    for (const auto& [key, entry] : model) {
        const TBayesTable::TEntry* found = table.Find(key, TBayesTable::Hash(key));
        ASSERT_TRUE(found) << key.constData() << " lost after step " << step;
        EXPECT_EQ(found->Count, entry.Count) << key.constData();
        EXPECT_EQ(TBayesTable::Spelling(*found), entry.Spelling) << key.constData();
    }
    std::map<QByteArray, float> visited;
    table.ForEach([&](const TBayesTable::TEntry& entry) {
        visited[TBayesTable::Key(entry).toByteArray()] = entry.Count;
    });
    ASSERT_EQ(visited.size(), model.size()) << "after step " << step;
}

// Every byte of a key counts, wherever it stands and whatever the length:
// keys one byte apart, and keys that only add a NUL byte, hash apart, and
// they spread over the low bits a table's slot is chosen by.
TEST(BayesTable, EveryByteOfAKeyMovesItsHash)
{
    std::set<size_t> hashes;
    std::set<size_t> slots;
    size_t keys = 0;
    for (int length = 0; length <= 40; ++length) {
        const QByteArray base(length, 'a');
        for (const QByteArray& key : QByteArrayList{base, QByteArray(base).append('\0')}) {
            hashes.insert(TBayesTable::Hash(key));
            ++keys;
        }
        for (int at = 0; at < length; ++at) {
            QByteArray key = base;
            key[at] = 'b';
            hashes.insert(TBayesTable::Hash(key));
            slots.insert(TBayesTable::Hash(key) & 0xFFF);
            ++keys;
        }
    }
    EXPECT_EQ(hashes.size(), keys);
    EXPECT_GT(slots.size(), 650u) << "820 keys in 4096 slots: about 740 expected";
}

// Keys alike or one byte apart, at every place of every length up to past
// two words, compare as memcmp has them.
TEST(BayesTable, SameBytesAnswersAsMemcmp)
{
    for (int length = 0; length <= 20; ++length) {
        const QByteArray key(length, 'k');
        EXPECT_TRUE(TBayesTable::SameBytes(key.constData(), QByteArray(key).constData(), size_t(length))) << length;
        for (int at = 0; at < length; ++at) {
            QByteArray other = key;
            other[at] = 'K';
            EXPECT_FALSE(TBayesTable::SameBytes(key.constData(), other.constData(), size_t(length)))
                << "length " << length << ", byte " << at;
        }
    }
}

TEST(BayesTable, AgreesWithAMapThroughInsertsErasesAndClears)
{
    // Few keys in a table that starts small: long probe runs, many erasures
    // inside them, regrowth and rebuilds that drop erased records.
    std::mt19937 random(5);
    const auto keyOf = [](int n) -> QByteArray {
        // Lengths 1 to 70: short keys beside ones past a folding buffer.
        return "k" + QByteArray(n % 70, char('a' + n % 26)) + QByteArray::number(n);
    };
    TBayesTable table;
    std::map<QByteArray, TModelEntry> model;
    for (int step = 0; step < 20000; ++step) {
        const QByteArray key = keyOf(int(random() % 600));
        const size_t hash = TBayesTable::Hash(key);
        TBayesTable::TEntry* found = table.Find(key, hash);
        ASSERT_EQ(found != nullptr, model.count(key) == 1) << key.constData() << " at step " << step;
        const unsigned action = random() % 10;
        if (action < 5 && !found) {
            const QByteArray spelling = random() % 2 ? key : key.toUpper();
            const float count = float(1 + random() % 9);
            // Adding to a missing key makes its entry as inserting does.
            if (random() % 2)
                table.Insert(key, spelling, hash, count);
            else
                table.Add(key, spelling, hash, count);
            model[key] = {spelling, table.Find(key, hash)->Count};
        } else if (action < 5) {
            // Adding to a present key keeps its first spelling.
            if (random() % 2)
                found->Count += 1;
            else
                table.Add(key, "other", hash, 1);
            model[key].Count += 1;
        } else if (action < 9 && found) {
            table.Erase(*found);
            model.erase(key);
        } else if (action == 9 && random() % 500 == 0) {
            table.Clear();
            model.clear();
        }
        if (step % 997 == 0)
            ExpectSameAs(table, model, step);
    }
    ExpectSameAs(table, model, -1);
}

// Keys that share a hash, as tokens from outside may, share a tag and a
// probe run: each keeps its own entry, found by its bytes, through growth,
// erasure and regrowth alike.
TEST(BayesTable, KeysOfOneHashStayApart)
{
    const size_t hash = 0x5A5A5A5A12345678ULL;
    TBayesTable table;
    std::map<QByteArray, float> model;
    const auto expectSame = [&](int step) {
        ASSERT_EQ(table.Size(), int(model.size())) << "after step " << step;
        for (const auto& [key, count] : model) {
            const TBayesTable::TEntry* found = table.Find(key, hash);
            ASSERT_TRUE(found) << key.constData() << " lost after step " << step;
            EXPECT_EQ(TBayesTable::Key(*found), key) << "after step " << step;
            EXPECT_EQ(found->Count, count) << key.constData();
        }
    };
    // Same length, one byte apart; and keys that only grow by a byte.
    QByteArrayList keys;
    for (int n = 0; n < 40; ++n)
        keys << "key" + QByteArray(1, char('a' + n % 26)) + QByteArray::number(n / 26) << QByteArray(n, 'k');
    for (const QByteArray& key : keys) {
        table.Add(key, key, hash, 1);
        model[key] = 1;
    }
    expectSame(0);
    for (qsizetype i = 0; i < keys.size(); i += 3) {
        table.Erase(*table.Find(keys[i], hash));
        model.erase(keys[i]);
    }
    expectSame(1);
    for (const QByteArray& key : keys) {
        table.Add(key, key, hash, 2);
        model[key] += 2;
    }
    expectSame(2);
}

} // namespace
