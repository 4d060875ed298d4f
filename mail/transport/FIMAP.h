// The IMAP side of "View Mail on Server": one connection through TnimIMAP
// that lists an account's mailbox or acts on the user's marks, on the main
// thread, with a progress row and a report for the network log. Marked
// messages are named by UID under the listing's UIDVALIDITY.
#pragma once
#include "mail/transport/FRemote.h"
#include "shell/IProgressTasks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TIMAPMessage;
class TmsMessage;
class TnimIMAP;
class TtwAccount;
class TtwAccounts;

class TFrmIMAP final : public ITaskWorker {
public:
    explicit TFrmIMAP(TtwAccounts& accounts);
    ~TFrmIMAP() override;

    bool ListOnly = false;
    bool UseMarks = false;
    // Filled in listing mode; UIDs listed already are not added again.
    std::vector<TRemoteItem>* RemoteItems = nullptr;
    // Acting on marks: the UIDs to download and to delete, and the listing's UIDVALIDITY.
    QList<quint32> DownloadList;
    QList<quint32> DeleteList;
    quint32 ListValidity = 0;
    bool Filter = false;
    QString VirusExt;
    // The account's password as the owner found it (the secret store asked
    // already); empty: the account's known one, else the user is asked.
    QString Password;
    // Listing mode: the items were appended (the mailbox's UIDVALIDITY).
    std::function<void(quint32 validity)> OnListed;
    // Once, when the run has ended; the object may be freed after it returns
    // to the event loop. deleted: the UIDs gone from the server.
    std::function<void(const QList<quint32>& deleted)> OnFinished;

    void CheckAccount(const QString& name);
    void Cancel() override;
    bool Failed() const { return FFailed; }
    TnimIMAP& Component() { return *FImap; }

private:
    void BindEvents();
    bool AccountInfo();
    void BoxSelected();
    void CommandCompleted(int tag, int result, const QString& comment);
    void ProcessHeaders();
    void ProcessMessages();
    void IterateMessageDownload();
    void GotMessage(quint32 uid, QIODevice& stream);
    void BodyFetched(const QString& refusal);
    void MessageFetched(const TIMAPMessage& copy, const QByteArray& raw);
    bool StoreMessage(TmsMessage& message, int number);
    void IterateMessageDelete();
    void Logout();
    void Fail(const QString& text);
    void UpdateTask();
    void UpdateErrors();
    void Debug(const QString& line);
    void FinishUp();
    int PositionOf(quint32 uid) const;
    QString ServerName() const;

    TtwAccounts& FAccounts;
    std::unique_ptr<TnimIMAP> FImap;
    std::unique_ptr<TtwAccount> FAccount;
    std::vector<TIMAPMessage> FMessages;
    QStringList FReport;
    QStringList FDebugLines;
    bool FDebug = false;
    int FRow = -1;
    QString FCaption;
    QString FStatus;
    int FPercent = 0;
    QString FPending;
    bool FActive = true;
    bool FCancelled = false;
    bool FFailed = false;
    bool FFinished = false;
    bool FLoggingOut = false;
    int FFetchTag = -1;
    int FSelectTag = -1;
    int FExpungeTag = -1;
    int FBodyTag = -1;
    quint32 FCurrentUID = 0;
    qint64 FAllBytes = 0;
    qint64 FDoneBytes = 0;
    int FServerCount = 0;
    int FDeletedCount = 0;
    bool FAttachmentsSaved = false;
    QList<quint32> FDeletedUids;
};
