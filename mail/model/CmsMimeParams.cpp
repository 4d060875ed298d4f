/*
 * Splits the parameter part of a MIME header value into names, values and raw text, then looks
 * parameters up or writes them back. ParseMimeParams builds the list that MimeParam and
 * MimeParamsWithout read, and both use SectionOf to recognise RFC 2231 names. QuoteMimeParam
 * serves writing and also repairs an unclosed quote during parsing.
 */
#include "mail/model/CmsMimeParams.h"

#include "mail/model/CmsCharsets.h"

#include <QMap>

namespace {

bool IsTokenChar(QChar c)
{
    static const QString kSpecials = QStringLiteral("()<>@,;:\\\"/[]?=");
    return c.unicode() > 32 && c.unicode() < 127 && !kSpecials.contains(c);
}

// The base name of an RFC 2231 form and its section (-1 for "name*"); empty
// base when the parameter is no such form.
struct Section {
    QString Base;
    int Number = -1;
    bool Extended = false;
};

Section SectionOf(const QString& name)
{
    Section s;
    qsizetype star = name.indexOf(QLatin1Char('*'));
    if (star <= 0)
        return s;
    QString rest = name.mid(star + 1);
    // A trailing star marks percent-encoded text: filename*1* gives Base filename, Number 1 and
    // Extended true, while filename*1 gives Extended false. A bare filename* leaves rest empty and
    // counts as extended too.
    s.Extended = rest.endsWith(QLatin1Char('*')) || rest.isEmpty();
    if (rest.endsWith(QLatin1Char('*')))
        rest.chop(1);
    if (!rest.isEmpty()) {
        bool ok = false;
        s.Number = rest.toInt(&ok);
        // Base is still empty here, so name*x is treated as an ordinary name.
        if (!ok || s.Number < 0)
            return s;
    }
    s.Base = name.left(star).toLower();
    return s;
}

QByteArray PercentDecoded(const QString& text)
{
    return QByteArray::fromPercentEncoding(text.toLatin1());
}

} // namespace

QList<TmsMimeParam> ParseMimeParams(const QString& value)
{
    QList<TmsMimeParam> params;
    const qsizetype n = value.size();
    qsizetype i = value.indexOf(QLatin1Char(';'));
    if (i < 0)
        return params;
    while (i < n) {
        while (i < n && (value[i] == QLatin1Char(';') || value[i].isSpace()))
            ++i;
        const qsizetype start = i;
        while (i < n && value[i] != QLatin1Char('=') && value[i] != QLatin1Char(';'))
            ++i;
        TmsMimeParam param;
        param.Name = value.mid(start, i - start).trimmed();
        if (i < n && value[i] == QLatin1Char('=')) {
            ++i;
            while (i < n && value[i].isSpace())
                ++i;
            if (i < n && value[i] == QLatin1Char('"')) {
                for (++i; i < n && value[i] != QLatin1Char('"'); ++i) {
                    // An escaped quote does not end the value; a backslash that is the very last
                    // character stays as text.
                    if (value[i] == QLatin1Char('\\') && i + 1 < n)
                        ++i;
                    param.Value += value[i];
                }
                if (i < n) {
                    ++i;
                } else {
                    // An unclosed quote is closed here: written out as it
                    // came, it would swallow any parameter put after it.
                    param.Raw = param.Name + QLatin1Char('=') + QuoteMimeParam(param.Value);
                }
                // Text between the closing quote and the next semicolon is left out of Value but
                // stays in Raw.
                while (i < n && value[i] != QLatin1Char(';'))
                    ++i;
            } else {
                const qsizetype from = i;
                while (i < n && value[i] != QLatin1Char(';'))
                    ++i;
                param.Value = value.mid(from, i - from).trimmed();
            }
        }
        if (param.Raw.isEmpty())
            param.Raw = value.mid(start, i - start).trimmed();
        // Drops the empty piece after a trailing semicolon, and a value without a name.
        if (!param.Name.isEmpty())
            params.append(param);
    }
    return params;
}

QString MimeParam(const QList<TmsMimeParam>& params, const QString& name)
{
    // A plain parameter wins over its RFC 2231 forms, which are tried only when this loop finds
    // nothing.
    for (const TmsMimeParam& p : params)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.Value;
    // The map sorts by section number, so name*1 listed before name*0 is still joined second; of
    // two equal numbers the first is kept.
    QMap<int, const TmsMimeParam*> sections;
    const QString base = name.toLower();
    for (const TmsMimeParam& p : params) {
        Section s = SectionOf(p.Name);
        if (s.Base == base && !sections.contains(s.Number))
            sections.insert(s.Number, &p);
    }
    if (sections.isEmpty())
        return {};
    QString charset;
    // Bytes are gathered first and decoded once at the end, because a multi-byte character may be
    // split between two sections.
    QByteArray bytes;
    bool first = true;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        const Section s = SectionOf(it.value()->Name);
        QString text = it.value()->Value;
        if (s.Extended && first) {
            // charset'language'encoded
            qsizetype q1 = text.indexOf(QLatin1Char('\''));
            // For utf-8'en'%C3%A4, q1 is 5 and q2 is 8, which leaves charset utf-8 and text
            // %C3%A4. For ''abc the charset is empty and the bytes are read as UTF-8.
            qsizetype q2 = q1 < 0 ? -1 : text.indexOf(QLatin1Char('\''), q1 + 1);
            if (q2 > 0) {
                charset = text.left(q1);
                text = text.mid(q2 + 1);
            }
        }
        bytes += s.Extended ? PercentDecoded(text) : text.toUtf8();
        first = false;
    }
    return charset.isEmpty() ? QString::fromUtf8(bytes) : DecodeCharsetText(bytes, charset);
}

QString MimeParamsWithout(const QList<TmsMimeParam>& params, const QStringList& names)
{
    QStringList kept;
    for (const TmsMimeParam& p : params) {
        QString base = SectionOf(p.Name).Base;
        if (base.isEmpty())
            base = p.Name.toLower();
        if (!names.contains(base, Qt::CaseInsensitive))
            kept.append(p.Raw);
    }
    return kept.join(QStringLiteral("; "));
}

QString QuoteMimeParam(const QString& value)
{
    // An empty value is no token and comes out as a pair of quotes.
    bool token = !value.isEmpty();
    for (QChar c : value)
        token = token && IsTokenChar(c);
    if (token)
        return value;
    QString quoted = value;
    // Backslashes are doubled first; in the other order, those added before quotes would be
    // doubled as well.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
