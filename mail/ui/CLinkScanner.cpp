/*
 * Turns addresses in already escaped text into links and marks search terms in a line. A scanner
 * owns a copy of the text and walks it once, with two positions in play: the scan index and
 * Copied, the end of the source already written to Out. Each emitted link first flushes the plain
 * text since Copied, then moves Copied past the link, so what the scan merely skips still reaches
 * the output unchanged. The term marking is separate and rebuilds its line once per term.
 */
#include "mail/ui/CLinkScanner.h"

#include "foundation/CCommandLink.h"
#include "foundation/CHtmlText.h"

namespace {

// In lower case, because they are compared with lowered text.
const QLatin1String kSchemes[] = {QLatin1String("http://"), QLatin1String("https://"), QLatin1String("callto:"),
                                  QLatin1String("ftp://"),  QLatin1String("news://"),  QLatin1String("file://"),
                                  QLatin1String("file:\\\\"), QLatin1String("mailto:")};

bool IsLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 128;
}

// Every character from 128 up passes as both capital and small, so a following line that opens
// with two such characters counts as a capitalised one.
bool IsCapital(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || u >= 128;
}

bool IsSmall(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || u >= 128;
}

bool IsAddressChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 128 && IsLetter(c)) || (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_';
}

// The scan works on one text and writes the linked copy as it goes, so a long
// body with many links stays linear.
class TScanner {
public:
    TScanner(QString text, const TLinkScan& scan) : T(std::move(text)), Scan(scan) {}

    QString Run();

private:
    QChar At(qsizetype i) const { return i >= 0 && i < T.size() ? T.at(i) : QChar(); }
    bool StartsAt(qsizetype i, QLatin1String what) const
    {
        return QStringView(T).mid(i, what.size()).compare(what, Qt::CaseInsensitive) == 0;
    }
    bool NextLineCapitalised(qsizetype lf) const { return IsCapital(At(lf + 1)) && IsSmall(At(lf + 2)); }
    bool LineFeedEndsUrl(qsizetype lf, qsizetype start) const;
    bool LineFeedEndsName(qsizetype lf, qsizetype start) const;
    bool SchemeLinkAt(qsizetype p) const;
    qsizetype LinkEnd(qsizetype p, bool web) const;
    qsizetype TrimEnd(qsizetype p, qsizetype end) const;
    qsizetype EmitLink(qsizetype p, qsizetype end, const QString& prefix);
    qsizetype EmitAddress(qsizetype at);

    QString T;
    // Held by reference: the caller's scan options must outlive the scanner.
    const TLinkScan& Scan;
    QString Out;
    qsizetype Copied = 0;
};

// Decides whether a web address stops at this line feed or was wrapped and goes on. Under 60
// characters the line was too short to need wrapping, so the address ends; after that, the start
// of the next line is judged. "The" ends it as a capitalised word, "and more" because its blank
// comes with no dot, while "page2/view" has no blank in its first ten characters and is taken as
// the rest of the address.
bool TScanner::LineFeedEndsUrl(qsizetype lf, qsizetype start) const
{
    if (At(lf + 1) == u'\r' || lf - start < 60 || NextLineCapitalised(lf))
        return true;
    const QStringView next = QStringView(T).mid(lf + 1);
    if (next.left(7).contains(u':') || StartsAt(lf + 1, QLatin1String("www.")))
        return true;
    if (next.startsWith(u"======") || next.startsWith(u"------"))
        return true;
    const QStringView ten = next.left(10);
    const qsizetype blank = ten.indexOf(u' ');
    if (blank < 0)
        return false;
    const qsizetype dot = ten.indexOf(u'.');
    return dot < 0 || dot < blank;
}

bool TScanner::LineFeedEndsName(qsizetype lf, qsizetype start) const
{
    return At(lf + 1) == u'\r' || lf - start < 50 || NextLineCapitalised(lf);
}

// Not inside an attribute or a tag's text already: no href=", quote, "=", ">" or "?" before it.
bool TScanner::SchemeLinkAt(qsizetype p) const
{
    const QString ten = T.mid(p, 10).toLower();
    bool scheme = false;
    for (QLatin1String s : kSchemes)
        scheme = scheme || ten.startsWith(s);
    if (!scheme)
        return false;
    if (p >= 6 && QStringView(T).mid(p - 6, 6).compare(u"href=\"", Qt::CaseInsensitive) == 0)
        return false;
    const QChar before = At(p - 1);
    return !(before == u'"' || before == u'\'' || before == u'=' || before == u'>' || before == u'?');
}

// The first position after the link's text.
qsizetype TScanner::LinkEnd(qsizetype p, bool web) const
{
    for (qsizetype j = p; j < T.size(); ++j) {
        const QChar c = T.at(j);
        if (c == u' ' || c == u'<' || c == u'>')
            return j;
        if (web && c == u'&' && StartsAt(j, QLatin1String("&nbsp;")))
            return std::max(p, j - 1);
        // With CR LF line breaks, j - 1 is the CR, so the break stays outside the link.
        if (c == u'\n' && (web ? LineFeedEndsUrl(j, p) : LineFeedEndsName(j, p)))
            return std::max(p, j - 1);
    }
    return T.size();
}

qsizetype TScanner::TrimEnd(qsizetype p, qsizetype end) const
{
    static const QString kDropped = QStringLiteral("\n\r!,-.;=?[]");
    while (end > p && kDropped.contains(T.at(end - 1)))
        --end;
    const qsizetype gt = QStringView(T).mid(p, end - p).indexOf(u"&#62");
    return gt >= 0 ? p + gt : end;
}

qsizetype TScanner::EmitLink(qsizetype p, qsizetype end, const QString& prefix)
{
    const QString text = T.mid(p, end - p);
    QByteArray target = text.toUtf8();
    // A wrapped address keeps its line break in the shown text but not in the target.
    target.replace('\r', QByteArray()).replace('\n', QByteArray());
    // The source text is escaped, so entities are decoded before the attribute escaping; otherwise
    // that would work on text escaped once already.
    DecodeHtmlEntities(target, true);
    Out += QStringView(T).mid(Copied, p - Copied);
    // The address came from the message: it may not leave the attribute.
    Out += QStringLiteral("<a href=\"") + HtmlAttributeEscaped(prefix + QString::fromUtf8(target))
           + QStringLiteral("\">") + text + QStringLiteral("</a>");
    Copied = end;
    return end;
}

// Works outwards from the "@". The characters before it were passed by the scan but not yet
// copied, so the walk back may claim them, though never beyond Copied, where an earlier link ends.
// A refused address returns the position after the "@" and writes nothing.
qsizetype TScanner::EmitAddress(qsizetype at)
{
    qsizetype local = at;
    while (local > Copied && IsAddressChar(At(local - 1)))
        --local;
    static const QString kRefused = QStringLiteral("\"#$&/:=>?\\|");
    if (local == at || (local > 0 && kRefused.contains(At(local - 1))))
        return at + 1;
    qsizetype end = at + 1;
    while (end < T.size() && IsAddressChar(T.at(end)))
        ++end;
    // A full stop that ends the sentence is not part of the domain.
    while (end > at + 1 && QStringLiteral("-._").contains(T.at(end - 1)))
        --end;
    if (end == at + 1)
        return at + 1;
    const QString address = T.mid(local, end - local);
    Out += QStringView(T).mid(Copied, local - Copied);
    Out += QStringLiteral("<a href=\"") + HtmlAttributeEscaped(MakeCommandLink(QStringLiteral("tavoaddress:"), address))
           + QStringLiteral("\">") + address + QStringLiteral("</a>");
    Copied = end;
    return end;
}

QString TScanner::Run()
{
    const qsizetype length = T.size();
    Out.reserve(length + length / 8);
    // Positions are the scanner's 1-based p less one: the last character is never a start.
    for (qsizetype i = 0; i + 1 < length;) {
        if (Scan.Canceled && Scan.Canceled())
            return {};
        if (Scan.Progress && (i + 1) % 50 == 0)
            Scan.Progress(int(double(i + 1) / double(length) * 100.0));
        // In a text of 100000 characters the scan jumps from index 30720 to 69280. Copied stays
        // behind, so the middle is output without links.
        if (length > kLinkScanWindow && i + 1 > kLinkScanWindow / 2 && i < length - kLinkScanWindow / 2) {
            i = length - kLinkScanWindow / 2;
            continue;
        }
        const QChar c = T.at(i);
        // Must come before the general tag case, since a comment may contain ">". An unclosed
        // comment ends the scan, and the rest is copied as it stands.
        if (Scan.Html && c == u'<' && StartsAt(i, QLatin1String("<!--"))) {
            const qsizetype close = T.indexOf(QLatin1String("-->"), i + 4);
            i = close < 0 ? length : close + 3;
            continue;
        }
        // Replaces one character by one, so length and all positions stay valid. It has to happen
        // before the tag is skipped.
        if (Scan.Html && c == u'<' && At(i + 1) == u'?')
            T[i + 1] = u'x';
        // Nothing inside a tag is linked: a link there would break the tag apart.
        if (Scan.Html && c == u'<') {
            const qsizetype close = T.indexOf(u'>', i + 1);
            i = close < 0 ? length : close + 1;
            continue;
        }
        if (SchemeLinkAt(i)) {
            const qsizetype end = TrimEnd(i, LinkEnd(i, true));
            i = end > i ? EmitLink(i, end, QString()) : i + 1;
            continue;
        }
        if ((c == u'w' || c == u'W') && StartsAt(i, QLatin1String("www."))
            && (i == 0 || QStringLiteral("\n\r ,-:;").contains(T.at(i - 1)))) {
            const qsizetype end = TrimEnd(i, LinkEnd(i, false));
            i = end > i ? EmitLink(i, end, QStringLiteral("http://")) : i + 1;
            continue;
        }
        i = c == u'@' ? EmitAddress(i) : i + 1;
    }
    Out += QStringView(T).mid(Copied);
    return Out;
}

} // namespace

QString LinkifyText(const QString& text, const TLinkScan& scan)
{
    return TScanner(text, scan).Run();
}

void LinkifyLines(QStringList& lines, const TLinkScan& scan)
{
    if (lines.isEmpty())
        return;
    // Joining first lets an address wrapped over two lines be found as one. The early return above
    // matters because splitting an empty text would give one empty line.
    const QString linked = LinkifyText(lines.join(QStringLiteral("\r\n")), scan);
    // A canceled scan returns an empty text, so the callback is asked again and must still answer
    // true; otherwise the lines would be replaced by that empty text.
    if (scan.Canceled && scan.Canceled())
        return;
    lines = linked.split(QStringLiteral("\r\n"));
}

bool IsWordBoundary(QChar c)
{
    return !(c.isLetterOrNumber() || c == u'<' || c == u'=' || c == u'>');
}

QString HighlightTerms(const QString& line, const QStringList& terms)
{
    QString result = line;
    const QStringList used = terms.mid(0, 6);
    for (qsizetype k = 0; k < used.size(); ++k) {
        // The line is escaped, so the term must be too, or one containing "&" would not match.
        const QString term = HtmlEscaped(used.at(k));
        // An empty term would match with end equal to i, and the step to end - 1 would hold the
        // loop at the same place forever. A skipped term still uses up its class number.
        if (term.trimmed().isEmpty())
            continue;
        const QString open = QStringLiteral("<font class=\"tavo_highlight%1\">").arg(k + 1);
        QString out;
        bool inTag = false;
        qsizetype copied = 0;
        for (qsizetype i = 0; i < result.size(); ++i) {
            const QChar c = result.at(i);
            if (c == u'<' || c == u'>') {
                inTag = c == u'<';
                continue;
            }
            // Skipping tags also keeps a later term, such as "font", from matching inside the
            // marks set for earlier ones.
            if (inTag || QStringView(result).mid(i, term.size()).compare(term, Qt::CaseInsensitive) != 0)
                continue;
            const qsizetype end = i + term.size();
            const bool before = i == 0 || IsWordBoundary(result.at(i - 1));
            const bool after = end >= result.size() || IsWordBoundary(result.at(end));
            if (!before || !after)
                continue;
            out += QStringView(result).mid(copied, i - copied) + open + QStringView(result).mid(i, term.size())
                   + QStringLiteral("</font>");
            copied = end;
            i = end - 1;
        }
        result = out + QStringView(result).mid(copied);
    }
    return result;
}
