// The ten string values of a file's version information, as the window shows
// them; answered by the program's own version information (another file has none).
#pragma once
#include <QString>

class TFileVersionInfo {
public:
    // Empty: the running program.
    explicit TFileVersionInfo(const QString& fileName = {});

    QString CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTrademarks,
        OriginalFilename, ProductName, ProductVersion, Comments;
};
