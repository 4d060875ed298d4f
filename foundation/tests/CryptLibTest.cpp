/*
 * Checks encryption of strings, files and memory streams, with and without compression, through
 * round trips and through separate Python scripts that read or write the same formats. File tests
 * set Infile and Outfile, often to the same path, and look at the directory and the old content as
 * well as the result. Failures are seen in two ways: an ECryptLibError, whose message ErrorOf
 * returns, and the OnBadPassword callback. The last test follows the encryption into a settings
 * file.
 */
#include "foundation/CCryptLib.h"
#include "foundation/CIniFile32.h"

#include "SorlaTestPaths.h"
#include "foundation/tests/support/TestFileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Of every 97 bytes the first 60 are random and the other 37 run through five letters, so the data
// is partly compressible. The same size and seed give the same bytes.
QByteArray SomeData(qsizetype size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>(i % 97 < 60 ? rng.bounded(256) : 'a' + i % 5);
    return data;
}

struct PythonResult {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

PythonResult RunPython(const char* script, const QStringList& args, const QByteArray& input)
{
    // The script is taken from the test data directory. All input is handed over and the channel
    // closed before waiting, so the script sees the end of its input; its error output is kept to
    // explain a failed exit code.
    QProcess python;
    python.start("/usr/bin/python3", QStringList{SORLA_TEST_DATA + QStringLiteral("/") + script} + args);
    python.waitForStarted();
    python.write(input);
    python.closeWriteChannel();
    python.waitForFinished(120000);
    return {python.exitCode(), python.readAllStandardOutput(), python.readAllStandardError()};
}

TCryptLib MakeCrypt(const QString& password = "s3cret")
{
    TCryptLib crypt;
    crypt.SetPassword(password);
    return crypt;
}

// Empty text means that nothing was thrown. Exceptions of other types pass through and fail the
// test.
QString ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ECryptLibError& e) {
        return e.Message;
    }
    return QString();
}

const char* ModeName(CompressType mode)
{
    return mode == CompressType::none ? "none" : mode == CompressType::Z ? "Z" : "LZ";
}

} // namespace

TEST(CryptLib, PropertyRangeChecks)
{
    TCryptLib crypt;
    // Lengths 4, 8, 12 and 0 are accepted; the 13 characters tried next are one too many.
    for (const char* ok : {"abcd", "abcdefgh", "abcdefghijkl", ""}) {
        crypt.SetPassword(ok);
        EXPECT_EQ(crypt.Password(), ok);
    }
    EXPECT_EQ(ErrorOf([&] { crypt.SetPassword("abcdefghijklm"); }), "TCryptLib: Password is too long");
    EXPECT_EQ(crypt.Password(), "") << "a refused password clears the old one";
    // After a refusal both keys read 1. The accepted values below show that MultKey may be
    // negative and that the highest AddKey is one below the largest int.
    EXPECT_EQ(ErrorOf([&] { crypt.SetAddKey(0); }), "TCryptLib: AddKey is too big");
    EXPECT_EQ(crypt.AddKey(), 1);
    EXPECT_EQ(ErrorOf([&] { crypt.SetMultKey(2147483647); }), "TCryptLib: MultKey is too big");
    EXPECT_EQ(crypt.MultKey(), 1);
    crypt.SetMultKey(-5);
    crypt.SetAddKey(2147483646);
    EXPECT_EQ(crypt.MultKey(), -5);
    EXPECT_EQ(crypt.AddKey(), 2147483646);
}

TEST(CryptLib, Strings)
{
    TCryptLib crypt = MakeCrypt("12345678");
    // Empty text stays empty in both directions and gets no envelope.
    EXPECT_EQ(crypt.EncryptString(""), "");
    EXPECT_EQ(crypt.DecryptString(""), "");
    const QString text = QString::fromUtf8("Grüße, 3 chars and more");
    const QString hex = crypt.EncryptString(text);
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_NE(hex, crypt.EncryptString(text)) << "every operation has its own salt";
    EXPECT_EQ(crypt.DecryptString(hex), text);
    // Two hex digits make a byte, so a single one left over is dropped, whereas characters that
    // are not hex raise an error.
    EXPECT_EQ(crypt.DecryptString(hex + "F"), text) << "a trailing odd character is ignored";
    EXPECT_EQ(crypt.DecryptString(hex.toLower()), text);
    EXPECT_EQ(ErrorOf([&] { crypt.DecryptString("ZZ" + hex); }), "TCryptLib: decrypting error - not hexlook string");
    const QString big(32768, u'x');
    EXPECT_EQ(crypt.DecryptString(crypt.EncryptString(big)), big) << "exactly one full block";

    int bad = 0;
    // For strings a wrong password does both: it calls the handler once and raises the error.
    crypt.OnBadPassword = [&] { ++bad; };
    crypt.SetPassword("other");
    EXPECT_EQ(ErrorOf([&] { crypt.DecryptString(hex); }), "TCryptLib: wrong password or damaged data");
    EXPECT_EQ(bad, 1);
    crypt.SetPassword("12345678");
    // The password is right again but AddKey has changed, so another key is derived and the old
    // text no longer opens.
    crypt.SetAddKey(77);
    EXPECT_FALSE(ErrorOf([&] { crypt.DecryptString(hex); }).isEmpty()) << "keys are part of the derivation";
}

TEST(CryptLib, PasswordCheck)
{
    TCryptLib crypt = MakeCrypt("right");
    const QString check = crypt.MakePasswordCheck();
    // The check is 16 bytes written as upper-case hex, and two checks of one password differ.
    ASSERT_EQ(check.size(), 32);
    EXPECT_EQ(check, check.toUpper());
    EXPECT_NE(check, crypt.MakePasswordCheck());
    crypt.SetPassword("before");
    EXPECT_FALSE(crypt.VerifyPassword(check, "wrong"));
    EXPECT_EQ(crypt.Password(), "before") << "a wrong candidate leaves the password";
    // A successful check also makes the candidate the current password, so callers need not set it
    // again.
    EXPECT_TRUE(crypt.VerifyPassword(check, "right"));
    EXPECT_EQ(crypt.Password(), "right");
    // A check of 31 or 33 characters, or one with a character that is not hex, counts as no match
    // and raises nothing. Only a candidate over the length limit raises an error.
    EXPECT_FALSE(crypt.VerifyPassword(check.left(31), "right"));
    EXPECT_FALSE(crypt.VerifyPassword(check + "0", "right"));
    EXPECT_FALSE(crypt.VerifyPassword("G" + check.mid(1), "right"));
    EXPECT_EQ(ErrorOf([&] { crypt.VerifyPassword(check, "thirteen13131"); }), "TCryptLib: Password is too long");
}

TEST(CryptLib, FileRoundTrips)
{
    // The sizes lie just below, at and just above the 32768-byte block, and include the empty
    // file.
    const QList<qsizetype> small{0, 1, 32767, 32768, 32769};
    const QList<qsizetype> large{262143, 262144, 262145, 1048575, 1048576, 1048577};
    for (CompressType mode : {CompressType::none, CompressType::Z, CompressType::LZ}) {
        // The two bits of variant switch the hash and the in-place mode, giving four combinations;
        // the large sizes run with both off or both on.
        for (int variant = 0; variant < 4; ++variant) {
            const bool hash = variant & 1;
            const bool same = variant & 2;
            // The large sizes cross the Z and LZ buffer edges; two variants suffice for them.
            const QList<qsizetype> sizes = variant == 0 || variant == 3 ? small + large : small;
            for (qsizetype size : sizes) {
                QTemporaryDir dir;
                // The size is also the seed, so the size printed on failure is enough to rebuild
                // the data.
                const QByteArray data = SomeData(size, static_cast<quint32>(size));
                const QString plain = dir.filePath("plain");
                const QString sealed = same ? plain : dir.filePath("sealed");
                ASSERT_TRUE(WriteFileBytes(plain, data));
                TCryptLib crypt = MakeCrypt();
                crypt.Compression = mode;
                crypt.IncludeHash = hash;
                crypt.Infile = plain;
                crypt.Outfile = sealed;
                // The count runs over encryption and decryption together, so even an empty file
                // has to report progress at least twice.
                int blocks = 0;
                crypt.OnFileCrypt = [&] { ++blocks; };
                crypt.EncryptFile();
                ASSERT_NE(ReadFileBytes(sealed), data);
                crypt.Infile = sealed;
                crypt.Outfile = same ? sealed : dir.filePath("opened");
                crypt.DecryptFile();
                ASSERT_TRUE(ReadFileBytes(crypt.Outfile) == data)
                    << ModeName(mode) << " hash " << hash << " same " << same << " size " << size;
                EXPECT_GE(blocks, 2);
                // In place only the one file may remain; otherwise there are plain, sealed and
                // opened. Hidden files are counted too, or a leftover with a leading dot would go
                // unnoticed.
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), same ? 1 : 3)
                    << "no temporary file stays";
            }
        }
    }
}

TEST(CryptLib, LargeFileInEveryMode)
{
    // 3 MiB goes well past the largest size of the round trips above, and the file is replaced in
    // place both times.
    QTemporaryDir dir;
    const QByteArray data = SomeData(3 * 1024 * 1024, 3);
    for (CompressType mode : {CompressType::none, CompressType::Z, CompressType::LZ}) {
        ASSERT_TRUE(WriteFileBytes(dir.filePath("big"), data));
        TCryptLib crypt = MakeCrypt();
        crypt.Compression = mode;
        crypt.Infile = crypt.Outfile = dir.filePath("big");
        crypt.EncryptFile();
        crypt.DecryptFile();
        EXPECT_TRUE(ReadFileBytes(dir.filePath("big")) == data) << ModeName(mode);
    }
}

TEST(CryptLib, FailuresKeepTheOriginal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts.enc");
    const QByteArray data = SomeData(100000, 1);
    ASSERT_TRUE(WriteFileBytes(path, data));
    TCryptLib crypt = MakeCrypt("good");
    crypt.Infile = crypt.Outfile = path;
    crypt.EncryptFile();
    const QByteArray sealed = ReadFileBytes(path);

    int bad = 0;
    crypt.OnBadPassword = [&] { ++bad; };
    crypt.SetPassword("bad");
    // With a file, a wrong password only calls the handler: an error thrown here would end the
    // test.
    crypt.DecryptFile();
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(ReadFileBytes(path), sealed) << "a wrong password leaves the file";
    crypt.Outfile = dir.filePath("out");
    crypt.DecryptFile();
    EXPECT_FALSE(QFile::exists(dir.filePath("out"))) << "nor creates an output";

    crypt.SetPassword("good");
    // The header takes 66 bytes and each full block 32768 plus a 16-byte tag, so the second case
    // keeps 66 + 2 * 32784 = 65634 bytes. The blocks that remain are whole, and the missing end
    // has to be noticed all the same.
    struct { QByteArray content; const char* why; } damaged[] = {
        {QByteArray(sealed).replace(sealed.size() / 2, 1, QByteArray(1, sealed.at(sealed.size() / 2) ^ 1)), "a flipped byte"},
        {sealed.left(66 + 2 * (32768 + 16)), "cut at a block boundary"},
        {sealed.left(sealed.size() - 1), "cut inside the last tag"},
        {sealed.left(40), "cut inside the header"},
        {"plain text, no envelope", "no envelope"},
    };
    for (const auto& d : damaged) {
        ASSERT_TRUE(WriteFileBytes(path, d.content));
        crypt.Infile = crypt.Outfile = path;
        EXPECT_TRUE(ErrorOf([&] { crypt.DecryptFile(); }).startsWith("TCryptLib: ")) << d.why;
        EXPECT_EQ(ReadFileBytes(path), d.content) << d.why;
    }
    // The two attempts with the wrong password account for the 2; the five damaged files must add
    // nothing.
    EXPECT_EQ(bad, 2) << "damage is no bad password";
    // Byte 200 lies in the first block, behind the header. Damage there raises an error even
    // though a handler is set, unlike a wrong password.
    ASSERT_TRUE(WriteFileBytes(path, QByteArray(sealed).replace(200, 1, QByteArray(1, sealed.at(200) ^ 1))));
    EXPECT_EQ(ErrorOf([&] { crypt.DecryptFile(); }), "TCryptLib: wrong password or damaged data");

    crypt.Infile = dir.filePath("missing");
    EXPECT_TRUE(ErrorOf([&] { crypt.EncryptFile(); }).startsWith("TCryptLib: cannot open"));
}

// The file size limit makes the write short, as a full disk would.
TEST(CryptLib, ShortWriteRaisesAndKeepsOriginal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data");
    const QByteArray data = SomeData(200000, 2);
    ASSERT_TRUE(WriteFileBytes(path, data));
    TCryptLib crypt = MakeCrypt();
    crypt.Infile = crypt.Outfile = path;
    crypt.EncryptString("warm the key cache");
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process when a file grows past the limit. Ignored, it lets
    // the write fail with an error that the code can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // afterwards.
    small.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &small);
    const QString error = ErrorOf([&] { crypt.EncryptFile(); });
    // The limit and the signal handler are restored before anything is checked, so files written
    // later are not cut short. ErrorOf has caught the error, so these lines are reached after a
    // failure too.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(error.startsWith("TCryptLib: cannot write")) << qPrintable(error);
    EXPECT_TRUE(ReadFileBytes(path) == data);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"data"}));
}

TEST(CryptLib, WipingOverwritesTheOldContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("secret");
    const QByteArray data = SomeData(40000, 5);
    ASSERT_TRUE(WriteFileBytes(path, data));
    // A second name of the same file shows what happens to the old content.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("old")).constData()), 0);
    // Encrypting in place puts a new file under the name, so the old content can only be seen
    // through the second link.
    TCryptLib crypt = MakeCrypt();
    crypt.TerminateFiles = true;
    crypt.Infile = crypt.Outfile = path;
    crypt.EncryptFile();
    // The 40000 bytes are rounded up to two records of 32768, which gives 65536 zero bytes and
    // nothing of the old text.
    EXPECT_EQ(ReadFileBytes(dir.filePath("old")), QByteArray(65536, '\0')) << "overwritten to the next full record";
    crypt.DecryptFile();
    EXPECT_TRUE(ReadFileBytes(path) == data);

    int records = 0;
    crypt.OnFileCrypt = [&] { ++records; };
    // Wiping the decrypted 40000 bytes again takes two records, each reported once, and then
    // removes the file.
    crypt.WipeFile(path);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(records, 2);
}

TEST(CryptLib, StreamsAndZFramesMeetPython)
{
    // Two full frames of 1048576 bytes and a last one of 5 bytes.
    const QByteArray data = SomeData(2 * 1048576 + 5, 7);
    TCryptLib crypt = MakeCrypt();
    crypt.Compression = CompressType::Z;
    // With encryption off the stream consists of the compression frames alone, so the script can
    // walk them without a key.
    crypt.DoCrypt = false;
    QByteArray frames = data;
    crypt.EncryptStream(frames);
    PythonResult walked = RunPython("zframes.py", {"walk"}, frames);
    ASSERT_EQ(walked.exitCode, 0) << walked.err.constData();
    EXPECT_TRUE(walked.out == data);

    // Now the script writes the frames and the library reads them, so an error shared by its own
    // writer and reader cannot hide.
    PythonResult written = RunPython("zframes.py", {"write"}, data);
    ASSERT_EQ(written.exitCode, 0) << written.err.constData();
    QByteArray expanded = written.out;
    crypt.DecryptStream(expanded);
    EXPECT_TRUE(expanded == data);

    QByteArray empty;
    crypt.EncryptStream(empty);
    // Only the first four bytes, the length of zero, are fixed; the rest is compared with itself
    // and may vary.
    EXPECT_EQ(empty, QByteArray("\0\0\0\0", 4) + empty.mid(4)) << "an empty stream still gives one block";
    crypt.DecryptStream(empty);
    EXPECT_TRUE(empty.isEmpty());

    for (CompressType mode : {CompressType::none, CompressType::Z, CompressType::LZ}) {
        crypt.Compression = mode;
        crypt.DoCrypt = true;
        // 70000 bytes are more than two blocks of 32768, so the last block is a partial one.
        QByteArray stream = data.left(70000);
        int blocks = 0;
        crypt.OnMemCrypt = [&] { ++blocks; };
        crypt.EncryptStream(stream);
        crypt.DecryptStream(stream);
        EXPECT_TRUE(stream == data.left(70000)) << ModeName(mode);
        EXPECT_GE(blocks, 2);
    }
}

TEST(CryptLib, HostileZHeadersAreRefused)
{
    TCryptLib crypt;
    crypt.Compression = CompressType::Z;
    crypt.DoCrypt = false;
    // A frame is the unpacked length, the packed length and the packed bytes, both lengths as four
    // bytes with the lowest first.
    auto frame = [](quint32 length, quint32 packed, const QByteArray& body) {
        QByteArray f(8, '\0');
        qToLittleEndian<quint32>(length, f.data());
        qToLittleEndian<quint32>(packed, f.data() + 4);
        return QByteArray(f + body);
    };
    // qCompress puts four bytes of its own before the zlib stream; the frame needs the stream
    // alone.
    const QByteArray good = qCompress(QByteArray("abc")).mid(4);
    // In order: a length one above the 1048576 limit, a packed size close to 2^32, a packed size 5
    // more than what follows, a length of 4 for data that unpacks to 3, and a header cut after
    // three bytes.
    const QByteArray cases[] = {
        frame(1048577, 10, QByteArray(10, 'x')),
        frame(3, 0xFFFFFFF0u, good),
        frame(3, good.size() + 5, good),
        frame(4, good.size(), good),
        QByteArray("\1\0\0"),
    };
    for (const QByteArray& c : cases) {
        QByteArray stream = c;
        EXPECT_EQ(ErrorOf([&] { crypt.DecryptStream(stream); }), "TCryptLib: ZLib decompression error");
        // The caller's bytes stay as they were when the call fails.
        EXPECT_EQ(stream, c);
    }
    // The same builder with true lengths is accepted, so the refusals above come from the altered
    // fields.
    QByteArray ok = frame(3, good.size(), good);
    crypt.DecryptStream(ok);
    EXPECT_EQ(ok, "abc");
}

TEST(CryptLib, EnvelopeOpensInPython)
{
    QTemporaryDir dir;
    const QByteArray data = SomeData(100000, 9);
    const QString path = dir.filePath("f");
    ASSERT_TRUE(WriteFileBytes(path, data));
    TCryptLib crypt = MakeCrypt("py-check");
    // A negative key and one near the top of the range show that both sides turn the numbers into
    // bytes alike.
    crypt.SetMultKey(-123456);
    crypt.SetAddKey(2147483646);
    // The script takes the password, then MultKey, then AddKey, and has to derive the same key
    // from them.
    const QStringList keys{"py-check", "-123456", "2147483646"};
    crypt.Infile = crypt.Outfile = path;
    crypt.EncryptFile();
    PythonResult file = RunPython("crypt_envelope.py", keys, ReadFileBytes(path));
    ASSERT_EQ(file.exitCode, 0) << file.err.constData();
    EXPECT_TRUE(file.out == data);

    // The stream goes without a hash and with compression, and the script is told about the latter
    // by the extra "z".
    crypt.IncludeHash = false;
    crypt.Compression = CompressType::Z;
    QByteArray stream = data;
    crypt.EncryptStream(stream);
    PythonResult opened = RunPython("crypt_envelope.py", keys + QStringList{"z"}, stream);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.constData();
    EXPECT_TRUE(opened.out == data);

    const QString text = QString::fromUtf8("a string, ünïcode");
    // The encrypted string is hex text, so Latin-1 loses nothing; the script returns the original
    // as UTF-8.
    PythonResult string = RunPython("crypt_envelope.py", keys + QStringList{"hex"}, crypt.EncryptString(text).toLatin1());
    ASSERT_EQ(string.exitCode, 0) << string.err.constData();
    EXPECT_EQ(QString::fromUtf8(string.out), text);
}

TEST(CryptLib, EncipheredSettingsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts.ini");
    {
        // Nothing here calls UpdateFile, so the settings have to be on disk by the time the object
        // is gone at the end of the block.
        TIniFile32 ini(path, "pw");
        ini.WriteString("Account", "Name", "home");
    }
    EXPECT_TRUE(ReadFileBytes(path).startsWith("SRLC"));
    EXPECT_EQ(TIniFile32(path, "pw").ReadString("Account", "Name", ""), "home");
    const QByteArray before = ReadFileBytes(path);
    {
        // A wrong password raises nothing here; the object reports a failed load, and its error
        // text must not repeat the password that was tried.
        TIniFile32 wrong(path, "nope");
        EXPECT_TRUE(wrong.LoadFailed());
        EXPECT_FALSE(wrong.LoadError().contains("nope"));
        // Writing a value is accepted in memory, but saving is refused with false. The comparison
        // stands after the block, so it also covers what the object does when it is destroyed.
        wrong.WriteString("Account", "Name", "lost");
        QString error;
        EXPECT_FALSE(wrong.UpdateFile(&error));
    }
    EXPECT_EQ(ReadFileBytes(path), before) << "a file that does not decipher is never saved over";
}
