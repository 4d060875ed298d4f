/*
 * Drives an IMAP connection from the main thread: commands get a tag and go to the worker, whose
 * queued calls come back into methods such as ConnectResult, ContinuationRequest and
 * CommandCompleted. A successful connect leads to CAPABILITY, then with AutoLogin to Login, then
 * to the SELECT of the default folder. FPending counts unanswered commands per code so that
 * CheckState can refuse conflicting ones; while a literal is being sent in steps, further commands
 * wait in FQueue. The model is shared with the worker, and FGeneration tells its current results
 * from those of an earlier connection.
 */
#include "IMAP_Cmp.h"
#include "CmsMD5.h"
#include "IMAPCommand.h"
#include "IMAPMailboxName.h"
#include "IMAPReader.h"
#include "IMAPSession.h"
#include "IMAPThread.h"
#include "IMAPTrace.h"
#include "XCoder.h"

#include "foundation/CMainThreadQueue.h"
#include "foundation/IUiPrompts.h"
#include "mail/transport/CmsTlsMode.h"

#include <QBuffer>
#include <QCoreApplication>

namespace {

// Command codes: the tag letter is 'A' + code.
enum : int {
    ccLogin = 1, ccLogout = 2, ccAuthenticate = 3, ccCapability = 4, ccSelect = 5, ccExamine = 6,
    ccList = 12, ccLSub = 13, ccCheck = 16, ccClose = 17, ccExpunge = 18, ccFetch = 20, ccStore = 21,
};

// With extended set, text holding a space, quote, backslash or opening brace goes as a literal
// too, though it could be quoted.
bool NeedsLiteral(const QByteArray& text, bool extended)
{
    if (!IsQuotable(text))
        return true; // CR LF in a quoted string would end the command
    if (!extended)
        return false;
    for (char c : text)
        if (c == ' ' || c == '"' || c == '\\' || c == '{')
            return true;
    return false;
}

} // namespace

TnimIMAP::TnimIMAP()
    : FModel(std::make_shared<TIMAPModel>()), FAlive(std::make_shared<int>(0))
{
    FModel->Inbox()->Selectable = true;
}

TnimIMAP::~TnimIMAP()
{
    // Results still queued for us are dropped; a reader waiting in the literal
    // handshake is released by the cancel. No LOGOUT is sent.
    FAlive.reset();
    FThread.reset();
}

void TnimIMAP::SetPort(int port)
{
    if (port < 1 || port > 65535) {
        UiPrompts().ShowMessage(QStringLiteral("The port number must be between 1 and 65535"), TMessageKind::Error);
        return;
    }
    FPort = port;
}

void TnimIMAP::SetAuthentication(TIMAPAuthMethod method)
{
    FAuthentication = method;
    switch (method) {
    case iamPlainText: FAuthMechanism.clear(); break;
    case iamLogin: FAuthMechanism = QStringLiteral("LOGIN"); break;
    case iamMD5: FAuthMechanism = QStringLiteral("CRAM-MD5"); break;
    case iamAnonymous: FAuthMechanism = QStringLiteral("ANONYMOUS"); break;
    case iamUserDefined: break;
    }
}

void TnimIMAP::SetAuthMechanism(const QString& mechanism)
{
    QString name = mechanism.trimmed().toUpper();
    FAuthMechanism = name;
    if (name.isEmpty())
        FAuthentication = iamPlainText;
    else if (name == QStringLiteral("LOGIN"))
        FAuthentication = iamLogin;
    else if (name == QStringLiteral("CRAM-MD5"))
        FAuthentication = iamMD5;
    else if (name == QStringLiteral("ANONYMOUS"))
        FAuthentication = iamAnonymous;
    else
        FAuthentication = iamUserDefined;
}

bool TnimIMAP::Connect()
{
    if (FModel->State >= imsConnected)
        return true;
    if (Server.isEmpty())
        return false;
    // Comes before the rest: it ends the old worker and raises FGeneration, which the new worker
    // and the trace callback copy below. FSelectedNode points into the old model, so it is cleared
    // along with it.
    ReleaseThread();
    FModel = std::make_shared<TIMAPModel>();
    FSelectedNode = nullptr;
    FSelectedName.clear();
    FRedact = TRedactState();
    FTrace.reset();
    if (Trace) {
        FTrace = std::make_shared<TIMAPTrace>(TraceFile);
        std::weak_ptr<int> alive = FAlive;
        int generation = FGeneration;
        // Lines reach OnTrace on the main thread, in order.
        FTrace->OnLine = [this, alive, generation](bool client, const QByteArray& line) {
            QString text = QString::fromUtf8(line);
            QueueOnMainThread(QCoreApplication::instance(), [this, alive, generation, text, client] {
                if (alive.lock() && FGeneration == generation)
                    TraceLine(text, client);
            });
        };
    }
    FThread = std::make_unique<TIMAPThread>(this, FAlive, FGeneration, FModel, FTrace);
    FThread->Host = Server;
    // With UseSSL the default kImapPort becomes kImapsPort, while a port set by hand, such as
    // 1143, is kept.
    FThread->Port = quint16(UseSSL && FPort == kImapPort ? kImapsPort : FPort);
    FThread->Tls = UseSSL;
    FThread->StartTls = UseStartTLS && !UseSSL;
    FThread->TlsOptions = TlsOptions;
    // The worker reads the fields above, so they must be set before it starts. True means the
    // attempt has begun; the outcome comes as OnConnect or OnConnectFail.
    FThread->start();
    return true;
}

void TnimIMAP::TraceLine(const QString& line, bool client)
{
    if (OnTrace)
        OnTrace(line, client);
}

void TnimIMAP::ResetCommands()
{
    FQueue.clear();
    FPending.fill(0);
    FContinuationLines.clear();
    FContinuationTag = 0;
    FContinuationStream.reset();
    FSelectInFlight.clear();
    FSelectPending = false;
}

void TnimIMAP::ConnectResult(int result, const QString& text)
{
    ResetCommands();
    if (result == 0) {
        // State and thread are settled before OnConnectFail, so its handler can call Connect
        // again.
        FModel->State = imsDisconnected;
        ReleaseThread();
        if (OnConnectFail)
            OnConnectFail();
        return;
    }
    FModel->State = imsConnected;
    if (OnConnect)
        OnConnect();
    // 2 is a preauthenticated greeting: the state moves on without a login, and Capabilities then
    // skips AutoLogin. CAPABILITY is sent in either case.
    if (result == 2) {
        FModel->State = imsAuthenticated;
        if (OnAuthenticated)
            OnAuthenticated(true, text);
    }
    SendCommand(ccCapability, "CAPABILITY");
}

// Runs for each capability answer; the state test keeps one that comes after the login from
// starting another. A server naming neither IMAP4 version gets LOGOUT after the error.
void TnimIMAP::Capabilities()
{
    if (OnGotCapability)
        OnGotCapability();
    if (FModel->HasImap4rev1 || FModel->HasImap4) {
        if (AutoLogin && FModel->State < imsAuthenticated)
            Login();
        return;
    }
    if (OnError)
        OnError(kImapNotImap4, QString());
    SendCommand(ccLogout, "LOGOUT");
}

int TnimIMAP::Login()
{
    FAuthStep = 0;
    QByteArray mechanism = FAuthMechanism.trimmed().toUpper().toLatin1();
    // AUTHENTICATE needs a mechanism the server offers, and a user-defined one also needs
    // OnAuthProgress, which builds its answers. Otherwise LOGIN is used: with CRAM-MD5 set but not
    // offered, UserName and Password go out in a LOGIN command unless LOGINDISABLED forbids it.
    bool usable = FAuthentication != iamPlainText && !mechanism.isEmpty() && FModel->HasAuthMechanism(mechanism)
        && (FAuthentication != iamUserDefined || OnAuthProgress);
    if (usable)
        return SendCommand(ccAuthenticate, "AUTHENTICATE " + mechanism);
    if (FModel->HasCapability("LOGINDISABLED")) {
        // LOGIN would show the password to anyone on the line: never sent here.
        QString text = QStringLiteral("The server does not accept a plain-text login on this connection "
                                      "(LOGINDISABLED); use TLS or another authentication method");
        if (OnError)
            OnError(kImapWrongState, text);
        if (OnAuthenticated)
            OnAuthenticated(false, text);
        return kImapWrongState;
    }
    return SendCommandArgs(ccLogin, "Login", nullptr, {{UserName.toUtf8(), true}, {Password.toUtf8(), true}});
}

void TnimIMAP::LoginResult(bool ok, const QString& text)
{
    if (!ok) {
        if (OnAuthenticated)
            OnAuthenticated(false, text);
        return;
    }
    // Set first, so that a handler of OnAuthenticated can already send commands that need a login.
    FModel->State = imsAuthenticated;
    if (OnAuthenticated)
        OnAuthenticated(true, text);
    if (!DefaultFolder.trimmed().isEmpty())
        SelectMailbox(DefaultFolder);
}

bool TnimIMAP::Logout()
{
    if (FModel->State == imsDisconnected)
        return false;
    SendCommand(ccLogout, "LOGOUT");
    return true;
}

// Answers 0 when the command may go. The conflicts are command codes, pending from sending or
// queueing until completion, so SelectMailbox is refused while a FETCH (20) is unanswered.
int TnimIMAP::CheckState(int minimumState, std::initializer_list<int> conflicts) const
{
    if (FModel->State < minimumState)
        return kImapWrongState;
    for (int code : conflicts)
        if (code >= 0 && code < 26 && FPending[size_t(code)] > 0)
            return kImapConflict;
    return 0;
}

int TnimIMAP::SelectMailbox(const QString& name)
{
    if (int refused = CheckState(imsAuthenticated, {1, 2, 3, 5, 6, 17, 18, 19, 20, 21, 22, 23}))
        return refused;
    if (FModel->State == imsSelected)
        SendCommand(ccClose, "CLOSE");
    QByteArray encoded = EncodeMailboxName(name);
    // The LIST goes ahead of the SELECT so that the model can hold a node for the folder when
    // CommandCompleted looks it up.
    if (!FindMailbox(name))
        SendCommandArgs(ccList, "LIST", nullptr, {{"", false}, {encoded, true}});
    FSelectInFlight = name;
    // Zeroed before SELECT is sent: a folder without a UIDVALIDITY answer must not inherit the
    // previous one's value.
    FModel->UIDValidity = 0;
    int tag = SendCommandArgs(ccSelect, "SELECT", nullptr, {{encoded, true}});
    FModel->FlagsText.clear();
    FModel->PermanentFlagsText.clear();
    return tag;
}

int TnimIMAP::Expunge()
{
    return SendCommand(ccExpunge, "EXPUNGE");
}

int TnimIMAP::ListMailboxes(const QString& reference, const QString& pattern)
{
    if (int refused = CheckState(imsAuthenticated, {}))
        return refused;
    return SendCommandArgs(ccList, "LIST", nullptr,
                           {{EncodeMailboxName(reference), true}, {EncodeMailboxName(pattern), true}});
}

int TnimIMAP::StoreFlags(const QByteArray& messageSet, bool useUid, int mode, int flags, const QByteArrayList& extraFlags)
{
    if (int refused = CheckState(imsSelected, {5, 6, 17}))
        return refused;
    // The session's order and spelling: \Seen \Draft \Deleted \Answered \Flagged.
    QByteArray text;
    try {
        text = TIMAPSession::StoreText(mode, flags, extraFlags);
    } catch (const std::exception& e) {
        if (OnError)
            OnError(kImapWrongState, QString::fromUtf8(e.what()));
        return kImapWrongState;
    }
    return SendCommand(ccStore, (useUid ? "UID STORE " : "STORE ") + messageSet + ' ' + text);
}

int TnimIMAP::FetchAll(int items)
{
    if (int refused = CheckState(imsSelected, {5, 6}))
        return refused;
    return SendCommand(ccFetch, "FETCH 1:* " + TIMAPSession::FetchItemsText(items));
}

int TnimIMAP::FetchMessage(int position, int part)
{
    if (int refused = CheckState(imsSelected, {2, 5, 6}))
        return refused;
    std::optional<TIMAPMessage> m = FModel->MessageCopy(position);
    if (!m)
        return kImapWrongState;
    if (part < 0)
        return SendCommand(ccFetch, m->FetchLine(-1));
    // With fewer than two parts known a BODY fetch goes first, so the structure is asked for
    // before the part. The tag answered is that of the second command.
    if (m->Parts.size() < 2)
        SendCommand(ccFetch, m->FetchPrefix() + "BODY)");
    return SendCommand(ccFetch, m->FetchLine(part));
}

int TnimIMAP::MessageCount() const
{
    return FModel->State == imsSelected ? FModel->MessageCount() : 0;
}

std::optional<TIMAPMessage> TnimIMAP::Messages(int position) const
{
    if (FModel->State != imsSelected)
        return std::nullopt;
    return FModel->MessageCopy(position);
}

TIMAPMailbox* TnimIMAP::FindMailbox(const QString& name) const
{
    return FModel->FindMailbox(EncodeMailboxName(name));
}

bool TnimIMAP::HasAuthMechanism(const QString& name) const
{
    return FModel->HasAuthMechanism(name.toUpper().toLatin1());
}

// Code 5 and number 42 give F00042. Past 99999 the number grows wider and is not cut.
QByteArray TnimIMAP::Tag(int code, int number) const
{
    return char('A' + code) + QByteArray::number(number).rightJustified(5, '0');
}

int TnimIMAP::SendCommand(int code, const QByteArray& text)
{
    if (FModel->State == imsDisconnected || !FThread)
        return kImapWrongState;
    // Counted here even if the command is then queued, so CheckState also sees commands that are
    // not yet on the wire.
    ++FPending[size_t(code)];
    if (code == ccClose)
        FModel->ClosePending = true;
    int tag = ++FTagCounter;
    QByteArray line = Tag(code, tag) + ' ' + text + "\r\n";
    // While a command waits for its continuation or a stream is being sent, the server could take
    // another line as part of the literal, so this one waits its turn.
    if (!FContinuationLines.isEmpty() || FContinuationTag || FSending)
        FQueue.push_back({tag, line, {}, nullptr});
    else
        SendLine(line);
    return tag;
}

// Builds the command as lines split at each literal, since the server must ask before a literal is
// sent. With tag 7, ExtendedCommands on and the folder A B, SELECT becomes F00007 SELECT {3} and
// then A B. The first line goes out now unless another command is in the way; ContinuationRequest
// sends the others one at a time and the stream last.
int TnimIMAP::SendCommandArgs(int code, const QByteArray& verb, std::unique_ptr<QIODevice> stream,
                              const QList<TIMAPArgument>& arguments)
{
    if (FModel->State == imsDisconnected || !FThread)
        return kImapWrongState;
    for (const TIMAPArgument& a : arguments) {
        if (a.Text.contains('\0')) {
            // A quoted NUL, or CR LF after it, would change the command.
            if (OnError)
                OnError(kImapWrongState, QStringLiteral("A command argument holds a NUL byte"));
            return kImapWrongState;
        }
    }
    ++FPending[size_t(code)];
    int tag = ++FTagCounter;
    QByteArrayList lines;
    QByteArray line = Tag(code, tag) + ' ' + verb;
    for (const TIMAPArgument& a : arguments) {
        if (a.Quote && NeedsLiteral(a.Text, ExtendedCommands)) {
            lines.append(line + " {" + QByteArray::number(a.Text.size()) + "}\r\n");
            line = a.Text;
        } else if (a.Quote) {
            line += ' ' + QuoteString(a.Text);
        } else {
            // An empty argument must still show as a pair of quotes, or the next one would take
            // its place: the pattern of LIST would be read as its reference.
            line += ' ' + (a.Text.isEmpty() ? QByteArray("\"\"") : a.Text);
        }
    }
    lines.append(line + (stream ? " {" + QByteArray::number(stream->size()) + "}\r\n" : QByteArray("\r\n")));
    bool busy = !FContinuationLines.isEmpty() || FContinuationTag || FSending;
    if (busy) {
        // Braced initialisers run left to right, so Lines is copied after takeFirst and holds only
        // the rest.
        TQueuedCommand queued{tag, lines.takeFirst(), lines, std::move(stream)};
        FQueue.push_back(std::move(queued));
        return tag;
    }
    SendLine(lines.takeFirst());
    if (!lines.isEmpty()) {
        // FContinuationTag names the command being sent in steps; later commands queue until it is
        // cleared.
        FContinuationLines = lines;
        FContinuationTag = tag;
        FContinuationStream = std::move(stream);
    } else if (stream) {
        FContinuationTag = tag;
        FContinuationStream = std::move(stream);
    }
    return tag;
}

void TnimIMAP::SendLine(const QByteArray& line)
{
    if (FTrace)
        FTrace->Add(true, RedactTraceLine(FRedact, QString::fromUtf8(line.chopped(2))).toUtf8() + "\r\n");
    if (FThread)
        FThread->Send(line);
}

void TnimIMAP::ContinuationRequest(const QByteArray& text)
{
    // A running AUTHENTICATE takes the request first; it was sent as one line and has no literal
    // of its own.
    if (FPending[ccAuthenticate] > 0) {
        AuthenticationStep(text);
        return;
    }
    if (!FContinuationLines.isEmpty()) {
        QByteArray next = FContinuationLines.takeFirst();
        // What follows a literal may hold a password: the trace keeps none of it.
        if (FTrace)
            FTrace->Add(true, QByteArray("****\r\n"));
        if (FThread)
            FThread->Send(next);
        return;
    }
    if (FContinuationStream) {
        // The move empties FContinuationStream, while FContinuationTag stays set until the stream
        // is sent and holds other commands back.
        StartStreamSend(std::move(FContinuationStream));
        return;
    }
    SendLine("\r\n");
}

void TnimIMAP::AuthenticationStep(const QByteArray& text)
{
    // Login reset the count, so the first request is step 1: the LOGIN mechanism sends the user
    // name, then the password, then empty answers, and the user bob goes out as Ym9i. A challenge
    // that cannot be decoded counts as empty.
    ++FAuthStep;
    QByteArray challenge;
    QByteArray encoded = text.trimmed();
    if (!encoded.isEmpty() && MimeBase64Coder().DecodeLine(encoded, challenge) < 0)
        challenge.clear();
    QByteArray response;
    bool answered = true;
    switch (FAuthentication) {
    case iamLogin:
        response = FAuthStep == 1 ? UserName.toUtf8() : FAuthStep == 2 ? Password.toUtf8() : QByteArray();
        break;
    case iamMD5:
        response = UserName.toUtf8() + ' ' + HmacMd5(Password.toUtf8(), challenge);
        break;
    case iamAnonymous: {
        QString info = QStringLiteral("none");
        response = info.toUtf8();
        break;
    }
    case iamUserDefined:
        if (OnAuthProgress)
            OnAuthProgress(FAuthStep, challenge, response);
        break;
    default:
        answered = false;
        break;
    }
    if (FTrace)
        FTrace->Add(true, QByteArray("****\r\n"));
    if (FThread)
        FThread->Send((answered ? MimeBase64Coder().EncodeBlock(response) : QByteArray()) + "\r\n");
}

void TnimIMAP::StartStreamSend(std::unique_ptr<QIODevice> stream)
{
    if (!FThread)
        return;
    FSending = true;
    // Read before the stream is handed over; from then on it belongs to the worker.
    FSendTotal = stream->size();
    FSent = 0;
    if (OnSendStart)
        OnSendStart(0, FSendTotal);
    FThread->SendStream(std::move(stream));
}

void TnimIMAP::SendProgress(bool finished, qint64 sent)
{
    FSent = sent;
    if (!finished) {
        if (OnSendProgress)
            OnSendProgress(sent, FSendTotal);
        return;
    }
    FSending = false;
    if (OnSendFinish)
        OnSendFinish(FSendTotal, FSendTotal);
    // Cleared after OnSendFinish, so a command its handler sends still joins the end of the queue
    // and does not overtake earlier ones.
    FContinuationTag = 0;
    DrainQueue();
}

// Sends plain commands in order up to the first one with a literal, whose first line goes out and
// whose rest moves to the continuation fields. With a plain, a literal and a plain command queued,
// the third stays until the second is through.
void TnimIMAP::DrainQueue()
{
    while (!FQueue.empty() && FContinuationLines.isEmpty() && !FSending) {
        TQueuedCommand next = std::move(FQueue.front());
        FQueue.pop_front();
        SendLine(next.FirstLine);
        if (!next.Lines.isEmpty()) {
            FContinuationLines = next.Lines;
            FContinuationTag = next.Tag;
            FContinuationStream = std::move(next.Stream);
            return;
        }
        if (next.Stream) {
            FContinuationTag = next.Tag;
            FContinuationStream = std::move(next.Stream);
            return;
        }
    }
}

void TnimIMAP::CommandCompleted(int code, int result, const QString& text, int tag)
{
    // Reached when the command has completed after sending its literal lines, or was refused
    // before they were asked for. Any unsent rest must go then, or it would answer the next
    // continuation request.
    if (tag == FContinuationTag) {
        FContinuationLines.clear();
        FContinuationStream.reset();
        FContinuationTag = 0;
        DrainQueue();
    }
    if (FPending[size_t(code)] > 0)
        --FPending[size_t(code)];
    if (code == ccClose)
        FModel->ClosePending = FPending[ccClose] > 0;
    bool ok = result == 0;
    switch (code) {
    case ccSelect:
    case ccExamine:
        if (ok) {
            FSelectedNode = FModel->FindMailbox(EncodeMailboxName(FSelectInFlight));
            if (FSelectedNode) {
                QMutexLocker lock(&FModel->MailboxLock);
                if (!FModel->FlagsText.isEmpty())
                    FSelectedNode->Flags = FModel->FlagsText;
                if (!FModel->PermanentFlagsText.isEmpty())
                    FSelectedNode->PermanentFlags = FModel->PermanentFlagsText;
                FSelectedNode->UIDValidity = FModel->UIDValidity;
            }
            FSelectedValidity = FModel->UIDValidity;
            FSelectedName = FSelectInFlight;
            if (OnBoxSelected)
                OnBoxSelected(FSelectedNode);
        }
        // Cleared on failure too; from here on FlagsText writes to the selected node again.
        FSelectInFlight.clear();
        break;
    case ccList:
        if (ok && OnGotList)
            OnGotList();
        break;
    case ccLSub:
        if (ok && OnGotLSub)
            OnGotLSub();
        break;
    case ccCheck:
        if (OnBoxChecked)
            OnBoxChecked(FSelectedNode, ok);
        break;
    case ccClose:
        if (OnBoxClosed)
            OnBoxClosed(FSelectedNode, ok);
        if (ok) {
            FSelectedName.clear();
            FSelectedNode = nullptr;
        }
        break;
    default:
        break;
    }
    if (OnCommandCompleted)
        OnCommandCompleted(code, tag, result, text);
}

void TnimIMAP::FlagsText(bool permanent, const QByteArray& text)
{
    // During a SELECT, FSelectedNode is still the previous folder, so the text is not put there;
    // CommandCompleted takes the flags from the model instead.
    if (FSelectInFlight.isEmpty() && FSelectedNode) {
        QMutexLocker lock(&FModel->MailboxLock);
        (permanent ? FSelectedNode->PermanentFlags : FSelectedNode->Flags) = text;
    }
}

// Runs while the reader waits in Ask, so a slow handler holds up the connection. The answer is an
// empty name when no handler fills it.
QString TnimIMAP::LiteralFileName(int kind, const TIMAPMsgFile& info)
{
    QString name;
    const auto& handler = kind == 0 ? OnGetMessage : kind == 1 ? OnGetMessagePart : OnGetMessagePeek;
    if (handler)
        handler(info, name);
    return name;
}

void TnimIMAP::LiteralArrived(int kind, const TIMAPMsgFile& info, QIODevice* stream)
{
    if (kind >= 6 && stream) {
        const auto& handler = kind == 6 ? OnGotMsgStream : kind == 7 ? OnGotMsgPartStream : OnGotMsgPeekStream;
        if (handler)
            handler(info, *stream);
        return;
    }
    const auto& handler = kind == 3 ? OnGotMessage : kind == 4 ? OnGotMessagePart : OnGotMessagePeek;
    if (handler)
        handler(info);
}

void TnimIMAP::Bye(const QString& text)
{
    // Comes before Disconnect, whose ResetCommands zeroes the count that tells a requested logout
    // from one the server started.
    if (OnLogout)
        OnLogout(FPending[ccLogout] > 0, text);
    Disconnect();
}

void TnimIMAP::ReaderFailed(int code)
{
    // Unlike a BYE nothing announced it: say what happened, then that we are gone.
    bool wasConnected = FModel->State != imsDisconnected;
    ResetCommands();
    FModel->State = imsDisconnected;
    ReleaseThread();
    if (OnError)
        OnError(code, code == kImapMalformed ? QStringLiteral("The server sent a response that could not be read")
                                             : QStringLiteral("The connection to the server was lost"));
    if (wasConnected && OnDisconnect)
        OnDisconnect();
}

void TnimIMAP::Disconnect()
{
    // Repeated calls end here, without a second OnDisconnect.
    if (FModel->State == imsDisconnected)
        return;
    ResetCommands();
    FModel->State = imsDisconnected;
    ReleaseThread();
    if (OnDisconnect)
        OnDisconnect();
}

void TnimIMAP::ReleaseThread()
{
    // Results the old worker still has queued belong to no connection now.
    ++FGeneration;
    // The old worker's last SendProgress is dropped with its generation and would not clear this,
    // so commands on the next connection would stay queued.
    FSending = false;
    FThread.reset();
}
