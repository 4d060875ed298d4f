// libFuzzer target of the ".dbx" reader (built with SORLA_FUZZ).
#include "DbxFuzzBody.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    ReadDbxInput(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), dir.path());
    return 0;
}
