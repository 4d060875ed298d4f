// What the filter, junk-mail and scripts windows need of the running program:
// its lists and settings, its pickers and the controller's operations. The
// program fills one in app/; the window tests fill their own.
#pragma once
#include "automation/CCreateFilter.h"
#include "foundation/CPageTemplates.h"
#include "shell/IMailServices.h"
#include "shell/forms/FSelectBox.h"

#include <QString>
#include <functional>
#include <utility>

class IJunkMail;
class TFilterEngine;
class TFrmParser;
class TIniFile32;
class TSkin;
struct TProgramSettings;
struct TScriptsSettings;

struct TAutomationHost {
    TFilterEngine* Engine = nullptr;
    TProgramSettings* Program = nullptr;
    const TSkin* Skin = nullptr;
    // "position.ini" of the run; none: windows open where they open.
    TIniFile32* Positions = nullptr;
    QString MailFolder;    // with a trailing "/"
    QString ScriptsFolder; // with a trailing "/"
    // The word-list files the junk rules read; an empty one is looked for in MailFolder.
    TJunkListFiles WordLists;

    // The boxes' choices and the first selected message's suggestions.
    std::function<TFilterChoices()> Choices;
    // The folder the message list shows: a new rule moves there.
    std::function<QString()> CurrentMailboxPath;
    TMailboxRowSource MailboxRows;
    // The privacy password, asked when PassFilters or PassScripts is on.
    std::function<bool()> CheckPrivacyPassword;
    // Also sets the junk rule's Enabled.
    std::function<void(bool)> SetJunkFilterEnabled;
    // A list (0 to 7, 9 the junk test) on the message list's selection.
    std::function<void(int)> RunFiltersOnSelection;
    // The junk-mail settings window, modal.
    std::function<void()> ShowJunkMail;
    std::function<void()> SaveAllInformation;
    std::function<void(const QString&)> OpenFileWithShell;
    // The tokens learnt so far: junk, good.
    std::function<std::pair<int, int>()> TokenCounts;
    // The selected messages learnt as junk (true) or as good.
    std::function<void(bool)> LearnSelected;

    // The interpreter: debug runs and runs on the selected messages.
    TFrmParser* Parser = nullptr;
    // The toolbar's script buttons in memory, the settings file that keeps
    // them, and the toolbar and script menus built again after a change.
    TScriptsSettings* ScriptButtons = nullptr;
    QString SettingsFile;
    std::function<void()> RebuildScriptButtons;
    // The lists a script setting's choice marker stands for.
    TScriptChoiceLists ScriptChoices;
    std::function<void(const QString& file, const QString& anchor)> HelpOnPath;
};
