/*
 * Passes requests and range loads from the calendar to the handlers the program installs, and
 * decides when they may pass. While a load runs, FLoading is set, so requests that its handlers
 * raise through DataAction are dropped rather than sent back to storage. Design mode stops
 * initialisation, requests and loads alike.
 */
#include "calendar/model/CvdDataAction.h"

namespace {

// Puts a flag back on every way out of a scope, exceptions included.
class TRestoreFlag {
public:
    // Takes the flag's value before LoadData raises it, so a load started inside another puts back
    // true and the outer one still blocks requests.
    TRestoreFlag(bool& flag) : FFlag(flag), FValue(flag) {}
    ~TRestoreFlag() { FFlag = FValue; }

private:
    bool& FFlag;
    bool FValue;
};

} // namespace

TvdDataAction::TvdDataAction() = default;

void TvdDataAction::Assign(const TvdDataAction& source)
{
    OnInitData = source.OnInitData;
    OnLoadData = source.OnLoadData;
    OnDataAction = source.OnDataAction;
}

void TvdDataAction::Loaded()
{
    InitData(this);
}

void TvdDataAction::InitData(TvdPersistent* sender)
{
    if (Active && !FDesigning && OnInitData)
        OnInitData(sender);
}

bool TvdDataAction::CanDataAction() const
{
    return Active && !FLoading && !FDesigning;
}

// A blocked request, or one without a handler, leaves success as the caller set it.
void TvdDataAction::DataAction(TvdPersistent* sender, TvdDataActionVerb verb, bool& success)
{
    if (CanDataAction() && OnDataAction)
        OnDataAction(sender, verb, success);
}

void TvdDataAction::LoadData(TvdPersistent* sender, const QVariant& startRange, const QVariant& endRange, bool& success)
{
    if (FDesigning)
        return;
    TRestoreFlag restore(FLoading);
    bool allow = true;
    FLoading = true;
    DoBeforeLoadData(sender, startRange, endRange, allow);
    // A refusal reaches the caller as success false, and neither the load nor the after-load
    // handler runs.
    success = allow;
    if (!allow)
        return;
    if (OnLoadData)
        OnLoadData(sender, startRange, endRange, success);
    // Runs even when OnLoadData reported failure, and still under FLoading, so requests raised
    // here are dropped too.
    DoAfterLoadData(sender);
}

void TvdDataAction::DoBeforeLoadData(TvdPersistent* sender, const QVariant& startRange, const QVariant& endRange,
                                     bool& allow)
{
    if (FHostWindow && FRepaintHost)
        FRepaintHost(FHostWindow);
    if (OnBeforeLoadData)
        OnBeforeLoadData(sender, startRange, endRange, allow);
}

void TvdDataAction::DoAfterLoadData(TvdPersistent* sender)
{
    if (OnAfterLoadData)
        OnAfterLoadData(sender);
}

void TvdDataAction::NotifyDeletions(TvdPersistent* sender)
{
    bool success = true;
    DataAction(sender, davCollectionDeleted, success);
}

void TvdDataAction::NotifyChanges(TvdPersistent* sender)
{
    bool success = true;
    DataAction(sender, davCollectionChanged, success);
}

void TvdDataAction::NotifyResourceAdded(TvdPersistent* sender)
{
    bool success = true;
    DataAction(sender, davResourceAdded, success);
}

void TvdDataAction::SetDayViewControl(QObject* control, std::function<void(QObject* host)> repaint)
{
    FHostWindow = nullptr;
    FDayView = control;
    FRepaintHost = std::move(repaint);
    if (!control)
        return;
    QObject* parent = control->parent();
    FHostWindow = parent && parent->parent() ? parent->parent() : parent;
}
