/*
 * Reads and edits HTML held as a list of lines by searching the text, without parsing it, and
 * converts colours and font sizes between their HTML and program forms. FindLine looks only at the
 * first lines, up to the caller's limit, and wants all its texts on one line, so a tag broken
 * before its attribute is not found. Colours pass through FromRgb on the way in and ColorToHtmlHex
 * on the way out. The font check is the one thing remembered between calls, and a mutex guards it.
 */
#include "foundation/CHtmlBody.h"

#include "foundation/CHtmlText.h"
#include "foundation/CQuoting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {

qsizetype FindNoCase(const QString& text, QLatin1StringView what, qsizetype from = 0) {
    return text.indexOf(what, from, Qt::CaseInsensitive);
}

bool HasNoCase(const QString& text, QLatin1StringView what) {
    return FindNoCase(text, what) >= 0;
}

// The first of the first `limit` lines that holds every one of the texts.
qsizetype FindLine(const QStringList& lines, qsizetype limit,
                   std::initializer_list<QLatin1StringView> texts) {
    const qsizetype n = std::min(limit, lines.size());
    for (qsizetype i = 0; i < n; ++i) {
        bool all = true;
        for (const auto& text : texts)
            all = all && HasNoCase(lines[i], text);
        if (all)
            return i;
    }
    return -1;
}

// --- base font ---

QMutex g_fontCheckLock;
TFontCheck g_fontCheck;

bool IsScreenFont(const QString& family) {
    // The lock is held while the check runs, so the check must not call SetScreenFontCheck, which
    // would wait for the same mutex for ever. With no check set, no font passes.
    QMutexLocker lock(&g_fontCheckLock);
    return g_fontCheck && g_fontCheck(family);
}

// The value of attribute (upper case, with "=") in the first base-font tag.
QString BaseFontAttribute(const QStringList& lines, QLatin1StringView attribute) {
    const qsizetype at = FindLine(lines, 40, {QLatin1StringView("<BASEFONT ")});
    if (at < 0)
        return QString();
    const QString& line = lines[at];
    // Skips the ten characters that open the tag and then cuts at its end, so an attribute of a
    // later tag is not taken. From FACE="Arial" SIZE=3, FACE= gives Arial and SIZE= gives 3.
    QString tag = line.mid(FindNoCase(line, QLatin1StringView("<BASEFONT ")) + 10);
    const qsizetype end = tag.indexOf(u'>');
    if (end >= 0)
        tag.truncate(end);
    const qsizetype attr = FindNoCase(tag, attribute);
    if (attr < 0)
        return QString();
    QString value = tag.mid(attr + attribute.size());
    if (value.startsWith(u'"')) {
        const qsizetype close = value.indexOf(u'"', 1);
        return close < 0 ? value.mid(1) : value.mid(1, close - 1);
    }
    const qsizetype blank = value.indexOf(u' ');
    return blank < 0 ? value : value.left(blank);
}

// --- colours ---

struct TNamedColor {
    const char* name;
    int rgb;
};
const TNamedColor kHtmlColors[] = {
    {"aqua", 0x00FFFF},   {"black", 0x000000}, {"blue", 0x0000FF},  {"fuchsia", 0xFF00FF},
    {"gray", 0x808080},   {"green", 0x008000}, {"lime", 0x00FF00},  {"maroon", 0x800000},
    {"navy", 0x000080},   {"olive", 0x808000}, {"purple", 0x800080}, {"red", 0xFF0000},
    {"silver", 0xC0C0C0}, {"teal", 0x008080},  {"white", 0xFFFFFF}, {"yellow", 0xFFFF00},
};

TColor FromRgb(int rgb) {
    // Swaps red and blue, because a TColor here keeps red in its lowest byte: navy, 0x000080,
    // becomes 0x800000.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

TColor NamedColor(const char* name) {
    for (const auto& c : kHtmlColors)
        if (qstrcmp(c.name, name) == 0)
            return FromRgb(c.rgb);
    return 0;
}

bool IsAllHex(const QString& text) {
    for (const QChar c : text)
        if (!isxdigit(c.toLatin1()) || c.unicode() > 127)
            return false;
    return true;
}

QString FontColorTag(TColor color) {
    return QStringLiteral("<font color=\"#") + ColorToHtmlHex(color) + QStringLiteral("\">");
}

bool IsTempPath(const QString& path) {
    // Both paths are resolved, so a link in the temporary folder to a file elsewhere does not
    // count. A missing file has no canonical path and fails. The added slash keeps /tmp2 from
    // matching /tmp.
    const QString temp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    return !temp.isEmpty() && !real.isEmpty() && real.startsWith(temp + u'/');
}

} // namespace

// ================================================================ body tag

void SetHtmlBodyColor(QStringList& lines, TColor color) {
    for (auto& line : lines) {
        const qsizetype body = FindNoCase(line, QLatin1StringView("<body"));
        if (body < 0)
            continue;
        // The new attribute goes straight after the tag's name, ahead of any bgcolor already
        // there, because HTML parsers keep the first of two attributes with the same name.
        line.insert(body + 5, QStringLiteral(" bgcolor=\"") + ColorToHtmlHex(color) + u'"');
        return;
    }
}

QString GetBodyBackground(const QStringList& lines) {
    const qsizetype at = FindLine(lines, 200, {QLatin1StringView("<body"), QLatin1StringView("background=")});
    if (at < 0)
        return QString();
    const QString& line = lines[at];
    const qsizetype body = FindNoCase(line, QLatin1StringView("<body"));
    const qsizetype bg = FindNoCase(line, QLatin1StringView("background="), body);
    // FindLine says only that both texts share the line; the attribute counts only if it follows
    // the start of the body tag with no ">" between them.
    if (bg < 0 || line.mid(body, bg - body).contains(u'>'))
        return QString();
    const qsizetype valueStart = bg + 11;
    qsizetype end = line.size();
    // A quoted value runs to its closing quote, blanks included, or to the end of the line if none
    // follows. An unquoted one ends at a blank, which is kept, or before ">".
    if (valueStart < line.size() && line[valueStart] == u'"') {
        const qsizetype close = line.indexOf(u'"', valueStart + 1);
        if (close >= 0)
            end = close + 1;
    } else {
        for (qsizetype i = valueStart; i < line.size(); ++i) {
            if (line[i] == u' ')
                { end = i + 1; break; }
            if (line[i] == u'>')
                { end = i; break; }
        }
    }
    return u' ' + line.mid(bg, end - bg);
}

QString GetBodyBgColor(const QStringList& lines) {
    const qsizetype at = FindLine(lines, 100, {QLatin1StringView("<body"), QLatin1StringView("bgcolor=")});
    if (at < 0)
        return QString();
    const QString& line = lines[at];
    const qsizetype start = FindNoCase(line, QLatin1StringView("bgcolor="));
    qsizetype end = start;
    while (end < line.size() && line[end] != u' ' && line[end] != u'>')
        ++end;
    return u' ' + line.mid(start, end - start);
}

void RemoveBodyBackground(QStringList& lines) {
    const qsizetype at = FindLine(lines, 100, {QLatin1StringView("<body")});
    if (at < 0)
        return;
    QString& line = lines[at];
    const qsizetype bg = FindNoCase(line, QLatin1StringView("background="));
    if (bg < 0)
        return;
    // Twelve characters cover background= and the opening quote, so the search finds the closing
    // one. An attribute whose closing quote ends the line is left in place.
    const qsizetype quote = line.indexOf(u'"', bg + 12);
    if (quote >= 0 && quote < line.size() - 1)
        line.remove(bg, quote - bg + 1);
}

void SetScreenFontCheck(TFontCheck check) {
    QMutexLocker lock(&g_fontCheckLock);
    g_fontCheck = std::move(check);
}

QString GetBaseFontFace(const QStringList& lines) {
    const QString face = BaseFontAttribute(lines, QLatin1StringView("FACE="));
    return !face.isEmpty() && IsScreenFont(face) ? face : QString();
}

QString GetBaseFontSize(const QStringList& lines) {
    return BaseFontAttribute(lines, QLatin1StringView("SIZE="));
}

QString ExtractStyleBlock(QStringList& lines, bool commentOut) {
    const qsizetype at = FindLine(lines, 200, {QLatin1StringView("<style")});
    if (at < 0)
        return QString();
    const QLatin1StringView kClose("</style");
    // tag is a copy taken before any comment mark is inserted, so text taken from it is free of
    // the marks.
    const QString tag = lines[at].mid(FindNoCase(lines[at], QLatin1StringView("<style"))).trimmed();
    // HTML comments do not nest, so a block that already opens one on this line or the next gets
    // no second.
    if (tag.contains(QLatin1StringView("<!--")) || (at + 1 < lines.size() && lines[at + 1].contains(QLatin1StringView("<!--"))))
        commentOut = false;

    bool commentEnded = tag.contains(QLatin1StringView("-->"));
    if (commentOut) {
        QString& line = lines[at];
        line.insert(FindNoCase(line, QLatin1StringView("<style")), QStringLiteral("<!-- "));
        const qsizetype close = FindNoCase(line, kClose);
        if (close >= 0 && !commentEnded)
            line.insert(close + 8, QStringLiteral(" -->"));
    }

    const qsizetype gt = tag.indexOf(u'>');
    QString result = gt < 0 ? QString() : tag.mid(gt + 1);
    const qsizetype closeInTag = FindNoCase(result, kClose);
    if (closeInTag >= 0)
        return result.left(closeInTag);
    if (HasNoCase(tag, QLatin1StringView("<body")))
        return result;

    qsizetype i = at + 1;
    for (; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (HasNoCase(line, kClose) || HasNoCase(line, QLatin1StringView("<body")))
            break;
        // Mail transfer doubles a dot that starts a line, so ..red is read back as .red, a class
        // selector.
        result += (line.startsWith(QLatin1StringView("..")) ? line.mid(1) : line) + QLatin1StringView("\r\n");
        commentEnded = commentEnded || line.contains(QLatin1StringView("-->"));
    }
    if (i >= lines.size())
        return result;
    QString& closing = lines[i];
    const qsizetype close = FindNoCase(closing, kClose);
    if (close < 0)
        return result;
    result += closing.left(close);
    // A "-->" within the style text has already ended the comment, so a second one would show up
    // as page text.
    if (commentOut && !commentEnded && !closing.contains(QLatin1StringView("-->")))
        closing.insert(close + 8, QStringLiteral(" -->"));
    return result;
}

// ================================================================ sizes

int HtmlSizeToPoints(int step, int fontSizeBias) {
    // A bias of 2 makes b 0 and gives the plain sizes. Each point of bias above that takes two
    // points off steps 1 to 5 and one off step 0, while 6 and 7 stay fixed: step 3 is 10 points at
    // bias 2 and 8 at bias 3. An unknown step is sized like step 3.
    const int b = fontSizeBias - 2;
    switch (step) {
    case 0: return 5 - b;
    case 1: return 6 - 2 * b;
    case 2: return 8 - 2 * b;
    case 3: return 10 - 2 * b;
    case 4: return 12 - 2 * b;
    case 5: return 16 - 2 * b;
    case 6: return 24;
    case 7: return 36;
    default: return 10 - 2 * b;
    }
}

int PointsToHtmlSize(int points, int fontSizeBias) {
    const int b = fontSizeBias - 2;
    // Both ends are inclusive and the first match wins. At bias 2, 12 to 14 points give step 4 and
    // 15 to 21 step 5, so 13 points come back from HtmlSizeToPoints as 12. Sizes that no range
    // takes are 7 from 30 points up and otherwise 3, as for a negative size.
    const struct { int from, to, step; } ranges[] = {
        {0, 5 - b, 0},           {6 - b, 7 - 2 * b, 1},    {8 - 2 * b, 9 - 2 * b, 2},
        {10 - 2 * b, 11 - 2 * b, 3}, {12 - 2 * b, 14 - 2 * b, 4}, {15 - 2 * b, 21 - 2 * b, 5},
        {22 - 2 * b, 29, 6},
    };
    for (const auto& r : ranges)
        if (points >= r.from && points <= r.to)
            return r.step;
    return points >= 30 ? 7 : 3;
}

// ================================================================ colours

QString ColorToHtmlHex(TColor color) {
    int r = 0, g = 0, b = 0;
    SplitColor(color, r, g, b);
    // The padding keeps leading zeros: red 0, green 0 and blue 128 give 000080, not 80.
    return QStringLiteral("%1").arg((r << 16) | (g << 8) | b, 6, 16, QLatin1Char('0')).toUpper();
}

TColor HtmlColorToColor(const QString& text) {
    // Hex is read only as exactly six digits with nothing around them. Other text is looked up as
    // a name, trimmed and in lower case because NamedColor compares exactly; an unknown name gives
    // 0, which is black.
    if (text.size() == 6 && IsAllHex(text))
        return FromRgb(text.toInt(nullptr, 16));
    return NamedColor(text.trimmed().toLower().toLatin1().constData());
}

TQuoteColors DefaultQuoteColors(TColor textColor) {
    // Index 0 colours unquoted text and 1 to 5 the quote levels, which is why ColorQuotedHtml caps
    // the level at 5.
    return {textColor, NamedColor("navy"), NamedColor("maroon"), NamedColor("purple"),
            NamedColor("blue"), NamedColor("red")};
}

void ColorQuotedHtml(const QStringList& plainLines, QStringList& htmlLines, const QString& prefix,
                     bool italic, const TQuoteColors& colors) {
    const qsizetype firstAdded = htmlLines.size();
    for (qsizetype i = 0; i < plainLines.size(); ++i) {
        const QString& line = plainLines[i];
        int level = std::min(GetQuoteLevel(line, prefix), 5);
        qsizetype end = line.size();
        while (end > 0 && line[end - 1] == u' ')
            --end;
        if (end > 0) {
            QString html = italic ? QStringLiteral("<i>") : QString();
            html += QStringLiteral("<div>") + FontColorTag(colors[level]);
            html += HtmlEscapeToWide(line.toUtf8(), -1, false);
            html += QStringLiteral("</font></div>");
            if (italic)
                html += QStringLiteral("</i>");
            htmlLines.append(html);
        } else if (i + 1 < plainLines.size()) {
            // The non-breaking space gives an empty line its height. An empty last line is
            // dropped.
            htmlLines.append(QStringLiteral("<div>&nbsp;</div>"));
        }
    }
    // The outer font tag wraps only the lines added here, not those htmlLines already held; if
    // none were added, no tag is written.
    if (htmlLines.size() > firstAdded) {
        htmlLines[firstAdded].prepend(FontColorTag(colors[0]));
        htmlLines.append(QStringLiteral("</font>"));
    }
}

// ================================================================ splitting

void SplitQuotedFields(const QString& text, QChar separator, QStringList& list) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // A run of separators counts as one, so only quotes can give an empty field. With a comma
        // as separator, a,,"b,c" gives a and b,c.
        while (i < n && text[i] == separator)
            ++i;
        if (i >= n)
            break;
        if (text[i] == u'"') {
            qsizetype end = i + 1;
            // A quote after a backslash does not end the field, and the backslash stays in the
            // result. Without a closing quote the field takes the rest of the text.
            while (end < n && !(text[end] == u'"' && text[end - 1] != u'\\'))
                ++end;
            list.append(text.mid(i + 1, end - i - 1));
            i = end + 1;
        } else {
            qsizetype end = text.indexOf(separator, i);
            if (end < 0)
                end = n;
            list.append(text.mid(i, end - i));
            i = end;
        }
    }
}

QString SplitHtmlTags(const QString& text, QStringList& list) {
    QString outside;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype lt = text.indexOf(u'<', i);
        if (lt < 0) {
            outside += QStringView(text).sliced(i);
            break;
        }
        outside += QStringView(text).sliced(i, lt - i);
        // A tag that is never closed takes the rest of the text, so none of it reaches outside.
        // List entries carry no angle brackets.
        const qsizetype gt = text.indexOf(u'>', lt + 1);
        const qsizetype end = gt < 0 ? text.size() : gt;
        list.append(text.mid(lt + 1, end - lt - 1));
        i = end + 1;
    }
    return outside;
}

QString FindLineValueByPrefix(const QString& prefix, const QStringList& lines) {
    // The first match wins and its remainder is returned untrimmed. An empty result can mean no
    // match or nothing after the prefix.
    for (const auto& line : lines)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return QString();
}

void DeleteListedTempFiles(QStringList& list) {
    // Paths outside the temporary folder are left on disk, yet the list is emptied in any case, so
    // a second call has nothing to do.
    for (const auto& path : list)
        if (QFileInfo(path).isFile() && IsTempPath(path))
            QFile::remove(path);
    list.clear();
}
