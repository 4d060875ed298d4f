// The controller's events: "events.ini" loaded at start, walked by the event
// engine, saved with the other data when a run or an edit changed it.
#pragma once
#include "automation/CEvents.h"
#include "shell/IEvents.h"

class TFrmMain;

class TEventsService final : public IEvents {
public:
    TtwEvents List;

    // An event that can never come due is told to the controller's debug
    // log; none: unbound.
    void Bind(TFrmMain* main);

    void InitEvents(const QString& fileName) override;
    int Count() const override { return List.Count(); }
    TEventInfo Event(int index) const override;
    bool IsDue(int index, TDateTime now) override { return List.IsDue(index, now); }
    void RemoveFired() override { List.RemoveFired(); }
    bool SaveIfChanged(QString* error) override;
};

TEventInfo EventInfoOf(const TtwEvent& event);
