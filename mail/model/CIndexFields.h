// The header fields an index entry is made of, found in one pass over a
// message's header lines: each line's name is looked up once, and the first
// field of each name is kept, read as GetHeaderField reads it.
#pragma once
#include "mail/model/CmsHeaders.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <vector>

// The index form of address fields (TIndexItem::FormatIndexAddress) kept by
// their values, for the many messages one thread indexes: the same senders
// and recipients come again and again.
class TIndexAddresses {
public:
    QString Format(const QString& value);

private:
    QHash<QString, QString> FKnown;
};

class TIndexFields {
public:
    enum TField : quint8 {
        From, Subject, To, RealTo, Mark, Annotation, MessageId, UID, InReplyTo, References, Attachment,
        Account, TavoStatus, Status, EncryptedBy, Priority, Date, DeliveryDate, Count
    };

    TIndexFields();
    // Fields whose addresses are formatted through addresses, which must
    // outlive them.
    explicit TIndexFields(TIndexAddresses* addresses);
    // Views of the list's lines: the list must outlive the fields.
    explicit TIndexFields(const TmsHeaders& headers);

    // The next header line, without its line break; it must outlive the fields.
    void Add(QByteArrayView line);
    bool Has(TField field) const { return First[field] >= 0; }
    // The field's value, continuation lines joined by one blank, encoded words
    // decoded; empty when there is none.
    QString Value(TField field) const;
    // Any other field, looked for through every line.
    QString Value(const QString& name) const;
    // The lines as a list, for the readers that want one.
    TmsHeaders Headers() const;
    // The index form of an address field's value.
    QString IndexAddress(const QString& value) const;

private:
    std::vector<QByteArrayView> Lines;
    int First[Count];
    TIndexAddresses* Addresses = nullptr;
};
