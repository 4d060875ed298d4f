/*
 * Runs an IMAP client session synchronously: each command is written under a fresh tag, and the
 * calling thread then reads responses until the one bearing that tag arrives. Every response goes
 * through HandleIMAPResponse, which updates the model and calls back into this object; those
 * callbacks leave results in fields that the public method clears beforehand and returns
 * afterwards. Connect has to come first, since it builds the model and the reader, and Login
 * normally follows before mailbox commands. Refusals by the server surface as EmsServerError,
 * while a failed read closes the connection before it throws.
 */
#include "IMAPSession.h"
#include "CmsErrors.h"
#include "CmsMD5.h"
#include "IMAPCommand.h"
#include "IMAPMailboxName.h"
#include "IMAPReader.h"
#include "XCoder.h"

#include "foundation/CRedact.h"
#include "foundation/CWorkerThread.h"
#include "mail/transport/CmsTlsMode.h"

#include <QElapsedTimer>
#include <QBuffer>
#include <QIODevice>

namespace {

// RFC 2177: servers may drop an idle client after 30 minutes.
constexpr qint64 kIdleLimitMs = 25 * 60 * 1000;
constexpr qint64 kStreamBlock = 65536;
// Upper bound for server text held back while waiting for a line end; beyond it the trace is
// handed on unfinished.
constexpr qint64 kLongestTraceLine = 65536;

// Tells whether the text can stand unquoted in a command. Control characters, spaces and IMAP's
// special characters would end the atom or change the command's structure. The cast to uchar
// matters where char is signed: byte 0xC3 would otherwise be negative and be judged by the wrong
// comparison.
bool IsAtomText(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (uchar(c) <= ' ' || uchar(c) >= 0x7F || strchr("(){%*\"]", c))
            return false;
    return true;
}

} // namespace

TIMAPSession::TIMAPSession()
    : FConnection(std::make_unique<TmsConnection>()), FModel(std::make_unique<TIMAPModel>())
{
}

TIMAPSession::~TIMAPSession() = default;

void TIMAPSession::BindCancelToken(const std::shared_ptr<TCancelToken>& token)
{
    FToken = token;
    FConnection->BindCancelToken(token);
}

// The reader exists only between a successful connect and Disconnect, so testing it first also
// covers a session that was never opened.
bool TIMAPSession::Connected() const
{
    return FReader && FModel->State != imsDisconnected && FConnection->IsConnected();
}

// Opens a fresh session, dropping any earlier one. The model is replaced, not emptied, so pointers
// into the previous model are invalid after this call. An explicit Port wins; otherwise the TLS
// mode picks the default.
void TIMAPSession::Connect()
{
    Disconnect();
    FModel = std::make_unique<TIMAPModel>();
    FModel->Delimiter = DefaultDelimiter;
    FConnection->TimeOut = TimeOut;
    FConnection->Tls = TlsOptions;
    quint16 port = quint16(Port > 0 ? Port : Tls == tlsImplicit ? kImapsPort : kImapPort);
    FConnection->Connect(Host, port);
    // With implicit TLS the handshake comes before the first IMAP byte, so it must be finished
    // before the reader exists and waits for the greeting.
    if (Tls == tlsImplicit)
        FConnection->StartTLS(Host);
    FReadError = nullptr;
    // An exception must not unwind through the reader, so it is parked in FReadError and reported
    // as a read failure. ReaderFailed rethrows it later with its original type, which is how a
    // cancellation stays recognisable to Idle.
    FReader = std::make_unique<TIMAPReader>([this](char* buffer, qint64 max) -> qint64 {
        try {
            return FConnection->Read(buffer, max);
        } catch (...) {
            FReadError = std::current_exception();
            return -1;
        }
    });
    FReader->MemoryLimit = LiteralMemoryLimit;
    FReader->SpillFolder = SpillFolder;
    FReader->OnBytes = [this](const char* data, qint64 count) { TraceServerBytes(data, count); };
    FReader->OnLiteralFile = [this](const TIMAPLiteralInfo&) { return FLiteralFile; };
    FReader->OnLiteralProgress = [this](const TIMAPLiteralInfo& info, qint64 received) {
        if (OnProgress)
            OnProgress(received, info.Size);
    };
    // Notes that a literal arrived and which message it belongs to. Its bytes are loaded into
    // memory only when no target file was set; with a file, FLiteralBytes stays as it was.
    FReader->OnLiteralDone = [this](const TIMAPLiteralInfo& info, QIODevice& stream, const QString&) {
        FGotLiteral = true;
        FLiteralNumber = info.FirstNumber;
        if (FLiteralFile.isEmpty())
            FLiteralBytes = stream.readAll();
    };

    // -1 means no greeting yet. The Greeting callback sets 0, 1 or 2, and a connection lost before
    // that ends the loop through the exception from ReadOne.
    FGreeting = -1;
    while (FGreeting < 0) {
        TIMAPResponse response;
        ReadOne(response);
    }
    if (FGreeting == 0) {
        QByteArray text = FGreetingText;
        Disconnect();
        throw EmsServerError(text.isEmpty() ? QByteArray("The server refused the connection") : text);
    }
    // PREAUTH (2) means the server already regards the client as logged in, so a later Login
    // returns without sending anything.
    FModel->State = FGreeting == 2 ? imsAuthenticated : imsConnected;
    // StartTls looks up STARTTLS in the model, so the capabilities have to be fetched before it
    // runs.
    Capability();
    if (Tls == tlsStartTls)
        StartTls();
}

void TIMAPSession::StartTls()
{
    if (!FModel->HasCapability("STARTTLS"))
        throw EmsError(QStringLiteral("The server does not offer STARTTLS"));
    Require(TIMAPCommand("STARTTLS"));
    // Bytes that came before the handshake could only be injected by a third party.
    if (FReader->Buffered() > 0 || FConnection->Available() > 0)
        throw EmsError(QStringLiteral("The server sent data before the TLS handshake"));
    FConnection->StartTLS(Host);
    // Capabilities announced before encryption cannot be relied on, so they are forgotten and
    // asked for again over TLS.
    FModel->ClearCapabilities();
    Capability();
}

// Uses AUTHENTICATE only when the configured mechanism is one of the three implemented here and
// the server offers it. Any other setting, including an empty one, leads to the LOGIN command. For
// example, "cram-md5" is upper-cased and matches, while "PLAIN" does not.
void TIMAPSession::Login()
{
    if (FModel->State >= imsAuthenticated)
        return;
    QByteArray mechanism = AuthMechanism.trimmed().toUpper().toLatin1();
    bool known = mechanism == "LOGIN" || mechanism == "CRAM-MD5" || mechanism == "ANONYMOUS";
    if (known && FModel->HasAuthMechanism(mechanism)) {
        Authenticate(mechanism);
    } else {
        if (FModel->HasCapability("LOGINDISABLED"))
            throw EmsError(QStringLiteral("The server does not accept a plain-text login on this connection "
                                          "(LOGINDISABLED); use TLS or another authentication method"));
        TIMAPCommand login("LOGIN");
        login.String(UserName.toUtf8()).String(Password.toUtf8());
        // Keeps the credentials out of the trace: Execute masks every segment after the first, and
        // the first still passes through the redaction in WriteLine.
        login.Secret = true;
        Require(login);
    }
    FModel->State = imsAuthenticated;
    FModel->ClearCapabilities();
    Capability(); // a server may offer more once logged in
}

// Answers each continuation request with one Base64 line, and the step counter tells
// AuthenticationResponse which part is due. A challenge that cannot be decoded is treated as
// empty, so the exchange goes on and the server decides the outcome.
void TIMAPSession::Authenticate(const QByteArray& mechanism)
{
    TIMAPCommand command("AUTHENTICATE");
    command.Atom(mechanism);
    int step = 0;
    Require(command, [&](const QByteArray& text) {
        QByteArray challenge;
        QByteArray encoded = text.trimmed();
        if (!encoded.isEmpty() && MimeBase64Coder().DecodeLine(encoded, challenge) < 0)
            challenge.clear();
        QByteArray response = AuthenticationResponse(mechanism, ++step, challenge);
        WriteLine(MimeBase64Coder().EncodeBlock(response), true);
    });
}

// LOGIN sends the user name at step 1, the password at step 2 and nothing after that; the
// challenge text is ignored. CRAM-MD5 sends the user name, a space and the HMAC-MD5 of the
// challenge keyed with the password, so the password itself is not transmitted.
QByteArray TIMAPSession::AuthenticationResponse(const QByteArray& mechanism, int step, const QByteArray& challenge) const
{
    if (mechanism == "LOGIN")
        return step == 1 ? UserName.toUtf8() : step == 2 ? Password.toUtf8() : QByteArray();
    if (mechanism == "CRAM-MD5")
        return UserName.toUtf8() + ' ' + HmacMd5(Password.toUtf8(), challenge);
    return AnonymousInfo.toUtf8();
}

void TIMAPSession::Logout()
{
    if (Connected()) {
        try {
            Execute(TIMAPCommand("LOGOUT"));
        } catch (const std::exception&) {
            // The server may close before its tagged answer.
        }
    }
    Disconnect();
}

// Destroys the reader, so it must not be called from within a reader callback. The model object
// survives with its state set to disconnected, which keeps FModel usable without a connection.
void TIMAPSession::Disconnect()
{
    FConnection->Close();
    FReader.reset();
    FModel->State = imsDisconnected;
    FSelected.clear();
}

void TIMAPSession::Capability()
{
    Require(TIMAPCommand("CAPABILITY"));
}

void TIMAPSession::Noop()
{
    Require(TIMAPCommand("NOOP"));
}

bool TIMAPSession::HasCondStore() const
{
    // QRESYNC implies CONDSTORE, so a server announcing just the former qualifies too.
    return FModel->HasCapability("CONDSTORE") || FModel->HasCapability("QRESYNC");
}

// Returns true when the mailbox's UIDVALIDITY differs from the stored one, meaning that UIDs
// remembered by the caller no longer identify the same messages. The model fields are zeroed first
// because the responses to this command fill them; a value the server leaves out then reads as 0
// and not as that of the previous mailbox.
bool TIMAPSession::Select(const QString& mailbox, bool examine, bool condStore)
{
    FUIDValidityChanged = false;
    FModel->UIDValidity = 0;
    FModel->UIDNext = 0;
    FModel->HighestModSeq = 0;
    FModel->LastExists = 0;
    FModel->ReadOnly = examine;
    TIMAPCommand command(examine ? "EXAMINE" : "SELECT");
    command.Mailbox(mailbox);
    if (condStore && HasCondStore())
        command.Atom("(CONDSTORE)");
    int result = Execute(command);
    if (result != 0) {
        // A failed SELECT leaves no mailbox selected.
        {
            QMutexLocker lock(&FModel->MessageLock);
            FModel->ClearMessages();
        }
        FModel->State = imsAuthenticated;
        FSelected.clear();
        throw EmsServerError((result == 1 ? "NO " : "BAD ") + FLastText);
    }
    FModel->SelectCompleted();
    FSelected = mailbox;
    CheckUIDValidity();
    return FUIDValidityChanged;
}

// Zero stands for "unknown" on both sides. Stored 100 and now 200 reports a change and saves 200;
// stored 0 and now 200 saves 200 without reporting a change; now 0 does neither. FSelected must
// already name the new mailbox, as it is the key for both callbacks.
void TIMAPSession::CheckUIDValidity()
{
    quint32 now = FModel->UIDValidity;
    quint32 stored = GetStoredUIDValidity ? GetStoredUIDValidity(FSelected) : 0;
    FUIDValidityChanged = stored != 0 && now != 0 && stored != now;
    if (SetStoredUIDValidity && now != 0 && stored != now)
        SetStoredUIDValidity(FSelected, now);
}

void TIMAPSession::Close()
{
    // The flag covers exactly the time the command is under way, so it has to be cleared on
    // failure as well as on success.
    FModel->ClosePending = true;
    try {
        Require(TIMAPCommand("CLOSE"));
    } catch (...) {
        FModel->ClosePending = false;
        throw;
    }
    FModel->ClosePending = false;
    FModel->CloseCompleted();
    FSelected.clear();
}

QStringList TIMAPSession::List(const QString& reference, const QString& pattern)
{
    return ListCommand("LIST", reference, pattern);
}

QStringList TIMAPSession::LSub(const QString& reference, const QString& pattern)
{
    return ListCommand("LSUB", reference, pattern);
}

QStringList TIMAPSession::ListCommand(const QByteArray& verb, const QString& reference, const QString& pattern)
{
    // GotMailbox appends decoded names here while the command runs, so leftovers from an earlier
    // listing must go first.
    FListed.clear();
    TIMAPCommand command(verb);
    command.Mailbox(reference).Mailbox(pattern);
    Require(command);
    return FListed;
}

TIMAPStatus TIMAPSession::Status(const QString& mailbox, const QByteArray& items)
{
    // Reset so that a server which answers OK without a STATUS response yields an empty result,
    // not the previous mailbox's numbers.
    FModel->LastStatus = TIMAPStatus();
    TIMAPCommand command("STATUS");
    command.Mailbox(mailbox).Atom('(' + items + ')');
    Require(command);
    return FModel->LastStatus;
}

// Turns a bit mask into a FETCH item list, where bit n selects entry n of the table. For example,
// 33 is bits 0 and 5 and gives "(UID FLAGS)". Zero means the IMAP macro ALL, which must stand
// without parentheses. The order of the table is therefore part of the interface.
QByteArray TIMAPSession::FetchItemsText(int items)
{
    if (items == 0)
        return "ALL";
    static const char* const kNames[] = {"UID", "RFC822.SIZE", "ENVELOPE", "BODY", "INTERNALDATE", "FLAGS",
                                         "RFC822.HEADER", "RFC822.TEXT", "RFC822"};
    QByteArrayList names;
    for (int bit = 0; bit < 9; ++bit)
        if (items & (1 << bit))
            names.append(kNames[bit]);
    return '(' + names.join(' ') + ')';
}

void TIMAPSession::FetchItems(const QByteArray& set, int items, bool uid)
{
    Fetch(set, FetchItemsText(items), uid);
}

void TIMAPSession::Fetch(const QByteArray& set, const QByteArray& items, bool uid)
{
    TIMAPCommand command(uid ? "UID FETCH" : "FETCH");
    command.Atom(set).Atom(items);
    Require(command);
}

// Fetches one item of one message, to a file if fileName is given and otherwise as the returned
// bytes. The literal callbacks set up in Connect do the collecting. With a file the returned array
// is empty, and got tells an empty literal from none at all.
QByteArray TIMAPSession::FetchLiteral(quint32 uid, const QByteArray& item, const QString& fileName, bool* got)
{
    FLiteralFile = fileName;
    FLiteralBytes.clear();
    FGotLiteral = false;
    TIMAPCommand command("UID FETCH");
    command.Atom(QByteArray::number(uid)).Atom('(' + item + ')');
    try {
        Require(command);
    } catch (...) {
        // A name left behind would send the literals of later commands to this file, so it is
        // cleared on both ways out.
        FLiteralFile.clear();
        throw;
    }
    FLiteralFile.clear();
    if (got)
        *got = FGotLiteral;
    return std::exchange(FLiteralBytes, {});
}

QByteArray TIMAPSession::FetchBytes(quint32 uid, const QByteArray& item)
{
    return FetchLiteral(uid, item, {}, nullptr);
}

// Hands over each message's literal as soon as its FETCH response is applied, so only one literal
// at a time is held here. The callback runs inside the read loop and must not send commands on
// this session: a nested command would consume this fetch's tagged answer, and the outer loop
// would go on waiting for it.
void TIMAPSession::FetchEach(const QByteArray& uidSet, const QByteArray& item,
                            const std::function<void(quint32 uid, const QByteArray& bytes)>& onMessage)
{
    FLiteralBytes.clear();
    FGotLiteral = false;
    FOnEachLiteral = onMessage;
    TIMAPCommand command("UID FETCH");
    command.Atom(uidSet).Atom('(' + item + ')');
    try {
        Require(command);
    } catch (...) {
        FOnEachLiteral = nullptr;
        throw;
    }
    FOnEachLiteral = nullptr;
}

bool TIMAPSession::FetchToFile(quint32 uid, const QByteArray& item, const QString& fileName)
{
    bool got = false;
    FetchLiteral(uid, item, fileName, &got);
    return got;
}

QList<qint64> TIMAPSession::Search(const QByteArray& criteria, bool uid)
{
    FSearch.clear();
    TIMAPCommand command(uid ? "UID SEARCH" : "SEARCH");
    command.Atom(criteria);
    Require(command);
    return FSearch;
}

// Builds the flag part of STORE; a mode outside 0 to 5 falls back to FLAGS, which replaces the
// flags. Mode 5 with seen and deleted gives "+FLAGS.SILENT (\Seen \Deleted)".
QByteArray TIMAPSession::StoreText(int mode, int flags, const QByteArrayList& extraFlags)
{
    static const char* const kModes[] = {"FLAGS", "-FLAGS", "+FLAGS", "FLAGS.SILENT", "-FLAGS.SILENT", "+FLAGS.SILENT"};
    QByteArray text = mode >= 0 && mode <= 5 ? kModes[mode] : kModes[0];
    QByteArrayList names;
    const std::pair<int, const char*> order[] = {{TIMAPMessage::kSeen, "\\Seen"}, {TIMAPMessage::kDraft, "\\Draft"},
                                                 {TIMAPMessage::kDeleted, "\\Deleted"},
                                                 {TIMAPMessage::kAnswered, "\\Answered"},
                                                 {TIMAPMessage::kFlagged, "\\Flagged"}};
    for (const auto& [bit, name] : order)
        if (flags & bit)
            names.append(name);
    for (const QByteArray& extra : extraFlags) {
        QByteArray flag = extra.trimmed();
        // One leading backslash marks a system flag and is not part of the atom, so it is set
        // aside for the check. A lone backslash leaves an empty name and is rejected.
        QByteArray bare = flag.startsWith('\\') ? flag.mid(1) : flag;
        if (!IsAtomText(bare))
            throw EmsError(QStringLiteral("Not a valid flag name: ") + QString::fromUtf8(flag));
        names.append(flag);
    }
    return text + " (" + names.join(' ') + ')';
}

void TIMAPSession::Store(const QByteArray& uidSet, int mode, int flags, const QByteArrayList& extraFlags)
{
    TIMAPCommand command("UID STORE");
    command.Atom(uidSet).Atom(StoreText(mode, flags, extraFlags));
    Require(command);
}

void TIMAPSession::Copy(const QByteArray& uidSet, const QString& mailbox)
{
    TIMAPCommand command("UID COPY");
    command.Atom(uidSet).Mailbox(mailbox);
    Require(command);
}

void TIMAPSession::Move(const QByteArray& uidSet, const QString& mailbox)
{
    if (FModel->HasCapability("MOVE")) {
        TIMAPCommand command("UID MOVE");
        command.Atom(uidSet).Mailbox(mailbox);
        Require(command);
        return;
    }
    // The copy comes first: if the server refuses it, the exception leaves the originals unmarked
    // and in place.
    Copy(uidSet, mailbox);
    Store(uidSet, smAddSilent, TIMAPMessage::kDeleted);
    UidExpunge(uidSet);
}

void TIMAPSession::UidExpunge(const QByteArray& uidSet)
{
    if (!FModel->HasCapability("UIDPLUS")) {
        Expunge(); // without UIDPLUS only a plain EXPUNGE exists
        return;
    }
    TIMAPCommand command("UID EXPUNGE");
    command.Atom(uidSet);
    Require(command);
}

void TIMAPSession::Expunge()
{
    Require(TIMAPCommand("EXPUNGE"));
}

void TIMAPSession::Append(const QString& mailbox, QIODevice& message, const QByteArrayList& flags)
{
    TIMAPCommand command("APPEND");
    command.Mailbox(mailbox);
    // StoreText is reused for its flag check. Mode 0 yields, say, "FLAGS (\Seen)", and dropping
    // the six characters of "FLAGS " leaves "(\Seen)".
    if (!flags.isEmpty())
        command.Atom(StoreText(0, 0, flags).mid(6)); // the "(...)" part
    // The stream is sent from its current position to its end. The size must be known in advance
    // because the literal announces it before the data.
    command.Stream(&message, message.size() - message.pos());
    Require(command);
}

void TIMAPSession::Append(const QString& mailbox, const QByteArray& message, const QByteArrayList& flags)
{
    QByteArray copy = message;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Append(mailbox, buffer, flags);
}

// Waits until the mailbox changes, RequestLeaveIdle is called or the time limit passes, and
// reports which. A refusal or a cancellation is thrown, whereas a lost connection is an ordinary
// result.
TIMAPIdleResult TIMAPSession::Idle()
{
    TIMAPIdleResult result;
    if (!FModel->HasCapability("IDLE")) {
        result.End = TIMAPIdleResult::NotSupported;
        return result;
    }
    if (!Connected()) {
        result.End = TIMAPIdleResult::ConnectionLost;
        return result;
    }
    QByteArray tag = NextTag();
    qint64 tagNumber = FTagCounter;
    // The event callbacks record changes only while this pointer is set. It points to a local
    // variable, so the guard below resets it on every way out, exceptions included.
    FIdle = &result;
    struct TIdleEnd {
        TIMAPIdleResult*& Idle;
        ~TIdleEnd() { Idle = nullptr; }
    } end{FIdle};
    try {
        WriteLine(tag + " IDLE", false);
        int early = ReadUntil(tagNumber, true, {});
        if (early >= 0)
            throw EmsServerError((early == 1 ? "NO " : "BAD ") + FLastText);
        QElapsedTimer clock;
        clock.start();
        result.End = TIMAPIdleResult::LeftOnRequest;
        for (;;) {
            // Taking the request also resets it. One made just before idling began is still
            // honoured here, on the first pass.
            if (FLeaveIdle.exchange(false))
                break;
            // Checked before waiting, because changes may already have arrived ahead of the
            // server's go-ahead.
            if (result.Exists >= 0 || !result.Expunged.isEmpty() || !result.FlagsChanged.isEmpty()) {
                result.End = TIMAPIdleResult::Changed;
                break;
            }
            // Bytes that were already received do not make the socket readable again, so waiting
            // while some are buffered could stall on a response that is already here.
            if (FReader->Buffered() == 0 && FConnection->Available() == 0) {
                qint64 left = kIdleLimitMs - clock.elapsed();
                TmsWaitResult wait = left > 0 ? FConnection->WaitReadable(int(left)) : TmsWaitResult::TimedOut;
                // An interrupt only wakes the wait; the next pass finds out whether leaving was
                // requested.
                if (wait == TmsWaitResult::Interrupted)
                    continue;
                if (wait == TmsWaitResult::TimedOut) {
                    result.End = TIMAPIdleResult::TimeLimit;
                    break;
                }
            }
            TIMAPResponse response;
            ReadOne(response);
        }
        WriteLine("DONE", false);
        // Changes sent between DONE and the tagged answer still end up in the result, because
        // FIdle is still set.
        if (ReadUntil(tagNumber, false, {}) != 0)
            throw EmsServerError("NO " + FLastText);
    } catch (const EmsCanceledError&) {
        throw;
    } catch (const EmsServerError&) {
        throw;
    } catch (const std::exception&) {
        // The usual sign of a dropped connection: the caller reconnects.
        Disconnect();
        result.End = TIMAPIdleResult::ConnectionLost;
    }
    return result;
}

void TIMAPSession::RequestLeaveIdle()
{
    // The flag is set before the wake-up. The other way round, Idle could wake, find no request
    // and go back to waiting.
    FLeaveIdle = true;
    FConnection->Interrupt();
}

QByteArray TIMAPSession::NextTag()
{
    return 'C' + QByteArray::number(++FTagCounter);
}

void TIMAPSession::Require(const TIMAPCommand& command, const std::function<void(const QByteArray&)>& onContinuation)
{
    int result = Execute(command, onContinuation);
    if (result != 0)
        throw EmsServerError((result == 1 ? "NO " : "BAD ") + FLastText);
}

// Sends the command piece by piece and returns 0 for OK, 1 for NO or 2 for BAD. A literal is
// announced by its byte count, as in "C7 APPEND INBOX {310}", and sent only after the server's
// continuation request; the next segment then continues the same command line.
int TIMAPSession::Execute(const TIMAPCommand& command, const std::function<void(const QByteArray&)>& onContinuation)
{
    if (!FReader)
        throw EmsError(QStringLiteral("Not connected"));
    QByteArray tag = NextTag();
    qint64 tagNumber = FTagCounter;
    const auto& segments = command.Segments();
    for (size_t i = 0; i < segments.size(); ++i) {
        const TIMAPCommand::TSegment& s = segments[i];
        QByteArray line = (i == 0 ? tag + ' ' : QByteArray()) + s.Text;
        // After a literal of a secret command nothing on the line may show.
        bool secret = command.Secret && i > 0;
        if (!s.HasLiteral) {
            WriteLine(line, secret);
            break;
        }
        qint64 size = s.Stream ? s.StreamSize : s.Literal.size();
        WriteLine(line + " {" + QByteArray::number(size) + '}', secret);
        int refused = ReadUntil(tagNumber, true, {});
        // A tagged answer in place of the go-ahead ends the command, so the literal and the
        // remaining segments must not be sent.
        if (refused >= 0)
            return refused;
        if (s.Stream)
            WriteStream(*s.Stream, size);
        else
            WriteLiteral(s.Literal);
    }
    return ReadUntil(tagNumber, false, onContinuation);
}

void TIMAPSession::WriteLine(const QByteArray& line, bool secret)
{
    // The trace gets a masked or redacted copy, while the connection gets the real line.
    if (OnTrace)
        OnTrace(true, secret ? QByteArray("****") : RedactTraceLine(FRedact, QString::fromUtf8(line)).toUtf8());
    QByteArray data = line + "\r\n";
    FConnection->WriteAll(data.constData(), data.size());
}

void TIMAPSession::WriteLiteral(const QByteArray& data)
{
    FConnection->WriteAll(data.constData(), data.size());
}

// Sends exactly the announced number of bytes. A stream that ends early raises an error, because
// the server counts on the full size.
void TIMAPSession::WriteStream(QIODevice& stream, qint64 size)
{
    QByteArray block(int(std::min(size, kStreamBlock)), Qt::Uninitialized);
    qint64 done = 0;
    if (OnProgress)
        OnProgress(0, size);
    while (done < size) {
        qint64 n = stream.read(block.data(), std::min<qint64>(block.size(), size - done));
        if (n <= 0)
            throw EmsError(QStringLiteral("The message could not be read: ") + stream.errorString());
        FConnection->WriteAll(block.constData(), n);
        done += n;
        if (OnProgress)
            OnProgress(done, size);
    }
}

// Reads until the given tag completes and returns its result, or -1 when a continuation request
// arrives and awaitContinuation is set. Untagged responses and completions of other tags are
// applied and passed over. Without a handler an unexpected continuation request is an error, since
// nothing could answer it.
int TIMAPSession::ReadUntil(qint64 tag, bool awaitContinuation,
                            const std::function<void(const QByteArray&)>& onContinuation)
{
    // Forgets the previous completion, so only one that arrives from now on can end the loop.
    FCompletedTag = -1;
    for (;;) {
        TIMAPResponse response;
        if (!ReadOne(response)) {
            if (awaitContinuation)
                return -1;
            if (!onContinuation)
                throw EmsError(QStringLiteral("The server asked for data that no command sends"));
            onContinuation(response.Text);
            continue;
        }
        if (FCompletedTag == tag)
            return FCompletedResult;
    }
}

// Reads and applies one response; answers false for a continuation request.
bool TIMAPSession::ReadOne(TIMAPResponse& response)
{
    if (!FReader)
        throw EmsError(QStringLiteral("Not connected"));
    if (int failure = FReader->ReadResponse(response))
        ReaderFailed(failure);
    if (response.Type == TIMAPResponse::Continuation)
        return false;
    if (int failure = HandleIMAPResponse(response, *FModel, *this))
        ReaderFailed(failure);
    if (FOnEachLiteral && FGotLiteral)
        HandOnLiteral();
    return true;
}

// The FETCH response that carried the literal is applied: its message's UID
// is known now, before any later response can renumber the messages.
void TIMAPSession::HandOnLiteral()
{
    FGotLiteral = false;
    const QByteArray bytes = std::exchange(FLiteralBytes, {});
    quint32 uid = 0;
    {
        QMutexLocker lock(&FModel->MessageLock);
        // IMAP numbers messages from 1 and the model from 0. If the UID is not known, the literal
        // is dropped without a call.
        if (const TIMAPMessage* m = FModel->KnownMessageAt(int(FLiteralNumber - 1)))
            uid = m->UID;
    }
    // The lock is released by now, so the callback may take it itself.
    if (uid)
        FOnEachLiteral(uid, bytes);
}

// Closes the session and always throws. The most specific cause wins: an exception parked by the
// read callback, then a malformed response, then the server's BYE text, and last a plain closed
// connection.
void TIMAPSession::ReaderFailed(int code)
{
    std::exception_ptr error = std::exchange(FReadError, nullptr);
    QByteArray bye = FByeText;
    bool gotBye = FGotBye;
    Disconnect();
    if (error)
        std::rethrow_exception(error);
    if (code == kImapMalformed)
        throw EmsError(QStringLiteral("The server sent a response that could not be read"));
    if (gotBye)
        throw EmsError(QStringLiteral("The server closed the connection: ") + QString::fromUtf8(bye));
    throw EmsError(QStringLiteral("The server closed the connection"));
}

// Reassembles lines from chunks that may break anywhere. "* OK rea" followed by "dy\r\n" is traced
// once, as "* OK ready"; the unfinished tail stays in FServerTrace until the next call.
void TIMAPSession::TraceServerBytes(const char* data, qint64 count)
{
    if (!OnTrace)
        return;
    FServerTrace.append(data, int(count));
    int start = 0;
    for (int end; (end = FServerTrace.indexOf("\r\n", start)) >= 0; start = end + 2)
        OnTrace(false, FServerTrace.mid(start, end - start));
    FServerTrace.remove(0, start);
    if (FServerTrace.size() > kLongestTraceLine) {
        OnTrace(false, FServerTrace);
        FServerTrace.clear();
    }
}

void TIMAPSession::Greeting(int result, const QByteArray& text)
{
    FGreeting = result;
    FGreetingText = text;
}

void TIMAPSession::GotMailbox(TIMAPMailbox* node, bool)
{
    QMutexLocker lock(&FModel->MailboxLock);
    FListed.append(DecodeMailboxName(node->FullName()));
}

void TIMAPSession::NewMessageCount(qint64 count)
{
    if (FIdle)
        FIdle->Exists = count;
}

void TIMAPSession::Expunged(int position, quint32)
{
    // The model counts from 0, while the idle result uses IMAP sequence numbers: position 0 is
    // reported as 1.
    if (FIdle)
        FIdle->Expunged.append(position + 1);
}

void TIMAPSession::GotMessageFlags(int position, quint32)
{
    if (FIdle)
        FIdle->FlagsChanged.append(position + 1);
}

void TIMAPSession::GotSearch(const QList<qint64>& numbers)
{
    // Appends because a server may spread its hits over several SEARCH responses; Search empties
    // the list beforehand.
    FSearch += numbers;
}

void TIMAPSession::Bye(const QByteArray& text)
{
    FGotBye = true;
    FByeText = text;
}

void TIMAPSession::Completed(char tagLetter, qint64 tag, int result, const QByteArray& text)
{
    // Tags from NextTag start with C, so a completion with another letter does not belong to this
    // session's commands.
    if (tagLetter != 'C')
        return;
    FCompletedTag = tag;
    FCompletedResult = result;
    FLastText = text;
}
