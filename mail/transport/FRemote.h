// "View Mail on Server" without its window: the header list of a POP3 or
// IMAP account's waiting mail, the user's marks, and the run that acts on
// them. POP3 talks in a worker; everything that touches the store, the
// filters, the row or the log runs here on the main thread. IMAP runs go to
// TFrmIMAP (FIMAP.h).
#pragma once
#include "shell/IProgressTasks.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TFrmIMAP;
class TIndexItem;
class TIniFile32;
class TmsClientThread;
class TmsMessage;
class TtwAccount;
class TtwAccounts;

// One message listed: its header entry (ServerNumber is its 0-based server
// position, ServerUID its UIDL or IMAP UID), and the mark the user gave it.
struct TRemoteItem {
    std::unique_ptr<TIndexItem> Item;
    QString Mark = QStringLiteral("L"); // "L", "GL", "GD" or "D"
};

// What the window shows of the object; a run calls it on the main thread.
class IRemoteView {
public:
    virtual ~IRemoteView() = default;
    // Rebuilds the rows from RemoteItems.
    virtual void LoadItems() = 0;
    // The status panel's text.
    virtual void ShowStatus(const QString& text) = 0;
    // The command panel instead of the connect toolbar, and back.
    virtual void ShowButtons() = 0;
    virtual void HideButtons() = 0;
    // A run holds the client: commands, Connect and the account box are
    // disabled and Stop is shown.
    virtual void SetRunning(bool running) = 0;
};

// [Program] values the object reads.
struct TRemoteSettings {
    int TopLines = 5;
    int JunkSensitivity = 12;
    int TimeOut = 60;
    bool Debug = false;
    QString VirusExt;
};

class TFrmRemote final : public ITaskWorker {
public:
    explicit TFrmRemote(TtwAccounts& accounts);
    ~TFrmRemote() override;

    IRemoteView* View = nullptr;
    TRemoteSettings Settings;
    // [RemoteWindow]
    bool Reverse = true;
    bool Filter = false;
    bool Junkmail = true;
    int SortColumn = 10;
    bool SortAscend = false;
    QString ColumnOrder;
    // The account box's text.
    QString AccountName;
    // Asked before a listing when set ([Program] PassRemote); false refuses.
    std::function<bool()> CheckPrivacyPassword;
    // A run ended (tests and the window wait for it).
    std::function<void()> OnRunEnded;
    // Worker thread: the processing run reached a point ("before-quit"); the
    // crash tests stop the program there.
    std::function<void(const char* where)> FaultPoint;

    std::vector<TRemoteItem> RemoteItems;
    QStringList HtmlLog;
    QString PendingError;
    int TaskRow = -1;
    bool Stopped = false;
    bool Failed = false;

    // POP3, APOP and IMAP accounts that are enabled; the others have no
    // server mailbox to look at.
    QStringList AccountNames() const;
    bool ImapAccount() const { return FImap; }
    QString TargetMailbox() const { return FTargetMailbox; }
    bool Busy() const { return FBusy; }
    // The run waits for the account's password from the secret store.
    bool WaitingForStore() const { return FWaitingForStore; }

    void Init(const QString& defaultAccount);
    void Setup(const TtwAccount& account);
    // Lists (or refreshes) the headers; the run ends later, through OnRunEnded.
    void GetHeaders();
    void MarkGet(const QList<int>& rows);
    void MarkLeave(const QList<int>& rows);
    void MarkDelete(const QList<int>& rows);
    // Acts on the marks; at the end the rows of deleted messages go and the
    // marks start again at "L".
    void Process();
    void DeleteMarked();
    void ResetStatus();
    void StartOver();
    void Stop();
    void Cancel() override { Stop(); }
    QString StatusBarText() const;
    void UpdateStatusBars();

    void LoadIni(const TIniFile32& ini);
    void SaveIni(TIniFile32& ini) const;

private:
    struct TPlanItem;
    struct TPopSetup;

    bool SetupFromBox();
    void AfterStoredPassword(std::function<void()> next);
    void AfterEncryptionPassword(std::function<void()> next);
    // Runs next once the store answered what ask asked (ask calls its second
    // argument then, and returns false when there is nothing to ask).
    void AfterStoreAnswer(const std::function<bool(quint64, std::function<void()>)>& ask, std::function<void()> next);
    void ListHeaders();
    void ProcessMarks();
    bool EnsurePassword();
    void BeginRun(const QString& heading);
    void EndRun();
    void StartPop(std::function<void(TmsClientThread&)> job);
    bool PopStep(TmsClientThread& thread, const QString& status, int percent);
    void ListJob(TmsClientThread& thread, const TPopSetup& setup);
    void ProcessJob(TmsClientThread& thread, const TPopSetup& setup, std::vector<TPlanItem> plan);
    TPopSetup PopSetup() const;
    QList<int> PositionsToFetch(const QHash<int, QString>& uidl, int total);
    void AddHeaderItem(int position, const QString& uidl, const QByteArray& raw, qint64 size);
    void JunkTest(TmsMessage& message, TIndexItem& item);
    bool StoreDownloaded(const QByteArray& raw, int index, QString* storedFile);
    void PrepareDownloaded(TmsMessage& message, int index);
    void MarkRows(const QList<int>& rows, const std::function<QString(const QString&)>& change);
    void UpdateTask();
    void UpdateErrors();
    void SetErrors();
    void Status(const QString& text);
    void StartImap(bool listOnly);
    void ImapEnded(const QList<quint32>& deleted);

    TtwAccounts& FAccounts;
    std::unique_ptr<TtwAccount> FAccount;
    std::unique_ptr<TmsClientThread> FThread;
    std::unique_ptr<TFrmIMAP> FImapRun;
    quint32 FImapValidity = 0;
    // A run's end queued before this object went finds it gone.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
    QString FTargetMailbox = QStringLiteral("In");
    QString FPassword;
    QString FTaskCaption;
    QString FTaskStatus;
    int FPercent = 0;
    bool FRowActive = true;
    bool FImap = false;
    bool FBusy = false;
    bool FProcessing = false;
    bool FAttachmentsSaved = false;
    bool FWaitingForStore = false;
    quint64 FStoreTurn = 0;
    // Items whose server copy went in the last processing run.
    QList<const TIndexItem*> FDeletedItems;
};
