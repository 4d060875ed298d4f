/*
 * Adds, removes and re-wraps quote marks on lists of plain lines. QuoteLines works line by line or
 * paragraph by paragraph and then thins out the empty lines; the paragraph path takes a line apart
 * with GetQuoteLevel and StripQuotePrefix and writes its marks anew. ReflowQuotedText instead
 * joins the lines into one text and walks through it piece by piece, reading the marks after a
 * line break. The public functions cut the prefix to its used length, which the helpers in the
 * unnamed namespace rely on.
 */
#include "foundation/CQuoting.h"

#include "foundation/CTextLines.h"

namespace {

constexpr char16_t kNbsp = 0x00A0;

QString UsedPrefix(const QString& prefix) {
    return prefix.left(Quoting::kMaxPrefixLength);
}

QString Repeated(const QString& prefix, int level) {
    return prefix.repeated(std::clamp(level, 0, Quoting::kMaxQuoteLevel));
}

bool IsBreakChar(QChar c) {
    return c == u' ' || c == u'!' || c == u'*' || c == u'-' || c == kNbsp;
}
bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }
bool IsSeparator(QChar c) {
    return IsLineBreak(c) || c == u' ' || c == u'*' || c == u'-' || c == kNbsp;
}

bool IsEmptyQuoted(const QString& line, const QString& prefix) {
    return StripQuotePrefix(line, prefix).isEmpty();
}

// Lines whose length differs from the reference length by more than 20 end a
// paragraph: they were short on purpose (a greeting, a list item).
struct TShortRule {
    // Lengths include the quote marks. With 70, a line of 49 characters is short and one of 50 is
    // not; 0 turns the rule off.
    int reference;
    bool IsShort(const QString& line) const {
        return reference >= 1 && std::abs(int(line.size()) - reference) > 20;
    }
};

// Cuts the paragraph text into quoted lines of the available width.
void WrapParagraph(QString text, const QString& prefix, int level, int width, QStringList& out) {
    if (!text.isEmpty() && (text[0] == u' ' || text[0] == kNbsp))
        text.remove(0, 1);
    const QString lead = Repeated(prefix, level) + u' ';
    // With width 76, prefix ">" and level 2 this leaves 76 - 2 * 2 = 72 characters. The minimum of
    // 1 keeps the loop advancing at deep levels.
    const int available = std::max(1, width - level * int(prefix.size() + 1));
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype length = text.size() - start;
        if (length > available) {
            // Searches backwards for a place to cut and keeps the break character at the line's
            // end: with 10 available, "hello world foo" gives "hello " and "world foo". Without
            // such a place the piece takes the full width, and its marks come on top.
            qsizetype cut = available - 1;
            while (cut >= 1 && !IsBreakChar(text[start + cut]))
                --cut;
            length = cut >= 1 ? cut + 1 : std::max(1, width);
            length = std::min(length, text.size() - start);
        }
        out.append(lead + QStringView(text).sliced(start, length));
        start += length;
    }
}

// Quoting with re-wrapping, one paragraph at a time.
QStringList QuoteParagraphs(const QStringList& lines, const QString& prefix, bool reflow, int width,
                            int extraLevels, const TShortRule& rule) {
    QStringList out;
    const qsizetype n = lines.size();
    qsizetype i = 0;
    while (i < n) {
        // Tells whether a quoted empty line goes out after the paragraph. With reflow it starts
        // true, so a paragraph ended by a change of level is set apart from the next.
        bool emptyFollows = reflow;
        const QString& first = lines[i++];
        int level = GetQuoteLevel(first, prefix);
        QString text = StripQuotePrefix(first, prefix);
        if (text.isEmpty()) {
            // A blank line that opens a paragraph is kept as it stands: joined
            // to the text after it, it would vanish.
            out.append(Repeated(prefix, level + std::max(extraLevels, 0)) + u' ');
            continue;
        }
        bool ended = false;
        if (i < n) {
            const QString& next = lines[i];
            if (StripQuotePrefix(next, prefix).isEmpty() || next == QString(QChar(kNbsp))) {
                ++i;
                emptyFollows = true;
                ended = true;
            } else if (rule.IsShort(first)) {
                emptyFollows = false;
                ended = true;
            }
        }
        if (reflow && !ended) {
            bool previousShort = false;
            while (i < n) {
                const QString& line = lines[i];
                if (GetQuoteLevel(line, prefix) != level)
                    break;
                const QString stripped = StripQuotePrefix(line, prefix);
                const bool lineShort = rule.IsShort(line);
                // A blank line is left to the outer loop, which writes it, so none is added here.
                // A short line still joins the paragraph but ends it when a normal one follows:
                // with reference 70, lines of 68, 30 and 66 characters give two paragraphs, the
                // second starting at the 66.
                if (stripped.isEmpty() || (previousShort && !lineShort)) {
                    emptyFollows = false;
                    break;
                }
                text += u' ' + stripped;
                previousShort = lineShort;
                ++i;
            }
        }
        if (extraLevels > 0)
            level += extraLevels;
        WrapParagraph(text, prefix, level, width, out);
        if (i < n && emptyFollows)
            out.append(Repeated(prefix, level) + u' ');
    }
    return out;
}

// Adds one mark whatever the line's length: "a" becomes "> a", and "> a" becomes ">> a" with no
// blank between the marks. An empty last line is left out.
QStringList QuoteEachLine(const QStringList& lines, const QString& prefix) {
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        out.append(line.startsWith(prefix) ? QString(prefix + line) : QString(prefix + u' ' + line));
    }
    return out;
}

// Trailing empty quoted lines go, and runs of them shrink to two.
QStringList TidyEmptyLines(const QStringList& lines, const QString& prefix) {
    qsizetype n = lines.size();
    while (n > 0 && IsEmptyQuoted(lines[n - 1], prefix))
        --n;
    QList<bool> empty(n);
    for (qsizetype i = 0; i < n; ++i)
        empty[i] = IsEmptyQuoted(lines[i], prefix);
    QStringList out;
    for (qsizetype i = 0; i < n; ++i) {
        // A line goes when the two after it are empty as well, so of five in a row the last two
        // stay. Lines of 21 characters or more are kept even when they hold nothing but marks.
        const bool dropped = i + 2 < n && empty[i] && empty[i + 1] && empty[i + 2]
                             && lines[i].size() < 21;
        if (!dropped)
            out.append(lines[i]);
    }
    return out;
}

// ------------------------------------------------------------- reflow

// Reads the quote marks at the start of a line of the joined text.
class TReflowScanner {
public:
    // Keeps references, so both strings must outlive the scanner.
    TReflowScanner(const QString& text, const QString& prefix) : m_text(text), m_prefix(prefix) {}

    // Consumes the marks at pos and gives their count.
    int CountMarks(qsizetype& pos) const {
        // Blanks between marks are skipped: ">> > a" has level 3 and pos ends on the "a". A line
        // break stops the count, so an empty line does not take the marks of the next.
        int level = 0;
        while (pos < m_text.size()) {
            const QChar c = m_text[pos];
            if (!m_prefix.isEmpty() && PrefixAt(pos)) {
                ++level;
                pos += m_prefix.size();
            } else if (m_prefix != u">" && c == u'>') {
                ++level;
                ++pos;
            } else if (c == u' ' || c == kNbsp) {
                ++pos;
            } else {
                break;
            }
        }
        return level;
    }

private:
    bool PrefixAt(qsizetype pos) const {
        if (pos + m_prefix.size() > m_text.size())
            return false;
        for (qsizetype k = 0; k < m_prefix.size(); ++k) {
            QChar c = m_text[pos + k];
            if (c == kNbsp)
                c = u' ';
            if (c != m_prefix[k])
                return false;
        }
        return true;
    }

    const QString& m_text;
    const QString& m_prefix;
};

// Text at level 0 gets no leading blank, unlike in WrapParagraph.
QString LineStart(const QString& prefix, int level) {
    return level > 0 ? Repeated(prefix, level) + u' ' : QString();
}

bool IsBlankText(QStringView text) {
    for (const QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

} // namespace

int GetQuoteLevel(const QString& line, const QString& fullPrefix) {
    const QString prefix = UsedPrefix(fullPrefix);
    if (prefix.isEmpty())
        return 0;
    int count = 0;
    if (prefix == u">") {
        for (const QChar c : line) {
            if (c == u'>') ++count;
            else if (c != u' ') break;
        }
        return count;
    }
    // The prefix is looked for at offset length * count, directly behind those already counted,
    // while pos steps over single ">" characters and blanks. With prefix "AB>", both "AB>AB> hi"
    // and ">> hi" have level 2.
    const qsizetype length = prefix.size();
    auto prefixAtCount = [&] {
        return QStringView(line).sliced(std::min(line.size(), length * count)).startsWith(prefix);
    };
    qsizetype pos = 0;
    while (true) {
        if (pos < line.size() && line[pos] == u'>') {
            pos += prefixAtCount() ? length : 1;
            ++count;
        } else if (pos < line.size() && line[pos] == u' ') {
            ++pos;
        } else if (length * count < line.size() && prefixAtCount()) {
            ++count;
            pos += length;
        } else {
            return count;
        }
    }
}

QString StripQuotePrefix(const QString& line, const QString& fullPrefix) {
    const QString prefix = UsedPrefix(fullPrefix);
    qsizetype pos = 0;
    while (pos < line.size()) {
        // The whole prefix is tried before single characters: with prefix ">|", the line ">|text"
        // would otherwise lose its ">" and keep "|text".
        if (!prefix.isEmpty() && QStringView(line).sliced(pos).startsWith(prefix))
            pos += prefix.size();
        else if (line[pos] == u' ' || line[pos] == u'>')
            ++pos;
        else
            break;
    }
    return line.mid(pos).trimmed();
}

void QuoteLines(QStringList& lines, const QString& fullPrefix, bool reflow, bool quoteWrap, int width,
                int extraLevels) {
    const QString prefix = UsedPrefix(fullPrefix);
    TShortRule rule{0};
    if (reflow) {
        qsizetype longest = 0;
        for (const auto& line : lines)
            longest = std::max(longest, line.size());
        // A longest line of 76 makes lines under 56 short. One of 300 gives reference 70, and then
        // lines under 50 or over 90 count as short.
        rule.reference = longest > 100 ? 70 : int(longest);
    }
    const QStringList quoted = quoteWrap
        ? QuoteParagraphs(lines, prefix, reflow, width, extraLevels, rule)
        : QuoteEachLine(lines, prefix);
    lines = TidyEmptyLines(quoted, prefix);
}

void UnquoteLines(QStringList& lines, const QString& fullPrefix) {
    const QString prefix = UsedPrefix(fullPrefix);
    if (prefix.isEmpty())
        return;
    for (auto& line : lines) {
        if (!line.startsWith(prefix))
            continue;
        qsizetype cut = prefix.size();
        // One blank belongs to the mark; further ones are the text's own indentation and stay.
        if (cut < line.size() && (line[cut] == u' ' || line[cut] == kNbsp))
            ++cut;
        line.remove(0, cut);
    }
}

void ReflowQuotedText(QStringList& lines, const QString& fullPrefix, int width) {
    const QString prefix = UsedPrefix(fullPrefix);
    const QString text = TextLines::JoinLines(lines);
    const TReflowScanner scanner(text, prefix);
    const qsizetype n = text.size();
    QStringList out;

    qsizetype pos = 0;
    int level = scanner.CountMarks(pos);
    QString start = LineStart(prefix, level);
    QString current = start;
    bool paragraphEnd = false;
    bool lineHasWord = false;
    bool passedBreak = false;
    while (pos < n) {
        if (passedBreak) {
            passedBreak = false;
            const int newLevel = scanner.CountMarks(pos);
            const QString newStart = LineStart(prefix, newLevel);
            // A line of the same level continues the output line. Otherwise current goes out, and
            // after a paragraph end start follows as the empty quoted line, unless current was
            // itself nothing but marks and already serves as one.
            if (newLevel != level || paragraphEnd) {
                out.append(current);
                const QString oldMarks = Repeated(prefix, level);
                if (paragraphEnd && current.trimmed() != oldMarks.trimmed())
                    out.append(start);
                current = newStart;
                paragraphEnd = false;
            } else if (!current.endsWith(u' ') && !current.isEmpty()) {
                current += u' ';
            }
            level = newLevel;
            start = newStart;
            lineHasWord = false;
            if (pos >= n)
                break;
        }
        const qsizetype pieceStart = pos;
        // A piece is the separators before a word, the word and one hyphen behind it, so
        // "well-known" may break after "well-".
        while (pos < n && IsSeparator(text[pos]) && !IsLineBreak(text[pos]))
            ++pos;
        const qsizetype wordStart = pos;
        while (pos < n && !IsSeparator(text[pos]))
            ++pos;
        lineHasWord = lineHasWord || pos > wordStart;
        if (pos < n && text[pos] == u'-')
            ++pos;
        QString piece = text.mid(pieceStart, pos - pieceStart);
        piece.replace(kNbsp, u' ');

        bool overflowedBlank = false;
        // The marks count towards the width, and the test is strict: with 76, a line is filled to
        // 75 characters at most. A piece too long on its own stays whole.
        if (current.size() + piece.size() < width) {
            if (!(IsBlankText(piece) && current == start))
                current += piece;
        } else {
            out.append(current);
            qsizetype lead = 0;
            while (lead < piece.size() && piece[lead] == u' ')
                ++lead;
            current = start + QStringView(piece).sliced(lead);
            // A blank that did not fit leaves current with nothing but marks although the input
            // line may have had text. The flag keeps the test below from taking that for a
            // paragraph end.
            overflowedBlank = IsBlankText(piece);
        }
        if (pos < n && IsLineBreak(text[pos])) {
            // A CR LF pair is one break; taken as two it would read as an empty line and end the
            // paragraph.
            pos += (text[pos] == u'\r' && pos + 1 < n && text[pos + 1] == u'\n') ? 2 : 1;
            passedBreak = true;
            const bool onlyMarks = current.trimmed() == start.trimmed();
            if ((!lineHasWord || onlyMarks) && !overflowedBlank)
                paragraphEnd = true;
        }
    }
    // The loop sends a line out when the next one starts, so the last is still waiting here.
    out.append(current);
    lines = out;
}
