// The TavoScript interpreter: one object for the program's life. It holds the
// keyword dispatch, the variable and message stores of the current run, the
// run's account copy and the run state. Its methods are spread over files:
// FParser.cpp (preparation and the statement loop), FParserValues.cpp
// (values, comparisons, errors), FParserStatements.cpp (Set, External and the
// settings statements), FParserFlow.cpp (If, Goto, Call, Return, Exit, Wait),
// FParserRuns.cpp (the run entries), FParserSelection.cpp (the run over
// the selected messages).
#pragma once
#include "automation/CScriptInput.h"
#include "automation/CScriptKeywords.h"
#include "automation/CScriptLabels.h"
#include "automation/CScriptLines.h"
#include "automation/CScriptTokenLines.h"
#include "automation/CScriptVariables.h"
#include "automation/IScriptHost.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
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
    // The same for the label written as token, whose value is label: a
    // literal one is looked up once per statement line.
    void JumpTo(int& line, const QByteArray& token, const QByteArray& label);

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
    // Strings and lines (FParserText.cpp)
    void AddStrings(const QByteArrayList& tokens, int& line);
    void SubStrings(const QByteArrayList& tokens, int& line);
    void PLowercase(const QByteArrayList& tokens, int& line);
    void PUppercase(const QByteArrayList& tokens, int& line);
    void PTrim(const QByteArrayList& tokens, int& line);
    void PTrimLines(const QByteArrayList& tokens, int& line);
    void InsertString(const QByteArrayList& tokens, int& line);
    void InsertLine(const QByteArrayList& tokens, int& line);
    void StringPos(const QByteArrayList& tokens, int& line);
    void CharCount(const QByteArrayList& tokens, int& line);
    void LinePos(const QByteArrayList& tokens, int& line);
    void LineCount(const QByteArrayList& tokens, int& line);
    void GetLine(const QByteArrayList& tokens, int& line);
    void DeleteLine(const QByteArrayList& tokens, int& line);
    void LocateLine(const QByteArrayList& tokens, int& line);
    void ChopString(const QByteArrayList& tokens, int& line);
    void PPChar(const QByteArrayList& tokens, int& line);
    void PIntToChar(const QByteArrayList& tokens, int& line);
    void PCharToInt(const QByteArrayList& tokens, int& line);
    // Numbers and booleans (FParserNumbers.cpp)
    void AddIntegers(const QByteArrayList& tokens, int& line);
    void SubIntegers(const QByteArrayList& tokens, int& line);
    void Multiply(const QByteArrayList& tokens, int& line);
    void Divide(const QByteArrayList& tokens, int& line);
    void PInc(const QByteArrayList& tokens, int& line);
    void PDec(const QByteArrayList& tokens, int& line);
    void PSin(const QByteArrayList& tokens, int& line);
    void PCos(const QByteArrayList& tokens, int& line);
    void PTan(const QByteArrayList& tokens, int& line);
    void PAnd(const QByteArrayList& tokens, int& line);
    void POr(const QByteArrayList& tokens, int& line);
    void PXor(const QByteArrayList& tokens, int& line);
    void PNot(const QByteArrayList& tokens, int& line);
    void IsNumber(const QByteArrayList& tokens, int& line);
    void IsBoolean(const QByteArrayList& tokens, int& line);
    void PRandom(const QByteArrayList& tokens, int& line);
    // Dates (FParserDates.cpp)
    void GetDate(const QByteArrayList& tokens, int& line);
    void GetTime(const QByteArrayList& tokens, int& line);
    void SubDays(const QByteArrayList& tokens, int& line);
    // Files and text blocks (FParserFiles.cpp)
    void PDirList(const QByteArrayList& tokens, int& line);
    void PDeleteFile(const QByteArrayList& tokens, int& line);
    void PFileExists(const QByteArrayList& tokens, int& line);
    void PFileSize(const QByteArrayList& tokens, int& line);
    void AppendToFile(const QByteArrayList& tokens, int& line);
    void OpenBody(const QByteArrayList& tokens, int& line);
    void SaveBody(const QByteArrayList& tokens, int& line);
    void Embed(const QByteArrayList& tokens, int& line);
    // Bodies, addresses and CSV (FParserBodies.cpp)
    void QuoteBody(const QByteArrayList& tokens, int& line);
    void UnquoteBody(const QByteArrayList& tokens, int& line);
    void ReplaceNBSP(const QByteArrayList& tokens, int& line);
    void PExtractName(const QByteArrayList& tokens, int& line);
    void PExtractEmail(const QByteArrayList& tokens, int& line);
    void ReadCSV(const QByteArrayList& tokens, int& line);
    void WriteCSV(const QByteArrayList& tokens, int& line);
    // Accounts (FParserAccounts.cpp)
    void ReadAccount(const QByteArrayList& tokens, int& line);
    void ReadFullname(const QByteArrayList& tokens, int& line);
    void ReadEmail(const QByteArrayList& tokens, int& line);
    void ReadPOPServer(const QByteArrayList& tokens, int& line);
    void ReadPOPLogin(const QByteArrayList& tokens, int& line);
    void ReadPassword(const QByteArrayList& tokens, int& line);
    void ReadSMTP(const QByteArrayList& tokens, int& line);
    void ReadSignature(const QByteArrayList& tokens, int& line);
    void ReadAccountTag(const QByteArrayList& tokens, int& line);
    void SetAccount(const QByteArrayList& tokens, int& line);
    void SetFullname(const QByteArrayList& tokens, int& line);
    void SetEmail(const QByteArrayList& tokens, int& line);
    void SetPOPServer(const QByteArrayList& tokens, int& line);
    void SetPOPLogin(const QByteArrayList& tokens, int& line);
    void SetPassword(const QByteArrayList& tokens, int& line);
    void SetSMTP(const QByteArrayList& tokens, int& line);
    void SetSignature(const QByteArrayList& tokens, int& line);
    void SetAccountTag(const QByteArrayList& tokens, int& line);
    void SetEncryptionPassword(const QByteArrayList& tokens, int& line);
    void UpdateAccount();
    // Message variables (FParserMessages.cpp)
    void CreateMessage(const QByteArrayList& tokens, int& line);
    void OpenMessage(const QByteArrayList& tokens, int& line);
    void SaveMessage(const QByteArrayList& tokens, int& line);
    void SaveMessageToFile(const QByteArrayList& tokens, int& line);
    void EditMessage(const QByteArrayList& tokens, int& line);
    void DeleteMessage(const QByteArrayList& tokens, int& line);
    void EncryptMessage(const QByteArrayList& tokens, int& line);
    void MarkMessage(const QByteArrayList& tokens, int& line);
    void TagMessage(const QByteArrayList& tokens, int& line);
    void UntagMessage(const QByteArrayList& tokens, int& line);
    void ClearBody(const QByteArrayList& tokens, int& line);
    void AppendBody(const QByteArrayList& tokens, int& line);
    void AppendSignature(const QByteArrayList& tokens, int& line);
    void AssignBody(const QByteArrayList& tokens, int& line);
    void AssignStyledBody(const QByteArrayList& tokens, int& line);
    void ReadBody(const QByteArrayList& tokens, int& line);
    void ReadRawBody(const QByteArrayList& tokens, int& line);
    void ReplaceCVT(const QByteArrayList& tokens, int& line);
    void ReadAttached(const QByteArrayList& tokens, int& line);
    void PAttachFile(const QByteArrayList& tokens, int& line);
    void PDeleteAttached(const QByteArrayList& tokens, int& line);
    // Programs, boxes, sounds, clipboard, folder tree, help (FParserSystem.cpp)
    void PExecute(const QByteArrayList& tokens, int& line);
    void PExecuteAndWait(const QByteArrayList& tokens, int& line);
    void PMessageBox(const QByteArrayList& tokens, int& line);
    void PBeep(const QByteArrayList& tokens, int& line);
    void PPlaySound(const QByteArrayList& tokens, int& line);
    void RefreshMailboxes(const QByteArrayList& tokens, int& line);
    void PCopyToClipboard(const QByteArrayList& tokens, int& line);
    void PPasteFromClipboard(const QByteArrayList& tokens, int& line);
    void PHelp(const QByteArrayList& tokens, int& line);
    // Mail operations (FParserMailOps.cpp)
    void CommandTag(const QByteArrayList& tokens, int& line);
    void CompressMailbox(const QByteArrayList& tokens, int& line);
    void CheckMailForAccount(const QByteArrayList& tokens, int& line);
    void PSendMessage(const QByteArrayList& tokens, int& line);
    void PPrintMessage(const QByteArrayList& tokens, int& line);
    void PPrintPlainBody(const QByteArrayList& tokens, int& line);
    void PPrintHTMLBody(const QByteArrayList& tokens, int& line);
    // Address books (FParserAddresses.cpp)
    void AddAddress(const QByteArrayList& tokens, int& line);
    void AddRawAddress(const QByteArrayList& tokens, int& line);
    void GetRawAddress(const QByteArrayList& tokens, int& line);
    void GetAddressField(const QByteArrayList& tokens, int& line);
    void IsAddressPresent(const QByteArrayList& tokens, int& line);
    void RemoveAddress(const QByteArrayList& tokens, int& line);
    void CreateGroup(const QByteArrayList& tokens, int& line);
    void DeleteGroup(const QByteArrayList& tokens, int& line);
    void AddToGroup(const QByteArrayList& tokens, int& line);
    void RemoveFromGroup(const QByteArrayList& tokens, int& line);
    void GroupList(const QByteArrayList& tokens, int& line);
    // Input dialogs (FParserInput.cpp)
    void InputBox(const QByteArrayList& tokens, int& line);
    void DialogBox(const QByteArrayList& tokens, int& line);
    // The lines of a message file made ready to parse.
    static void PrepMessage(QByteArrayList& lines);
    // Headers and recipients (FParserHeaders.cpp)
    void SetHeader(const QByteArrayList& tokens, int& line);
    void ReadHeader(const QByteArrayList& tokens, int& line);
    void ReadAllHeaders(const QByteArrayList& tokens, int& line);
    void DeleteHeader(const QByteArrayList& tokens, int& line);
    void AddTo(const QByteArrayList& tokens, int& line);
    void AddCC(const QByteArrayList& tokens, int& line);
    void AddBCC(const QByteArrayList& tokens, int& line);
    void ClearTo(const QByteArrayList& tokens, int& line);
    void ClearCC(const QByteArrayList& tokens, int& line);
    void ClearBCC(const QByteArrayList& tokens, int& line);
    void ReadTo(const QByteArrayList& tokens, int& line);
    void ReadCC(const QByteArrayList& tokens, int& line);
    void ReadBCC(const QByteArrayList& tokens, int& line);

    // A file parameter's path: one beginning with "/" as it is, any other
    // relative to BaseFolder with "\" read as "/". False (path as written)
    // for a drive or network path of an old script.
    bool ConvertPath(const QByteArray& value, QString& path) const;

    // --- Stopping a run ---
    // Escape during a run; false when no run is on.
    bool RequestEscape();
    void RequestStop();

    IScriptHost& Host() const { return FHost; }
    // Where the scripts window shows a run; none without that window.
    IScriptProgress* Progress = nullptr;

    // --- The stores of the run; they stay filled after it ---
    TScriptVariables Variables;
    TScriptLines ScriptLines;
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
    // The statement on LineNumber, written out for progress and error reports;
    // filled when one is made and at the run's end.
    QByteArray StatementText;
    int LineNumber = 0;
    QTimer TimerWait;

    // Calls nest at most this deep.
    static constexpr int kMaxCallDepth = 10000;

private:
    // RunScript's work on lines made ready.
    bool RunLines(TScriptLines lines, TmsMessage* message, const QString& mailboxFile, const QString& scriptName,
                  bool fromIncoming, TtwAccount* account);
    void PrepareRun(const QString& scriptName, const QString& mailboxFile);
    void DeclarePredefined(const QString& scriptName, const QString& mailboxFile);
    void IncludeFiles();
    void IndexLines();
    // The label's line within the section of line; -1 when there is none.
    int LabelLine(int line, const QByteArray& label) const;
    void ImportRunSettings(const QString& scriptName);
    bool RunStatements();
    void ShowStep(int line);
    void NoteStatementText();
    void ErrorJump(int& line);
    bool KeepAlive(int& line);
    void WaitForWake();
    void EndRun();
    void PushCall(int line);
    void TimerWaitTimer();
    // The lines of a script file; false when it is missing, unreadable or too long.
    static bool ReadScript(const QString& path, TScriptLines& lines);
    bool RunOnSelectedItem(TIndexItem* item, const TScriptLines& lines, IScriptSelection& selection);
    // Checks the sigil of the first parameter and declares it; its index.
    int Target(const QByteArrayList& tokens, char sigil, const char* kindText);
    void IntegerStatement(const QByteArrayList& tokens, const char* name, int neutral,
                          std::optional<int> (*operation)(int, int));
    void StepInteger(const QByteArrayList& tokens, const char* name, int step);
    void TrigFunctions(const QByteArrayList& tokens, double (*function)(double));
    void BooleanStatement(const QByteArrayList& tokens, const char* name, bool (*operation)(bool, bool));
    bool AppendToTextFile(const QByteArray& text, const QString& path);
    // The host's send of the message; the run waits for it, Escape cancels.
    bool SendAndWait(TmsMessage& message);
    // The stored copy after a send: Bcc headers, detached attachments, read.
    void FileSentCopy(TmsMessage& message, bool sent);
    void ReadAccountText(const QByteArrayList& tokens, const char* name, QString (*read)(const TtwAccount&));
    void SetAccountText(const QByteArrayList& tokens, const char* name, void (*write)(TtwAccount&, const QString&));
    void NeedMessageCount(const QByteArrayList& tokens, int count, const char* name);
    void NeedKind(const QByteArrayList& tokens, int position, char sigil, const char* name);
    TmsMessage& MessageOf(const QByteArray& token);
    void MarkChanged(const QByteArray& token);
    TmsMessage& SingleMessage(const QByteArrayList& tokens, const char* name);
    void AddRecipients(const QByteArrayList& tokens, int which);
    void ClearRecipients(const QByteArrayList& tokens, int which);
    void ReadRecipients(const QByteArrayList& tokens, int which);
    QStringList ListChoices(TListKind kind, const QString& defaultText) const;
    void ShowDialogPage(const QString& caption, const QStringList& page, const QStringList& checkBoxes);
    // The run account's server password from the secret store, events served
    // meanwhile; false when Escape or a stop came first.
    bool AwaitServerPassword();

    IScriptHost& FHost;
    // The tokens of the lines run so far.
    TScriptTokenLines FTokenLines;
    // The first line of each section, ascending from 0.
    std::vector<int> FSectionTops;
    // Label lines: the first of each; marker lines, trimmed and lowered.
    TScriptLabels FLabels;
    QHash<QByteArray, int> FMarkers;
    QElapsedTimer FKeepAliveClock;
    QEventLoop* FWaitLoop = nullptr;
    int FEditCount = 0;
};

// The statement of a keyword; null for a keyword whose statement is not built.
TFrmParser::TStatement StatementOf(int keyword);

// The marker line before an included file's lines.
extern const QByteArray kCallExternalMarker;
