/*
 * Turns a password into a storable salted hash and checks a typed password against one. Both
 * directions go through Derive: hashing feeds it a fresh random salt, checking feeds it the salt
 * and round count read back from the string, so equal passwords give equal bytes. Failures come
 * back as an empty string or false.
 */
#include "shell/CPrivacyPassword.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// Written into each new hash. Checks use the stored count, so raising this leaves older hashes
// valid.
constexpr int kIterations = 600000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Stored hashes with more rounds than this are refused rather than run.
constexpr int kMaxIterations = 10000000;

// Empty when OpenSSL fails, otherwise exactly kHashBytes long.
QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray out(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

} // namespace

QString HashPrivacyPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        return {};
    const QByteArray hash = Derive(password, salt, kIterations);
    if (hash.isEmpty())
        return {};
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(hash.toHex())}
        .join(QLatin1Char('$'));
}

bool PrivacyPasswordMatches(const QString& hash, const QString& password)
{
    const QStringList parts = hash.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray actual = Derive(password, salt, iterations);
    // The size test comes first: a failed Derive is empty, and comparing 32 bytes of it would read
    // past its end.
    return actual.size() == expected.size() && CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(kHashBytes)) == 0;
}
