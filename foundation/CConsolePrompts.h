// Prompts for headless runs: messages go to standard error, questions take
// their default answer unless standard input is a terminal.
#pragma once
#include "foundation/IUiPrompts.h"

class TConsolePrompts : public IUiPrompts {
public:
    void ShowMessage(const QString& text, TMessageKind kind) override;
    int Ask(const QString& text, TMessageKind kind, int buttons, int defaultButton, bool* dontAskAgain) override;
    bool AskPassword(const QString& caption, const QString& prompt, QString& password) override;
    bool AskText(const QString& caption, const QString& prompt, QString& value) override;
    void ShowNotice(const QString& text) override;
    void SetStatusText(int kind, const QString& text) override;
    void RequestWindow(const TWindowRequest& request) override;
};
