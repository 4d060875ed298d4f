/*
 * Keeps the file transfers' binding in one file-local slot that the setter fills and the getter
 * reads.
 */
#include "shell/IFileTransfers.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IFileTransfers> GFileTransfersSlot("IFileTransfers");
}

IFileTransfers* FileTransfers() { return GFileTransfersSlot.Get(); }

IFileTransfers* SetFileTransfers(IFileTransfers* transfers) { return GFileTransfersSlot.Set(transfers); }
