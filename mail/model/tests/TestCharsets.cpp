// Character sets, checked against glibc's iconv program.
#include "PeerTools.h"

#include "mail/model/CmsCharsets.h"
#include "mail/model/CmsMessage.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversions between ISO-2022-JP and Shift_JIS and the translation of a message body
// to a Windows code page, with iconv's output as the reference. The translation tests send all 128
// high bytes through Translated and compare the result with iconv's answer. Translated's result
// starts at byte 0x80 and IconvUpperHalf's at 0xA0, so the same byte has a different index in
// each. The last two tests need no iconv.
QByteArray Iconv(const char* from, const char* to, const QByteArray& input)
{
    return RunPeer("iconv", {"-f", from, "-t", to}, input);
}

TEST(Charsets, Iso2022JpAndShiftJis)
{
    QByteArray jis = Iconv("UTF-8", "ISO-2022-JP", QString::fromUtf8("日本語のテスト、カタカナ and ASCII 〜 ‖ − ¢ £ ¬ ＡＢＣ 東京").toUtf8());
    EXPECT_EQ(FirstDifference(Iso2022JpToShiftJis(jis), Iconv("ISO-2022-JP", "SHIFT_JIS", jis)), "");
    QByteArray sjis = Iconv("ISO-2022-JP", "SHIFT_JIS", jis);
    EXPECT_EQ(FirstDifference(ShiftJisToIso2022Jp(sjis), Iconv("SHIFT_JIS", "ISO-2022-JP", sjis)), "");
    // Compared with the starting text, not with iconv: the two directions have to undo each other,
    // escape sequences included.
    EXPECT_EQ(ShiftJisToIso2022Jp(Iso2022JpToShiftJis(jis)), jis);
}

// A message whose body holds every byte from 0x80 to 0xFF.
QByteArray HighBytes()
{
    QByteArray bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// Gives the message two body entries and returns the first; the pure ASCII one must come back
// unchanged whatever the charset. newCharset, if given, receives the label the message carries
// after the translation.
QByteArray Translated(const QString& charset, QString* newCharset = nullptr)
{
    TmsMessage message;
    message.SetRealCharSet(charset);
    message.Body = {HighBytes(), "plain ASCII"};
    TranslateCharset(message);
    EXPECT_EQ(message.Body[1], QByteArray("plain ASCII"));
    if (newCharset)
        *newCharset = message.RealCharSet();
    return message.Body[0];
}

// iconv's reading of the bytes 0xA0-0xFF, which map one to one in these tables.
QByteArray IconvUpperHalf(const char* from, const char* to)
{
    QByteArray bytes;
    for (int b = 0xA0; b <= 0xFF; ++b)
        bytes += static_cast<char>(b);
    QByteArray result = Iconv(from, to, bytes);
    // 0x100 - 0xA0 = 96, one byte out for each byte in. Callers index by byte - 0xA0, so 0xC0 is
    // found at 32.
    EXPECT_EQ(result.size(), 96);
    return result;
}

TEST(Charsets, TranslateKoi8r)
{
    QString label;
    QByteArray ours = Translated("KOI8-R", &label);
    EXPECT_EQ(label, QString("windows-1251"));
    // The 66 letters: 0xC0-0xFF, Ё (0xB3) and ё (0xA3); other bytes stay.
    QByteArray letters;
    // Keeps the source byte of each letter in the order sent to iconv, so theirs[i] answers
    // positions[i]: index 0 is 0xC0, 64 is 0xA3 and 65 is 0xB3.
    QList<int> positions;
    for (int b = 0xC0; b <= 0xFF; ++b)
        positions << b;
    positions << 0xA3 << 0xB3;
    for (int b : positions)
        letters += static_cast<char>(b);
    QByteArray theirs = Iconv("KOI8-R", "CP1251", letters);
    // Stops the test on a wrong size, because the loop below indexes theirs up to 65.
    ASSERT_EQ(theirs.size(), 66);
    for (qsizetype i = 0; i < positions.size(); ++i)
        EXPECT_EQ(ours[positions[i] - 0x80], theirs[i]) << "byte " << positions[i];
    EXPECT_EQ(ours[0x80 - 0x80], '\x80') << "a box-drawing byte stays";
}

TEST(Charsets, TranslateLatin2)
{
    QString label;
    QByteArray ours = Translated("iso-8859-2", &label);
    EXPECT_EQ(label, QString("windows-1250"));
    const QByteArray theirs = IconvUpperHalf("ISO-8859-2", "CP1250");
    // The table's 14 bytes, the caron and every letter from 0xC0 on.
    for (int b : {0xA1, 0xA5, 0xA6, 0xA9, 0xAB, 0xAC, 0xAE, 0xB1, 0xB5, 0xB6, 0xB9, 0xBB, 0xBC, 0xBE, 0xB7})
        EXPECT_EQ(ours[b - 0x80], theirs[b - 0xA0]) << "byte " << b;
    for (int b = 0xC0; b <= 0xFF; ++b)
        EXPECT_EQ(ours[b - 0x80], theirs[b - 0xA0]) << "letter " << b;
}

TEST(Charsets, TranslateLatin9)
{
    QString label;
    // The blanks around the name are deliberate: the charset must be recognised despite them.
    QByteArray ours = Translated(" ISO-8859-15 ", &label);
    EXPECT_EQ(label, QString("windows-1252"));
    const QByteArray theirs = IconvUpperHalf("ISO-8859-15", "CP1252");
    for (int b = 0xA0; b <= 0xFF; ++b)
        EXPECT_EQ(ours[b - 0x80], theirs[b - 0xA0]) << "byte " << b;
}

TEST(Charsets, OtherCharsetsAreLeftAlone)
{
    QString label;
    EXPECT_EQ(Translated("utf-8", &label), HighBytes());
    EXPECT_EQ(label, QString("utf-8"));
    EXPECT_EQ(Translated("iso-8859-1", &label), HighBytes());
}

TEST(Charsets, Names)
{
    EXPECT_EQ(MailCharsetCodePage("shift_jis"), 932);
    EXPECT_EQ(MailCharsetCodePage("ISO-8859-15"), 28605);
    // The "*en" after the charset name must not hide it.
    EXPECT_TRUE(IsUtf8Charset("utf-8*en"));
    EXPECT_EQ(MailCharsetCodePage("koi8-r"), 20866);
    EXPECT_EQ(MailCharsetCodePage("x-unknown"), 0);
    EXPECT_EQ(DecodeCharsetText("\xe9", "x-unknown"), QString::fromUtf8("é")) << "unknown reads as the system code page";
    QByteArray out;
    EXPECT_TRUE(EncodeCharsetText(QString::fromUtf8("Grüß"), "iso-8859-1", out));
    EXPECT_EQ(out, QByteArray("Gr\xfc\xdf"));
    // Cyrillic letters have no place in ISO-8859-1, so the encoder has to report the loss.
    EXPECT_FALSE(EncodeCharsetText(QString::fromUtf8("Привет"), "iso-8859-1", out));
}

} // namespace
