// The program's bindings: the binding unit of every built subsystem, composed
// in one place so that main() and the binding check build the same program.
#pragma once
#include "app/IBindingUnit.h"
#include "shell/CShellServices.h"

#include <memory>
#include <vector>

class TFormUiServices;

using TBindingUnits = std::vector<std::unique_ptr<IBindingUnit>>;

// The units of the windowed program, in binding order.
TBindingUnits ProgramBindingUnits(TFormUiServices& ui);

class TProgramBindings {
public:
    explicit TProgramBindings(TBindingUnits units);
    ~TProgramBindings();

    // The controller's services: absent but for what the units gave.
    const TShellServices& Services() const { return FServices; }
    IStartupKit* StartupKit() const;
    const TBindingUnits& Units() const { return FUnits; }
    // Binds every unit in order; with none, unbinds them in reverse order.
    void Bind(TFrmMain* main);

private:
    TBindingUnits FUnits;
    TShellServices FServices;
    bool FBound = false;
};
