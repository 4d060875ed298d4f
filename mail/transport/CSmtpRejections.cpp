/*
 * Turns the list of refused recipients into two kinds of text: plain lines that also say when the
 * send is cancelled, and HTML lines for a message that still goes to the others.
 */
#include "mail/transport/CSmtpRejections.h"

#include "shell/CNetworkLog.h"

namespace {
const QString kRejected = QStringLiteral("Address rejected by the SMTP server: ");
}

QStringList RejectionTraceLines(const QList<TRejectedRecipient>& rejected, qsizetype recipientCount)
{
    QStringList lines;
    for (const TRejectedRecipient& r : rejected) {
        // Two entries per recipient, since + binds before <<; a sole recipient adds the cancel
        // line as a third.
        lines << QStringLiteral("  ") + kRejected + r.Address << QStringLiteral("   Reason: ") + r.Reason;
        if (recipientCount < 2)
            lines << QStringLiteral("   No other addresses present, cancel send");
    }
    return lines;
}

QStringList RejectionReportLines(const QList<TRejectedRecipient>& rejected)
{
    QStringList lines;
    for (const TRejectedRecipient& r : rejected) {
        lines << QStringLiteral("<li>  ") + kRejected + LogText(r.Address) + QStringLiteral("<br>");
        // A blank reason drops only its own line.
        if (!r.Reason.trimmed().isEmpty())
            lines << QStringLiteral("Reason given: <b>") + LogText(r.Reason) + QStringLiteral("</b><br>");
        lines << QStringLiteral("Message will still be sent to other recipients<br>");
    }
    return lines;
}
