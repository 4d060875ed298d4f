// One index entry of a stored message: what the message list shows and sorts
// without opening the message. Entries of search and virtual folders are
// linked: every state change is applied to the entry of the holding mailbox.
#pragma once
#include "foundation/CDateTime.h"
#include "mail/model/CIndexText.h"
#include "mail/model/CmsHeaders.h"

#include <QList>
#include <QString>
#include <memory>
#include <new>

class IMessageRows;
class TIndexFields;
class TIndexItem;
class TIndexItemBlock;
class TIndexValueReader;
class TIndexValueWriter;
class TmsMessage;

// What an entry needs of its mailbox; the mailbox object provides it.
class IIndexOwner {
public:
    virtual ~IIndexOwner() = default;
    virtual void MarkIndexModified() = 0;
    virtual void MarkSettingsDirty() = 0;
    virtual void RefreshCaption() = 0;
    virtual TIndexItem* FindMatchingItem(const QString& threadKey) = 0;
    // Path relative to the root of its folder tree, and the caption shown.
    virtual QString RelativePath() const = 0;
    virtual QString Caption() const = 0;
    // The mailbox's own header name of user column 1-3, and the program default.
    virtual QString UserColumnName(int column) const = 0;
    virtual QString DefaultUserColumnName(int column) const = 0;
};

// The controller's lookup of a mailbox by its relative path; none when unknown.
class IMailboxLookup {
public:
    virtual ~IMailboxLookup() = default;
    virtual IIndexOwner* FindMailboxByPath(const QString& relativePath) const = 0;
};

enum TIndexFlag : quint8 {
    ifReplied = 1, ifForwarded = 2, ifRedirected = 4, ifSent = 8, ifQueued = 16, ifDraft = 32, ifEncrypted = 64,
};

enum TServerFlag : quint8 {
    sfFromCheck = 1, sfDelete = 2, sfDownload = 4, sfUpload = 16, sfMove = 32,
};

class TIndexItem {
public:
    TIndexItem();
    TIndexItem(const TIndexItem&) = delete;
    TIndexItem& operator=(const TIndexItem&) = delete;
    // An entry of a loaded index lives in the block of its index; any other
    // comes from this new, which the delete pairs with.
    static void* operator new(std::size_t size);
    static void operator delete(TIndexItem* item, std::destroying_delete_t);
    // Gives back what the new took when the constructor throws; a delete of a
    // made entry always takes the one above.
    static void operator delete(void* memory);

    void Assign(const TIndexItem& other);
    void CopyState(const TIndexItem& other);

    TDateTime GetDeliveryDate() const { return DeliveryDate; }

    static void NewUID(QString& text);
    void EnsureUID();
    void EnsureFileId();
    void EnsureDeliveryDate();
    QString GetThreadKey() const;
    // GetThreadKey() == key, without building the key.
    bool HasThreadKey(QStringView key) const;
    TDateTime GetLocalDate() const;
    // The same, for a run over many entries.
    TDateTime GetLocalDate(DateTimeUtil::TLocalTimes& times) const;
    bool IsOutgoing() const { return Flags & (ifSent | ifQueued | ifDraft); }
    // The entry a link of a search or virtual mailbox stands for; none for
    // an entry that is no link or whose entry is gone.
    TIndexItem* LinkedItem() const { return LinkedSource(); }
    // The entry's row has replies below it and a visible one shows an unread entry.
    bool HasUnreadInThread(const IMessageRows& rows) const;

    // Status letters of "X-Tavo-Status"; setting is case-sensitive.
    void GetStatusLetters(QString& text) const;
    void SetStatusLetters(const QString& value);
    // The 14 status digits of the index record, and the 11-digit form of ".idx" files.
    QString GetStatusDigits() const;
    void SetStatusDigits(const QString& digits);
    QString GetLegacyStatusDigits() const;
    void SetLegacyStatusDigits(const QString& digits);

    void ApplyToHeaders(TmsHeaders& headers) const;
    void ApplyToMessage(TmsMessage& message) const;

    void FillFromHeaders(IIndexOwner* mailbox, const TmsHeaders& headers);
    // The same of fields found in one pass over the header lines.
    void FillFromFields(IIndexOwner* mailbox, const TIndexFields& fields);
    void FillFromMessage(IIndexOwner* mailbox, TmsMessage& message);
    // The raw header text of a message read by the online threads, with its
    // From text, Subject and first recipient as they came.
    void FillFromIdMessage(IIndexOwner* mailbox, const QByteArray& headerText, const QString& from,
                           const QString& subject, const QString& firstRecipient);
    void FillUserColumns(IIndexOwner* mailbox, const TmsHeaders& headers);
    void FillUserColumns(IIndexOwner* mailbox, const TIndexFields& fields);
    void FillDates(const TmsHeaders& headers, const QString& fallbackLine);
    void FillDates(const TIndexFields& fields, const QString& fallbackLine);
    static QString FormatIndexAddress(const QString& headerValue);

    bool WriteIndexRecord(TIndexValueWriter& writer) const;
    // previous: the entry read before this one, whose texts may be shared.
    // Touches no other entry, so records may be read on several threads.
    bool ReadIndexRecord(TIndexValueReader& reader, int recordVersion, const IMailboxLookup* lookup,
                         const TIndexItem* previous = nullptr);
    // A mark out of range read from a record becomes none, here and in the
    // entry a link stands for.
    bool MarkOutOfRange() const { return Mark > 8 || Mark < 0; }
    void RepairMark();
    void ReadLegacyIndexLine(const QString& line, const IMailboxLookup* lookup = nullptr);
    QString WriteLegacyIndexLine() const;

    // Texts few entries have, kept apart from the entry in a part made on
    // the first that is not empty. User columns are numbered from 0.
    const QString& GetUserColumn(int column) const { return RareText(RareUserColumn(column)); }
    void SetUserColumn(int column, const QString& value) { SetRareText(RareUserColumn(column), value); }
    const QString& GetAnnotation() const { return RareText(&TRareTexts::Annotation); }
    const QString& GetLegacyStatus() const { return RareText(&TRareTexts::LegacyStatus); }
    void SetLegacyStatus(const QString& value) { SetRareText(&TRareTexts::LegacyStatus, value); }
    // The name of the entry's own message file; empty when it lies in the mailbox file.
    const QString& GetFileId() const { return RareText(&TRareTexts::FileId); }
    void SetFileId(const QString& value) { SetRareText(&TRareTexts::FileId, value); }

    // Ordered by size within each group, so a large index holds next to no
    // padding between fields.
    // Persisted.
    QString Subject;
    QString From;
    QString SizeText;
    QString To;
    QString MessageId;
    QString InReplyTo;
    QString References;
    QString Account;
    QString UID;
    QString ServerUID;
    QString ThreadParentKey;
    TIndexText Preview;
    IIndexOwner* SourceMailbox = nullptr;
    TDateTime Date = 0;
    TDateTime DeliveryDate = 0;
    qint32 MsgNo = 0;
    qint32 Offset = 0;
    qint32 ServerNumber = 0;
    qint32 Length = 0;
    qint16 ZoneOffset = 0;
    quint16 CodePage = 0;
    quint16 Charset = 0;
    qint8 Icon = 0;
    qint8 Priority = 0;
    qint8 Mark = 0;
    bool Unread = true;
    bool HasAttachment = false;
    bool Tagged = false;
    bool Deleted = false;
    // Carried in the status digits.
    int ServerState = 0;
    int Kind = 0;
    quint8 Flags = 0;
    quint8 ServerFlags = 0;
    bool BodyLocal = true;
    bool FromServer = false;

    // In memory only.
    bool IsNew = false;
    bool Selected = false;
    bool Matched = false;
    bool ScriptSelected = false;
    // The message list's focus filter: the entry does not pass it; the
    // fields a term matched in (bit per field code).
    bool Hidden = false;
    quint8 DisplayFlag1 = 0, DisplayFlag2 = 0, DisplayFlag3 = 0;
    int FocusMask = 0;
    int ThreadLevel = 0;
    qint32 DisplayValue = 0;
    IIndexOwner* Mailbox = nullptr;
    void* Node = nullptr;

private:
    friend class TIndexItemBlock;
    // The setters below mark the index of the holding mailbox and pass the
    // change on to the entry a link stands for, but tell no observer: only
    // the store edits a held entry, through its verbs that do. An entry no
    // mailbox holds has its fields written as they are.
    friend class TtwMailbox;
    friend class TtwMailboxes;
    friend class TIndexItemEdits; // tests of the setters themselves

    void SetSubject(const QString& value);
    void SetSizeText(const QString& value);
    void SetPriority(int value);
    void SetHasAttachment(bool value);
    void SetTagged(bool value);
    void SetMark(int value);
    void SetAnnotation(const QString& value);
    void SetFlags(quint8 value);
    void SetServerFlags(quint8 value);
    void SetServerState(int value);
    void SetPreview(const QString& text);
    // The same of a body start as stored (UTF-8, else the system code page).
    void SetPreviewBytes(QByteArrayView text);
    void SetDeliveryDate(TDateTime value);
    void SetUnread(bool value);

    struct TRareTexts {
        QString UserColumn1, UserColumn2, UserColumn3;
        QString Annotation;
        QString LegacyStatus;
        QString FileId;
    };
    using TRareField = QString TRareTexts::*;
    static TRareField RareUserColumn(int column)
    {
        return column == 0 ? &TRareTexts::UserColumn1
                           : (column == 1 ? &TRareTexts::UserColumn2 : &TRareTexts::UserColumn3);
    }

    const QString& RareText(TRareField field) const;
    void SetRareText(TRareField field, const QString& value);

    void Changed() const;
    TIndexItem* LinkedSource() const;
    template <typename Setter> void Forward(Setter setter) const;

    TIndexItemBlock* FBlock = nullptr;
    std::unique_ptr<TRareTexts> FRare;
};

// The entries of one mailbox in list order; the mailbox owns and frees them.
// The walks that take rows look at the message list showing the entries
// (each entry's Node); every walk answers none for none.
class TIndexItems : public QList<TIndexItem*> {
public:
    // Appends the entries of more, taking its list whole when this one is
    // empty: a large index's list is not copied on its way to its mailbox.
    void TakeAll(TIndexItems&& more);
    int CountLive() const;
    TIndexItem* FirstLive() const;
    TIndexItem* NextLive(const TIndexItem* item) const;
    TIndexItem* NextUnread(const TIndexItem* item) const;
    // The entry's position (-1: none), looked for from where the last one was
    // found on: entries taken in list order are found at once.
    qsizetype FindPosition(const TIndexItem* item) const;
    // Looks near the hint first (50 entries either side), then everywhere.
    TIndexItem* FindByThreadKey(const QString& key, const TIndexItem* hint = nullptr) const;

    int CountVisible(const IMessageRows& rows) const;
    int CountSelected(const IMessageRows& rows) const;
    // The entry of the next shown row when its body is still on the server.
    TIndexItem* NextUndownloaded(const IMessageRows& rows, const TIndexItem* item) const;
    // Marks Selected on every entry whose row is selected and visible; with
    // includeCollapsed also the replies hidden in a selected collapsed thread.
    // Answers the first marked entry.
    TIndexItem* FirstSelected(const IMessageRows& rows, bool includeCollapsed);
    TIndexItem* NextSelected(const TIndexItem* item) const;
    // The same on ScriptSelected, so a script run over the selection is not
    // disturbed by the list's own walks; starts at the first selected row.
    TIndexItem* FirstSelectedForScript(const IMessageRows& rows, bool includeCollapsed);
    TIndexItem* NextSelectedForScript(const TIndexItem* item) const;
    // The entry of the next shown row that is unread or deleted; at the end of
    // the rows the last one looked at, so "next unread" stops on the last message.
    TIndexItem* NextVisibleUnread(const IMessageRows& rows, const TIndexItem* item) const;
    // Every row takes its entry's Selected mark.
    void SyncRowSelection(IMessageRows& rows) const;

private:
    // Walks step from one entry to the next: remembering where the last one
    // was found keeps a walk over the whole list linear.
    qsizetype PositionOf(const TIndexItem* item) const;
    TIndexItem* NextWith(const TIndexItem* item, bool TIndexItem::*mark) const;
    void MarkSelection(const IMessageRows& rows, bool includeCollapsed, bool TIndexItem::*mark);

    mutable qsizetype FLastPosition = 0;
};
