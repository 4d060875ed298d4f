/*
 * Runs one IMAP session for one account: log in, select the folder, list its messages, then either
 * hand over the headers or download and delete the requested UIDs. CheckAccount() only starts
 * this; afterwards the connection's events drive it, and CommandCompleted() picks the next step by
 * comparing the finished tag with the pending ones. The object's options, UID lists and password
 * must be in place before the start. Errors, cancelling and normal ends mostly pass through
 * Logout() to FinishUp(), which writes the collected report, raises the shared flags and ends the
 * progress row once.
 */
#include "mail/transport/FIMAP.h"

#include "foundation/CDateTime.h"
#include "foundation/CHostPort.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CmsHeaderWords.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/IMAPMailbox.h"
#include "mail/transport/IMAPMessage.h"
#include "mail/transport/IMAPSession.h"
#include "mail/transport/IMAP_Cmp.h"
#include "shell/CNetworkLog.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"

#include <QBuffer>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kOk = 0;
// The component's command codes (the tag letter is 'A' + code).
constexpr int kFetchCommand = 20;
constexpr int kExpungeCommand = 18;

QString Bold(const QString& text) { return QStringLiteral("<b>") + text + QStringLiteral("</b>"); }

// The text for larger numbers needs a %1 place: 0 and 1 pick their own wording, while 3 turns "%1
// messages deleted, " into "3 messages deleted, ".
QString Count(int n, const QString& none, const QString& one, const QString& many)
{
    return n == 0 ? none : n == 1 ? one : many.arg(n);
}

} // namespace

TFrmIMAP::TFrmIMAP(TtwAccounts& accounts)
    : FAccounts(accounts), FImap(std::make_unique<TnimIMAP>()), FAccount(std::make_unique<TtwAccount>())
{
    FImap->DefaultFolder.clear();
    FImap->AutoLogin = true;
    // Read once, so switching the debug log during a run does not affect that run.
    FDebug = NetworkHost().DebugLog();
    BindEvents();
}

TFrmIMAP::~TFrmIMAP()
{
    // FinishUp() sets FRow to -1, so this ends the row only for a run destroyed before it
    // finished.
    if (FRow >= 0 && ProgressTasks())
        ProgressTasks()->EndTask(FRow);
}

void TFrmIMAP::BindEvents()
{
    TnimIMAP& imap = *FImap;
    imap.OnConnect = [this] {
        Debug(QStringLiteral("  IMAP connected"));
        FStatus = QStringLiteral("Connected, authenticating...");
        UpdateTask();
    };
    imap.OnConnectFail = [this] {
        Debug(QStringLiteral("  * IMAP connect failed"));
        FReport << QStringLiteral("<li><b>Could not connect to %1 IMAP server</b><br>").arg(LogText(ServerName()));
        FFailed = true;
        FinishUp();
    };
    imap.OnCertificateRefused = [this](const QString& fingerprint, const QString& reason) {
        FReport << QStringLiteral("<li><b>%1</b><br>Certificate SHA-256 %2<br>").arg(LogText(reason), LogText(fingerprint));
        NetworkHost().CertificateRefused(FAccount->Name, fingerprint, reason);
    };
    imap.OnAuthenticated = [this](bool ok, const QString& report) {
        if (!ok) {
            Debug(QStringLiteral(" IMAP LOGIN error: ") + report);
            Fail(report);
            return;
        }
        Debug(QStringLiteral(" IMAP Authenticated"));
        FStatus = QStringLiteral("Logged in.");
        UpdateTask();
        // A folder name of blanks counts as none and means INBOX. Trimming serves this test alone;
        // a real name is sent as it was entered.
        const QString box = FAccount->IMAPMailbox.trimmed().isEmpty() ? QStringLiteral("INBOX") : FAccount->IMAPMailbox;
        FSelectTag = FImap->SelectMailbox(box);
    };
    imap.OnBoxSelected = [this](TIMAPMailbox*) { BoxSelected(); };
    imap.OnCommandCompleted = [this](int, int tag, int result, const QString& comment) {
        CommandCompleted(tag, result, comment);
    };
    imap.OnDisconnect = [this] {
        Debug(QStringLiteral("  IMAP disconnected"));
        // A disconnect is expected after a logout, a cancel or the end of the run. In other cases
        // it is a failure and must be reported before FinishUp() writes the log.
        if (!FLoggingOut && !FCancelled && !FFinished) {
            // The server or the line ended the session in the middle of the run.
            FReport << QStringLiteral("<li>") + Bold(QStringLiteral("The connection to the server was lost.")) +
                           QStringLiteral("<br>");
            FFailed = true;
        }
        FinishUp();
    };
    imap.OnError = [this](int, const QString& text) {
        if (!text.isEmpty())
            FReport << QStringLiteral("<li><b>%1</b><br>").arg(LogText(text));
    };
    imap.OnReceProgress = [this](qint64 received, qint64) {
        // The size test prevents a division by zero, and the UID test keeps data outside a body
        // download, such as the header list, from moving the percentage.
        if (FAllBytes > 0 && FCurrentUID) {
            // With 1000 bytes done, 500 received of the current body and 3000 in total, this gives
            // 1500 * 100 / 3000 = 50. Multiplying first matters, as the integer division would
            // otherwise yield 0.
            FPercent = int((FDoneBytes + received) * 100 / FAllBytes);
            UpdateTask();
        }
    };
    imap.OnGotMsgStream = [this](const TIMAPMsgFile& info, QIODevice& stream) { GotMessage(info.UID, stream); };
    imap.OnTrace = [this](const QString& line, bool client) {
        Debug((client ? QStringLiteral("C: ") : QStringLiteral("S: ")) + line);
    };
}

QString TFrmIMAP::ServerName() const { return SplitHostPort(FAccount->POPServer).Host; }

void TFrmIMAP::CheckAccount(const QString& name)
{
    // The run reads its settings from its own TtwAccount, filled here from the one in the account
    // list.
    if (const TtwAccount* account = FAccounts.FindAccount(name))
        FAccount->Assign(*account);
    FReport << QStringLiteral("<br><font size=\"+1\">Checking mail for %1 (%2)...</font><br><ul>")
                   .arg(LogText(FAccount->Name), LogDateTime());
    FCaption = QStringLiteral("Checking ") + FAccount->Name;
    FStatus = QStringLiteral("Checking mail for ") + FAccount->Name;
    // AccountInfo() has already put its reason into the report. No progress row exists yet at this
    // point, so FinishUp() has none to end.
    if (!AccountInfo()) {
        FinishUp();
        return;
    }
    // The first call adds the progress row, so the caption and status have to be set before it.
    UpdateTask();
    Debug(QStringLiteral("Checking mail (IMAP) for %1 on %2").arg(FAccount->Name, LogDateTime()));
    // Never the store's own wait here: what the owner found, else what the
    // account knows already.
    QString password = Password.isEmpty() ? FAccount->POPPass : Password;
    if (password.isEmpty() &&
        !PromptServerPassword(FAccount->Name, FAccount->POPUser, ServerName(), password)) {
        // A cancelled prompt ends the run; nothing was said to the server.
        FPending = QStringLiteral("No password given");
        FFailed = true;
        UpdateErrors();
        FinishUp();
        return;
    }
    FImap->Password = password;
    FStatus = QStringLiteral("Logging in...");
    // Text in FPending reaches the report with the next UpdateTask() or UpdateErrors() call.
    FPending = QStringLiteral("Logging into %1 IMAP server as user %2...")
                   .arg(Bold(LogText(ServerName())), Bold(LogText(FAccount->POPUser)));
    UpdateTask();
    Debug(QStringLiteral(" IMAP LOGIN to %1 as %2").arg(ServerName(), FAccount->POPUser));
    if (!FImap->Connect()) {
        FReport << QStringLiteral("<li><b>Could not connect to %1 IMAP server</b><br>").arg(LogText(ServerName()));
        FFailed = true;
        FinishUp();
    }
}

// The host goes to the connection as it is, so the certificate's name is
// checked against it.
bool TFrmIMAP::AccountInfo()
{
    const THostPort server = SplitHostPort(FAccount->POPServer);
    if (server.Host.isEmpty()) {
        FPending = QStringLiteral("Host not found: ") + LogText(FAccount->POPServer);
        FFailed = true;
        UpdateErrors();
        return false;
    }
    FImap->Server = server.Host;
    // 1 selects TLS from the first byte and 2 the upgrade by STARTTLS; with other values both stay
    // off.
    FImap->UseSSL = FAccount->SSLIn == 1;
    FImap->UseStartTLS = FAccount->SSLIn == 2;
    // Without a port in the server setting, the connection keeps the one it has.
    if (server.Port > 0)
        FImap->SetPort(server.Port);
    FImap->TlsOptions.TrustedFingerprint = FAccount->TrustedCertSHA256;
    FImap->UserName = FAccount->POPUser;
    const int auth = FAccount->IMAPAuth;
    // Values other than 2, 3 and 4, including an unset 0, fall back to plain text.
    FImap->SetAuthentication(auth == 2 ? iamLogin : auth == 3 ? iamMD5 : auth == 4 ? iamAnonymous : iamPlainText);
    return true;
}

void TFrmIMAP::BoxSelected()
{
    const quint32 validity = FImap->SelectedUIDValidity();
    // A UID identifies a message only under the UIDVALIDITY it was listed with. If the list was
    // made under 7 and the folder now reports 8, the marked UIDs could belong to other messages,
    // so the run stops before downloading or deleting. Zero means the value is unknown and is
    // refused even when both sides are zero.
    if (UseMarks && (validity != ListValidity || validity == 0)) {
        FReport << QStringLiteral("<li>") +
                       Bold(QStringLiteral("IMAP folder contents have changed since the message list was fetched.\r\n"
                                           "No changes have been made, try again."));
        FFailed = true;
        Logout();
        return;
    }
    FServerCount = FImap->MessageCount();
    FPending = Count(FServerCount, QStringLiteral("No messages found on server;"),
                     QStringLiteral("1 message waiting on server;"), QStringLiteral("%1 messages waiting on server;"));
    Debug(QStringLiteral(" IMAP STATUS: ") + FPending);
    UpdateErrors();
    FAllBytes = FDoneBytes = 0;
    FDeletedCount = 0;
    // An empty folder goes straight to the logout, so neither ProcessHeaders() nor
    // ProcessMessages() runs.
    if (FServerCount == 0) {
        Logout();
        return;
    }
    Debug(QStringLiteral(" Fetch message headers"));
    FStatus = QStringLiteral("Fetching %1 header%2").arg(FServerCount).arg(FServerCount > 1 ? QStringLiteral("s") : QString());
    UpdateTask();
    // The UID ties messages to the caller's lists, the size feeds the progress, the envelope
    // supplies subject and addresses, and the flags tell read from unread.
    FFetchTag = FImap->FetchAll(TIMAPSession::fiUID | TIMAPSession::fiSize | TIMAPSession::fiEnvelope |
                                TIMAPSession::fiFlags);
}

// Pending tags are held in members, with -1 for none. A completion that matches none of them, such
// as that of a STORE, is ignored.
void TFrmIMAP::CommandCompleted(int tag, int result, const QString& comment)
{
    if (tag == FFetchTag) {
        FFetchTag = -1;
        if (result != kOk) {
            Fail(comment.isEmpty() ? QStringLiteral("The server refused to list the messages") : comment);
            return;
        }
        FMessages.clear();
        // An index that yields no message is skipped, so FMessages can be shorter than the
        // server's count.
        for (int i = 0; i < FImap->MessageCount(); ++i)
            if (std::optional<TIMAPMessage> m = FImap->Messages(i))
                FMessages.push_back(*m);
        if (ListOnly)
            ProcessHeaders();
        else
            ProcessMessages();
    } else if (tag == FSelectTag) {
        FSelectTag = -1;
        // Success needs no action here, because OnBoxSelected continues the run.
        if (result != kOk) {
            const QString box = FAccount->IMAPMailbox;
            Debug(QStringLiteral("  * Mailbox does not exist: ") + box);
            FStatus = QStringLiteral("IMAP Mailbox does not exist: ") + box;
            Fail(FStatus);
        }
    } else if (tag == FBodyTag) {
        // Must be cleared before BodyFetched(), which can send the next FETCH and store its tag
        // here; clearing afterwards would lose that tag and stall the run.
        FBodyTag = -1;
        BodyFetched(result == kOk ? QString() : comment);
    } else if (tag == FExpungeTag) {
        FExpungeTag = -1;
        // A refused EXPUNGE removed nothing, so neither the report nor OnFinished may count these
        // UIDs as deleted.
        if (result != kOk)
            FDeletedUids.clear();
        Logout();
    }
}

void TFrmIMAP::ProcessHeaders()
{
    if (RemoteItems) {
        QSet<QString> listed;
        // Messages already in the list are skipped, so listing again adds just the new ones.
        // ServerUID is text, hence the comparison as strings.
        for (const TRemoteItem& r : *RemoteItems)
            listed.insert(r.Item->ServerUID);
        for (const TIMAPMessage& m : FMessages) {
            const QString uid = QString::number(m.UID);
            if (listed.contains(uid))
                continue;
            auto item = std::make_unique<TIndexItem>();
            item->Subject = DecodeHeaderWords(QString::fromUtf8(m.Subject)).trimmed();
            item->Date = m.Date;
            // Whole kilobytes plus one, so small messages do not show as 0: 500 bytes give 1 and
            // 2048 bytes give 3.
            item->SizeText = QString::number(m.Size / 1024 + 1);
            item->Unread = !m.IsSeen();
            item->MessageId = QString::fromUtf8(m.MessageId);
            item->InReplyTo = QString::fromUtf8(m.InReplyTo);
            item->ServerNumber = m.Position;
            item->ServerUID = uid;
            // An envelope may come without addresses, so the first one is read only if it exists.
            if (m.From.Count() > 0)
                item->From = DecodeHeaderWords(QString::fromUtf8(m.From.FullAddressAt(0))).trimmed();
            if (m.To.Count() > 0)
                item->To = DecodeHeaderWords(QString::fromUtf8(m.To.FullAddressAt(0))).trimmed();
            RemoteItems->push_back({std::move(item), QStringLiteral("L")});
        }
        if (OnListed)
            OnListed(FImap->SelectedUIDValidity());
    }
    Logout();
}

int TFrmIMAP::PositionOf(quint32 uid) const
{
    for (const TIMAPMessage& m : FMessages)
        if (m.UID == uid)
            return m.Position;
    // Positions start at 0, so -1 can stand for a UID that was not listed.
    return -1;
}

void TFrmIMAP::ProcessMessages()
{
    // Adds up the total that the progress percentage is measured against.
    for (const TIMAPMessage& m : FMessages)
        if (DownloadList.contains(m.UID))
            FAllBytes += m.Size;
    // UIDs that have vanished since they were marked are reported and dropped. The walk runs
    // backwards so that removeAt() does not shift entries still to be visited.
    // IterateMessageDownload() relies on this pass: it uses the position of a UID as an index
    // without testing for -1.
    for (QList<quint32>* list : {&DownloadList, &DeleteList})
        for (qsizetype i = list->size(); i-- > 0;)
            if (PositionOf((*list)[i]) < 0) {
                FReport << QStringLiteral("<li>Message UID %1 is no longer on the server.").arg((*list)[i]);
                list->removeAt(i);
            }
    IterateMessageDownload();
}

// Sends the FETCH for one message and returns; BodyFetched() calls it again when that command
// completes. With the list used up, or the run stopped, it passes on to IterateMessageDelete(),
// which flags nothing after a stop and just logs out.
void TFrmIMAP::IterateMessageDownload()
{
    if (DownloadList.isEmpty() || FCancelled || !FActive) {
        IterateMessageDelete();
        return;
    }
    // A nonzero FCurrentUID means that this body is still awaited.
    FCurrentUID = DownloadList.takeFirst();
    const int position = PositionOf(FCurrentUID);
    const TIMAPMessage& m = FMessages[size_t(position)];
    QString from = m.Sender.Count() > 0 ? QString::fromUtf8(m.Sender.NameAt(0)).trimmed() : QString();
    if (from.isEmpty() && m.Sender.Count() > 0)
        from = QString::fromUtf8(m.Sender.AddressAt(0));
    const QString subject = QString::fromUtf8(m.Subject).trimmed();
    FStatus = QStringLiteral("Downloading %1 of %2 (from %3%4)")
                  .arg(position + 1)
                  .arg(FServerCount)
                  .arg(from, subject.isEmpty() ? QString() : QStringLiteral(", ") + subject);
    UpdateTask();
    Debug(QStringLiteral(" Fetch UID:%1, Index: %2").arg(FCurrentUID).arg(position));
    // By UID: another client's expunge meanwhile renumbers the positions.
    FBodyTag = FImap->SendCommand(kFetchCommand, "UID FETCH " + QByteArray::number(FCurrentUID) + " (RFC822)");
    // A negative tag means the command was not sent. No completion would follow to carry the run
    // on, so it ends here.
    if (FBodyTag < 0)
        Fail(QStringLiteral("The message could not be fetched"));
}

void TFrmIMAP::GotMessage(quint32 uid, QIODevice& stream)
{
    const QByteArray raw = stream.readAll();
    // Counted before the UID test, since these bytes have arrived whichever message they belong
    // to.
    FDoneBytes += raw.size();
    // Data for a message that was not asked for is read but not stored.
    if (uid == 0 || uid != FCurrentUID)
        return;
    const auto it = std::find_if(FMessages.begin(), FMessages.end(), [&](const TIMAPMessage& m) { return m.UID == uid; });
    if (it != FMessages.end())
        MessageFetched(*it, raw);
    // Zero tells BodyFetched() that the body arrived; otherwise it would report the message as
    // missing and keep it on the server.
    FCurrentUID = 0;
}

// The body's FETCH completed: a UID that brought no body is gone from the
// server or was refused, and its server copy is not touched.
void TFrmIMAP::BodyFetched(const QString& refusal)
{
    if (FCurrentUID) {
        FReport << (refusal.isEmpty() ? QStringLiteral("<li>Message UID %1 is no longer on the server.").arg(FCurrentUID)
                                      : QStringLiteral("<li>Message UID %1 could not be fetched: %2")
                                            .arg(FCurrentUID)
                                            .arg(LogText(refusal)));
        DeleteList.removeAll(FCurrentUID);
        FCurrentUID = 0;
    }
    // One missing or refused message does not end the run; the next one follows.
    IterateMessageDownload();
}

void TFrmIMAP::MessageFetched(const TIMAPMessage& copy, const QByteArray& raw)
{
    // Reports count from 1, so position 0 is message 1.
    const int number = copy.Position + 1;
    TmsMessage message;
    QBuffer buffer;
    buffer.setData(raw);
    buffer.open(QIODevice::ReadOnly);
    try {
        message.LoadFromStream(buffer);
    } catch (const std::exception&) {
        // Stored as far as it parsed; the server copy stays.
        DeleteList.removeAll(copy.UID);
    }
    RenameIncomingPrivateHeaders(message, FAccount.get());
    // Cleared before the filters run, so that a delete flag that came with the mail is not taken
    // in StoreMessage() for a filter's decision.
    ClearDeleteFlag(&message);
    MarkStatusUnread(&message);
    if (FAccount->EncryptIn)
        MarkForAutoEncrypt(message);
    SetHeaderField(message.Headers, QStringLiteral("X-Account"), FAccount->Name);
    // A Delivery-Date that came with the mail gives way to the time of this download.
    DeleteHeaderField(message.Headers, QStringLiteral("Delivery-Date"));
    SetHeaderField(message.Headers, QStringLiteral("Delivery-Date"), FormatMailDate(GetLocalZoneText(), DateTimeUtil::Now()));
    // A message without an id gets one made from a boundary text, the row and the position; row 2
    // and position 5 make it end in "imap2.5>".
    if (GetHeaderField(message.Headers, QStringLiteral("Message-Id")).isEmpty())
        SetHeaderField(message.Headers, QStringLiteral("Message-Id"),
                       QStringLiteral("<%1@sorla.imap%2.%3>").arg(MakeBoundary()).arg(FRow).arg(copy.Position));
    if (!StoreMessage(message, number)) {
        // Taking the UID off the delete list is what keeps the server copy, since
        // IterateMessageDelete() works from that list.
        DeleteList.removeAll(copy.UID);
        FReport << QStringLiteral("<li>Message %1 left on server.").arg(number);
    }
}

// False when the message could not be kept: its server copy then stays.
bool TFrmIMAP::StoreMessage(TmsMessage& message, int number)
{
    Debug(QStringLiteral(" Process message"));
    try {
        bool scan = false, detached = false;
        PrepareReceivedMessage(message, FAccount.get(), scan, detached, VirusExt);
        // Accumulated over the run, so one message with detached attachments is enough. FinishUp()
        // passes it to the shared flags, from which the progress registry decides about the virus
        // scan.
        FAttachmentsSaved = FAttachmentsSaved || detached;
    } catch (const std::exception& e) {
        Debug(QStringLiteral("  Process error: ") + ErrorText(e));
        FReport << QStringLiteral("<li>Encountered error while processing message %1:").arg(number)
                << QStringLiteral("<li>") + Bold(LogText(ErrorText(e)));
        return false;
    }
    bool filterDeleted = false;
    if (Filter) {
        Debug(QStringLiteral(" Post-fetch filters"));
        try {
            MessageFilters().FilterMessage(message, nullptr, NetworkHost().GetMailbox(FAccount->Mailbox), FAccount.get(),
                                           TFilterList::Incoming);
            filterDeleted = HasDeleteFlag(&message);
        } catch (const std::exception& e) {
            Debug(QStringLiteral("  Filters error: ") + ErrorText(e));
            FReport << QStringLiteral("<li>Encountered error while filtering message %1:").arg(number)
                    << QStringLiteral("<li>") + Bold(LogText(ErrorText(e)));
            return false;
        }
    }
    // A message deleted by a filter counts as dealt with, although nothing is stored: true leaves
    // its UID on the delete list if it was there.
    if (filterDeleted)
        return true;
    Debug(QStringLiteral(" Save message to ") + FAccount->Mailbox);
    TtwMailboxes* tree = NetworkHost().MailTree();
    TIndexItem* item = tree ? tree->FileReceived(message, FAccount.get()) : nullptr;
    QString file;
    if (item) {
        const QString path = static_cast<TtwMailbox*>(item->Mailbox)->GetPath(true);
        // A message without a file id lives in the mailbox's common file, one with an id in its
        // own. For the path "/m/Inbox" that gives "/m/Inbox.mbx", or "/m/Inbox/a1.eml" for the id
        // "a1".
        file = item->GetFileId().isEmpty() ? QString(path + QStringLiteral(".mbx"))
                                      : QString(path + u'/' + item->GetFileId() + QStringLiteral(".eml"));
    }
    // The server copy goes only once the stored copy is on disk.
    if (!item || !SyncFileToDisk(file)) {
        Debug(QStringLiteral("  Save error"));
        FReport << QStringLiteral("<li>Could not save message %1 to %2").arg(number).arg(LogText(FAccount->Mailbox));
        FFailed = true;
        return false;
    }
    return true;
}

void TFrmIMAP::IterateMessageDelete()
{
    QByteArray set;
    // After a cancel nothing is flagged, so the set stays empty and the run just logs out.
    if (!FCancelled && FActive) {
        for (const quint32 uid : std::as_const(DeleteList)) {
            Debug(QStringLiteral(" DEL message"));
            if (FImap->StoreFlags(QByteArray::number(uid), true, TIMAPSession::smAdd, TIMAPMessage::kDeleted) < 0) {
                FReport << QStringLiteral("<li>Encountered error while deleting message UID %1 from server:").arg(uid);
                // No further messages are flagged after a failure, but those already in the set
                // still go on to the EXPUNGE.
                break;
            }
            // Builds the comma list for UID EXPUNGE: 12 and then 15 give "12,15".
            set += (set.isEmpty() ? "" : ",") + QByteArray::number(uid);
            FDeletedUids << uid;
            ++FDeletedCount;
        }
    }
    FPending = FStatus = QStringLiteral("Logging off...");
    UpdateTask();
    // Without own deletions no EXPUNGE is sent, since a plain one would also remove messages that
    // another client flagged in this folder.
    if (set.isEmpty()) {
        Logout();
        return;
    }
    // Only what this run flagged goes, where the server can tell them apart.
    FExpungeTag = FImap->Model().HasCapability("UIDPLUS") ? FImap->SendCommand(kExpungeCommand, "UID EXPUNGE " + set) : FImap->Expunge();
    if (FExpungeTag < 0)
        Logout();
}

void TFrmIMAP::Logout()
{
    // Set before the command goes out, so that the disconnect it brings about is not reported as a
    // lost connection.
    FLoggingOut = true;
    // If the logout cannot be sent, there is no disconnect to wait for and the run finishes at
    // once.
    if (!FImap->Logout())
        FinishUp();
}

void TFrmIMAP::Fail(const QString& text)
{
    FPending = Bold(LogText(text));
    FFailed = true;
    UpdateErrors();
    Logout();
}

void TFrmIMAP::Cancel()
{
    FPending = QStringLiteral("Operation cancelled.");
    // Set before Logout(), so that the disconnect is not taken for a failure and UpdateTask() does
    // not cancel a second time. FFailed stays as it is: cancelling alone does not raise the error
    // flag.
    FCancelled = true;
    UpdateErrors();
    Logout();
}

void TFrmIMAP::UpdateTask()
{
    IProgressTasks* tasks = ProgressTasks();
    // A stop on the progress row is noticed here, at the next status change. Without a registry or
    // before the row exists, the run counts as active.
    FActive = !tasks || FRow < 0 || tasks->IsTaskActive(FRow);
    if (!FActive) {
        if (!FCancelled)
            Cancel();
        return;
    }
    if (tasks) {
        // The row is added on the first call, and FRow is its handle from then on.
        if (FRow < 0)
            FRow = tasks->AddTask(FCaption, this);
        tasks->UpdateTask(FRow, FCaption, FStatus, std::min(FPercent, 100));
    }
    UpdateErrors();
}

void TFrmIMAP::UpdateErrors()
{
    if (FPending.isEmpty())
        return;
    // The text goes in as markup, so names and server texts have to pass through LogText() before
    // they are put into FPending. Clearing it afterwards keeps a repeated call from adding the
    // line twice.
    FReport << QStringLiteral("<li>") + FPending + QStringLiteral("<br>");
    FPending.clear();
}

void TFrmIMAP::Debug(const QString& line)
{
    if (FDebug)
        FDebugLines << line;
}

void TFrmIMAP::FinishUp()
{
    // Several events can lead here in one run, such as a failed connect or a disconnect after the
    // logout; the first one does the work.
    if (FFinished)
        return;
    FFinished = true;
    // Flags set by a run that never reached its EXPUNGE stay set; nothing went.
    if (FExpungeTag >= 0)
        FDeletedUids.clear();
    // With 10 messages on the server and 3 deleted, the line reads "3 messages deleted, 7 messages
    // left on server;".
    const int deleted = int(FDeletedUids.size());
    FReport << Count(deleted, QStringLiteral("No messages deleted, "), QStringLiteral("1 message deleted, "),
                     QStringLiteral("%1 messages deleted, ")) +
                   Count(FServerCount - deleted, QStringLiteral("no messages left on server;"),
                         QStringLiteral("1 message left on server;"), QStringLiteral("%1 messages left on server;"));
    // Raised before EndTask() below: if this is the last row, that call closes the online period,
    // which reads both flags. They are only set here, not cleared, because other jobs share them.
    TNetworkFlags& flags = NetworkHost().NetworkFlags();
    if (FFailed)
        flags.ErrorOccurred = true;
    if (FAttachmentsSaved)
        flags.AttachmentsSaved = true;
    FReport << QStringLiteral("</ul><br>");
    AppendToNetworkLog(NetworkHost().NetworkLog(), FReport, NetworkLogLimit::SendThread);
    IProgressTasks* tasks = ProgressTasks();
    // The report is already in the log; the call without lines lets the registry announce the
    // change to the window.
    if (tasks)
        tasks->AppendLog({});
    if (tasks && FRow >= 0 && !NetworkHost().Closing())
        tasks->EndTask(FRow);
    // The slot may soon belong to another job, so the destructor must not end it again.
    FRow = -1;
    if (FDebug) {
        FDebugLines << QString();
        NetworkHost().AddDebugLines(FDebugLines);
    }
    // Comes last, when the log, the flags and the row are settled, and passes on the UIDs whose
    // deletion was not refused or left open.
    if (OnFinished)
        OnFinished(FDeletedUids);
}
