// The worker of TnimIMAP: connects, then reads and writes its connection
// until told to stop. The main thread hands it bytes and streams to send;
// it hands results back as queued calls.
#pragma once
#include "CmsConnection.h"
#include "IMAPResponses.h"

#include "foundation/CWorkerThread.h"
#include "mail/transport/CmsTlsMode.h"

#include <QMutex>

#include <deque>
#include <memory>

class EmsCertificateError;
class QIODevice;
class TIMAPModel;
class TIMAPReader;
class TIMAPTrace;
class TnimIMAP;
struct TIMAPLiteralInfo;

class TIMAPThread : public TWorkerThread, private IIMAPResponseEvents {
public:
    TIMAPThread(TnimIMAP* owner, std::weak_ptr<int> alive, int generation, std::shared_ptr<TIMAPModel> model,
                std::shared_ptr<TIMAPTrace> trace);
    ~TIMAPThread() override;

    QString Host;
    quint16 Port = kImapPort;
    bool Tls = false;
    // STARTTLS right after the greeting, before the connection is reported.
    bool StartTls = false;
    TmsTlsOptions TlsOptions;
    // Whether the owner has handlers for the literal kinds (read once at start).
    bool WantsProgress = false;

    // Main thread: queue bytes, or a stream sent in 2048-byte blocks then CR LF.
    void Send(const QByteArray& bytes);
    void SendStream(std::unique_ptr<QIODevice> stream);

protected:
    void run() override;

private:
    struct TOutgoing {
        QByteArray Bytes;
        std::unique_ptr<QIODevice> Stream;
    };

    void Post(std::function<void(TnimIMAP&)> fn);
    bool Ask(std::function<void(TnimIMAP&)> fn);
    void Flush();
    void ReportRefusal(const EmsCertificateError& refused);
    void WriteStream(QIODevice& stream);
    bool ReadOneResponse();
    QString LiteralFile(const TIMAPLiteralInfo& info);
    void LiteralDone(const TIMAPLiteralInfo& info, QIODevice& stream, const QString& fileName);

    // IIMAPResponseEvents
    void Greeting(int result, const QByteArray& text) override;
    void GotCapability() override;
    void GotFlags(bool permanent, const QByteArray& text) override;
    void GotMailbox(TIMAPMailbox* node, bool lsub) override;
    void GotStatus(TIMAPMailbox* node) override;
    void NewMessageCount(qint64 count) override;
    void Expunged(int position, quint32 uid) override;
    void GotMessageFlags(int position, quint32 uid) override;
    void GotMessageStructure(int position, quint32 uid) override;
    void GotSearch(const QList<qint64>& numbers) override;
    void Alert(const QByteArray& text) override;
    void ReadOnlyChanged(bool readOnly) override;
    void Bye(const QByteArray& text) override;
    void Completed(char tagLetter, qint64 tag, int result, const QByteArray& text) override;

    TnimIMAP* FOwner;
    std::weak_ptr<int> FAlive;
    int FGeneration;
    std::shared_ptr<TIMAPModel> FModel;
    std::shared_ptr<TIMAPTrace> FTrace;
    TmsConnection FConnection;
    std::unique_ptr<TIMAPReader> FReader;
    QMutex FOutLock;
    std::deque<TOutgoing> FOut;
    bool FStop = false;
    bool FAwaitingTls = false;
    int FGreetingResult = 0;
    QByteArray FGreetingText;
};
