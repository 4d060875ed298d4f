// Calendar transfers: a worker per transfer that publishes a calendar's
// files to an FTP folder or reads them from FTP or the web. Each shows a
// progress row, writes its log to the network log, frees itself when done
// and then calls OnTransferDone once. A file is replaced only by a complete
// download.
#pragma once
#include "foundation/CWorkerThread.h"
#include "shell/IFileTransfers.h"
#include "shell/IProgressTasks.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class TmsClientSocket;
class TmsFTPClient;

class TTransferThread : public TWorkerThread, public ITaskWorker {
public:
    using TDone = std::function<void(TTransferThread& thread)>;
    TTransferThread(const QStringList& files, const QString& host, const QString& user, const QString& password,
                    const QString& remotePath, bool useSSL, TDone onDone);
    ~TTransferThread() override;

    // Adds the row and starts; the thread frees itself at its end.
    void Start();
    void Stop();
    void Cancel() override { Stop(); }

    QStringList TransferFiles;
    QString ServerHost;
    QString ServerUser;
    QString ServerPassword;
    QString RemotePath;
    bool UseSSL = false;
    TDone OnTransferDone;
    bool Debug = false;

    int TaskRow = -1;
    QString TaskCaption;
    QString TaskStatus = QStringLiteral("Starting...");
    QString PendingError;
    QStringList HtmlLog;
    QStringList DebugLines;
    bool Cancelled() const { return FCancelled; }
    bool Failed() const { return FFailed; }

protected:
    void run() override;
    // The transfer itself, in the worker.
    virtual void Execute() = 0;

    void ApplyServer(TmsClientSocket& client);
    // Main thread: the row's caption and status; false once the user stopped it.
    bool UpdateRow();
    void FlushError();
    void Fail(const QString& debugPrefix, const std::exception& error);
    void DebugLine(const QString& line);
    // The local file gets the bytes only when they are whole.
    void StoreFile(const QString& local, const QByteArray& data);
    QString HostName() const { return FHostName; }

    std::atomic<bool> FCancelled {false};
    std::atomic<bool> FFailed {false};
    std::atomic<bool> FRowActive {true};

private:
    void LogCanceled();
    void PublishLog();
    void WriteDebugLog();
    void EndRow();

    QString FHostName;
    bool FCancelLogged = false;
};

class TFTPThread final : public TTransferThread {
public:
    using TTransferThread::TTransferThread;
    bool Publishing = false;

protected:
    void Execute() override;

private:
    void PublishFiles(TmsFTPClient& ftp);
    void ReadFiles(TmsFTPClient& ftp);
};

class TTransferHTTPThread final : public TTransferThread {
public:
    using TTransferThread::TTransferThread;

protected:
    void Execute() override;

private:
    void ReadFiles();
};

// The controller's transfers as these threads run them.
class TFileTransfers final : public IFileTransfers {
public:
    bool FTP_Put(const TFileTransferJob& job, std::function<void()> done) override;
    bool FTP_Get(const TFileTransferJob& job, std::function<void()> done) override;
    bool HTTP_Get(const TFileTransferJob& job, std::function<void()> done) override;
};
