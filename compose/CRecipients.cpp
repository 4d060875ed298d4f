/*
 * Rewrites an address field in stages: cut it into entries, let the resolver replace those without
 * "@", split the results into lines, and put commas between them. ResolveAddresses builds on this,
 * then looks each address up in the books to find the preferred message format. Empty entries can
 * pass through the first stages and are dropped when lines are made.
 */
#include "compose/CRecipients.h"

#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"

namespace {

bool IsSeparator(QChar c) { return c == u'\n' || c == u'\r' || c == u',' || c == u';'; }

// The trimmed texts between separators outside quotes; a blank is appended
// first so the last entry always ends at a known place.
QStringList CutEntries(const QString& typed)
{
    const QString text = typed + u' ';
    QStringList entries;
    qsizetype start = 0;
    bool quoted = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // Each quote mark flips the state, so the comma in "Lee, Ann" in quotes does not cut the
        // name.
        if (c == u'"')
            quoted = !quoted;
        if (quoted || !IsSeparator(c)) {
            ++i;
            continue;
        }
        entries.append(text.mid(start, i - start).trimmed());
        // Skips the whole run, so CR LF cuts once. A blank between two separators ends the run and
        // leaves an empty entry.
        while (i < text.size() && IsSeparator(text[i]))
            ++i;
        start = i;
    }
    const QString rest = text.mid(start).trimmed();
    // After a trailing separator only the added blank remains, so no empty entry follows and the
    // entry before it still counts as the last.
    if (!rest.isEmpty())
        entries.append(rest);
    return entries;
}

void ResolveEntries(QStringList& entries, const TEntryResolver& resolve)
{
    if (!resolve)
        return;
    const qsizetype last = entries.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        if (entries[i].isEmpty() || entries[i].contains(u'@'))
            continue;
        const QString found = resolve(entries[i], i != last);
        // A result already in the list is not put in twice; the typed entry then stays. This also
        // covers a resolver that answers the entry itself.
        if (!entries.contains(found))
            entries[i] = found;
    }
}

// Every line of every entry; a group's members are lines of one entry and
// get their commas like single entries, so the field stays a list.
QStringList EntryLines(const QStringList& entries)
{
    QStringList lines;
    for (const QString& entry : entries)
        for (const QString& line : entry.split(u'\n'))
            if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
                lines.append(trimmed);
    return lines;
}

} // namespace

int ResolveAddressList(const QString& text, QStringList& list, bool addComma, const TEntryResolver& resolve)
{
    QStringList entries = CutEntries(text);
    ResolveEntries(entries, resolve);
    list = EntryLines(entries);
    if (addComma)
        for (qsizetype i = 0; i + 1 < list.size(); ++i)
            if (!list[i].endsWith(u','))
                list[i] += u',';
    return int(list.size());
}

TResolvedAddresses ResolveAddresses(const QString& text, const TEntryResolver& resolve, IAddressBooks* books)
{
    TResolvedAddresses result;
    QStringList lines;
    result.Count = ResolveAddressList(text, lines, true, resolve);
    bool styled = false;
    bool plain = false;
    for (const QString& line : lines) {
        QString address = GetEmailAddress(line);
        // The lines carry list commas by now, and the lookup needs the address without one.
        if (address.endsWith(u','))
            address.chop(1);
        if (const auto contact = books ? books->FindByEmail(address) : std::nullopt) {
            styled = styled || contact->PrefersStyled;
            plain = plain || contact->PrefersPlain;
        }
    }
    // One contact who prefers plain outweighs any number who prefer styled.
    result.Preference = plain ? TContactPreference::Plain
                              : (styled ? TContactPreference::Styled : TContactPreference::None);
    // The commas are already in place, so a blank is enough: "a," and "b" become "a, b".
    result.Text = lines.join(u' ');
    return result;
}
