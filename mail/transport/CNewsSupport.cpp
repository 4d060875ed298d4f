/*
 * Writes the message kept in place of a news article the server no longer has, from its index
 * entry.
 */
#include "mail/transport/CNewsSupport.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CmsMailDate.h"

#include <QString>

namespace {

// The digits come from the absolute value and the sign apart: -330 gives 5 and 30, so -0530.
QString ZoneText(qint16 minutes)
{
    const int offset = qAbs(minutes);
    return QStringLiteral("%1%2%3")
        .arg(minutes < 0 ? u'-' : u'+')
        .arg(offset / 60, 2, 10, QLatin1Char('0'))
        .arg(offset % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QByteArray PlaceholderArticle(const TIndexItem& entry)
{
    QByteArray text;
    if (!entry.From.isEmpty())
        text += "From: " + entry.From.toUtf8() + "\r\n";
    text += "Subject: " + entry.Subject.toUtf8() + "\r\n";
    if (entry.Date > 0)
        text += "Date: " + FormatMailDate(ZoneText(entry.ZoneOffset), entry.Date).toUtf8() + "\r\n";
    if (!entry.MessageId.isEmpty())
        text += "Message-ID: " + entry.MessageId.toUtf8() + "\r\n";
    // The leading line break ends the header block.
    return text + "\r\n[ Message is no longer on the server ]\r\n";
}
