/*
 * Logs in over a control connection and moves each file over a data connection of its own. Put and
 * Get share one path: OpenData asks for a passive port, connects, sends the command and secures
 * the connection, then the bytes flow, CloseData ends it and FinishTransfer reads the closing
 * reply. Login must come first, since it sets binary mode and data protection. FData is replaced
 * and dropped under FDataLock because Cancel may come from another thread.
 */
#include "mail/transport/CmsFTPClient.h"

#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"

#include <QIODevice>
#include <QRegularExpression>

namespace {

constexpr quint16 kFtpPort = 21;
constexpr qint64 kPiece = 32768;

// Gives -1 when the whole is unknown or zero, which also avoids a division by zero; 16384 of 65536
// gives 25.
int Percent(qint64 part, qint64 whole)
{
    return whole > 0 ? int(part * 100 / whole) : -1;
}

// "229 Entering Extended Passive Mode (|||6446|)": the delimiter is the
// character after "(".
int EpsvPort(const QByteArray& reply)
{
    const int open = reply.indexOf('(');
    if (open < 0 || open + 1 >= reply.size())
        return -1;
    const char delimiter = reply.at(open + 1);
    // Splitting "|||6446|)" at "|" gives three empty fields, "6446" and ")", so the port is field
    // 3 and a complete reply has at least five fields.
    const QList<QByteArray> fields = reply.mid(open + 1).split(delimiter);
    if (fields.size() < 5)
        return -1;
    bool ok = false;
    const int port = fields.at(3).toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : -1;
}

// "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)", parentheses optional.
int PasvPort(const QByteArray& reply)
{
    static const QRegularExpression numbers(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
    // The search starts after the three-digit code and its separator.
    const QRegularExpressionMatch match = numbers.match(QString::fromLatin1(reply.mid(4)));
    if (!match.hasMatch())
        return -1;
    const int high = match.captured(5).toInt();
    const int low = match.captured(6).toInt();
    // Each half must fit in a byte and port 0 is refused. For example p1,p2 of 19,46 gives 19 *
    // 256 + 46 = 4910.
    if (high > 255 || low > 255 || high * 256 + low == 0)
        return -1;
    return high * 256 + low;
}

// "150 Opening BINARY mode data connection for x (1234 bytes)."
qint64 AnnouncedSize(const QByteArray& reply)
{
    // Not every server announces a size; -1 then tells Get to skip its length check.
    static const QRegularExpression size(QStringLiteral("\\((\\d+) bytes\\)"));
    const QRegularExpressionMatch match = size.match(QString::fromLatin1(reply));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

TmsFTPClient::TmsFTPClient()
{
    DefaultPort = kFtpPort;
    Port = kFtpPort;
}

TmsFTPClient::~TmsFTPClient() = default;

// Lines that are too short or do not start with a number give -1, which matches no wanted code:
// "226 Done" gives 226, "22" gives -1.
int TmsFTPClient::GetReplyCode(const QByteArray& line)
{
    if (line.size() < 3)
        return -1;
    bool ok = false;
    const int code = line.left(3).toInt(&ok);
    return ok ? code : -1;
}

// For callers that choose their next step by the code; Expect is for those that can only go on
// with certain codes.
int TmsFTPClient::Command(const QByteArray& line, bool secret)
{
    SendLine(line, secret);
    return ReadMultiLineReply();
}

void TmsFTPClient::Expect(const QByteArray& line, std::initializer_list<int> codes, bool secret)
{
    SendLine(line, secret);
    ExpectReply(codes);
}

void TmsFTPClient::ExpectReply(std::initializer_list<int> codes)
{
    const int code = ReadMultiLineReply();
    for (int wanted : codes)
        if (code == wanted)
            return;
    throw EmsServerError(LastReply);
}

void TmsFTPClient::Login()
{
    Connect();
    ExpectReply({220});
    // TLS starts before USER, so the name and password travel encrypted.
    if (UseSSL) {
        Expect("AUTH TLS", {234});
        StartTLS(Host());
    }
    // 331 asks for the password; 230 means the user is already logged in and PASS is left out.
    const int code = Command("USER " + UserName.toUtf8());
    if (code == 331)
        Expect("PASS " + Password.toUtf8(), {230, 202}, true);
    else if (code != 230)
        throw EmsServerError(LastReply);
    // The FTP TLS standard wants PBSZ before PROT, and OpenData relies on PROT P when it starts
    // TLS on the data connection.
    if (UseSSL) {
        Expect("PBSZ 0", {200});
        Expect("PROT P", {200});
    }
    // Binary mode keeps line ends unchanged, so the bytes received can be compared with the
    // announced size.
    Expect("TYPE I", {200});
}

// The data connection goes to the address the control connection reached:
// the host a PASV reply names is not trusted (it could point anywhere).
quint16 TmsFTPClient::PassivePort()
{
    if (UseEPSV) {
        const int code = Command("EPSV");
        if (code == 229) {
            const int port = EpsvPort(LastReply);
            if (port < 0)
                throw EmsServerError(LastReply);
            return quint16(port);
        }
        // Only a code of 500 or more, the command being refused for good, falls through to PASV. A
        // 421, or a reply without a code, is raised.
        if (code < 500)
            throw EmsServerError(LastReply);
    }
    Expect("PASV", {227});
    const int port = PasvPort(LastReply);
    if (port < 0)
        throw EmsServerError(LastReply);
    return quint16(port);
}

// On return the server has accepted the command and FData is ready for bytes; on failure FData is
// empty again.
void TmsFTPClient::OpenData(const QByteArray& command)
{
    const quint16 port = PassivePort();
    auto data = std::make_unique<TmsConnection>();
    data->TimeOut = TimeOut();
    data->Tls = Tls();
    data->BindCancelToken(FToken);
    TmsConnection* connection = data.get();
    {
        // The connection is published before it connects, so that Cancel can already reach it
        // during a slow connect.
        std::lock_guard guard(FDataLock);
        FData = std::move(data);
    }
    FDataSessionReused = false;
    try {
        connection->Connect(Conn->PeerAddress(), port);
        // Connect clears an earlier cancel. One that arrived between publishing the connection and
        // this point would be lost, so it is applied again from the client's own state.
        if (Canceled())
            connection->Cancel();
        // The command goes out only after the data connection stands, and TLS on it waits for the
        // 125 or 150 reply.
        const int code = Command(command);
        if (code != 125 && code != 150)
            throw EmsServerError(LastReply);
        FExpectedSize = AnnouncedSize(LastReply);
        if (UseSSL) {
            // Servers may refuse a data connection that does not resume the
            // control connection's session.
            connection->ResumeTlsSession(Conn->TlsSession());
            connection->StartTLS(Host());
            FDataSessionReused = connection->TlsSessionReused();
        }
    } catch (...) {
        CloseData();
        throw;
    }
}

// The lock keeps Cancel from using the connection while it is destroyed.
void TmsFTPClient::CloseData()
{
    std::lock_guard guard(FDataLock);
    FData.reset();
}

void TmsFTPClient::FinishTransfer()
{
    ExpectReply({226, 250});
}

void TmsFTPClient::Put(QIODevice& source, const QString& remoteName)
{
    // Rewinding comes before OpenData, so a source that cannot seek fails before anything is sent
    // to the server.
    if (!source.seek(0))
        throw EmsError(QStringLiteral("Could not read the file to send"));
    OpenData("STOR " + remoteName.toUtf8());
    try {
        const qint64 size = source.size();
        for (;;) {
            const QByteArray piece = source.read(kPiece);
            if (piece.isEmpty())
                break;
            FData->WriteAll(piece.constData(), piece.size());
            Progress(Percent(source.pos(), size), source.pos(), -1);
        }
        // In FTP stream mode the end of the connection marks the end of the file, so it must be
        // closed in order, without losing the last bytes.
        FData->CloseGracefully();
    } catch (...) {
        CloseData();
        throw;
    }
    // The data connection is dropped first; the server's verdict on the whole transfer then
    // arrives on the control connection.
    CloseData();
    FinishTransfer();
}

void TmsFTPClient::Get(const QString& remoteName, QIODevice& target)
{
    if (!target.seek(0))
        throw EmsError(QStringLiteral("Could not write the received data"));
    OpenData("RETR " + remoteName.toUtf8());
    try {
        char buffer[kPiece];
        qint64 received = 0;
        for (;;) {
            const qint64 got = FData->Read(buffer, kPiece);
            if (got == 0)
                break;
            if (target.write(buffer, got) != got)
                throw EmsError(QStringLiteral("Could not write the received data: ") + target.errorString());
            received += got;
            Progress(Percent(received, FExpectedSize), received, -1);
        }
        // A close alone does not prove the file is whole: with 1234 bytes announced and 1000
        // received this raises. Without an announced size only the final reply decides.
        if (FExpectedSize >= 0 && received != FExpectedSize)
            throw EmsError(QStringLiteral("Connection closed before all data arrived"));
    } catch (...) {
        CloseData();
        throw;
    }
    CloseData();
    FinishTransfer();
}

void TmsFTPClient::Quit()
{
    // Catches std::exception because the server, time-out and cancel errors do not derive from
    // EmsError. Close runs either way.
    try {
        if (IsConnected())
            Command("QUIT");
    } catch (const std::exception&) {
        // Logging off failed after the transfers were done: nothing to undo.
    }
    Close();
}

void TmsFTPClient::Cancel()
{
    // The control side is canceled first, so the check after Connect in OpenData sees it even if
    // the data connection's own cancel was cleared. No transfer holds the lock while it waits, so
    // this does not block behind one.
    TmsClientSocket::Cancel();
    std::lock_guard guard(FDataLock);
    if (FData)
        FData->Cancel();
}

void TmsFTPClient::BindCancelToken(const std::shared_ptr<TCancelToken>& token)
{
    TmsClientSocket::BindCancelToken(token);
    // Kept because each transfer makes a new data connection, which OpenData binds to this token.
    FToken = token;
    std::lock_guard guard(FDataLock);
    if (FData)
        FData->BindCancelToken(token);
}
