// The scripts window's runs: the debug run of the editor's text with its
// variable listing, a saved script on the selected messages, the progress
// panel the interpreter drives, and help at the word under the caret.
#include "automation/CScriptErrors.h"
#include "automation/CScriptsService.h"
#include "automation/FParser.h"
#include "automation/forms/FScripts.h"
#include "foundation/CTranslate.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CmsLibraryErrors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>

namespace {

// Runs scripts through the parser in FHost and shows how far they have got. A debug run hands over
// the editor's lines and ends with a listing of the parser's variables, while a run on selected
// messages hands over just the script's name. Both go through ErrorOf, which turns an exception
// into text, so the cleanup after the call still happens before the message appears. The overrides
// of IScriptProgress lock the run buttons, move the progress panel along and put things back at
// the end.
constexpr int kDebugRunMode = 7;
constexpr int kStatusScript = 10;

// Runs f; the report of the error it ended on, else empty.
template <typename F>
QString ErrorOf(const TFrmParser& parser, const QString& scriptName, F f)
{
    // The specific handlers stand before the general one because they take their text from
    // Message(); a std::exception handler placed first would also catch those derived from it. An
    // exception of an unrelated type passes through to the caller.
    try {
        f();
    } catch (const ESyntaxError& e) {
        return ScriptErrorReport(parser, scriptName, e.Message());
    } catch (const EmsLibraryError& e) {
        return ScriptErrorReport(parser, scriptName, e.Message());
    } catch (const std::exception& e) {
        return ScriptErrorReport(parser, scriptName, QString::fromLocal8Bit(e.what()));
    }
    return {};
}

} // namespace

void TFrmScripts::CreateProgressPanel()
{
    PnlProgress = new QWidget(this);
    lblScriptRunning = new QLabel(PnlProgress);
    LblTotalLines = new QLabel(PnlProgress);
    LblCurrentLine = new QLabel(PnlProgress);
    LblCurrent = new QLabel(PnlProgress);
    ProgressScript = new QProgressBar(PnlProgress);
    ProgressScript->setTextVisible(false);
    BtnCancel = new QPushButton(SorlaTr("Cancel"), PnlProgress);
    // The click just asks the parser to stop. The panel and the run buttons are reset later, by
    // HideProgress and EnableControls.
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        if (FHost.Parser)
            FHost.Parser->RequestStop();
    });
    auto* layout = new QHBoxLayout(PnlProgress);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(SorlaTr("Running:"), PnlProgress));
    layout->addWidget(lblScriptRunning);
    layout->addWidget(new QLabel(SorlaTr("Total Lines:"), PnlProgress));
    layout->addWidget(LblTotalLines);
    layout->addWidget(new QLabel(SorlaTr("Line:"), PnlProgress));
    // LblCurrent shows the line number and LblCurrentLine the statement's text, the way
    // StepProgress fills them.
    layout->addWidget(LblCurrent);
    layout->addWidget(new QLabel(SorlaTr("Currently:"), PnlProgress));
    layout->addWidget(LblCurrentLine, 1);
    layout->addWidget(ProgressScript, 1);
    layout->addWidget(BtnCancel);
    PnlProgress->hide();
}

void TFrmScripts::DisableControls(const QString& scriptName)
{
    // Cancel is left enabled here, so that a run can still be stopped. EnableControls is the
    // counterpart and must follow.
    FRunning = true;
    lblScriptRunning->setText(scriptName);
    BtnRunSelected->setEnabled(false);
    BtnDebug->setEnabled(false);
}

void TFrmScripts::EnableControls()
{
    FRunning = false;
    BtnRunSelected->setEnabled(true);
    BtnDebug->setEnabled(true);
    // The panel is hidden here as well, so a run that ends on an error before HideProgress does
    // not leave it on screen.
    PnlProgress->hide();
}

void TFrmScripts::ShowProgress(int lineCount)
{
    LblTotalLines->setText(QString::number(lineCount));
    // A range of 0 to 0 would turn the bar into Qt's endless busy indicator, so an empty script
    // gets 0 to 1.
    ProgressScript->setRange(0, qMax(1, lineCount));
    ProgressScript->setValue(0);
    PnlProgress->show();
}

void TFrmScripts::StepProgress(int line, const QByteArray& statement)
{
    ProgressScript->setValue(line);
    LblCurrent->setText(QString::number(line));
    LblCurrentLine->setText(QString::fromUtf8(statement).trimmed());
}

void TFrmScripts::HideProgress()
{
    PnlProgress->hide();
}

void TFrmScripts::BtnDebugClick()
{
    TFrmParser* parser = FHost.Parser;
    // ScriptName, RunMode and Variables belong to the parser and not to a single run, so a debug
    // run is not started over one in progress.
    if (!parser || parser->Busy)
        return;
    UiPrompts().SetStatusText(kStatusScript, SorlaTr("Press ESC to abort script %1...").arg(CurrentScript));
    lblScriptRunning->setText(CurrentScript);
    parser->ScriptName = CurrentScript;
    // The run works on this snapshot, unsaved changes included. LoadScriptSettings reads the same
    // member as the script's source.
    ScriptCopy = EditorLines();
    MemoDebug->setPlainText(SorlaTr("Working..."));
    parser->RunMode = kDebugRunMode;
    DisableControls(CurrentScript);
    const QString error = ErrorOf(*parser, CurrentScript, [&] {
        parser->RunScript(ScriptCopy, nullptr, QString(), CurrentScript, false, parser->Host().DefaultAccount());
    });
    EnableControls();
    UiPrompts().SetStatusText(kStatusScript, QString());
    // ErrorOf has already caught a script error by now, so the variables are listed after a failed
    // run too, with whatever values the parser still holds.
    ListVariables();
    PCEdit->setCurrentIndex(1);
    if (!error.isEmpty())
        UiPrompts().ShowMessage(error, TMessageKind::Error);
}

void TFrmScripts::ListVariables()
{
    // The parser is used without a null check; BtnDebugClick has made that check before calling.
    const TScriptVariables& variables = FHost.Parser->Variables;
    QStringList lines;
    // Names and values are parallel lists. value(i) yields an empty array when the value list is
    // shorter, where at(i) would be out of bounds.
    for (qsizetype i = 0; i < variables.VarNames.size(); ++i)
        lines << QStringLiteral("%1 = %2").arg(QString::fromUtf8(variables.VarNames.at(i)),
                                              QString::fromUtf8(variables.VarValues.value(i)));
    for (const QByteArray& name : variables.MessageNames)
        lines << QStringLiteral("%1 = <mail message>").arg(QString::fromUtf8(name));
    MemoDebug->setPlainText(lines.join(u'\n'));
}

void TFrmScripts::BtnRunSelectedClick()
{
    const QString name = cbScriptName->currentText();
    TFrmParser* parser = FHost.Parser;
    if (name.isEmpty() || !parser)
        return;
    // Just the name is passed, so the text in the editor plays no part in this call.
    const QString error = ErrorOf(*parser, name, [&] { parser->RunOnSelectedMessages(name); });
    if (!error.isEmpty())
        UiPrompts().ShowMessage(error, TMessageKind::Error);
}

void TFrmScripts::HelpAtCaret()
{
    if (!FHost.HelpOnPath)
        return;
    QString anchor;
    // With the focus elsewhere the anchor stays empty and the help page is asked for without a
    // place in it.
    if (WPScript->hasFocus()) {
        QTextCursor cursor = WPScript->textCursor();
        // textCursor() returns a copy, so selecting the word here leaves the editor's visible
        // selection alone.
        cursor.select(QTextCursor::WordUnderCursor);
        anchor = cursor.selectedText().toLower();
    }
    FHost.HelpOnPath(QStringLiteral("tavoscript.html"), anchor);
}
