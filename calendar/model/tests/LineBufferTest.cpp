#include "calendar/model/CtwLineBuffer.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <map>

// Random inserts, erases and overwrites at places near and far from the last
// edit keep the same lines as a plain list, and every line's slot, followed
// through the moves the buffer reports, still holds that line.
TEST(LineBuffer, EditsAnywhereKeepTheLinesOfAPlainListAndTheirSlots)
{
    QRandomGenerator random(11);
    TtwLineBuffer buffer;
    std::map<qsizetype, QByteArray> tracked; // slot -> the line put there
    buffer.OnMoved = [&tracked](qsizetype from, qsizetype to) {
        if (const auto found = tracked.find(from); found != tracked.end()) {
            const QByteArray line = found->second;
            tracked.erase(found);
            tracked[to] = line;
        }
    };
    buffer.OnRelaid = [&tracked] { tracked.clear(); };
    buffer.Assign({"a", "b", "c"});
    QByteArrayList model{"a", "b", "c"};
    for (int step = 0; step < 4000; ++step) {
        const qsizetype at = random.bounded(int(model.size()) + 1);
        const QByteArray line = QByteArray::number(step);
        switch (random.bounded(4)) {
        case 0:
        case 1:
            buffer.Insert(at, line);
            model.insert(at, line);
            tracked[buffer.Slot(at)] = line;
            break;
        case 2:
            if (at < model.size()) {
                const qsizetype end = std::min(model.size(), at + 1 + random.bounded(3));
                for (qsizetype i = at; i < end; ++i)
                    tracked.erase(buffer.Slot(i));
                buffer.Erase(at, end);
                model.remove(at, end - at);
            }
            break;
        default:
            if (at < model.size()) {
                buffer.Set(at, line);
                model[at] = line;
                tracked[buffer.Slot(at)] = line;
            }
        }
        ASSERT_EQ(buffer.size(), model.size()) << step;
        for (const auto& [slot, text] : tracked)
            ASSERT_EQ(buffer.at(buffer.LineOfSlot(slot)), text) << step;
    }
    EXPECT_EQ(buffer.ToList(), model);
    buffer.Append("end");
    EXPECT_EQ(buffer.last(), "end");
}
