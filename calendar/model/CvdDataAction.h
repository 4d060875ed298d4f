// The one channel between the calendar's collections and views and the
// program's storage: numbered requests and range loads, answered by handlers.
#pragma once
#include <QObject>
#include <QVariant>
#include <functional>

// Base of whatever a request is about: items, collections, resource lists.
class TvdPersistent {
public:
    virtual ~TvdPersistent() = default;
};

using TvdDataActionVerb = int;
constexpr TvdDataActionVerb davRefresh = 0;
constexpr TvdDataActionVerb davUpdate = 1;
constexpr TvdDataActionVerb davInsert = 2;
constexpr TvdDataActionVerb davDelete = 3;
constexpr TvdDataActionVerb davDeleteSeries = 4;
constexpr TvdDataActionVerb davDeleteOccurrence = 5;
constexpr TvdDataActionVerb davDetachSeries = 6;
constexpr TvdDataActionVerb davDeleteSharedCopies = 7;
constexpr TvdDataActionVerb davActivateResource = 9;
constexpr TvdDataActionVerb davCollectionDeleted = 11;
constexpr TvdDataActionVerb davCollectionChanged = 12;
constexpr TvdDataActionVerb davResourceAdded = 13;
constexpr TvdDataActionVerb davMakeException = 14;

enum TvdRecurDataModel { rdmVel30 = 0, rdmVel32 = 1 };

class TvdDataAction : public TvdPersistent {
public:
    using TNotifyEvent = std::function<void(TvdPersistent* sender)>;
    using TvdDataActionEvent = std::function<void(TvdPersistent* sender, TvdDataActionVerb verb, bool& success)>;
    using TvdLoadDataEvent =
        std::function<void(TvdPersistent* sender, const QVariant& startRange, const QVariant& endRange, bool& success)>;
    using TvdBeforeLoadDataEvent =
        std::function<void(TvdPersistent* sender, const QVariant& startRange, const QVariant& endRange, bool& allow)>;

    TvdDataAction();

    TvdRecurDataModel RecurDataModel = rdmVel32;
    bool Active = true;
    TNotifyEvent OnInitData;
    TvdLoadDataEvent OnLoadData;
    TvdDataActionEvent OnDataAction;
    TvdBeforeLoadDataEvent OnBeforeLoadData;
    TNotifyEvent OnAfterLoadData;

    // Copies the init, load and request handlers of source, nothing else.
    virtual void Assign(const TvdDataAction& source);
    // After the component is set up: InitData.
    virtual void Loaded();
    virtual void InitData(TvdPersistent* sender);
    virtual bool CanDataAction() const;
    virtual void DataAction(TvdPersistent* sender, TvdDataActionVerb verb, bool& success);
    virtual void LoadData(TvdPersistent* sender, const QVariant& startRange, const QVariant& endRange, bool& success);
    virtual void DoBeforeLoadData(TvdPersistent* sender, const QVariant& startRange, const QVariant& endRange, bool& allow);
    virtual void DoAfterLoadData(TvdPersistent* sender);
    virtual void NotifyDeletions(TvdPersistent* sender);
    virtual void NotifyChanges(TvdPersistent* sender);
    virtual void NotifyResourceAdded(TvdPersistent* sender);

    bool Loading() const { return FLoading; }
    void SetLoading(bool value) { FLoading = value; }
    bool Designing() const { return FDesigning; }
    void SetDesigning(bool value) { FDesigning = value; }

    // The window holding the day view is the parent of its parent, or its
    // parent; repaint paints it at once before each range load.
    void SetDayViewControl(QObject* control, std::function<void(QObject* host)> repaint = {});
    QObject* HostWindow() const { return FHostWindow; }
    QObject* DayViewControl() const { return FDayView; }

private:
    bool FLoading = false;
    bool FDesigning = false;
    QObject* FHostWindow = nullptr;
    QObject* FDayView = nullptr;
    std::function<void(QObject*)> FRepaintHost;
};
