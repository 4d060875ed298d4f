#include "mail/transport/CCheckSession.h"

#include "mail/model/CAccounts.h"
#include "mail/transport/CmsPOPClient.h"
#include "mail/transport/CmsConnection.h"

#include "foundation/CWorkerThread.h"

namespace {

constexpr quint16 kPop3Port = 110;
constexpr quint16 kPop3sPort = 995;

// "host:port" split; the port stays 0 when none is given.
void SplitHost(const QString& text, QString& host, quint16& port)
{
    host = text.trimmed();
    port = 0;
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon <= 0 || (host.count(u':') > 1 && !host.startsWith(u'[')))
        return;
    bool ok = false;
    const uint value = host.mid(colon + 1).toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        return;
    port = quint16(value);
    host = host.left(colon);
}

class TPop3Session final : public ICheckSession {
public:
    TPop3Session(const TCheckConnection& c, const std::shared_ptr<TCancelToken>& cancel) : FConnection(c)
    {
        FClient.SetHost(c.Host);
        FClient.Port = c.Port ? c.Port : (c.TlsMode == TmsTlsMode::Implicit ? kPop3sPort : kPop3Port);
        FClient.UserName = c.User;
        FClient.Password = c.Password;
        FClient.UseAPOP = c.UseAPOP;
        FClient.TlsMode = c.TlsMode;
        FClient.Tls().TrustedFingerprint = c.TrustedFingerprint;
        FClient.SetTimeOut(c.TimeOut);
        FClient.BindCancelToken(cancel);
    }

    void Login() override { FClient.Login(); }

    void Count(int& messageCount, qint64& mailboxSize, std::vector<qint64>& sizes, QStringList& ids) override
    {
        FClient.Stat();
        messageCount = FClient.TotalMessages;
        mailboxSize = 0;
        sizes.assign(size_t(std::max(0, messageCount)), -1);
        ids.clear();
        if (messageCount <= 0)
            return;
        const QMap<int, qint64> list = FClient.List();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it.key() >= 1 && it.key() <= messageCount) {
                sizes[size_t(it.key() - 1)] = it.value();
                mailboxSize += std::max<qint64>(0, it.value());
            }
        const QMap<int, QString> uidl = FClient.Uidl();
        for (int n = 1; n <= messageCount; ++n)
            ids << uidl.value(n);
    }

    qint64 MessageSize(int number) override
    {
        FClient.SetCurrentMessage(number - 1);
        return FClient.GetMessageSize();
    }

    QByteArray Retrieve(int number, bool headersOnly) override
    {
        FClient.SetCurrentMessage(number - 1);
        FClient.TopLines = 0;
        return headersOnly ? FClient.RetrieveHeaders() : FClient.Retrieve();
    }

    QString ServerId(int number) override { return FClient.Uidl(number); }

    void Delete(int number) override
    {
        FClient.SetCurrentMessage(number - 1);
        FClient.DeleteMessage();
    }

    void Logout() override { FClient.Logout(); }
    void Disconnect() override { FClient.Close(); }
    bool IsTls() const override { return FClient.IsTls(); }

private:
    TCheckConnection FConnection;
    TmsPOPClient FClient;
};

} // namespace

TCheckConnection TCheckConnection::FromAccount(const TtwAccount& account, const QString& password)
{
    TCheckConnection c;
    SplitHost(account.POPServer, c.Host, c.Port);
    if (c.Port)
        c.Host += u':' + QString::number(c.Port);
    c.User = account.POPUser;
    c.Password = password;
    c.UseAPOP = account.Protocol == apAPOP;
    c.TlsMode = account.SSLIn == 1 ? TmsTlsMode::Implicit : account.SSLIn == 2 ? TmsTlsMode::StartTls : TmsTlsMode::None;
    c.TrustedFingerprint = account.TrustedCertSHA256;
    c.Folder = account.Protocol == apNNTP ? (account.NextNewsgroup.isEmpty() ? account.Newsgroup : account.NextNewsgroup)
                                          : (account.NextIMAPMailbox.isEmpty() ? account.IMAPMailbox : account.NextIMAPMailbox);
    return c;
}

std::unique_ptr<ICheckSession> MakePop3Session(const TCheckConnection& connection,
                                               const std::shared_ptr<TCancelToken>& cancel)
{
    return std::make_unique<TPop3Session>(connection, cancel);
}
