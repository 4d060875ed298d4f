#include "foundation/CCommaText.h"

namespace {

bool IsBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Reads a quoted item starting at the quote at pos; a missing closing quote
// takes the rest of the text.
QString ReadQuoted(const QString& text, qsizetype& pos)
{
    QString item;
    ++pos;
    while (pos < text.size()) {
        QChar c = text.at(pos++);
        if (c != u'"') {
            item += c;
        } else if (pos < text.size() && text.at(pos) == u'"') {
            item += c;
            ++pos;
        } else {
            break;
        }
    }
    return item;
}

bool NeedsQuotes(QStringView item)
{
    for (QChar c : item) {
        if (c.unicode() <= 32 || c == u'"' || c == u',')
            return true;
    }
    return false;
}

} // namespace

QStringList CommaTextToList(const QString& text)
{
    QStringList list;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n && IsBlank(text.at(pos)))
        ++pos;
    while (pos < n) {
        if (text.at(pos) == u'"') {
            list.append(ReadQuoted(text, pos));
        } else {
            qsizetype start = pos;
            while (pos < n && text.at(pos).unicode() > 32 && text.at(pos) != u',')
                ++pos;
            list.append(text.mid(start, pos - start));
        }
        while (pos < n && IsBlank(text.at(pos)))
            ++pos;
        if (pos < n && text.at(pos) == u',') {
            if (pos + 1 == n)
                list.append(QString());
            do
                ++pos;
            while (pos < n && IsBlank(text.at(pos)));
        }
    }
    return list;
}

void AppendCommaTextItem(QString& text, QStringView item)
{
    if (item.isEmpty())
        return;
    if (!NeedsQuotes(item)) {
        text += item;
        return;
    }
    text += u'"';
    for (qsizetype from = 0;;) {
        const qsizetype quote = item.indexOf(u'"', from);
        text += item.mid(from, quote < 0 ? -1 : quote + 1 - from);
        if (quote < 0)
            break;
        text += u'"';
        from = quote + 1;
    }
    text += u'"';
}

QString ListToCommaText(const QStringList& list)
{
    if (list.size() == 1 && list.first().isEmpty())
        return QStringLiteral("\"\"");
    QString text;
    for (const QString& item : list) {
        if (&item != &list.first())
            text += u',';
        AppendCommaTextItem(text, item);
    }
    return text;
}

QString ListToIniCommaText(const QStringList& list)
{
    const QString text = ListToCommaText(list);
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return u'"' + text + u'"';
    return text;
}
