#include "shell/INetworkHost.h"

namespace {
INetworkHost* GHost = nullptr;
}

INetworkHost& NetworkHost()
{
    static TQuietNetworkHost quiet;
    return GHost ? *GHost : quiet;
}

void SetNetworkHost(INetworkHost* host)
{
    GHost = host;
}
