/*
 * Splits an overview line at its tabs and reads the fields in their fixed order. The moving
 * position is the one state between reads, so the calls to nextField must keep that order.
 */
#include "mail/transport/CmsXover.h"

#include "mail/model/CmsMailDate.h"

namespace {

qint32 NumberOrZero(const QByteArray& field)
{
    bool ok = false;
    const qint32 value = field.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TXoverLine ParseXoverLine(const QByteArray& raw)
{
    QByteArray line = raw;
    line.replace("\t\b\t", "\t");
    TXoverLine result;
    int pos = 0;
    auto nextField = [&line, &pos]() {
        // pos ends one past the size after the last field: "12", a tab and "Hi" make 5 characters
        // and leave pos at 6, so further calls give empty fields.
        if (pos > line.size())
            return QByteArray();
        int tab = line.indexOf('\t', pos);
        if (tab < 0)
            tab = line.size();
        const QByteArray field = line.mid(pos, tab - pos);
        pos = tab + 1;
        return field;
    };
    result.ArticleNumber = NumberOrZero(nextField());
    result.Subject = nextField();
    result.From = nextField();
    QString zone;
    ParseMailDate(QString::fromLatin1(nextField()), result.Date, zone);
    result.ZoneMinutes = zone.isEmpty() ? -1 : qint16(ZoneToMinutes(zone));
    result.MessageId = nextField();
    result.References = nextField();
    result.ByteCount = NumberOrZero(nextField());
    result.LineCount = NumberOrZero(nextField());
    if (pos <= line.size())
        result.ExtraData = line.mid(pos);
    return result;
}
