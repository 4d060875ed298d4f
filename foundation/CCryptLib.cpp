/*
 * Seals files, strings and byte arrays under a password and opens them again by chaining small
 * read and write callbacks. For files, a source feeds the compressor, the compressor feeds the
 * sealer, and the sealer feeds a sink; opening runs the other way. The password and both number
 * keys belong to the object, while the key salt is shared by the whole process behind a mutex. All
 * four go into the key, so SetKeySalt has to come before the first cipher call if the data is to
 * open in a later run.
 */
#include "foundation/CCryptLib.h"

#include "foundation/CCryptEnvelope.h"
#include "foundation/CReplaceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

using namespace CryptEnvelope;
using CryptCompression::Sink;
using CryptCompression::Source;

// Constructor defaults; data enciphered under one pair opens only under it.
constexpr int32_t kDefaultAddKey = 1309167;
constexpr int32_t kDefaultMultKey = 2714287;
constexpr int kMaxPasswordLength = 12;
constexpr int kWipeRecord = 32768;

QMutex gKeySaltMutex;
QByteArray gKeySalt;

// The callback holds the file by reference, so the QFile must outlive it. The end of the file
// comes back as 0; a read error throws, so it cannot pass for the end.
Source FileSource(QFile& file)
{
    return [&file](char* buffer, qsizetype max) -> qsizetype {
        const qint64 n = file.read(buffer, max);
        if (n < 0)
            throw ECryptLibError(QStringLiteral("TCryptLib: cannot read \"%1\": %2").arg(file.fileName(), file.errorString()));
        return n;
    };
}

Sink DeviceSink(QFileDevice& out)
{
    return [&out](const char* data, qsizetype count) {
        if (out.write(data, count) != count)
            throw ECryptLibError(QStringLiteral("TCryptLib: cannot write \"%1\": %2").arg(out.fileName(), out.errorString()));
    };
}

// Reads a byte array from its start; Left tells how much is still unread.
struct TMemorySource {
    // A reference, not a copy: the array must stay alive and unchanged while it is being read.
    const QByteArray& Data;
    qsizetype Pos = 0;
    qsizetype Read(char* buffer, qsizetype max)
    {
        const qsizetype n = std::min(max, Data.size() - Pos);
        std::memcpy(buffer, Data.constData() + Pos, n);
        Pos += n;
        return n;
    }
    qint64 Left() const { return Data.size() - Pos; }
};

Source MemorySource(const QByteArray& data)
{
    // Kept behind a shared pointer because a Sink or Source may be copied; with the reader held by
    // value, each copy would have a read position of its own.
    auto source = std::make_shared<TMemorySource>(TMemorySource{data});
    return [source](char* buffer, qsizetype max) { return source->Read(buffer, max); };
}

Sink MemorySink(QByteArray& out)
{
    return [&out](const char* data, qsizetype count) { out.append(data, count); };
}

bool IsHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Canonical paths see through symbolic links and "..". They are empty for a file that does not
// exist, so an Outfile yet to be made counts as the same only when both texts are equal.
bool SameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

TCryptLib::TCryptLib()
    : FAddKey(kDefaultAddKey), FMultKey(kDefaultMultKey)
{
}

void TCryptLib::Raise(const QString& text) const
{
    throw ECryptLibError(text);
}

void TCryptLib::SetPassword(const QString& Value)
{
    if (Value.size() > kMaxPasswordLength) {
        FPassword.clear();
        Raise(QStringLiteral("TCryptLib: Password is too long"));
    }
    FPassword = Value;
}

void TCryptLib::SetAddKey(int32_t Value)
{
    if (Value == 0 || Value == 2147483647) {
        FAddKey = 1;
        Raise(QStringLiteral("TCryptLib: AddKey is too big"));
    }
    FAddKey = Value;
}

void TCryptLib::SetMultKey(int32_t Value)
{
    if (Value == 0 || Value == 2147483647) {
        FMultKey = 1;
        Raise(QStringLiteral("TCryptLib: MultKey is too big"));
    }
    FMultKey = Value;
}

void TCryptLib::SetKeySalt(const QByteArray& salt)
{
    QMutexLocker lock(&gKeySaltMutex);
    gKeySalt = salt;
}

QByteArray TCryptLib::KeySalt()
{
    QMutexLocker lock(&gKeySaltMutex);
    // A salt of any length but 16 bytes counts as none. The lock is held while the new one is
    // made, so two threads asking first get the same salt.
    if (gKeySalt.size() != kSaltSize)
        gKeySalt = NewKeySalt();
    return gKeySalt;
}

QByteArray TCryptLib::NewKeySalt()
{
    return RandomBytes(kSaltSize);
}

namespace {

TKeyParams ParamsOf(const QString& password, int32_t mult, int32_t add)
{
    return TKeyParams{password, TCryptLib::KeySalt(), mult, add};
}

} // namespace

void TCryptLib::EncryptFile()
{
    const bool same = SameFile(Infile, Outfile);
    QFile in(Infile);
    // The old content of an enciphered-in-place file is wiped through this
    // handle once the new file has taken its name.
    if (!in.open(same && TerminateFiles ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        Raise(QStringLiteral("TCryptLib: cannot open \"%1\": %2").arg(Infile, in.errorString()));
    const TKeyParams params = ParamsOf(FPassword, FMultKey, FAddKey);
    QString error;
    const bool saved = ReplaceFileWith(
        Outfile,
        [&](QFileDevice& out) {
            TSealer sealer(params, IncludeHash, DeviceSink(out), OnFileCrypt);
            CryptCompression::Compress(
                Compression, FileSource(in), [&](const char* d, qsizetype n) { sealer.Write(d, n); }, false,
                OnFileCrypt);
            // Only after Compress has returned has the sealer been given everything; this call
            // seals the block that is marked last, and without that mark the file would not open.
            sealer.Finish();
            return true;
        },
        &error);
    if (!saved)
        Raise(QStringLiteral("TCryptLib: cannot write \"%1\": %2").arg(Outfile, error));
    // Comes after the replacement has succeeded, since until then this handle leads to the only
    // copy. When the two files differ, Infile is left alone whatever TerminateFiles says.
    if (same && TerminateFiles)
        WipeOpenFile(in);
}

void TCryptLib::DecryptFile()
{
    const bool same = SameFile(Infile, Outfile);
    QFile in(Infile);
    if (!in.open(same && TerminateFiles ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        Raise(QStringLiteral("TCryptLib: cannot open \"%1\": %2").arg(Infile, in.errorString()));
    const TKeyParams params = ParamsOf(FPassword, FMultKey, FAddKey);
    bool badPassword = false;
    QString error;
    const bool saved = ReplaceFileWith(
        Outfile,
        [&](QFileDevice& out) {
            TOpener opener(params, FileSource(in), OnFileCrypt);
            // Tells a wrong password before anything is written to out. An envelope stored without
            // a verifier has nothing to compare here, so a wrong password shows up later as a tag
            // failure in Read.
            if (!opener.Open()) {
                badPassword = true;
                return false;
            }
            // The file's unread bytes plus one opened block bound what is left.
            CryptCompression::Expand(
                Compression, [&](char* b, qsizetype m) { return opener.Read(b, m); }, DeviceSink(out), OnFileCrypt,
                [&] { return in.size() - in.pos() + kBlockSize; });
            return true;
        },
        &error);
    // Tested before saved, so that a wrong password reaches the caller through OnBadPassword and
    // not as a write error.
    if (badPassword) {
        if (OnBadPassword)
            OnBadPassword();
        return;
    }
    if (!saved)
        Raise(QStringLiteral("TCryptLib: cannot write \"%1\": %2").arg(Outfile, error));
    if (same && TerminateFiles)
        WipeOpenFile(in);
}

// Ignores Compression and reports no progress. The text is sealed as UTF-8, and each sealed byte
// becomes two characters.
QString TCryptLib::EncryptString(const QString& Text)
{
    if (Text.isEmpty())
        return QString();
    const QByteArray plain = Text.toUtf8();
    QByteArray sealed;
    TSealer sealer(ParamsOf(FPassword, FMultKey, FAddKey), IncludeHash, MemorySink(sealed), nullptr);
    sealer.Write(plain.constData(), plain.size());
    sealer.Finish();
    return QString::fromLatin1(sealed.toHex().toUpper());
}

QString TCryptLib::DecryptString(const QString& HexText)
{
    // Clearing the lowest bit rounds the length down to even: 5 characters become 4, and a single
    // one becomes 0, which gives an empty text.
    const QString hex = HexText.left(HexText.size() & ~qsizetype(1));
    if (hex.isEmpty())
        return QString();
    // fromHex skips characters it does not know, which would shift all later pairs, so they are
    // refused beforehand.
    for (QChar c : hex) {
        if (!IsHex(c))
            Raise(QStringLiteral("TCryptLib: decrypting error - not hexlook string"));
    }
    const QByteArray sealed = QByteArray::fromHex(hex.toLatin1());
    TOpener opener(ParamsOf(FPassword, FMultKey, FAddKey), MemorySource(sealed), nullptr);
    if (!opener.Open()) {
        if (OnBadPassword)
            OnBadPassword();
        // Unlike DecryptFile, this raises even after OnBadPassword has been called.
        Raise(QStringLiteral("TCryptLib: wrong password or damaged data"));
    }
    QByteArray plain;
    CryptCompression::Expand(CompressType::none, [&](char* b, qsizetype m) { return opener.Read(b, m); },
                             MemorySink(plain), nullptr);
    return QString::fromUtf8(plain);
}

// Compression comes first because sealed bytes look random and would not shrink. The envelope
// records neither Compression nor DoCrypt, so DecryptStream needs the same settings. The work is
// done on a local copy and Stream is assigned last, so an exception leaves it untouched.
void TCryptLib::EncryptStream(QByteArray& Stream)
{
    QByteArray data = Stream;
    if (Compression != CompressType::none) {
        QByteArray packed;
        CryptCompression::Compress(Compression, MemorySource(data), MemorySink(packed), true, OnMemCrypt);
        data = packed;
    }
    if (DoCrypt) {
        QByteArray sealed;
        TSealer sealer(ParamsOf(FPassword, FMultKey, FAddKey), IncludeHash, MemorySink(sealed), OnMemCrypt);
        sealer.Write(data.constData(), data.size());
        sealer.Finish();
        data = sealed;
    }
    Stream = data;
}

void TCryptLib::DecryptStream(QByteArray& Stream)
{
    QByteArray data = Stream;
    if (DoCrypt) {
        // Reads from Stream and not from data, because data is cleared and refilled while the
        // opener is still reading.
        TOpener opener(ParamsOf(FPassword, FMultKey, FAddKey), MemorySource(Stream), OnMemCrypt);
        if (!opener.Open()) {
            if (OnBadPassword)
                OnBadPassword();
            Raise(QStringLiteral("TCryptLib: wrong password or damaged data"));
        }
        data.clear();
        CryptCompression::Expand(CompressType::none, [&](char* b, qsizetype m) { return opener.Read(b, m); },
                                 MemorySink(data), nullptr);
    }
    if (Compression != CompressType::none) {
        QByteArray expanded;
        // Used directly instead of through MemorySource, because the last callback needs Left() to
        // bound what is still unread. It refers to data, which is therefore replaced only after
        // Expand returns.
        TMemorySource source{data};
        CryptCompression::Expand(
            Compression, [&](char* b, qsizetype m) { return source.Read(b, m); }, MemorySink(expanded), OnMemCrypt,
            [&] { return source.Left(); });
        data = expanded;
    }
    Stream = data;
}

namespace {

// Gives 16 bytes: the 8 of the salt, then the first 8 derived from the password under it. The key
// salt and both number keys take part, so a check value holds only while those stay the same.
QByteArray CheckBytes(const QString& password, int32_t mult, int32_t add, const QByteArray& salt)
{
    const TKeyParams params = ParamsOf(password, mult, add);
    return salt + DeriveKeys(MasterKey(params, kIterations), salt).left(8);
}

} // namespace

QString TCryptLib::MakePasswordCheck()
{
    return QString::fromLatin1(CheckBytes(FPassword, FMultKey, FAddKey, RandomBytes(8)).toHex().toUpper());
}

bool TCryptLib::VerifyPassword(const QString& Check, const QString& Candidate)
{
    // 32 digits are the 16 bytes of CheckBytes. A malformed value is turned down before the
    // password is touched.
    if (Check.size() != 32 || !std::all_of(Check.begin(), Check.end(), IsHex))
        return false;
    const QString previous = FPassword;
    SetPassword(Candidate);
    const QByteArray check = QByteArray::fromHex(Check.toLatin1());
    // The first 8 bytes of the check are its salt. Deriving again under that salt gives the same
    // 16 bytes only if the password and keys agree.
    if (CheckBytes(FPassword, FMultKey, FAddKey, check.left(8)) == check)
        return true;
    FPassword = previous;
    return false;
}

void TCryptLib::WipeOpenFile(QFile& file)
{
    const qint64 size = file.size();
    const QByteArray zeros(kWipeRecord, '\0');
    // The division rounds down and the loop includes its end, so the tail is covered: 70000 bytes
    // give 2, and records 0 to 2 write 98304 bytes. The file may grow by up to one record, and an
    // empty file gets one too.
    for (qint64 record = 0; record <= size / kWipeRecord; ++record) {
        if (!file.seek(record * kWipeRecord) || file.write(zeros) != zeros.size())
            Raise(QStringLiteral("TCryptLib: cannot wipe \"%1\": %2").arg(file.fileName(), file.errorString()));
        if (OnFileCrypt)
            OnFileCrypt();
    }
    // Qt's own buffer has to reach the system before fsync can push it to the disk, and fsync
    // needs the handle that close gives up.
    file.flush();
    ::fsync(file.handle());
    file.close();
}

void TCryptLib::WipeFile(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadWrite))
        Raise(QStringLiteral("TCryptLib: cannot open \"%1\": %2").arg(FileName, file.errorString()));
    // Closes the file as well, so it can be removed next. If the overwriting raises, the file is
    // not deleted.
    WipeOpenFile(file);
    if (!file.remove())
        Raise(QStringLiteral("TCryptLib: cannot delete \"%1\": %2").arg(FileName, file.errorString()));
}
