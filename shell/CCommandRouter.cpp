/*
 * Keeps a stack of handlers per menu command and runs the one on top. Register adds an entry to a
 * table the router owns and returns a handle holding a weak pointer to that table, the command and
 * an id. The handle's Reset uses these to take out just its own entry, wherever it stands in the
 * stack. The free functions at the end go through whichever router is bound in the slot.
 */
#include "shell/CCommandRouter.h"

#include "foundation/CBindingSlot.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

TBindingSlot<TCommandRouter> GCommandRouterSlot("TCommandRouter");

struct TEntry {
    // Counted up from 1, so 0 in a handle means that it holds no route.
    quint64 Id;
    std::shared_ptr<const TCommandHandler> Handler;
    // Kept as a bare pointer, so the text must live as long as the route.
    const char* Owner;
};

} // namespace

struct TCommandRoute::TTable {
    // Per command, the routes in the order registered; the last one runs.
    std::array<std::vector<TEntry>, kMenuCommandCount> Routes;
    quint64 NextId = 1;

    // The pointer is good only until the command's routes next change.
    const TEntry* Top(TMenuCommand command) const
    {
        const std::vector<TEntry>& routes = Routes[size_t(command)];
        return routes.empty() ? nullptr : &routes.back();
    }

    void Remove(TMenuCommand command, quint64 id)
    {
        // By id, since handles may go in any order: with ids 1, 2 and 3, dropping 2 leaves 3 on
        // top.
        std::erase_if(Routes[size_t(command)], [id](const TEntry& entry) { return entry.Id == id; });
    }
};

TCommandRoute::TCommandRoute(TCommandRoute&& other) noexcept
    : FTable(std::move(other.FTable)), FCommand(other.FCommand), FId(std::exchange(other.FId, 0))
{
}

TCommandRoute& TCommandRoute::operator=(TCommandRoute&& other) noexcept
{
    if (this != &other) {
        // Done while the old id is still known; overwriting it would leave a route that no handle
        // can remove.
        Reset();
        FTable = std::move(other.FTable);
        FCommand = other.FCommand;
        FId = std::exchange(other.FId, 0);
    }
    return *this;
}

TCommandRoute::~TCommandRoute()
{
    Reset();
}

void TCommandRoute::Reset()
{
    // The lock fails once the router's table is gone, and the routes went with it.
    if (const std::shared_ptr<TTable> table = FTable.lock(); table && FId)
        table->Remove(FCommand, FId);
    FTable.reset();
    FId = 0;
}

void TCommandRoutes::Reset(TCommandRouter* router)
{
    FRoutes.clear();
    FRouter = router;
}

void TCommandRoutes::Add(TMenuCommand command, TCommandHandler handler)
{
    if (FRouter)
        FRoutes.push_back(FRouter->Register(command, std::move(handler), FOwner));
}

void TCommandRoutes::Add(TMenuCommand command, std::function<void()> routine)
{
    // The wrapper takes a sender, so this picks the other overload and does not call itself.
    Add(command, [routine = std::move(routine)](const TCommandSender&) { routine(); });
}

TCommandRouter::TCommandRouter() : FTable(std::make_shared<TCommandRoute::TTable>()) {}

TCommandRouter::~TCommandRouter() = default;

TCommandRoute TCommandRouter::Register(TMenuCommand command, TCommandHandler handler, const char* owner)
{
    // Keeps empty functions out of the table, so Run can call what it finds.
    if (!handler)
        return {};
    const quint64 id = FTable->NextId++;
    FTable->Routes[size_t(command)].push_back(
        {id, std::make_shared<const TCommandHandler>(std::move(handler)), owner});
    return TCommandRoute(FTable, command, id);
}

bool TCommandRouter::CanRun(TMenuCommand command) const
{
    return FTable->Top(command) != nullptr;
}

bool TCommandRouter::Run(TMenuCommand command, const TCommandSender& sender) const
{
    // Not to be used after the handler has run, which may change the table.
    const TEntry* entry = FTable->Top(command);
    if (!entry)
        return false;
    // Held while it runs: the route may unregister itself.
    const std::shared_ptr<const TCommandHandler> handler = entry->Handler;
    (*handler)(sender);
    return true;
}

QString TCommandRouter::Owner(TMenuCommand command) const
{
    const TEntry* entry = FTable->Top(command);
    return entry ? QString::fromUtf8(entry->Owner) : QString();
}

std::vector<TMenuCommand> TCommandRouter::Unrouted() const
{
    std::vector<TMenuCommand> unrouted;
    for (int n = 0; n < kMenuCommandCount; ++n)
        if (!CanRun(TMenuCommand(n)))
            unrouted.push_back(TMenuCommand(n));
    return unrouted;
}

TCommandRouter* CommandRouter()
{
    return GCommandRouterSlot.Get();
}

TCommandRouter* SetCommandRouter(TCommandRouter* router)
{
    return GCommandRouterSlot.Set(router);
}

bool CanRunMenuCommand(TMenuCommand command)
{
    const TCommandRouter* router = CommandRouter();
    return router && router->CanRun(command);
}

bool RunMenuCommand(TMenuCommand command, const TCommandSender& sender)
{
    const TCommandRouter* router = CommandRouter();
    return router && router->Run(command, sender);
}
