#include "app/CWindowBindings.h"

#include "platform/CAPM.h"
#include "shell/CPowerEvents.h"
#include "shell/forms/FStartupKit.h"

TWindowBindings::TWindowBindings(TFormUiServices& ui) : FKit(std::make_unique<TWindowStartupKit>(ui)) {}

TWindowBindings::~TWindowBindings() = default;

IStartupKit* TWindowBindings::StartupKit() const
{
    return FKit.get();
}

void TWindowBindings::Bind(TFrmMain* main)
{
    FPower.reset();
    if (!main)
        return;
    // Without a system bus the program simply gets no power events.
    FPower = std::make_unique<TAPM>();
    BindPowerEvents(*FPower, *main);
}
