// The controller's file transfers to and from servers (FTP_Put, FTP_Get and
// HTTP_Get), which the shared calendars use. mail/transport implements them
// with its transfer threads; app/ binds them. Each answers whether the
// transfer started; done runs once on the main thread when it has ended.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

struct TFileTransferJob {
    // The local files, in order.
    QStringList Files;
    // A host name with an optional ":port"; HTTP_Get also takes a whole
    // address in RemotePath with an empty host.
    QString Host;
    QString User;
    QString Password;
    // The remote folder to publish into, or the remote base name to read.
    QString RemotePath;
    bool UseSSL = false;
};

class IFileTransfers {
public:
    virtual ~IFileTransfers() = default;
    virtual bool FTP_Put(const TFileTransferJob& job, std::function<void()> done) = 0;
    virtual bool FTP_Get(const TFileTransferJob& job, std::function<void()> done) = 0;
    virtual bool HTTP_Get(const TFileTransferJob& job, std::function<void()> done) = 0;
};

// The bound transfers; none before app/ binds them.
IFileTransfers* FileTransfers();
IFileTransfers* SetFileTransfers(IFileTransfers* transfers);
