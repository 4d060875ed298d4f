// Encoded words, checked against python3's email.header both ways.
#include "PeerTools.h"

#include "mail/model/CmsHeaderWords.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The values travel to python as one JSON array on standard input and come back in the same order,
// so results pair with values by index. Output that is no JSON array gives an empty list, hence
// the size checks before callers index it.
QStringList PythonDecode(const QStringList& values)
{
    const QByteArray script = R"(
import sys, json
from email.header import decode_header, make_header
print(json.dumps([str(make_header(decode_header(v))) for v in json.load(sys.stdin)]))
)";
    QByteArray out = RunPython(script, QJsonDocument(QJsonArray::fromStringList(values)).toJson());
    QStringList result;
    for (const auto& v : QJsonDocument::fromJson(out).array())
        result << v.toString();
    return result;
}

struct WordCase {
    const char* value;
    const char* ours; // nullptr: as python decodes it
    const char* why;
};

// Where ours is set, that text is expected instead of python's answer. The split character shows
// why the bytes of adjacent words must be joined before they are converted: 4oI= holds E2 82 and
// rHVybw== holds AC 75 72 6F, which make the euro sign and "uro" only together.
const WordCase kWords[] = {
    {"=?iso-8859-1?q?Caf=E9?=", nullptr, "Q word, Latin-1"},
    {"=?ISO-8859-1?Q?Caf=E9?=", nullptr, "upper-case charset and letter"},
    {"=?iso-8859-2?b?WmG/87PmIGfqtmyx?=", nullptr, "B word, Latin-2"},
    {"=?koi8-r?b?8NLJ18XU?=", nullptr, "B word, KOI8-R"},
    {"=?koi8-r?q?=F0=D2=C9=D7=C5=D4?=", nullptr, "Q word, KOI8-R"},
    {"=?utf-8?b?R3LDvMOfZSBhdXMgS8O2bG4=?=", nullptr, "B word, UTF-8"},
    {"=?iso-2022-jp?b?GyRCRnxLXDhsJE4lRiU5JUgbKEI=?=", nullptr, "B word, ISO-2022-JP"},
    {"=?shift_jis?b?k/qWe4zq?=", nullptr, "B word, Shift_JIS"},
    {"=?utf-8?q?a?= =?utf-8?q?b?=", nullptr, "blank between adjacent words dropped"},
    {"=?utf-8?q?a?=\t=?utf-8?q?b?=", nullptr, "tab between adjacent words dropped"},
    {"=?iso-8859-1?q?a=E9?= =?koi8-r?q?=F0?=", nullptr, "adjacent words of two charsets"},
    {"=?utf-8?b?4oI=?= =?utf-8?b?rHVybw==?=", nullptr, "a character split between two words"},
    {"=?utf-8?q?a?= b", nullptr, "a word then plain text keeps one blank"},
    {"a =?utf-8?q?b?= c", nullptr, "plain, word, plain"},
    {"Re: =?utf-8?q?Caf=C3=A9?=", nullptr, "prefix before a word"},
    {"=?utf-8?q?a_b_c?=", nullptr, "underscore is a blank in Q"},
    {"=?utf-8?q?a=5Fb?=", nullptr, "escaped underscore stays"},
    {"=?utf-8?q?=3D=3F?=", nullptr, "encoded text that begins with ="},
    {"=?utf-8?q?broken", nullptr, "unterminated word left as it is"},
    {"plain text only", nullptr, "no word"},
    {"1=2 and 3=4 =", nullptr, "signs that start no word, one at the end"},
    {"a=b ?=?utf-8?q?c?=", "a=b ?c", "a word after an = that starts none, joined as inside plain text"},
    {"=?utf-8?q?a?=   b", "a b", "runs of blanks after a word become one"},
    {"x=?utf-8?q?a?=y", "xay", "a word inside plain text is joined without blanks"},
    {"=?utf-8?x?abc?=", "", "unknown coding letter gives an empty text"},
    {"Re:  =?utf-8?q?x?=", nullptr, "blanks before a word stay"},
};

TEST(HeaderWords, DecodeAgainstPython)
{
    QStringList values;
    for (const auto& c : kWords)
        values << QString::fromUtf8(c.value);
    // Values over 254 characters are decoded whole.
    QString longValue;
    // Ten words of 26 characters with their blank, two of 27 and "end" make 317 characters, well
    // past 254. The blanks between the words vanish in decoding, the one before "end" stays.
    for (int i = 0; i < 12; ++i)
        longValue += QStringLiteral("=?utf-8?q?W=C3=B6rter_%1?= ").arg(i);
    longValue += QStringLiteral("end");
    values << longValue;

    const QStringList python = PythonDecode(values);
    ASSERT_EQ(python.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The long value comes after those of the table, so its index lies past the end of kWords
        // and must not be used there.
        const char* ours = i < qsizetype(std::size(kWords)) ? kWords[i].ours : nullptr;
        const char* why = i < qsizetype(std::size(kWords)) ? kWords[i].why : "long value";
        QString expected = ours ? QString::fromUtf8(ours) : python[i];
        EXPECT_EQ(DecodeHeaderWords(values[i].toUtf8()), expected)
            << why << " (python: " << python[i].toStdString() << ")";
    }
}

TEST(HeaderWords, EightBitOutsideWords)
{
    EXPECT_EQ(DecodeHeaderWords(QByteArray("Gr\xc3\xbc\xc3\x9f =?utf-8?q?x?=")), QString::fromUtf8("Grüß x"))
        << "valid UTF-8 read as UTF-8";
    // E9 at the end of the text is an unfinished UTF-8 sequence, so the bytes count as code page
    // text. The expected é needs a system code page with é at E9, as Latin-1 has it.
    EXPECT_EQ(DecodeHeaderWords(QByteArray("Caf\xe9")), QString::fromUtf8("Café"))
        << "else the system code page";
    EXPECT_EQ(DecodeHeaderWords(QString::fromUtf8("Grüß =?utf-8?q?=C3=A9?=")), QString::fromUtf8("Grüß é"));
}

QStringList Subjects()
{
    const QString latin = QString::fromUtf8("Grüße aus Köln, Zürich und Besançon — ");
    const QString cyrillic = QString::fromUtf8("Привет из Москвы и Санкт-Петербурга ");
    const QString japanese = QString::fromUtf8("日本語のテスト、東京から大阪まで。");
    QStringList subjects;
    for (const QString& base : {latin, cyrillic, japanese}) {
        for (int length : {1, 2, 7, 30, 60, 61, 62, 75, 76, 120, 200, 300}) {
            QString s;
            // Whole copies are added until the length is reached, then cut: the Japanese text has
            // 17 characters, so length 30 takes two copies, 34 characters, and drops four.
            while (s.size() < length)
                s += base;
            s.truncate(length);
            // A cut through a surrogate pair would leave half a character, which no charset can
            // carry there and back. The three texts here have no such pairs; a new one might.
            if (s.back().isHighSurrogate())
                s.chop(1);
            subjects << s;
        }
    }
    return subjects;
}

// Each encoded header must decode back in python unchanged, no word over 75
// characters and no line over 78.
void CheckEncodedSubjects(const std::function<QByteArray(const QString&)>& encode)
{
    const QStringList subjects = Subjects();
    QStringList headers;
    for (const QString& s : subjects) {
        // "Subject: " has nine characters. The callers pass the same 9 to the encoder so that its
        // first line leaves room for the name, and mid(9) below takes the name off again.
        QByteArray header = "Subject: " + encode(s);
        for (const QByteArray& line : header.split('\n')) {
            EXPECT_LE(line.size(), 79) << line.constData(); // 78 and the CR
            // Trimming removes the blank that begins a folded line and the CR at its end, so each
            // piece between blanks is one whole word.
            for (const QByteArray& word : line.trimmed().split(' '))
                if (word.startsWith("=?")) {
                    EXPECT_LE(word.size(), 75) << word.constData();
                }
        }
        // Unfold as a reader does.
        QByteArray value = header.mid(9);
        // Only the line break goes. The blank after it stays between two encoded words, where a
        // decoder drops it.
        value.replace("\r\n", "");
        headers << QString::fromLatin1(value);
    }
    const QStringList python = PythonDecode(headers);
    ASSERT_EQ(python.size(), subjects.size());
    for (qsizetype i = 0; i < subjects.size(); ++i) {
        EXPECT_EQ(python[i], subjects[i]) << headers[i].toStdString();
        // The project's own decoder must read the header too, so encoder and decoder are held to
        // each other as well as to python.
        EXPECT_EQ(DecodeHeaderWords(headers[i].toLatin1()), subjects[i]);
    }
}

TEST(HeaderWords, EncodeUtf8)
{
    CheckEncodedSubjects([](const QString& s) { return EncodeHeaderWord("utf-8", s, 9); });
}

TEST(HeaderWords, EncodeInCharsetWhenItFits)
{
    EXPECT_EQ(EncodeHeaderWord("iso-8859-1", QString::fromUtf8("Café")), QByteArray("=?ISO-8859-1?Q?Caf=E9?="));
    EXPECT_EQ(EncodeHeaderWord("koi8-r", QString::fromUtf8("Привет")), QByteArray("=?KOI8-R?Q?=F0=D2=C9=D7=C5=D4?="));
    EXPECT_EQ(EncodeHeaderWord("iso-8859-1", QString::fromUtf8("Привет")),
              QByteArray("=?UTF-8?Q?=D0=9F=D1=80=D0=B8=D0=B2=D0=B5=D1=82?=")) << "does not fit: UTF-8";
    EXPECT_EQ(EncodeHeaderWord("iso-8859-1", "plain ASCII"), QByteArray("plain ASCII"));
    EXPECT_EQ(EncodeHeaderWord("utf-8", QString::fromUtf8("a?b_c d=é\"(,)")),
              QByteArray("=?UTF-8?Q?a=3Fb=5Fc_d=3D=C3=A9=22=28=2C=29?=")) << "specials escaped";
    // KOI8-R holds the Cyrillic subjects but not the Japanese ones, so both the asked charset and
    // the change to UTF-8 are folded and measured here.
    CheckEncodedSubjects([](const QString& s) { return EncodeHeaderWord("koi8-r", s, 9); });
}

TEST(HeaderWords, EncodeIso2022Jp)
{
    CheckEncodedSubjects([](const QString& s) { return EncodeIso2022JpHeader(s, 9); });
    EXPECT_EQ(EncodeIso2022JpHeader("plain"), QByteArray("plain"));
    // These twelve bytes already carry the escape sequences that switch to Japanese and back to
    // ASCII. They must go into base64 unchanged, giving 16 characters with no padding; converting
    // them once more would encode the escapes as text.
    QByteArray jis("\x1b$BF|K\\8l\x1b(B");
    EXPECT_EQ(EncodeIso2022JpHeader(QString::fromLatin1(jis)), QByteArray("=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?="))
        << "ISO-2022-JP text given as it is";
}

} // namespace
