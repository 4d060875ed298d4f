// One address-book entry (a contact, a group or a link) and its line format.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class TAddressBook;
struct TCsvFields;
class TLinkTargets;
class TSharedParts;
class TSharedRelease;

struct TPostalAddress {
    QString Street1, Street2, City, State, Country, Zip;
    bool operator==(const TPostalAddress&) const = default;
};

// The stored fields of an entry that few entries hold, in line order.
struct TAddressDetails {
    QString Icon, Middle, Url1, Url2, Fax;
    QString CustomData[5], CustomDesc[5];
    QString Url3;
    TPostalAddress BusinessAddress, HomeAddress;
    QString Tel2, Mobile2, Pager, Prefix, Suffix, Department;
    QString Spouse;
    QString Im[4];
    QString TemplateNew, TemplateReply, TemplateForward, TemplateRedirect;
    QString PalmRecordId;
    // Fields a later version wrote after ours; written back as read.
    QStringList ExtraFields;
};

// The address texts of one postal address: all lines, and the street alone.
QString FormatPostalAddress(const TPostalAddress& address);
QString FormatPostalStreet(const TPostalAddress& address);

class TAddressItem final {
public:
    explicit TAddressItem(TAddressBook* owner = nullptr);
    ~TAddressItem();
    TAddressItem(const TAddressItem&) = delete;
    TAddressItem& operator=(const TAddressItem&) = delete;
    // Entries lie side by side in huge pages: a book of thousands, made as
    // it loads, would otherwise fault in a fresh page every few entries.
    static void* operator new(size_t size);
    static void operator delete(void* item);

    // Fields of a line as this version writes them.
    static constexpr int kLineFieldCount = 70;

    // Stored fields most entries hold; the rest are in Details(). Ordered by
    // size so that a book of thousands holds next to no padding.
    QString Nick, Name, Email, Notes, First, Last, Email2, Email3, Email4;
    QString Title, Company, Tel, Mobile, Home;
    QString Uid;
    TDateTime Birthday = 0;
    TDateTime Anniversary = 0;
    bool Favourite = false, WantsHtml = false, WantsPlain = false;
    bool Expanded = false;
    bool Modified = true;

    // The fields few entries hold: read as empty until the first write
    // through EditDetails, which makes their part.
    const TAddressDetails& Details() const;
    TAddressDetails& EditDetails();

    // Runtime fields, never written.
    TAddressBook* Owner = nullptr;
    void* ContactCard = nullptr; // set by the contacts pane
    void* TreeNode = nullptr;    // set by the address window
    int ListIndex = 0;
    int IconIndex = 0;
    bool IsLink = false;
    bool Marked = false;

    // Last change, kept as the stored hundred-thousandths of a day so that a
    // save writes back exactly what was read.
    qint64 ChangedOnStamp = 0;
    TDateTime ChangedOn() const { return double(ChangedOnStamp) / 100000.0; }
    void SetChangedOn(TDateTime value);

    TAddressBook* Members() const { return FMembers; }
    bool IsGroup() const { return FMembers != nullptr; }
    bool IsGroupMember() const;
    TAddressItem* GetParentGroup() const;
    // Makes the entry a group with an empty member list (or no group).
    void MakeGroup(bool group);

    void Assign(const TAddressItem& source);
    QString SaveToLine() const;
    // The line SaveToLine gives, appended to text.
    void AppendLineTo(QString& text) const;
    void LoadFromLine(QStringView line);
    // The same with the line as a text: its fields share its buffer.
    void LoadFromLine(const QString& line);
    // A line of text already split into fields (TCsvLines): they share text's buffer.
    void LoadFromSplitLine(TSharedParts& text, QStringView line, const TCsvFields& fields);
    // Empties the entry's own text fields, their shares given back through
    // release: a whole book's entries about to go.
    void ReleaseTexts(TSharedRelease& release);

    TAddressItem* ResolveLink() const;
    TAddressItem* UpdateOriginal();
    void NotifyChanged();
    void NewUid();

    QString GetDisplayName(bool forHeader = false) const;
    QString GetFileAs() const;
    // Links resolved through targets when given (a walk over an unchanged book).
    QString GetMemberAddresses(TLinkTargets* targets = nullptr) const;

    bool MatchesExactly(const QString& text, int lookupFields) const;
    bool MatchesPrefix(const QString& text, int lookupFields) const;
    // Either of the two with the text already a LookupKey, made once per walk.
    bool MatchesKey(const QString& key, int lookupFields, bool prefix) const;
    bool HasEmail(const QString& text) const;
    QString GetFieldByKey(const QString& key) const;
    QString GetAllText() const;

    // The entry as vCard 2.1 lines; a null list is left alone.
    void SaveToVCard(QStringList* lines) const;


private:
    void LoadBookLine(TSharedParts& line, const TCsvFields& fields);
    void LoadMemberText(const QString& text);
    void LoadDetails(TSharedParts& line, const TCsvFields& fields);
    void ReadMembers(const QStringList& texts, bool tagged);
    // A number written in place, as QString::number writes it.
    struct TNumberText {
        char16_t Digits[24];
        QStringView Write(qint64 value);
    };
    // Texts made for one line, outliving the views LineFields returns.
    struct TLineNumbers {
        QString Members, LinkUid;
        TNumberText Birthday, Anniversary, Changed;
    };
    std::array<QStringView, kLineFieldCount> LineFields(TLineNumbers& numbers) const;
    QString MemberAddresses(TLinkTargets* targets, QList<const TAddressItem*>& open) const;
    QString MembersText() const;

    TAddressBook* FMembers = nullptr;
    std::unique_ptr<TAddressDetails> FDetails;
};

// A text field of an entry in a table of fields: one of its own or a detail.
class TAddressField {
public:
    constexpr TAddressField(QString TAddressItem::*own) : FOwn(own) {}
    constexpr TAddressField(QString TAddressDetails::*detail) : FDetail(detail) {}
    const QString& Of(const TAddressItem& entry) const { return FOwn ? entry.*FOwn : entry.Details().*FDetail; }
    // An empty detail makes no part when the entry has none.
    void Set(TAddressItem& entry, const QString& value) const;

private:
    QString TAddressItem::*FOwn = nullptr;
    QString TAddressDetails::*FDetail = nullptr;
};
