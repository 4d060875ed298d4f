/*
 * Checks that scrambled text comes back unchanged under its key, in the hex form and in the Base64
 * form. The hex form takes the key as an argument, and a changed key or a spoilt pair must not
 * give the text back. The Base64 form works with fixed constants, so its test can compute the
 * expected bytes with ScrambleBytes and compare them with what the base64 tool decodes.
 */
#include "foundation/CScramble.h"
#include "foundation/CScrambleConstants.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

namespace {

QString TextOfLength(int n)
{
    // Codes run from 33 to 122, all ASCII, and repeat only after 90 characters, since 7 and 90
    // share no factor.
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'!' + (i * 7) % 90);
    return s;
}

} // namespace

TEST(Scramble, RoundTripsForEveryLengthAndKey)
{
    const uint16_t keys[] = {0, 1, 0x1234, 0x8000, 0xFFFF};
    static const QRegularExpression lowerHex("^[0-9a-f]*$");
    for (uint16_t key : keys) {
        // Takes 0 to 20 one by one, then steps of 31, so that 268 and 299 lie beyond 255.
        for (int n = 0; n <= 300; n += (n < 20 ? 1 : 31)) {
            const QString text = TextOfLength(n);
            const QString hex = ScrambleText(text, key);
            ASSERT_EQ(hex.size(), 2 * n) << "no cut at 255 characters";
            ASSERT_TRUE(lowerHex.match(hex).hasMatch());
            EXPECT_EQ(UnscrambleText(hex, key), text) << n;
            EXPECT_EQ(UnscrambleText(hex.toUpper(), key), text) << "upper-case hex reads the same";
            EXPECT_EQ(UnscramblePassword(ScramblePassword(text, key), key), text);
            if (n > 0) {
                EXPECT_NE(UnscrambleText(hex, key ^ 0x0100), text) << "another key gives other characters";
            }
        }
    }
    EXPECT_EQ(UnscrambleText(ScrambleText(QString::fromUtf8("pässwörd"), 77), 77), QString::fromUtf8("pässwörd"));
}

TEST(Scramble, MalformedForms)
{
    const QString hex = ScrambleText("secret", 4321);
    EXPECT_EQ(UnscrambleText(hex + "7", 4321), "secret") << "a trailing odd character is ignored";
    EXPECT_EQ(UnscrambleText("a", 4321), "");
    EXPECT_EQ(UnscrambleText("", 4321), "");
    EXPECT_EQ(UnscrambleText("zz" + hex, 4321), "") << "a pair that is not hexadecimal empties the result";
    EXPECT_EQ(ScrambleText("", 4321), "");
    // The first scrambled byte depends only on the key's high byte.
    EXPECT_EQ(ScrambleText("x", 0x12FF).left(2), ScrambleText("x", 0x1200).left(2));
    EXPECT_NE(ScrambleText("x", 0x1200), ScrambleText("x", 0x1300));
}

TEST(Scramble, Base64FormBreaksLinesAndDecodesWithBase64Tool)
{
    EXPECT_EQ(ScrambleToBase64(""), "");
    const QString text = TextOfLength(60);
    // Sixty bytes make eighty Base64 letters: a line of 76, one break, then four more.
    const QString form = ScrambleToBase64(text);
    EXPECT_EQ(form.count("\r\n"), 1);
    EXPECT_EQ(form.indexOf("\r\n"), 76);
    EXPECT_EQ(UnscrambleFromBase64(form), text);

    QProcess tool;
    tool.start("base64", {"-d", "-i"}); // -i: the CR of each line break is no Base64 letter
    ASSERT_TRUE(tool.waitForStarted());
    tool.write(form.toLatin1() + "\n");
    // base64 reads to the end of its input and would not finish while the channel stays open.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished());
    using namespace ScrambleConstants;
    EXPECT_EQ(tool.readAllStandardOutput(),
              ScrambleBytes(text.toUtf8(), kBase64Key, kBase64Multiplier, kBase64Addend));
}
