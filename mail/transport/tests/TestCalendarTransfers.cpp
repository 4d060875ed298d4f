// Calendar transfers against the FTP peer (plain and TLS) and the HTTP peer:
// publishing into a folder, reading a calendar's files by their base name,
// and local files that stay as they were when a read is not whole.
#include "OnlineTestSupport.h"
#include "mail/transport/tests/support/TPeers.h"

#include "foundation/CScopedBinding.h"
#include "mail/transport/CTransferThread.h"
#include "mail/transport/CmsConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers true to DebugLog, so the transfer code passes its debug lines on; they are kept here and
// searched later for the login and logout entries and for the password, which must not be among
// them.
class TDebugHost final : public TQuietNetworkHost {
public:
    QStringList DebugLines;
    bool DebugLog() const override { return true; }
    void AddDebugLines(const QStringList& lines) override { DebugLines << lines; }
};

// A file that cannot be opened reads as "<missing>", which a failing comparison shows apart from
// an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folder first, so a path such as copy/Mine.dat works in a fresh directory. The
// ASSERT leaves this function only; the calling test carries on after a failure.
void Write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The directory on disk behind the FTP peer's paths. Tests place and inspect remote files here
// directly, so what they compare does not pass through the transfer code under test.
QString FtpHome() { return TPeers::Instance().Ftp().Value(QStringLiteral("dir")) + QStringLiteral("/home"); }
QString HttpFiles() { return TPeers::Instance().Http().Value(QStringLiteral("dir")) + QStringLiteral("/files"); }

class CalendarTransfers : public ::testing::Test {
protected:
    // The extra CA file is static state of TmsConnection, so each test sets it afresh and TearDown
    // clears it; otherwise a test that changes it would affect the next one.
    void SetUp() override { TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile()); }
    void TearDown() override { TmsConnection::SetExtraCaFile(QString()); }

    QString Local(const QString& name) const { return Dir.filePath(name); }
    QString FtpHost(bool ssl) const
    {
        return QStringLiteral("localhost:%1").arg(TPeers::Instance().Ftp().Port(QString::fromLatin1(ssl ? "ftps" : "ftp")));
    }

    // Runs the thread to its end; true when OnTransferDone ran exactly once.
    template <typename Thread>
    bool Run(const QStringList& files, const QString& host, const QString& remote, bool ssl,
             const std::function<void(Thread&)>& before = {}, const std::function<void(Thread&)>& after = {})
    {
        // Counts the completion callbacks instead of noting just one, so that a second call makes
        // Run return false.
        int done = 0;
        auto* thread = new Thread(files, host, QString::fromLatin1(kPeerUser), QString::fromLatin1(kPeerPassword), remote,
                                  ssl, [&](TTransferThread&) { ++done; });
        // Settings such as Publishing have to be in place before Start, when the transfer may
        // begin to read them.
        if (before)
            before(*thread);
        thread->Start();
        if (after)
            after(*thread);
        // A true result means that the thread finished, not that the transfer succeeded: the tests
        // for missing files and refused certificates expect true as well.
        const bool ended = TOnlineWorld::RunUntil([&] { return done > 0; }, 60000);
        // This condition is never met, so the wait lasts its full 50 ms and gives a surplus
        // callback time to arrive and be counted.
        TOnlineWorld::RunUntil([] { return false; }, 50);
        return ended && done == 1;
    }
    QString Log() const { return Host.Log.join(u'\n'); }

    QTemporaryDir Dir;
    TDebugHost Host;
    TRecordingTasks Tasks;
    // The bindings are declared after Host and Tasks and so are destroyed before them; the
    // pointers they hold do not outlive their objects.
    TScopedBinding<SetNetworkHost> BoundHost {&Host};
    TScopedBinding<SetProgressTasks> BoundTasks {&Tasks};
};

} // namespace

TEST_F(CalendarTransfers, PublishesIntoAFolderAndReadsBackOverPlainAndTlsFtp)
{
    for (const bool ssl : {false, true}) {
        SCOPED_TRACE(ssl ? "TLS" : "plain");
        const QString folder = ssl ? QStringLiteral("shared-tls") : QStringLiteral("shared");
        QDir().mkpath(FtpHome() + u'/' + folder);
        // The content is "records 0" in the plain round and "records 1" in the TLS round, so
        // neither can pass on the other's data.
        Write(Local(QStringLiteral("Calendar.dat")), "records " + QByteArray::number(ssl));
        Write(Local(QStringLiteral("Calendar.ics")), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        const QStringList files = {Local(QStringLiteral("Calendar.dat")), Local(QStringLiteral("Calendar.ics"))};
        // When publishing, the remote argument names a folder and the files arrive in it under
        // their local names.
        ASSERT_TRUE(Run<TFTPThread>(files, FtpHost(ssl), folder, ssl, [](TFTPThread& t) { t.Publishing = true; }));
        EXPECT_EQ(ReadAll(FtpHome() + u'/' + folder + QStringLiteral("/Calendar.dat")), "records " + QByteArray::number(ssl));
        EXPECT_EQ(ReadAll(FtpHome() + u'/' + folder + QStringLiteral("/Calendar.ics")), ReadAll(files[1]));

        // The local base name Mine differs from the remote one, Calendar. Calendar.xyz is read as
        // Calendar.dat for Mine.dat and as Calendar.ics for Mine.ics.
        const QStringList copies = {Local(QStringLiteral("copy/Mine.dat")), Local(QStringLiteral("copy/Mine.ics"))};
        // The old content makes a read that wrote nothing visible.
        Write(copies[0], "old");
        Write(copies[1], "old");
        ASSERT_TRUE(Run<TFTPThread>(copies, FtpHost(ssl), folder + QStringLiteral("/Calendar.xyz"), ssl));
        EXPECT_EQ(ReadAll(copies[0]), ReadAll(files[0])) << "the base name's extension gives way to the local file's";
        EXPECT_EQ(ReadAll(copies[1]), ReadAll(files[1]));
    }
    // On a string list, contains compares whole entries, so the leading space counts. The password
    // check below joins the lines first, to find it inside a longer line too.
    EXPECT_TRUE(Host.DebugLines.contains(QStringLiteral(" LOGIN")));
    EXPECT_TRUE(Host.DebugLines.contains(QStringLiteral(" LOGOUT")));
    EXPECT_FALSE(Host.DebugLines.join(u'\n').contains(QString::fromLatin1(kPeerPassword)));
    EXPECT_TRUE(Log().contains(QStringLiteral("Connecting to FTP...")));
    for (const TRecordingTasks::TRow& row : Tasks.Rows)
        EXPECT_EQ(row.Ends, 1) << "every row ends once";
}

TEST_F(CalendarTransfers, AMissingOrRefusedFileKeepsTheLocalCopy)
{
    // Cal.dat is the one file put into this folder; the read of Cal.ics has to fail while the
    // other succeeds.
    QDir().mkpath(FtpHome() + QStringLiteral("/half"));
    Write(FtpHome() + QStringLiteral("/half/Cal.dat"), "remote records");
    const QStringList files = {Local(QStringLiteral("Cal.dat")), Local(QStringLiteral("Cal.ics"))};
    Write(files[0], "local records");
    Write(files[1], "local ics");
    ASSERT_TRUE(Run<TFTPThread>(files, FtpHost(false), QStringLiteral("half/Cal"), false));
    EXPECT_EQ(ReadAll(files[0]), "remote records");
    EXPECT_EQ(ReadAll(files[1]), "local ics") << "one missing file leaves its local copy";

    Write(HttpFiles() + QStringLiteral("/web.dat"), "web records");
    // Puts the local text back, so that "web records" below can come from the HTTP read alone.
    Write(files[0], "local records");
    // The address ends in web.ics, yet the first local file is a .dat and so receives web.dat. No
    // web.ics is created, which makes the second request the 404.
    const QString address =
        QStringLiteral("http://127.0.0.1:%1/files/web.ics").arg(TPeers::Instance().Http().Port(QStringLiteral("http")));
    // The host argument stays empty for HTTP, since the address in the remote argument carries
    // host and port.
    ASSERT_TRUE(Run<TTransferHTTPThread>(files, QString(), address, false));
    EXPECT_EQ(ReadAll(files[0]), "web records");
    EXPECT_EQ(ReadAll(files[1]), "local ics") << "a 404 page is not written over the calendar";
    EXPECT_TRUE(Log().contains(QStringLiteral("404")));
}

TEST_F(CalendarTransfers, HttpsIsVerifiedAndOtherSchemesTransferNothing)
{
    Write(HttpFiles() + QStringLiteral("/secure.dat"), "secure records");
    const QStringList files = {Local(QStringLiteral("S.dat"))};
    // The ssl argument below is false; TLS comes from the https scheme of the address.
    const QString address =
        QStringLiteral("https://localhost:%1/files/secure.dat").arg(TPeers::Instance().Http().Port(QStringLiteral("https")));
    ASSERT_TRUE(Run<TTransferHTTPThread>(files, QString(), address, false));
    EXPECT_EQ(ReadAll(files[0]), "secure records");

    // The address stays the same and just the peers' CA is taken away, so the difference in
    // outcome is down to the certificate check.
    TmsConnection::SetExtraCaFile(QString());
    Write(files[0], "kept");
    ASSERT_TRUE(Run<TTransferHTTPThread>(files, QString(), address, false));
    EXPECT_EQ(ReadAll(files[0]), "kept") << "a certificate nobody vouches for is refused";

    // The rows of the earlier transfers are still in the list, hence the comparison with a count
    // taken beforehand.
    const int rows = int(Tasks.Rows.size());
    ASSERT_TRUE(Run<TTransferHTTPThread>(files, QString(), QStringLiteral("gopher://localhost/files/secure.dat"), false));
    EXPECT_EQ(ReadAll(files[0]), "kept");
    // An unsupported scheme still gets its row and its completion callback, but the row never
    // shows a text.
    EXPECT_EQ(Tasks.Rows.size(), rows + 1);
    EXPECT_TRUE(Tasks.Rows.back().Texts.isEmpty()) << "nothing was tried";
}

TEST_F(CalendarTransfers, AStoppedRowLogsOperationCanceled)
{
    const QStringList files = {Local(QStringLiteral("C.dat"))};
    Write(files[0], "kept");
    // Ending the row straight after Start stands for the user stopping the transfer. The
    // completion callback must still come once, or Run returns false.
    ASSERT_TRUE(Run<TFTPThread>(files, FtpHost(false), QStringLiteral("shared/Calendar"), false,
                                {}, [this](TFTPThread& t) { Tasks.EndTask(t.TaskRow); }));
    EXPECT_TRUE(Log().contains(QStringLiteral("Operation canceled."))) << Log().toStdString();
    EXPECT_EQ(ReadAll(files[0]), "kept");
}
