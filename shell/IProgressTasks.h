// The network task registry as the controller and the workers reach it: every
// network job adds a row, updates it, polls whether it is still active and
// ends it once. mail/transport implements it (TFrmErrors); app/ binds it.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QString>
#include <QStringList>

// A job a row can stop. The registry never owns it.
class ITaskWorker {
public:
    virtual ~ITaskWorker() = default;
    // Asks the job to stop; it still ends its own row.
    virtual void Cancel() = 0;
    // Rows of mail checks start the next queued checks when they end.
    virtual bool IsMailCheck() const { return false; }
};

class IProgressTasks {
public:
    virtual ~IProgressTasks() = default;
    virtual int AddTask(const QString& caption, ITaskWorker* worker) = 0;
    virtual void SetTaskThread(int slot, ITaskWorker* worker) = 0;
    virtual void UpdateTask(int slot, const QString& caption, const QString& status, int percent) = 0;
    virtual bool IsTaskActive(int slot) const = 0;
    virtual void EndTask(int slot) = 0;
    virtual void AppendLog(const QStringList& lines) = 0;
    virtual void CancelAllTasks() = 0;
    // Online work starts (a check-mail command before its first row) and ends
    // (when nothing was started after all).
    virtual void BeginOnline() {}
    virtual void EndOnline() {}
    virtual bool QueueAccountChecks(const QStringList& names, QStringList* trace) = 0;
    virtual bool StartQueuedChecks(QStringList* trace) = 0;
    // Network work is under way.
    virtual bool Busy() const = 0;
    // The check-mail command sets it before its first row exists.
    virtual void SetBusy(bool busy) = 0;
};

// The registry of the running program, or null before app/ bound one.
IProgressTasks* ProgressTasks();
IProgressTasks* SetProgressTasks(IProgressTasks* tasks);
