// The sorla program: composes the binding units of the built subsystems
// (app/CProgramBindings) and runs the program block with the window kit.
// Subsystems that are not there yet are the shell's absent services.
#include "app/CProgramBindings.h"
#include "shell/CSorlaMain.h"
#include "shell/forms/FUiServices.h"
#include "shell/forms/FWindowKit.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    // Made first, so the windows go before it.
    const std::unique_ptr<QApplication> app = CreateWindowApplication(argc, argv);
    TFormUiServices ui;
    TProgramBindings bindings(ProgramBindingUnits(ui));
    return SorlaMain(ui, bindings.Services(), app->arguments().mid(1), QCoreApplication::applicationFilePath(),
                     [&bindings](TFrmMain* main) { bindings.Bind(main); }, bindings.StartupKit());
}
