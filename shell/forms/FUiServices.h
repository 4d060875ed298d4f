// The UI services on widgets: the frame, message boxes and the status bar.
// Until the frame is on screen, prompts keep the console's answers, so a
// start that fails early never waits for a window nobody sees.
#pragma once
#include "shell/CConsoleUiServices.h"

#include <functional>

class QWidget;
class TFrmApp;
class TFrmMain;

class TFormUiServices : public TConsoleUiServices {
public:
    TFormUiServices();
    ~TFormUiServices() override;

    // The controller exists: the frame is made now, second at start-up.
    void SetController(TFrmMain* main);
    TFrmApp* Frame() const { return FFrame; }

    // The pane of a side-bar section (0 shortcuts ... 6 accounts); app/ binds
    // the panes of higher subsystems. Null leaves the section empty.
    std::function<QWidget*(int section, TFrmApp& frame)> CreatePane;
    // The controller's input note.
    std::function<void()> OnUserInput;

    void ShowMessage(const QString& text, TMessageKind kind) override;
    int Ask(const QString& text, TMessageKind kind, int buttons, int defaultButton, bool* dontAskAgain) override;
    bool AskPassword(const QString& caption, const QString& prompt, QString& password) override;
    bool AskText(const QString& caption, const QString& prompt, QString& value) override;
    void SetStatusText(int kind, const QString& text) override;

    void ShowFrame() override;
    void HideFrame() override;
    void RestoreFrame() override;
    bool CloseChildWindows() override;
    void StartupStep(TStartupStep step) override;

private:
    bool HasWindow() const;
    QWidget* DefaultPane(int section, TFrmApp& frame);

    TFrmMain* FMain = nullptr;
    TFrmApp* FFrame = nullptr;
    bool FPlaced = false;
};
