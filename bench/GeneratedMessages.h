// Messages the benchmark tools file straight into a data folder's mailboxes.
#pragma once
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailboxLevel.h"

#include <functional>

// count messages of about kilobytes each in the local mailbox name, with the
// header lines headers(n) gives message n; with everyOtherDeleted the even
// ones are marked deleted, for a compaction to drop.
inline bool FileMessages(const QString& data, quint8 type, const QString& name, int count, int kilobytes,
                         const std::function<QByteArrayList(int)>& headers, bool everyOtherDeleted = false)
{
    TPlainFolderLevel level(data + QStringLiteral("Mail"));
    TtwMailbox mailbox(&level, stLocal, type, name);
    if (!mailbox.EnsureIndexLoaded())
        return false;
    const QByteArray line = "Line of text in the body of the report, repeated to the size asked for.";
    QByteArrayList body;
    for (int size = 0; size < kilobytes * 1024; size += int(line.size()) + 2)
        body << line;
    for (int n = 1; n <= count; ++n) {
        TmsMessage m;
        m.Sender.Address = QStringLiteral("sender@example.org");
        m.Subject = QStringLiteral("Report %1").arg(n);
        m.Recipients.AddAddress(QStringLiteral("bench@example.org"), QString());
        m.Body = body;
        m.Headers.append(headers(n));
        TIndexItem* item = mailbox.AddMessage(&m, false, false);
        if (!item)
            return false;
        item->Deleted = everyOtherDeleted && n % 2 == 0;
    }
    return mailbox.SaveIndex();
}

// count messages for account queued in Out, message n as <Out-n@example.org>.
inline bool QueueMessages(const QString& data, const QString& account, int count, int kilobytes)
{
    return FileMessages(data, mtOut, QStringLiteral("Out"), count, kilobytes, [&account](int n) {
        return QByteArrayList{"X-Account: " + account.toUtf8(), "Status: Q",
                              "Message-ID: <Out-" + QByteArray::number(n) + "@example.org>"};
    });
}
