/*
 * Copies ten version strings of one file into the object's fields, pairing a list of fields with a
 * list of keys.
 */
#include "ingestor/CFileVersionInfo.h"

#include "foundation/CVersionInfo.h"

TFileVersionInfo::TFileVersionInfo(const QString& fileName)
{
    TtwVersionInfo info;
    info.SetFileName(fileName);
    // Field i is read with key i below, so both lists and the loop bound of 10 must change
    // together.
    QString* const fields[] = {&CompanyName, &FileDescription, &FileVersion, &InternalName, &LegalCopyright,
                               &LegalTrademarks, &OriginalFilename, &ProductName, &ProductVersion, &Comments};
    static const char* const kKeys[] = {"CompanyName", "FileDescription", "FileVersion", "InternalName",
                                        "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
                                        "ProductVersion", "Comments"};
    for (int i = 0; i < 10; ++i)
        *fields[i] = info.GetValue(QLatin1String(kKeys[i]));
}
