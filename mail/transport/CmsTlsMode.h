// How an account reaches its server.
#pragma once
#include <QtGlobal>

enum class TmsTlsMode { None, Implicit, StartTls };

// The port to connect to: a port left at 0 or at the plain default becomes the
// implicit-TLS port when the mode asks for implicit TLS (SetHost without a port
// restores the plain default).
inline quint16 PortForTlsMode(TmsTlsMode mode, quint16 port, quint16 plainPort, quint16 implicitPort)
{
    if (mode == TmsTlsMode::Implicit)
        return port == 0 || port == plainPort ? implicitPort : port;
    return port == 0 ? plainPort : port;
}
