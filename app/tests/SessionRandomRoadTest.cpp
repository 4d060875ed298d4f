// Two sessions of the program, made alike, each send one message with an
// attachment: the MIME boundaries they draw differ, as each process seeds
// its random source at start from a source of its own.
#include "ProgramRunFixture.h"

#include "compose/tests/support/SmtpDeliveries.h"
#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailboxLevel.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Prepares two homes in the same way, each with a sending account and one message in Out, then
// runs the program once on each and compares the boundaries in what the SMTP peer received. Both
// homes send through the same peer, so its running delivery count is what tells the two messages
// apart. PrepareHome has to finish for a home before the sending run on it, since the program
// reads the accounts and the mail from disk.
class SessionRandomRoad : public TProgramRunFixture<::testing::Test> {
protected:
    // A first start, one account sending through the peer, one message with
    // an attachment in Out.
    void PrepareHome(const QString& home) const
    {
        ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q")}, home));
        const QString data = home + QStringLiteral("/.local/share/Sorla/");
        // The data root is pointed at the home in hand on every call, so the second call does not
        // go on with the first home's folder.
        DataPaths::SetDataRoot(data);
        TtwAccounts accounts(data + QStringLiteral("accounts.ini"));
        ASSERT_TRUE(accounts.LoadAccounts());
        auto added = std::make_unique<TtwAccount>();
        added->Name = QStringLiteral("Road");
        added->SMTP = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
        added->Modified = true;
        ASSERT_TRUE(accounts.Add(std::move(added)));
        ASSERT_TRUE(accounts.SaveAccounts());

        const QString attached = home + QStringLiteral("/notes.txt");
        QFile file(attached);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes\r\n");
        // Closing writes the buffered text out, so the file is complete before the message takes
        // it as an attachment.
        file.close();
        TPlainFolderLevel level(data + QStringLiteral("Mail"));
        TtwMailbox out(&level, stLocal, mtOut, QStringLiteral("Out"));
        ASSERT_TRUE(out.EnsureIndexLoaded());
        TmsMessage m;
        m.Sender.Address = QStringLiteral("me@sorla.test");
        m.Subject = QStringLiteral("with notes");
        m.Recipients.AddAddress(QStringLiteral("you@sorla.test"), QString());
        m.Body = {"see the notes"};
        m.Attachments().AddFile(attached);
        // The name here must match the account added above, which holds the peer's SMTP address.
        m.Headers.append("X-Account: Road");
        SetHeaderField(m.Headers, QStringLiteral("Status"), QStringLiteral("Q"));
        ASSERT_TRUE(out.AddMessage(&m, false, false));
        // The program that sends the message is started later and reads the folder from disk, so
        // the index is saved here.
        ASSERT_TRUE(out.SaveIndex());
    }

    static QString BoundaryOf(const QByteArray& data)
    {
        // Group 1 is the text between the quotes of the first match: boundary="abc" gives abc.
        // Without a match the result is an empty string.
        static const QRegularExpression boundary(QStringLiteral("boundary=\"([^\"]+)\""));
        return boundary.match(QString::fromLatin1(data)).captured(1);
    }

    QTemporaryDir Other;
};

TEST_F(SessionRandomRoad, TwoSessionsDrawDifferentBoundaries)
{
    // A fatal assertion inside PrepareHome only leaves that method; the wrapper makes the test
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(PrepareHome(Home.path()));
    ASSERT_NO_FATAL_FAILURE(PrepareHome(Other.path()));
    // The peer may have taken mail from earlier tests, so deliveries are numbered from this count:
    // with 3 before, the two sessions' messages are 4 and 5.
    const int before = SmtpDelivered();
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/s"), QStringLiteral("/q")}));
    ASSERT_NO_FATAL_FAILURE(
        RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/s"), QStringLiteral("/q")}, Other.path()));
    ASSERT_EQ(SmtpDelivered(), before + 2);
    const QString first = BoundaryOf(SmtpDeliveredData(before + 1, nullptr));
    const QString second = BoundaryOf(SmtpDeliveredData(before + 2, nullptr));
    // Checked before the comparison, because one missing boundary and one real one would also
    // count as different.
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second) << "both sessions drew " << first.toStdString();
}
