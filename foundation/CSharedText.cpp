#include "foundation/CSharedText.h"

namespace {

// Whether part lies in the buffer of data. Without a header (literals, raw
// data) there is nothing to count a share on.
bool CanShare(const QString::DataPointer& data, QStringView part)
{
    const char16_t* begin = data.data();
    const bool inside = part.utf16() >= begin && part.utf16() + part.size() <= begin + data.size;
    return data.isMutable() && inside;
}

constexpr int kSharesPerBatch = 1024;

// Gives count shares of data back; the last one frees it.
void GiveBackShares(QTypedArrayData<char16_t>* data, int count)
{
    if (count > 0 && data->ref_.fetchAndSubOrdered(count) == count)
        QTypedArrayData<char16_t>::deallocate(data);
}

} // namespace

QString SharedText::NonEmptyPart(const QString& whole, QStringView part)
{
    const QString::DataPointer& data = whole.data_ptr();
    if (!CanShare(data, part))
        return part.toString();
    QString::DataPointer shared(data);
    shared.ptr = const_cast<char16_t*>(part.utf16());
    shared.size = part.size();
    return QString(std::move(shared));
}

TSharedParts::~TSharedParts() { GiveBackSpares(); }

void TSharedParts::GiveBackSpares()
{
    GiveBackShares(FData, FSpares);
    FSpares = 0;
}

QString TSharedParts::NonEmptyPart(QStringView part)
{
    const QString::DataPointer& data = FWhole.data_ptr();
    if (!CanShare(data, part))
        return part.toString();
    // The whole may have been given a new buffer since the last batch.
    if (FSpares == 0 || FData != data.d) {
        GiveBackSpares();
        FData = data.d;
        FData->ref_.fetchAndAddRelaxed(kSharesPerBatch);
        FSpares = kSharesPerBatch;
    }
    --FSpares;
    // The data pointer made from its parts takes over one share as it stands.
    return QString(QString::DataPointer(FData, const_cast<char16_t*>(part.utf16()), part.size()));
}

void TSharedRelease::Switch(QTypedArrayData<char16_t>* data)
{
    GiveBack();
    FData = data;
}

void TSharedRelease::GiveBack()
{
    GiveBackShares(FData, FCount);
    FCount = 0;
}
