/*
 * Chooses the start folder of an import and counts the items below it by recursion. The count and
 * the read checks turn an EOutlookError into a plain number or false, so callers need no handler
 * for it.
 */
#include "ingestor/CFolderPair.h"

namespace {

bool HasReadBit(const TOutlookValue& access)
{
    // Int counts only when the value is an integer; another kind means no access.
    return access.Kind == TOutlookValue::Integer && (access.Int & OutlookTags::MAPI_ACCESS_READ);
}

int CountOwnItems(IOutlookFolder& folder)
{
    try {
        return TFolderPair::CanRead(folder) ? folder.ItemCount() : 1;
    } catch (const EOutlookError&) {
        return 1;
    }
}

} // namespace

void TFolderPair::PickFolder(IOutlookFolderPicker& picker, IOutlookSource& source)
{
    if (auto chosen = picker.PickFolder(source))
        Folder = std::move(chosen);
}

int TFolderPair::CountItems(IOutlookFolder& folder, bool withSubfolders)
{
    int result = CountOwnItems(folder);
    if (!withSubfolders)
        return result;
    // The inner handler gives up one failing subfolder; the outer one covers FolderCount, and the
    // folder's own count still stands.
    try {
        const int count = folder.FolderCount();
        for (int j = 1; j <= count; ++j) {
            try {
                result += CountItems(*folder.Folder(j), true);
            } catch (const EOutlookError&) {
            }
        }
    } catch (const EOutlookError&) {
    }
    return result;
}

bool TFolderPair::CanRead(IOutlookFolder& folder)
{
    try {
        return HasReadBit(folder.Property(OutlookTags::PR_ACCESS));
    } catch (const EOutlookError&) {
        return false;
    }
}

bool TFolderPair::CanRead(IOutlookItem& item)
{
    try {
        return HasReadBit(item.Property(OutlookTags::PR_ACCESS));
    } catch (const EOutlookError&) {
        return false;
    }
}
