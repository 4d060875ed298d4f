/*
 * Keeps the state of one import run and gives importers property reads that do not raise
 * EOutlookError. BeginRun takes the state from Idle to Running, and IsRunning then answers from
 * that state and the cancel token together. The typed readers all go through ReadVariantField,
 * which logs a failed read and returns an empty value that each of them turns into its own
 * fallback. Notices go both to Messages and to the debug log, details to the log alone.
 */
#include "ingestor/COutlookItemImporter.h"

#include "foundation/CReplaceFile.h"
#include "foundation/CWorkerThread.h"

#include <QLocale>

TOutlookItemImportDebugger::TOutlookItemImportDebugger(const QString& importerName, const QString& basePath)
    : FFileName(QStringLiteral("%1-%2.log").arg(basePath, importerName))
{
}

// A failed open is not reported here. Log tries OpenLog again on each call, so logging starts as
// soon as the file can be opened.
void TOutlookItemImportDebugger::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    if (enabled)
        OpenLog();
    else
        File.close();
}

bool TOutlookItemImportDebugger::OpenLog()
{
    if (File.isOpen())
        return true;
    File.setFileName(FFileName);
    if (!File.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    // Comes after the open, because that is what creates a file not there yet.
    SetPrivateFilePermissions(FFileName);
    return true;
}

void TOutlookItemImportDebugger::Log(const QString& text, const QString& detail)
{
    if (!FEnabled || !OpenLog())
        return;
    const QDateTime at = Clock();
    const QLocale locale;
    QString stamp = locale.toString(at.date(), QLocale::ShortFormat);
    // A clock at exactly midnight gives a stamp with the date alone.
    if (at.time() != QTime(0, 0))
        stamp += u' ' + locale.toString(at.time(), QLocale::LongFormat);
    const QString line = detail.isEmpty() ? QStringLiteral("%1: %2\r\n").arg(stamp, text)
                                          : QStringLiteral("%1: %2 [%3]\r\n").arg(stamp, text, detail);
    File.write(line.toUtf8());
    // Hands each line to the system at once, so it is not left in Qt's buffer if the program dies.
    File.flush();
}

TOutlookItemImporter::TOutlookItemImporter(IOutlookSource& source, const QString& importerName,
                                           const QString& logFolder)
    : Debugger(importerName, logFolder + QStringLiteral("/ingestor")), Source(source)
{
}

void TOutlookItemImporter::AddMessage(const QString& text)
{
    Messages << text;
    Debugger.Log(text, {});
}

void TOutlookItemImporter::LogDetail(const QString& text, const QString& detail) { Debugger.Log(text, detail); }

bool TOutlookItemImporter::IsRunning() const
{
    // A cancelled token stops the run without changing State, which then still reads Running.
    return State == Running && !(CancelToken && CancelToken->IsCanceled());
}

TOutlookValue TOutlookItemImporter::ReadVariantField(IOutlookItem& item, quint32 tag, const QString& name)
{
    try {
        return item.Property(tag);
    } catch (const EOutlookError& e) {
        LogDetail(QStringLiteral("Exception calling %1").arg(name), QStringLiteral("EOutlookError: %1").arg(e.Message));
        return {};
    }
}

double TOutlookItemImporter::ReadFloatField(IOutlookItem& item, quint32 tag, const QString& name)
{
    const TOutlookValue value = ReadVariantField(item, tag, name);
    if (value.Kind == TOutlookValue::Time)
        return value.Date;
    // Integers pass as they are; a failed read or another kind gives kNoDate.
    return value.Kind == TOutlookValue::Integer ? double(value.Int) : kNoDate;
}

qint64 TOutlookItemImporter::ReadIntField(IOutlookItem& item, quint32 tag, const QString& name)
{
    const TOutlookValue value = ReadVariantField(item, tag, name);
    // The fallback -1 looks the same as a stored -1.
    return value.Kind == TOutlookValue::Integer || value.Kind == TOutlookValue::Boolean ? value.Int : -1;
}

QString TOutlookItemImporter::ReadStringField(IOutlookItem& item, quint32 tag, const QString& name)
{
    return ReadVariantField(item, tag, name).String;
}

QString TOutlookItemImporter::FolderDisplayPath(IOutlookFolder& folder)
{
    using TReader = QString (IOutlookFolder::*)();
    static const TReader kReaders[] = {&IOutlookFolder::FullFolderPath, &IOutlookFolder::FolderPath,
                                       &IOutlookFolder::Name};
    // Once a reader has answered, it is used for later folders too, and its exceptions go straight
    // to the caller.
    if (PathMode > 0)
        return (folder.*kReaders[PathMode - 1])();
    for (int mode = 1; mode <= 3; ++mode) {
        try {
            const QString path = (folder.*kReaders[mode - 1])();
            PathMode = mode;
            return path;
        } catch (const EOutlookError&) {
            // The last reader's failure is passed on, so the caller gets the error and not an
            // empty path.
            if (mode == 3)
                throw;
        }
    }
    return {};
}

bool TOutlookItemImporter::BeginRun()
{
    // A finished or cancelled importer needs Reset before it can start again.
    if (State != Idle)
        return false;
    State = Running;
    StartedMs = QDateTime::currentMSecsSinceEpoch();
    return true;
}

bool TOutlookItemImporter::AddEstimate(IOutlookFolder& folder, bool withSubfolders)
{
    try {
        const int estimate = TFolderPair::CountItems(folder, withSubfolders);
        Tracker.MoreItems(estimate, false);
        return true;
    } catch (const EOutlookError& e) {
        LogException("CountItems", e);
        return false;
    }
}

// Without a prior count the folder's items are added now. With Counted set, a skipped folder of 40
// items takes 40 off again, while an imported one reports its 40 with the flag true.
void TOutlookItemImporter::AccountFolder(int count, bool imported)
{
    if (!Counted)
        Tracker.MoreItems(count, false);
    else if (imported)
        Tracker.MoreItems(count, true);
    else
        Tracker.LessItems(count, false);
}

void TOutlookItemImporter::LogException(const char* where, const EOutlookError& error)
{
    LogDetail(QStringLiteral("Exception EOutlookError caught in %1: %2").arg(QLatin1String(where), error.Message), {});
}
