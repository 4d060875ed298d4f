/*
 * Connects menu commands to the composer's tools. The constructor registers one handler per
 * command with the main window's command router; four forward to IComposerCommands and the fifth
 * opens the speller's options itself. The handlers keep references and a pointer, so the
 * controller, the UI services and the command object must stay alive while the routes can run.
 */
#include "compose/forms/FComposerToolsRoutes.h"

#include "shell/FMain.h"
#include "shell/IComposerCommands.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FSpellOptions.h"
#include "shell/forms/FUiServices.h"

#include <utility>

namespace {

// The speller's options on "Spell.ini" of the data folder, modal.
void ConfigureSpelling(const TFrmMain& main, QWidget* parent)
{
    TFrmSpellOptions dialog(main.DataFolder + QStringLiteral("Spell.ini"), parent);
    dialog.setObjectName(QStringLiteral("SpellOptions"));
    dialog.exec();
}

} // namespace

TComposerToolsRoutes::TComposerToolsRoutes(TFrmMain& main, TFormUiServices& ui, IComposerCommands& commands)
    : FRoutes(main.Commands(), "composer tools")
{
    IComposerCommands* c = &commands;
    // EditSignatures1Click passes an empty name, which TComposerTools resolves to the default
    // account's signature.
    const std::pair<TMenuCommand, std::function<void()>> routes[] = {
        {TMenuCommand::MessageBodyAutoComplete1Click, [c] { c->MessageBodyAutoComplete1Click(); }},
        {TMenuCommand::EditSignatures1Click, [c] { c->EditSignature(QString()); }},
        {TMenuCommand::PrintTemplate1Click, [c] { c->EditPrintTemplate(); }},
        {TMenuCommand::EditTemplates, [c] { c->EditTemplates(); }},
        {TMenuCommand::ConfigureSpelling, [&main, &ui] { ConfigureSpelling(main, ui.Frame()); }},
    };
    for (const auto& [command, run] : routes)
        FRoutes.Add(command, run);
}
