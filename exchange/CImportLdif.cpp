// LDIF address files (as Netscape and Mozilla write them) into a book.
//
// Folded lines are joined first; Base64 values are decoded whole, as UTF-8
// or else the configured code page. Lines that are no attribute line are
// counted and reported, so a file that is not LDIF says so.
#include "exchange/CImportRunner.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressItem.h"
#include "foundation/CCodePages.h"
#include "foundation/CCommaText.h"
#include "foundation/CWorkerThread.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CmsCodings.h"

#include <QRegularExpression>

namespace {

// The logical lines with their numbers in the file: a line beginning with
// one blank continues the one before.
struct TLdifLine {
    QString Text;
    // For a folded line this is the number of its first line in the file.
    int Number = 0;
};

QList<TLdifLine> UnfoldLines(const QString& text)
{
    QList<TLdifLine> lines;
    int number = 0;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        ++number;
        // The blank that marks the fold is dropped: "cn: Bob R" followed by " ay" gives "cn: Bob
        // Ray". After an empty line nothing is joined, so text cannot run across the gap between
        // records. A folded comment is joined too, and its continuation is then skipped along with
        // it.
        if (raw.startsWith(u' ') && !lines.isEmpty() && !lines.last().Text.isEmpty())
            lines.last().Text += QStringView(raw).mid(1);
        else
            lines.append({raw, number});
    }
    return lines;
}

bool IsAttributeLine(const QString& line)
{
    // Options are allowed in the name, so "cn;lang-en: Bob" counts as readable, although no key in
    // the tables below matches it and it sets nothing.
    static const QRegularExpression kAttribute(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9;.-]*:"));
    return kAttribute.match(line).hasMatch();
}

// The value after the line's first colon: Base64 after "::", else plain.
QString ValueOf(const QString& line)
{
    // Expects a line with a colon, which the callers ensure by first matching a key that ends in
    // one. "cn:: Qm9i" has its second colon right after the first, so the rest is decoded to Bob;
    // "cn: Bob" gives the same by trimming.
    const qsizetype colon = line.indexOf(u':');
    if (colon + 1 < line.size() && line[colon + 1] == u':') {
        QByteArray bytes;
        DecodeBase64String(line.mid(colon + 2).trimmed().toLatin1(), bytes);
        return CodePages::DecodeUtf8OrSystem(bytes);
    }
    return line.mid(colon + 1).trimmed();
}

struct TLdifKey {
    const char* Key;
    TAddressField Field;
};

// Keys must be in lower case, because ApplyLine compares them with a lowered copy of the line. The
// closing colon keeps "o:" from matching an "ou:" line.
const TLdifKey kPlainKeys[] = {
    {"givenname:", &TAddressItem::First}, {"sn:", &TAddressItem::Last},
    {"xmozillanickname:", &TAddressItem::Nick}, {"cn:", &TAddressItem::Name},
    {"mail:", &TAddressItem::Email}, {"o:", &TAddressItem::Company},
    {"title:", &TAddressItem::Title}, {"telephonenumber:", &TAddressItem::Tel},
    {"homephone:", &TAddressItem::Home}, {"facsimiletelephonenumber:", &TAddressDetails::Fax},
    {"cellphone:", &TAddressItem::Mobile}, {"mobile:", &TAddressItem::Mobile}, {"homeurl:", &TAddressDetails::Url1},
    {"ou:", &TAddressDetails::Department}, {"pagerphone:", &TAddressDetails::Pager},
};

struct TPostalKey {
    const char* Key;
    QString TPostalAddress::*Field;
};

const TPostalKey kPostalKeys[] = {
    {"streetaddress:", &TPostalAddress::Street1}, {"locality:", &TPostalAddress::City},
    {"st:", &TPostalAddress::State}, {"postalcode:", &TPostalAddress::Zip},
    {"countryname:", &TPostalAddress::Country},
};

// "cn=Name,mail=address", "mail=address" or a bare name.
void AddMember(TAddressItem& group, const QString& value)
{
    QString name = value, email;
    if (name.startsWith(QLatin1String("cn="), Qt::CaseInsensitive))
        name.remove(0, 3);
    else if (name.startsWith(QLatin1String("mail="), Qt::CaseInsensitive))
        email = name.mid(5), name.clear();
    const qsizetype at = name.indexOf(QLatin1String(",mail="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        email = name.mid(at + 6);
        name.truncate(at);
    }
    // The contact becomes a group with its first member; later members join the same list. This
    // must come before Members() is used.
    if (!group.IsGroup())
        group.MakeGroup(true);
    auto* member = new TAddressItem(group.Members());
    member->Name = name.trimmed();
    member->Email = email.trimmed();
    group.Members()->AddItem(member, false);
}

// Every key the line begins with sets its field.
void ApplyLine(TAddressItem& item, const QString& line, QStringList& notes)
{
    // The lowered copy serves the key comparison alone; values are taken from the original line
    // and keep their case.
    const QString lower = line.toLower();
    const auto has = [&lower](const char* key) { return lower.startsWith(QLatin1String(key)); };
    for (const TLdifKey& k : kPlainKeys)
        if (has(k.Key))
            k.Field.Set(item, ValueOf(line));
    for (const TPostalKey& k : kPostalKeys)
        if (has(k.Key))
            item.EditDetails().BusinessAddress.*k.Field = ValueOf(line);
    if (has("xmozillausehtmlmail:"))
        item.WantsHtml = IsTrueText(ValueOf(line));
    // A Base64 description can contain line breaks. Its lines are gathered one by one, and those
    // of a repeated description are added, until the contact is finished and they become one comma
    // text.
    if (has("description:"))
        notes += ValueOf(line).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (has("member:"))
        AddMember(item, ValueOf(line));
}

} // namespace

// A contact stays open from its "dn:" line to the next one or the end of the file; blank lines do
// not close it. Attribute lines before the first "dn:" are passed over without being counted as
// unread.
void TImportRunner::ImportLDIF(const QString& fileName, TAddressBook* book)
{
    QString text;
    if (!ReadAddressFile(fileName, text))
        return;
    BeginAddressImport();
    const QList<TLdifLine> lines = UnfoldLines(text);
    // The total comes from the last logical line, so progress is measured in file lines even
    // though folded lines were joined.
    const int lineCount = lines.isEmpty() ? 0 : lines.last().Number;
    TAddressItem* open = nullptr;
    QStringList notes;
    int unread = 0;
    // Closes the open contact, if there is one, and resets both the pointer and the notes. Without
    // the reset the next contact would inherit these notes, and the delete after the loop would
    // reach an item already handed over.
    const auto finish = [&] {
        if (!open)
            return;
        if (!notes.isEmpty())
            open->Notes = ListToCommaText(notes);
        FinishContact(book, open);
        open = nullptr;
        notes.clear();
    };
    for (const TLdifLine& line : lines) {
        if (Canceled())
            break;
        if (line.Text.trimmed().isEmpty() || line.Text.startsWith(u'#'))
            continue;
        if (!IsAttributeLine(line.Text)) {
            ++unread;
            continue;
        }
        // The prefix covers the Base64 form "dn::" as well. The name itself is not used; the
        // contact's fields come from the lines after it.
        if (line.Text.startsWith(QLatin1String("dn:"), Qt::CaseInsensitive)) {
            finish();
            open = new TAddressItem(book);
        } else if (open) {
            ApplyLine(*open, line.Text, notes);
        }
        if (line.Number % 10 == 0)
            ShowLineProgress(line.Number, lineCount);
    }
    // The last contact has no "dn:" line after it to close it, so that happens here. After a
    // cancel it may be incomplete and is deleted instead of added; in the normal case the pointer
    // is already null and the delete does nothing.
    if (!Canceled())
        finish();
    delete open;
    EndAddressImport(book);
    if (unread > 0)
        ShowError(QStringLiteral("%1 lines of %2 could not be read.").arg(unread).arg(fileName));
}
