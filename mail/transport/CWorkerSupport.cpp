/*
 * Shared helpers for the network workers: they flush a file to disk, turn an exception into text,
 * vet a message id, format a log time and hand a refused certificate to the main thread.
 */
#include "mail/transport/CWorkerSupport.h"

#include "foundation/CMainThreadQueue.h"
#include "mail/model/CmsLibraryErrors.h"
#include "mail/transport/CmsErrors.h"
#include "shell/INetworkHost.h"

#include <QCoreApplication>

#include <QDateTime>
#include <algorithm>
#include <QFile>
#include <QLocale>

#include <fcntl.h>
#include <unistd.h>

bool SyncFileToDisk(const QString& path)
{
    // A descriptor opened for reading is enough, because fsync flushes the file's data whichever
    // descriptor wrote it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString ErrorText(const std::exception& e)
{
    if (const auto* library = dynamic_cast<const EmsLibraryError*>(&e))
        return library->Message();
    return QString::fromUtf8(e.what());
}

bool SearchableId(const QString& id)
{
    // Spaces, control characters, quotes and backslashes could end or escape a quoted string. The
    // empty test is needed because all_of is true for an empty range.
    return !id.isEmpty() && std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return c.unicode() > 32 && c.unicode() < 127 && c != u'"' && c != u'\\';
    });
}

QString LogDateTime()
{
    return QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

// The lambda holds copies, since the exception may be gone when the main thread runs it.
void ReportRefusedCertificate(const QString& account, const EmsCertificateError& error)
{
    // Through the workers' own queue: the hand-over of the texts is then
    // ordered as every other call a worker posts.
    QueueOnMainThread(QCoreApplication::instance(),
                      [account, fingerprint = error.Fingerprint(), reason = error.Reason()] {
                          NetworkHost().CertificateRefused(account, fingerprint, reason);
                      });
}
