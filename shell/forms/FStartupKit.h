// The start-up kit of the windowed program: the application's title, the
// forms of the shell made in the program block's order, and the splash
// window gone before the event loop. Forms of higher subsystems are made by
// the creators app/ binds.
#pragma once
#include "shell/IStartupKit.h"

#include <functional>
#include <map>

class TFormUiServices;

class TWindowStartupKit : public IStartupKit {
public:
    explicit TWindowStartupKit(TFormUiServices& ui);

    // Makers of the objects this layer cannot make; each may throw.
    std::map<TStartupObject, std::function<void()>> Creators;

    void InitApplication(const QString& title) override;
    void Create(TStartupObject object) override;
    void ProcessMessages() override;
    void HideApplicationWindow() override;

private:
    TFormUiServices& FUi;
};
