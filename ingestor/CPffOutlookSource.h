// Ingestor's Outlook source over Outlook data files (".pst", ".ost"): each
// file is a store, its folders those below the file's IPM subtree. The first
// file holds the default folders.
#pragma once
#include "ingestor/IOutlookSource.h"
#include "ingestor/IPffReader.h"

#include <functional>

class TPffStore;

class CPffOutlookSource : public IOutlookSource {
public:
    using TOpener = std::function<std::unique_ptr<IPffReader>(const QString& fileName)>;

    // Opens every file (a file named twice once); raises EOutlookError with
    // the file's name in failedFile when one cannot be opened.
    CPffOutlookSource(const QStringList& fileNames, const TOpener& open, QString* failedFile = nullptr);
    ~CPffOutlookSource() override;

    int StoreCount() override;
    std::shared_ptr<IOutlookFolder> Store(int index) override;
    std::shared_ptr<IOutlookFolder> DefaultFolder(int kind) override;

private:
    QList<std::shared_ptr<TPffStore>> Stores;
};
