/*
 * Speaks the client side of NNTP on top of the line and stream calls of TmsClientSocket. Connect
 * comes first: it opens the connection, reads the greeting and settles reader mode and TLS. A
 * command then goes through SendCommand, which logs in on demand and leaves the reply in
 * LastReply, and Expect turns an unwanted code into an error carrying that line. A reply with a
 * body is read to its end by MultiLineReply before the next command, since replies arrive in order
 * on one connection.
 */
#include "mail/transport/CmsNNTPClient.h"

#include "mail/model/CmsHeaders.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsMultiLine.h"
#include "mail/transport/CmsTlsMode.h"

#include <QBuffer>
#include <QDebug>

TmsNNTPClient::TmsNNTPClient()
{
    Port = kNntpPort;
    DefaultPort = kNntpPort;
}

int TmsNNTPClient::GetReplyCode(const QByteArray& line)
{
    bool ok = false;
    // toInt clears ok for text such as "abc", and a line under three characters leaves it false,
    // so both give -1.
    const int code = line.size() >= 3 ? line.left(3).toInt(&ok) : 0;
    return ok ? code : -1;
}

void TmsNNTPClient::Expect(int code, int expected)
{
    if (code != expected)
        throw EmsServerError(LastReply);
}

void TmsNNTPClient::Connect()
{
    // UseTls and Port have to be settled here because the base Connect reads both.
    UseTls = TlsMode == TmsTlsMode::Implicit;
    Port = PortForTlsMode(TlsMode, Port, kNntpPort, kNntpsPort);
    TmsClientSocket::Connect();
    const int greeting = ReadReply(LastReply);
    if (greeting == 502)
        throw EmsError(QStringLiteral("Connection explicitly refused by NNTP server."));
    if (greeting != 200 && greeting != 201)
        throw EmsServerError(LastReply);
    // Servers that read news without it answer 5xx, which changes nothing.
    if (ModeReader)
        SendCommand("MODE READER");
    if (TlsMode == TmsTlsMode::StartTls) {
        // The handshake may start only after the server has agreed with 382; until then it still
        // expects plain text.
        Expect(SendCommand("STARTTLS"), 382);
        StartTLS(Host());
    }
    ListOverviewFormat();
}

int TmsNNTPClient::SendCommand(const QByteArray& command)
{
    SendLine(command);
    int code = ReadReply(LastReply);
    if (LastReply == ".")
        code = ReadReply(LastReply);
    if (!Authorization || (code != 480 && code != 450))
        return code;
    const int login = Authenticate(code);
    if (login != 281)
        return login;
    // The command is repeated once. A second 480 goes back to the caller, so a server that keeps
    // asking cannot cause a loop.
    SendLine(command);
    return ReadReply(LastReply);
}

// AUTHINFO USER, then PASS unless the server needs none; 281 when logged in,
// else the code that stopped it (the first code for a refused password).
int TmsNNTPClient::Authenticate(int firstCode)
{
    SendLine("AUTHINFO USER " + UserName.toUtf8());
    const int user = ReadReply(LastReply);
    if (user == 281)
        return 281;
    if (user != 381)
        return user;
    SendLine("AUTHINFO PASS " + Password.toUtf8(), true);
    const int pass = ReadReply(LastReply);
    // Returning firstCode makes the caller's Expect fail, and the error then carries the server's
    // answer to PASS, which is in LastReply by now.
    return pass == 281 || pass == 250 ? 281 : firstCode;
}

void TmsNNTPClient::SetNewsgroup(const QString& value)
{
    Expect(SendCommand("GROUP " + value.toUtf8()), 211);
    // Stored only after 211, so a refused GROUP leaves the previous name and counts in place.
    FNewsgroup = value;
    const QString reply = QString::fromUtf8(LastReply);
    GroupCount = GetNthWordAsInt(reply, 1);
    GroupFirst = GetNthWordAsInt(reply, 2);
    GroupLast = GetNthWordAsInt(reply, 3);
}

QByteArray TmsNNTPClient::MultiLineReply(const QByteArray& command, int expected)
{
    // The status line is checked first because a refused command has no body, and reading on would
    // wait for a closing line that does not come.
    Expect(SendCommand(command), expected);
    return ReceiveUnstuffed(*this, -1);
}

void TmsNNTPClient::ListOverviewFormat()
{
    OverviewFormat.clear();
    for (const QByteArray& line : MultiLineReply("LIST OVERVIEW.FMT", 215).split('\n'))
        if (const QByteArray field = line.trimmed(); !field.isEmpty())
            OverviewFormat << QString::fromUtf8(field);
}

void TmsNNTPClient::ListNewsgroups()
{
    NewsgroupList.Clear();
    // Without a callback the list is read whole and parsed afterwards. With one, the loop below
    // reads line by line and has to undo the dots itself.
    if (!OnNewsgroupItemRetrieved) {
        const QByteArray text = MultiLineReply("LIST", 215);
        QBuffer stream;
        stream.setData(text);
        stream.open(QIODevice::ReadOnly);
        NewsgroupList.LoadFromStream(stream);
        return;
    }
    Expect(SendCommand("LIST"), 215);
    qint64 lines = 0;
    for (;;) {
        QByteArray line = ReadLine();
        // A line the close cut off is no group.
        if (PeerClosed())
            throw EmsError(QStringLiteral("Connection closed before the end of the reply"));
        if (line == ".")
            break;
        // This must follow the test for the closing line. A stuffed "..a" becomes ".a" here.
        if (line.startsWith('.'))
            line.remove(0, 1);
        auto* item = new TmsNewsgroupItem;
        item->Parse(line);
        // The list owns the item before the callback sees it, so the callback may use the pointer
        // but must not delete it.
        NewsgroupList.Add(item);
        OnNewsgroupItemRetrieved(this, item);
        Progress(-1, 0, ++lines);
    }
}

QList<TXoverLine> TmsNNTPClient::Xover(qint32 low, qint32 high)
{
    QList<TXoverLine> result;
    const QByteArray range = QByteArray::number(low) + '-' + QByteArray::number(high);
    for (const QByteArray& line : MultiLineReply("XOVER " + range, 224).split('\n')) {
        QByteArray text = line;
        if (text.endsWith('\r'))
            text.chop(1);
        if (!text.isEmpty())
            result << ParseXoverLine(text);
    }
    return result;
}

QByteArray TmsNNTPClient::Article(qint32 number)
{
    return MultiLineReply("ARTICLE " + QByteArray::number(number), 220);
}

QByteArray TmsNNTPClient::Article(const QByteArray& messageId)
{
    return MultiLineReply("ARTICLE " + messageId, 220);
}

QByteArray TmsNNTPClient::Head(qint32 number)
{
    return MultiLineReply("HEAD " + QByteArray::number(number), 221);
}

void TmsNNTPClient::Post(const QByteArray& article)
{
    Expect(SendCommand("POST"), 340);
    QByteArray body = article;
    // Without it the closing "." would join the last line.
    if (!body.isEmpty() && !body.endsWith("\r\n"))
        body += "\r\n";
    QBuffer stream(&body);
    stream.open(QIODevice::ReadOnly);
    // SendStream doubles leading dots, so an article line "." goes out as ".." and only the bare
    // one sent next ends the article.
    SendStream(&stream, 0);
    SendLine(".");
    Expect(ReadReply(LastReply), 240);
}

void TmsNNTPClient::Quit()
{
    try {
        SendLine("Quit");
        ReadReply(LastReply);
    } catch (const std::exception& e) {
        qWarning() << "NNTP QUIT failed:" << e.what();
    }
    Close();
}
