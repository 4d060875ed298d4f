/*
 * Computes MD5 digests and keyed MD5 codes with OpenSSL. A digest runs through MD5Init, any number
 * of MD5Update calls and one MD5Final; the context holds the OpenSSL state between the first and
 * the last. TCrMD5 wraps that sequence for text, buffers and files.
 */
#include "mail/transport/CmsMD5.h"

#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

void MD5Init(TMD5Context& context)
{
    // A context that was started but not finished is reused rather than allocated again, so Ctx
    // must be null or valid on entry.
    if (!context.Ctx)
        context.Ctx = EVP_MD_CTX_new();
    if (!context.Ctx || EVP_DigestInit_ex(context.Ctx, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
}

void MD5Update(TMD5Context& context, const void* data, size_t count)
{
    if (count > 0)
        EVP_DigestUpdate(context.Ctx, data, count);
}

// Ends the digest and frees the state; the context needs a new MD5Init before more data.
void MD5Final(TMD5Digest& digest, TMD5Context& context)
{
    unsigned length = 0;
    EVP_DigestFinal_ex(context.Ctx, digest.data(), &length);
    EVP_MD_CTX_free(context.Ctx); // frees and clears the state
    context.Ctx = nullptr;
}

// Gives two lowercase hex digits for each byte, 32 for an MD5 digest.
QByteArray DigestToHex(const TMD5Digest& digest)
{
    return QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size())).toHex();
}

// Returns the code as hex text, not as raw bytes.
QByteArray HmacMd5(const QByteArray& key, const QByteArray& data)
{
    TMD5Digest digest {};
    unsigned length = 0;
    HMAC(EVP_md5(), key.constData(), key.size(), reinterpret_cast<const unsigned char*>(data.constData()),
         size_t(data.size()), digest.data(), &length);
    return DigestToHex(digest);
}

void TCrMD5::MD5String(const QByteArray& text, TMD5Digest& digest)
{
    MD5Buffer(text.constData(), text.size(), digest);
}

void TCrMD5::MD5Buffer(const void* data, qint64 length, TMD5Digest& digest)
{
    TMD5Context context;
    MD5Init(context);
    MD5Update(context, data, size_t(length));
    MD5Final(digest, context);
}

// Reads in blocks, so large files need little memory. The caller's digest is written only when
// true is returned.
bool TCrMD5::MD5File(const QString& path, TMD5Digest& digest)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TMD5Context context;
    MD5Init(context);
    char block[4096];
    for (;;) {
        const qint64 got = file.read(block, sizeof block);
        if (got < 0) {
            // Finishing into a throwaway digest is what frees the context after a read error.
            TMD5Digest ignored;
            MD5Final(ignored, context);
            return false;
        }
        if (got == 0)
            break;
        MD5Update(context, block, size_t(got));
    }
    MD5Final(digest, context);
    return true;
}
