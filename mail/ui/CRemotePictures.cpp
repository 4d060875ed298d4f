#include "mail/ui/CRemotePictures.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

bool IsRemoteAddress(const QString& value)
{
    static const QRegularExpression remote(QStringLiteral("^(https?:|ftp:|//)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return remote.match(value).hasMatch();
}

QString Prefix()
{
    return QLatin1String(kRemotePictureScheme) + QLatin1Char(':');
}

} // namespace

QString RouteRemotePictures(const QString& html)
{
    if (!html.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        return html;
    static const QRegularExpression source(
        QStringLiteral(R"re((<img\b[^>]*?\ssrc\s*=\s*)(?:"([^"]*)"|'([^']*)'|([^\s>"']+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size());
    qsizetype done = 0;
    for (auto it = source.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2) + m.captured(3) + m.captured(4);
        value = value.trimmed().replace(QLatin1String("&amp;"), QLatin1String("&"));
        if (!IsRemoteAddress(value))
            continue;
        if (value.startsWith(QLatin1String("//")))
            value.prepend(QStringLiteral("http:"));
        out += QStringView(html).mid(done, m.capturedStart() - done);
        out += m.captured(1) + u'"' + Prefix() + QString::fromLatin1(QUrl::toPercentEncoding(value)) + u'"';
        done = m.capturedEnd();
    }
    out += QStringView(html).mid(done);
    return out;
}

QString RemotePictureAddress(const QString& url)
{
    if (!url.startsWith(Prefix(), Qt::CaseInsensitive))
        return {};
    const QString address = QUrl::fromPercentEncoding(url.mid(Prefix().size()).toLatin1());
    return IsRemoteAddress(address) ? address : QString();
}

bool TRemotePictureQueue::Request(const QString& address)
{
    if (!Fetching() || address.isEmpty())
        return false;
    if (!FQueue.contains(address))
        FQueue << address;
    return true;
}

QString TRemotePictureQueue::NextFetch()
{
    if (FQueue.isEmpty() || FRunning >= kMaxFetches)
        return {};
    ++FRunning;
    return FQueue.takeFirst();
}

void TRemotePictureQueue::FetchEnded()
{
    if (FRunning > 0)
        --FRunning;
}

void TRemotePictureQueue::Reset()
{
    FQueue.clear();
    FRunning = 0;
}
