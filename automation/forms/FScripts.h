// The scripts window: the sorted list of the scripts folder's ".tav" files,
// the editor with line numbers and keyword colouring, Save, Delete and New.
// An edited script is not left without a word: choosing another one or
// closing the window first shows "Script is not saved", a second try passes.
#pragma once
#include "automation/forms/FAutomationHost.h"

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QWidget>

class QComboBox;
class QPushButton;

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

class TFrmScripts : public QWidget {
    Q_OBJECT
public:
    TFrmScripts(const TAutomationHost& host, QWidget* parent = nullptr);

    QComboBox* cbScriptName;
    TScriptEditor* WPScript;
    QPushButton* BtnSave;
    QPushButton* BtnDelete;
    QPushButton* BtnNew;
    QPushButton* BtnClose;

    QString CurrentScript;
    bool ScriptSaved = true;

    // The script file of a name: in the scripts folder, ".tav" added.
    QString GetFilename(const QString& name) const;
    void PopulateScriptNames();
    bool LoadScriptFromFile(const QString& name);
    void BtnSaveClick();
    void BtnDeleteClick();
    void BtnNewClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cbScriptNameChange(int index);
    bool SaveScriptToFile(const QString& name);
    void SelectScript(const QString& name);
    void ShowNotSaved();

    TAutomationHost FHost;
    bool FFilling = false;
};
