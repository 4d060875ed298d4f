/*
 * Decides what a drop of messages does from the folder's store type, its virtual mark and the Ctrl
 * key. The tab and shortcut rules first sort out folders that take no messages, then share
 * LocalDrop for the rest.
 */
#include "shell/CMessageDrops.h"

#include "mail/model/CMailbox.h"

namespace {

TMessageDrop LocalDrop(const TtwMailbox& folder, bool ctrl)
{
    // Ctrl is tested first, so it copies even onto Trash.
    if (ctrl)
        return TMessageDrop::Copy;
    return folder.MailboxType == mtTrash ? TMessageDrop::Delete : TMessageDrop::Move;
}

} // namespace

TMessageDrop TabMessageDrop(const TtwMailbox* folder, bool ctrl)
{
    if (!folder)
        return TMessageDrop::Ignore;
    if (folder->StoreType != stLocal)
        return TMessageDrop::Refuse;
    if (folder->Virtual)
        return TMessageDrop::Ignore;
    return LocalDrop(*folder, ctrl);
}

TMessageDrop ShortcutMessageDrop(const TtwMailbox* folder, bool ctrl)
{
    if (!folder)
        return TMessageDrop::Ignore;
    if (folder->Virtual || folder->StoreType == stIMAP)
        return TMessageDrop::Refuse;
    if (folder->StoreType != stLocal)
        return TMessageDrop::Ignore;
    return LocalDrop(*folder, ctrl);
}
