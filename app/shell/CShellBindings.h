// The shell's own unit: the controller as the host the mail store, its folder
// trees and the message variables ask, and the program's services of the
// desktop (single instance, restart, registration, update check, with the
// check's wait and read-me windows).
#pragma once
#include "app/IBindingUnit.h"

#include <memory>

class TDesktopProgramServices;

class TShellBindings final : public IBindingUnit {
public:
    TShellBindings();
    ~TShellBindings() override;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;

private:
    struct TBound;
    std::unique_ptr<TDesktopProgramServices> FProgram;
    std::unique_ptr<TBound> FBound;
};
