// Seeded random bytes into the decoders and parsers: they must answer, not crash or hang.
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsNewsgroupItem.h"
#include "mail/transport/IMAPDates.h"
#include "mail/transport/IMAPKeywords.h"
#include "mail/transport/IMAPMailboxName.h"
#include "mail/transport/XCoder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray RandomBytes(std::mt19937& random, const QByteArray& alphabet)
{
    // Lengths run from 0 to 63, so empty input is covered too. An empty alphabet stands for any
    // byte value.
    QByteArray bytes(int(random() % 64), Qt::Uninitialized);
    for (char& c : bytes)
        c = alphabet.isEmpty() ? char(random() & 0xFF) : alphabet[int(random() % alphabet.size())];
    return bytes;
}

TEST(ParserFuzz, RandomInputs)
{
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(1213);
    // Text made of nearly valid characters gets deeper into a parser than raw bytes do. The four
    // sets take turns, 5000 inputs each, and every input goes to all the parsers.
    const QByteArray alphabets[] = {
        QByteArray(),
        "0123456789 :-+,JanFebJulDecGMT",
        "&-ABCDEFabcdef+/,=",
        "BODY[]<>.0123AUTH=nil",
    };
    const QDateTime now(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (int i = 0; i < 20000; ++i) {
        const QByteArray input = RandomBytes(random, alphabets[i % 4]);
        QByteArray out;
        MimeBase64Coder().DecodeLine(input, out);
        MimeUUCoder().DecodeLine(input, out);
        DecodeMailboxName(input);
        ClassifyIMAPAtom(input);
        ParseEnvelopeDate(input, now);
        // This is the one call allowed to refuse input by throwing; an exception from any other
        // fails the test.
        try {
            ParseInternalDate(input);
        } catch (const EmsError&) {
        }
        TmsNewsgroupItem item;
        item.Parse(input);
        EncodeMailboxName(QString::fromUtf8(input));
    }
    SUCCEED();
}

} // namespace
