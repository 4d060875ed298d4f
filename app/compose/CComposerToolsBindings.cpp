/*
 * Binds the composer tools as the program's composer commands, opens message files for the frame
 * and routes the tools' commands. Each Bind first undoes the previous one, starting with the
 * routes.
 */
#include "app/compose/CComposerToolsBindings.h"

#include "app/compose/CComposeBindings.h"
#include "shell/FMain.h"
#include "shell/forms/FUiServices.h"

TComposerToolsBindings::TComposerToolsBindings(TFormUiServices& ui, TComposeBindings& compose)
    : TComposerTools(ui, compose.TextLists, compose.Templates, compose), FUi(ui)
{
}

TComposerToolsBindings::~TComposerToolsBindings()
{
    Bind(nullptr);
}

void TComposerToolsBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    SetMain(nullptr);
    FBinding.reset();
    // Cleared only if this object set it, so an unbind with no bind before it leaves the hook
    // alone.
    if (FBound)
        FUi.OpenMessageFile = nullptr;
    FBound = main != nullptr;
    if (!main)
        return;
    SetMain(main);
    FBinding.emplace(this);
    FUi.OpenMessageFile = [this](const QString& fileName) { OpenFileMessage(fileName); };
    FRoutes.emplace(*main, FUi, *this);
}
