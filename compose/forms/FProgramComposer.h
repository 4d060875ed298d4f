// A compose window made for the running program: its settings from the
// controller's and what it changes of them written back, its place from the
// position file, its composer for the mail controller, and Ctrl+F6 over the
// program's windows. A request fills a new window and shows it.
#pragma once

class TComposeServices;
class TFrmCompose;
class TFrmMain;
class TTextLists;
class TtwTemplates;
struct TComposeRequest;

// Registered and not yet shown; the lists and templates are the program's.
TFrmCompose* MakeProgramComposer(TFrmMain& main, TComposeServices& services, TTextLists& lists,
                                 TtwTemplates& templates);
// What the window changes of the program's settings goes back to them.
void WriteSettingsBack(TFrmCompose& window, TFrmMain& main);
// The request's file, address and attachments in the window, shown.
void ShowComposeRequest(TFrmCompose& window, const TComposeRequest& request);
