// The base of both importers: run state, the user's notices, the debug log,
// the progress tracker, the folder pair and the property readers that never
// raise (a failed read is logged and gives its fallback).
#pragma once
#include "ingestor/CFolderPair.h"
#include "ingestor/CImportTracker.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <functional>

class TCancelToken;

// The optional debug log "<base>-<importer>.log"; off until enabled.
class TOutlookItemImportDebugger {
public:
    TOutlookItemImportDebugger(const QString& importerName, const QString& basePath);
    void SetEnabled(bool enabled);
    bool Enabled() const { return FEnabled; }
    void Log(const QString& text, const QString& detail);
    QString FileName() const { return FFileName; }
    // Tests fix the clock.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

private:
    bool OpenLog();

    bool FEnabled = false;
    QFile File;
    QString FFileName;
};

class TOutlookItemImporter {
public:
    enum TState { Idle = 0, Running = 1, CancelRequested = 2, Done = 4 };
    static constexpr double kNoDate = 949998.0;

    // logFolder holds the debug logs ("ingestor-<importerName>.log").
    TOutlookItemImporter(IOutlookSource& source, const QString& importerName, const QString& logFolder);
    virtual ~TOutlookItemImporter() = default;
    virtual bool Import() = 0;

    void AddMessage(const QString& text);
    void LogDetail(const QString& text, const QString& detail);
    bool IsRunning() const;
    void Cancel() { if (State == Running) State = CancelRequested; }
    void Reset() { State = Idle; }
    // A run also stops when this token is cancelled.
    void SetCancelToken(const TCancelToken* token) { CancelToken = token; }

    double ReadFloatField(IOutlookItem& item, quint32 tag, const QString& name);
    qint64 ReadIntField(IOutlookItem& item, quint32 tag, const QString& name);
    QString ReadStringField(IOutlookItem& item, quint32 tag, const QString& name);
    TOutlookValue ReadVariantField(IOutlookItem& item, quint32 tag, const QString& name);

    // FullFolderPath, else FolderPath, else Name; the first that answers is kept.
    QString FolderDisplayPath(IOutlookFolder& folder);
    static bool CanReadFolder(IOutlookFolder& folder) { return TFolderPair::CanRead(folder); }
    static bool CanReadWrapper(IOutlookItem& item) { return TFolderPair::CanRead(item); }

    QStringList Messages;
    TFolderPair FolderPair;
    TOutlookItemImportDebugger Debugger;
    TImportTracker Tracker;
    TState State = Idle;
    int PathMode = 0;
    bool Counted = false;

protected:
    // Idle → running; false when the importer is not idle.
    bool BeginRun();
    // Estimates folder and adds the estimate to both bars; false on failure.
    bool AddEstimate(IOutlookFolder& folder, bool withSubfolders);
    // The progress rule of a folder import (item count onto or off the bars).
    void AccountFolder(int count, bool imported);
    void LogException(const char* where, const EOutlookError& error);

    IOutlookSource& Source;
    const TCancelToken* CancelToken = nullptr;
    qint64 StartedMs = 0;
};
