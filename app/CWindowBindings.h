// What the windowed program binds around the controller beyond the UI
// services: the start-up kit of windows and the machine's power events.
#pragma once
#include <memory>

class IStartupKit;
class TAPM;
class TFormUiServices;
class TFrmMain;
class TWindowStartupKit;

class TWindowBindings {
public:
    explicit TWindowBindings(TFormUiServices& ui);
    ~TWindowBindings();

    IStartupKit* StartupKit() const;
    // The controller once it exists; null when it goes.
    void Bind(TFrmMain* main);

private:
    std::unique_ptr<TWindowStartupKit> FKit;
    std::unique_ptr<TAPM> FPower;
};
