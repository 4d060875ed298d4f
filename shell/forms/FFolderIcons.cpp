#include "shell/forms/FFolderIcons.h"

#include "shell/CArtwork.h"

#include <QCoreApplication>
#include <QHash>
#include <QPixmap>

namespace {

QHash<int, QIcon>& Made()
{
    static QHash<int, QIcon> icons;
    return icons;
}

// The pictures go with the application, while its window system is still there.
void Drop()
{
    Made().clear();
}

} // namespace

QIcon FolderIcon(int index)
{
    QHash<int, QIcon>& icons = Made();
    if (const auto found = icons.constFind(index); found != icons.cend())
        return *found;
    if (icons.isEmpty())
        qAddPostRoutine(Drop);
    const QIcon icon(QPixmap(Artwork::FolderIconPath(index)));
    icons.insert(index, icon);
    return icon;
}
