/*
 * Enciphers a byte stream under a password as a header followed by AES-256-GCM blocks, and opens
 * such a stream again. PBKDF2 turns the password into a master key, and HKDF with a salt drawn for
 * each sealing turns that into the block key and the verifier key. TSealer writes the header when
 * constructed, then takes Write calls and one closing Finish; TOpener needs a successful Open
 * before Read. Both sides authenticate every block together with the whole header and a flag for
 * the last block, so header, block order and end of stream are checked along with the data.
 */
#include "foundation/CCryptEnvelope.h"

#include "foundation/CCryptError.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

namespace CryptEnvelope {

namespace {

constexpr char kMagic[4] = {'S', 'R', 'L', 'C'};
constexpr uint8_t kVersion = 2;
constexpr uint8_t kFlagVerifier = 1;
constexpr int kNoncePrefixSize = 8;
// Magic at 0, version at 4, flags at 5, iterations at 6, key salt at 10, then operation salt and
// nonce prefix. Open cuts the header at these same offsets, and the optional verifier follows.
constexpr int kFixedHeaderSize = 4 + 1 + 1 + 4 + kSaltSize + kSaltSize + kNoncePrefixSize;
// A hostile header must not make one open take minutes.
constexpr uint32_t kMaxIterations = 5000000;

// One text for both causes, as a failed tag does not show whether the key or the data was wrong.
const QString kDamaged = QStringLiteral("TCryptLib: wrong password or damaged data");

[[noreturn]] void Fail(const QString& text)
{
    throw ECryptLibError(text);
}

QByteArray Le32(uint32_t value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// Takes the 64 bytes of DeriveKeys and uses the second half as the HMAC key, so what is stored in
// the header is not computed from the AES half. Open reads this back as kTagSize bytes, so the 16
// here must stay equal to that.
QByteArray Verifier(const QByteArray& keys)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    static const char kVerify[] = "verify";
    HMAC(EVP_sha256(), keys.constData() + 32, 32, reinterpret_cast<const unsigned char*>(kVerify), 6, mac,
         &macLength);
    return QByteArray(reinterpret_cast<const char*>(mac), 16);
}

// The 8-byte prefix and the block number make 12 bytes; block 258 ends in 02 01 00 00. GCM must
// not use a nonce twice under one key, and a changed block order gives the wrong nonce and so a
// failed tag.
QByteArray Nonce(const QByteArray& prefix, uint32_t block)
{
    return QByteArray(prefix + Le32(block));
}

// Frees the context on every way out, also when Fail throws. It owns the pointer and must not be
// copied, or the context would be freed twice.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// Returns the enciphered bytes, as many as the input, followed by the tag; OpenSealed expects that
// layout.
QByteArray Seal(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const char* data,
                qsizetype count)
{
    CipherContext c;
    QByteArray out(count + kTagSize, Qt::Uninitialized);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int n = 0;
    int total = 0;
    // The order matters: the nonce length must be set before the key and nonce are given, and the
    // additional data, passed with a null output, must come before the text.
    bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, nonce.size(), nullptr) == 1
        && EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData())) == 1
        && EVP_EncryptUpdate(c.ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(aad.constData()),
                             static_cast<int>(aad.size())) == 1
        && EVP_EncryptUpdate(c.ctx, o, &n, reinterpret_cast<const unsigned char*>(data), static_cast<int>(count)) == 1;
    total = n;
    ok = ok && EVP_EncryptFinal_ex(c.ctx, o + total, &n) == 1;
    total += n;
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, o + total) == 1;
    if (!ok)
        Fail(QStringLiteral("TCryptLib: enciphering error"));
    return out;
}

// The sealed bytes must number at least kTagSize, or count turns negative; OpenNextBlock checks
// this. On false, plain may already hold deciphered but unproven bytes and must not be used.
bool OpenSealed(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& sealed,
                QByteArray& plain)
{
    const qsizetype count = sealed.size() - kTagSize;
    CipherContext c;
    plain.resize(count);
    auto* o = reinterpret_cast<unsigned char*>(plain.data());
    int n = 0;
    QByteArray tag = sealed.right(kTagSize);
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, nonce.size(), nullptr) == 1
        && EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData())) == 1
        && EVP_DecryptUpdate(c.ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(aad.constData()),
                             static_cast<int>(aad.size())) == 1
        && EVP_DecryptUpdate(c.ctx, o, &n, reinterpret_cast<const unsigned char*>(sealed.constData()),
                             static_cast<int>(count)) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1;
    int last = 0;
    // The final step is where the tag is compared; until it succeeds the output proves nothing.
    return ok && EVP_DecryptFinal_ex(c.ctx, o + n, &last) == 1;
}

// Despite the name, the result is shorter when the source ends early, so callers must check its
// size.
QByteArray ReadExactly(const CryptCompression::Source& source, qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < count) {
        qsizetype n = source(bytes.data() + done, count - done);
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

} // namespace

QByteArray RandomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        Fail(QStringLiteral("TCryptLib: no random bytes"));
    return bytes;
}

// The two key numbers are part of the salt, so a change in either gives another master key just as
// another password does. Results are kept for the rest of the run, which spares later streams with
// the same password, salt and count the slow derivation.
QByteArray MasterKey(const TKeyParams& params, uint32_t iterations)
{
    static QMutex mutex;
    static QHash<QByteArray, QByteArray> cache;
    const QByteArray password = params.Password.toUtf8();
    const QByteArray salt = params.KeySalt + Le32(static_cast<uint32_t>(params.MultKey))
        + Le32(static_cast<uint32_t>(params.AddKey));
    // The cache is keyed by a digest, so no password stays in it.
    const QByteArray cacheKey = QCryptographicHash::hash(QByteArray(password + '\0' + salt + Le32(iterations)),
                                                         QCryptographicHash::Sha256);
    // Held during the derivation as well: a second thread wanting the same key waits and then
    // finds it instead of computing it again, but threads with other keys wait too.
    QMutexLocker lock(&mutex);
    auto found = cache.constFind(cacheKey);
    if (found != cache.constEnd())
        return *found;
    QByteArray key(32, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          static_cast<int>(iterations), EVP_sha256(), 32,
                          reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        Fail(QStringLiteral("TCryptLib: key derivation error"));
    cache.insert(cacheKey, key);
    return key;
}

// Gives 64 bytes: the first 32 are the AES key, the last 32 the key of the verifier. This step is
// fast, so a new salt can give each stream its own keys while the master key comes from the cache.
QByteArray DeriveKeys(const QByteArray& masterKey, const QByteArray& salt)
{
    QByteArray out(64, Qt::Uninitialized);
    size_t length = 64;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
    bool ok = ctx && EVP_PKEY_derive_init(ctx) > 0 && EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256()) > 0
        && EVP_PKEY_CTX_set1_hkdf_salt(ctx, reinterpret_cast<const unsigned char*>(salt.constData()),
                                       static_cast<int>(salt.size())) > 0
        && EVP_PKEY_CTX_set1_hkdf_key(ctx, reinterpret_cast<const unsigned char*>(masterKey.constData()),
                                      static_cast<int>(masterKey.size())) > 0
        && EVP_PKEY_derive(ctx, reinterpret_cast<unsigned char*>(out.data()), &length) > 0 && length == 64;
    EVP_PKEY_CTX_free(ctx);
    if (!ok)
        Fail(QStringLiteral("TCryptLib: key derivation error"));
    return out;
}

// ---- sealing ----

struct TSealer::Private {
    CryptCompression::Sink Sink;
    CryptCompression::BlockDone BlockDone;
    // Kept after it is written, because every block is authenticated against it.
    QByteArray Header;
    QByteArray AesKey;
    QByteArray NoncePrefix;
    // Text not yet sealed, at most one block.
    QByteArray Pending;
    uint32_t Block = 0;
};

TSealer::TSealer(const TKeyParams& params, bool withVerifier, CryptCompression::Sink sink,
                 CryptCompression::BlockDone blockDone)
    : d(std::make_unique<Private>())
{
    d->Sink = std::move(sink);
    d->BlockDone = std::move(blockDone);
    // The caller supplies the key salt; streams that share it also share the cached master key.
    if (params.KeySalt.size() != kSaltSize)
        Fail(QStringLiteral("TCryptLib: no key salt"));
    // Drawn for each sealer, so two streams under one password do not share an AES key.
    const QByteArray operationSalt = RandomBytes(kSaltSize);
    const QByteArray keys = DeriveKeys(MasterKey(params, kIterations), operationSalt);
    d->AesKey = keys.left(32);
    d->NoncePrefix = RandomBytes(kNoncePrefixSize);
    d->Header = QByteArray(kMagic, 4) + char(kVersion) + char(withVerifier ? kFlagVerifier : 0) + Le32(kIterations)
        + params.KeySalt + operationSalt + d->NoncePrefix;
    if (withVerifier)
        d->Header += Verifier(keys);
    // The header goes out before any block, so the sink must be ready when the sealer is
    // constructed, and an exception from it leaves the constructor.
    d->Sink(d->Header.constData(), d->Header.size());
    d->Pending.reserve(kBlockSize);
}

// Pending text is not sealed here. Without Finish the output has no block marked as last, and the
// opener refuses it at its end.
TSealer::~TSealer() = default;

void TSealer::Write(const char* data, qsizetype count)
{
    while (count > 0) {
        // A full block is sealed only once more data shows it is not the last.
        if (d->Pending.size() == kBlockSize)
            SealBlock(false);
        // Takes what still fits. With blocks of size B, writing 2B + 5 bytes at once seals two
        // blocks and leaves 5 bytes pending; writing exactly B leaves the full block for Finish.
        const qsizetype n = std::min<qsizetype>(count, kBlockSize - d->Pending.size());
        d->Pending.append(data, n);
        data += n;
        count -= n;
    }
}

// To be called once, after the last Write. It seals a block even when nothing is pending, so an
// empty input still has a last block that proves it is complete.
void TSealer::Finish()
{
    SealBlock(true);
}

void TSealer::SealBlock(bool last)
{
    // The additional data is the header plus one byte, 1 for the last block and 0 for others;
    // OpenNextBlock must build exactly the same bytes.
    const QByteArray sealed = Seal(d->AesKey, Nonce(d->NoncePrefix, d->Block), QByteArray(d->Header + char(last ? 1 : 0)),
                                   d->Pending.constData(), d->Pending.size());
    d->Sink(sealed.constData(), sealed.size());
    ++d->Block;
    d->Pending.clear();
    if (d->BlockDone)
        d->BlockDone();
}

// ---- opening ----

struct TOpener::Private {
    TKeyParams Params;
    CryptCompression::Source Source;
    CryptCompression::BlockDone BlockDone;
    QByteArray Header;
    QByteArray AesKey;
    QByteArray NoncePrefix;
    QByteArray Ahead;   // bytes read beyond the current block
    QByteArray Plain;   // the opened block not yet handed out
    qsizetype PlainPos = 0;
    uint32_t Block = 0;
    bool SawLast = false;
};

TOpener::TOpener(const TKeyParams& params, CryptCompression::Source source, CryptCompression::BlockDone blockDone)
    : d(std::make_unique<Private>())
{
    d->Params = params;
    d->Source = std::move(source);
    d->BlockDone = std::move(blockDone);
}

TOpener::~TOpener() = default;

// Returns false only when a stored verifier does not match, which normally means a wrong password;
// other faults throw. Without a verifier, a wrong password shows only when the first block is
// read. After false the source is already past the header, so another try has to begin at its
// start.
bool TOpener::Open()
{
    QByteArray header = ReadExactly(d->Source, kFixedHeaderSize);
    if (header.size() < kFixedHeaderSize || !header.startsWith(QByteArray(kMagic, 4)))
        Fail(QStringLiteral("TCryptLib: not an enciphered file of this program"));
    const auto version = static_cast<uint8_t>(header.at(4));
    const auto flags = static_cast<uint8_t>(header.at(5));
    const uint32_t iterations = qFromLittleEndian<quint32>(header.constData() + 6);
    // Unknown flag bits are refused, since they could mean header fields that this code would take
    // for block data. The count is checked before the derivation that it would slow down.
    if (version != kVersion || (flags & ~kFlagVerifier) != 0 || iterations == 0 || iterations > kMaxIterations)
        Fail(QStringLiteral("TCryptLib: unknown cipher format"));
    TKeyParams params = d->Params;
    // The salt comes from the stream, not from the caller; the password and the two key numbers
    // remain the caller's.
    params.KeySalt = header.mid(10, kSaltSize);
    const QByteArray operationSalt = header.mid(10 + kSaltSize, kSaltSize);
    d->NoncePrefix = header.mid(10 + 2 * kSaltSize, kNoncePrefixSize);
    const QByteArray keys = DeriveKeys(MasterKey(params, iterations), operationSalt);
    d->AesKey = keys.left(32);
    if (flags & kFlagVerifier) {
        const QByteArray stored = ReadExactly(d->Source, kTagSize);
        if (stored.size() < kTagSize)
            Fail(kDamaged);
        // The sealer authenticated its blocks with the verifier as part of the header, so it must
        // be added here too, or every tag would fail.
        header += stored;
        if (stored != Verifier(keys))
            return false;
    }
    d->Header = header;
    return true;
}

bool TOpener::OpenNextBlock()
{
    if (d->SawLast)
        return false;
    const qsizetype sealedSize = kBlockSize + kTagSize;
    // One byte beyond a full block tells whether it is the last one.
    d->Ahead += ReadExactly(d->Source, sealedSize + 1 - d->Ahead.size());
    // With two full blocks, the first round reads sealedSize + 1 bytes and keeps one in Ahead; the
    // second asks for sealedSize more, gets one fewer, holds exactly sealedSize and so knows it
    // has the last block.
    const bool last = d->Ahead.size() <= sealedSize;
    const QByteArray sealed = last ? d->Ahead : d->Ahead.left(sealedSize);
    d->Ahead = last ? QByteArray() : d->Ahead.mid(sealedSize);
    // A stream cut between two blocks makes an earlier block look like the last one; it was sealed
    // with flag 0 and is opened with 1, so its tag fails.
    if (sealed.size() < kTagSize
        || !OpenSealed(d->AesKey, Nonce(d->NoncePrefix, d->Block), QByteArray(d->Header + char(last ? 1 : 0)), sealed, d->Plain))
        Fail(kDamaged);
    ++d->Block;
    d->PlainPos = 0;
    d->SawLast = last;
    if (d->BlockDone)
        d->BlockDone();
    return true;
}

qsizetype TOpener::Read(char* buffer, qsizetype max)
{
    // A loop, because the block of an empty input opens to no bytes; the next call then sees
    // SawLast and ends the stream with 0.
    while (d->PlainPos >= d->Plain.size()) {
        if (!OpenNextBlock())
            return 0;
    }
    // Gives at most the rest of the current block, so a short count does not mean the end. Bytes
    // leave here only after their own block's tag has matched, but a later block can still throw,
    // so the whole is proven only once 0 is returned.
    const qsizetype n = std::min(max, d->Plain.size() - d->PlainPos);
    std::memcpy(buffer, d->Plain.constData() + d->PlainPos, n);
    d->PlainPos += n;
    return n;
}

} // namespace CryptEnvelope
