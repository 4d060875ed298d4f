// TnimIMAP: the asynchronous IMAP component behind "View Mail on Server".
// One worker thread owns the connection and does every read and write;
// operations on the main thread queue their lines for it, and every result
// comes back as a queued call, in order, firing the events on the main thread.
#pragma once
#include "CmsConnection.h"
#include "IMAPModel.h"

#include "foundation/CRedact.h"
#include "mail/transport/CmsTlsMode.h"

#include <QByteArrayList>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class TIMAPThread;
class TIMAPTrace;

enum TIMAPAuthMethod { iamPlainText, iamLogin, iamMD5, iamAnonymous, iamUserDefined };

// Failure codes of operations and events.
enum : int {
    kImapConflict = -1000,     // a conflicting command is still pending
    kImapWrongState = -1001,   // state too low, or no connection
    kImapNotImap4 = -1006,     // the server speaks neither IMAP4rev1 nor IMAP4
};

// What a literal of message data belongs to (the literal handshake).
struct TIMAPMsgFile {
    int Position = -1;
    quint32 UID = 0;
    qint64 PartialStart = 0;
    QByteArray Section;
    QString FileName;
};

// An argument of SendCommandArgs.
struct TIMAPArgument {
    QByteArray Text;
    bool Quote = true;
};

class TnimIMAP {
public:
    TnimIMAP();
    ~TnimIMAP();
    TnimIMAP(const TnimIMAP&) = delete;
    TnimIMAP& operator=(const TnimIMAP&) = delete;

    // Published properties.
    QString Server;
    int Port() const { return FPort; }
    // 1..65535; another value is refused with an error message and changes nothing.
    void SetPort(int port);
    QString UserName;
    QString Password;
    TIMAPAuthMethod Authentication() const { return FAuthentication; }
    void SetAuthentication(TIMAPAuthMethod method);
    QString AuthMechanism() const { return FAuthMechanism; }
    void SetAuthMechanism(const QString& mechanism);
    bool ExtendedCommands = false;
    bool AutoLogin = true;
    bool AutoReconnect = false;
    bool AutolistMailboxes = true;
    QString DefaultFolder = QStringLiteral("INBOX");
    bool Trace = false;
    QString TraceFile;
    // TLS: implicit from the connect (port 993 when Port was left at 143), or
    // STARTTLS before anything else is said. Certificates are always checked.
    bool UseSSL = false;
    bool UseStartTLS = false;
    TmsTlsOptions TlsOptions;

    // Published events, all on the main thread.
    std::function<void()> OnConnect, OnConnectFail, OnDisconnect, OnGotCapability, OnGotList, OnGotLSub;
    // The server's certificate did not pass (OnConnectFail follows).
    std::function<void(const QString& fingerprint, const QString& reason)> OnCertificateRefused;
    std::function<void(bool completed, const QString& report)> OnAuthenticated;
    std::function<void(bool normal, const QString& report)> OnLogout;
    std::function<void(TIMAPMailbox* box)> OnBoxSelected, OnGotMailbox, OnGotStatus;
    std::function<void(TIMAPMailbox* box, bool ok)> OnBoxChecked, OnBoxClosed;
    std::function<void(int number, quint32 uid)> OnExpunged, OnGotMessageFlags, OnGotMessageStructure;
    std::function<void(qint64 count, int)> OnNewMessage;
    std::function<void(const QList<qint64>& list)> OnSearchResult;
    std::function<void(const QString& text)> OnAlert;
    std::function<void(int code, const QString& text)> OnError;
    std::function<void(int command, int tag, int result, const QString& comment)> OnCommandCompleted;
    std::function<void(qint64 current, qint64 total)> OnReceProgress, OnSendStart, OnSendProgress, OnSendFinish;
    std::function<void(const QString& line, bool clientInput)> OnTrace;
    std::function<void(int step, const QByteArray& data, QByteArray& response)> OnAuthProgress;
    // The literal handshake: where message data goes, and what arrived.
    std::function<void(const TIMAPMsgFile& info, QString& fileName)> OnGetMessage, OnGetMessagePart, OnGetMessagePeek;
    std::function<void(const TIMAPMsgFile& info)> OnGotMessage, OnGotMessagePart, OnGotMessagePeek;
    // The stream is the reader's: read it during the call, do not keep it.
    std::function<void(const TIMAPMsgFile& info, QIODevice& stream)> OnGotMsgStream, OnGotMsgPartStream, OnGotMsgPeekStream;

    // Operations. Those that send answer the tag number or a negative code.
    bool Connect();
    int Login();
    bool Logout();
    int SelectMailbox(const QString& name);
    int Expunge();
    int ListMailboxes(const QString& reference, const QString& pattern);
    int StoreFlags(const QByteArray& messageSet, bool useUid, int mode, int flags, const QByteArrayList& extraFlags = {});
    int FetchAll(int items);
    // One message (part < 0: whole, else its flat part number).
    int FetchMessage(int position, int part);
    int MessageCount() const;
    std::optional<TIMAPMessage> Messages(int position) const;
    TIMAPMailbox* FindMailbox(const QString& name) const;
    bool HasAuthMechanism(const QString& name) const;
    int CheckState(int minimumState, std::initializer_list<int> conflicts) const;
    int SendCommand(int code, const QByteArray& text);
    // Takes the stream.
    int SendCommandArgs(int code, const QByteArray& verb, std::unique_ptr<QIODevice> stream,
                        const QList<TIMAPArgument>& arguments);

    int State() const { return FModel->State; }
    bool ReadOnly() const { return FReadOnly; }
    TIMAPMailbox* SelectedMailbox() const { return FSelectedNode; }
    QString SelectedName() const { return FSelectedName; }
    // What the last SELECT or EXAMINE reported (0: nothing).
    quint32 SelectedUIDValidity() const { return FSelectedValidity; }
    TIMAPModel& Model() { return *FModel; }
    int Pending(int code) const { return code >= 0 && code < 26 ? FPending[size_t(code)] : 0; }

private:
    friend class TIMAPThread;
    struct TQueuedCommand {
        int Tag = 0;
        QByteArray FirstLine;
        QByteArrayList Lines;
        std::unique_ptr<QIODevice> Stream;
    };

    // Results from the worker (main thread).
    void ConnectResult(int result, const QString& text);
    void LoginResult(bool ok, const QString& text);
    void CommandCompleted(int code, int result, const QString& text, int tag);
    void Capabilities();
    void ReaderFailed(int code);
    void Bye(const QString& text);
    void FlagsText(bool permanent, const QByteArray& text);
    void ContinuationRequest(const QByteArray& text);
    void SendProgress(bool finished, qint64 sent);
    void ReadOnlyChanged(bool readOnly) { FReadOnly = readOnly; }
    QString LiteralFileName(int kind, const TIMAPMsgFile& info);
    void LiteralArrived(int kind, const TIMAPMsgFile& info, QIODevice* stream);
    void TraceLine(const QString& line, bool client);

    void SendLine(const QByteArray& line);
    void StartStreamSend(std::unique_ptr<QIODevice> stream);
    void DrainQueue();
    void AuthenticationStep(const QByteArray& text);
    void Disconnect();
    void ReleaseThread();
    void ResetCommands();
    QByteArray Tag(int code, int number) const;

    std::shared_ptr<TIMAPModel> FModel;
    std::unique_ptr<TIMAPThread> FThread;
    std::shared_ptr<TIMAPTrace> FTrace;
    std::shared_ptr<int> FAlive;
    int FGeneration = 0;
    int FPort = kImapPort;
    TIMAPAuthMethod FAuthentication = iamPlainText;
    QString FAuthMechanism;
    bool FReadOnly = false;
    QString FSelectedName;
    quint32 FSelectedValidity = 0;
    TIMAPMailbox* FSelectedNode = nullptr;
    QString FSelectInFlight;
    bool FSelectPending = false;
    std::array<int, 26> FPending {};
    int FTagCounter = 0;
    QByteArrayList FContinuationLines;
    int FContinuationTag = 0;
    std::unique_ptr<QIODevice> FContinuationStream;
    std::deque<TQueuedCommand> FQueue;
    bool FSending = false;
    qint64 FSendTotal = 0;
    qint64 FSent = 0;
    int FAuthStep = 0;
    TRedactState FRedact;
};
