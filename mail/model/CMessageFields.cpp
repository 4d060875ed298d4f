/*
 * Gives named access to the parts of a message and gathers the same parts for the expansion of
 * variables. The expansion functions end in ExpandVariables, fed by VariableMessageOf, whose field
 * callback leads back to GetMessageField. FieldName normalises a name first; names with a meaning
 * of their own map to members of the message, and the rest are looked up in, or appended to, the
 * header lines. Reading and writing are not mirror images: a write to a recipient list or a plain
 * header adds to what is there.
 */
#include "mail/model/CMessageFields.h"

#include "foundation/CCodePages.h"
#include "foundation/CVariableSources.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

#include <QFileInfo>

namespace {

constexpr int kMaxFieldLength = 255;

int BodyCodePage(const TmsMessage& message) {
    // -1 stands for UTF-8, both when decoding here and in the codePage handed to the variables.
    return message.IsUtf8() ? -1 : message.CodePage;
}

QString HeaderLineText(const QByteArray& line) {
    return CodePages::DecodeUtf8OrSystem(line);
}

void AddressLists(const TmsAddressList& list, QStringList& names, QStringList& addresses) {
    for (int i = 0; i < list.Count(); ++i) {
        names.append(list[i]->Name);
        addresses.append(list[i]->Address);
    }
}

QString AddressText(const TmsMailAddress& address) {
    if (address.Name.isEmpty())
        return address.Address;
    return u'"' + address.Name + QStringLiteral("\" <") + address.Address + u'>';
}

QString AddressListText(const TmsAddressList& list) {
    QStringList entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.append(AddressText(*list[i]));
    return entries.join(QStringLiteral("\r\n"));
}

// Null means the name is no recipient list, so callers use the result as the test too. The name
// must already be lower-cased.
TmsAddressList* RecipientList(TmsMessage& message, const QString& name) {
    if (name == u"to") return &message.Recipients;
    if (name == u"cc") return &message.CC;
    if (name == u"bcc") return &message.BCC;
    return nullptr;
}

bool IsReceiptName(const QString& name, bool forWriting) {
    static const QStringList kRead{"return-receipt", "x-return-receipt-to", "disposition-notification-to",
                                   "x-return-receipt"};
    // "return-receipt-to" is accepted only when writing; a read of it falls through to the
    // ordinary header lookup and gives the header's text instead of "1" or "0".
    return kRead.contains(name) || (forWriting && name == u"return-receipt-to");
}

// The field name as the Part reads it: trimmed, and a colon at its end
// dropped when it is the only one.
QString FieldName(const QString& name) {
    QString n = name.trimmed();
    if (n.endsWith(u':') && n.count(u':') == 1)
        n.chop(1);
    // Trimmed again for a blank before the colon: " Subject : " becomes "Subject :", then "Subject
    // ", then "Subject". A name such as "a:b:" has two colons and keeps both.
    return n.trimmed();
}

QString JoinedLines(const QStringList& lines) {
    QString text;
    for (const auto& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QStringList BodyText(const TmsMessage& message) {
    QStringList lines;
    for (const auto& line : message.Body)
        lines.append(CodePages::DecodeCodePageText(line, BodyCodePage(message)));
    return lines;
}

QStringList HeaderText(const TmsMessage& message) {
    QStringList lines;
    for (const auto& line : message.Headers)
        lines.append(HeaderLineText(line));
    return lines;
}

// A value written into a header line stays on that line.
QString OneLine(QString text) {
    // Without this a line break in a value would start a further header line. CR and LF are
    // replaced one by one, so a CR LF pair leaves two blanks.
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

TVariableMessage VariableMessageOf(TmsMessage& message) {
    TVariableMessage v;
    v.accountName = GetHeaderField(message.Headers, QStringLiteral("X-Account"));
    v.senderName = message.Sender.Name;
    v.senderAddress = message.Sender.Address;
    v.sent = GetHeaderField(message.Headers, QStringLiteral("Date"));
    v.subject = message.Subject;
    AddressLists(message.Recipients, v.toNames, v.toAddresses);
    AddressLists(message.CC, v.ccNames, v.ccAddresses);
    AddressLists(message.BCC, v.bccNames, v.bccAddresses);
    for (int i = 0; i < message.Attachments().Count(); ++i)
        v.attachments.append(QFileInfo(message.Attachments()[i]->FileName).fileName());
    v.headerLines = HeaderText(message);
    // The body goes over as undecoded bytes with its code page beside it, while the header lines
    // above are decoded already.
    v.bodyLines = message.Body;
    v.bodyContentType = message.GetBodyContentType();
    v.codePage = BodyCodePage(message);
    v.field = [&message](const QString& name) { return GetMessageField(&message, name); };
    return v;
}

bool ExpandMessageVariables(TmsMessage* message, QStringList& destination, const QStringList& source,
                            bool asHtml, QString* error) {
    return ExpandMessageVariables(message, destination, source, asHtml, VariableSources(), error);
}

bool ExpandMessageVariables(TmsMessage* message, QStringList& destination, const QStringList& source,
                            bool asHtml, const TVariableSources& sources, QString* error) {
    // Lives until ExpandVariables has returned, because the field callback holds a reference to
    // it.
    TmsMessage empty;
    TmsMessage& used = message ? *message : empty;
    return ExpandVariables(VariableMessageOf(used), sources, destination, source, asHtml, error);
}

bool ExpandAccountVariables(const QString& accountName, QStringList& destination, const QStringList& source,
                            bool asHtml, const TVariableSources& sources, QString* error) {
    TmsMessage message;
    if (const auto account = sources.AccountFor(accountName)) {
        message.Sender.Address = account->email;
        message.Sender.Name = account->fullName;
        // VariableMessageOf takes the account name from this header. Without a matching account
        // the message stays empty and the expansion still runs.
        message.Headers.append("X-Account: " + account->name.toUtf8());
    }
    return ExpandMessageVariables(&message, destination, source, asHtml, sources, error);
}

QString GetMessageField(TmsMessage* message, const QString& fieldName) {
    const QString name = FieldName(fieldName).toLower();
    if (!message || name.isEmpty())
        return QString();
    TmsMessage& m = *message;
    if (name == u"subject")
        return m.Subject;
    if (const TmsAddressList* list = RecipientList(m, name))
        return AddressListText(*list);
    if (name == u"from")
        return AddressText(m.Sender);
    // Only three levels are kept, so a priority written as "2" is read back as "1", and "4" as
    // "5".
    if (name == u"priority" || name == u"x-priority")
        return m.Priority == ptLow ? QStringLiteral("5") : m.Priority == ptHigh ? QStringLiteral("1") : QStringLiteral("3");
    if (IsReceiptName(name, false))
        return m.ReturnReceipt ? QStringLiteral("1") : QStringLiteral("0");
    if (name == u"content-type")
        return m.GetBodyContentType();
    if (name == u"message-id") {
        QString id = GetHeaderField(m.Headers, QStringLiteral("Message-Id"));
        if (id.contains(u'('))
            DeleteParenthesized(id);
        return id.trimmed();
    }
    // This name and the next two must be tested before the general %...% case below, which would
    // return the name itself. The lone CR LF is the empty line between headers and body.
    if (name == u"%message%")
        return JoinedLines(HeaderText(m)) + QStringLiteral("\r\n") + JoinedLines(BodyText(m));
    if (name == u"%body%")
        return JoinedLines(BodyText(m));
    if (name == u"%headers%")
        return JoinedLines(HeaderText(m));
    // An unknown %name% comes back as its own trimmed, lower-cased text. The length test keeps a
    // single "%", which both starts and ends with that character, out of this case.
    if (name.size() > 1 && name.startsWith(u'%') && name.endsWith(u'%'))
        return name;
    if (name == u"date" || name == u"delivery-date")
        return GetHeaderField(m.Headers, name);
    QStringList values;
    GetHeaderFieldValues(m.Headers, name, values, false);
    return values.join(QStringLiteral("\r\n")).trimmed();
}

void SetMessageField(TmsMessage* message, const QString& fieldName, const QString& value) {
    if (!message || fieldName.isEmpty())
        return;
    const QString callName = FieldName(fieldName);
    const QString name = callName.toLower();
    TmsMessage& m = *message;
    if (name == u"from") {
        m.Sender.Address = GetEmailAddress(value).left(kMaxFieldLength);
        m.Sender.Name = ExtractDisplayName(value).left(kMaxFieldLength);
    } else if (name == u"subject") {
        m.Subject = value.left(kMaxFieldLength);
    } else if (TmsAddressList* list = RecipientList(m, name)) {
        // A write adds a recipient and does not clear the earlier ones.
        list->AddAddress(GetEmailAddress(value), GetDisplayName(value));
    } else if (name == u"priority" || name == u"x-priority") {
        const QString v = value.toLower();
        // Any other text, an empty one included, means normal.
        if (v == u"1" || v == u"2" || v == u"high" || v == u"highest")
            m.Priority = ptHigh;
        else if (v == u"4" || v == u"5" || v == u"low" || v == u"lowest")
            m.Priority = ptLow;
        else
            m.Priority = ptNormal;
    } else if (IsReceiptName(name, true)) {
        m.ReturnReceipt = IsTrueText(value);
    } else if (name == u"content-type") {
        m.SetBodyContentType(value.left(kMaxFieldLength));
    } else if (!name.isEmpty()) {
        // The name goes out in the caller's spelling. A header of the same name that is already
        // there stays, and a name of only ":" has become empty and is ignored.
        m.Headers.append((OneLine(callName) + QStringLiteral(": ") + OneLine(value)).toUtf8());
    }
}
