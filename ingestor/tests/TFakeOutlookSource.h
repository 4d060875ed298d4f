// An in-memory Outlook source for the importers' tests: stores, folders and
// items built in code, with failures injectable per property, item or folder.
#pragma once
#include "ingestor/IOutlookSource.h"

#include <QHash>
#include <QList>
#include <QSet>

class TFakeOutlookItem : public IOutlookItem {
public:
    // The five fields from Properties to FailingNamed feed two separate lookups: one by numeric
    // tag, one by NamedKey() text.
    TOutlookValue Property(quint32 tag) override;
    TOutlookValue NamedProperty(const TNamedProperty& property, bool multiValued) override;
    int RecipientCount() override;
    TOutlookRecipient Recipient(int index) override;
    int AttachmentCount() override;
    TOutlookAttachment Attachment(int index) override;
    QString HtmlBody() override;
    QString SenderName() override;
    QString ReceivedOnBehalfOfName() override;

    static QString NamedKey(const TNamedProperty& property);

    // Keyed by the same number that Property() receives, so a test files a value under exactly the
    // tag an importer asks for.
    QHash<quint32, TOutlookValue> Properties;
    QSet<quint32> FailingTags;
    QHash<QString, TOutlookValue> Named; // NamedKey → value
    QSet<QString> FailingNamed;
    QList<TOutlookRecipient> Recipients;
    QList<TOutlookAttachment> Attachments;
    // Holds positions in Attachments, not the attachments themselves, so inserting or removing one
    // before a listed index shifts the failure to another attachment.
    QSet<int> FailingAttachments;
    QString Html, Sender, OnBehalfOf;
    bool FailEverything = false;
};

class TFakeOutlookFolder : public IOutlookFolder {
public:
    QString Name() override;
    QString FullFolderPath() override;
    QString FolderPath() override;
    QString DefaultMessageClass() override;
    int DefaultItemType() override;
    TOutlookValue Property(quint32 tag) override;
    int ItemCount() override;
    std::shared_ptr<IOutlookItem> Item(int index) override;
    int FolderCount() override;
    std::shared_ptr<IOutlookFolder> Folder(int index) override;

    QString FName, Path;
    // The same defaults as AddFolder() has, "IPM.Note" and 0, so a folder built either way starts
    // out alike.
    QString MessageClass = QStringLiteral("IPM.Note");
    int ItemType = 0;
    bool Readable = true;
    bool FailFullPath = false, FailPath = false, FailItemCount = false;
    // Shared pointers let a test keep an item or folder and change it after it has joined the
    // tree.
    QList<std::shared_ptr<TFakeOutlookItem>> Items;
    QList<std::shared_ptr<TFakeOutlookFolder>> Folders;
    QSet<int> FailingItems;
    // Called before item i is handed out (tests cancel a run there).
    std::function<void(int)> OnItem;
};

class TFakeOutlookSource : public IOutlookSource {
public:
    // The list's size is wider than int in Qt 6, hence the explicit cast to the interface's type.
    int StoreCount() override { return int(Stores.size()); }
    std::shared_ptr<IOutlookFolder> Store(int index) override;
    std::shared_ptr<IOutlookFolder> DefaultFolder(int kind) override;

    // A store's top folder, a folder below a parent.
    std::shared_ptr<TFakeOutlookFolder> AddStore(const QString& name);
    // Static, as the parent is all it needs. It returns the new folder so that the caller can fill
    // it or nest further folders in it.
    static std::shared_ptr<TFakeOutlookFolder> AddFolder(TFakeOutlookFolder& parent, const QString& name,
                                                         const QString& messageClass = QStringLiteral("IPM.Note"),
                                                         int itemType = 0);

    QList<std::shared_ptr<TFakeOutlookFolder>> Stores;
    // Keyed by the number passed to DefaultFolder(), such as olFolderInbox. A folder may stand
    // here and in a store's tree at once, as the form tests do with their Inbox.
    QHash<int, std::shared_ptr<TFakeOutlookFolder>> Defaults;
};

// Builders of typical items.
struct TFakeMail {
    // Each field has a usable default, so a test sets just what it is about.
    QString Subject = QStringLiteral("Hello");
    QString Body = QStringLiteral("Plain text\r\n");
    QString Html;
    QString SenderName = QStringLiteral("Ann Sender");
    QString SenderAddress = QStringLiteral("ann@example.org");
    QString MessageClass = QStringLiteral("IPM.Note");
    // Days since 30 December 1899, with the time as the fraction: 44986 is 1 March 2023, 14 days
    // more give 15 March, and .5 is noon.
    double SubmitTime = 45000.5; // 2023-03-15 12:00 UTC
    QList<TOutlookRecipient> Recipients = {{QStringLiteral("Bob"), QStringLiteral("bob@example.org"), 1}};
};
// Returned by value, so the caller can still change other fields before passing it to
// MakeMailItem().
inline TFakeMail Mail(const QString& subject)
{
    TFakeMail mail;
    mail.Subject = subject;
    return mail;
}
std::shared_ptr<TFakeOutlookItem> MakeMailItem(const TFakeMail& mail = {});
std::shared_ptr<TFakeOutlookItem> MakeContactItem(const QString& first, const QString& last, const QString& email);

// Hands the importers a source the test keeps.
class TBorrowedSource : public IOutlookSource {
public:
    // Keeps a reference and owns nothing: destroying the wrapper leaves the test's source intact,
    // which lets it be handed over in a unique_ptr.
    explicit TBorrowedSource(IOutlookSource& source) : Source(source) {}
    int StoreCount() override { return Source.StoreCount(); }
    std::shared_ptr<IOutlookFolder> Store(int i) override { return Source.Store(i); }
    std::shared_ptr<IOutlookFolder> DefaultFolder(int kind) override { return Source.DefaultFolder(kind); }
    // The source has to outlive every wrapper made around it.
    IOutlookSource& Source;
};
