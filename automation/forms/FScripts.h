// The scripts window: the sorted list of the scripts folder's ".tav" files;
// the "&Setup Script" page with the script's settings and its offers to run
// on all mail; the "&Edit Script" page with the editor (line numbers, keyword
// colouring), Save, Debug Run, Delete and New; the "&Buttons" page binding
// scripts to the ten toolbar buttons; the progress of a running script.
// An edited script is not left without a word: choosing another one or
// closing the window first shows "Script is not saved", a second try passes.
#pragma once
#include "automation/CScriptSettingsPage.h"
#include "automation/IScriptHost.h"
#include "automation/forms/FAutomationHost.h"

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class THtmlOverviewViewer;

// Colours a script by the classes of ScriptColourClasses, line by line (a
// line end ends comments and strings).
class TScriptHighlighter : public QSyntaxHighlighter {
public:
    explicit TScriptHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};

// The editor: no wrapping, a fixed-pitch font, line numbers in a gutter.
class TScriptEditor : public QPlainTextEdit {
public:
    explicit TScriptEditor(QWidget* parent = nullptr);
    int GutterWidth() const;
    void PaintGutter(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* FGutter;
};

class TFrmScripts : public QWidget, public IScriptProgress {
    Q_OBJECT
public:
    TFrmScripts(const TAutomationHost& host, QWidget* parent = nullptr);
    ~TFrmScripts() override;

    QTabWidget* PC;
    QWidget* TabSetup;
    QWidget* TabEdit;
    QWidget* TabButtons;
    QPushButton* BtnScriptFolder;
    QComboBox* cbScriptName;
    QPushButton* BtnRunSelected;
    THtmlOverviewViewer* HTML;
    QTabWidget* PCEdit;
    TScriptEditor* WPScript;
    QPlainTextEdit* MemoDebug;
    QPushButton* BtnSave;
    QPushButton* BtnDebug;
    QPushButton* BtnDelete;
    QPushButton* BtnNew;
    // Index 0 to 9 are "Button &1" to "Button &9" and "Button &0".
    std::array<QComboBox*, 10> cbBtn;
    std::array<QLineEdit*, 10> EditBtn;
    QWidget* PnlProgress;
    QLabel* lblScriptRunning;
    QLabel* LblTotalLines;
    QLabel* LblCurrentLine;
    QLabel* LblCurrent;
    QProgressBar* ProgressScript;
    QPushButton* BtnCancel;
    QLabel* LblPassword;
    QPushButton* BtnClose;

    QString CurrentScript;
    QByteArrayList ScriptCopy;
    TScriptSettingsPage Settings;
    bool ScriptSaved = true;
    bool SettingsPageLoaded = false;

    // The script file of a name: in the scripts folder, ".tav" added.
    QString GetFilename(const QString& name) const;
    void PopulateScriptNames();
    // The editor's text as script lines, unsaved changes included.
    QByteArrayList EditorLines() const;
    bool LoadScriptFromFile(const QString& name);
    void BtnSaveClick();
    void BtnDeleteClick();
    void BtnNewClick();

    // --- the Setup Script page (FScriptsSetup.cpp) ---
    // The settings and offers of the script, the page shown when its tab is.
    void LoadScriptSettings(const QString& name);
    // A form of the page: "ScriptSettings" with its fields, "Suggest1" ...
    // "RemoveSuggest4".
    void HTMLFormSubmit(const QString& action, const TFormPairs& fields);
    void HTMLHotSpotClick(const QString& url);
    // The settings form's fields as they are now, submitted; done() after.
    void SaveScriptSettings(const std::function<void()>& done = {});

    // --- the Buttons page (FScriptsButtons.cpp) ---
    void InitButtonFields();
    // Writes [Scripts] "Button%dScript"/"Button%dDesc", then the toolbar and menus follow.
    void SaveButtonFields();

    // --- runs (FScriptsRun.cpp) ---
    void BtnDebugClick();
    void BtnRunSelectedClick();
    void HelpAtCaret();
    void DisableControls(const QString& scriptName) override;
    void EnableControls() override;
    void ShowProgress(int lineCount) override;
    void StepProgress(int line, const QByteArray& statement) override;
    void HideProgress() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateTopBar();
    void CreateSetupPage();
    void CreateEditPage();
    void CreateButtonsPage();
    void CreateProgressPanel();
    void cbScriptNameChange(int index);
    bool SaveScriptToFile(const QString& name);
    void SelectScript(const QString& name);
    void ShowNotSaved();
    void ShowSettingsPage();
    void FillButtonList(QComboBox* box);
    void AddSuggestedFilter(int offer);
    void RemoveSuggestedFilter(int offer);
    void ListVariables();
    void CreateEditorMenu();

    TAutomationHost FHost;
    QWidget* FTopBar = nullptr;
    bool FFilling = false;
    bool FRunning = false;
    int FPageSerial = 0;
};
