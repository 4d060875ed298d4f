// One subsystem's part of the program's bindings: the services it gives the
// controller before the controller exists, and what it binds to the controller
// once it does, through scoped bindings that put back what was there before.
// app/CProgramBindings composes the units; main() only runs them.
#pragma once

class IStartupKit;
class TFrmMain;
struct TShellServices;

class IBindingUnit {
public:
    virtual ~IBindingUnit() = default;

    // The subsystem's slots of the controller's services.
    virtual void AddServices(TShellServices& services) { static_cast<void>(services); }
    // Binds to the controller; with none, unbinds.
    virtual void Bind(TFrmMain* main) = 0;
    // The start-up kit of windows, from the unit that brings one.
    virtual IStartupKit* StartupKit() const { return nullptr; }
};
