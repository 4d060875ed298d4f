/*
 * Runs a script from its first line to its end, one statement per line. ParseScript fills the
 * predefined variables, appends included files, indexes the labels and imports settings, then
 * loops over the lines and looks up a statement method by keyword. Statements steer that loop
 * through the line index they get by reference and through ErrorState and Waiting, which are
 * checked after a statement has run. Timer, Escape and stop requests arrive as events during the
 * run and act through flags. EndRun closes the run whether it finished, was stopped or threw.
 */
#include "automation/FParser.h"

#include "automation/CScriptErrors.h"
#include "automation/CScriptSettings.h"
#include "automation/CScriptText.h"
#include "mail/model/CAccounts.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace ScriptText;

// The leading ":" makes a marker count as a label line. The text must stay lower case, because
// IndexLines compares it with lowered lines.
const QByteArray kCallExternalMarker = ":____system_callexternal_";

namespace {

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

TFrmParser::TFrmParser(IScriptHost& host, QObject* parent) : QObject(parent), FHost(host)
{
    TimerWait.setSingleShot(true);
    connect(&TimerWait, &QTimer::timeout, this, &TFrmParser::TimerWaitTimer);
}

// Defined here because RunAccount's unique_ptr needs the complete TtwAccount, which the header
// only forward-declares.
TFrmParser::~TFrmParser() = default;

bool TFrmParser::ParseScript(const QString& scriptName, const QString& mailboxFile)
{
    // KeepAlive and WaitForWake serve events in the middle of a run, so a second call can arrive
    // here; it would overwrite stores still in use.
    if (Busy)
        return false;
    Busy = true;
    // Armed before PrepareRun, so an exception there or in a statement still clears Busy;
    // otherwise later runs would be refused.
    const auto end = qScopeGuard([this] { EndRun(); });
    PrepareRun(scriptName, mailboxFile);
    return RunStatements();
}

void TFrmParser::PrepareRun(const QString& scriptName, const QString& mailboxFile)
{
    StopRequested = false;
    Waiting = false;
    EscapePressed = false;
    ErrorState = -1;
    LineNumber = 0;
    StatementText.clear();
    FHost.RunStarted();
    BaseFolder = FHost.Folders().Mail;
    DeclarePredefined(scriptName, mailboxFile);
    IncludeFiles();
    // The lines must be final by now: labels, section tops and the token cache all go by line
    // index.
    IndexLines();
    ImportRunSettings(scriptName);
    if (Progress)
        Progress->ShowProgress(int(ScriptLines.size()));
}

void TFrmParser::DeclarePredefined(const QString& scriptName, const QString& mailboxFile)
{
    const TScriptFolders f = FHost.Folders();
    const QString mailbox = mailboxFile.isEmpty() ? FHost.CurrentMailbox() : mailboxFile;
    const std::pair<const char*, QByteArray> values[] = {
        {"$apppath", Utf8(f.Data)},
        {"$temppath", Utf8(f.Temp)},
        {"$mailpath", Utf8(f.Mail)},
        {"$attachpath", Utf8(f.Attach)},
        {"$addresspath", Utf8(f.Address)},
        {"$scriptpath", Utf8(f.Scripts)},
        {"$sigpath", Utf8(f.Signatures)},
        {"$templatepath", Utf8(f.Templates)},
        {"$iconpath", Utf8(f.Icons)},
        {"$userspath", Utf8(f.Users)},
        {"$helppath", Utf8(f.Help)},
        {"$skinpath", Utf8(f.Skins)},
        {"#tavoversion", "3000"},
        {"$tavoversion", "3000"},
        {"#tavoscriptmode", QByteArray::number(RunMode)},
        {"$tavoscriptname", Utf8(scriptName)},
        {"$currentmailbox", Utf8(mailbox)},
        {"$currentaddressbook", Utf8(FHost.CurrentAddressBook())},
    };
    for (const auto& [name, value] : values)
        DirectSet(name, value);
}

// Appends each included file once, after an "Exit" and its marker line, and
// closes it with a "Return"; the walk also reads the lines it appended.
void TFrmParser::IncludeFiles()
{
    QSet<QByteArray> included;
    for (qsizetype i = 0; i < ScriptLines.size(); ++i) {
        if (GetKeyword(FirstToken(ScriptLines.View(i))) != kwCallExternal)
            continue;
        QByteArrayList tokens;
        GetTokens(ScriptLines.View(i), tokens);
        if (tokens.size() != 2)
            continue;
        const QByteArray marker = kCallExternalMarker + tokens.at(1);
        TScriptLines lines;
        // A name is noted only after its file was read and fits, so a failed one is tried again at
        // its next mention. The 10 equals the characters of "Exit" and "Return", 4 + 6.
        if (included.contains(marker.toLower()) || !ReadScript(RelToAbsFilename(QString::fromUtf8(tokens.at(1))), lines)
            || !ScriptLines.Fits(lines.Bytes() + marker.size() + 10))
            continue;
        included.insert(marker.toLower());
        // Keeps the lines above from running on into the included ones.
        ScriptLines.Append("Exit");
        ScriptLines.Append(marker);
        ScriptLines.Append(lines);
        ScriptLines.Append("Return");
    }
}

void TFrmParser::IndexLines()
{
    const int n = int(ScriptLines.size());
    FTokenLines.Reset(n);
    FSectionTops.assign(1, 0);
    FMarkers.clear();
    std::vector<TScriptLabels::TLabel> labels;
    for (int i = 0; i < n; ++i) {
        const QByteArrayView line = ScriptLines.View(i);
        // A label line's first token begins with ":"; one behind a comment is never found.
        if (!FirstToken(line).startsWith(':') || !TrimmedView(line).startsWith(':'))
            continue;
        const QByteArray text = TrimmedView(line).toByteArray().toLower();
        if (text.startsWith(kCallExternalMarker)) {
            // Pushed before the label is stored, so a marker belongs to the section it opens: with
            // a marker at index 12 the tops are 0 and 12, and its label is filed under 12.
            FSectionTops.push_back(i);
            FMarkers.insert(text, i);
        }
        labels.push_back({i, FSectionTops.back()});
    }
    FLabels.Build(ScriptLines, labels);
}

// The settings file: named by an importsettings line when that is the first
// line of two tokens, else the script's own.
void TFrmParser::ImportRunSettings(const QString& scriptName)
{
    QString name = scriptName;
    QByteArrayList tokens;
    for (qsizetype i = 0; i < ScriptLines.size(); ++i) {
        tokens.clear();
        GetTokens(ScriptLines.View(i), tokens);
        if (tokens.size() != 2)
            continue;
        if (GetKeyword(tokens.first()) == kwImportSettings)
            name = QString::fromUtf8(tokens.at(1));
        // The first two-token line decides, whatever its keyword; a later importsettings line does
        // not change the file chosen here.
        break;
    }
    ScriptSettings::ImportINIFile(GetIniFilename(name), Variables);
}

bool TFrmParser::RunStatements()
{
    bool result = true;
    int count = 0;
    FKeepAliveClock.start();
    // A jump sets i to the label's line and ++i moves past it: after a jump to 20, line index 21
    // is next.
    for (int i = 0; i < int(ScriptLines.size()); ++i) {
        const TScriptTokenLines::TLine& run = FTokenLines.Of(ScriptLines, i);
        if (run.Tokens.isEmpty())
            continue;
        LineNumber = i + 1;
        if (run.Keyword == kNoKeyword)
            continue;
        if (const TStatement statement = StatementOf(run.Keyword))
            (this->*statement)(run.Tokens, i);
        if (++count > 50) {
            count = 0;
            ShowStep(i);
        }
        // Must come before KeepAlive, which ends the loop by moving i to the line count; a jump
        // made after that would pull i back into the script.
        ErrorJump(i);
        if (!KeepAlive(i))
            result = false;
    }
    return result;
}

void TFrmParser::ShowStep(int line)
{
    NoteStatementText();
    if (Progress)
        Progress->StepProgress(line, StatementText);
    // Index 50 of 200 lines gives 25 percent. The loop calls this with a line at hand, so the size
    // is not zero.
    if (!FHost.Online())
        FHost.SetSecondaryProgress(int(std::lround(double(line) / double(ScriptLines.size()) * 100.0)));
}

void TFrmParser::NoteStatementText()
{
    // LineNumber counts from 1 and is still 0 when a run ends before reaching a statement.
    if (LineNumber <= 0 || LineNumber > ScriptLines.size())
        return;
    QByteArrayList tokens;
    GetTokens(ScriptLines.View(LineNumber - 1), tokens);
    StatementText = TokensToStr(tokens);
}

void TFrmParser::ErrorJump(int& line)
{
    if (ErrorState == -1)
        return;
    const int index = FindVar("$OnErrorGoTo");
    const QByteArray label = index < 0 ? QByteArray() : Variables.VarValues.at(index);
    if (label.isEmpty())
        return;
    DoJump(line, label);
    // Cleared even when the section lacks the label; the run then goes on with the next line.
    ErrorState = -1;
}

// Lets events run (at most every 10 ms), waits out a Wait, and ends the loop
// on Escape or a stop; false then.
bool TFrmParser::KeepAlive(int& line)
{
    for (;;) {
        // A wait skips the 10 ms limit. Events are served before the flags are read, so an Escape
        // or stop delivered here takes effect at once.
        if (Waiting || FKeepAliveClock.elapsed() >= 10) {
            FHost.KeepAlive();
            FKeepAliveClock.restart();
        }
        if (EscapePressed || StopRequested) {
            EscapePressed = false;
            Waiting = false;
            line = int(ScriptLines.size());
            return false;
        }
        if (!Waiting)
            return true;
        // The timer, Escape and a stop all quit the same loop, so the flags are read again after
        // waking.
        WaitForWake();
    }
}

void TFrmParser::WaitForWake()
{
    QEventLoop loop;
    FWaitLoop = &loop;
    loop.exec();
    // The loop lives on this stack frame, so the pointer must not outlast it.
    FWaitLoop = nullptr;
}

void TFrmParser::TimerWaitTimer()
{
    Waiting = false;
    if (FWaitLoop)
        FWaitLoop->quit();
}

bool TFrmParser::RequestEscape()
{
    if (!Busy)
        return false;
    EscapePressed = true;
    if (FWaitLoop)
        FWaitLoop->quit();
    return true;
}

void TFrmParser::RequestStop()
{
    // Set while idle, this does not stop the next run, since PrepareRun clears it.
    StopRequested = true;
    if (FWaitLoop)
        FWaitLoop->quit();
}

// Runs inside the scope guard's destructor, so an exception leaving it would terminate the
// program.
void TFrmParser::EndRun()
{
    NoteStatementText();
    FTokenLines.Reset(0);
    FLabels.Clear();
    // A shot left over from an interrupted wait could otherwise end a wait of the next run early.
    TimerWait.stop();
    if (!FHost.Online())
        FHost.SetSecondaryProgress(0);
    if (Progress)
        Progress->HideProgress();
    Variables.ReleaseMessages();
    StopRequested = false;
    Waiting = false;
    EscapePressed = false;
    Busy = false;
    FHost.RunEnded();
}

int TFrmParser::GetTopLine(int line) const
{
    if (line < 0 || line >= ScriptLines.size() || FSectionTops.empty())
        return 0;
    return *(std::upper_bound(FSectionTops.begin(), FSectionTops.end(), line) - 1);
}

int TFrmParser::LabelLine(int line, const QByteArray& label) const
{
    return FLabels.Find(ScriptLines, GetTopLine(line), TrimmedView(label));
}

void TFrmParser::DoJump(int& line, const QByteArray& label)
{
    const int target = LabelLine(line, label);
    if (target >= 0)
        line = target;
}

void TFrmParser::JumpTo(int& line, const QByteArray& token, const QByteArray& label)
{
    // A variable's value can change between passes, so its label is looked up each time. The slot
    // belongs to the statement's own line, so line must not have been moved before this call.
    int* target = IsVariableToken(token) ? nullptr : FTokenLines.JumpTarget(line);
    if (!target) {
        DoJump(line, label);
        return;
    }
    if (*target == TScriptTokenLines::kNotLookedUp)
        *target = LabelLine(line, label);
    if (*target >= 0)
        line = *target;
}

void TFrmParser::PushCall(int line)
{
    // The stack holds up to 10000 entries and the next push throws. Unlike SetError, this does not
    // let the run go on through $OnErrorGoTo.
    if (CallStack.size() >= kMaxCallDepth)
        throw ESyntaxError(QStringLiteral("Call stack overflow"));
    CallStack.append(line);
}

QString TFrmParser::GetIniFilename(const QString& name) const
{
    return ScriptSettings::GetIniFilename(name, ScriptName, FHost.Folders().Scripts);
}

QString TFrmParser::RelToAbsFilename(const QString& name) const
{
    return ScriptSettings::RelToAbsFilename(name, FHost.Folders().Scripts);
}
