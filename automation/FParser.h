// The TavoScript interpreter: one object for the program's life. It holds the
// keyword dispatch, the variable and message stores of the current run, the
// run's account copy and the run state. Its methods are spread over files:
// FParser.cpp (preparation and the statement loop), FParserValues.cpp
// (values, comparisons, errors), FParserStatements.cpp (Set, External and the
// settings statements), FParserFlow.cpp (If, Goto, Call, Return, Exit, Wait),
// FParserRuns.cpp (the run entries), FParserSelection.cpp (the run over
// the selected messages).
#pragma once
#include "automation/CScriptKeywords.h"
#include "automation/CScriptVariables.h"
#include "automation/IScriptHost.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

class IScriptSelection;
class QEventLoop;
class TIndexItem;
class TmsMessage;
class TtwAccount;

class TFrmParser : public QObject {
    Q_OBJECT
public:
    // A statement: the tokens of its line (token 0 the keyword) and the index
    // of the current line, which a jump changes.
    using TStatement = void (TFrmParser::*)(const QByteArrayList& tokens, int& line);

    explicit TFrmParser(IScriptHost& host, QObject* parent = nullptr);
    ~TFrmParser() override;

    // --- Run entries (FParserRuns.cpp) ---
    // One run of the lines; false when it was stopped or refused. A
    // statement's error passes on after the run has ended; the message then
    // keeps the state it had.
    bool RunScript(const QByteArrayList& lines, TmsMessage* message, const QString& mailboxFile,
                   const QString& scriptName, bool fromIncoming, TtwAccount* account);
    // The script file of the scripts folder on one message (none: no
    // %message); nothing while busy or when the file is missing.
    bool RunOnMessage(const QString& scriptName, TmsMessage* message, const QString& mailboxFile, int runMode,
                      bool fromIncoming);
    // The same for a script file anywhere; the script's settings file is
    // found by scriptName.
    bool RunFile(const QString& path, const QString& scriptName, TmsMessage* message, const QString& mailboxFile,
                 int runMode, bool fromIncoming);
    // The script once for every message selected in the message list; the
    // walk ends on Escape, a stop, an error or a cleared list.
    bool RunOnSelectedMessages(const QString& scriptName);
    // ScriptPath + name + ".tav".
    QString ScriptFileOf(const QString& scriptName) const;

    // --- The engine (FParser.cpp) ---
    bool ParseScript(const QString& scriptName, const QString& mailboxFile);
    // The first line of the section holding the line.
    int GetTopLine(int line) const;
    // To the label's line within the current section; a missing label leaves line as it is.
    void DoJump(int& line, const QByteArray& label);

    // --- Values and errors (FParserValues.cpp) ---
    int CreateVar(const QByteArray& name) { return Variables.CreateVar(name); }
    int FindVar(const QByteArray& name) const { return Variables.FindVar(name); }
    void DirectSet(const QByteArray& name, const QByteArray& value) { Variables.DirectSet(name, value); }
    int CreateMsg(const QByteArray& name) { return Variables.CreateMsg(name); }
    QByteArray GetValue(const QByteArray& token) const;
    QByteArray EvalBool(const QByteArray& left, const QByteArray& op, const QByteArray& right) const;
    // A run-time failure of a statement: the error variables, the pending
    // error jump and the $OnErrorMessage box; the run goes on.
    void SetError(const QByteArray& code, const QByteArray& message);
    QString GetIniFilename(const QString& name) const;
    QString RelToAbsFilename(const QString& name) const;

    // --- Statements ---
    void SetVar(const QByteArrayList& tokens, int& line);
    void SetExtVar(const QByteArrayList& tokens, int& line);
    void ImportSettings(const QByteArrayList& tokens, int& line);
    void ImportVar(const QByteArrayList& tokens, int& line);
    void ExportVar(const QByteArrayList& tokens, int& line);
    void PIf(const QByteArrayList& tokens, int& line);
    void PGoto(const QByteArrayList& tokens, int& line);
    void PCall(const QByteArrayList& tokens, int& line);
    void PCallExternal(const QByteArrayList& tokens, int& line);
    void PReturn(const QByteArrayList& tokens, int& line);
    void PExit(const QByteArrayList& tokens, int& line);
    void PWait(const QByteArrayList& tokens, int& line);

    // --- Stopping a run ---
    // Escape during a run; false when no run is on.
    bool RequestEscape();
    void RequestStop();

    IScriptHost& Host() const { return FHost; }
    // Where the scripts window shows a run; none without that window.
    IScriptProgress* Progress = nullptr;

    // --- The stores of the run; they stay filled after it ---
    TScriptVariables Variables;
    QByteArrayList ScriptLines;
    QList<QByteArrayList> TokenLines;
    QList<int> CallStack;

    // --- Run context ---
    std::unique_ptr<TtwAccount> RunAccount;
    int RunMode = 5;
    QString ScriptName;
    bool FromIncomingList = false;
    bool RunActive = false;
    bool ListCleared = false;
    bool AppendMode = false;
    bool MessageChanged = false;
    QString BaseFolder;

    // --- Run state ---
    bool Busy = false;
    bool StopRequested = false;
    bool Waiting = false;
    bool EscapePressed = false;
    int ErrorState = -1;
    QByteArray StatementText;
    int LineNumber = 0;
    QTimer TimerWait;

    // Calls nest at most this deep.
    static constexpr int kMaxCallDepth = 10000;

private:
    void PrepareRun(const QString& scriptName, const QString& mailboxFile);
    void DeclarePredefined(const QString& scriptName, const QString& mailboxFile);
    void IncludeFiles();
    void IndexLines();
    void ImportRunSettings(const QString& scriptName);
    bool RunStatements();
    void ShowStep(int line);
    void ErrorJump(int& line);
    bool KeepAlive(int& line);
    void WaitForWake();
    void EndRun();
    void PushCall(int line);
    void TimerWaitTimer();
    bool ReadScript(const QString& path, QByteArrayList& lines) const;
    bool RunOnSelectedItem(TIndexItem* item, const QByteArrayList& lines, IScriptSelection& selection);

    IScriptHost& FHost;
    // Per line of the run: its keyword and the first line of its section.
    std::vector<int> FLineKeywords;
    std::vector<int> FSectionTops;
    // Label and marker lines, trimmed and lowered: the first of each.
    QHash<QByteArray, int> FLabels;
    QHash<QByteArray, int> FMarkers;
    QElapsedTimer FKeepAliveClock;
    QEventLoop* FWaitLoop = nullptr;
};

// The statement of a keyword; null for a keyword whose statement is not built.
TFrmParser::TStatement StatementOf(int keyword);

// The marker line before an included file's lines.
extern const QByteArray kCallExternalMarker;
