/*
 * Opens each data file as a TPffStore and hands out the top folders by an index counted from 1.
 */
#include "ingestor/CPffOutlookSource.h"

#include "ingestor/CPffItems.h"

#include <QFileInfo>

CPffOutlookSource::CPffOutlookSource(const QStringList& fileNames, const TOpener& open, QString* failedFile)
{
    QStringList seen;
    for (const QString& fileName : fileNames) {
        // The absolute path makes a relative and a full spelling of one file count as the same.
        const QString key = QFileInfo(fileName).absoluteFilePath();
        if (seen.contains(key))
            continue;
        seen << key;
        try {
            Stores << std::make_shared<TPffStore>(open(fileName), QFileInfo(fileName).completeBaseName());
        } catch (const EOutlookError&) {
            if (failedFile)
                *failedFile = fileName;
            // Leaving the constructor this way releases the stores opened so far.
            throw;
        }
    }
}

CPffOutlookSource::~CPffOutlookSource() = default;

int CPffOutlookSource::StoreCount() { return int(Stores.size()); }

std::shared_ptr<IOutlookFolder> CPffOutlookSource::Store(int index)
{
    if (index < 1 || index > Stores.size())
        throw EOutlookError(QStringLiteral("There is no store %1.").arg(index));
    return Stores.at(index - 1)->TopFolder();
}

std::shared_ptr<IOutlookFolder> CPffOutlookSource::DefaultFolder(int kind)
{
    // Without files the answer is null, not an exception.
    return Stores.isEmpty() ? nullptr : Stores.first()->DefaultFolder(kind);
}
