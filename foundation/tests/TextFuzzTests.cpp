// Hostile text through every conversion, the quoting and the variable
// expansion: a seeded generator glues fragments that the code treats
// specially. Each call must return (the binary's CTest timeout catches a hang)
// with output within a fixed multiple of its input.
#include "foundation/CHtmlBody.h"
#include "foundation/CHtmlText.h"
#include "foundation/CMessageVariables.h"
#include "foundation/CQuoting.h"
#include "foundation/CShortcutKeys.h"
#include "foundation/tests/support/FakeVariableSources.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

// Many pieces are cut off on purpose, so that tags, entities and variables run into whatever
// follows. "\xA0" and "\xFF" are not valid UTF-8 alone. The last piece stands for a zero byte,
// which Next() has to build itself.
const char* const kFragments[] = {
    "<", ">", "<!--", "-->", "<style", "</style>", "<STYLE>", "&#", "&#x", "&", ";", "amp", "nbsp",
    "frac12", "12345678901", "\x0C", "\x0E", "\x0B", "\r", "\n", "\r\n", "\"", "'", "                ",
    "\t", "%body%", "%file%:\"", "%random%", "%qbody%", "%subject%", "%header%:\"", "%to%", "%",
    ">", "> > ", "<p>", "<p ", "<br>", "<li>", "<blockquote>", "</blockquote>", "<body", "<html>",
    "<img src=", "background=", "onload=", "script", "word", "\xC3\xA9", "\xA0", "\xFF", "-", "*",
    ":\"", "<td ", "</div>", "<meta", "content=", "&nbsp;", "..", "<basefont face=", "\x00",
};

class TFragmentGenerator {
public:
    // The seed fixes the whole sequence, so a failing round can be run again.
    explicit TFragmentGenerator(uint32_t seed) : m_random(seed) {}

    QByteArray Next() {
        // Both bounds are included, so 0 is possible and gives an empty text. For the same reason
        // the index below stops at the size minus 1.
        const int count = std::uniform_int_distribution<int>(0, 120)(m_random);
        QByteArray text;
        for (int i = 0; i < count; ++i) {
            const auto index = std::uniform_int_distribution<size_t>(0, std::size(kFragments) - 1)(m_random);
            const char* fragment = kFragments[index];
            // As a C string the zero-byte fragment looks empty and would add nothing, so it is
            // replaced by one real zero byte.
            text += fragment[0] ? QByteArray(fragment) : QByteArray(1, '\0');
        }
        return text;
    }

private:
    // The state runs on from call to call, so the text of a round depends on the rounds before it.
    std::mt19937 m_random;
};

// A generous but fixed bound: escaping a tab writes 28 characters, and a
// variable of a few characters may insert a short value escaped.
constexpr qsizetype kMultiple = 160;
// Lets short inputs grow by a fixed amount. An empty text counts as one line, so its size is 2 and
// its limit 2 * 160 + 16384 = 16704.
constexpr qsizetype kSlack = 16384;

// Adds 2 for each line's break, so a flood of empty lines counts as output: "ab" and an empty line
// make 4 + 2 = 6.
qsizetype Size(const QByteArrayList& lines) {
    qsizetype n = 0;
    for (const auto& l : lines) n += l.size() + 2;
    return n;
}
qsizetype Size(const QStringList& lines) {
    qsizetype n = 0;
    for (const auto& l : lines) n += l.size() + 2;
    return n;
}

// Uses the loop variable round of the calling code, so it works only inside such a loop.
#define EXPECT_BOUNDED(out, in, what) \
    EXPECT_LE(out, (in) * kMultiple + kSlack) << what << " on input #" << round

} // namespace

TEST(TextFuzz, EveryConversionEndsWithBoundedOutput) {
    QTemporaryDir dir;
    TFakeVariableSources sources;
    sources.folders.appPath = dir.path() + u'/';
    TFragmentGenerator generator(20240305);

    for (int round = 0; round < 20000; ++round) {
        const QByteArray bytes = generator.Next();
        // Invalid bytes become replacement characters here, while the functions that take bytes
        // get them raw.
        const QString text = QString::fromUtf8(bytes);
        const QByteArrayList byteLines = bytes.split('\n');
        const QStringList lines = text.split(u'\n');
        // Counts 2 for each line as Size() does, so that input and output are measured alike.
        const qsizetype in = bytes.size() + 2 * byteLines.size();

        EXPECT_BOUNDED(HtmlEscaped(text).size(), in, "HtmlEscaped");
        // Functions that edit in place get a fresh copy, so each one sees the original input and
        // not another's result.
        QString named = text;
        HtmlEscapeWithNames(named);
        EXPECT_BOUNDED(named.size(), in, "HtmlEscapeWithNames");
        EXPECT_BOUNDED(HtmlEscapeToWide(bytes, round % 2 ? -1 : 1252, true).size(), in, "HtmlEscapeToWide");
        QByteArray decoded = bytes;
        DecodeHtmlEntities(decoded, round % 2);
        EXPECT_BOUNDED(decoded.size(), in, "DecodeHtmlEntities");
        QByteArray url = bytes;
        DecodeUrlEscapes(url);
        // Decoding can only shorten the text, as three characters like %41 become one byte, so the
        // limit is exact.
        EXPECT_LE(url.size(), bytes.size());

        QByteArrayList plain = byteLines;
        HtmlToPlainLines(plain, round % 2, ">");
        EXPECT_BOUNDED(Size(plain), in, "HtmlToPlainLines");
        EXPECT_BOUNDED(HtmlToPreviewText(bytes).size(), in, "HtmlToPreviewText");
        // The size must stay exactly the same, so tags are altered without adding or removing
        // bytes.
        EXPECT_EQ(DefuseHtmlDocumentTags(bytes).size(), bytes.size());
        QByteArrayList sanitized = byteLines;
        SanitizeHtml(sanitized, true, true);
        EXPECT_BOUNDED(Size(sanitized), in, "SanitizeHtml");
        // A second pass must find nothing left to change. If removing one piece joined its
        // neighbours into a new tag, this would show it.
        QByteArrayList again = sanitized;
        SanitizeHtml(again, true, true);
        EXPECT_EQ(again, sanitized) << "SanitizeHtml is idempotent, input #" << round;
        QStringList html = lines;
        PlainLinesToHtml(html, true);
        EXPECT_BOUNDED(Size(html), in, "PlainLinesToHtml");

        QStringList quoted = lines;
        QuoteLines(quoted, QStringLiteral(">"), true, true, round % 3 ? 70 : 0, 1);
        EXPECT_BOUNDED(Size(quoted), in, "QuoteLines");
        QStringList unwrapped = lines;
        QuoteLines(unwrapped, QStringLiteral("0123456789abc"), round % 2, false, 70, 0);
        EXPECT_BOUNDED(Size(unwrapped), in, "QuoteLines without wrap");
        QStringList reflowed = lines;
        // Each third round uses width 1, where nearly no word fits and the wrapping must still
        // move forward.
        ReflowQuotedText(reflowed, QStringLiteral(">"), round % 3 ? 70 : 1);
        EXPECT_BOUNDED(Size(reflowed), in, "ReflowQuotedText");
        QStringList unquoted = lines;
        UnquoteLines(unquoted, QStringLiteral(">"));
        EXPECT_LE(Size(unquoted), Size(lines));
        // The result is not looked at; the call just has to return, as do the background and font
        // size calls below.
        GetQuoteLevel(text, QStringLiteral("> "));

        QStringList colored;
        ColorQuotedHtml(lines, colored, QStringLiteral(">"), true, DefaultQuoteColors(0));
        EXPECT_BOUNDED(Size(colored), in, "ColorQuotedHtml");
        QStringList styled = lines;
        ExtractStyleBlock(styled, true);
        GetBodyBackground(lines);
        QStringList noBackground = lines;
        RemoveBodyBackground(noBackground);
        GetBaseFontSize(lines);

        TVariableMessage message;
        // The fields are short slices, so a variable of a few characters cannot insert enough to
        // break the limit. A slice past the end of a short text is empty.
        message.subject = text.left(40);
        message.senderName = text.mid(40, 20);
        message.toNames = {text.left(10)};
        message.toAddresses = {text.mid(10, 20)};
        message.bodyLines = bytes.left(64).split('\n');
        message.bodyContentType = round % 2 ? QStringLiteral("text/html") : QStringLiteral("text/plain");
        message.field = [&](const QString&) { return text.left(16); };
        QStringList expanded;
        QString error;
        ExpandVariables(message, sources, expanded, lines, round % 2, &error);
        EXPECT_BOUNDED(Size(expanded), in, "ExpandVariables");

        TShortcutKeyInput key;
        key.key = u' ';
        key.memo = round % 2;
        // Each word counts as a shortcut and is replaced by up to 50 characters of the fuzzed text
        // itself.
        key.findShortcut = [&](const QString&) { return std::optional<QString>(text.left(50)); };
        key.expandVariables = [](const QStringList& l) { return l; };
        const auto result = HandleShortcutKey(TEditState{text, text.size() / 2, 0, 0}, key);
        // The caret starts in the middle and must not end beyond the new text, whether it grew or
        // shrank.
        EXPECT_LE(result.state.caret, result.state.text.size());
    }
}
