/*
 * Moves files between disk and an FTP or HTTP server on a worker thread of its own. Start adds the
 * task row and launches the thread; run calls the protocol's Execute, which logs in where needed,
 * transfers file by file and collects log lines, and run then queues those lines for the network
 * log. Each status update doubles as a cancel check, since a row that is no longer active stops
 * the transfer. The thread object deletes itself when finished, and its destructor ends the row
 * and calls the completion callback.
 */
#include "mail/transport/CTransferThread.h"

#include "foundation/CReplaceFile.h"
#include "foundation/CHostPort.h"
#include "foundation/FTavoCommon.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsFTPClient.h"
#include "mail/transport/CmsHTTPClient.h"
#include "shell/CNetworkLog.h"
#include "shell/INetworkHost.h"

#include <QBuffer>
#include <QFileInfo>

namespace {

QString Bold(const QString& text) { return QStringLiteral("<b>") + text + QStringLiteral("</b>"); }

// "name.ext" → "name"; a dot in a folder name is not an extension.
QString WithoutExtension(const QString& path)
{
    // Needs at least one character between the slash and the dot. In "/cal/.data" the slash is at
    // 4 and the dot at 5, so nothing is cut; "a.b/cal" has its dot before the slash and stays
    // whole; "cal.ics" gives "cal".
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash + 1 ? path.left(dot) : path;
}

// Keeps the dot, so the result can be appended straight to a base path; a name that merely starts
// with its only dot has no extension.
QString ExtensionOf(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot) : QString();
}

} // namespace

TTransferThread::TTransferThread(const QStringList& files, const QString& host, const QString& user,
                                 const QString& password, const QString& remotePath, bool useSSL, TDone onDone)
    : TransferFiles(files), ServerHost(host), ServerUser(user), ServerPassword(password), RemotePath(remotePath),
      UseSSL(useSSL), OnTransferDone(std::move(onDone))
{
    Debug = NetworkHost().DebugLog();
}

TTransferThread::~TTransferThread()
{
    // Even when isRunning() is false: see ~TWorkerThread.
    CancelAndJoin();
    // Runs after the join, when the worker can no longer touch the members. The callback follows
    // on success, failure and cancel alike, and gets only the base part of the object, as the
    // derived part is already destroyed.
    EndRow();
    if (OnTransferDone)
        OnTransferDone(*this);
}

void TTransferThread::Start()
{
    // The row and the first log line are made before the thread starts: the worker's first
    // UpdateRow needs TaskRow, and HtmlLog belongs to the worker from then on.
    if (IProgressTasks* tasks = ProgressTasks())
        TaskRow = tasks->AddTask(TaskCaption, this);
    HtmlLog << QStringLiteral("<br><font size=\"+1\">Connecting to FTP... (%1)...</font><br><ul>").arg(LogDateTime());
    // The object owns itself from here on; a caller must not delete it or keep the pointer past
    // the end of the run.
    QObject::connect(this, &QThread::finished, this, &QObject::deleteLater);
    start(QThread::LowPriority);
}

void TTransferThread::Stop()
{
    // Set before the connection drops, so that Fail sees the resulting socket error as a cancel
    // and not as a failure.
    FCancelled = true;
    // Drops the connection at once; no logout is sent.
    TWorkerThread::Cancel();
}

void TTransferThread::run()
{
    Execute();
    if (Debug) {
        DebugLines << QString();
        WriteDebugLog();
    }
    // Reached however early Execute returned, so the list opened in Start gets its closing tag.
    HtmlLog << QStringLiteral("</ul><br>");
    PublishLog();
}

void TTransferThread::ApplyServer(TmsClientSocket& client)
{
    // Binding the token is what lets Stop break off a blocking call in this client.
    client.BindCancelToken(CancelToken());
    client.SetTimeOut(NetworkHost().NetworkSettings().TimeOut);
    client.UseTls = UseSSL;
    client.SetHost(ServerHost);
    const THostPort server = SplitHostPort(ServerHost);
    // A port in the host text overrides the client's default; without one the default stays.
    // FHostName keeps the host alone, for status texts.
    if (server.Port > 0)
        client.Port = server.Port;
    FHostName = server.Host;
}

// Shows the current caption and status and answers whether to go on. False means that the row is
// no longer active, that there is no row or registry, or that the call could not be run; the
// transfer is then stopped and logged as cancelled, so callers just return. On success the pending
// log text is written out.
bool TTransferThread::UpdateRow()
{
    const QString caption = TaskCaption, status = TaskStatus;
    bool active = false;
    const bool ran = Synchronize([&] {
        IProgressTasks* tasks = ProgressTasks();
        active = tasks && TaskRow >= 0 && tasks->IsTaskActive(TaskRow);
        if (active)
            tasks->UpdateTask(TaskRow, caption, status, 0);
    });
    if (ran && active) {
        FlushError();
        return true;
    }
    FRowActive = false;
    Stop();
    LogCanceled();
    return false;
}

void TTransferThread::LogCanceled()
{
    // Several paths can notice the same cancel; the flag keeps it to one line in the log. Any text
    // still pending is replaced.
    if (FCancelLogged)
        return;
    FCancelLogged = true;
    PendingError = QStringLiteral("Operation canceled.");
    FlushError();
}

void TTransferThread::FlushError()
{
    if (PendingError.isEmpty())
        return;
    HtmlLog << QStringLiteral("<li>") + PendingError;
    PendingError.clear();
}

void TTransferThread::Fail(const QString& debugPrefix, const std::exception& error)
{
    // A cancel surfaces here as an exception too, and leaves FFailed unset.
    if (FCancelled) {
        LogCanceled();
        return;
    }
    DebugLine(debugPrefix + ErrorText(error));
    PendingError = Bold(LogText(ErrorText(error)));
    FlushError();
    FFailed = true;
}

void TTransferThread::DebugLine(const QString& line)
{
    if (Debug)
        DebugLines << line;
}

// Turns a failed write into an exception, so it takes the same path as a transfer error.
void TTransferThread::StoreFile(const QString& local, const QByteArray& data)
{
    QString error;
    if (!ReplaceFile(local, data, &error))
        throw EmsError(error);
}

void TTransferThread::PublishLog()
{
    // The lines are copied into the closure, so it does not depend on this object still existing
    // when it runs.
    Queue([lines = HtmlLog] {
        AppendToNetworkLog(NetworkHost().NetworkLog(), lines, NetworkLogLimit::SendThread);
        if (IProgressTasks* tasks = ProgressTasks())
            tasks->AppendLog({});
    });
}

void TTransferThread::WriteDebugLog()
{
    DebugLines << QString();
    Queue([lines = DebugLines] { NetworkHost().AddDebugLines(lines); });
}

void TTransferThread::EndRow()
{
    IProgressTasks* tasks = ProgressTasks();
    if (tasks && TaskRow >= 0 && !NetworkHost().Closing())
        tasks->EndTask(TaskRow);
    // Makes a second call harmless, as a row below 0 is not ended.
    TaskRow = -1;
}

// --- FTP ---

void TFTPThread::Execute()
{
    if (ServerHost.isEmpty())
        return;
    TmsFTPClient ftp;
    ApplyServer(ftp);
    // Must follow ApplyServer, which set UseTls from the same flag; for FTP the choice goes to the
    // client's own UseSSL instead.
    ftp.UseSSL = UseSSL;
    ftp.UseTls = false;
    ftp.UserName = ServerUser;
    ftp.Password = ServerPassword;
    TaskCaption = Publishing ? QStringLiteral("Saving Calendar to FTP") : QStringLiteral("Reading Calendar from FTP");
    TaskStatus = QStringLiteral("Logging into %1 server for %2").arg(HostName(), RemotePath);
    if (!UpdateRow())
        return;
    DebugLine(QStringLiteral(" LOGIN"));
    try {
        ftp.Login();
    } catch (const std::exception& e) {
        Fail(QStringLiteral("  FTP login error: "), e);
    }
    // Fail does not leave the function, so a login that failed or was cancelled is stopped here,
    // without a Quit.
    if (FCancelled || FFailed || !FRowActive) {
        DebugLine(QStringLiteral("  Error!"));
        return;
    }
    try {
        if (Publishing)
            PublishFiles(ftp);
        else
            ReadFiles(ftp);
    } catch (const std::exception& e) {
        Fail(QStringLiteral(" FTP error: "), e);
    }
    if (!FCancelled) {
        // The text goes into both fields so that UpdateRow shows it in the row and also writes it
        // to the log. A failed transfer passes here too and still logs off.
        TaskStatus = PendingError = QStringLiteral("Logging off...");
        UpdateRow();
    }
    DebugLine(QStringLiteral(" LOGOUT"));
    ftp.Quit();
}

void TFTPThread::PublishFiles(TmsFTPClient& ftp)
{
    // "pub" becomes "pub/" before the file name is added; an empty path stays empty, so the bare
    // name is sent and no leading slash appears.
    QString folder = RemotePath;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    TaskCaption = QStringLiteral("Saving Calendar to FTP");
    TaskStatus = QStringLiteral("Saving Public Calendar to %1 server...").arg(HostName());
    if (!UpdateRow())
        return;
    for (const QString& local : std::as_const(TransferFiles)) {
        QFile file(local);
        // A file that does not exist is skipped, but one that cannot be opened throws and ends the
        // whole upload.
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            throw EmsError(QStringLiteral("Cannot open %1").arg(local));
        ftp.Put(file, folder + QFileInfo(local).fileName());
    }
}

void TFTPThread::ReadFiles(TmsFTPClient& ftp)
{
    TaskCaption = QStringLiteral("Reading Calendar from FTP");
    TaskStatus = QStringLiteral("Reading Public Calendar from %1 server...").arg(HostName());
    if (!UpdateRow())
        return;
    // The remote files share one base name and differ by extension: with "pub/cal.ics" as the
    // path, a local "x.ics" is read from "pub/cal.ics" and a local "x.txt" from "pub/cal.txt".
    const QString base = WithoutExtension(RemotePath);
    for (const QString& local : std::as_const(TransferFiles)) {
        // Downloaded into memory first, so a broken transfer does not touch the local file.
        QBuffer data;
        data.open(QIODevice::ReadWrite);
        try {
            ftp.Get(base + ExtensionOf(local), data);
        } catch (const EmsCanceledError&) {
            throw;
        } catch (const std::exception& e) {
            // One missing file does not stop the others; the old copy stays.
            DebugLine(QStringLiteral(" FTP error: ") + ErrorText(e));
            HtmlLog << QStringLiteral("<li>") + Bold(LogText(ErrorText(e)));
            continue;
        }
        // Outside the inner try: a failed write to disk ends the whole run, unlike a failed
        // download.
        StoreFile(local, data.data());
    }
}

// --- HTTP ---

void TTransferHTTPThread::Execute()
{
    if (ServerHost.isEmpty()) {
        QString address = RemotePath;
        if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
            address.remove(0, 7);
        } else if (address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
            address.remove(0, 8);
            UseSSL = true;
        } else {
            address.clear();
        }
        const qsizetype slash = address.indexOf(u'/');
        ServerHost = slash < 0 ? address : address.left(slash);
        RemotePath = slash < 0 ? QStringLiteral("/") : address.mid(slash);
    }
    RemotePath = WithoutExtension(RemotePath);
    if (ServerHost.isEmpty())
        return;
    TaskCaption = QStringLiteral("Reading Calendar from Web");
    TaskStatus = QStringLiteral("Logging into %1 server").arg(SplitHostPort(ServerHost).Host);
    if (!UpdateRow())
        return;
    DebugLine(QStringLiteral(" LOGIN"));
    // No login takes place for HTTP; credentials go with each request, so this only catches a stop
    // that came after the status update.
    if (FCancelled || FFailed || !FRowActive) {
        DebugLine(QStringLiteral("  Error!"));
        return;
    }
    try {
        ReadFiles();
    } catch (const std::exception& e) {
        Fail(QStringLiteral(" HTTP error: "), e);
    }
    if (!FCancelled) {
        TaskStatus = PendingError = QStringLiteral("Logging off...");
        UpdateRow();
    }
    DebugLine(QStringLiteral(" LOGOUT"));
}

void TTransferHTTPThread::ReadFiles()
{
    TaskStatus = QStringLiteral("Reading Public Calendar from %1 server...").arg(SplitHostPort(ServerHost).Host);
    if (!UpdateRow())
        return;
    const QString scheme = UseSSL ? QStringLiteral("https://") : QStringLiteral("http://");
    for (const QString& local : std::as_const(TransferFiles)) {
        // A fresh client per file, so no headers or body of the previous answer carry over.
        TmsHTTPClient http;
        ApplyServer(http);
        http.SetURL(scheme + ServerHost + RemotePath + ExtensionOf(local));
        if (!ServerUser.isEmpty()) {
            http.Authorization = true;
            http.UserName = ServerUser;
            http.Password = ServerPassword;
        }
        QString failure;
        try {
            const int status = http.Get();
            const QByteArray body = http.ResponseBody.data();
            bool sized = false;
            const qint64 length = GetHeaderField(http.Headers, QStringLiteral("Content-Length")).trimmed().toLongLong(&sized);
            // The body is stored only after a 2xx answer of the announced length: 60 bytes against
            // a Content-Length of 100 count as cut short, and the old file stays. A missing or
            // unreadable length skips the size check.
            if (status < 200 || status > 299)
                failure = QStringLiteral("%1: the server answered %2").arg(http.RequestPath()).arg(status);
            else if (sized && length != body.size())
                failure = QStringLiteral("%1: the transfer ended early").arg(http.RequestPath());
            else
                StoreFile(local, body);
        } catch (const EmsCanceledError&) {
            // Leaves the loop, so no further file is requested; other errors, a failed write
            // included, cost only the current file.
            throw;
        } catch (const std::exception& e) {
            failure = ErrorText(e);
        }
        if (!failure.isEmpty()) {
            DebugLine(QStringLiteral(" HTTP error: ") + failure);
            HtmlLog << QStringLiteral("<li>") + Bold(LogText(failure));
        }
    }
}

// --- the controller's transfers ---

namespace {

// Adapts the controller's callback, which takes no argument, to the thread's; an empty callback is
// allowed. The bare pointer is no leak as long as Start follows, which arranges the deletion.
template <typename Thread>
Thread* MakeThread(const TFileTransferJob& job, std::function<void()> done)
{
    return new Thread(job.Files, job.Host, job.User, job.Password, job.RemotePath, job.UseSSL,
                      [done = std::move(done)](TTransferThread&) {
                          if (done)
                              done();
                      });
}

} // namespace

bool TFileTransfers::FTP_Put(const TFileTransferJob& job, std::function<void()> done)
{
    auto* thread = MakeThread<TFTPThread>(job, std::move(done));
    // Set before Start, because the worker reads it to choose between upload and download.
    thread->Publishing = true;
    thread->Start();
    // True says only that the thread was started. The callback carries no result either, so it
    // tells that the transfer is over and not that it worked.
    return true;
}

bool TFileTransfers::FTP_Get(const TFileTransferJob& job, std::function<void()> done)
{
    MakeThread<TFTPThread>(job, std::move(done))->Start();
    return true;
}

bool TFileTransfers::HTTP_Get(const TFileTransferJob& job, std::function<void()> done)
{
    // As with FTP_Get, the pointer is not kept: the thread deletes itself once finished.
    MakeThread<TTransferHTTPThread>(job, std::move(done))->Start();
    return true;
}
