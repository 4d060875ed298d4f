#include "automation/FParser.h"

#include "automation/CScriptErrors.h"
#include "automation/CScriptSettings.h"
#include "automation/CScriptText.h"
#include "automation/CScriptTokenTexts.h"
#include "mail/model/CAccounts.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <cmath>

using namespace ScriptText;

const QByteArray kCallExternalMarker = ":____system_callexternal_";

namespace {

constexpr int kNotLookedUp = -2;

QByteArray LabelKey(int top, const QByteArray& text)
{
    return QByteArray::number(top) + '\n' + text;
}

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

TFrmParser::~TFrmParser() = default;

bool TFrmParser::ParseScript(const QString& scriptName, const QString& mailboxFile)
{
    if (Busy)
        return false;
    Busy = true;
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
    TokenLines.clear();
    TokenLines.reserve(ScriptLines.size());
    QSet<QByteArray> included;
    TScriptTokenTexts shared;
    for (qsizetype i = 0; i < ScriptLines.size(); ++i) {
        GetTokens(ScriptLines.at(i), TokenLines.emplaceBack(), &shared);
        const QByteArrayList& tokens = TokenLines.last();
        if (tokens.size() != 2 || GetKeyword(tokens.at(0)) != kwCallExternal)
            continue;
        const QByteArray marker = kCallExternalMarker + tokens.at(1);
        const QString path = RelToAbsFilename(QString::fromUtf8(tokens.at(1)));
        QFile file(path);
        if (included.contains(marker.toLower()) || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            continue;
        included.insert(marker.toLower());
        ScriptLines.append("Exit");
        ScriptLines.append(marker);
        ScriptLines.append(DecodeScriptFile(file.readAll()));
        ScriptLines.append("Return");
    }
}

void TFrmParser::IndexLines()
{
    const int n = int(ScriptLines.size());
    FLineKeywords.assign(size_t(n), kNoKeyword);
    FSectionTops.assign(size_t(n), 0);
    FJumpTargets.assign(size_t(n), kNotLookedUp);
    FLabels.clear();
    FMarkers.clear();
    int top = 0;
    for (int i = 0; i < n; ++i) {
        const QByteArrayList& tokens = TokenLines.at(i);
        if (!tokens.isEmpty())
            FLineKeywords[size_t(i)] = GetKeyword(tokens.first());
        FSectionTops[size_t(i)] = top;
        if (tokens.isEmpty() || !tokens.first().startsWith(':'))
            continue;
        const QByteArray text = TrimBlanks(ScriptLines.at(i)).toLower();
        if (text.startsWith(kCallExternalMarker)) {
            top = i;
            FSectionTops[size_t(i)] = top;
            FMarkers.insert(text, i);
        }
        const QByteArray key = LabelKey(top, text);
        if (!FLabels.contains(key))
            FLabels.insert(key, i);
    }
}

// The settings file: named by an importsettings line when that is the first
// line of two tokens, else the script's own.
void TFrmParser::ImportRunSettings(const QString& scriptName)
{
    QString name = scriptName;
    for (const QByteArrayList& tokens : std::as_const(TokenLines)) {
        if (tokens.size() != 2)
            continue;
        if (GetKeyword(tokens.first()) == kwImportSettings)
            name = QString::fromUtf8(tokens.at(1));
        break;
    }
    ScriptSettings::ImportINIFile(GetIniFilename(name), Variables);
}

bool TFrmParser::RunStatements()
{
    bool result = true;
    int count = 0;
    FKeepAliveClock.start();
    for (int i = 0; i < int(TokenLines.size()); ++i) {
        const QByteArrayList& tokens = TokenLines.at(i);
        if (tokens.isEmpty())
            continue;
        LineNumber = i + 1;
        const int keyword = FLineKeywords[size_t(i)];
        if (keyword == kNoKeyword)
            continue;
        if (const TStatement statement = StatementOf(keyword))
            (this->*statement)(tokens, i);
        if (++count > 50) {
            count = 0;
            ShowStep(i);
        }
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
    if (!FHost.Online())
        FHost.SetSecondaryProgress(int(std::lround(double(line) / double(TokenLines.size()) * 100.0)));
}

void TFrmParser::NoteStatementText()
{
    if (LineNumber > 0 && LineNumber <= TokenLines.size())
        StatementText = TokensToStr(TokenLines.at(LineNumber - 1));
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
    ErrorState = -1;
}

// Lets events run (at most every 10 ms), waits out a Wait, and ends the loop
// on Escape or a stop; false then.
bool TFrmParser::KeepAlive(int& line)
{
    for (;;) {
        if (Waiting || FKeepAliveClock.elapsed() >= 10) {
            FHost.KeepAlive();
            FKeepAliveClock.restart();
        }
        if (EscapePressed || StopRequested) {
            EscapePressed = false;
            Waiting = false;
            line = int(TokenLines.size());
            return false;
        }
        if (!Waiting)
            return true;
        WaitForWake();
    }
}

void TFrmParser::WaitForWake()
{
    QEventLoop loop;
    FWaitLoop = &loop;
    loop.exec();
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
    StopRequested = true;
    if (FWaitLoop)
        FWaitLoop->quit();
}

void TFrmParser::EndRun()
{
    NoteStatementText();
    TokenLines.clear();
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
    return line >= 0 && size_t(line) < FSectionTops.size() ? FSectionTops[size_t(line)] : 0;
}

int TFrmParser::LabelLine(int line, const QByteArray& label) const
{
    return FLabels.value(LabelKey(GetTopLine(line), ':' + TrimBlanks(label).toLower()), -1);
}

void TFrmParser::DoJump(int& line, const QByteArray& label)
{
    const int target = LabelLine(line, label);
    if (target >= 0)
        line = target;
}

void TFrmParser::JumpTo(int& line, const QByteArray& token, const QByteArray& label)
{
    if (IsVariableToken(token) || line < 0 || size_t(line) >= FJumpTargets.size()) {
        DoJump(line, label);
        return;
    }
    int& target = FJumpTargets[size_t(line)];
    if (target == kNotLookedUp)
        target = LabelLine(line, label);
    if (target >= 0)
        line = target;
}

void TFrmParser::PushCall(int line)
{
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
