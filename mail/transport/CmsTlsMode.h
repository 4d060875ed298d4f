// How an account reaches its server.
#pragma once
#include <QtGlobal>

enum class TmsTlsMode { None, Implicit, StartTls };

// The protocols' own ports, plain and with implicit TLS.
constexpr quint16 kPopPort = 110;
constexpr quint16 kPopsPort = 995;
constexpr quint16 kImapPort = 143;
constexpr quint16 kImapsPort = 993;
constexpr quint16 kSmtpPort = 25;
constexpr quint16 kSmtpsPort = 465;
constexpr quint16 kNntpPort = 119;
constexpr quint16 kNntpsPort = 563;

// The port to connect to: a port left at 0 or at the plain default becomes the
// implicit-TLS port when the mode asks for implicit TLS (SetHost without a port
// restores the plain default).
inline quint16 PortForTlsMode(TmsTlsMode mode, quint16 port, quint16 plainPort, quint16 implicitPort)
{
    if (mode == TmsTlsMode::Implicit)
        return port == 0 || port == plainPort ? implicitPort : port;
    return port == 0 ? plainPort : port;
}
