// A server certificate the checks refuse, on the check and the send queue:
// nothing is fetched or sent, the program's host hears of it once per road
// with the certificate's fingerprint, and once the account trusts that
// fingerprint the same road goes through.
#include "CheckMailFixture.h"

#include "mail/transport/CmsConnection.h"

#include <QCoreApplication>

namespace {

class TRefusalHost final : public TQuietNetworkHost {
public:
    QStringList Accounts;
    QString Fingerprint;
    void CertificateRefused(const QString& account, const QString& fingerprint, const QString&) override
    {
        Accounts << account;
        Fingerprint = fingerprint;
    }
};

} // namespace

TEST_F(CheckMail, ARefusedCertificateFetchesNothingUntilItIsTrusted)
{
    TRefusalHost refusals;
    TScopedBinding<SetNetworkHost> bound(&refusals);
    // The peers' own CA is not known here.
    TmsConnection::SetExtraCaFile(QString());
    UseImap();
    World.Account().SSLIn = 2;
    ASSERT_NO_FATAL_FAILURE(Put(1, "From: a@example.org\r\nSubject: behind a strange certificate\r\n\r\nbody\r\n"));
    World.RunCheck();
    QCoreApplication::processEvents();
    EXPECT_TRUE(World.LastFailed);
    EXPECT_EQ(refusals.Accounts, QStringList{World.Account().Name});
    ASSERT_FALSE(refusals.Fingerprint.isEmpty());
    EXPECT_TRUE(World.StoredMessages().isEmpty());

    World.Account().TrustedCertSHA256 = refusals.Fingerprint;
    World.RunCheck();
    QCoreApplication::processEvents();
    EXPECT_EQ(World.StoredMessages().size(), 1);
    EXPECT_EQ(refusals.Accounts.size(), 1) << "a trusted certificate is not reported";
}
