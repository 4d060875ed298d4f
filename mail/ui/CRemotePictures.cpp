/*
 * Rewrites network picture sources into the viewer's own scheme and back, and queues the addresses
 * to fetch. RouteRemotePictures and RemotePictureAddress must be given the same key, and both
 * build on Prefix, so the written form and the accepted form agree. The queue only holds addresses
 * and a running count; its user does the fetching and must answer each non-empty NextFetch with
 * one FetchEnded.
 */
#include "mail/ui/CRemotePictures.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace {

bool IsRemoteAddress(const QString& value)
{
    static const QRegularExpression remote(QStringLiteral("^(https?:|ftp:|//)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return remote.match(value).hasMatch();
}

QString Prefix(const QString& key)
{
    return QLatin1String(kRemotePictureScheme) + QLatin1Char(':') + key + QLatin1Char('/');
}

} // namespace

QString NewPictureKey()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
}

QString RouteRemotePictures(const QString& html, const QString& key)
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
        // Only one of the three groups, double-quoted, single-quoted or bare, takes part in a
        // match; the others are empty.
        QString value = m.captured(2) + m.captured(3) + m.captured(4);
        value = value.trimmed().replace(QLatin1String("&amp;"), QLatin1String("&"));
        // Skipping leaves done where it was, so this tag is copied unchanged with the next stretch
        // of text.
        if (!IsRemoteAddress(value))
            continue;
        if (value.startsWith(QLatin1String("//")))
            value.prepend(QStringLiteral("http:"));
        out += QStringView(html).mid(done, m.capturedStart() - done);
        // Encoding the whole address, slashes and quotes included, keeps it one piece inside the
        // new quotes: "//h/a.png" ends as "http%3A%2F%2Fh%2Fa.png".
        out += m.captured(1) + u'"' + Prefix(key) + QString::fromLatin1(QUrl::toPercentEncoding(value)) + u'"';
        done = m.capturedEnd();
    }
    out += QStringView(html).mid(done);
    return out;
}

QString RemotePictureAddress(const QString& url, const QString& key)
{
    const QString scheme = QLatin1String(kRemotePictureScheme) + QLatin1Char(':');
    if (key.isEmpty() || !url.startsWith(scheme, Qt::CaseInsensitive) || !url.mid(scheme.size()).startsWith(key + u'/'))
        return {};
    const QString address = QUrl::fromPercentEncoding(url.mid(Prefix(key).size()).toLatin1());
    // The decoded text is tested again, so nothing but a network address comes out.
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
    // Keeps the count from going negative when a fetch ends after Reset.
    if (FRunning > 0)
        --FRunning;
}

void TRemotePictureQueue::Reset()
{
    FQueue.clear();
    FRunning = 0;
}
