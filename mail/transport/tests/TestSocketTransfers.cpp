// Transfers of the socket family against the scripted responder: the faults
// and edges a real server will not produce on demand.
#include "mail/transport/tests/support/TPeers.h"

#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsSocket.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Latin-1 maps each byte to one character, so a byte such as 0xe9 can pass through the JSON
// script. The text is a C string and therefore cannot carry a zero byte.
QJsonObject Send(const char* text)
{
    return QJsonObject {{QStringLiteral("send"), QString::fromLatin1(text)}};
}

// Put between two sends so that they reach the client as separate reads; without it they could
// arrive joined and the split under test would not happen.
QJsonObject Pause(double seconds)
{
    return QJsonObject {{QStringLiteral("pause"), seconds}};
}

QJsonObject Close()
{
    return QJsonObject {{QStringLiteral("close"), true}};
}

// The port travels inside the host text, so SetHost has to come before Connect.
void ConnectTo(TmsClientSocket& socket, const TPeer& peer)
{
    socket.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    socket.Connect();
}

// What the client sent, once the responder has finished the connection.
QByteArray ClientBytes(const TPeer& peer, int connection = 1)
{
    // The responder's .done file marks the recording as complete. The wait ends after 20 seconds
    // at the latest and then returns whatever is there, so a stuck connection shows up as a
    // mismatch in the caller and not as a hang.
    const QString path = peer.Value(QStringLiteral("dir")) + QStringLiteral("/client-%1.bin").arg(connection);
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(path + QStringLiteral(".done")) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct LineCase {
    QJsonArray Script;
    // Chooses ReadHeaderLine instead of ReadLine.
    bool Header;
    QByteArray Expected;
    const char* Why;
};

TEST(SocketTransfers, LinesAsTheyArrive)
{
    // In the second case the line feed and the first carriage return are dropped, so the one next
    // to the line feed is what remains. The third shows that a bad header line is reported as the
    // returned text ERR and not by raising.
    const LineCase cases[] = {
        {{Send("+OK hel"), Close()}, false, "+OK hel", "a close mid-line gives the partial line"},
        {{Send("abc\rdef\r\n")}, false, "abcdef\r", "only the first carriage return goes"},
        {{Send("Date: caf\xe9\r\n")}, true, "ERR", "an 8-bit byte in a header line"},
        {{Send("Date: plain\r\n")}, true, "Date: plain", "a 7-bit header line"},
        {{Send("ab"), Pause(0.2), Send("c\n")}, false, "abc", "a line in two reads"},
    };
    for (const auto& c : cases) {
        TPeer peer = TPeers::Instance().Responder(c.Script);
        TmsClientSocket socket;
        ConnectTo(socket, peer);
        EXPECT_EQ(c.Header ? socket.ReadHeaderLine() : socket.ReadLine(), c.Expected) << c.Why;
    }
}

TEST(SocketTransfers, LineLimit)
{
    QJsonObject longLine = Send("x");
    // The responder repeats the single x, which keeps the script small. 1024 * 1024 + 10 is
    // 1048586 bytes, ten past 1 MiB, and the line end comes only after them.
    longLine.insert(QStringLiteral("repeat"), 1024 * 1024 + 10);
    TPeer peer = TPeers::Instance().Responder({Send("short\r\n"), longLine, Send("\r\n")});
    TmsClientSocket socket;
    ConnectTo(socket, peer);
    // A line within the limit reads normally first, so the error below belongs to the long line
    // and not to the connection.
    EXPECT_EQ(socket.ReadLine(), "short");
    try {
        socket.ReadLine();
        ADD_FAILURE() << "a line over 1 MiB was accepted";
    } catch (const EmsError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Line too long"));
    }
}

struct MultiLineCase {
    QJsonArray Script;
    // Otherwise the whole reply including its closing dot line, since ReceiveMultiLine stores that
    // as well.
    QByteArray Expected; // empty: the reply must raise
    const char* Why;
};

TEST(SocketTransfers, MultiLineReplies)
{
    // The first three cases cut the closing sequence at different places, so the end must be
    // recognised across reads. In the fourth the dot is the very first byte and has no line end
    // before it. Doubled dots are stored as received; removing them is left to the caller.
    const MultiLineCase cases[] = {
        {{Send("one\r\n"), Pause(0.2), Send(".\r\n")}, "one\r\n.\r\n", "closing dot alone in its read"},
        {{Send("one\r\n."), Pause(0.2), Send("\r\n")}, "one\r\n.\r\n", "closing dot split across reads"},
        {{Send("one\r"), Pause(0.2), Send("\n.\r\n")}, "one\r\n.\r\n", "line end split before the dot"},
        {{Send(".\r\n")}, ".\r\n", "an empty reply"},
        {{Send("..dot\r\nx.\r\n.\r\n")}, "..dot\r\nx.\r\n.\r\n", "stuffed dots and a dot in mid-line stay"},
        {{Send("one\r\ntwo\r\n"), Close()}, "", "a close before the closing line raises"},
        {{Send("one\r\n.")}, "", "a close right after the dot raises"},
    };
    for (const auto& c : cases) {
        TPeer peer = TPeers::Instance().Responder(c.Script);
        TmsClientSocket socket;
        ConnectTo(socket, peer);
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        if (c.Expected.isEmpty()) {
            EXPECT_THROW(socket.ReceiveMultiLine(&stream, 0), EmsError) << c.Why;
            continue;
        }
        socket.ReceiveMultiLine(&stream, 0);
        EXPECT_EQ(stream.data(), c.Expected) << c.Why;
    }
}

TEST(SocketTransfers, MultiLineLeavesTheNextReply)
{
    // Both replies leave in one send and may well arrive in one read. What follows the closing dot
    // must stay in the socket's buffer, or ReadLine would lose the next reply.
    TPeer peer = TPeers::Instance().Responder({Send("a\r\n.\r\n+OK next\r\n")});
    TmsClientSocket socket;
    ConnectTo(socket, peer);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    socket.ReceiveMultiLine(&stream, 0);
    EXPECT_EQ(stream.data(), "a\r\n.\r\n");
    EXPECT_EQ(socket.ReadLine(), "+OK next");
}

TEST(SocketTransfers, MultiLineProgressPastTheExpectedSize)
{
    // The first send is 12 bytes, exactly the expected size, and gives 100 %. The second adds 15,
    // and 27 of 12 would be 225 %, which is reported as 0.
    TPeer peer = TPeers::Instance().Responder({Send("0123456789\r\n"), Pause(0.2), Send("0123456789\r\n.\r\n")});
    TmsClientSocket socket;
    ConnectTo(socket, peer);
    QList<int> percents;
    QList<int> lines;
    socket.OnTransferProgress = [&](TmsSocket*, int perc, int, int lineCount) {
        percents << perc;
        lines << lineCount;
    };
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    socket.ReceiveMultiLine(&stream, 12);
    // One report for each read, which the pause keeps at two.
    ASSERT_EQ(percents.size(), 2);
    EXPECT_EQ(percents[0], 100);
    EXPECT_EQ(percents[1], 0) << "past 100 % reads as 0";
    // Two data lines and the closing dot line.
    EXPECT_EQ(lines.last(), 3);
}

TEST(SocketTransfers, ChunkedBodies)
{
    const QByteArray body = "abcdefghijklmnopqrstuvwxyz";
    // Chunk sizes are hexadecimal: 1a is 26, the number of letters that follow.
    const char* withoutExtension = "1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n";
    // Whatever follows the semicolon in a size line must be ignored, and the trailer line must be
    // read past without reaching the body.
    const char* withExtension = "1a;name=value\r\nabcdefghijklmnopqrstuvwxyz\r\n0;last\r\nX-Trailer: 1\r\n\r\n";
    for (const char* script : {withoutExtension, withExtension}) {
        TPeer peer = TPeers::Instance().Responder({Send(script)});
        TmsClientSocket socket;
        ConnectTo(socket, peer);
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        socket.ReceiveChunked(&stream);
        EXPECT_EQ(stream.data(), body) << script;
    }
    // A size that is not hexadecimal, an empty size line, and a chunk that promises 26 bytes but
    // ends after three.
    for (const char* bad : {"zz\r\n", "\r\n", "1a\r\nabc"}) {
        TPeer peer = TPeers::Instance().Responder({Send(bad)});
        TmsClientSocket socket;
        ConnectTo(socket, peer);
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        EXPECT_THROW(socket.ReceiveChunked(&stream), std::runtime_error) << bad;
    }
}

TEST(SocketTransfers, ReceiveStreamCountsAndClose)
{
    TPeer peer = TPeers::Instance().Responder({Send("0123456789"), Pause(0.1), Send("abcdef")});
    TmsClientSocket socket;
    ConnectTo(socket, peer);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // Ten bytes come from the first send and two from the second. The other four may already have
    // been read from the network, and the next call has to hand them out first.
    socket.ReceiveStream(&stream, 12, 0);
    EXPECT_EQ(stream.data(), "0123456789ab");
    QBuffer rest;
    rest.open(QIODevice::ReadWrite);
    socket.ReceiveStream(&rest, 0, 0);
    EXPECT_EQ(rest.data(), "cdef") << "unknown length reads to the close";

    TPeer shortPeer = TPeers::Instance().Responder({Send("0123")});
    TmsClientSocket truncated;
    ConnectTo(truncated, shortPeer);
    QBuffer partial;
    partial.open(QIODevice::ReadWrite);
    // With a known length, 4 of 10 bytes is an error; without one, the same close would simply be
    // the end of the data.
    EXPECT_THROW(truncated.ReceiveStream(&partial, 10, 0), EmsError) << "a known length cut short";
}

// Reference dot-stuffing, line by line.
QByteArray Stuffed(const QByteArray& data)
{
    // The first line has no line feed before it, so the replacement below would pass over its dot.
    QByteArray out = data.startsWith('.') ? "." + data : data;
    return out.replace("\n.", "\n..");
}

TEST(SocketTransfers, SendStreamDoublesLeadingDots)
{
    // 32767 letters and the line feed fill 32 KiB exactly, so the dot is the first byte after it.
    // A sender working in blocks of that size must remember that the previous block ended a line.
    QByteArray lineAtBoundary(32767, 'a');
    lineAtBoundary += '\n';
    lineAtBoundary += ".starts a line at 32 KiB\r\n";
    // The dot stands at the same offset, but the byte before it is a letter, so it must not be
    // doubled.
    QByteArray dotInsideLine(32768, 'b');
    dotInsideLine += ".no line starts here\r\n.first\r\n";
    const QByteArray inputs[] = {".leading\r\nbody\r\n", lineAtBoundary, dotInsideLine,
                                 lineAtBoundary + dotInsideLine + lineAtBoundary};
    for (const QByteArray& input : inputs) {
        TPeer peer = TPeers::Instance().Responder({QJsonObject {{QStringLiteral("read_all"), true}}});
        TmsClientSocket socket;
        ConnectTo(socket, peer);
        QBuffer stream;
        // setData has to come before open, because QBuffer ignores it on an open buffer.
        stream.setData(input);
        stream.open(QIODevice::ReadOnly);
        int lastPerc = -1;
        socket.OnTransferProgress = [&](TmsSocket*, int perc, int, int) { lastPerc = perc; };
        socket.SendStream(&stream, 0);
        // The responder reads until the close, so closing must come before ClientBytes, which
        // would otherwise wait out its deadline.
        socket.Close();
        // Equality also shows that SendStream adds no closing dot line of its own.
        EXPECT_EQ(ClientBytes(peer), Stuffed(input)) << input.left(20).toStdString();
        // Doubled dots make the output longer than the stream, yet the last report must still be
        // exactly 100.
        EXPECT_EQ(lastPerc, 100);
    }
}

TEST(SocketTransfers, ReplyCodesOfMultiLineReplies)
{
    TPeer peer = TPeers::Instance().Responder({Send("250-first\r\n250-AUTH PLAIN\r\n250 last\r\nnext\r\n")});
    TmsClientSocket socket;
    ConnectTo(socket, peer);
    socket.ReadMultiLineReply();
    // A hyphen after the code announces another line and a blank marks the last one. The lines are
    // joined with their line ends, without one after the last.
    EXPECT_EQ(socket.LastReply, "250-first\r\n250-AUTH PLAIN\r\n250 last");
    EXPECT_EQ(socket.ReadLine(), "next");
}

} // namespace
