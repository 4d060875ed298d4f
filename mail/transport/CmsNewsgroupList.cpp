/*
 * Owns the parsed newsgroup items and moves them to and from a stream as text lines, working from
 * position 0 both ways.
 */
#include "mail/transport/CmsNewsgroupList.h"

#include <QFile>

void TmsNewsgroupList::Add(TmsNewsgroupItem* item)
{
    FItems.emplace_back(item);
}

void TmsNewsgroupList::Delete(int index)
{
    // The index is not checked and must lie in 0 ... Count() - 1. Pointers to this item from
    // GetItem end here.
    FItems.erase(FItems.begin() + index);
}

void TmsNewsgroupList::Clear()
{
    FItems.clear();
}

void TmsNewsgroupList::SaveToStream(QIODevice& stream) const
{
    stream.seek(0);
    for (const auto& item : FItems)
        stream.write(item->LineForm() + "\r\n");
}

void TmsNewsgroupList::LoadFromStream(QIODevice& stream)
{
    Clear();
    stream.seek(0);
    while (!stream.atEnd()) {
        const QByteArray line = stream.readLine();
        QByteArray text = line;
        while (text.endsWith('\n') || text.endsWith('\r'))
            text.chop(1);
        if (text.isEmpty())
            continue;
        auto item = std::make_unique<TmsNewsgroupItem>();
        item->Parse(text);
        FItems.push_back(std::move(item));
    }
}

bool TmsNewsgroupList::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The list is cleared only in here, so a file that cannot be opened leaves it as it was.
    LoadFromStream(file);
    return true;
}
