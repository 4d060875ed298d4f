// Eudora nickname files ("NNdbase.txt"): "alias" lines, each optionally
// followed by its "note" line whose <tag:value> parts fill the fields.
#include "exchange/CImportRunner.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressItem.h"
#include "foundation/CHtmlBody.h"
#include "foundation/CWorkerThread.h"
#include "foundation/FtwCommon.h"

#include <QRegularExpression>

namespace {

// The colon belongs to each tag and keeps like-named tags apart: a part starting with "web2:" does
// not start with "web:".
struct TNoteTag {
    const char* Tag;
    TAddressField Field;
};

const TNoteTag kTags[] = {
    {"name:", &TAddressItem::Name},     {"first:", &TAddressItem::First},     {"last:", &TAddressItem::Last},
    {"phone:", &TAddressItem::Tel},     {"fax:", &TAddressDetails::Fax},         {"mobile:", &TAddressItem::Mobile},
    {"web:", &TAddressDetails::Url1},      {"title:", &TAddressItem::Title},     {"company:", &TAddressItem::Company},
    {"web2:", &TAddressDetails::Url2},     {"otheremail:", &TAddressItem::Email2}, {"otherphone:", &TAddressItem::Home},
    {"otherweb:", &TAddressDetails::Url3}, {"phone2:", &TAddressDetails::Tel2},     {"fax2:", &TAddressDetails::Pager},
    {"mobile2:", &TAddressDetails::Mobile2},
};

struct TPostalTag {
    const char* Tag;
    QString TPostalAddress::*Field;
};

const TPostalTag kPostalTags[] = {
    {"address:", &TPostalAddress::Street1}, {"city:", &TPostalAddress::City}, {"state:", &TPostalAddress::State},
    {"country:", &TPostalAddress::Country}, {"zip:", &TPostalAddress::Zip},
};

bool IsAliasLine(const QString& line) { return line.trimmed().toLower().startsWith(QLatin1String("alias")); }

// Character 3 separates lines in this format: the text becomes comma text of
// its lines; a one-line text with a blank is quoted.
QString RewriteMultiLine(QString text)
{
    // Doubled separators shrink to one first, so an empty line between two others leaves no empty
    // entry. With 3 as the separator, a33b becomes a3b and then "a","b".
    const QChar separator(3);
    if (text.contains(separator)) {
        text.replace(QString(2, separator), QString(separator));
        text.replace(separator, QStringLiteral("\",\""));
        return u'"' + text + u'"';
    }
    // Comma text also splits at blanks, so a one-line text such as Main Road 5 needs the quotes to
    // stay one entry. A single word or an empty text passes unchanged.
    return text.contains(u' ') ? u'"' + text + u'"' : text;
}

void ApplyTags(TAddressItem& item, const QStringList& tags)
{
    for (const TNoteTag& t : kTags)
        t.Field.Set(item, FindLineValueByPrefix(QLatin1String(t.Tag), tags));
    for (const TPostalTag& t : kPostalTags)
        item.EditDetails().BusinessAddress.*t.Field = FindLineValueByPrefix(QLatin1String(t.Tag), tags);
}

} // namespace

// Each pass of the outer loop turns one alias line, and the note line after it if that belongs to
// it, into a contact. Cancelling is tested between contacts, so an item that was started is
// completed and handed to FinishContact. A file that cannot be read returns before
// BeginAddressImport, which keeps the begin and end calls paired.
void TImportRunner::ImportEudoraNN(const QString& fileName, TAddressBook* book)
{
    QString text;
    if (!ReadAddressFile(fileName, text))
        return;
    BeginAddressImport();
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const int count = int(lines.size());
    int i = 0;
    while (i < count && !Canceled()) {
        while (i < count && !IsAliasLine(lines[i]))
            ++i;
        if (i >= count)
            break;
        const QString alias = lines[i].trimmed();
        QStringList fields;
        SplitQuotedFields(alias, u' ', fields);
        auto* item = new TAddressItem(book);
        item->Nick = fields.value(1);
        if (fields.size() == 3) {
            item->Email = fields[2];
        } else if (fields.size() > 3) {
            const QString address = fields.mid(2).join(u' ');
            item->Name = GetDisplayName(address).trimmed();
            item->Email = GetEmailAddress(address).trimmed();
        }
        const qsizetype at = item->Email.isEmpty() ? alias.size() : alias.indexOf(item->Email);
        const QString notePrefix = QStringLiteral("note") + alias.left(at < 0 ? alias.size() : at).mid(5);
        // On the last line there is nothing to look ahead to; the empty text cannot match the
        // prefix, which holds at least the word note.
        const QString next = i + 1 < count ? lines[i + 1].trimmed() : QString();
        const bool hasNote = next.toLower().startsWith(notePrefix.toLower());
        if (hasNote) {
            QStringList tags;
            item->Notes = SplitHtmlTags(next.mid(notePrefix.size()).trimmed(), tags).trimmed();
            ApplyTags(*item, tags);
        }
        // This has to follow ApplyTags, which fills the street from the "address:" tag; both texts
        // may hold several lines.
        item->Notes = RewriteMultiLine(item->Notes);
        item->EditDetails().BusinessAddress.Street1 = RewriteMultiLine(item->Details().BusinessAddress.Street1);
        if ((i + 1) % 10 == 0)
            ShowLineProgress(i + 1, count);
        // A note line that was used is skipped with its alias line; one that did not match is
        // passed over by the search for the next alias.
        i += hasNote ? 2 : 1;
        FinishContact(book, item);
    }
    EndAddressImport(book);
}
