/*
 * Resolves the network host anew on each call, with a local fallback.
 */
#include "shell/INetworkHost.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<INetworkHost> GNetworkHostSlot("INetworkHost");
}

INetworkHost& NetworkHost()
{
    // Shared by all unbound calls, so flags and log lines written here persist between them.
    static TQuietNetworkHost quiet;
    INetworkHost* bound = GNetworkHostSlot.Get();
    return bound ? *bound : quiet;
}

INetworkHost* SetNetworkHost(INetworkHost* host)
{
    return GNetworkHostSlot.Set(host);
}
