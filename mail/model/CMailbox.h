// One mail folder of the local store: its files (".mbx" messages, ".idb"
// index, ".dat" settings and their companions), its index entries in memory,
// its view settings, counters and server binding. Main thread only.
#pragma once
#include "foundation/CDateTime.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CStoreObservers.h"
#include "mail/model/IMailboxLevel.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class TIniFile32;
class TSecretAnswer;
class TmsHeaders;
class TmsMessage;
class TtwAccount;
class TtwMailboxes;
class IFolderTreeRow;
class ITransferThread;

// The role of a mailbox (MailboxType).
enum TMailboxType : quint8 {
    mtUser = 0, mtIn = 1, mtOut = 2, mtSent = 3, mtDraft = 4, mtTrash = 5, mtJunk = 6, mtSearch = 7,
    mtNewMail = 8, mtOnlineFolders = 9, mtQuickGuide = 10, mtSpecialFolders = 11, mtToday = 12,
    mtCalendar = 13, mtContacts = 14, mtNotes = 15, mtDiary = 16, mtTasks = 17, mtYear = 18, mtPlanner = 19,
    mtLocalFolders = 20, mtNoItemProcessing = 25,
};

// Where the messages come from (StoreType).
enum TMailboxStoreType : quint8 {
    stLocal = 0, stPOP3 = 1, stAPOP = 2, stIMAP = 3, stNews = 4, stFeed = 5,
};

class TtwMailbox : public IIndexOwner {
public:
    static constexpr int ColumnCount = 21;
    // Offset and Length are 32-bit in the index: no message may reach past this.
    static constexpr qint64 MaxMailboxFileSize = 0x7FFFFFFF;

    TtwMailbox(IMailboxLevel* level, quint8 storeType, quint8 mailboxType, const QString& name);
    ~TtwMailbox() override;
    TtwMailbox(const TtwMailbox&) = delete;
    TtwMailbox& operator=(const TtwMailbox&) = delete;

    // Identity.
    QString GetPath(bool full = true, bool decodeSystem = false) const;
    QString GetDisplayName() const;
    QString GetFolderCaption() const;

    // Reading stored messages: the raw stored text, separator line included.
    bool GetMessageStream(TIndexItem* entry, QByteArray& stream);
    bool ReadMessage(TIndexItem* entry, QByteArray& stream);
    bool ReadStoredMessage(TIndexItem* entry, QByteArray& stream);
    bool GetMessageHead(TIndexItem* entry, QByteArray& stream);
    bool ReadMessageHead(TIndexItem* entry, QByteArray& stream);
    void LoadMessage(TIndexItem* entry, TmsMessage* message, bool decrypt);
    void LoadMessageLines(TIndexItem* entry, QByteArrayList& lines);
    void LoadMessageHead(TIndexItem* entry, TmsMessage* message);

    // Adding messages. AddMessage makes the entry; AppendMessage fills the
    // caller's entry and takes it into Items on success (none on failure, and
    // the entry stays the caller's). LastError says why an append failed.
    TIndexItem* AddMessage(TmsMessage* message, bool runEvents, bool isNewMail);
    TIndexItem* AppendMessage(TmsMessage* message, TIndexItem* entry, bool runEvents, bool isNewMail);
    int GetNextIndex();
    // The bodies of one server fetch are stored as a batch: the file goes to
    // the disk once, at its end, and the numbered entries are counted once.
    // False when that flush failed: the batch's messages left the file again
    // and its fetched entries are header-only records (LastError says why).
    void BeginAppendBatch();
    bool EndAppendBatch();

    // Counters; an unloaded index answers from the ".dat" cache.
    int CountTotal() const;
    int CountDeleted() const;
    int CountIndexed() const;
    int CountUnread();
    int CountSelected() const;
    void SetNewMail(bool value);
    bool HasNewMail() const { return NewMailCount > 0; }

    void BeginUpdate();
    void EndUpdate();

    // Settings file (".dat").
    bool LoadSettings();
    bool SaveSettings();
    void SetSortCol(int value);
    void SetSortCol2(int value);
    void SetFavourite(bool value);
    void SetNotify(bool value);
    void SetIndexNarrowCustom(bool value);
    void SetIndexNarrow(bool value);
    void SetIndexSize(int value);
    void SetPreviewCustom(bool value);
    void SetPreviewShow(bool value);
    // The folder's own password and its server's. The secret store is asked
    // for them when first needed, never while the settings load: it may wait
    // on the user (an unlock prompt). One it gave no answer for reads empty
    // and is asked again at the next need.
    const QString& GetProtectionPassword() const;
    void SetProtectionPassword(const QString& value);
    const QString& GetServerPassword() const;
    void SetServerPassword(const QString& value);
    // The same without a wait, for the main thread: a window asks the store
    // and goes on when it answers. AskPassword is null when the password is
    // known already (KnownPassword gives it); else answered hears the store on
    // the main thread, and TakePassword then fills the password as the Get
    // functions do. The caller makes sure the mailbox still lives then.
    enum class TFolderSecret { Protection, Server };
    bool PasswordKnown(TFolderSecret which) const;
    const QString& KnownPassword(TFolderSecret which) const;
    std::shared_ptr<TSecretAnswer> AskPassword(TFolderSecret which,
                                               std::function<void(const TSecretAnswer&)> answered) const;
    void TakePassword(TFolderSecret which, const TSecretAnswer& answer) const;
    TtwMailbox* GetSettingsOwner();
    bool GetNotify();
    bool GetPreviewCustom();
    bool GetPreviewShow();
    bool GetCustomThreading();
    bool GetCustomThreadingOn();
    bool GetCustomColumns();
    QString GetColOrder();
    int GetColWidth(int n);
    void SetColWidth(int n, int width);

    // Index loading, saving and compaction.
    bool EnsureIndexLoaded();
    bool LoadIndexOrCompress(bool wasteTest);
    // The index loaded, or built by reading the file alone; false, with none
    // loaded, where only compaction could make it.
    bool LoadIndexWithoutCompaction();
    bool LoadIndex(bool wasteTest);
    bool SaveIndex();
    bool UnloadIndex();
    bool PurgeDeleted();
    bool RunCompress();
    bool Compress();
    // Entries for the messages written to the file from offset from on, where
    // the loaded index ends, made as a rebuild makes them, and the index
    // saved; false, with nothing changed, when the index does not end there
    // or the text is not as compaction writes it.
    bool IndexAppended(qint64 from);
    // The end of the last message the entries place in the file, and how many
    // entries do.
    qint64 IndexedFileEnd(int& numbered) const;
    // The entry of the n-th message (from 1) of the file being compacted;
    // start, when the index describes this file, is where the message begins.
    TIndexItem* MatchCompressItem(const TmsHeaders& headers, int n, qint64 start = -1);

    // Message files and the cipher step (".eml" store, enciphered messages).
    TIndexItem* StoreAsEml(TmsMessage* message, TIndexItem* entry, bool runEvents, bool isNewMail);
    // False when enciphering or deciphering failed; the message is then unchanged.
    bool CryptMessage(TmsMessage* message, bool encrypt);

    // Message files, copying, trees, server transfers and captions.
    TIndexItem* RewriteMessage(TIndexItem* entry, TmsMessage* message);
    void EncryptMessage(TIndexItem* entry);
    void DecryptMessage(TIndexItem* entry);
    // The cipher step of an append: false (and a notice naming the mailbox)
    // when the message could not be enciphered or deciphered; it is then
    // stored as it is.
    bool ApplyCipherStep(TmsMessage* message, TIndexItem* entry);
    // The cipher step, the entry filled from the message and, with runEvents,
    // the events of an arriving message. Answers whether it carries file
    // attachments.
    bool PrepareStoredEntry(TmsMessage* message, TIndexItem* entry, bool runEvents);

    TIndexItem* CopyMessage(TIndexItem* entry, TtwMailbox* source, bool reattach, bool runEvents);
    TIndexItem* CopyMessageTo(TIndexItem* entry, TtwMailbox* target);
    TIndexItem* MoveMessage(TIndexItem* entry, TtwMailbox* target);
    // Many entries into target as one batch: target's file reaches the disk
    // once, and moved entries leave here only after target's file and index
    // are durable. The copies made come back; a batch that could not be made
    // durable moves nothing (LastError of target says why).
    QList<TIndexItem*> CopyMessagesTo(const QList<TIndexItem*>& entries, TtwMailbox* target);
    QList<TIndexItem*> MoveMessages(const QList<TIndexItem*>& entries, TtwMailbox* target);
    TIndexItem* AddLinkedItem(TIndexItem* entry, TtwMailbox* source);
    // The entries, made for this folder, become its links to messages of
    // source, in order and with one notice; the folder owns them.
    void AddLinks(const QList<TIndexItem*>& links, TtwMailbox* source);
    void DeleteMessage(TIndexItem* entry, TtwMailbox* copyTo = nullptr);
    void RemoveItem(TIndexItem* entry);
    // False, with nothing emptied, when a message could not be moved.
    bool EmptyMailbox(TtwMailbox* moveTo = nullptr);
    void DeleteOlderThan(TtwMailbox* moveTo, int days);
    void FreeItems();
    void ClearItems();
    void MarkAllRead();
    void MarkAllUnread();
    void ClearNewMarks(const TtwAccount* account = nullptr);
    void ClearSelectionMarks();
    void ClearMatchMarks();
    void DetachListNodes(bool rememberSelection, bool recurse);
    // Edits of one entry from outside the store: each changes the entry,
    // marks the index for saving and tells the observers once (ItemChanged).
    // An entry no mailbox holds (a server's listing) has no verbs: its
    // fields are written as they are.
    // The mailbox holding the entry; none for an entry outside a mailbox.
    static TtwMailbox* Holding(const TIndexItem* entry);
    void SetEntryMark(TIndexItem* entry, int mark);
    void SetEntryIcon(TIndexItem* entry, int icon);
    void AddEntryFlags(TIndexItem* entry, quint8 flags);
    // The flags an entry had before a reply was begun, back when it was not sent.
    void SetEntryFlags(TIndexItem* entry, quint8 flags);
    void AddEntryServerFlags(TIndexItem* entry, quint8 flags);
    void ClearEntryServerFlags(TIndexItem* entry, quint8 flags);
    void SetEntryServerUID(TIndexItem* entry, const QString& uid);
    void SetEntryThreadParent(TIndexItem* entry, const QString& key);
    void SetEntryUnread(TIndexItem* entry, bool unread);
    // The account a fetched message came through, before the store files its body.
    void SetEntryAccount(TIndexItem* entry, const QString& account);
    // Requests on a server-backed folder's message for this session: the row
    // shows them, the index is not marked for their sake.
    void SetEntryServerRequests(TIndexItem* entry, quint8 flags);
    // The list's thread search found no parent for the entry, held or not:
    // remembered so it is not looked for again. Nothing shown changes and no
    // index is marked for it.
    static void NoteEntryParentless(TIndexItem* entry);
    // The user's fields: the list's annotation, subject and tag commands, the
    // junk classifier and scripts. A New Mail link passes them to its source.
    void SetEntryAnnotation(TIndexItem* entry, const QString& text);
    void SetEntrySubject(TIndexItem* entry, const QString& subject);
    void SetEntryTagged(TIndexItem* entry, bool tagged);
    // A user column showing the annotation follows it (columns from 0).
    void SetEntryUserColumn(TIndexItem* entry, int column, const QString& text);
    // The row of an enciphered message shows its deciphered recipient, size,
    // priority and mark (-1: the mark stays).
    void SetEntryDeciphered(TIndexItem* entry, const QString& to, const QString& sizeText, int priority, int mark);
    // A link of this mailbox stands for its message at the place it was moved to.
    void PointLinkAt(TIndexItem* link, const TIndexItem& moved, TtwMailbox* target);
    // Read, its icon turned to the read form of its kind.
    void MarkEntryRead(TIndexItem* entry);
    // The entry's fields taken anew from its message (a filter or script changed it).
    void RefillEntry(TIndexItem* entry, TmsMessage& message);
    // Every entry marked deleted, for a compaction to drop.
    void MarkAllDeleted();
    TIndexItem* FirstItem() const;
    TIndexItem* NextItem(const TIndexItem* entry) const;
    TIndexItem* FirstSelectedItem(bool includeCollapsed);
    TIndexItem* NextSelectedItem(const TIndexItem* entry) const;
    TIndexItem* FindMatchingItem(const TIndexItem& entry, bool skipMatched);
    TIndexItem* FindItem(const TIndexItem& entry);
    TIndexItem* FindByMessageIdOf(const TIndexItem& entry);
    TIndexItem* FindByMessageId(const QString& id);
    TIndexItem* FindByThreadKey(const QString& key, const TIndexItem* hint = nullptr);
    TIndexItem* FindByServerUID(const QString& uid);
    TIndexItem* FindByOffset(qint64 position);
    void GetReplies(const QString& id, QStringList& list);
    bool IsInside(const TtwMailbox* other) const;

    void Rename(const QString& newName);
    bool RenameFiles(const QString& newName);
    bool MoveToParent(TtwMailbox* newParent);
    void UpdateChildPaths();
    void DeleteFiles(bool withSubtree);
    bool ExportSummaryTree(const QString& folder);

    bool FetchFromServer(TIndexItem* entry, bool fetchNext = false);
    bool ProcessServerQueue(bool storeLocally);
    void UploadMessage(TmsMessage* message, const QString& serverFolder);
    bool AddIndexItem(TIndexItem* entry);
    // The items of a server folder as a check meets the server's messages,
    // each found by its server id, else (none kept) by its Message-Id.
    TIndexItem* FindServerItem(const QString& uid, const QString& messageId) const;
    // Records a message left on the server from what the check read of it.
    TIndexItem* AddServerItem(const TIndexItem& seen, const QString& uid, bool tooBig);
    // Records it with the message itself, as a feed's folder holds its items:
    // listed and read like any other. None when the folder refused it.
    TIndexItem* AddServerMessage(TmsMessage& message, const QString& uid);
    // The message left the server; it was downloaded; the server may forget
    // the requests on it; it got its server id. False when no item had it.
    bool RemoveServerItem(const QString& uid, const QString& messageId);
    bool MarkServerItemFetched(const QString& uid, const QString& messageId);
    bool ClearServerRequests(const QString& uid, const QString& messageId);
    bool RekeyServerItem(const QString& messageId, const QString& uid);
    // The server's ids are valid under validity; changed: it numbered its
    // messages anew, so the items drop the ids they kept and are known by
    // Message-Id until the check meets them. Saves the index, then the folder.
    void RenewServerIds(quint32 validity, bool changed);
    // What a complete check counted on the server (bytes, messages kept).
    void StoreServerCounts(qint32 size, qint32 total);
    // At the end of a check: marks the items seen on the server; purge drops
    // the others (the check was complete). Saves the folder and its index.
    void EndServerScan(const std::function<bool(const TIndexItem&)>& seen, bool purge);
    // A child mailbox for a server folder under parent; its file name is made
    // safe and unique, the server's name kept in ServerMailbox.
    static TtwMailbox* AddServerFolder(TtwMailbox* root, TtwMailbox* parent, const QString& serverName,
                                       const QString& displayName);
    TIndexItem* NextRemoteItem(const TIndexItem* entry) const;
    void OnThreadFinished(ITransferThread& thread);
    void OnThreadProgress(ITransferThread& thread);
    bool OnMessageFetched(TIndexItem* entry, int result, const QByteArray& stream);
    void OnMessageReceived(TIndexItem* entry, const QByteArray& stream);
    void DeleteServerMarked();
    void DeleteMoveMarked();

    void RefreshNode();
    // Tells every observer of the mailbox's tree; none outside a tree.
    template <class Notice>
    void NotifyObservers(const Notice& notice) const
    {
        if (TStoreObservers* observers = Level ? Level->StoreObservers() : nullptr)
            observers->Notify(notice);
    }
    int GetImageIndex() const;
    void AttachNode(IFolderTreeRow* parentRow);
    void ExpandParentNodes();
    static void ForgetFolderNodes(IFolderTreeRow* row);

    // IIndexOwner
    void MarkIndexModified() override;
    void MarkSettingsDirty() override;
    void RefreshCaption() override;
    TIndexItem* FindMatchingItem(const QString& threadKey) override;
    QString RelativePath() const override;
    QString Caption() const override;
    QString UserColumnName(int column) const override;
    QString DefaultUserColumnName(int column) const override;

    // Fields, in the order of the design.
    TtwAccount* Account = nullptr;
    bool Movable = true;
    bool AcceptsSubfolders = true;
    bool EmlStore = false;
    bool AcceptsMessages = true;
    bool ListsMessages = true;
    bool NoFiles = false;
    bool OwnSettingsFile = false;
    bool IndexLoaded = false;
    bool IndexSaved = true;
    void* ListTree = nullptr;
    bool SettingsChanged = false;
    bool Expanded = false;
    bool Virtual = false;
    TIndexItems Items;
    quint8 StoreType = stLocal;
    TDateTime LastAccess = 0;
    TtwMailboxes* Children = nullptr;
    ITransferThread* Thread = nullptr;
    // Every transfer of this mailbox that has not ended: Thread and one it
    // replaced. A transfer adds itself when made and removes itself at its end.
    QList<ITransferThread*> Transfers;
    bool Highlighted = false;
    IMailboxLevel* Level = nullptr;
    bool Protected = false;
    QString EncryptionPassword;
    bool Moving = false;
    bool Sticky = false;
    quint8 StorageFormat = 0;
    QString PromptedPassword, Server, Username, ServerMailbox;
    bool FolderListDone = false;
    qint32 ServerSize = 0;
    qint32 ServerTotal = 0;
    quint32 UIDValidity = 0; // IMAP: the validity the server ids of the items belong to
    TDateTime LastChecked = 0;
    bool AccountRoot = false;
    bool Special = false;
    IFolderTreeRow* FolderNode = nullptr;
    IFolderTreeRow* TabNode = nullptr;
    TIndexItem* LastAdded = nullptr;
    // The entry selected when the message list last left this mailbox.
    TIndexItem* RememberedItem = nullptr;
    quint8 MailboxType = mtUser;
    std::unique_ptr<QStringList> DebugLog;
    qint32 FilterMode = 0;
    QString FilterText;
    bool Favourite = false;
    QString Name;
    qint32 NextIndex = -1;
    bool Notify = true;
    // View settings.
    int SortCol = -1;
    int SortCol2 = -1;
    bool SortAscend = true;
    bool IndexNarrowCustom = false;
    bool IndexNarrow = false;
    int IndexSize = 150;
    bool CustomParent = false;
    bool PreviewCustom = false;
    bool PreviewShow = true;
    bool CustomThreadingOn = false;
    bool CustomThreading = false;
    QString ColOrder;
    bool Custom = false;
    std::array<int, ColumnCount> ColWidths{};
    qint32 NewMailCount = 0;
    qint32 CachedTotal = 0;
    qint32 CachedTotalIndexed = -1;
    qint32 CachedUnread = 0;
    bool Compressing = false;
    // The arrival events ran for a message this mailbox was asked to store
    // (set by the store, cleared by the caller that asks).
    bool ArrivalEventsRun = false;
    // Copies into this mailbox leave the disk flush to the batch they belong to.
    bool DeferFlush = false;
    qint32 UpdateLock = 0;

    // While a load rebuilds an index that did not fit its file: the entries'
    // offsets describe no file, only their ids are matched.
    bool IndexOffsetsUntrusted = false;

    // Why the last append, index save or compaction failed.
    QString LastError;

private:
    // Applies an edit to a live entry, marks the index and tells the
    // observers; false for none.
    bool EditEntry(TIndexItem* entry, const std::function<void(TIndexItem&)>& edit);
    // Message files, copying, server transfers and captions.
    TIndexItem* CopyAsEml(TIndexItem* entry, bool runEvents);
    bool KeepEmlIndex();
    void AnnounceStored(TIndexItem* entry);
    void NotifyItemAdded(TIndexItem* entry);
    QString EmlFilePath(const QString& fileId) const;
    // The entry's file id, else its UID, numbered on past the message files there are.
    void TakeFreeFileId(TIndexItem* entry) const;
    void SetCipherFlag(TIndexItem* entry, bool encrypt);
    TtwMailbox* LinkedSourceMailbox(const TIndexItem& entry) const;
    TIndexItem* LinkCopy(TIndexItem* entry, TtwMailbox* source);
    TIndexItem* CopyThroughMessage(TIndexItem* entry, TtwMailbox* holder, bool reattach);
    TIndexItem* CopyBytes(TIndexItem* entry, TtwMailbox* holder);
    // The line break written before an appended message ends the cut last
    // line of the entry that ended at fileEnd; it becomes that entry's, so the
    // entries still cover the file without a gap.
    void CloseCutEntry(qint64 fileEnd, int lineBreak);
    QList<TIndexItem*> CopyBatch(const QList<TIndexItem*>& entries, TtwMailbox* target, bool move);
    bool FlushMailboxFile();
    void SetAllUnread(bool unread);
    TtwAccount* AccountOfEntry(const TIndexItem& entry) const;
    ITransferThread* StartTransfer(int job, const QList<TIndexItem*>& entries);
    bool StoreFetchedBody(TIndexItem* entry, const QByteArray& stream, bool storeHere, bool runEvents);
    // A fetched entry whose body was not stored goes back to what placeholder
    // kept, a header-only record, in the placeholder's place.
    void RestoreHeaderOnly(TIndexItem* entry, TIndexItem* placeholder, qsizetype at);
    int CountNumbered();
    void NoteAppended(TIndexItem* entry, qint64 fileEnd);
    void UndoAppendBatch();
    // A deleted record of the message the entry placed in the file, listed
    // for compaction to drop.
    TIndexItem* DeletedCopy(const TIndexItem& entry);
    void DeleteFlaggedOnServer(quint8 flag);
    QString CaptionAnnotation(bool& countsShown, bool& enabled);
    QString FilePath(const char* extension) const;
    void SetColumnDefaults(quint8 storeType);
    void RecoverFiles();

    // An append batch: the numbered entries counted while the list had
    // NumberedSize entries (Numbered < 0: not counted yet), the file's size
    // before the batch, the entries appended and the header-only records
    // that fetched ones left behind.
    struct TAppendBatch {
        int Numbered = -1;
        qsizetype NumberedSize = 0;
        qint64 FileSize = -1;
        QList<TIndexItem*> Appended;
        QHash<TIndexItem*, TIndexItem*> Placeholders;
    };
    std::unique_ptr<TAppendBatch> FAppendBatch;
    void Trace(const QString& text);
    void FreeItem(TIndexItem* item);
    void FreeAllItems();
    bool IndexTail(QString* error);
    bool IndexFitsFile();
    bool IndexInPlace();
    bool LoadIndexBy(bool wasteTest, bool mayCompact);
    // Appends entries for the messages of the file from offset from on,
    // numbered after numbered; false, with nothing appended, when that text
    // is not as compaction writes it.
    bool IndexFileFrom(qint64 from, int numbered);
    bool CompressFile(TIndexItems& fresh, QString& error);
    void IndexUnlistedMessageFiles(const TIndexItems& listed, TIndexItems& fresh);
    bool SetAsideUnreadableStart(qint64 length, QString& error);
    bool ReplaceMailboxFile(QString& error);

    // A password of the settings file. Unread while only the secret store may
    // hold it and it was not asked yet; Changed when set since the last save.
    struct TFolderPassword {
        QString Value;
        bool Unread = false;
        bool Changed = false;
    };
    mutable TFolderPassword FProtectionPassword, FServerPassword;
    const QString& ReadPassword(TFolderPassword& password, const QString& section, const QString& key) const;
    TFolderPassword& PasswordOf(TFolderSecret which) const;
    // The secret store's key of one of them, named after the settings file as
    // it is now: a rename moved the secret.
    QString StoredPasswordName(TFolderSecret which) const;
    void SetPassword(TFolderPassword& password, const QString& value);
    void SavePassword(TIniFile32& ini, TFolderPassword& password, const QString& section, const QString& key,
                      uint16_t scrambleKey);

    // While a compaction runs: the entries looked up by Message-Id.
    class TCompressLookup;
    TCompressLookup* CompressIndex = nullptr;
};
