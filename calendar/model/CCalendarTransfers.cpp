/*
 * Turns a calendar's network details and file list into jobs for the file transfer service.
 * Downloads name the local paths directly and share one helper, which is given the FTP or HTTP
 * method to call. Uploads first copy the local files into a temporary folder under their remote
 * names, and that folder lives as long as the completion callback. Without a transfer service each
 * request returns false and done is not called.
 */
#include "calendar/model/CCalendarTransfers.h"

#include "foundation/FProcs.h"
#include "shell/IFileTransfers.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

TFileTransferJob JobAt(const TtwNetworkDetails& at, const QString& remotePath)
{
    TFileTransferJob job;
    job.Host = at.Host;
    job.User = at.UserName;
    job.Password = at.Password;
    job.RemotePath = remotePath;
    job.UseSSL = at.UseSSL;
    return job;
}

QStringList LocalFiles(const QList<TCalendarTransferFile>& files)
{
    QStringList locals;
    for (const TCalendarTransferFile& file : files)
        locals.append(file.Local);
    return locals;
}

// "pub/team.pcal" → "pub"; a bare name has no folder.
QString RemoteFolder(const QString& remote)
{
    const qsizetype slash = remote.lastIndexOf(u'/');
    return slash < 0 ? QString() : remote.left(slash);
}

QString RemoteName(const QString& remote)
{
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps the whole name.
    return CleanedFileName(remote.mid(remote.lastIndexOf(u'/') + 1));
}

// The remote file into the local files, by the transfer threads' FTP or HTTP.
bool Download(bool (IFileTransfers::*get)(const TFileTransferJob&, std::function<void()>), const TtwNetworkDetails& at,
              const QList<TCalendarTransferFile>& files, std::function<void()> done)
{
    IFileTransfers* transfers = FileTransfers();
    if (!transfers)
        return false;
    TFileTransferJob job = JobAt(at, at.RemoteFile);
    job.Files = LocalFiles(files);
    return (transfers->*get)(job, std::move(done));
}

} // namespace

bool TCalendarTransfers::FtpPut(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                                std::function<void()> done)
{
    IFileTransfers* transfers = FileTransfers();
    // Shared because std::function needs a copyable callback and QTemporaryDir cannot be copied.
    // The last owner to go removes the folder and the staged files.
    auto staging = std::make_shared<QTemporaryDir>();
    if (!transfers || files.isEmpty() || !staging->isValid())
        return false;
    // The folder of the first file serves the whole job, so the files of one upload must belong in
    // the same remote folder.
    TFileTransferJob job = JobAt(at, RemoteFolder(files.first().Remote));
    for (const TCalendarTransferFile& file : files) {
        // The thread skips files that do not exist; so do we.
        const QString staged = staging->filePath(RemoteName(file.Remote));
        if (QFile::exists(file.Local) && QFile::copy(file.Local, staged))
            job.Files.append(staged);
    }
    // The callback holds the staging folder. If only this function held it, the files would be
    // gone on return, while a transfer thread could still need them.
    return transfers->FTP_Put(job, [staging, done = std::move(done)] {
        if (done)
            done();
    });
}

bool TCalendarTransfers::FtpGet(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                                std::function<void()> done)
{
    return Download(&IFileTransfers::FTP_Get, at, files, std::move(done));
}

bool TCalendarTransfers::HttpGet(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                                 std::function<void()> done)
{
    return Download(&IFileTransfers::HTTP_Get, at, files, std::move(done));
}
