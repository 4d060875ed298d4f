// MD5 and HMAC-MD5 against the RFC vectors, the APOP example and md5sum.
#include "mail/transport/CmsMD5.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the text through a fresh TCrMD5 in one call and returns lower-case hex, the form in which
// the vectors below are written.
QByteArray Md5Hex(const QByteArray& text)
{
    TMD5Digest digest {};
    TCrMD5().MD5String(text, digest);
    return DigestToHex(digest);
}

TEST(Digests, Rfc1321Vectors)
{
    const struct {
        const char* Input;
        const char* Hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5Hex(c.Input), c.Hex) << c.Input;
}

TEST(Digests, StreamingInterfaceWipesItsContext)
{
    TMD5Context context;
    MD5Init(context);
    // The two pieces, 8 bytes including the space and then 6, join to "message digest", so the
    // result must equal that vector from the one-call test. The lengths are given by hand and must
    // follow the text.
    MD5Update(context, "message ", 8);
    MD5Update(context, "digest", 6);
    TMD5Digest digest {};
    MD5Final(digest, context);
    EXPECT_EQ(DigestToHex(digest), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(context.Ctx, nullptr);
}

TEST(Digests, Rfc2104Vectors)
{
    // The keys lie on both sides of MD5's 64-byte block: those of 16 and 4 bytes are used as they
    // are, those of 80 bytes are hashed first.
    const struct {
        QByteArray Key;
        QByteArray Data;
        const char* Hex;
    } cases[] = {
        {QByteArray(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {QByteArray(16, '\xaa'), QByteArray(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        // RFC 2202: an 80-byte key is first replaced by its digest.
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HmacMd5(c.Key, c.Data), c.Hex) << c.Data.toStdString();
}

TEST(Digests, ApopExampleOfRfc1939)
{
    // APOP hashes the server's timestamp, angle brackets included, with the shared secret directly
    // behind it and no separator.
    EXPECT_EQ(Md5Hex("<1896.697170952@dbc.mtview.ca.us>tanstaaf"), "c4c9334bac560ecc979e58001b3e22fb");
}

TEST(Digests, FileDigestEqualsMd5sum)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray data;
    // This makes 12288 + 17 = 12305 bytes, that is 192 full 64-byte blocks and a partial one of 17
    // bytes.
    for (int i = 0; i < 4096 * 3 + 17; ++i)
        data += char((i * 7919) >> 3);
    file.write(data);
    // Closing flushes QFile's own buffer; both digests below read the file by its path and need
    // all the bytes on disk.
    file.close();
    TMD5Digest digest {};
    ASSERT_TRUE(TCrMD5().MD5File(path, digest));
    QProcess tool;
    tool.start(QStringLiteral("md5sum"), {path});
    tool.waitForFinished(10000);
    // md5sum prints 32 hex digits and then the file name, so only the first 32 characters count.
    // If the tool did not run, the output is empty and the comparison fails.
    EXPECT_EQ(DigestToHex(digest), tool.readAllStandardOutput().left(32));
    EXPECT_FALSE(TCrMD5().MD5File(dir.filePath(QStringLiteral("missing")), digest));
}

} // namespace
