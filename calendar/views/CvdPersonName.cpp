/*
 * Composes a person's name from its parts, takes typed names and address lines apart again, and
 * builds the choices for filing a contact. Names are read from both ends inwards: a listed title
 * is taken off the front and a listed suffix off the back before the remaining words become first,
 * middle and last name. Addresses are read from the bottom line upwards: country, then city, state
 * and postal code, then street. The parsers write just the fields they recognise and leave the
 * others as they were, so a caller that wants a fresh result passes an empty structure.
 */
#include "calendar/views/CvdPersonName.h"

#include "calendar/model/CvdTextUtils.h"
#include "calendar/model/CvdUtils.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString AffixKey(const QString& word)
{
    return StripDots(word).toUpper().trimmed();
}

// The affix as listed that the word stands for, or an empty text.
QString MatchAffix(const QString& word, const QStringList& affixes)
{
    const QString key = AffixKey(word);
    // Both sides go through AffixKey, so a typed "MR" comes back in the list's own spelling, such
    // as "Mr". If two entries share a key, the earlier one wins.
    for (const QString& affix : affixes)
        if (AffixKey(affix) == key)
            return affix;
    return {};
}

QString CountryOf(const QString& line)
{
    static const QStringList kUnitedStates = {QStringLiteral("US"), QStringLiteral("USA"),
                                              QStringLiteral("United States"), QStringLiteral("America"),
                                              QStringLiteral("Uncle Sam"), QStringLiteral("US of A")};
    static const QStringList kUnitedKingdom = {QStringLiteral("UK"), QStringLiteral("Britain"),
                                               QStringLiteral("Great Britain"), QStringLiteral("England")};
    // The whole line must equal an entry, ignoring case: "usa" becomes "United States of America",
    // while a longer line that merely contains it is returned unchanged.
    if (kUnitedStates.contains(line, Qt::CaseInsensitive))
        return QStringLiteral("United States of America");
    if (kUnitedKingdom.contains(line, Qt::CaseInsensitive))
        return QStringLiteral("United Kingdom");
    return line;
}

int WordCount(const QString& line)
{
    const auto words = SplitNameWords(line);
    return words ? int(words->size()) : 0;
}

// A last index of -1 adds nothing, which happens when the city line is also the first line.
void AppendStreet(const QStringList& lines, int last, TvdAddress& address)
{
    for (int i = 0; i <= last; ++i)
        address.Street += QString(lines.at(i) + kLineEnd);
}

} // namespace

QString FormatPersonName(const TvdPersonName& name, bool withAffixes)
{
    QString s;
    if (withAffixes && !name.Title.isEmpty())
        s = name.Title + u' ';
    s += name.FirstName;
    if (!name.MiddleName.isEmpty())
        s += u' ' + name.MiddleName;
    if (!name.LastName.isEmpty())
        s += u' ' + name.LastName;
    // A comma already in the text turns the separator into a plain space, so the suffix never adds
    // a second comma. "John Smith" with "Jr" gives "John Smith, Jr".
    if (withAffixes && !name.Suffix.isEmpty())
        s += (s.contains(u',') ? QStringLiteral(" ") : QStringLiteral(", ")) + name.Suffix;
    return s.trimmed();
}

void ParsePersonName(const QString& text, const QStringList* prefixes, const QStringList* suffixes,
                     TvdPersonName& name)
{
    auto words = SplitNameWords(text);
    if (!words || words->isEmpty())
        return;
    // The title is tried first, so a lone word found in both lists becomes the title and no word
    // is left for the suffix test.
    const QString title = MatchAffix(words->first(), prefixes ? *prefixes : NamePrefixes);
    if (!title.isEmpty()) {
        name.Title = title;
        words->removeFirst();
    }
    if (!words->isEmpty()) {
        const QString suffix = MatchAffix(words->last(), suffixes ? *suffixes : NameSuffixes);
        if (!suffix.isEmpty()) {
            name.Suffix = suffix;
            words->removeLast();
        }
    }
    if (words->isEmpty())
        return;
    // One remaining word is a first name, two are first and last, and with three the second is the
    // middle name.
    name.FirstName = words->first();
    if (words->size() >= 2)
        name.LastName = words->last();
    if (words->size() >= 3)
        name.MiddleName = words->at(1);
}

void ParseAddress(const QStringList& lines, TvdAddress& address)
{
    if (lines.isEmpty())
        return;
    int p = int(lines.size()) - 1;
    const QString country = CountryOf(lines.at(p));
    if (CountryNames.contains(country, Qt::CaseInsensitive)) {
        address.Country = country;
        --p;
    }
    if (p < 0 || lines.at(p).isEmpty())
        return;
    // An unlisted country is accepted if the line has fewer than three words, since a city line
    // needs at least three. A single-line address is never consumed this way.
    if (WordCount(lines.at(p)) < 3 && address.Country.isEmpty() && lines.size() > 1) {
        address.Country = lines.at(p);
        --p;
    }
    if (p < 0 || lines.at(p).isEmpty())
        return;
    const auto words = SplitNameWords(lines.at(p));
    if (words->size() < 3) {
        AppendStreet(lines, p, address);
        return;
    }
    address.PostalCode = words->last();
    address.State = words->at(words->size() - 2);
    // The last two words are postal code and state, and everything before them is the city: "New
    // York NY 10001" gives "New York", "NY" and "10001".
    address.City = words->mid(0, words->size() - 2).join(u' ');
    AppendStreet(lines, p - 1, address);
}

void BuildFileAsList(const TvdPersonName& name, const QString& company, QStringList& list)
{
    list.clear();
    // Trimming removes the blank that an empty middle name leaves at the end.
    const QString first = name.LastName.isEmpty()
                              ? QString(name.FirstName + u' ' + name.MiddleName)
                              : QString(name.LastName + QStringLiteral(", ") + name.FirstName + u' ' + name.MiddleName);
    list.append(first.trimmed());
    list.append(FormatPersonName(name, false));
    if (company.isEmpty())
        return;
    list.append(company);
    const QString head = list.first();
    list.append(QString(head + QStringLiteral(" (") + company + QStringLiteral(" )")));
    list.append(QString(company + QStringLiteral(" (") + head + QStringLiteral(" )")));
}
