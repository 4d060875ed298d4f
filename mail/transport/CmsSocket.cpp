/*
 * Carries the line and stream traffic of the mail protocols over a TmsConnection and its receive
 * buffer. Line and multi-line reads share one pattern: Fill fetches more when Available is 0, the
 * code scans Data, and Consume gives up only what was used, so bytes beyond a line or reply wait
 * for the next call. Lines in both directions also pass through redaction into the protocol log.
 * TmsClientSocket adds host, port and proxy; its Connect comes before any traffic, and subclasses
 * give reply lines a meaning by overriding GetReplyCode.
 */
#include "mail/transport/CmsSocket.h"

#include "foundation/CHostPort.h"
#include "foundation/CRedact.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsWinsock.h"

#include <QDir>
#include <QIODevice>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kPiece = 32768;
// Bounds the memory ReadLineUpTo can use when a server sends no line feed.
constexpr qint64 kMaxLine = 1024 * 1024;

int Percent(qint64 part, qint64 whole)
{
    // An empty total counts as finished and avoids a division by zero. The result can exceed 100
    // when part is larger than whole.
    if (whole <= 0)
        return 100;
    return int(std::llround(100.0 * double(part) / double(whole)));
}

qint64 CountCarriageReturns(const char* data, qint64 length)
{
    qint64 count = 0;
    for (const char* p = data; (p = static_cast<const char*>(memchr(p, '\r', size_t(data + length - p)))); ++p)
        ++count;
    return count;
}

void WriteAllTo(QIODevice* stream, const char* data, qint64 length)
{
    // A short write counts as a failure; the rest is not tried again.
    if (stream->write(data, length) != length)
        throw EmsError(QStringLiteral("Could not write the received data: ") + stream->errorString());
}

void AppendToLogFile(const QString& path, const QByteArray& line)
{
    // Opened anew for each line and appended to. Mode 0600 keeps a newly created log readable by
    // its owner only, and a log that cannot be opened is skipped without stopping the transfer.
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray text = line + "\r\n";
    [[maybe_unused]] auto written = ::write(fd, text.constData(), size_t(text.size()));
    ::close(fd);
}

} // namespace

TmsSocketBase::TmsSocketBase()
    : Conn(std::make_unique<TmsConnection>())
{
}

TmsSocketBase::~TmsSocketBase() = default;

int TmsSocketBase::TimeOut() const
{
    return Conn->TimeOut;
}

void TmsSocketBase::SetTimeOut(int seconds)
{
    Conn->TimeOut = seconds;
}

bool TmsSocketBase::TimedOut() const
{
    return Conn->TimedOut();
}

void TmsSocketBase::RaiseSocketError(int code)
{
    TmsWinsock::RaiseError(code);
}

TmsTlsOptions& TmsSocket::Tls()
{
    return Conn->Tls;
}

bool TmsSocket::IsConnected() const
{
    return Conn->IsConnected();
}

bool TmsSocket::IsTls() const
{
    return Conn->IsTls();
}

bool TmsSocket::PeerClosed() const
{
    return Conn->PeerClosed();
}

void TmsSocket::Cancel()
{
    Conn->Cancel();
}

bool TmsSocket::Canceled() const
{
    return Conn->Canceled();
}

void TmsSocket::BindCancelToken(const std::shared_ptr<TCancelToken>& token)
{
    Conn->BindCancelToken(token);
}

TmsSocket::TmsSocket()
    : FRedactState(std::make_unique<TRedactState>())
{
}

TmsSocket::~TmsSocket() = default;

// Connect calls this so that what redaction remembers from one session does not carry over into
// the next.
void TmsSocket::ResetState()
{
    LastResult = 0;
    *FRedactState = TRedactState();
}

void TmsSocket::StartTLS(const QString& hostName)
{
    Conn->StartTLS(hostName);
}

void TmsSocket::Close()
{
    // Read before Conn->Close changes the state. A canceled connection counts as open, so its
    // listener is told as well.
    const bool wasOpen = Conn->IsConnected() || Conn->Canceled();
    Conn->Close();
    if (wasOpen && OnDisconnected)
        OnDisconnected();
}

void TmsSocket::SendBuffer(const char* buffer, qint64 length)
{
    Conn->WriteAll(buffer, length);
    LastResult = length;
}

qint64 TmsSocket::Receive(char* buffer, qint64 length)
{
    LastResult = Conn->Read(buffer, length);
    return LastResult;
}

void TmsSocket::SendLine(const QByteArray& text, bool secret)
{
    const QByteArray line = text + "\r\n";
    SendBuffer(line.constData(), line.size());
    if (OnLineSent)
        OnLineSent(text);
    LogLine(text, true, secret);
}

QByteArray TmsSocket::ReadLine()
{
    return ReadLineUpTo(false);
}

QByteArray TmsSocket::ReadHeaderLine()
{
    return ReadLineUpTo(true);
}

// Takes bytes up to a line feed (or, for header lines, an 8-bit byte, which
// makes the answer "ERR"); a close ends the line with what arrived.
QByteArray TmsSocket::ReadLineUpTo(bool headerMode)
{
    QByteArray line;
    bool ended = false;
    bool eightBit = false;
    while (!ended) {
        // When the connection closes, a line already begun is returned as it is, and only a close
        // with nothing read raises. Callers that need whole lines check PeerClosed.
        if (Conn->Available() == 0 && !Conn->Fill()) {
            if (line.isEmpty())
                throw EmsError(QStringLiteral("Connection closed by the server"));
            break;
        }
        const char* data = Conn->Data();
        const qint64 length = Conn->Available();
        qint64 take = length;
        for (qint64 i = 0; i < length; ++i) {
            const uchar c = uchar(data[i]);
            if (c == '\n') {
                take = i;
                ended = true;
                break;
            }
            if (headerMode && c >= 128) {
                take = i;
                ended = eightBit = true;
                break;
            }
        }
        // Checked before the append, so the stored line does not grow past the limit.
        if (line.size() + take > kMaxLine)
            throw EmsError(QStringLiteral("Line too long"));
        line.append(data, take);
        // The terminator is consumed but not stored. With "OK\r\nNEXT" buffered, take is 3, four
        // bytes are consumed and "NEXT" stays for the next read.
        Conn->Consume(ended ? take + 1 : take);
    }
    // Counted while the carriage return is still in the line, so "OK\r" gives 3.
    LastResult = line.size();
    if (eightBit)
        line = "ERR";
    else if (int cr = line.indexOf('\r'); cr >= 0)
        line.remove(cr, 1);
    if (OnLineReceived)
        OnLineReceived(line);
    LogLine(line, false, false);
    return line;
}

void TmsSocket::SendStream(QIODevice* stream, qint64 from)
{
    if (!stream->seek(from))
        throw EmsError(QStringLiteral("Could not read the stream to send"));
    const qint64 size = stream->size();
    bool lineStart = true;
    // When sending resumes in the middle, the byte before the start decides whether a first dot is
    // at a line start and needs doubling.
    if (from > 0) {
        stream->seek(from - 1);
        char before = 0;
        stream->getChar(&before);
        lineStart = before == '\n';
    }
    QByteArray out;
    for (;;) {
        const QByteArray piece = stream->read(kPiece);
        if (piece.isEmpty())
            break;
        out.clear();
        // Leaves room for some doubled dots; for a full piece that is 32768 + 512 + 1 bytes. Text
        // with more dots still fits, as the array grows.
        out.reserve(piece.size() + piece.size() / 64 + 1);
        for (char c : piece) {
            if (lineStart && c == '.')
                out += '.';
            out += c;
            // Kept across pieces, so a dot that opens a piece is doubled when the piece before it
            // ended in a line feed.
            lineStart = c == '\n';
        }
        SendBuffer(out.constData(), out.size());
        Progress(Percent(stream->pos(), size), stream->pos(), -1);
    }
}

// A count of 0 or less means reading until the peer closes.
void TmsSocket::ReceiveStream(QIODevice* stream, qint64 count, qint64 from)
{
    if (!stream->seek(from))
        throw EmsError(QStringLiteral("Could not write the received data"));
    char buffer[kPiece];
    qint64 received = 0;
    for (;;) {
        if (count > 0 && received >= count)
            break;
        // Asks for no more than is still due, so what follows the data stays unread. For 40000
        // bytes the requests are at most 32768 and then 7232.
        const qint64 ask = count > 0 ? std::min(kPiece, count - received) : kPiece;
        const qint64 got = Receive(buffer, ask);
        if (got == 0) {
            // A known length that did not arrive is a broken transfer, not a
            // short file.
            if (count > 0)
                throw EmsError(QStringLiteral("Connection closed before all data arrived"));
            break;
        }
        WriteAllTo(stream, buffer, got);
        received += got;
        Progress(count > 0 ? Percent(stream->pos(), count) : -1, stream->pos(), -1);
    }
}

void TmsSocket::ReceiveChunked(QIODevice* stream)
{
    stream->seek(0);
    for (;;) {
        QByteArray sizeLine = ReadLine().trimmed();
        if (int semicolon = sizeLine.indexOf(';'); semicolon >= 0)
            sizeLine = sizeLine.left(semicolon).trimmed();
        // Fifteen hexadecimal digits are 60 bits and fit a qint64. A size of "1A;x=y" has lost its
        // extension by now and reads as 26.
        bool ok = !sizeLine.isEmpty() && sizeLine.size() <= 15;
        const qint64 size = ok ? sizeLine.toLongLong(&ok, 16) : 0;
        if (!ok || size < 0)
            throw std::runtime_error("Error receiving the stream");
        // The zero chunk has to stop here, because ReceiveStream would take 0 as "read until
        // close".
        if (size == 0)
            break;
        ReceiveStream(stream, size, stream->pos());
        // Takes the line end that follows the chunk's data; left in place, it would be read as an
        // empty size and raise.
        ReadLine();
    }
    // Trailer fields, then the blank line that ends the body.
    while (!ReadLine().isEmpty()) {
    }
}

void TmsSocket::ReceiveMultiLine(QIODevice* stream, qint64 expectedSize)
{
    static const char kEnd[] = "\n.\r\n";
    stream->seek(0);
    // The reply starts at a line start, as if a line end came before it.
    QByteArray before = "\r\n";
    qint64 lines = 0;
    for (;;) {
        // What arrived before the close is already in the stream, and ReceiveUnstuffed relies on
        // that for its partial result.
        if (Conn->Available() == 0 && !Conn->Fill())
            throw EmsError(QStringLiteral("Connection closed before the end of the reply"));
        const char* data = Conn->Data();
        const qint64 length = Conn->Available();
        qint64 end = -1;
        // Finds an end mark split over two fills, which a search of the new data alone would miss.
        // With before "a\r\n" and new data ".\r\n" the mark is at 2, so end is 2 + 4 - 3 = 3 bytes
        // into the data. It is tried first because such a match lies ahead of one inside the data.
        const QByteArray window = before + QByteArray(data, int(std::min<qint64>(length, 3)));
        if (int at = window.indexOf(kEnd); at >= 0)
            end = at + 4 - before.size();
        else if (const void* found = memmem(data, size_t(length), kEnd, 4))
            end = static_cast<const char*>(found) - data + 4;
        const qint64 take = end >= 0 ? end : length;
        // The closing "." line is stored too; UnstuffMultiLine takes it off later.
        WriteAllTo(stream, data, take);
        lines += CountCarriageReturns(data, take);
        before.append(data + std::max<qint64>(0, take - 3), int(std::min<qint64>(take, 3)));
        // A fill of fewer than three bytes keeps part of the older tail: "x\r\n" followed by "."
        // leaves "\r\n.".
        before = before.right(3);
        Conn->Consume(take);
        LastResult = take;
        int perc = -1;
        if (expectedSize >= 1) {
            perc = Percent(stream->pos(), expectedSize);
            // A message larger than the announced size shows 0 instead of a value above 100.
            if (perc > 100)
                perc = 0;
        }
        Progress(perc, stream->pos(), lines);
        if (end >= 0)
            return;
    }
}

void TmsSocket::Progress(int perc, qint64 byteCount, qint64 lineCount)
{
    // The callback takes int, so counts beyond INT_MAX are held at that value.
    if (OnTransferProgress)
        OnTransferProgress(this, perc, int(std::min<qint64>(byteCount, INT_MAX)),
                           int(std::min<qint64>(lineCount, INT_MAX)));
}

void TmsSocket::LogLine(const QByteArray& line, bool sent, bool secret)
{
    // An empty ProtocolLog turns logging off. An absolute path also appends each line to that
    // file; other text keeps the log in memory only.
    if (ProtocolLog.isEmpty())
        return;
    QString shown = RedactTraceLine(*FRedactState, QString::fromUtf8(line),
                                    sent ? TTraceSide::Client : TTraceSide::Server, secret);
    // A secret of one word (a Base64 answer) has no command word to keep.
    if (secret && !line.contains(' '))
        shown = QStringLiteral("****");
    FProtocolLog << shown;
    if (QDir::isAbsolutePath(ProtocolLog))
        AppendToLogFile(ProtocolLog, (sent ? "> " : "< ") + shown.toUtf8());
}

void TmsSocket::ReplaceProtocolLog(const QByteArray& text)
{
    if (ProtocolLog.isEmpty())
        return;
    // Only the log in memory is replaced; lines already written to a file stay there.
    FProtocolLog.clear();
    for (const QByteArray& line : text.split('\n'))
        FProtocolLog << QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line);
}

void TmsSocket::GetProtocolLog(QStringList& list) const
{
    if (!ProtocolLog.isEmpty())
        list << FProtocolLog;
}

TmsClientSocket::TmsClientSocket() = default;

void TmsClientSocket::SetHost(const QString& value)
{
    const THostPort server = SplitHostPort(value);
    // The port counts as written when splitting shortens the text, as "host:119" becomes "host".
    const bool portWritten = server.Valid && server.Host != value.trimmed();
    // Through a proxy the whole text goes on to the proxy's request.
    if (!portWritten || !FProxy.isEmpty()) {
        FHost = value;
        // A host without a port resets Port, so a port chosen separately has to be set after
        // SetHost.
        if (DefaultPort > 0)
            Port = DefaultPort;
        return;
    }
    FHost = server.Host;
    Port = server.Port ? server.Port : DefaultPort;
}

void TmsClientSocket::SetProxy(const QString& value)
{
    if (value.isEmpty()) {
        FProxy.clear();
        ProxyPort = 0;
        const QString host = FHost; // SetHost writes FHost while reading its argument
        // A port typed into the host while a proxy was set has not been split off yet; running
        // SetHost again does it now.
        SetHost(host);
    } else {
        const THostPort proxy = SplitHostPort(value);
        FProxy = proxy.Host;
        ProxyPort = proxy.Port;
    }
}

// Without an override each line counts as success; the protocol clients supply the real rule.
int TmsClientSocket::GetReplyCode(const QByteArray&)
{
    return 1;
}

void TmsClientSocket::Connect()
{
    ResetState();
    const bool viaProxy = !FProxy.isEmpty();
    const QString target = viaProxy ? FProxy : FHost;
    Conn->Connect(target, viaProxy ? ProxyPort : Port);
    // For implicit TLS the handshake comes before a line is read. The greeting is left for the
    // caller.
    if (UseTls)
        Conn->StartTLS(target);
}

int TmsClientSocket::ReadReply(QByteArray& text)
{
    text = ReadLine();
    return GetReplyCode(text);
}

int TmsClientSocket::ReadMultiLineReply()
{
    const int code = ReadReply(LastReply);
    // "250-first" has its dash at index 3 and more lines follow; "250 done" is complete. A failed
    // code returns at once.
    if (code <= 0 || LastReply.indexOf('-') != 3)
        return code;
    const QByteArray prefix = LastReply.left(3);
    for (;;) {
        // With the peer gone and nothing buffered, the lines so far are returned, where another
        // ReadLine would raise.
        if (Conn->Available() == 0 && PeerClosed())
            break;
        const QByteArray line = ReadLine();
        LastReply += "\r\n" + line;
        // The last line repeats the code alone or with a blank right after it. In "250-a b" the
        // first blank comes later, so reading goes on.
        if (line.startsWith(prefix) && (line.size() == 3 || line.indexOf(' ') == 3))
            break;
    }
    return code;
}
