/*
 * Holds attachments in an owning list and picks the MIME type and transfer encoding of a part from
 * its file name. AddFile and AddStream build an item, name it through SetFileName and then store
 * the raw bytes; the chosen encoding is only recorded here, not applied. Two lookup functions
 * translate between encoding numbers and header text.
 */
#include "mail/model/CmsAttachments.h"

#include "mail/model/CmsLibraryErrors.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsOwnCopy.h"

#include <QFile>
#include <QIODevice>

QString AttEncodingName(int encoding)
{
    switch (encoding) {
    case aeBase64:
        return QStringLiteral("Base64");
    case aeQuotedPrintable:
        return QStringLiteral("Quoted-Printable");
    case aeEightBit:
        return QStringLiteral("8bit");
    // Covers aeSevenBit and also any number outside the enumeration.
    default:
        return QStringLiteral("7bit");
    }
}

int AttEncodingFromName(const QString& name)
{
    // Outer blanks and case are removed first, so every text AttEncodingName returns is recognised
    // here.
    QString n = name.trimmed().toLower();
    if (n == QLatin1String("7bit") || n == QLatin1String("7 bit"))
        return aeSevenBit;
    if (n == QLatin1String("base64"))
        return aeBase64;
    if (n == QLatin1String("quoted-printable"))
        return aeQuotedPrintable;
    if (n == QLatin1String("8bit") || n == QLatin1String("8 bit"))
        return aeEightBit;
    return -1;
}

void TmsAttItem::SetFileName(const QString& name)
{
    FileName = name;
    // An empty name is stored, but type and encoding stay as they were.
    if (name.isEmpty())
        return;
    if (ContentType != QLatin1String("message/rfc822"))
        ContentType = GetMimeTypeForFile(name);
    // MIME does not allow Base64 or quoted-printable on a message/rfc822 part, so an attached
    // message stays 7bit. Text types get quoted-printable, which leaves plain ASCII readable, and
    // everything else, image/png for example, gets Base64.
    QString type = ContentType.toUpper();
    if (type == QLatin1String("TEXT/PLAIN") || type == QLatin1String("TEXT/RTF") || type == QLatin1String("TEXT/HTML"))
        Encoding = aeQuotedPrintable;
    else if (type == QLatin1String("MESSAGE/RFC822"))
        Encoding = aeSevenBit;
    else
        Encoding = aeBase64;
}

void TmsAttItem::Assign(const TmsAttItem& source, bool own)
{
    Data = OwnCopy(source.Data, own);
    ContentType = OwnCopy(source.ContentType, own);
    Encoding = source.Encoding;
    ContentID = OwnCopy(source.ContentID, own);
    ContentParams = OwnCopy(source.ContentParams, own);
    FileName = OwnCopy(source.FileName, own);
}

TmsAttList& TmsAttList::operator=(const TmsAttList& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

TmsAttItem* TmsAttList::Items(int index) const
{
    if (index < 0)
        throw EListError(index);
    if (index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

int TmsAttList::Add(TmsAttItem* item)
{
    FItems.emplace_back(item);
    return Count() - 1;
}

void TmsAttList::AddFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    // The unique pointer frees the item if naming or reading throws; release hands it over only
    // once it is complete.
    auto item = std::make_unique<TmsAttItem>();
    item->SetFileName(path);
    item->Data = file.readAll();
    Add(item.release());
}

int TmsAttList::AddStream(QIODevice& stream, const QString& name)
{
    auto item = std::make_unique<TmsAttItem>();
    item->SetFileName(name);
    // Rewinding first includes what the caller has just written to the stream or already read from
    // it.
    stream.seek(0);
    item->Data = stream.readAll();
    return Add(item.release());
}

int TmsAttList::IndexOf(const TmsAttItem* item) const
{
    // Compares pointers, so an equal copy of an item is not found.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

void TmsAttList::Delete(int index)
{
    // Stricter than Items, which accepts an index at Count: erase needs an element that exists.
    if (index < 0 || index >= Count())
        throw EListError(index);
    FItems.erase(FItems.begin() + index);
}

void TmsAttList::Clear() { FItems.clear(); }

void TmsAttList::Assign(const TmsAttList& source, bool own)
{
    // Clearing first would lose the items when a list is assigned to itself.
    if (&source == this)
        return;
    FItems.clear();
    for (const auto& item : source.FItems) {
        auto copy = std::make_unique<TmsAttItem>();
        copy->Assign(*item, own);
        FItems.push_back(std::move(copy));
    }
}
