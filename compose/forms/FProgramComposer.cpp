/*
 * Builds a compose window for the program and connects it to the main window's settings.
 * MakeProgramComposer creates the window, sets its place and attaches its TComposerWindow;
 * WriteSettingsBack installs the callbacks that carry changes back. ShowComposeRequest then fills
 * and shows such a window. The callbacks hold the main window by reference, so it must outlive the
 * composers.
 */
#include "compose/forms/FProgramComposer.h"

#include "compose/CComposeWindow.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/FComposerWindow.h"
#include "foundation/CIniFile32.h"
#include "foundation/CPositionSettings.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/IUiServices.h"
#include "shell/forms/FWidgetSettings.h"

namespace {

// Each composer opens where the last one was stored, and leaves the next
// one's place cascaded.
void PlaceComposer(TFrmCompose& window, TIniFile32* positions)
{
    window.Positions = positions;
    if (!positions)
        return;
    // Load comes before save: this window takes the stored place first, and only then is that
    // place moved on for the next one.
    LoadFormPosition(*positions, QStringLiteral("EditWindow"), &window);
    SaveFormPosition(*positions, QStringLiteral("EditWindow"), &window, true);
}

} // namespace

TFrmCompose* MakeProgramComposer(TFrmMain& main, TComposeServices& services, TTextLists& lists,
                                 TtwTemplates& templates)
{
    TComposeWindowSettings settings = ComposeWindowSettingsOf(main);
    settings.TextLists = &lists;
    auto* window = new TFrmCompose(services, ComposeSettingsOf(main), settings);
    window->Model().Templates = &templates;
    WriteSettingsBack(*window, main);
    PlaceComposer(*window, main.PositionFile());
    // Not leaked: the constructor makes it a child of the window, which deletes it.
    new TComposerWindow(*window, templates);
    window->OnSwitchWindow = [window](bool next) {
        // Looked up at each key press, so the window works with no command targets present; the
        // switch is then ignored.
        if (ICommandTargets* targets = CommandTargets()) {
            const TCommandSender sender{TCommandSender::TKind::OtherForm, window};
            next ? targets->NextWindow(sender) : targets->PrevWindow(sender);
        }
    };
    return window;
}

void WriteSettingsBack(TFrmCompose& window, TFrmMain& main)
{
    window.OnClosing = [&main](const TComposeClosingValues& values) { ApplyClosingValues(values, main.Settings); };
    window.OnDefaultStyle = [&main](const TDefaultMessageStyle& style) {
        ApplyDefaultMessageStyle(style, main.Settings);
    };
    window.OnQuotePane = [&main](const TQuotePaneState& state) { ApplyQuotePaneState(state, main.Settings); };
    window.OnDirectorySetting = [&main](const QString& name, const QString& folder) {
        // Directory settings go to the position file, unlike the three callbacks above, and are
        // dropped when there is none.
        if (TIniFile32* positions = main.PositionFile())
            WriteDirectorySetting(*positions, name, folder);
    };
}

void ShowComposeRequest(TFrmCompose& window, const TComposeRequest& request)
{
    TComposeModel& model = window.Model();
    // The file is opened before the address is applied, so the address acts on the opened message.
    // Both change the model, so ModelToControls must follow them. An empty file or address skips
    // its step.
    if (!request.EditFile.isEmpty())
        model.OpenFile(request.EditFile);
    if (!request.Address.isEmpty())
        model.InitMailTo(request.Address, request.PercentDecode);
    window.ModelToControls();
    window.AttachFiles(request.Attachments);
    model.EditSubjectChange();
    window.show();
    window.activateWindow();
}
