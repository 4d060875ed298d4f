// The program's one table of menu commands: each subsystem registers the
// commands it owns and keeps the handles; a handle that goes takes its route
// with it, so no route outlives what it calls. A later registration of a
// command stands over an earlier one until its handle goes. The frame's
// menus, its toolbar, command texts and every other caller ask the table
// itself, bound in app/ with SetCommandRouter.
#pragma once
#include "shell/ICommandTargets.h"

#include <functional>
#include <memory>
#include <vector>

class TCommandRouter;

using TCommandHandler = std::function<void(const TCommandSender&)>;

// Unregisters its route when destroyed; moves, never copies.
class TCommandRoute {
public:
    TCommandRoute() = default;
    TCommandRoute(TCommandRoute&& other) noexcept;
    TCommandRoute& operator=(TCommandRoute&& other) noexcept;
    TCommandRoute(const TCommandRoute&) = delete;
    TCommandRoute& operator=(const TCommandRoute&) = delete;
    ~TCommandRoute();

    void Reset();

private:
    friend class TCommandRouter;
    struct TTable;
    TCommandRoute(std::weak_ptr<TTable> table, TMenuCommand command, quint64 id)
        : FTable(std::move(table)), FCommand(command), FId(id)
    {
    }

    std::weak_ptr<TTable> FTable;
    TMenuCommand FCommand{};
    quint64 FId = 0;
};

// The handles of one subsystem's routes, gone together.
class TCommandRoutes {
public:
    explicit TCommandRoutes(const char* owner) : FOwner(owner) {}
    TCommandRoutes(TCommandRouter& router, const char* owner) : FRouter(&router), FOwner(owner) {}

    // Drops the routes held; the next ones go to that router (none: nowhere).
    void Reset(TCommandRouter* router);
    void Add(TMenuCommand command, TCommandHandler handler);
    void Add(TMenuCommand command, std::function<void()> routine);

private:
    TCommandRouter* FRouter = nullptr;
    const char* FOwner = "";
    std::vector<TCommandRoute> FRoutes;
};

class TCommandRouter {
public:
    TCommandRouter();
    ~TCommandRouter();
    TCommandRouter(const TCommandRouter&) = delete;
    TCommandRouter& operator=(const TCommandRouter&) = delete;

    // The owner names who routes the command (the routing checks ask it).
    [[nodiscard]] TCommandRoute Register(TMenuCommand command, TCommandHandler handler, const char* owner = "");
    bool CanRun(TMenuCommand command) const;
    // False when nothing routes the command.
    bool Run(TMenuCommand command, const TCommandSender& sender) const;
    // Empty when unrouted.
    QString Owner(TMenuCommand command) const;
    // Every command nothing routes now, in the order they are declared.
    std::vector<TMenuCommand> Unrouted() const;

private:
    std::shared_ptr<TCommandRoute::TTable> FTable;
};

// The running program's table; null until app/ binds the frame's.
TCommandRouter* CommandRouter();
TCommandRouter* SetCommandRouter(TCommandRouter* router);
// Through the bound table. A command nobody routes (or no table at all)
// cannot run: its items are disabled and running it does nothing.
bool CanRunMenuCommand(TMenuCommand command);
// False when nothing ran.
bool RunMenuCommand(TMenuCommand command, const TCommandSender& sender = {});
