/*
 * Tells whether the leading bytes of a mailbox file hold anything worth keeping and copies them to
 * a neighbouring file whose name is not yet taken; the mailbox file itself is only read.
 */
#include "mail/model/CUnreadableBytes.h"

#include "foundation/CReplaceFile.h"
#include "foundation/FTavoStream.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {

QString FreeName(const QString& mbx)
{
    const QFileInfo info(mbx);
    const QString base = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base + QStringLiteral(".bin");
    // A second call within the same second finds the plain name taken and gets "-2" before the
    // extension, the next one "-3".
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + u'-' + QString::number(n) + QStringLiteral(".bin");
    return name;
}

} // namespace

bool HoldsUnreadableBytes(const QString& mbx, qint64 length)
{
    QByteArray data;
    if (length <= 0 || !ReadFileRange(data, mbx, 0, length))
        return false;
    return std::any_of(data.cbegin(), data.cend(), [](char c) { return c != '\r' && c != '\n' && c != ' ' && c != '\t'; });
}

QString SetAsideUnreadableBytes(const QString& mbx, qint64 length, QString* error)
{
    QByteArray data;
    // A short read counts as a failure too, so a partial copy is not reported as the whole range.
    if (!ReadFileRange(data, mbx, 0, length) || data.size() != length) {
        *error = QStringLiteral("the unreadable start of %1 could not be read").arg(mbx);
        return {};
    }
    const QString name = FreeName(mbx);
    if (!ReplaceFile(name, data, error))
        return {};
    return name;
}
