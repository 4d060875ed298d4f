/*
 * Runs script files through one interpreter and turns the exceptions that end a run into reports.
 * The ways in work out a path, a script name and a message and meet in Run, which turns a run down
 * while another is going on. Errors end there: a caller gets a false result at most, while the
 * text goes to a box, the log or the status line, depending on the run mode.
 */
#include "automation/CScriptsService.h"

#include "automation/CBuiltInScripts.h"
#include "automation/CScriptErrors.h"
#include "automation/FParser.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CmsLibraryErrors.h"
#include "mail/model/CmsMessage.h"
#include "shell/IProgressTasks.h"

#include <QFileInfo>

namespace {

constexpr int kDebugRunMode = 7;
constexpr int kCommandLineRunMode = 6;
constexpr int kMenuRunMode = 5;

} // namespace

bool TScriptsService::IsUserStarted(int runMode)
{
    return runMode == kMenuRunMode || runMode == kCommandLineRunMode || runMode == kDebugRunMode;
}

bool TScriptsService::RunScriptFile(const QString& fileName, int runMode)
{
    QString path = fileName;
    if (!QFileInfo(path).isFile()) {
        const QString base = QFileInfo(fileName).fileName();
        // Looked up by base name, without its folder: old/Work.TAV becomes Work, the four
        // characters of the ending cut in capitals or not.
        path = FParser.ScriptFileOf(base.endsWith(QLatin1String(".tav"), Qt::CaseInsensitive) ? base.chopped(4) : base);
    }
    const QFileInfo info(path);
    // Outside the scripts folder the settings file is found beside the script.
    const bool inScripts = info.absolutePath() + u'/' == FParser.Host().Folders().Scripts;
    const QString name = inScripts ? info.completeBaseName() : info.absolutePath() + u'/' + info.completeBaseName();
    TmsMessage message;
    return Run(path, name, &message, QString(), runMode);
}

void TScriptsService::RunOnMessage(const QString& scriptName, TmsMessage* message, const QString& mailboxPath,
                                   int runMode)
{
    // Lives until Run returns, so the script has a message to work on when the caller has none.
    TmsMessage empty;
    Run(FParser.ScriptFileOf(scriptName), scriptName, message ? message : &empty, mailboxPath, runMode);
}

void TScriptsService::StopScript()
{
    FParser.RequestStop();
}

QStringList TScriptsService::SaveBuiltIn(const QString& folder)
{
    return SaveBuiltInScripts(folder);
}

bool TScriptsService::Busy() const
{
    return FParser.Busy;
}

bool TScriptsService::Run(const QString& path, const QString& scriptName, TmsMessage* message,
                          const QString& mailboxPath, int runMode)
{
    if (FParser.Busy)
        return false;
    if (!QFileInfo(path).isFile()) {
        LogLine(QStringLiteral("Script not found: ") + scriptName);
        return false;
    }
    try {
        FParser.RunFile(path, scriptName, message, mailboxPath, runMode, runMode == 1);
        return true;
    } catch (const ESyntaxError& e) {
        ReportError(scriptName, e.Message(), runMode);
    } catch (const EmsLibraryError& e) {
        ReportError(scriptName, e.Message(), runMode);
    } catch (const std::exception& e) {
        ReportError(scriptName, QString::fromLocal8Bit(e.what()), runMode);
    }
    return false;
}

QString ScriptErrorReport(const TFrmParser& parser, const QString& scriptName, const QString& text)
{
    // Line and statement are those the parser stopped at, so the report must be made before it
    // runs anything else. The last two texts go in by one arg call: a %4 inside the statement is
    // then left as it is.
    return QStringLiteral("Script %1.tav, line %2: %3 \u2014 %4")
        .arg(QFileInfo(scriptName).fileName())
        .arg(parser.LineNumber)
        .arg(QString::fromUtf8(parser.StatementText).trimmed(), text);
}

void TScriptsService::ReportError(const QString& scriptName, const QString& text, int runMode)
{
    const QString report = ScriptErrorReport(FParser, scriptName, text);
    // A run from the command line ("/r ... /q") may have nobody to read the
    // box: the log keeps the reason too.
    if (runMode == kCommandLineRunMode)
        LogLine(report);
    if (IsUserStarted(runMode)) {
        UiPrompts().ShowMessage(report, TMessageKind::Error);
        // Leaves here, or a command line run would be logged twice.
        return;
    }
    LogLine(report);
    UiPrompts().SetStatusText(0, report);
}

void TScriptsService::LogLine(const QString& text)
{
    // Escaped so that < and & in a statement are not read as markup. Without progress tasks the
    // line is dropped.
    if (IProgressTasks* tasks = ProgressTasks())
        tasks->AppendLog({text.toHtmlEscaped()});
}
