// A synchronous IMAP session for worker threads: one connection, each call
// sends one command (tag "C" and a running number) and reads up to its
// completion, keeping what the server tells into the model. Failures raise the
// message library's exceptions: EmsServerError with the server's text for NO
// and BAD, EmsError for a lost or unreadable connection, EmsCanceledError.
#pragma once
#include "CmsConnection.h"
#include "IMAPModel.h"
#include "IMAPResponses.h"

#include "foundation/CNetworkDefaults.h"
#include "foundation/CRedact.h"

#include <QByteArrayList>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QIODevice;
class TCancelToken;
class TIMAPCommand;
class TIMAPReader;
struct TIMAPLiteralInfo;
struct TIMAPResponse;

struct TIMAPIdleResult {
    enum TEnd { Changed, LeftOnRequest, NotSupported, ConnectionLost, TimeLimit };
    TEnd End = LeftOnRequest;
    qint64 Exists = -1;             // the new count when EXISTS came
    QList<qint64> Expunged;         // message numbers as reported
    QList<qint64> FlagsChanged;     // message numbers of FETCH responses
};

class TIMAPSession : private IIMAPResponseEvents {
public:
    enum TTlsMode { tlsNone, tlsImplicit, tlsStartTls };
    // STORE modes: 0 FLAGS, 1 -FLAGS, 2 +FLAGS, 3 FLAGS.SILENT, 4 -FLAGS.SILENT, 5 +FLAGS.SILENT.
    enum TStoreMode { smReplace = 0, smRemove = 1, smAdd = 2, smReplaceSilent = 3, smRemoveSilent = 4, smAddSilent = 5 };
    // Items of FetchItems, as bits.
    enum TFetchItem {
        fiUID = 1, fiSize = 2, fiEnvelope = 4, fiBody = 8, fiInternalDate = 16, fiFlags = 32,
        fiHeader = 64, fiText = 128, fiRfc822 = 256,
    };

    TIMAPSession();
    ~TIMAPSession() override;

    QString Host;
    int Port = 0; // 0: 993 with implicit TLS, else 143
    TTlsMode Tls = tlsNone;
    TmsTlsOptions TlsOptions;
    int TimeOut = kDefaultTimeOut;
    QString UserName;
    QString Password;
    // Empty for LOGIN; LOGIN, CRAM-MD5 or ANONYMOUS to AUTHENTICATE when offered.
    QString AuthMechanism;
    QString AnonymousInfo = QStringLiteral("none");
    // The account's separator, used until a LIST answer names the server's.
    char DefaultDelimiter = '.';

    // Literals above this stay in a temporary file (0600) in SpillFolder (the
    // data folder when empty) while they are read.
    qint64 LiteralMemoryLimit = 1 << 20;
    QString SpillFolder;

    // The UIDVALIDITY kept per server folder; a change means the stored UIDs
    // of that folder name other messages now.
    std::function<quint32(const QString& folder)> GetStoredUIDValidity;
    std::function<void(const QString& folder, quint32 value)> SetStoredUIDValidity;

    std::function<void(qint64 done, qint64 total)> OnProgress;
    // Protocol lines, secrets redacted.
    std::function<void(bool client, const QByteArray& line)> OnTrace;

    void BindCancelToken(const std::shared_ptr<TCancelToken>& token);
    TIMAPModel& Model() { return *FModel; }
    bool Connected() const;
    int State() const { return FModel->State; }
    bool IsTls() const { return FConnection->IsTls(); }

    // TCP (and TLS), greeting, CAPABILITY, STARTTLS when asked.
    void Connect();
    void Login();
    void Logout();
    void Disconnect();

    void Capability();
    void Noop();
    // SELECT (or EXAMINE). Answers true when the folder's UIDVALIDITY differs
    // from the stored one: the folder's stored UIDs must be dropped. With
    // condStore, asks for modification sequences where the server has them
    // (the model's HighestModSeq).
    bool Select(const QString& mailbox, bool examine = false, bool condStore = false);
    bool HasCondStore() const;
    QString SelectedMailbox() const { return FSelected; }
    bool UIDValidityChanged() const { return FUIDValidityChanged; }
    void Close();
    // Full names of the listed mailboxes, decoded.
    QStringList List(const QString& reference, const QString& pattern);
    QStringList LSub(const QString& reference, const QString& pattern);
    TIMAPStatus Status(const QString& mailbox, const QByteArray& items = "MESSAGES RECENT UIDNEXT UIDVALIDITY UNSEEN");

    // FETCH (or UID FETCH) of the items into the model.
    void FetchItems(const QByteArray& set, int items, bool uid = true);
    void Fetch(const QByteArray& set, const QByteArray& items, bool uid = true);
    // The bytes of one literal item (RFC822, BODY.PEEK[1.2] ...) of a message.
    QByteArray FetchBytes(quint32 uid, const QByteArray& item);
    // The literal written to the file (truncated first); false when none came.
    bool FetchToFile(quint32 uid, const QByteArray& item, const QString& fileName);
    // One UID FETCH of a literal item (BODY.PEEK[HEADER] ...) for a set of
    // messages: each message's bytes go to onMessage with its UID as its
    // response is read. Messages no longer on the server send nothing.
    void FetchEach(const QByteArray& uidSet, const QByteArray& item,
                   const std::function<void(quint32 uid, const QByteArray& bytes)>& onMessage);
    QList<qint64> Search(const QByteArray& criteria, bool uid = true);

    void Store(const QByteArray& uidSet, int mode, int flags, const QByteArrayList& extraFlags = {});
    void Copy(const QByteArray& uidSet, const QString& mailbox);
    // MOVE when offered; else COPY, STORE \Deleted and UID EXPUNGE (UIDPLUS) or EXPUNGE.
    void Move(const QByteArray& uidSet, const QString& mailbox);
    void UidExpunge(const QByteArray& uidSet);
    void Expunge();
    // APPEND of the stream's bytes from its current position; answers the UID
    // the server gave (APPENDUID), 0 when it gave none.
    void Append(const QString& mailbox, QIODevice& message, const QByteArrayList& flags = {});
    void Append(const QString& mailbox, const QByteArray& message, const QByteArrayList& flags = {});

    // IDLE until a change arrives, a leave request comes, or 25 minutes pass
    // (re-issued then while the caller asks for it by calling again).
    TIMAPIdleResult Idle();
    // Ends a running Idle (or the next one) at once; any thread.
    void RequestLeaveIdle();

    // The text of the last tagged completion.
    QByteArray LastText() const { return FLastText; }

    static QByteArray FetchItemsText(int items);
    static QByteArray StoreText(int mode, int flags, const QByteArrayList& extraFlags);

private:
    int Execute(const TIMAPCommand& command, const std::function<void(const QByteArray&)>& onContinuation = {});
    void Require(const TIMAPCommand& command, const std::function<void(const QByteArray&)>& onContinuation = {});
    QByteArray NextTag();
    // A secret line shows as "****"; others pass the trace redaction.
    void WriteLine(const QByteArray& line, bool secret);
    void WriteLiteral(const QByteArray& data);
    void WriteStream(QIODevice& stream, qint64 size);
    // Reads responses until the tagged completion of tag (answers 0 OK, 1 NO,
    // 2 BAD) or, when awaitContinuation is set, a continuation request (-1).
    int ReadUntil(qint64 tag, bool awaitContinuation, const std::function<void(const QByteArray&)>& onContinuation);
    bool ReadOne(TIMAPResponse& response);
    void HandOnLiteral();
    [[noreturn]] void ReaderFailed(int code);
    void TraceServerBytes(const char* data, qint64 count);
    void Authenticate(const QByteArray& mechanism);
    QByteArray AuthenticationResponse(const QByteArray& mechanism, int step, const QByteArray& challenge) const;
    void StartTls();
    QStringList ListCommand(const QByteArray& verb, const QString& reference, const QString& pattern);
    QByteArray FetchLiteral(quint32 uid, const QByteArray& item, const QString& fileName, bool* got);
    void CheckUIDValidity();

    // IIMAPResponseEvents
    void Greeting(int result, const QByteArray& text) override;
    void GotMailbox(TIMAPMailbox* node, bool lsub) override;
    void NewMessageCount(qint64 count) override;
    void Expunged(int position, quint32 uid) override;
    void GotMessageFlags(int position, quint32 uid) override;
    void GotSearch(const QList<qint64>& numbers) override;
    void Bye(const QByteArray& text) override;
    void Completed(char tagLetter, qint64 tag, int result, const QByteArray& text) override;

    std::unique_ptr<TmsConnection> FConnection;
    std::unique_ptr<TIMAPReader> FReader;
    std::unique_ptr<TIMAPModel> FModel;
    std::shared_ptr<TCancelToken> FToken;
    std::exception_ptr FReadError;
    qint64 FTagCounter = 0;
    // Per command.
    qint64 FCompletedTag = -1;
    int FCompletedResult = -1;
    QByteArray FLastText;
    QByteArray FByeText;
    bool FGotBye = false;
    int FGreeting = -1;
    QByteArray FGreetingText;
    QStringList FListed;
    QList<qint64> FSearch;
    QString FSelected;
    bool FUIDValidityChanged = false;
    // Literal capture of FetchBytes / FetchToFile.
    QString FLiteralFile;
    QByteArray FLiteralBytes;
    bool FGotLiteral = false;
    qint64 FLiteralNumber = -1;
    std::function<void(quint32 uid, const QByteArray& bytes)> FOnEachLiteral;
    // IDLE.
    TIMAPIdleResult* FIdle = nullptr;
    std::atomic<bool> FLeaveIdle {false};
    QByteArray FServerTrace;
    TRedactState FRedact;
};
