/*
 * Connects the Customize dialog to the controller and, when there is one, the main frame.
 * CustomizeHostOf fills a host with pointers into the controller and a callback for saved
 * settings. That callback refreshes the controller's fonts first, then the frame, then runs the
 * caller's own function. Both main and frame are captured without ownership, so they must outlive
 * the returned host.
 */
#include "shell/forms/FCustomizeHost.h"

#include "shell/CAppBar.h"
#include "shell/CMainSettings.h"
#include "shell/CPaneLayout.h"
#include "shell/FMain.h"
#include "shell/IUiServices.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FSidebar.h"

#include <QFontDatabase>

namespace {

// The frame after SaveSettings: skin, toolbars, side bars.
void ApplyToFrame(TFrmApp& frame, const TCustomizeOutcome& outcome, const TSidebarChoices& sidebars)
{
    frame.InitSkin();
    frame.InitColours();
    frame.InitWinToolbar();
    frame.ToggleWinToolbar();
    // Skin and toolbars are refreshed after each save, the side bars only when the outcome asks
    // for it.
    if (!outcome.RebuildSidebars)
        return;
    frame.SetPaneLayout(frame.Panes());
    // A section's flag is set on the bar that holds it; sections without a bar, or not found in
    // it, are skipped.
    for (int section = 0; section < kMovableSectionCount; ++section)
        if (TFrmSidebar* bar = frame.GetSidebarForSection(section))
            if (TtwAppSection* s = bar->Bar().FindSection(section))
                s->Visible = sidebars.Visible[section];
    const QString align = frame.Main().Settings.Position.SidebarSectionAlign;
    for (auto [bar, side] : {std::pair{frame.SidebarLeft(), TSidebarSide::Left},
                             std::pair{frame.SidebarRight(), TSidebarSide::Right}}) {
        if (!bar)
            continue;
        // Each bar offers just the sections that the saved alignment string places on its side.
        bar->ToggleAvailableSections([align, side](int id) { return GetSidebarForSection(align, id) == side; });
        bar->InitMenus();
        bar->ApplyGeometry();
    }
}

} // namespace

TCustomizeHost CustomizeHostOf(TFrmMain& main, TFrmApp* frame, std::function<void(const TCustomizeOutcome&)> applied)
{
    TCustomizeHost host;
    host.Settings = &main.Settings;
    host.Prompts = &main.Ui();
    host.Positions = main.PositionFile();
    host.SkinPath = main.SkinsFolder;
    host.FontNames = QFontDatabase::families();
    // Without a frame the function stays empty, so it has to be tested before a call.
    if (frame)
        host.IsSectionVisible = [frame](int section) { return frame->IsSidebarSectionVisible(section); };
    host.Applied = [&main, frame, applied = std::move(applied)](const TCustomizeOutcome& outcome,
                                                                const TSidebarChoices& sidebars) {
        // Read when the callback runs, not when the host is built, so the fonts are the newly
        // saved ones.
        const TProgramSettings& p = main.Settings.Program;
        main.MessageFont = {p.MessageFont, p.MessageFontSize};
        main.MonoFont = {p.MessageMonoFont, p.MessageMonoFontSize};
        main.ListFont = {p.IndexFont, p.IndexFontSize};
        main.NotesFont = {p.NoteFont, p.NoteFontSize};
        if (frame)
            ApplyToFrame(*frame, outcome, sidebars);
        if (applied)
            applied(outcome);
    };
    return host;
}
