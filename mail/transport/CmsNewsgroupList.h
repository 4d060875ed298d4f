// The newsgroups a news server listed, kept in LIST order and stored one
// line form per line.
#pragma once
#include "mail/transport/CmsNewsgroupItem.h"

#include <memory>
#include <vector>

class QIODevice;

class TmsNewsgroupList {
public:
    int Count() const { return int(FItems.size()); }
    TmsNewsgroupItem* GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    // Takes ownership.
    void Add(TmsNewsgroupItem* item);
    void Delete(int index);
    void Clear();

    // Each item's line form and CR LF, from the start of the stream.
    void SaveToStream(QIODevice& stream) const;
    // Clears the list; every non-empty line becomes an item.
    void LoadFromStream(QIODevice& stream);
    bool LoadFromFile(const QString& path);

private:
    std::vector<std::unique_ptr<TmsNewsgroupItem>> FItems;
};
