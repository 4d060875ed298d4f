/*
 * Places the font preview beside its combo and keeps the list's most recent index in step with
 * moves.
 */
#include "compose/CFontCombo.h"

QPoint FontPreviewPosition(const QRect& combo, const QSize& preview, const QRect& screen)
{
    QPoint at(combo.x() + combo.width(), combo.y() + combo.height());
    if (at.x() + preview.width() > screen.x() + screen.width())
        at.setX(combo.x() - preview.width());
    if (at.y() + preview.height() > screen.y() + screen.height())
        at.setY(combo.y() - preview.height());
    return at;
}

int MoveUsedFontToTop(QStringList& entries, int chosen, int& mostRecent)
{
    if (chosen <= 0 || chosen >= entries.size())
        return chosen;
    entries.move(chosen, 0);
    // With mostRecent 1, choosing entry 3 makes it 2; choosing entry 1 only reorders the recent
    // ones.
    if (chosen > mostRecent)
        ++mostRecent;
    return 0;
}
