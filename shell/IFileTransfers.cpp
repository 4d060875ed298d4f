#include "shell/IFileTransfers.h"

#include <utility>

namespace {
IFileTransfers* GTransfers = nullptr;
}

IFileTransfers* FileTransfers() { return GTransfers; }

IFileTransfers* SetFileTransfers(IFileTransfers* transfers) { return std::exchange(GTransfers, transfers); }
