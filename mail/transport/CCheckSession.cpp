/*
 * Gives the mail check one interface over POP3, IMAP, NNTP and RSS, each session wrapping its own
 * client. MakeCheckSession picks the class, and its constructor only stores settings and binds the
 * cancel token; Login is what reaches the server. Then come Select, which IMAP and NNTP need
 * before Count, and the calls by message number. IMAP depends most on this order, as its Count
 * builds the table that turns numbers into UIDs. Deletions are finished by Purge for IMAP and by
 * Logout for POP3.
 */
#include "mail/transport/CCheckSession.h"

#include "mail/model/CAccounts.h"
#include "mail/transport/CmsErrors.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CRSS.h"
#include "mail/transport/CmsHTTPClient.h"
#include "mail/transport/CmsNNTPClient.h"
#include "mail/transport/CmsPOPClient.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsTlsMode.h"
#include "mail/transport/IMAPMessage.h"
#include "mail/transport/IMAPModel.h"
#include "mail/transport/IMAPSession.h"

#include "foundation/CHostPort.h"
#include "foundation/CWorkerThread.h"

#include <QBuffer>

namespace {

// Message numbers start at 1 here, as in the POP3 protocol, but SetCurrentMessage takes an index
// from 0, hence the number - 1 in the methods below. Uidl takes the number as it is.
class TPop3Session final : public ICheckSession {
public:
    TPop3Session(const TCheckConnection& c, const std::shared_ptr<TCancelToken>& cancel) : FConnection(c)
    {
        FClient.SetHost(c.Host);
        // Only implicit TLS has a port of its own; STARTTLS begins on the plain port and upgrades
        // there.
        FClient.Port = c.Port ? c.Port : (c.TlsMode == TmsTlsMode::Implicit ? kPopsPort : kPopPort);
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
        // -1 marks a size the server did not list. With three messages and a list of 1: 500 and 3:
        // 700, sizes becomes 500, -1, 700 and mailboxSize 1200.
        sizes.assign(size_t(std::max(0, messageCount)), -1);
        ids.clear();
        if (messageCount <= 0)
            return;
        const QMap<int, qint64> list = FClient.List();
        // The server chooses these numbers, so one outside 1 to messageCount must be dropped
        // before it is used as an index.
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it.key() >= 1 && it.key() <= messageCount) {
                sizes[size_t(it.key() - 1)] = it.value();
                mailboxSize += std::max<qint64>(0, it.value());
            }
        const QMap<int, QString> uidl = FClient.Uidl();
        // A number missing from the answer adds an empty id, which keeps ids in step with the
        // message numbers.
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
        // Zero body lines, so a header fetch brings the headers alone.
        FClient.TopLines = 0;
        return headersOnly ? FClient.RetrieveHeaders() : FClient.Retrieve();
    }

    QString ServerId(int number) override { return FClient.Uidl(number); }

    // POP3 only marks the message here; the server removes it when the session ends with QUIT. A
    // Disconnect without Logout therefore leaves the message on the server.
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

// Works by UID rather than by message number, since IMAP numbers shift when messages are expunged.
// FUids, filled by Count, maps message n to its UID at index n - 1.
class TImapSession final : public ICheckSession {
public:
    TImapSession(const TCheckConnection& c, const std::shared_ptr<TCancelToken>& cancel) : FFolder(c.Folder)
    {
        // Host may carry a port of its own, as FromAccount joins the two, so it is split again. An
        // explicit Port wins over the one in the host.
        const THostPort server = SplitHostPort(c.Host);
        FSession.Host = server.Host;
        FSession.Port = c.Port ? c.Port : server.Port;
        FSession.Tls = c.TlsMode == TmsTlsMode::Implicit ? TIMAPSession::tlsImplicit
                       : c.TlsMode == TmsTlsMode::StartTls ? TIMAPSession::tlsStartTls
                                                            : TIMAPSession::tlsNone;
        FSession.TlsOptions.TrustedFingerprint = c.TrustedFingerprint;
        FSession.TimeOut = c.TimeOut;
        FSession.UserName = c.User;
        FSession.Password = c.Password;
        FSession.BindCancelToken(cancel);
        // The stored validity is captured by value, while the setter captures this: the session
        // must stay at one address, which holding it by unique_ptr ensures. FNewValidity stays 0,
        // meaning no change, unless the setter is called.
        FSession.GetStoredUIDValidity = [stored = c.StoredIdValidity](const QString&) { return stored; };
        FSession.SetStoredUIDValidity = [this](const QString&, quint32 value) { FNewValidity = value; };
    }

    void Login() override
    {
        FSession.Connect();
        FSession.Login();
    }

    // An empty folder means INBOX, the one mailbox name IMAP reserves. The result is kept for
    // IdsChanged, so it is meaningful only after this call.
    void Select() override { FIdsChanged = FSession.Select(FFolder.isEmpty() ? QStringLiteral("INBOX") : FFolder); }
    quint32 NewIdValidity() const override { return FNewValidity; }
    bool IdsChanged() const override { return FIdsChanged; }

    // One UID FETCH gives sizes and ids in message order.
    void Count(int& messageCount, qint64& mailboxSize, std::vector<qint64>& sizes, QStringList& ids) override
    {
        messageCount = FSession.Model().MessageCount();
        mailboxSize = 0;
        sizes.clear();
        ids.clear();
        // Cleared before the early return, so that UIDs of an earlier count cannot be used for an
        // empty mailbox.
        FUids.clear();
        if (messageCount <= 0)
            return;
        // "1:*" needs at least one message to refer to, hence the return above for an empty
        // mailbox.
        FSession.FetchItems("1:*", TIMAPSession::fiUID | TIMAPSession::fiSize, true);
        for (const TIMAPMessage& m : FSession.Model().MessagesCopy()) {
            sizes.push_back(m.Size);
            mailboxSize += m.Size;
            ids << QString::number(m.UID);
            FUids.push_back(m.UID);
        }
        // Replaces the count from Select with the number of messages actually listed, so that
        // sizes, ids and FUids all have messageCount entries.
        messageCount = int(FUids.size());
    }

    qint64 MessageSize(int number) override
    {
        const auto m = FSession.Model().MessageCopy(number - 1);
        // -1 when the model holds no such message, the same mark for an unknown size that POP3
        // uses.
        return m ? m->Size : -1;
    }

    QByteArray Retrieve(int number, bool headersOnly) override
    {
        // PEEK keeps the server from setting the \Seen flag, so a check does not make mail look
        // read in other programs.
        return FSession.FetchBytes(Uid(number), headersOnly ? QByteArray("BODY.PEEK[HEADER]") : QByteArray("BODY.PEEK[]"));
    }

    QString ServerId(int number) override { return QString::number(Uid(number)); }

    void Delete(int number) override
    {
        const quint32 uid = Uid(number);
        // Only sets the \Deleted flag; the message stays until Purge. The UID is noted so that
        // Purge can name exactly these messages.
        FSession.Store(QByteArray::number(uid), TIMAPSession::smAddSilent, TIMAPMessage::kDeleted);
        FDeleted << QByteArray::number(uid);
    }

    // UID EXPUNGE of what this check deleted (EXPUNGE without UIDPLUS).
    void Purge() override
    {
        // UIDs 7 and 9 go out as "7,9". Without deletions nothing is sent, so messages another
        // program marked are not expunged.
        if (!FDeleted.isEmpty())
            FSession.UidExpunge(FDeleted.join(','));
    }

    void Logout() override { FSession.Logout(); }
    void Disconnect() override { FSession.Disconnect(); }
    bool IsTls() const override { return const_cast<TIMAPSession&>(FSession).IsTls(); }

private:
    // Count must have run: before it FUids is empty and every number throws. The check also covers
    // 0 and negative numbers, which would otherwise wrap around as an index.
    quint32 Uid(int number) const
    {
        if (number < 1 || number > int(FUids.size()))
            throw EmsError(QStringLiteral("There is no message %1 on the server").arg(number));
        return FUids[size_t(number - 1)];
    }

    QString FFolder;
    TIMAPSession FSession;
    std::vector<quint32> FUids;
    QByteArrayList FDeleted;
    quint32 FNewValidity = 0;
    bool FIdsChanged = false;
};

// Articles are numbered from the group's lowest to its highest; none is deleted.
class TNntpSession final : public ICheckSession {
public:
    TNntpSession(const TCheckConnection& c, const std::shared_ptr<TCancelToken>& cancel) : FGroup(c.Folder)
    {
        FClient.SetHost(c.Host);
        // Port 0 leaves the client's own default in place.
        if (c.Port)
            FClient.Port = c.Port;
        FClient.TlsMode = c.TlsMode;
        FClient.Tls().TrustedFingerprint = c.TrustedFingerprint;
        FClient.SetTimeOut(c.TimeOut);
        FClient.UserName = c.User;
        FClient.Password = c.Password;
        // Credentials are used only when a user name is set, as many news servers allow reading
        // without one.
        FClient.Authorization = !c.User.isEmpty();
        FClient.BindCancelToken(cancel);
    }

    void Login() override { FClient.Connect(); }
    // Must come before Count and FirstNumber, which read the group's bounds from the client.
    void Select() override { FClient.SetNewsgroup(FGroup); }

    void Count(int& messageCount, qint64& mailboxSize, std::vector<qint64>& sizes, QStringList& ids) override
    {
        // This is the highest article number, not how many there are: a group of 3000 to 3010
        // gives 3010, with FirstNumber 3000, for eleven numbers. An empty sizes or ids must
        // therefore not be indexed by article number.
        messageCount = std::max(0, FClient.GroupLast);
        mailboxSize = 0;
        sizes.clear();
        ids.clear();
    }

    // At least 1, so an empty group, whose bounds may be 0, does not start at article 0.
    int FirstNumber() const override { return std::max(1, FClient.GroupFirst); }
    qint64 MessageSize(int) override { return 0; }
    QByteArray Retrieve(int number, bool headersOnly) override
    {
        // Article numbers go to the server unchanged, without the shift to an index that POP3
        // needs. Numbers may have gaps, so an article in the range need not exist.
        return headersOnly ? FClient.Head(number) : FClient.Article(number);
    }
    QString ServerId(int) override { return {}; }
    bool CanDelete() const override { return false; }
    void Delete(int) override {}
    void Logout() override { FClient.Quit(); }
    void Disconnect() override { FClient.Close(); }
    bool IsTls() const override { return FClient.IsTls(); }

private:
    QString FGroup;
    TmsNNTPClient FClient;
};

// The feed is fetched once at login; its first channel's items are the messages,
// each known by its guid, else its link. Nothing is deleted.
class TRssSession final : public ICheckSession {
public:
    TRssSession(const QString& url, int timeOut, const QString& fingerprint, const std::shared_ptr<TCancelToken>& cancel)
        : FUrl(url)
    {
        FClient.SetTimeOut(timeOut);
        FClient.Tls().TrustedFingerprint = fingerprint;
        FClient.BindCancelToken(cancel);
    }

    void Login() override
    {
        FClient.SetURL(FUrl);
        const int status = FClient.Get();
        // Checked before parsing, so that the body of an error answer is not read as a feed.
        if (status != 200)
            throw EmsError(QStringLiteral("The feed could not be fetched (HTTP %1)").arg(status));
        FFeed.LoadFromStream(FClient.ResponseBody);
    }

    void Count(int& messageCount, qint64& mailboxSize, std::vector<qint64>& sizes, QStringList& ids) override
    {
        mailboxSize = 0;
        sizes.clear();
        ids.clear();
        if (FFeed.ChannelCount() > 0)
            for (const TRSSItem& item : FFeed.Channel(0).Items)
                ids << (item.Guid.trimmed().isEmpty() ? item.Link.trimmed() : item.Guid.trimmed());
        messageCount = int(ids.size());
        sizes.assign(size_t(messageCount), 0);
    }

    qint64 MessageSize(int) override { return 0; }

    // The headersOnly argument is ignored: the whole feed is already in memory, so building the
    // full message costs no further request.
    QByteArray Retrieve(int number, bool) override
    {
        TmsMessage message;
        if (!FFeed.ItemToMessage(number, message))
            throw EmsError(QStringLiteral("There is no item %1 in the feed").arg(number));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        message.SaveToStream(buffer);
        // The returned QByteArray shares the buffer's data by reference count, so it outlives the
        // local buffer.
        return buffer.data();
    }

    // Empty here because the ids of a feed are handed out by Count alone.
    QString ServerId(int) override { return {}; }
    bool CanDelete() const override { return false; }
    void Delete(int) override {}
    // Nothing to end: Login fetched everything, and the later calls read only FFeed.
    void Logout() override {}
    void Disconnect() override {}
    bool IsTls() const override { return FClient.Secure(); }

private:
    QString FUrl;
    TmsHTTPClient FClient;
    TRSS FFeed;
};

} // namespace

// TimeOut and StoredIdValidity keep their defaults here. A caller with a stored UIDVALIDITY has to
// set it before making the session, as the IMAP constructor copies it.
TCheckConnection TCheckConnection::FromAccount(const TtwAccount& account, const QString& password)
{
    TCheckConnection c;
    const THostPort server = SplitHostPort(account.POPServer);
    c.Host = JoinHostPort(server.Host, server.Port);
    c.Port = server.Port;
    c.User = account.POPUser;
    c.Password = password;
    c.UseAPOP = account.Protocol == apAPOP;
    // SSLIn 1 means TLS from the first byte and 2 an upgrade by STARTTLS; any other value gives a
    // plain connection.
    c.TlsMode = account.SSLIn == 1 ? TmsTlsMode::Implicit : account.SSLIn == 2 ? TmsTlsMode::StartTls : TmsTlsMode::None;
    c.TrustedFingerprint = account.TrustedCertSHA256;
    // A Next name, when set, takes precedence over the configured one. Every protocol but NNTP
    // gets the IMAP mailbox, which only the IMAP session reads.
    c.Folder = account.Protocol == apNNTP ? (account.NextNewsgroup.isEmpty() ? account.Newsgroup : account.NextNewsgroup)
                                          : (account.NextIMAPMailbox.isEmpty() ? account.IMAPMailbox : account.NextIMAPMailbox);
    return c;
}

std::unique_ptr<ICheckSession> MakeCheckSession(TAccountProtocol protocol, const TCheckConnection& connection,
                                                const std::shared_ptr<TCancelToken>& cancel)
{
    if (protocol == apIMAP4)
        return std::make_unique<TImapSession>(connection, cancel);
    // For a feed, Host holds the URL, and neither user nor password is passed on.
    if (protocol == apRSS)
        return std::make_unique<TRssSession>(connection.Host, connection.TimeOut, connection.TrustedFingerprint, cancel);
    if (protocol == apNNTP)
        return std::make_unique<TNntpSession>(connection, cancel);
    if (protocol == apPOP3 || protocol == apAPOP)
        return std::make_unique<TPop3Session>(connection, cancel);
    // Throws instead of returning null, so a caller that gets a session need not test it.
    throw EmsError(QStringLiteral("This kind of account cannot be checked yet"));
}
