/*
 * Turns a mailbox or an address book into text that other mail programs can read. For a mailbox,
 * the listed messages are taken one at a time: LeavingMessage puts stored attachments back,
 * FramedMessage secures the separator line and the final line break, and EudoraSeparators or
 * MboxQuotedBody then treats the lines that begin with "From ". An address book becomes a list of
 * lines first, LDIF or HTML, and SaveExportLines gives them their line ends and writes them. LDIF
 * values pass through LdifLine, which chooses plain text or Base64 and folds the result.
 */
#include "exchange/CExchangeExports.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"
#include "contacts/CAddressItem.h"
#include "contacts/CEntryEditorState.h"
#include "foundation/CHtmlText.h"
#include "foundation/CPageTemplates.h"
#include "foundation/CReplaceFile.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CmsMessage.h"

#include <QBuffer>
#include <QLocale>

#include <algorithm>

const char kEudoraSeparator[] = "From ???@??? Sun Apr 18 12:34:56 1999";

namespace {

// Counted with the blank that opens a continuation line, so a continuation carries 75 characters
// of its own.
constexpr int kLdifLineWidth = 76;

// The listed messages in the order they lie in their files.
QList<TIndexItem*> LiveItemsInFileOrder(const TtwMailbox& mailbox)
{
    QList<TIndexItem*> items;
    for (TIndexItem* item : mailbox.Items)
        if (item && !item->Deleted)
            items.append(item);
    // Messages without a file id come first, by offset; those with one compare as equal, so the
    // stable sort leaves them in the order the mailbox lists them.
    std::stable_sort(items.begin(), items.end(), [](const TIndexItem* a, const TIndexItem* b) {
        if (a->GetFileId().isEmpty() != b->GetFileId().isEmpty())
            return a->GetFileId().isEmpty();
        return a->GetFileId().isEmpty() && a->Offset < b->Offset;
    });
    return items;
}

// A stored message as a mailbox-file entry: a separator line first, a line
// break last (messages kept as single files may lack either).
QByteArray FramedMessage(QByteArray stored)
{
    if (!stored.startsWith("From "))
        stored.prepend(QByteArray(kEudoraSeparator) + "\r\n");
    if (!stored.endsWith('\n'))
        stored.append("\r\n");
    return stored;
}

// A message that refers to stored files or names other local paths leaves
// whole: its files back among its parts, those headers gone. Any other
// message goes as it is stored, byte for byte.
QByteArray LeavingMessage(const QByteArray& stored)
{
    // start is the first header byte. A stored separator line is stepped over here and put back in
    // front of the rebuilt message at the end, since it is not part of the message proper.
    qsizetype start = 0;
    if (stored.startsWith("From ")) {
        const qsizetype eol = stored.indexOf('\n');
        start = eol < 0 ? stored.size() : eol + 1;
    }
    // The headers end at the first blank line, whichever line ends the message uses, so the
    // earlier of the two matches wins. In "From x\r\nSubject: a\r\n\r\nbody" start is 8 and end is
    // 19. With no blank line, everything after the separator counts as headers.
    qsizetype end = stored.indexOf("\n\r\n", start);
    const qsizetype bare = stored.indexOf("\n\n", start);
    if (end < 0 || (bare >= 0 && bare < end))
        end = bare;
    if (!HasLocalPathHeaders(QByteArrayView(stored).sliced(start, (end < 0 ? stored.size() : end) - start).toByteArray().split('\n')))
        return stored;
    QByteArray text = stored.mid(start);
    QBuffer in(&text);
    in.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(in);
    // The attachments are loaded before the headers are stripped: the local path headers are what
    // tie the message to its stored files.
    LoadStoredAttachments(message, GetAttachmentsFolder());
    StripLocalPathHeaders(message);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    message.SaveToStream(out);
    return stored.left(start) + out.data();
}

// Replaces the whole line, in headers and body alike, and keeps that line's own ending, be it CR
// LF, a bare LF or none at the end of the data.
QByteArray EudoraSeparators(const QByteArray& message)
{
    QByteArray out;
    out.reserve(message.size());
    qsizetype start = 0;
    while (start < message.size()) {
        qsizetype end = message.indexOf('\n', start);
        end = end < 0 ? message.size() : end + 1;
        const QByteArrayView line(message.constData() + start, end - start);
        if (line.startsWith("From ")) {
            out.append(kEudoraSeparator);
            out.append(line.endsWith("\r\n") ? "\r\n" : line.endsWith('\n') ? "\n" : "");
        } else {
            out.append(line);
        }
        start = end;
    }
    return out;
}

// Body lines that begin "From " (the store keeps them with a leading blank)
// as other readers of mbox files undo it: quoted with ">", and a line that
// is quoted already quoted once more (the mboxrd rule the mbox import reads).
// The separator line and the header lines stay as they are.
QByteArray MboxQuotedBody(const QByteArray& message)
{
    QByteArray out;
    out.reserve(message.size() + 64);
    qsizetype start = 0;
    bool body = false;
    bool first = true;
    while (start < message.size()) {
        qsizetype end = message.indexOf('\n', start);
        end = end < 0 ? message.size() : end + 1;
        QByteArrayView line(message.constData() + start, end - start);
        start = end;
        if (!body) {
            // The first line is the separator, so it can't open the body; the first blank line
            // after it does. That blank line is still copied as it stands.
            body = !first && (line == "\r\n" || line == "\n");
            first = false;
            out.append(line);
            continue;
        }
        // The blank the store put in front is taken off first, then the quoting is decided: " From
        // here" leaves as ">From here". " =46rom " only loses its blank, because "=46" is the
        // quoted-printable form of F and the line does not begin with "From ".
        if (line.startsWith(" From ") || line.startsWith(" =46rom "))
            line = line.sliced(1);
        qsizetype quotes = 0;
        while (quotes < line.size() && line[quotes] == '>')
            ++quotes;
        // One more ">" goes on whatever number is there, so ">From " becomes ">>From " and a
        // reader that removes one gets the body line back.
        if (line.sliced(quotes).startsWith("From "))
            out.append('>');
        out.append(line);
    }
    return out;
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// A value RFC 2849 lets stand as it is.
bool IsSafeLdifString(const QByteArray& value)
{
    // front() and back() below need at least one character; an empty value is written as a plain
    // "key: ".
    if (value.isEmpty())
        return true;
    const char first = value.front();
    // A leading blank would be lost after the separator, and a leading ":" or "<" would read as
    // the mark of a Base64 value or a URL.
    if (first == ' ' || first == ':' || first == '<' || value.back() == ' ')
        return false;
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == 0 || byte == '\r' || byte == '\n' || byte > 127;
    });
}

QString FoldLdifLine(const QString& line)
{
    if (line.size() <= kLdifLineWidth)
        return line;
    QString folded = line.left(kLdifLineWidth);
    // Each later piece is 75 characters behind a blank that the reader drops when it joins the
    // lines. A line of 160 characters becomes pieces of 76, 75 and 9. Cutting by character is also
    // cutting by byte, because LdifLine hands over only ASCII values.
    for (qsizetype at = kLdifLineWidth; at < line.size(); at += kLdifLineWidth - 1)
        folded += QStringLiteral("\r\n ") + line.mid(at, kLdifLineWidth - 1);
    return folded;
}

// Optional attributes are left out when empty instead of being written with no value.
void AddIfSet(QStringList& lines, const QString& key, const QString& value)
{
    if (!value.isEmpty())
        lines.append(LdifLine(key, value));
}

// Notes are stored as comma text, one entry per line; a reader of the file
// expects the lines themselves.
QString NotesText(const QString& notes)
{
    return NotesToLines(notes).join(u'\n');
}

// The name a reader of the file keys the entry by: "Display As", else first
// and last name, else the address; an empty cn makes readers refuse the file.
QString LdifName(const TAddressItem& entry)
{
    // Only the test is trimmed: a name of blanks falls through to first and last name, while a
    // real one is returned as typed. With just a first name, the outer trim removes the blank that
    // joined the two.
    if (!entry.Name.trimmed().isEmpty())
        return entry.Name;
    const QString full = QString(entry.First.trimmed() + u' ' + entry.Last.trimmed()).trimmed();
    return full.isEmpty() ? entry.Email.trimmed() : full;
}

void AddLdifGroup(QStringList& lines, const TAddressItem& group)
{
    lines << LdifLine(QStringLiteral("dn"), QStringLiteral("cn=") + group.Name)
          << LdifLine(QStringLiteral("cn"), group.Name);
    AddIfSet(lines, QStringLiteral("xmozillanickname"), group.Nick);
    AddIfSet(lines, QStringLiteral("description"), NotesText(group.Notes));
    lines << LdifLine(QStringLiteral("objectclass"), QStringLiteral("top"))
          << LdifLine(QStringLiteral("objectclass"), QStringLiteral("groupOfNames"));
    for (const TAddressItem* entry : group.Members()->Items) {
        // A link stands for an entry kept elsewhere, so the entry it points to is written. A link
        // that can't be resolved is written from its own fields.
        const TAddressItem* member = entry->IsLink && entry->ResolveLink() ? entry->ResolveLink() : entry;
        QString value;
        if (!LdifName(*member).isEmpty())
            value += QStringLiteral("cn=") + LdifName(*member) + u',';
        if (!member->Email.isEmpty())
            value += QStringLiteral("mail=") + member->Email + u',';
        lines << LdifLine(QStringLiteral("member"), value);
    }
    // The empty line ends the record; without it the next entry's lines would run into this one.
    lines << QString();
}

void AddLdifContact(QStringList& lines, const TAddressItem& contact)
{
    const QString name = LdifName(contact);
    // The dn uses the same name as the cn line, with its fallbacks, so the two agree for a contact
    // that has no "Display As".
    lines << LdifLine(QStringLiteral("dn"), QStringLiteral("cn=") + name + QStringLiteral(",mail=") + contact.Email)
          << LdifLine(QStringLiteral("cn"), name) << LdifLine(QStringLiteral("mail"), contact.Email);
    if (contact.WantsHtml)
        lines << LdifLine(QStringLiteral("xmozillausehtmlmail"), QStringLiteral("TRUE"));
    AddIfSet(lines, QStringLiteral("givenname"), contact.First);
    AddIfSet(lines, QStringLiteral("sn"), contact.Last);
    AddIfSet(lines, QStringLiteral("xmozillanickname"), contact.Nick);
    AddIfSet(lines, QStringLiteral("o"), contact.Company);
    const TPostalAddress& address = contact.Details().BusinessAddress;
    QString street = address.Street1;
    if (!address.Street2.isEmpty())
        street += u' ' + address.Street2;
    AddIfSet(lines, QStringLiteral("streetaddress"), street);
    AddIfSet(lines, QStringLiteral("title"), contact.Title);
    AddIfSet(lines, QStringLiteral("telephonenumber"), contact.Tel);
    AddIfSet(lines, QStringLiteral("homephone"), contact.Home);
    AddIfSet(lines, QStringLiteral("facsimiletelephonenumber"), contact.Details().Fax);
    AddIfSet(lines, QStringLiteral("cellphone"), contact.Mobile);
    AddIfSet(lines, QStringLiteral("homeurl"), contact.Details().Url1);
    AddIfSet(lines, QStringLiteral("description"), NotesText(contact.Notes));
    lines << QString();
}

} // namespace

bool ExportMailboxFile(TtwMailbox& mailbox, const QString& fileName, TMailboxExportKind kind, QString* error)
{
    if (!mailbox.EnsureIndexLoaded()) {
        SetError(error, QStringLiteral("Could not read the index of %1.").arg(mailbox.GetDisplayName()));
        return false;
    }
    // Set only when a message can't be read. If it is still empty after a failure, the trouble was
    // with the output file, and that is what the caller is told.
    QString readError;
    const bool written = ReplaceFileWith(fileName, [&](QFileDevice& file) {
        int number = 0;
        for (TIndexItem* item : LiveItemsInFileOrder(mailbox)) {
            ++number;
            QByteArray stored;
            if (!mailbox.GetMessageStream(item, stored)) {
                readError = QStringLiteral("Could not read message %1 of %2.").arg(number).arg(mailbox.GetDisplayName());
                return false;
            }
            // The order matters: both conversions below count on a separator as the first line,
            // and the line break at the end keeps the next message's separator on a line of its
            // own.
            QByteArray framed = FramedMessage(LeavingMessage(stored));
            if (kind == TMailboxExportKind::Eudora)
                framed = EudoraSeparators(framed);
            else
                framed = MboxQuotedBody(framed);
            // A short write counts as a failure, and returning false gives up the replacement, so
            // the old file stays.
            if (file.write(framed) != framed.size())
                return false;
        }
        return true;
    });
    if (!written)
        SetError(error, !readError.isEmpty() ? readError : QStringLiteral("Could not write %1.").arg(fileName));
    return written;
}

QString LdifLine(const QString& key, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    if (IsSafeLdifString(bytes))
        return FoldLdifLine(key + QStringLiteral(": ") + value);
    // Base64 is taken from the UTF-8 bytes, so "é" under cn gives "cn:: w6k=". The test above ran
    // on those same bytes.
    return FoldLdifLine(key + QStringLiteral(":: ") + QString::fromLatin1(bytes.toBase64()));
}

QStringList AddressBookLdif(const TAddressBook& book)
{
    QStringList lines;
    // Only entries at the top of the book get a record of their own; a contact that exists just
    // inside a group appears as one of its member lines.
    for (const TAddressItem* entry : book.Items) {
        const TAddressItem* item = entry->IsLink && entry->ResolveLink() ? entry->ResolveLink() : entry;
        if (item->IsGroup())
            AddLdifGroup(lines, *item);
        else
            AddLdifContact(lines, *item);
    }
    return lines;
}

QStringList AddressBookHtml(const TAddressBook& book, TDateTime now)
{
    QStringList lines;
    AddressBookToHtml(TAddressBookService::BookCardData(book), lines);
    const QString when = QLocale::system().toString(DateTimeUtil::ToQDateTime(now), QLocale::ShortFormat);
    // Both lines go in behind the page's first two, the name before the time, so this depends on
    // how AddressBookToHtml opens its page. Name and time are escaped because they are plain text
    // put into markup.
    lines.insert(2, QStringLiteral("Address book: ") + HtmlEscaped(book.Name) + QStringLiteral("<br>"));
    lines.insert(3, QStringLiteral("Exported on ") + HtmlEscaped(when) + QStringLiteral("<br>"));
    return lines;
}

bool SaveExportLines(const QString& fileName, const QStringList& lines, QString* error)
{
    QByteArray data;
    // Every line gets its ending, the last one too, and an empty list writes an empty file.
    for (const QString& line : lines)
        data += line.toUtf8() + "\r\n";
    if (ReplaceFile(fileName, data))
        return true;
    SetError(error, QStringLiteral("Could not write %1.").arg(fileName));
    return false;
}
