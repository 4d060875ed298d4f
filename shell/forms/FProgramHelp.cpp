#include "shell/forms/FProgramHelp.h"

#include "shell/CHelpTexts.h"
#include "shell/FMain.h"
#include "shell/forms/FHelp.h"

void ShowProgramHelp(TFrmMain& main, const THelpTarget& target)
{
    // The folders and the positions file are known only once the program has loaded.
    TFrmHelp::SetHost({&main.Settings.Skin, main.PositionFile(), main.DataFolder, HelpTexts::ProductPageAddress(),
                       [&main] { return main.DiagnosticView(); }});
    TFrmHelp::ShowHelp(main.HelpFolder, target);
}
