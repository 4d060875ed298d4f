/*
 * Converts between parts of a message and their text: the received date out of the headers, Bcc
 * recipients to and from "X-Bcc" lines, and entered addresses into a list. BccToHeaders and
 * HeadersToBcc are a pair joined by that header name; only addresses are written, so display names
 * are lost on the way there and back.
 */
#include "mail/model/CMessageHelpers.h"

#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IEmailHistory.h"

namespace {

const QString kBccField = QStringLiteral("X-Bcc");

bool ListHasAddress(const TmsAddressList& list, const QString& address)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Address.compare(address, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString GetReceivedDateText(const QByteArrayList& headers, const QString& fallback, bool first)
{
    // Each field is one header, continuation lines joined: a Received header
    // that starts with "by" stays a header of its own.
    QStringList received = GetHeaderFields(headers, QStringLiteral("Received"));
    if (received.isEmpty()) {
        if (fallback.isEmpty())
            return {};
        received << fallback;
    }
    const QString& chosen = first ? received.first() : received.last();
    // The date stands after the last semicolon; a text without one is returned whole.
    qsizetype semicolon = chosen.lastIndexOf(QLatin1Char(';'));
    return (semicolon < 0 ? chosen : chosen.mid(semicolon + 1)).trimmed();
}

void BccToHeaders(TmsMessage& message)
{
    // Old lines go first, so a second call does not double them.
    DeleteAllHeaderFields(message.Headers, kBccField);
    for (int i = 0; i < message.BCC.Count(); ++i)
        message.Headers.append("X-Bcc: " + message.BCC.Items(i)->Address.toUtf8());
}

void HeadersToBcc(TmsMessage& message)
{
    QStringList values;
    GetHeaderFieldValues(message.Headers, kBccField, values, true);
    for (const QString& value : values) {
        // One recipient per piece: a quoted name may hold a comma or a blank.
        QString address = GetEmailAddress(value);
        // An address already in the list, in whatever case, is not added twice.
        if (address.isEmpty() || ListHasAddress(message.BCC, address))
            continue;
        message.BCC.AddAddress(address, GetDisplayName(value));
    }
    // Once read, the lines are removed so that the hidden recipients do not stay in the headers.
    DeleteAllHeaderFields(message.Headers, kBccField);
}

void AddAddressToList(TmsAddressList& list, const QString& text)
{
    QString entry = text.trimmed();
    if (entry.isEmpty())
        return;
    if (entry.endsWith(QLatin1Char(',')))
        entry.chop(1);
    QString name = ExtractDisplayName(entry).trimmed();
    QString address = ExtractEmailAddress(entry).trimmed();
    list.AddAddress(address, name);
    IAddressBooks* books = AddressBooks();
    // A known contact is not added to the history; without address books the address goes there.
    if (books && books->HasContactAddress(address))
        return;
    if (IEmailHistory* history = EmailHistory())
        history->AddToEmailHistory(name, address);
}
