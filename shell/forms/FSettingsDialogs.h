// The options and customize dialogs as the running program opens them: the
// options on the page used last in this run or on the page a link names, the
// customize dialog on the page asked for or the one used last. After OK the
// frame tells its panes and the Today page is drawn again.
#pragma once
#include "shell/forms/FSelectBox.h"

#include <QString>
#include <functional>
#include <optional>

class TFormUiServices;
class TFrmMain;
struct TOptionsOutcome;

class TSettingsDialogs {
public:
    // What the mail windows add: the folder boxes' rows, their answer to new
    // options and the preview pane flipped by the customize dialog.
    struct TMailHooks {
        TMailboxRowSource MailboxRows;
        std::function<void(const TOptionsOutcome&)> OptionsApplied;
        std::function<void()> TogglePreview;
    };

    TSettingsDialogs(TFrmMain& main, TFormUiServices& ui, TMailHooks mail)
        : FMain(main), FUi(ui), FMail(std::move(mail))
    {
    }

    // Programpreferences1Click (no caption) and ShowSettings (a page caption,
    // empty for none). Modal; returns when the dialog closed.
    void ShowOptions(const std::optional<QString>& caption);
    // CustomizeClick: page -1 for the page used last.
    void ShowCustomize(int page);

private:
    void Applied();

    TFrmMain& FMain;
    TFormUiServices& FUi;
    TMailHooks FMail;
    int FLastPage = 0;
    int FLastCustomizePage = 0;
};
