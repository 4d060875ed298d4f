// The FTP client against pyftpdlib, plain and with AUTH TLS.
#include "mail/transport/tests/support/TPeers.h"

#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsFTPClient.h"

#include <QBuffer>
#include <QFile>
#include <QJsonObject>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Collects what a text-mode or line-based transfer would alter: a line with a lone dot, a line
// starting with dots, a bare LF and all 256 byte values. The size is 40 + 256 + 40000 = 40296
// bytes.
QByteArray Calendar(int seed)
{
    QByteArray data = "BEGIN:VCALENDAR\r\n.\r\n..dot line\r\nlone LF\n";
    for (int i = 0; i < 256; ++i)
        data += char(i);
    // The seed sets the step between bytes, so files with different seeds differ: byte 1 of this
    // part is 3 for seed 3 and 4 for seed 4.
    for (int i = 0; i < 40000; ++i)
        data += char((i * seed) & 0xff);
    return data;
}

// The server's home directory as a local path, which lets tests place files there or inspect them
// without going through FTP.
QString Home()
{
    return TPeers::Instance().Ftp().Value(QStringLiteral("dir")) + QStringLiteral("/home");
}

class FtpClient : public ::testing::Test {
protected:
    // The CA file is set on the TmsConnection class and not on one client, so it applies beyond
    // this test; TearDown clears it again to keep it from later tests.
    void SetUp() override { TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile()); }
    void TearDown() override { TmsConnection::SetExtraCaFile(QString()); }

    // Fills in the settings without connecting. Call it before Login; a test that needs a
    // different value, such as a wrong password, overwrites it in between.
    static void Prepare(TmsFTPClient& ftp, bool ssl, bool epsv)
    {
        const char* key = ssl ? "ftps" : "ftp";
        ftp.SetHost(QStringLiteral("localhost:%1").arg(TPeers::Instance().Ftp().Port(QString::fromLatin1(key))));
        ftp.UserName = QString::fromLatin1(kPeerUser);
        ftp.Password = QString::fromLatin1(kPeerPassword);
        ftp.UseSSL = ssl;
        ftp.UseEPSV = epsv;
        ftp.SetTimeOut(20);
    }
};

struct Mode {
    bool Ssl;
    bool Epsv;
    const char* Name;
};

const Mode kModes[] = {
    {false, true, "plain, EPSV"},
    {false, false, "plain, PASV"},
    {true, true, "TLS, EPSV"},
    {true, false, "TLS, PASV"},
};

TEST_F(FtpClient, PublishAndReadBack)
{
    // The seed runs on through all modes and the name is taken before it is raised: the first mode
    // uses calendar-3 with seeds 3 and 4, the next calendar-5 with 5 and 6. A file left by an
    // earlier mode therefore cannot pass for the current one.
    int seed = 3;
    for (const Mode& mode : kModes) {
        const QString base = QStringLiteral("calendar-%1").arg(seed);
        const QByteArray dat = Calendar(seed++);
        const QByteArray ics = Calendar(seed++);
        TmsFTPClient ftp;
        Prepare(ftp, mode.Ssl, mode.Epsv);
        QList<int> percents;
        ftp.OnTransferProgress = [&](TmsSocket*, int perc, int, int) { percents << perc; };
        ftp.Login();
        EXPECT_EQ(ftp.IsTls(), mode.Ssl) << mode.Name;
        for (const auto& [extension, data] : {std::pair {".dat", dat}, std::pair {".ics", ics}}) {
            QBuffer source;
            source.setData(data);
            // The buffer must be open for reading before Put takes the data from it.
            source.open(QIODevice::ReadOnly);
            ftp.Put(source, base + QLatin1String(extension));
            if (mode.Ssl) {
                // Asked after the transfer, since the data connection belongs to it. Over TLS that
                // connection must resume an existing session instead of negotiating a new one.
                EXPECT_TRUE(ftp.DataSessionReused()) << mode.Name;
            }
        }
        // Checked before the downloads start, so the last value comes from an upload.
        EXPECT_EQ(percents.last(), 100) << mode.Name;
        QBuffer datBack;
        datBack.open(QIODevice::ReadWrite);
        ftp.Get(base + QStringLiteral(".dat"), datBack);
        QBuffer icsBack;
        icsBack.open(QIODevice::ReadWrite);
        ftp.Get(base + QStringLiteral(".ics"), icsBack);
        if (mode.Ssl) {
            EXPECT_TRUE(ftp.DataSessionReused()) << mode.Name;
        }
        ftp.Quit();
        EXPECT_EQ(datBack.data(), dat) << mode.Name;
        EXPECT_EQ(icsBack.data(), ics) << mode.Name;
        // The file is also read straight from the server's disk. If Put changed the bytes and Get
        // changed them back, the comparison of the downloads above would not notice.
        QFile stored(Home() + QLatin1Char('/') + base + QStringLiteral(".ics"));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << mode.Name;
        EXPECT_EQ(stored.readAll(), ics) << mode.Name << ": the server holds the bytes sent";
    }
}

TEST_F(FtpClient, MissingRemoteFileRaisesTheReply)
{
    for (const Mode& mode : kModes) {
        TmsFTPClient ftp;
        Prepare(ftp, mode.Ssl, mode.Epsv);
        ftp.Login();
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        try {
            ftp.Get(QStringLiteral("no-such-calendar.ics"), target);
            ADD_FAILURE() << mode.Name << ": a missing file was read";
        } catch (const EmsServerError& e) {
            // The exception carries the server's reply with its code in front. The space after 550
            // marks the last line of a reply, where a hyphen would announce more lines.
            EXPECT_TRUE(e.Message().startsWith(QLatin1String("550 "))) << e.what();
        }
        // The control connection is still usable after the refusal.
        QBuffer source;
        source.setData("after");
        source.open(QIODevice::ReadOnly);
        ftp.Put(source, QStringLiteral("after-refusal.dat"));
        ftp.Quit();
    }
}

TEST_F(FtpClient, WrongPasswordRaisesTheReply)
{
    TmsFTPClient ftp;
    Prepare(ftp, true, true);
    // Replaces the password that Prepare has set; the server refuses it during Login.
    ftp.Password = QStringLiteral("wrong");
    try {
        ftp.Login();
        ADD_FAILURE() << "a wrong password logged in";
    } catch (const EmsServerError& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("530 "))) << e.what();
    }
}

TEST_F(FtpClient, PasswordNeverReachesTheLog)
{
    TmsFTPClient ftp;
    // Uses the plain connection, where the password itself goes over the control channel as a
    // command.
    Prepare(ftp, false, true);
    ftp.ProtocolLog = QStringLiteral("kept");
    ftp.Login();
    ftp.Quit();
    QStringList log;
    ftp.GetProtocolLog(log);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QLatin1String(kPeerPassword)));
    EXPECT_TRUE(log.contains(QStringLiteral("TYPE I")));
}

TEST_F(FtpClient, DownloadCanceledFromAnotherThread)
{
    // The 20 MiB file is written directly into the server's home, so no upload is needed first.
    QFile big(Home() + QStringLiteral("/big.dat"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    const QByteArray block(1024 * 1024, 'b');
    for (int i = 0; i < 20; ++i)
        big.write(block);
    big.close();
    for (bool ssl : {false, true}) {
        TmsFTPClient ftp;
        Prepare(ftp, ssl, true);
        ftp.Login();
        // The two flags form a handshake: started tells the canceling thread that the download is
        // under way, canceled tells the waiting handler that Cancel has returned.
        std::atomic<bool> started {false};
        std::atomic<bool> canceled {false};
        // The transfer waits at its first megabyte until the other thread's
        // cancel is in: on a busy machine it would otherwise end first.
        ftp.OnTransferProgress = [&](TmsSocket*, int, int bytes, int) {
            // Reports up to and including 1048576 bytes pass through; the first one above that
            // stops here. Once started is set, later reports return at once, so the wait happens a
            // single time.
            if (bytes <= 1024 * 1024 || started)
                return;
            started = true;
            while (!canceled)
                std::this_thread::yield();
        };
        std::thread canceler([&] {
            while (!started)
                std::this_thread::yield();
            // Cancel must come before the flag: the handler returns to the transfer as soon as
            // canceled is true, and by then the cancel has to be in place.
            ftp.Cancel();
            canceled = true;
        });
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        try {
            ftp.Get(QStringLiteral("big.dat"), target);
            ADD_FAILURE() << "the canceled download completed";
        } catch (const EmsCanceledError& e) {
            EXPECT_STREQ(e.what(), "Operation has been canceled");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // Releases the other thread if Get ended before its first megabyte, for example with an
        // error. Without this the join below would wait forever.
        started = true;
        canceler.join();
        EXPECT_LT(target.size(), 20 * 1024 * 1024);
    }
}

// A script step in which the peer sends the text. Latin-1 maps each byte to one character, so
// bytes above 127 survive the way through the string.
QJsonObject Send(const QByteArray& text)
{
    return QJsonObject {{QStringLiteral("send"), QString::fromLatin1(text)}};
}

// A script step in which the peer waits for one line from the client, which here means one FTP
// command.
QJsonObject Expect()
{
    return QJsonObject {{QStringLiteral("expect"), 1}};
}

// Faults no real server shows on demand: EPSV refused, a PASV reply naming a
// foreign host, and a final reply that is no success.
TEST(FtpClientScripted, PasvFallbackAndFinalReply)
{
    // One data peer, created outside the loop, serves both cases, so its port can be put into the
    // PASV reply once.
    TPeer data = TPeers::Instance().Responder({Send("0123456789")});
    const int port = data.Port(QStringLiteral("port"));
    // PASV gives the port as two numbers, high byte first: port 50000 becomes 195,80, since 195 *
    // 256 + 80 = 50000.
    const QByteArray pasv = "227 Entering Passive Mode (10,9,8,7," + QByteArray::number(port / 256) + ','
                            + QByteArray::number(port % 256) + ")\r\n";
    struct FinalCase {
        QByteArray Reply;
        bool Completes;
    } const cases[] = {{"226 Transfer complete.\r\n", true}, {"426 Connection closed; transfer aborted.\r\n", false}};
    for (const auto& c : cases) {
        // Each Expect stands for one command, in the order USER, PASS, TYPE, EPSV, PASV, RETR,
        // QUIT, and is followed by its reply. A client that sends one command more or less gets
        // out of step with the script. The greeting has two lines, so the client must read on past
        // "220-" to "220 ".
        TPeer control = TPeers::Instance().Responder(
            {Send("220-Welcome\r\n220 ready\r\n"), Expect(), Send("331 Password required\r\n"), Expect(),
             Send("230 Logged in\r\n"), Expect(), Send("200 Type set to I\r\n"), Expect(),
             Send("500 EPSV not understood\r\n"), Expect(), Send(pasv), Expect(),
             Send("150 Opening BINARY mode data connection (10 bytes)\r\n"), QJsonObject {{QStringLiteral("pause"), 0.3}},
             Send(c.Reply), Expect(), Send("221 Bye\r\n")});
        // UseEPSV is left at its default; the command list checked at the end shows that EPSV is
        // tried first.
        TmsFTPClient ftp;
        ftp.SetHost(QStringLiteral("127.0.0.1:%1").arg(control.Port(QStringLiteral("port"))));
        ftp.UserName = QStringLiteral("user");
        ftp.Password = QStringLiteral("pass");
        ftp.SetTimeOut(10);
        ftp.Login();
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        // The data peer sends the same ten bytes in both cases, so the final reply alone decides
        // whether Get succeeds.
        if (c.Completes) {
            ftp.Get(QStringLiteral("cal.ics"), target);
            EXPECT_EQ(target.data(), "0123456789") << "data from the control connection's address, not 10.9.8.7";
        } else {
            try {
                ftp.Get(QStringLiteral("cal.ics"), target);
                ADD_FAILURE() << "a transfer without 226 or 250 completed";
            } catch (const EmsServerError& e) {
                EXPECT_STREQ(e.what(), "426 Connection closed; transfer aborted.");
            }
        }
        ftp.Quit();
        // The peer's record of what the client sent. Only its beginning is compared, so the later
        // QUIT does not matter.
        QFile sent(control.Value(QStringLiteral("dir")) + QStringLiteral("/client-1.bin"));
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        EXPECT_TRUE(sent.readAll().startsWith("USER user\r\nPASS pass\r\nTYPE I\r\nEPSV\r\nPASV\r\nRETR cal.ics\r\n"));
    }
}

} // namespace
