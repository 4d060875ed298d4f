/*
 * Turns mail HTML into plain text and plain text into HTML, and alters tags in HTML that is to be
 * shown. The way to plain lines is a chain of passes over one joined byte string: block tags
 * become line breaks and one-byte quote markers, the part before the body tag is cut, markup is
 * removed, line breaks are settled and quoted blocks get their prefixes. References are decoded
 * last, so a decoded "<" is never taken for a tag. The preview conversion shares the cutting,
 * removing and decoding steps. The order matters, since each pass relies on bytes the one before
 * it wrote or dropped.
 */
#include "foundation/CHtmlText.h"

#include "foundation/CCodePages.h"
#include "foundation/CHexValue.h"
#include "foundation/CTextLines.h"

#include <QHash>
#include <QSet>

namespace {

// ---------------------------------------------------------------- entities

struct EntityRow {
    const char* name;
    char32_t code;
    bool writable;  // false for the stored misspellings, which only decode
};

// The program's entity table in its stored order, mapped to Unicode.
const EntityRow kEntities[] = {
    {"quot", 34, true}, {"amp", 38, true}, {"lt", 60, true}, {"gt", 62, true},
    {"euro", 0x20AC, true}, {"fnof", 0x0192, true}, {"hellip", 0x2026, true},
    {"dagger", 0x2020, true}, {"Dagger", 0x2021, true}, {"permil", 0x2030, true},
    {"Scaron", 0x0160, true}, {"lsqauo", 0x2039, false}, {"lsaquo", 0x2039, true},
    {"OElig", 0x0152, true}, {"lsquo", 0x2018, true}, {"rsquo", 0x2019, true},
    {"ldquo", 0x201C, true}, {"rdquo", 0x201D, true}, {"bull", 0x2022, true},
    {"ndash", 0x2013, true}, {"mdash", 0x2014, true}, {"oline", 0x203E, true},
    {"trade", 0x2122, true}, {"scaron", 0x0161, true}, {"rsaquo", 0x203A, true},
    {"oelig", 0x0153, true}, {"Yuml", 0x0178, true},
    {"nbsp", 160, true}, {"iexcl", 161, true}, {"cent", 162, true}, {"pound", 163, true},
    {"curren", 164, true}, {"yen", 165, true}, {"brvbar", 166, true}, {"sect", 167, true},
    {"uml", 168, true}, {"copy", 169, true}, {"ordf", 170, true}, {"laquo", 171, true},
    {"not", 172, true}, {"shy", 173, true}, {"reg", 174, true}, {"macr", 175, true},
    {"deg", 176, true}, {"plusmn", 177, true}, {"sup2", 178, true}, {"sup3", 179, true},
    {"acute", 180, true}, {"micro", 181, true}, {"para", 182, true}, {"middot", 183, true},
    {"cedil", 184, true}, {"sup1", 185, true}, {"ordm", 186, true}, {"raquo", 187, true},
    {"frac14", 188, true}, {"frac12", 189, true}, {"frac34", 190, true}, {"iquest", 191, true},
    {"Agrave", 192, true}, {"Aacute", 193, true}, {"Acirc", 194, true}, {"Atilde", 195, true},
    {"Auml", 196, true}, {"Aring", 197, true}, {"Aelig", 198, false}, {"AElig", 198, true},
    {"Ccedil", 199, true}, {"Egrave", 200, true}, {"Eacute", 201, true}, {"Ecirc", 202, true},
    {"Euml", 203, true}, {"Igrave", 204, true}, {"Iacute", 205, true}, {"Icirc", 206, true},
    {"Iuml", 207, true}, {"ETH", 208, true}, {"Ntilde", 209, true}, {"Ograve", 210, true},
    {"Oacute", 211, true}, {"Ocirc", 212, true}, {"Otilde", 213, true}, {"Ouml", 214, true},
    {"times", 215, true}, {"Oslash", 216, true}, {"Ugrave", 217, true}, {"Uacute", 218, true},
    {"Ucirc", 219, true}, {"Uuml", 220, true}, {"Yacute", 221, true}, {"THORN", 222, true},
    {"szlig", 223, true}, {"agrave", 224, true}, {"aacute", 225, true}, {"acirc", 226, true},
    {"atilde", 227, true}, {"auml", 228, true}, {"aring", 229, true}, {"aelig", 230, true},
    {"ccedil", 231, true}, {"egrave", 232, true}, {"eacute", 233, true}, {"ecirc", 234, true},
    {"euml", 235, true}, {"igrave", 236, true}, {"iacute", 237, true}, {"icirc", 238, true},
    {"iuml", 239, true}, {"eth", 240, true}, {"ntilde", 241, true}, {"ograve", 242, true},
    {"oacute", 243, true}, {"ocirc", 244, true}, {"otilde", 245, true}, {"ouml", 246, true},
    {"divide", 247, true}, {"oslash", 248, true}, {"ugrave", 249, true}, {"uacute", 250, true},
    {"ucirc", 251, true}, {"uuml", 252, true}, {"yacute", 253, true}, {"thorn", 254, true},
    {"yuml", 255, true},
};

// Name to code, built once from the table on first use. The keys keep their case, which tells
// "dagger" (0x2020) from "Dagger" (0x2021).
const QHash<QByteArray, char32_t>& EntityCodes() {
    static const QHash<QByteArray, char32_t> codes = [] {
        QHash<QByteArray, char32_t> h;
        for (const auto& row : kEntities)
            h.insert(QByteArray(row.name), row.code);
        return h;
    }();
    return codes;
}

// The name that escaping writes for a Latin-1 character, or null.
const char* EntityNameOf(char32_t code) {
    // The first writable row wins. For 198 the row "Aelig" comes first but is not writable, so the
    // result is "AElig".
    for (const auto& row : kEntities)
        if (row.code == code && row.writable)
            return row.name;
    return nullptr;
}

// Windows-1252 meaning of the references 128 to 159; the five unassigned
// bytes keep their code point.
char32_t Windows1252Code(char32_t code) {
    static const char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // The index is valid for 128 to 159 only, which CheckedCodePoint tests before the call. For
    // example 150 takes entry 22, the en dash 0x2013.
    return kHigh[code - 128];
}

// Makes the number of a reference fit for output: zero, surrogates and values above 0x10FFFF
// become the replacement character 0xFFFD, and 128 to 159 are read as Windows-1252 bytes.
char32_t CheckedCodePoint(quint32 code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    if (code >= 128 && code <= 159)
        return Windows1252Code(code);
    return code;
}

// Writes characters as UTF-8 or in the system code page; the conversions of
// one call are remembered, as mail repeats the same few references.
class TCharWriter {
public:
    explicit TCharWriter(bool utf8) : m_utf8(utf8) {}
    // Appends one character to out. The UTF-8 way needs no cache; the code page way converts each
    // distinct character once for the life of the writer.
    void Write(char32_t code, QByteArray& out) {
        const QString ch = QString::fromUcs4(&code, 1);
        if (m_utf8) {
            out += ch.toUtf8();
            return;
        }
        auto it = m_cache.constFind(code);
        if (it == m_cache.constEnd()) {
            QByteArray narrow = CodePages::WideToCodePage(ch, CodePages::SystemCodePage());
            // A character the code page lacks is written as exactly one "?", also when the
            // conversion gives nothing or more than one question mark. The result is cached like
            // the others.
            if (narrow.isEmpty() || narrow.contains('?'))
                narrow = "?";
            it = m_cache.insert(code, narrow);
        }
        out += *it;
    }

private:
    bool m_utf8;
    QHash<char32_t, QByteArray> m_cache;
};

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ---------------------------------------------------------------- escaping

struct EscapeRules {
    bool lineBreaks;     // CR gives "<br>" and LF is dropped
    bool escapeNbsp;     // the non-breaking space becomes a reference
    bool nbspTakesBlank; // ... and swallows a blank after it
    bool names;          // Latin-1 characters by entity name
};

// Tells which characters Escape writes as references. Tab, and with lineBreaks also CR and LF,
// never get here, because Escape handles them first.
bool IsEscaped(char16_t ch, const EscapeRules& rules) {
    if (ch >= 1 && ch <= 31) return true;
    if (ch == '&' || ch == '<' || ch == '>') return true;
    // With names, 160 lies inside the range, so escapeNbsp has no effect in that mode.
    if (rules.names) return ch >= 160 && ch <= 255;
    return ch == 160 && rules.escapeNbsp;
}

// Writes "&amp;" for "&" when names are on and "&#38;" when they are off. A character without a
// writable name, such as control character 7, falls back to the number, "&#7;".
void AppendReference(char16_t ch, const EscapeRules& rules, QString& out) {
    const char* name = rules.names ? EntityNameOf(ch) : nullptr;
    if (name) {
        out += u'&';
        out += QLatin1StringView(name);
        out += u';';
    } else {
        out += QStringLiteral("&#") + QString::number(int(ch)) + u';';
    }
}

// One pass: references, then visible blank runs (a leading blank and the
// second of two blanks become "&nbsp;").
QString Escape(const QString& text, const EscapeRules& rules) {
    QString out;
    out.reserve(text.size() + text.size() / 4 + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = text[i].unicode();
        if (rules.lineBreaks && ch == '\r') {
            // CR alone makes the break, so CR LF gives one "<br>" and not two.
            out += QLatin1StringView("<br>");
        } else if (rules.lineBreaks && ch == '\n') {
            continue;
        } else if (ch == '\t') {
            // Four references and four blanks make eight columns. The text ends in a blank, so a
            // blank after the tab becomes "&nbsp;" by the rule for blank runs.
            out += QLatin1StringView("&nbsp; &nbsp; &nbsp; &nbsp; ");
        } else if (IsEscaped(ch, rules)) {
            AppendReference(ch, rules, out);
            // A blank right after a reference is written as "&nbsp;" and skipped in the input: "&
            // b" gives "&#38;&nbsp;b" under the text rules. After a non-breaking space this
            // happens only with nbspTakesBlank.
            const bool takesBlank = ch != 160 || rules.nbspTakesBlank;
            if (takesBlank && i + 1 < n && text[i + 1] == u' ') {
                ++i;
                out += QLatin1StringView("&nbsp;");
            }
        } else if (ch == ' ') {
            // The test looks at the output, not the input, so references and blanks alternate:
            // "a", three blanks and "b" give "a &nbsp; b". This keeps the run visible and still
            // leaves places where a line can wrap.
            if (out.isEmpty() || out.back() == u' ')
                out += QLatin1StringView("&nbsp;");
            else
                out += u' ';
        } else {
            out += QChar(ch);
        }
    }
    return out;
}

constexpr EscapeRules kTextRules{true, true, true, false};

// ------------------------------------------------------------- markup

const char* const kPassOne[][2] = {
    {"<br>", "\n"},        {"<br ", "\n<"},        {"<br/>", "\n"},
    {"<br />", "\n"},      {"<p>", "\n\n"},        {"<p ", "\n\n<"},
    {"</div>", "\n"},      {"<td>", "\n"},         {"<td ", "\n<"},
    {"<li>", "\n- "},      {"<li ", "\n- <"},      {"<blockquote", "\f<"},
    {"</blockquote>", "\x0E"},
};

// Compares a literal at a position without reading past the end. The case must match, so callers
// looking for tags pass the lower-cased text and lower-case literals.
bool At(const QByteArray& lower, qsizetype pos, const char* lit) {
    const qsizetype len = qstrlen(lit);
    return pos + len <= lower.size() && std::memcmp(lower.constData() + pos, lit, len) == 0;
}

// Line breaks and quoted-block markers from the block tags.
QByteArray MarkBlocks(const QByteArray& text) {
    // Lower-casing changes no length, so a position found in the copy is valid in the original
    // too. The other passes use the same pairing.
    const QByteArray lower = text.toLower();
    QByteArray out;
    out.reserve(text.size() + 64);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = text[i];
        // Line feeds and marker bytes of the source are dropped, so those that later passes meet
        // come from the block tags. CR stays, and SettleLineBreaks deals with it.
        if (c == '\n' || c == HtmlText::kQuoteStart || c == HtmlText::kQuoteEnd) {
            ++i;
            continue;
        }
        bool matched = false;
        if (c == '<') {
            for (const auto& row : kPassOne) {
                if (At(lower, i, row[0])) {
                    // Rows ending in "<" open a new tag for the attributes that follow: "<p
                    // class=x>" becomes two line feeds and "<class=x>", which RemoveMarkup then
                    // deletes. The bytes written for blockquote tags must stay equal to
                    // kQuoteStart and kQuoteEnd, by which ExpandQuotedBlocks finds the blocks.
                    out += row[1];
                    i += qstrlen(row[0]);
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            out += text[i++];
    }
    return out;
}

// Removes all that stands before the first "<body" in any case. The tag itself stays for the
// caller's next pass, and a text without one is left unchanged. The size test keeps the four-byte
// comparison inside the text.
void CutBeforeBody(QByteArray& text) {
    for (qsizetype lt = text.indexOf('<'); lt >= 0 && text.size() - lt >= 5; lt = text.indexOf('<', lt + 1)) {
        if (qstrnicmp(text.constData() + lt + 1, "body", 4) == 0) {
            text.remove(0, lt);
            return;
        }
    }
}

// The tail that an unterminated comment or style block leaves: its last
// `keep` characters, unless the first of them is `drop`.
QByteArrayView UnterminatedTail(const QByteArray& text, qsizetype from, qsizetype keep, char drop) {
    // For "<!-- abc" with keep 3 the tail starts at 5 and "abc" is returned. A tail that would
    // reach back to the opening "<" gives nothing. The result is a view into text and is valid
    // only while text is unchanged.
    const qsizetype tail = text.size() - keep;
    if (tail <= from || text[tail] == drop)
        return QByteArrayView();
    return QByteArrayView(text).sliced(tail);
}

// Elements that stand on lines of their own. The text of neighbouring blocks
// must not run together once their tags are gone ("</h1><h2>", "</p>x").
bool IsBlockElement(const QByteArray& lower, qsizetype lt) {
    static const QSet<QByteArray> kBlocks = {
        "p", "div", "br", "li", "ul", "ol", "dl", "dt", "dd", "h1", "h2", "h3", "h4", "h5", "h6",
        "table", "thead", "tbody", "tfoot", "tr", "td", "th", "caption", "blockquote", "pre", "hr",
        "address", "center", "form", "fieldset", "section", "article", "header", "footer", "nav",
        "aside", "main", "figure", "figcaption", "title", "select", "option", "textarea", "script",
    };
    // Skipping the slash makes closing tags count as well. The whole name is read before the
    // lookup, so "<pre>" is found as "pre" and "<param>" is not mistaken for "p".
    qsizetype p = lt + 1;
    if (p < lower.size() && lower[p] == '/')
        ++p;
    const qsizetype start = p;
    while (p < lower.size() && IsAsciiAlnum(lower[p]))
        ++p;
    // The key only points into lower and is used for this one lookup, which saves a copy for each
    // tag.
    return p > start && kBlocks.contains(QByteArray::fromRawData(lower.constData() + start, p - start));
}

// Copies text to the output; a block removed before it leaves blockBreak
// between, unless a line break already stands there.
class TMarkupOutput {
public:
    TMarkupOutput(qsizetype size, char blockBreak) : m_blockBreak(blockBreak) { m_out.reserve(size); }

    void Append(QByteArrayView text) {
        if (text.isEmpty())
            return;
        // The break is written when the next text arrives, not when the block goes. So several
        // removed blocks in a row leave one break, and none is added at the start or the end of
        // the output.
        if (m_pending && !IsBreak(text.front()) && !m_out.isEmpty() && !IsBreak(m_out.back()))
            m_out += m_blockBreak;
        // The request is cleared even when a break already stood there, otherwise it would split
        // some later piece of text.
        m_pending = false;
        m_out += text;
    }
    void BlockRemoved() { m_pending = true; }
    // Moves the buffer out, so this is the last call on the object.
    QByteArray Take() { return std::move(m_out); }

private:
    bool IsBreak(char c) const { return c == '\n' || c == '\r' || c == m_blockBreak; }

    QByteArray m_out;
    char m_blockBreak;
    bool m_pending = false;
};

// Removes comments, style blocks (with styleBlocks) and tags. Text outside
// them is copied; the scan never goes back, so it ends on any input.
QByteArray RemoveMarkup(const QByteArray& text, bool styleBlocks, char blockBreak) {
    const QByteArray lower = text.toLower();
    TMarkupOutput out(text.size(), blockBreak);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = text.indexOf('<', i);
        if (lt < 0) {
            out.Append(QByteArrayView(text).sliced(i));
            break;
        }
        out.Append(QByteArrayView(text).sliced(i, lt - i));
        if (At(lower, lt + 1, "!--")) {
            // The search begins at the first dash of the opening, so "<!-->" counts as a complete
            // comment. A removed comment asks for no break: "a<!-- x -->b" gives "ab".
            const qsizetype end = lower.indexOf("-->", lt + 2);
            if (end < 0) {
                out.Append(UnterminatedTail(text, lt, 3, '-'));
                break;
            }
            i = end + 3;
        } else if (styleBlocks && At(lower, lt + 1, "style")) {
            const qsizetype end = lower.indexOf("</style>", lt + 6);
            if (end < 0) {
                out.Append(UnterminatedTail(text, lt, 8, '<'));
                break;
            }
            i = end + 8;
            // A style block counts as a removed block, so the words before and after it stay
            // apart.
            out.BlockRemoved();
        } else {
            // The first ">" ends the tag, even inside a quoted attribute value. Without one the
            // scan stops and nothing more is copied.
            const qsizetype end = text.indexOf('>', lt + 1);
            if (end < 0)
                break;
            if (IsBlockElement(lower, lt))
                out.BlockRemoved();
            i = end + 1;
        }
    }
    return out.Take();
}

struct LineBreakRule {
    const char* found;
    const char* written;
};
const LineBreakRule kPassThree[] = {
    {"\r\n", "\n"}, {"\n\r", "\n"}, {"\n", "\r"},
    {"\x0B\x0B", "\x0B"}, {"\x0B\r", "\x0B"}, {"\r\x0B", "\x0B"},
    {"\x0B ", "\x0B"}, {" \x0B", "\x0B"}, {"\x0B&nbsp;\x0B", "\x0B"},
    {"\x0B", "\r\r"},
};

// Settles the line breaks of the text and of the block tags.
QByteArray SettleLineBreaks(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // A run of CR shrinks to its last one, which may then pair with a following LF. Only the
        // input is examined: the two line feeds written for "<p>" become two CR in the output and
        // keep the empty line between paragraphs.
        while (i + 1 < n && text[i] == '\r' && text[i + 1] == '\r')
            ++i;
        bool matched = false;
        // The first matching rule wins, so the longer sequences must stand before the single
        // characters they begin with.
        for (const auto& rule : kPassThree) {
            if (At(text, i, rule.found)) {
                out += rule.written;
                i += qstrlen(rule.found);
                matched = true;
                break;
            }
        }
        if (!matched)
            out += text[i++];
    }
    return out;
}

// The prefix of quoted lines: at most 10 characters, without line-break or
// marker characters that would split or re-open a block.
QByteArray CleanQuotePrefix(const QByteArray& prefix) {
    QByteArray clean;
    // The cut to ten bytes comes before the filter, so a dropped character still uses up one of
    // the ten.
    for (const char c : prefix.left(10))
        if (c != '\r' && c != '\n' && c != HtmlText::kQuoteStart && c != HtmlText::kQuoteEnd
            && c != HtmlText::kParagraph)
            clean += c;
    return clean;
}

// Turns the marked blocks into quoted lines. Block starts and ends pair up in
// order while each start comes before its end; a block's start gives one
// prefix, and every line break inside k open blocks gets k prefixes. Markers
// left unpaired become line breaks, so the words around them stay apart.
QByteArray ExpandQuotedBlocks(const QByteArray& text, const QByteArray& prefix) {
    QList<qsizetype> starts, ends;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == HtmlText::kQuoteStart) starts.append(i);
        else if (text[i] == HtmlText::kQuoteEnd) ends.append(i);
    }
    qsizetype pairs = 0;
    // Pairing goes by order, which suits nested blocks too: start, start, end, end gives two
    // pairs. With end, start, end the first start lies after the first end, so there are no pairs
    // and all three markers become line breaks.
    while (pairs < starts.size() && pairs < ends.size() && starts[pairs] < ends[pairs])
        ++pairs;

    const QByteArray quote = CleanQuotePrefix(prefix) + ' ';
    auto appendPrefixes = [&](QByteArray& out, int count) {
        // The cap limits only the prefixes written. The count of open blocks goes on above it, so
        // that deeper blocks still close level by level.
        for (int k = 0; k < std::min(count, HtmlText::kMaxBlockQuoteDepth); ++k)
            out += quote;
    };
    QByteArray out;
    out.reserve(text.size() + 16);
    qsizetype seenStarts = 0, seenEnds = 0;
    int open = 0;
    for (const char c : text) {
        if (c == HtmlText::kQuoteStart) {
            if (seenStarts++ < pairs) {
                if (open < HtmlText::kMaxBlockQuoteDepth)
                    out += quote;
                ++open;
            } else {
                out += '\r';
                appendPrefixes(out, open);
            }
        } else if (c == HtmlText::kQuoteEnd) {
            out += '\r';
            if (seenEnds++ < pairs) {
                // The line after a block belongs to the level outside it, hence one prefix less.
                // With prefix ">" a block of "a", CR, "b" followed by "c" gives the lines "> a",
                // "> b" and "c". The count cannot go below zero, as each paired end comes after
                // its start.
                appendPrefixes(out, open - 1);
                --open;
            } else {
                appendPrefixes(out, open);
            }
        } else if (c == '\r') {
            out += '\r';
            appendPrefixes(out, open);
        } else {
            out += c;
        }
    }
    return out;
}

// Only blanks count as empty. A line holding "&nbsp;" is not blank here, because references are
// decoded after this test.
bool IsBlankLine(const QByteArray& line) {
    for (const char c : line)
        if (c != ' ')
            return false;
    return true;
}

// ------------------------------------------------------------- sanitising

const QByteArray kSanitizedPrefix = "tavosanitized_";

// Puts the prefix before every occurrence of name in the tag that is not
// already preceded by "_".
QByteArray DisarmName(const QByteArray& tag, const char* name) {
    const QByteArray lower = tag.toLower();
    const qsizetype len = qstrlen(name);
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype at = lower.indexOf(name); at >= 0; at = lower.indexOf(name, at + len)) {
        // The prefix ends in "_", so a name that already has it is passed over. This matters when
        // names overlap: "background-image" gets its prefix in the search for "background" and no
        // second one in its own.
        if (at > 0 && tag[at - 1] == '_')
            continue;
        out += QByteArrayView(tag).sliced(from, at - from);
        out += kSanitizedPrefix;
        from = at;
    }
    // A tag begins with "<", so no name is found at position 0, and from being 0 means that
    // nothing was changed.
    if (from == 0)
        return tag;
    out += QByteArrayView(tag).sliced(from);
    return out;
}

bool IsAttributeStart(char before) {
    return before == ' ' || before == '\t' || before == '\r' || before == '\n' || before == '/'
        || before == '"' || before == '\'';
}

// Event-handler attributes ("onload=", "onerror =") run script in a viewer
// that allows it; they are disarmed with the script tags.
QByteArray DisarmEventHandlers(const QByteArray& tag) {
    const QByteArray lower = tag.toLower();
    QByteArray out;
    qsizetype from = 0;
    // Starting at 1 keeps the look at the character before the match inside the tag.
    for (qsizetype at = lower.indexOf("on", 1); at >= 0; at = lower.indexOf("on", at + 2)) {
        // In "<button onclick=..." the "on" of "button" follows a letter and is skipped, while
        // that of "onclick" follows a blank and is examined.
        if (!IsAttributeStart(lower[at - 1]))
            continue;
        // At least one letter must follow "on", and then "=", with blanks or tabs allowed between.
        // Otherwise words such as "on" or "once" in an attribute value would be changed as well.
        qsizetype p = at + 2;
        while (p < lower.size() && lower[p] >= 'a' && lower[p] <= 'z')
            ++p;
        if (p == at + 2)
            continue;
        while (p < lower.size() && (lower[p] == ' ' || lower[p] == '\t'))
            ++p;
        if (p >= lower.size() || lower[p] != '=')
            continue;
        out += QByteArrayView(tag).sliced(from, at - from);
        out += kSanitizedPrefix;
        from = at;
    }
    if (from == 0)
        return tag;
    out += QByteArrayView(tag).sliced(from);
    return out;
}

// Works on one whole tag, "<" included. With remote, "<img src=x>" becomes "<tavosanitized_img
// tavosanitized_src=x>". With scripts, closing script tags change too, and so does "script" inside
// an attribute value.
QByteArray DisarmTag(QByteArray tag, bool remote, bool scripts) {
    if (remote)
        for (const char* name : {"background", "bgsound", "background-image", "img", "src", "link"})
            tag = DisarmName(tag, name);
    if (scripts) {
        tag = DisarmName(tag, "script");
        tag = DisarmEventHandlers(tag);
    }
    return tag;
}

} // namespace

// ================================================================ escaping

void HtmlEscapeText(QString& text) {
    if (!text.isEmpty())
        text = Escape(text, kTextRules);
}

QString HtmlEscaped(const QString& text) {
    QString copy = text;
    HtmlEscapeText(copy);
    return copy;
}

void HtmlEscapeLines(QStringList& lines) {
    for (auto& line : lines)
        HtmlEscapeText(line);
}

QString HtmlAttributeEscaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t ch = c.unicode();
        // Both quote characters are written as references, so the value can stand in either kind
        // of quotes. CR and LF become "&#13;" and "&#10;" and so survive inside the attribute;
        // blanks stay as they are, unlike in HtmlEscapeText.
        if (ch < 32 || ch == '&' || ch == '<' || ch == '>' || ch == '"' || ch == '\'')
            out += QStringLiteral("&#") + QString::number(int(ch)) + u';';
        else
            out += c;
    }
    return out;
}

QString HtmlEscapeToWide(const QByteArray& text, int codePage, bool /*utf8*/) {
    const QString wide = CodePages::DecodeCodePageText(text, codePage);
    if (wide.isEmpty())
        return wide;
    // For code page -1 a non-breaking space is copied as the character itself; for others it
    // becomes "&#160;". In neither case does it swallow a blank after it.
    return Escape(wide, EscapeRules{true, codePage != -1, false, false});
}

void HtmlEscapeWithNames(QString& text) {
    // Line breaks are not turned into tags here: CR and LF come out as "&#13;" and "&#10;".
    if (!text.isEmpty())
        text = Escape(text, EscapeRules{false, true, true, true});
}

// ================================================================ references

char32_t HtmlEntityCode(const QByteArray& name) {
    // Returns 0 for an unknown name, which is unambiguous because no table row has the code 0.
    return EntityCodes().value(name, 0);
}

// Decodes in a single pass and never reads its own output again, so "&amp;lt;" gives the text
// "&lt;" and not "<". The semicolon is optional after numbers and names.
void DecodeHtmlEntities(QByteArray& text, bool utf8) {
    if (!text.contains('&'))
        return;
    TCharWriter writer(utf8);
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype amp = text.indexOf('&', i);
        if (amp < 0 || amp + 1 >= n) {
            out += QByteArrayView(text).sliced(i);
            break;
        }
        out += QByteArrayView(text).sliced(i, amp - i);
        qsizetype j = amp + 1;
        if (text[j] == '#') {
            ++j;
            const bool hex = j < n && (text[j] == 'x' || text[j] == 'X');
            if (hex)
                ++j;
            const qsizetype digits = j;
            quint32 code = 0;
            for (; j < n; ++j) {
                const int d = hex ? HexValue(text[j]) : (IsAsciiDigit(text[j]) ? text[j] - '0' : -1);
                if (d < 0)
                    break;
                // Once the value is above 0x10FFFF it stops growing, so a long number cannot
                // overflow 32 bits. The remaining digits are still consumed, and CheckedCodePoint
                // turns the result into 0xFFFD.
                if (code <= 0x10FFFF)
                    code = code * (hex ? 16 : 10) + quint32(d);
            }
            // No digits, as in "&#;" or "&#x;": only the "&" is written, and the scan goes on
            // right behind it, so the text stays as it was.
            if (j == digits) {
                out += '&';
                i = amp + 1;
                continue;
            }
            if (j < n && text[j] == ';')
                ++j;
            writer.Write(CheckedCodePoint(code), out);
            i = j;
            continue;
        }
        while (j < n && IsAsciiAlnum(text[j]))
            ++j;
        // The whole run of letters and digits is the name: "&copy2" is looked up as "copy2", is
        // not found and is copied unchanged.
        const char32_t code = j > amp + 1 ? HtmlEntityCode(text.mid(amp + 1, j - amp - 1)) : 0;
        if (code == 0) {
            out += QByteArrayView(text).sliced(amp, j - amp);
            i = j;
            continue;
        }
        if (j < n && text[j] == ';')
            ++j;
        writer.Write(code, out);
        i = j;
    }
    text = out;
}

void DecodeUrlEscapes(QByteArray& text) {
    if (!text.contains('%'))
        return;
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // "%41" gives 4 * 16 + 1 = 65, the letter "A". A "%" without two hexadecimal digits after
        // it stays, and decoded bytes are not decoded again, so "%2541" gives "%41".
        if (text[i] == '%' && i + 2 < n && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    text = out;
}

// ================================================================ conversions

void HtmlToPlainLines(QByteArrayList& lines, bool utf8, const QByteArray& quotePrefix) {
    if (lines.isEmpty())
        return;
    // MarkBlocks has to run first, while the block tags are still there; after RemoveMarkup
    // nothing would tell where a quoted block began or ended.
    QByteArray text = MarkBlocks(TextLines::JoinLines(lines));
    CutBeforeBody(text);
    text = RemoveMarkup(text, true, '\n');
    qsizetype lead = 0;
    while (lead < text.size() && text[lead] == ' ')
        ++lead;
    text.remove(0, lead);
    text = ExpandQuotedBlocks(SettleLineBreaks(text), quotePrefix);

    QByteArrayList plain = TextLines::SplitLines(text);
    qsizetype first = 0;
    while (first < plain.size() && IsBlankLine(plain[first]))
        ++first;
    plain.remove(0, first);
    for (auto& line : plain) {
        // Decoding after the split keeps each line whole: a reference such as "&#13;" cannot start
        // another line.
        DecodeHtmlEntities(line, utf8);
        // Removes one leading blank at most, so the rest of an indentation stays.
        if (line.startsWith(' '))
            line.remove(0, 1);
    }
    lines = plain;
}

void HtmlToPlainLines(QStringList& lines, const QString& quotePrefix) {
    QByteArrayList bytes;
    bytes.reserve(lines.size());
    for (const auto& line : lines)
        bytes.append(line.toUtf8());
    // The lines are passed as UTF-8, so the decoded references must be written as UTF-8 too, hence
    // the true.
    HtmlToPlainLines(bytes, true, quotePrefix.toUtf8());
    lines.clear();
    for (const auto& line : bytes)
        lines.append(QString::fromUtf8(line));
}

QByteArray PlainTextOfLines(const QByteArrayList& lines) {
    QByteArrayList copy = lines;
    // Works on a copy, so the caller's lines stay unchanged. References are written in the system
    // code page.
    HtmlToPlainLines(copy, false);
    return TextLines::JoinLines(copy);
}

namespace {

// Rewrites one tag of the preview conversion everywhere, in one case. The
// rewrite keeps the length and leaves a "<" where the next match may start.
// Every tag starts with "<": only those places are compared.
void RewritePreviewTag(QByteArray& text, QByteArrayView tag, const char* with) {
    // Taking the pointer once is enough, since the replacement has the length of the tag and the
    // array never grows. A pair of unequal length would break the copying below.
    char* const data = text.data();
    const qsizetype n = text.size();
    const qsizetype len = tag.size();
    for (qsizetype at = 0; at + len <= n; ++at) {
        const char* lt = static_cast<const char*>(std::memchr(data + at, '<', size_t(n - at)));
        if (!lt)
            return;
        at = lt - data;
        if (at + len <= n && std::memcmp(lt, tag.data(), size_t(len)) == 0)
            std::memcpy(data + at, with, size_t(len));
    }
}

} // namespace

QByteArray HtmlToPreviewText(const QByteArray& source) {
    QByteArray text(source.size(), Qt::Uninitialized);
    char* o = text.data();
    for (const char c : source) {
        // Drops LF and turns CR into a blank, so any CR met after the rewriting below comes from a
        // tag. The output is never longer than the source, and the buffer is cut to the bytes
        // written.
        if (c != '\n')
            *o++ = c == '\r' ? ' ' : c;
    }
    text.truncate(o - text.constData());
    // Each tag in lower case, then in upper case.
    static const char* const kRewrites[][4] = {
        {"<br", "\r<r", "<BR", "\r<R"}, {"<p>", " \r\r", "<P>", " \r\r"}, {"<p ", "\r\r<", "<P ", "\r\r<"},
        {"</div>", "\r<div>", "</DIV>", "\r<DIV>"}, {"<td", "\r<d", "<TD", "\r<D"}, {"<li", "\r<i", "<LI", "\r<I"},
    };
    // "a<br>b" becomes "a", CR, "<r>b", and removing the markup leaves "a", CR, "b". Tags in mixed
    // case are not rewritten here; RemoveMarkup still takes them out.
    for (const auto& rule : kRewrites)
        for (int c = 0; c < 4; c += 2)
            RewritePreviewTag(text, QByteArrayView(rule[c]), rule[c + 1]);
    CutBeforeBody(text);
    text = RemoveMarkup(text, false, ' ');
    DecodeHtmlEntities(text, false);
    return text;
}

void PlainLinesToHtml(QStringList& lines, bool wrap) {
    for (auto& line : lines) {
        // Escaping comes before the "<br>" is added, or the tag itself would be escaped. An empty
        // line becomes just "<br>".
        HtmlEscapeText(line);
        line += QLatin1StringView("<br>");
    }
    if (wrap) {
        lines.prepend(QStringLiteral("<html><body>"));
        lines.append(QStringLiteral("</body></html>"));
    }
}

QByteArray DefuseHtmlDocumentTags(const QByteArray& text) {
    const QByteArray lower = text.toLower();
    QByteArray out = text;
    bool meta = false;
    for (const char* tag : {"<html", "<body", "<head", "<meta", "</html", "</body", "</head"}) {
        const qsizetype at = lower.indexOf(tag);
        if (at < 0)
            continue;
        // Overwrites the second character after "<" in the first occurrence of each tag: "<body"
        // becomes "<bzdy" and "</body" becomes "</zody". The length stays the same, so positions
        // found in lower remain valid in out.
        out[at + 2] = 'z';
        meta = meta || qstrcmp(tag, "<meta") == 0;
    }
    // Only when a meta tag was found is the first "content=" in the text changed, to "czntent=".
    if (meta) {
        const qsizetype at = lower.indexOf("content=");
        if (at >= 0)
            out[at + 1] = 'z';
    }
    return out;
}

QString DefuseHtmlDocumentTags(const QString& text) {
    return QString::fromUtf8(DefuseHtmlDocumentTags(text.toUtf8()));
}

// Rebuilds the text tag by tag, passing each through DisarmTag and copying the text between tags.
// Even with both switches off, the part before the body tag and the comments are removed.
void SanitizeHtml(QByteArrayList& lines, bool blockRemoteContent, bool blockScripts) {
    if (lines.isEmpty())
        return;
    QByteArray text = TextLines::JoinLines(lines);
    CutBeforeBody(text);
    const QByteArray lower = text.toLower();
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = text.indexOf('<', i);
        if (lt < 0) {
            out += QByteArrayView(text).sliced(i);
            break;
        }
        out += QByteArrayView(text).sliced(i, lt - i);
        if (At(lower, lt + 1, "!--")) {
            const qsizetype end = lower.indexOf("-->", lt + 2);
            if (end < 0) {
                out += UnterminatedTail(text, lt, 3, '-');
                break;
            }
            i = end + 3;
            continue;
        }
        const qsizetype gt = text.indexOf('>', lt + 1);
        // A tag without ">" reaches to the end of the text and is disarmed like the others,
        // whereas RemoveMarkup drops such a rest.
        const qsizetype end = gt < 0 ? n : gt + 1;
        out += DisarmTag(text.mid(lt, end - lt), blockRemoteContent, blockScripts);
        i = end;
    }
    lines = TextLines::SplitLines(out);
}
