// The password cipher for files, strings (as upper-case hexadecimal text) and
// memory streams, with optional compression and a password check value.
// Every form is an envelope sealed with AES-256-GCM under a key derived from
// the password (see CCryptEnvelope.h).
#pragma once
#include "foundation/CCryptCompression.h"
#include "foundation/CCryptError.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QFile;

class TCryptLib {
public:
    TCryptLib();

    QString Infile;
    QString Outfile;
    // Overwrite files before removing them (WipeFile).
    bool TerminateFiles = false;
    // Store a password verifier, so a wrong password is told from damage.
    bool IncludeHash = true;
    CompressType Compression = CompressType::none;
    // Streams only: false means EncryptStream/DecryptStream only compress or expand.
    bool DoCrypt = true;

    std::function<void()> OnBadPassword;
    std::function<void()> OnFileCrypt;
    std::function<void()> OnMemCrypt;

    QString Password() const { return FPassword; }
    // More than 12 characters clears the password and raises.
    void SetPassword(const QString& Value);
    int32_t AddKey() const { return FAddKey; }
    int32_t MultKey() const { return FMultKey; }
    // 0 or 2147483647 set the key to 1 and raise.
    void SetAddKey(int32_t Value);
    void SetMultKey(int32_t Value);

    // Infile to Outfile (they may be the same file). On any failure the old
    // Outfile stays as it was. A wrong password on DecryptFile fires
    // OnBadPassword instead of raising.
    void EncryptFile();
    void DecryptFile();

    // Upper-case hexadecimal of the envelope; an empty text gives an empty text.
    QString EncryptString(const QString& Text);
    // A trailing odd character is ignored; a pair that is not hexadecimal raises.
    QString DecryptString(const QString& HexText);

    // In place. Raises on failure, leaving Stream unchanged.
    void EncryptStream(QByteArray& Stream);
    void DecryptStream(QByteArray& Stream);

    // 32 hexadecimal characters that tell whether a password is the right one.
    QString MakePasswordCheck();
    // True when Candidate made Check; Candidate then stays the password,
    // otherwise the password is left as it was.
    bool VerifyPassword(const QString& Check, const QString& Candidate);

    // Overwrites a file over its whole length, then deletes it.
    void WipeFile(const QString& FileName);

    // The key salt of the data folder ([Program] CryptKeySalt, 32 hex digits),
    // set once at start-up. Without one, a salt is made for the run.
    static void SetKeySalt(const QByteArray& salt);
    static QByteArray KeySalt();
    static QByteArray NewKeySalt();

private:
    void WipeOpenFile(QFile& file);
    void Raise(const QString& text) const;

    QString FPassword;
    int32_t FAddKey;
    int32_t FMultKey;
};
