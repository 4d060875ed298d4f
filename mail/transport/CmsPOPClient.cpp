/*
 * Runs a POP3 session over TmsClientSocket. Login connects, starts TLS when asked, authenticates
 * and calls Stat, whose message count decides which messages can be selected. Command sends one
 * line and raises unless the reply starts with "+", so the code after it can read LastReply as a
 * success. Messages are indexed from 0 here and numbered from 1 on the wire, and Number does the
 * shift. Bodies come through ReceiveUnstuffed and are also parsed when MailMessage is set.
 */
#include "mail/transport/CmsPOPClient.h"

#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsMD5.h"
#include "mail/transport/CmsMultiLine.h"
#include "mail/transport/CmsTlsMode.h"

#include <QBuffer>

namespace {

// The <...> token of an APOP greeting; empty when there is none.
QByteArray ApopTimestamp(const QByteArray& greeting)
{
    // The brackets belong to the token, because the APOP digest covers them too: "+OK ready
    // <1.2@host>" gives "<1.2@host>".
    const int start = greeting.indexOf('<');
    const int end = start < 0 ? -1 : greeting.indexOf('>', start);
    return end < 0 ? QByteArray() : greeting.mid(start, end - start + 1);
}

// The lines of a LIST/UIDL reply as number and rest.
template <typename T>
QMap<int, T> NumberedLines(const QByteArray& text, const std::function<T(const QByteArray&)>& convert)
{
    QMap<int, T> result;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const int blank = line.indexOf(' ');
        bool ok = false;
        // "2 1500" gives key 2 and converts "1500". Lines that do not start with a number, such as
        // the empty one after the last line end, are left out, and a repeated number keeps its
        // last line.
        const int number = blank > 0 ? line.left(blank).toInt(&ok) : 0;
        if (ok)
            result.insert(number, convert(line.mid(blank + 1).trimmed()));
    }
    return result;
}

} // namespace

TmsPOPClient::TmsPOPClient()
{
    DefaultPort = kPopPort;
}

int TmsPOPClient::GetReplyCode(const QByteArray& line)
{
    if (line.startsWith('+'))
        return 1;
    if (line.startsWith('-'))
        return -1;
    return 0;
}

void TmsPOPClient::SetCurrentMessage(int index)
{
    if (index < 0 || index >= TotalMessages)
        throw EmsError(QStringLiteral("There is no message %1 on the server").arg(index + 1));
    FCurrentMessage = index;
}

void TmsPOPClient::Command(const QByteArray& line, bool secret)
{
    SendLine(line, secret);
    if (ReadReply(LastReply) != 1)
        throw EmsServerError(LastReply);
}

QByteArray TmsPOPClient::Number() const
{
    // The index stays -1 until Login finds a message or SetCurrentMessage picks one, so commands
    // on a single message stop here in an empty mailbox.
    if (FCurrentMessage < 0)
        throw EmsError(QStringLiteral("There is no message on the server"));
    return QByteArray::number(FCurrentMessage + 1);
}

void TmsPOPClient::Login()
{
    UseTls = TlsMode == TmsTlsMode::Implicit;
    Port = PortForTlsMode(TlsMode, Port, kPopPort, kPopsPort);
    Connect();
    // The base Connect does not read the greeting, so it is still waiting here.
    if (ReadReply(LastReply) != 1)
        throw EmsServerError(LastReply);
    // Copied now because the reply to STLS overwrites LastReply, while APOP needs the timestamp
    // from the greeting.
    const QByteArray greeting = LastReply;
    if (TlsMode == TmsTlsMode::StartTls) {
        Command("STLS");
        StartTLS(Host());
    }
    if (UseAPOP) {
        const QByteArray timestamp = ApopTimestamp(greeting);
        if (timestamp.isEmpty())
            throw EmsError(QStringLiteral("The server does not offer APOP"));
        TMD5Digest digest;
        // The server computes the same MD5 of timestamp and password, so the password itself is
        // not sent.
        TCrMD5().MD5String(timestamp + Password.toUtf8(), digest);
        Command("APOP " + UserName.toUtf8() + ' ' + DigestToHex(digest), true);
    } else {
        Command("USER " + UserName.toUtf8());
        Command("PASS " + Password.toUtf8(), true);
    }
    Stat();
    // Must follow Stat, which sets the index back to -1.
    if (TotalMessages > 0)
        FCurrentMessage = 0;
}

void TmsPOPClient::Stat()
{
    FCurrentMessage = -1;
    Command("STAT");
    // Skips the four characters of "+OK ", so "+OK 2 320" leaves "2 320": two messages, 320 bytes
    // in total.
    const QByteArray rest = LastReply.mid(4);
    const int blank = rest.indexOf(' ');
    if (blank < 0)
        return;
    bool ok = false;
    const int count = rest.left(blank).toInt(&ok);
    TotalMessages = ok ? count : 0;
    const QByteArray size = rest.mid(blank + 1).split(' ').first().trimmed();
    const qint64 total = size.toLongLong(&ok);
    TotalSize = ok ? total : 0;
}

QByteArray TmsPOPClient::RetrieveHeaders()
{
    // A negative TopLines is sent as 0, which asks for the headers without body lines.
    Command("TOP " + Number() + ' ' + QByteArray::number(TopLines > 0 ? TopLines : 0));
    const QByteArray head = ReceiveUnstuffed(*this, -1);
    if (MailMessage) {
        // What the parser got before a failure is enough for a header list.
        try {
            LoadMessage(head);
        } catch (const std::exception&) {
        }
    }
    return head;
}

bool TmsPOPClient::LoadMessage(const QByteArray& raw)
{
    // MailMessage must be set; both callers check it first.
    MailMessage->Clear();
    QBuffer stream;
    stream.setData(raw);
    stream.open(QIODevice::ReadOnly);
    MailMessage->LoadFromStream(stream);
    // The parser marks a message it could only keep as text with this header, so an empty value
    // means it was decoded.
    return GetHeaderField(MailMessage->Headers, QStringLiteral("X-Tavo-Decode-Error")).isEmpty();
}

QByteArray TmsPOPClient::Retrieve()
{
    const QByteArray number = Number();
    Command("RETR " + number);
    // "+OK 1200 octets" gives 1200. A reply such as "+OK message follows" has no number there, and
    // the size passed on is then -1, which means no percentages.
    const QByteArray after = LastReply.mid(LastReply.indexOf(' ') + 1);
    bool ok = false;
    const qint64 size = LastReply.contains(' ') ? after.split(' ').first().trimmed().toLongLong(&ok) : -1;
    // Emptied first so that bytes from an earlier broken transfer are not taken for this one's.
    PartialMessage.clear();
    const QByteArray message = ReceiveUnstuffed(*this, ok ? size : -1, &PartialMessage);
    if (MailMessage) {
        try {
            if (!LoadMessage(message))
                ReplaceProtocolLog(message);
        } catch (const std::exception&) {
            ReplaceProtocolLog(message);
            throw;
        }
    }
    return message;
}

qint64 TmsPOPClient::GetMessageSize()
{
    Command("LIST " + Number());
    // In "+OK 2 200" the size is the third word.
    const QList<QByteArray> words = LastReply.simplified().split(' ');
    bool ok = false;
    const qint64 size = words.size() >= 3 ? words[2].toLongLong(&ok) : -1;
    return ok ? size : -1;
}

// The server only marks the message; POP3 removes it when the session ends with QUIT, so Logout
// has to follow.
void TmsPOPClient::DeleteMessage()
{
    Command("DELE " + Number());
}

void TmsPOPClient::Logout()
{
    try {
        Command("QUIT");
    } catch (...) {
        // The connection is closed even when QUIT fails, and the caller still gets the error.
        Close();
        throw;
    }
    Close();
}

QMap<int, qint64> TmsPOPClient::List()
{
    Command("LIST");
    return NumberedLines<qint64>(ReceiveUnstuffed(*this, -1), [](const QByteArray& rest) { return rest.split(' ').first().toLongLong(); });
}

QMap<int, QString> TmsPOPClient::Uidl()
{
    Command("UIDL");
    return NumberedLines<QString>(ReceiveUnstuffed(*this, -1), [](const QByteArray& rest) { return QString::fromLatin1(rest); });
}

// Takes the number used on the wire, counted from 1, not the index that SetCurrentMessage takes.
QString TmsPOPClient::Uidl(int number)
{
    Command("UIDL " + QByteArray::number(number));
    const QList<QByteArray> words = LastReply.simplified().split(' ');
    return words.size() >= 3 ? QString::fromLatin1(words[2]) : QString();
}
