/*
 * Splits a server text into host and port, judges whether the host is well formed, and joins the
 * two again. SplitHostPort only finds the colon that starts a port and does not judge the host's
 * spelling; IsServerText passes its result to IsServerHost for that. No name is looked up here.
 */
#include "foundation/CHostPort.h"

#include <algorithm>
#include <optional>

#include <arpa/inet.h>

namespace {

// The port after ":"; nullopt unless it is ASCII digits up to 65535.
std::optional<quint16> ReadPort(QStringView digits)
{
    if (digits.isEmpty())
        return 0;
    // Five digits cannot overflow value. 00993 reads as 993, while a sixth digit is refused even
    // if it is a leading zero.
    if (digits.size() > 5)
        return std::nullopt;
    uint value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 65535)
        return std::nullopt;
    return quint16(value);
}

bool IsIpv6(QString text)
{
    // inet_pton takes no zone name, so fe80::1%eth0 is tested as fe80::1.
    text = text.left(text.indexOf(u'%') < 0 ? text.size() : text.indexOf(u'%'));
    in6_addr address{};
    return !text.isEmpty() && inet_pton(AF_INET6, text.toLatin1().constData(), &address) == 1;
}

bool IsHostLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
        return false;
    return std::all_of(label.begin(), label.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_'; });
}

THostPort Unreadable(const QString& text)
{
    return {text, 0, false};
}

} // namespace

THostPort SplitHostPort(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype colon = -1;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close < 0)
            return Unreadable(trimmed);
        if (close + 1 == trimmed.size())
            return {trimmed};
        if (trimmed[close + 1] != u':')
            return Unreadable(trimmed);
        // Colons inside the brackets belong to the address: [::1]:993 has its closing bracket at 4
        // and the port's colon at 5, giving host [::1] and port 993.
        colon = close + 1;
    } else if (trimmed.count(u':') == 1) {
        colon = trimmed.indexOf(u':');
    } else {
        // No colon, or a bare IPv6 literal ("::1"), which cannot carry a port.
        return {trimmed};
    }
    const std::optional<quint16> port = ReadPort(QStringView(trimmed).mid(colon + 1));
    if (!port)
        return Unreadable(trimmed);
    return {trimmed.left(colon), *port};
}

bool IsServerHost(const QString& text)
{
    const QString host = text.trimmed();
    if (host.startsWith(u'[') && host.endsWith(u']'))
        return IsIpv6(host.mid(1, host.size() - 2));
    if (host.contains(u':'))
        return IsIpv6(host);
    QStringView name(host);
    // One final dot, which marks a fully qualified name, is dropped; otherwise split would give an
    // empty last label, which IsHostLabel refuses.
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty() || name.size() > 253)
        return false;
    const auto labels = name.split(u'.');
    return std::all_of(labels.begin(), labels.end(), IsHostLabel);
}

bool IsServerText(const QString& text)
{
    const THostPort split = SplitHostPort(text);
    return split.Valid && IsServerHost(split.Host);
}

QString JoinHostPort(const QString& text, quint16 port)
{
    const QString host = text.trimmed();
    if (port == 0)
        return host;
    const bool bareIpv6 = host.contains(u':') && !host.startsWith(u'[');
    return (bareIpv6 ? u'[' + host + u']' : host) + u':' + QString::number(port);
}
