#include "mail/ui/CNewsAddress.h"

#include "foundation/CHtmlBody.h"

#include <QStringList>

TNewsAddress ParseNewsAddress(const QString& text)
{
    QString rest = text.trimmed();
    if (rest.startsWith(QStringLiteral("news:"), Qt::CaseInsensitive))
        rest.remove(0, 5);
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    QStringList fields;
    SplitQuotedFields(rest, u'/', fields);
    TNewsAddress address;
    if (fields.isEmpty())
        return address;
    address.Group = fields.last().trimmed();
    if (fields.size() < 2)
        return address;
    const QString server = fields[fields.size() - 2];
    const qsizetype at = server.indexOf(u'@');
    if (at < 0) {
        address.Server = server.trimmed();
        return address;
    }
    address.Server = server.mid(at + 1).trimmed();
    const QString login = server.left(at);
    const qsizetype colon = login.indexOf(u':');
    address.User = colon < 0 ? login : login.left(colon);
    address.Password = colon < 0 ? QString() : login.mid(colon + 1);
    return address;
}
