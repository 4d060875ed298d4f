// A list of scheduled events in memory: what the engine needs until the
// events subsystem binds its own list.
#pragma once
#include "shell/IEvents.h"

#include <vector>

struct TPlainEvent {
    TEventInfo Info;
    // When a timed event is due next.
    TDateTime NextTime = 0;
    // Days between runs; 0 runs once.
    double RepeatDays = 0;
    bool Fired = false;
};

class TPlainEventList final : public IEvents {
public:
    std::vector<TPlainEvent> Items;
    QString FileName;

    void InitEvents(const QString& fileName) override { FileName = fileName; }
    int Count() const override { return int(Items.size()); }
    TEventInfo Event(int index) const override { return Items.at(size_t(index)).Info; }
    bool IsDue(int index, TDateTime now) override;
    void RemoveFired() override;
    bool SaveIfChanged(QString*) override { return true; }
};
