// Mail-text helpers that work on a whole message: the date of its Received
// headers, blind-copy recipients kept as "X-Bcc" headers of stored copies, and
// adding a typed address to one of its address lists.
#pragma once
#include <QByteArrayList>
#include <QString>

class TmsAddressList;
class TmsMessage;

// The date text (after the last ";") of the first or last Received header;
// the fallback line when there is none; empty when neither exists.
QString GetReceivedDateText(const QByteArrayList& headers, const QString& fallback, bool first);

// Replaces every "X-Bcc" header by one "X-Bcc: address" per Bcc recipient.
void BccToHeaders(TmsMessage& message);
// Adds the recipients of the "X-Bcc" headers to the Bcc list (skipping
// addresses already there) and removes the headers.
void HeadersToBcc(TmsMessage& message);

// Appends "Name <address>" text to the list; an address that no address book
// holds goes to the e-mail history as well.
void AddAddressToList(TmsAddressList& list, const QString& text);
