// The Outlook folder an import starts from (none: the default folder) and the
// target file it writes to.
#pragma once
#include "ingestor/IOutlookSource.h"

class TFolderPair {
public:
    void ClearFolder() { Folder.reset(); }
    bool HasFolder() const { return Folder != nullptr; }
    void AssignFolder(std::shared_ptr<IOutlookFolder> folder) { Folder = std::move(folder); }
    // A cancelled picker keeps the previous choice.
    void PickFolder(IOutlookFolderPicker& picker, IOutlookSource& source);

    // The items to process below folder (and its subfolders with the flag);
    // an unreadable folder or a failing count counts as one.
    static int CountItems(IOutlookFolder& folder, bool withSubfolders);
    // Whether PR_ACCESS has the read bit; false on any error.
    static bool CanRead(IOutlookFolder& folder);
    static bool CanRead(IOutlookItem& item);

    std::shared_ptr<IOutlookFolder> Folder;
    QString Target;
};
