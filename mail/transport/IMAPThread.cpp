/*
 * Runs one connection on a worker thread: it connects, then alternates between writing what the
 * main thread queued and reading one response into the shared model. The reader's findings arrive
 * in the event overrides, which run on this thread and pass results to the owner through Post,
 * without waiting. Ask is the blocking form, used where the reader needs an answer or lends a
 * stream. Send and SendStream are called from the main thread and meet the worker at the locked
 * FOut queue.
 */
#include "IMAPThread.h"
#include "IMAPModel.h"
#include "IMAPReader.h"
#include "IMAPTrace.h"
#include "IMAP_Cmp.h"
#include "CmsErrors.h"

#include <QIODevice>

namespace {

constexpr qint64 kSendBlock = 2048;

// The literal kinds of the handshake by the atom before the literal:
// 0 whole message, 1 a section, 2 a partial section; -1 none.
int LiteralKind(int code)
{
    if (code == ImapCode::Rfc822 || code == ImapCode::Rfc822Text)
        return 0;
    if (code == ImapCode::Section)
        return 1;
    if (code == ImapCode::PartialSection)
        return 2;
    return -1;
}

} // namespace

TIMAPThread::TIMAPThread(TnimIMAP* owner, std::weak_ptr<int> alive, int generation,
                         std::shared_ptr<TIMAPModel> model, std::shared_ptr<TIMAPTrace> trace)
    : FOwner(owner), FAlive(std::move(alive)), FGeneration(generation), FModel(std::move(model)),
      FTrace(std::move(trace))
{
    FConnection.BindCancelToken(CancelToken());
}

TIMAPThread::~TIMAPThread()
{
    // Joined here, not left to the base class: members such as FConnection and FReader are
    // destroyed before the base destructor runs, and run() still uses them.
    CancelAndJoin();
}

// Captures copies and not this, so a queued call may outlive the worker. The owner is touched only
// after FAlive has locked. For calls queued under generation 3, ReleaseThread raising the owner's
// FGeneration to 4 makes them do nothing when their turn comes.
void TIMAPThread::Post(std::function<void(TnimIMAP&)> fn)
{
    Queue([alive = FAlive, owner = FOwner, generation = FGeneration, fn = std::move(fn)] {
        // A result of an earlier connection, or for a destroyed component, is dropped.
        if (alive.lock() && owner->FGeneration == generation)
            fn(*owner);
    });
}

// Waits for the main thread, so fn may capture the caller's locals by reference. When the owner is
// gone or has moved to another generation, fn is not run and those locals keep the values they
// had.
bool TIMAPThread::Ask(std::function<void(TnimIMAP&)> fn)
{
    return Synchronize([&] {
        if (FAlive.lock() && FOwner->FGeneration == FGeneration)
            fn(*FOwner);
    });
}

void TIMAPThread::Send(const QByteArray& bytes)
{
    {
        QMutexLocker lock(&FOutLock);
        FOut.push_back({bytes, nullptr});
    }
    // The entry must be queued before the interrupt: the worker woken by it goes back to Flush and
    // would otherwise find nothing and wait again.
    FConnection.Interrupt();
}

void TIMAPThread::SendStream(std::unique_ptr<QIODevice> stream)
{
    {
        QMutexLocker lock(&FOutLock);
        FOut.push_back({{}, std::move(stream)});
    }
    FConnection.Interrupt();
}

void TIMAPThread::run()
{
    try {
        FConnection.Connect(Host, Port);
        if (Tls)
            FConnection.StartTLS(Host);
    } catch (const EmsCertificateError& refused) {
        // Must be posted before ConnectResult: a result of 0 makes the owner release this thread
        // and raise its generation, and calls still queued after that are dropped.
        ReportRefusal(refused);
        Post([](TnimIMAP& o) { o.ConnectResult(0, {}); });
        return;
    } catch (const std::exception&) {
        if (FTrace)
            FTrace->Add(false, "  !!! Could not connect to" + Host.toUtf8() + "\r\n");
        Post([](TnimIMAP& o) { o.ConnectResult(0, {}); });
        return;
    }
    FReader = std::make_unique<TIMAPReader>([this](char* buffer, qint64 max) -> qint64 {
        try {
            return FConnection.Read(buffer, max);
        } catch (...) {
            return -1;
        }
    });
    if (FTrace)
        FReader->OnBytes = [this](const char* data, qint64 count) { FTrace->Add(false, data, count); };
    FReader->OnLiteralFile = [this](const TIMAPLiteralInfo& info) { return LiteralFile(info); };
    FReader->OnLiteralDone = [this](const TIMAPLiteralInfo& info, QIODevice& stream, const QString& fileName) {
        LiteralDone(info, stream, fileName);
    };
    FReader->OnLiteralProgress = [this](const TIMAPLiteralInfo& info, qint64 received) {
        Post([received, total = info.Size](TnimIMAP& o) {
            if (o.OnReceProgress)
                o.OnReceProgress(received, total);
        });
    };
    try {
        while (!Terminated() && !FStop) {
            Flush();
            // Waits only when both the reader's buffer and the connection are empty: a response
            // already buffered would not make the socket readable again. An interrupt returns to
            // Flush to send what was queued; other outcomes go on to the read, where a lost
            // connection shows.
            if (FReader->Buffered() == 0 && FConnection.Available() == 0
                && FConnection.WaitReadable(-1) == TmsWaitResult::Interrupted)
                continue;
            if (!ReadOneResponse())
                break;
        }
    } catch (const std::exception&) {
        if (!Terminated())
            Post([](TnimIMAP& o) { o.ReaderFailed(kImapConnectionLost); });
    }
}

void TIMAPThread::ReportRefusal(const EmsCertificateError& refused)
{
    Post([fingerprint = refused.Fingerprint(), reason = refused.Reason()](TnimIMAP& o) {
        if (o.OnCertificateRefused)
            o.OnCertificateRefused(fingerprint, reason);
    });
}

void TIMAPThread::Flush()
{
    for (;;) {
        TOutgoing next;
        {
            QMutexLocker lock(&FOutLock);
            if (FOut.empty())
                return;
            next = std::move(FOut.front());
            FOut.pop_front();
        }
        if (next.Stream)
            WriteStream(*next.Stream);
        else
            FConnection.WriteAll(next.Bytes.constData(), next.Bytes.size());
    }
}

void TIMAPThread::WriteStream(QIODevice& stream)
{
    // The whole stream goes out whatever its position, because SendCommandArgs announced its
    // size() as the literal's length.
    stream.seek(0);
    qint64 total = stream.size();
    qint64 sent = 0;
    char block[kSendBlock];
    while (sent < total && !Terminated()) {
        // 5000 bytes go out as 2048, 2048 and 904, with progress posts of 2048, 4096 and 5000.
        qint64 n = stream.read(block, std::min(kSendBlock, total - sent));
        if (n <= 0)
            break;
        FConnection.WriteAll(block, n);
        sent += n;
        Post([sent](TnimIMAP& o) { o.SendProgress(false, sent); });
    }
    // CR LF ends the command line after the literal. After a short read it is held back, since the
    // server would still count it as literal data.
    if (sent == total)
        FConnection.WriteAll("\r\n", 2);
    Post([sent](TnimIMAP& o) { o.SendProgress(true, sent); });
}

bool TIMAPThread::ReadOneResponse()
{
    TIMAPResponse response;
    int failure = FReader->ReadResponse(response);
    if (failure == 0 && response.Type == TIMAPResponse::Continuation) {
        Post([text = response.Text](TnimIMAP& o) { o.ContinuationRequest(text); });
        return true;
    }
    if (failure == 0)
        failure = HandleIMAPResponse(response, *FModel, *this);
    if (failure) {
        if (!Terminated())
            Post([failure](TnimIMAP& o) { o.ReaderFailed(failure); });
        return false;
    }
    // HandleIMAPResponse has called the event overrides by now; one of them may have set FStop
    // after posting its own result, so the loop ends without ReaderFailed.
    return !FStop;
}

QString TIMAPThread::LiteralFile(const TIMAPLiteralInfo& info)
{
    int kind = LiteralKind(info.Code);
    if (kind < 0)
        return {};
    TIMAPMsgFile file;
    // IMAP numbers messages from 1, the model from 0: message 5 is position 4. The UID stays at
    // its default when the model does not hold that message.
    file.Position = int(info.FirstNumber - 1);
    file.Section = info.Section;
    file.PartialStart = info.PartialStart;
    if (std::optional<TIMAPMessage> m = FModel->MessageCopy(file.Position))
        file.UID = m->UID;
    QString name;
    Ask([&](TnimIMAP& o) { name = o.LiteralFileName(kind, file); });
    return name;
}

void TIMAPThread::LiteralDone(const TIMAPLiteralInfo& info, QIODevice& stream, const QString& fileName)
{
    int kind = LiteralKind(info.Code);
    if (kind < 0)
        return;
    TIMAPMsgFile file;
    file.Position = int(info.FirstNumber - 1);
    file.Section = info.Section;
    file.PartialStart = info.PartialStart;
    file.FileName = fileName;
    if (std::optional<TIMAPMessage> m = FModel->MessageCopy(file.Position))
        file.UID = m->UID;
    // The reader waits here until the handler has run: the stream is ours meanwhile.
    Ask([&](TnimIMAP& o) { o.LiteralArrived(6 + kind, file, &stream); });
    // The stream call uses codes 6 to 8 and the file call 3 to 5: a section literal (kind 1) kept
    // in a file gives 7, then 4.
    if (!fileName.isEmpty())
        Ask([&](TnimIMAP& o) { o.LiteralArrived(3 + kind, file, nullptr); });
}

void TIMAPThread::Greeting(int result, const QByteArray& text)
{
    if (result != 0 && StartTls) {
        // Tag number 0 is never one of the component's own commands.
        FAwaitingTls = true;
        // Kept until Completed sees the STARTTLS answer; the owner hears of the connection only
        // then.
        FGreetingResult = result;
        FGreetingText = text;
        const QByteArray command = "A00000 STARTTLS\r\n";
        if (FTrace)
            FTrace->Add(true, command);
        FConnection.WriteAll(command.constData(), command.size());
        return;
    }
    Post([result, text = QString::fromUtf8(text)](TnimIMAP& o) { o.ConnectResult(result, text); });
    if (result == 0)
        FStop = true;
}

void TIMAPThread::GotCapability()
{
    // Later answers change nothing once IMAP4 is known.
    if (FModel->HasImap4 || FModel->HasImap4rev1)
        FModel->CapabilitiesFrozen = true;
    Post([](TnimIMAP& o) { o.Capabilities(); });
}

void TIMAPThread::GotFlags(bool permanent, const QByteArray& text)
{
    Post([permanent, text](TnimIMAP& o) { o.FlagsText(permanent, text); });
}

void TIMAPThread::GotMailbox(TIMAPMailbox* node, bool)
{
    // Passes the node itself, not a copy. Connect releases the thread before it replaces the
    // model, so a call still queued is dropped by its generation instead of using a node of the
    // old model.
    Post([node](TnimIMAP& o) {
        if (o.OnGotMailbox)
            o.OnGotMailbox(node);
    });
}

void TIMAPThread::GotStatus(TIMAPMailbox* node)
{
    Post([node](TnimIMAP& o) {
        if (o.OnGotStatus)
            o.OnGotStatus(node);
    });
}

void TIMAPThread::NewMessageCount(qint64 count)
{
    Post([count](TnimIMAP& o) {
        if (o.OnNewMessage)
            o.OnNewMessage(count, 0);
    });
}

void TIMAPThread::Expunged(int position, quint32 uid)
{
    Post([position, uid](TnimIMAP& o) {
        if (o.OnExpunged)
            o.OnExpunged(position, uid);
    });
}

void TIMAPThread::GotMessageFlags(int position, quint32 uid)
{
    Post([position, uid](TnimIMAP& o) {
        if (o.OnGotMessageFlags)
            o.OnGotMessageFlags(position, uid);
    });
}

void TIMAPThread::GotMessageStructure(int position, quint32 uid)
{
    Post([position, uid](TnimIMAP& o) {
        if (o.OnGotMessageStructure)
            o.OnGotMessageStructure(position, uid);
    });
}

void TIMAPThread::GotSearch(const QList<qint64>& numbers)
{
    Post([numbers](TnimIMAP& o) {
        if (o.OnSearchResult)
            o.OnSearchResult(numbers);
    });
}

void TIMAPThread::Alert(const QByteArray& text)
{
    Post([text = QString::fromUtf8(text)](TnimIMAP& o) {
        if (o.OnAlert)
            o.OnAlert(text);
    });
}

void TIMAPThread::ReadOnlyChanged(bool readOnly)
{
    Post([readOnly](TnimIMAP& o) { o.ReadOnlyChanged(readOnly); });
}

void TIMAPThread::Bye(const QByteArray& text)
{
    Post([text = QString::fromUtf8(text)](TnimIMAP& o) { o.Bye(text); });
    FStop = true;
}

void TIMAPThread::Completed(char tagLetter, qint64 tag, int result, const QByteArray& text)
{
    if (FAwaitingTls && tagLetter == 'A' && tag == 0) {
        FAwaitingTls = false;
        bool secured = false;
        // Bytes before the handshake could only come from a third party.
        if (result == 0 && FReader->Buffered() == 0 && FConnection.Available() == 0) {
            try {
                FConnection.StartTLS(Host);
                secured = true;
            } catch (const EmsCertificateError& refused) {
                // A refused certificate fails the connect like a refused greeting.
                ReportRefusal(refused);
            } catch (const std::exception&) {
            }
        }
        // With TLS in place the greeting's own result stands, so a preauthenticated 2 stays 2;
        // otherwise 0 fails the connect, with the server's STARTTLS text.
        int outcome = secured ? FGreetingResult : 0;
        Post([outcome, text = QString::fromUtf8(secured ? FGreetingText : text)](TnimIMAP& o) { o.ConnectResult(outcome, text); });
        if (!secured)
            FStop = true;
        return;
    }
    int code = std::toupper(uchar(tagLetter)) - 'A';
    if (code < 0 || code > 25)
        return;
    if (result == 0) {
        // SELECT, EXAMINE and CLOSE change the model on this thread, before the next response is
        // read, because that response must already apply to the new state.
        if (code == 5 || code == 6)
            FModel->SelectCompleted();
        else if (code == 17)
            FModel->CloseCompleted();
    }
    QString comment = QString::fromUtf8(text);
    // Must be queued ahead of LoginResult: CommandCompleted lowers the pending count of the login,
    // and the SelectMailbox in LoginResult is refused while code 1 or 3 is pending.
    Post([code, result, comment, tag](TnimIMAP& o) { o.CommandCompleted(code, result, comment, int(tag)); });
    if (code == 1 || code == 3)
        Post([ok = result == 0, comment](TnimIMAP& o) { o.LoginResult(ok, comment); });
}
