#include "foundation/CSharedText.h"

QString SharedText::NonEmptyPart(const QString& whole, QStringView part)
{
    const QString::DataPointer& data = whole.data_ptr();
    const char16_t* begin = data.data();
    const bool inside = part.utf16() >= begin && part.utf16() + part.size() <= begin + data.size;
    // Without a header (literals, raw data) there is nothing to count a share on.
    if (!data.isMutable() || !inside)
        return part.toString();
    QString::DataPointer shared(data);
    shared.ptr = const_cast<char16_t*>(part.utf16());
    shared.size = part.size();
    return QString(std::move(shared));
}
