// The one reader of a server text: "host", "host:995", "::1", "[::1]:993".
#pragma once
#include <QString>

struct THostPort {
    // The host as written; an IPv6 literal keeps its brackets, which the
    // connection layer strips.
    QString Host;
    // 0 when no port is written (or ":0"): the protocol's own port.
    quint16 Port = 0;
    // False for a port outside 0..65535, non-digits after ":" or an unclosed
    // "[": Host is then the whole text, so a connection fails on what the
    // user wrote instead of reaching another port.
    bool Valid = true;
};

THostPort SplitHostPort(const QString& text);
// True when the text names a server a connection can be asked for: a host
// name of letters, digits, "-" and "_" in dot-separated labels, an IPv4
// address, or an IPv6 literal, bare or in brackets (with a zone after "%").
bool IsServerHost(const QString& host);
// True when the text is a server, with a port after ":" or none.
bool IsServerText(const QString& text);
// Host and port joined again; a bare IPv6 literal gets brackets before a port.
// Port 0 leaves the host alone, trimmed.
QString JoinHostPort(const QString& host, quint16 port);
