// What a script run reaches of the desktop: the beep, the clipboard, the
// input dialogs, the help page it waits for, the frame's second progress bar,
// and the frame's Escape, which ends the run.
#pragma once
#include <QPointer>
#include <functional>

class TFormUiServices;
class TFrmApp;
class TFrmParser;
class TMainScriptHost;

class TScriptDesktop {
public:
    // parser: the interpreter the Escape stops, none between bindings.
    TScriptDesktop(TFormUiServices& ui, std::function<TFrmParser*()> parser);

    void BindDesktop(TMainScriptHost& host);

private:
    void BindHelp(TMainScriptHost& host);
    void HookEscape();

    TFormUiServices& FUi;
    std::function<TFrmParser*()> FParser;
    QPointer<TFrmApp> FEscapeFrame;
};
