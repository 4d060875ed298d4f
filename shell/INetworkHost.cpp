#include "shell/INetworkHost.h"

#include <utility>

namespace {
INetworkHost* GHost = nullptr;
}

INetworkHost& NetworkHost()
{
    static TQuietNetworkHost quiet;
    return GHost ? *GHost : quiet;
}

INetworkHost* SetNetworkHost(INetworkHost* host)
{
    return std::exchange(GHost, host);
}
