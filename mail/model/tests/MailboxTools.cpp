/*
 * Builds numbered messages and mbox texts, cuts such texts apart again, and wraps file access and
 * Python runs for the tests. The number passed in decides the varying parts, so the same call
 * gives the same bytes and a test can work out what to expect. Failures come back as empty data or
 * a false flag, not as exceptions.
 */
#include "MailboxTools.h"

#include "MessageTools.h"
#include "mail/model/CmsMessage.h"

#include <QFile>
#include <QProcess>

// The minute stays between 10 and 59, so it has two digits: 49 gives 10:59 and 50 gives 10:10
// again. Messages 50 apart therefore share a date but not an id.
QByteArray SampleMessageText(int n, const QByteArray& extraHeaders, const QByteArray& body)
{
    QByteArray text = "From: Anna Sender <anna@example.org>\r\n"
                      "To: Bob <bob@example.org>\r\n"
                      "Subject: Message " + QByteArray::number(n) + "\r\n"
                      "Date: Mon, 2 Mar 2026 10:" + QByteArray::number(10 + n % 50) + ":00 +0100\r\n"
                      "Message-ID: <m" + QByteArray::number(n) + "@example.org>\r\n"
                      "MIME-Version: 1.0\r\n"
                      "Content-Type: text/plain; charset=us-ascii\r\n";
    // Extra headers must end with their own CR LF, because the blank line that closes the header
    // block follows at once.
    text += extraHeaders;
    text += "\r\n";
    // An empty body means the default text, so a message without a body cannot be asked for here.
    text += body.isEmpty() ? "Body of message " + QByteArray::number(n) + ".\r\nSecond line.\r\n" : body;
    return text;
}

std::unique_ptr<TmsMessage> SampleMessage(int n, const QByteArray& extraHeaders, const QByteArray& body)
{
    return ParseMessage(SampleMessageText(n, extraHeaders, body));
}

QByteArray GeneratedMailbox(int count, int firstNumber)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const int n = firstNumber + i;
        out += "From anna@example.org Mon, 2 Mar 2026 10:10:00 +0100\r\n";
        out += "From: Anna Sender <anna@example.org>\r\nTo: <bob@example.org>\r\n";
        out += "Subject: Generated " + QByteArray::number(n) + "\r\n";
        out += "Date: Mon, 2 Mar 2026 10:10:00 +0100\r\n";
        out += "Message-ID: <g" + QByteArray::number(n) + "@example.org>\r\n";
        // Status letters follow from the number: 1 gives R, 3 gives U, 5 gives RW and 15 gives UW.
        out += "X-Tavo-Status: " + QByteArray(n % 3 ? "R" : "U") + (n % 5 ? "" : "W") + "\r\n";
        out += "Content-Type: text/plain\r\n\r\n";
        // Bodies have one to seven lines: message 7 has one, message 6 has seven. Different
        // lengths make wrong offsets show up.
        for (int line = 0; line < 1 + n % 7; ++line)
            out += "Line " + QByteArray::number(line) + " of generated message " + QByteArray::number(n) + "\r\n";
    }
    return out;
}

QByteArrayList CutMessages(const QByteArray& text)
{
    QByteArrayList messages;
    qsizetype start = text.startsWith("From ") ? 0 : text.indexOf("\r\nFrom ");
    if (start > 0)
        start += 2;
    while (start >= 0 && start < text.size()) {
        const qsizetype next = text.indexOf("\r\nFrom ", start);
        // The CR LF before the next "From " stays with the message it ends. In "From a\r\nFrom b"
        // the break is at 6, so the first piece has 8 bytes and the second starts at 8.
        messages << text.mid(start, next < 0 ? -1 : next + 2 - start);
        start = next < 0 ? -1 : next + 2;
    }
    return messages;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened and an empty one both give empty data.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray RunPython(const QString& script, const QStringList& args, bool* ok)
{
    QProcess p;
    // The arguments go to the process directly, without a shell, so they need no quoting; the
    // script finds the first one in sys.argv[1].
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    // A script that has not ended after two minutes counts as failed.
    const bool finished = p.waitForFinished(120000);
    *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return *ok ? p.readAllStandardOutput() : p.readAllStandardError();
}
