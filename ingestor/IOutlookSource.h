// What Ingestor asks of an Outlook data source: stores, folders, items and
// their MAPI properties, read-only. A backend answers these from wherever the
// data lives; every failing call raises EOutlookError, the error the importers
// catch and report per item or folder.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <stdexcept>

class EOutlookError : public std::runtime_error {
public:
    explicit EOutlookError(const QString& message) : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

// One property value. Times are OLE dates (days since 1899-12-30) in UTC.
struct TOutlookValue {
    enum TKind { Empty, Integer, Boolean, Time, Text, TextArray, Bytes };
    TKind Kind = Empty;
    qint64 Int = 0;
    double Date = 0;
    QString String;
    QStringList Strings;
    QByteArray Data;

    static TOutlookValue FromInt(qint64 v) { TOutlookValue r; r.Kind = Integer; r.Int = v; return r; }
    static TOutlookValue FromBool(bool v) { TOutlookValue r; r.Kind = Boolean; r.Int = v; return r; }
    static TOutlookValue FromTime(double v) { TOutlookValue r; r.Kind = Time; r.Date = v; return r; }
    static TOutlookValue FromText(const QString& v) { TOutlookValue r; r.Kind = Text; r.String = v; return r; }
    static TOutlookValue FromTexts(const QStringList& v) { TOutlookValue r; r.Kind = TextArray; r.Strings = v; return r; }
    static TOutlookValue FromBytes(const QByteArray& v) { TOutlookValue r; r.Kind = Bytes; r.Data = v; return r; }
};

// A named property: its set and either a numeric id or a name.
struct TNamedProperty {
    QUuid Set;
    quint32 Id = 0;
    QString Name; // used when not empty
};

struct TOutlookRecipient {
    QString Name;
    QString Address;
    int Type = 1; // PR_RECIPIENT_TYPE: 0 originator, 1 To, 2 CC, 3 BCC
};

struct TOutlookAttachment {
    QString DisplayName;
    QString FileName;
    qint64 Size = 0;
    int Method = 1; // PR_ATTACH_METHOD: 1 by value
    QByteArray Data;
};

// An item: a message, contact or any other Outlook item.
class IOutlookItem {
public:
    virtual ~IOutlookItem() = default;
    virtual TOutlookValue Property(quint32 tag) = 0;
    // Multi-valued named properties come back as TextArray (Empty when absent).
    virtual TOutlookValue NamedProperty(const TNamedProperty& property, bool multiValued) = 0;
    virtual int RecipientCount() = 0;
    virtual TOutlookRecipient Recipient(int index) = 0; // 1-based
    virtual int AttachmentCount() = 0;
    virtual TOutlookAttachment Attachment(int index) = 0; // 1-based
    virtual QString HtmlBody() = 0;
    virtual QString SenderName() = 0;
    virtual QString ReceivedOnBehalfOfName() = 0;
};

class IOutlookFolder {
public:
    virtual ~IOutlookFolder() = default;
    virtual QString Name() = 0;
    virtual QString FullFolderPath() = 0;
    virtual QString FolderPath() = 0;
    virtual QString DefaultMessageClass() = 0;
    virtual int DefaultItemType() = 0; // 0 mail, 1 appointment, 2 contact, 3 task, 4 journal, 5 note
    virtual TOutlookValue Property(quint32 tag) = 0; // PR_ACCESS, PR_SUBFOLDERS
    virtual int ItemCount() = 0;
    virtual std::shared_ptr<IOutlookItem> Item(int index) = 0; // 1-based
    virtual int FolderCount() = 0;
    virtual std::shared_ptr<IOutlookFolder> Folder(int index) = 0; // 1-based
};

// Outlook's default folder numbers.
enum TOutlookDefaultFolder {
    olFolderDeletedItems = 3,
    olFolderOutbox = 4,
    olFolderSentMail = 5,
    olFolderInbox = 6,
    olFolderContacts = 10,
    olFolderDrafts = 16,
};

class IOutlookSource {
public:
    virtual ~IOutlookSource() = default;
    // The top-level folder of each store, in order (1-based).
    virtual int StoreCount() = 0;
    virtual std::shared_ptr<IOutlookFolder> Store(int index) = 0;
    // A default folder of the default store.
    virtual std::shared_ptr<IOutlookFolder> DefaultFolder(int kind) = 0;
};

// The window's folder picker; null when the user cancels.
class IOutlookFolderPicker {
public:
    virtual ~IOutlookFolderPicker() = default;
    virtual std::shared_ptr<IOutlookFolder> PickFolder(IOutlookSource& source) = 0;
};

// MAPI property tags the importers read.
namespace OutlookTags {
constexpr quint32 PR_ACCESS = 0x0FF40003;
constexpr quint32 PR_SUBFOLDERS = 0x360A000B;
constexpr quint32 PR_MESSAGE_CLASS = 0x001A001E;
constexpr quint32 PR_MESSAGE_FLAGS = 0x0E070003;
constexpr quint32 PR_BODY = 0x1000001E;
constexpr int MAPI_ACCESS_READ = 2;
} // namespace OutlookTags
