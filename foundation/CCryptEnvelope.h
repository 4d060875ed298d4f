// The cipher's stored form: a header, then the data sealed with AES-256-GCM in
// blocks of at most 32768 bytes.
//   "SRLC", version 2, flags (bit 0: verifier present), PBKDF2 iteration count
//   LE32, key salt 16, operation salt 16, nonce prefix 8, [verifier 16]
// Block i: ciphertext ‖ 16-byte tag; nonce = prefix ‖ LE32 i; associated data
// = the header ‖ one byte, 1 for the last block. An empty input still gives one
// empty last block, so a file cut at a block boundary never opens.
#pragma once
#include "foundation/CCryptCompression.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace CryptEnvelope {

inline constexpr int kBlockSize = 32768;
inline constexpr int kTagSize = 16;
inline constexpr int kSaltSize = 16;
inline constexpr uint32_t kIterations = 600000;

struct TKeyParams {
    QString Password;
    QByteArray KeySalt;
    int32_t MultKey = 0;
    int32_t AddKey = 0;
};

// PBKDF2-HMAC-SHA256 over the password and key salt ‖ LE32 MultKey ‖ LE32
// AddKey; computed once a run for each set of parameters.
QByteArray MasterKey(const TKeyParams& params, uint32_t iterations);
// 64 bytes of HKDF-SHA256 from the master key under an operation's salt: the
// AES key, then the verifier key.
QByteArray DeriveKeys(const QByteArray& masterKey, const QByteArray& salt);
QByteArray RandomBytes(int count);

// Writes the header and seals what it is given into the sink.
class TSealer {
public:
    TSealer(const TKeyParams& params, bool withVerifier, CryptCompression::Sink sink,
            CryptCompression::BlockDone blockDone);
    ~TSealer();
    void Write(const char* data, qsizetype count);
    // Seals the last block; call once at the end.
    void Finish();

private:
    void SealBlock(bool last);
    struct Private;
    std::unique_ptr<Private> d;
};

// Reads the header, then gives back the data block by block.
class TOpener {
public:
    TOpener(const TKeyParams& params, CryptCompression::Source source, CryptCompression::BlockDone blockDone);
    ~TOpener();
    // False when the header's verifier does not match the password. Throws
    // ECryptLibError for something that is no envelope of ours.
    bool Open();
    // Throws "TCryptLib: wrong password or damaged data" on a tag failure.
    qsizetype Read(char* buffer, qsizetype max);

private:
    bool OpenNextBlock();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace CryptEnvelope
