/*
 * Finds a cursor identifier in a small table and loads the picture of that name from the
 * application's resources, with the table's hot spot.
 */
#include "calendar/model/forms/FvdCursors.h"

#include <QPixmap>

namespace {

struct TCursorArt {
    int Id;
    const char* Name;
    int HotX, HotY;
};

const TCursorArt kCursors[] = {
    {crVdNoDrag, "VDNODRAGCURSOR", 16, 16},
    {crVdSizeDown, "VDSIZEDOWNCURSOR", 16, 16},
    {crVdSizeUp, "VDSIZEUPCURSOR", 16, 16},
    {crVdDrag, "VDDRAGCURSOR", 1, 1},
};

} // namespace

QCursor VdCursor(int id)
{
    for (const TCursorArt& art : kCursors) {
        if (art.Id == id) {
            const QPixmap picture(QStringLiteral(":/cursors/") + QLatin1String(art.Name));
            // A picture that cannot be loaded also gives the arrow, so callers get a usable
            // cursor.
            return picture.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(picture, art.HotX, art.HotY);
        }
    }
    return QCursor(Qt::ArrowCursor);
}
