// The mail check against a Dovecot of its own: messages put into its
// Maildir, the check world, and what the server still holds.
#pragma once
#include "CheckTestSupport.h"
#include "IMAPPeers.h"
#include "mail/transport/tests/support/TPeers.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CmsPOPClient.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

// The time is UTC to match the fixed +0000, and the C locale keeps day and month names English
// whatever the machine's language is.
inline QByteArray DateHeader(double daysAgo)
{
    // Fractions work: 0.5 goes back 43200 seconds. The cast drops what is left below a second.
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(qint64(-daysAgo * 86400));
    return "Date: " + QLocale::c().toString(at, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " +0000\r\n";
}

// extra is spliced in before the blank line that ends the headers, so it must be whole header
// lines, each with its CRLF. The body opens with a lone dot and a line starting with two dots,
// which POP3 has to escape on the wire and restore.
inline QByteArray FixtureMessage(int n, const QByteArray& extra = {}, int bodyLines = 20)
{
    QByteArray text = "From: Sender " + QByteArray::number(n) + " <s" + QByteArray::number(n) +
                      "@sorla.test>\r\nTo: b@sorla.test\r\nSubject: check " + QByteArray::number(n) +
                      "\r\nMessage-Id: <check" + QByteArray::number(n) + "@sorla.test>\r\n" + extra +
                      "\r\n.\r\n..two\r\nbody \xc3\xa4 line\r\n";
    for (int i = 0; i < bodyLines; ++i)
        text += "filler line " + QByteArray::number(i) + "\r\n";
    return text;
}

inline std::unique_ptr<TmsMessage> Parsed(const QByteArray& text)
{
    auto message = std::make_unique<TmsMessage>();
    QBuffer buffer;
    // setData has no effect on an open buffer, so it comes before open.
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    message->LoadFromStream(buffer);
    return message;
}

// What the message says, as the message model reads it (a message without
// a Date is given one when it is filed).
inline QStringList ContentOf(const QByteArray& text)
{
    const auto m = Parsed(text);
    QStringList out{m->Subject, m->Sender.Name, m->Sender.Address,
                    GetHeaderField(m->Headers, QStringLiteral("Message-Id"))};
    for (int n = 0; n < m->Recipients.Count(); ++n)
        out << m->Recipients[n]->Address;
    out << QString::fromUtf8(m->Body.join("\n"));
    return out;
}

class CheckMail : public TDovecotTest {
protected:
    void SetUp() override
    {
        // World is a member and already built here; only the account's server and login remain to
        // be filled in.
        TPeerTest::SetUp();
        Maildir = EmptyMaildir();
        TtwAccount& a = World.Account();
        a.POPServer = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QStringLiteral("pop3")));
        a.POPUser = QString::fromLatin1(kPeerUser);
        a.POPPass = QString::fromLatin1(kPeerPassword);
    }

    void Put(int n, const QByteArray& text)
    {
        // Dovecot remembers sizes by file name: every file gets a new one.
        static int serial = 0;
        // Serial 1 and n 7 give 180000001007.M1P1.sorla. The serial is static, so it runs on
        // across the tests of one process.
        QFile file(Maildir + QStringLiteral("/new/18000%1%2.M1P1.sorla").arg(++serial, 4, 10, QLatin1Char('0')).arg(n, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Logs in afresh on each call, so the count is what the server holds now and not what a check
    // remembered.
    int ServerCount()
    {
        TmsPOPClient pop;
        pop.SetHost(QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QStringLiteral("pop3"))));
        pop.UserName = QString::fromLatin1(kPeerUser);
        pop.Password = QString::fromLatin1(kPeerPassword);
        pop.Login();
        const int count = pop.TotalMessages;
        pop.Logout();
        return count;
    }

    // To be called before RunCheck. User and password stay as SetUp left them, since both
    // protocols are served for the same peer user.
    void UseImap()
    {
        World.Account().Protocol = apIMAP4;
        World.Account().POPServer = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QStringLiteral("imap")));
    }

    // Counts the items in memory as they are; unlike StoredMessages it does not load the index
    // first.
    int LiveServerItems()
    {
        int n = 0;
        for (TIndexItem* item : World.ServerFolder->Items)
            n += item->Deleted ? 0 : 1;
        return n;
    }

    QString Maildir;
    TCheckWorld World;
};

