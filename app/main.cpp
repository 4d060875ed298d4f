// The sorla program: binds the implementations of the interfaces the shell
// declares and runs the program block. Subsystems that are not there yet are
// the shell's absent services; windows are the console's until the forms
// layer is bound here.
#include "foundation/CVariableSources.h"
#include "foundation/IUiPrompts.h"
#include "shell/CConsoleUiServices.h"
#include "shell/CMainVariables.h"
#include "shell/CShellServices.h"
#include "shell/CSorlaMain.h"

#include <QCoreApplication>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TConsoleUiServices ui;
    SetUiPrompts(&ui);
    const TShellServices services;
    std::unique_ptr<TMainVariables> variables;
    const auto bind = [&](TFrmMain* main) {
        variables.reset(main ? new TMainVariables(*main) : nullptr);
        SetVariableSources(variables.get());
    };
    const int status = SorlaMain(ui, services, app.arguments().mid(1), QCoreApplication::applicationFilePath(), bind);
    SetUiPrompts(nullptr);
    return status;
}
