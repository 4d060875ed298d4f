// MD5 (RFC 1321) and HMAC-MD5 (RFC 2104) for APOP and CRAM-MD5, through OpenSSL.
#pragma once
#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>

typedef struct evp_md_ctx_st EVP_MD_CTX;

using TMD5Digest = std::array<unsigned char, 16>;

struct TMD5Context {
    EVP_MD_CTX* Ctx = nullptr;
};

void MD5Init(TMD5Context& context);
void MD5Update(TMD5Context& context, const void* data, size_t count);
// Writes the digest and wipes the context.
void MD5Final(TMD5Digest& digest, TMD5Context& context);

// 32 lower-case hexadecimal digits, high half of each byte first.
QByteArray DigestToHex(const TMD5Digest& digest);
// HMAC-MD5 of data keyed with key, as DigestToHex gives it.
QByteArray HmacMd5(const QByteArray& key, const QByteArray& data);

// One MD5 digest of a text, a buffer or a file.
class TCrMD5 {
public:
    void MD5String(const QByteArray& text, TMD5Digest& digest);
    void MD5Buffer(const void* data, qint64 length, TMD5Digest& digest);
    // False when the file cannot be read; the digest is then left alone.
    bool MD5File(const QString& path, TMD5Digest& digest);
};
