// What a refused recipient leaves behind: lines in the send log always, and
// lines in the send report when the message still went to the others.
#pragma once
#include "mail/transport/IdSMTP.h"

#include <QList>
#include <QStringList>

// recipientCount is the message's To, Cc and Bcc together: with fewer than
// two, a refusal cancels the send.
QStringList RejectionTraceLines(const QList<TRejectedRecipient>& rejected, qsizetype recipientCount);

// Report lines (HTML) for a message that went out in spite of the refusals.
QStringList RejectionReportLines(const QList<TRejectedRecipient>& rejected);
