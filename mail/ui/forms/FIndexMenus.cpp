/*
 * Fills two menus from values the caller passes in: the marks menu, for marking or filtering, and
 * the sort menu. Each call empties its menu and builds it again, so the same menu can be filled
 * repeatedly as settings change. The entries do no work themselves: a click hands a mark, a sort
 * key or a direction to a callback given with the call.
 */
#include "mail/ui/forms/FIndexMenus.h"

#include "foundation/CTranslate.h"
#include "shell/CSettingsSections.h"
#include "shell/forms/FSkinColours.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

namespace {

// A new pixmap holds undefined pixels, hence the transparent fill. The half-pixel corner puts the
// one-pixel outline on whole pixels, 1 to 2 at the left edge. darker(150) divides the brightness
// by 1.5, so 240 becomes 160.
QIcon MarkIcon(TColor colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(ToQColor(colour).darker(150));
    p.setBrush(ToQColor(colour));
    p.drawRoundedRect(QRectF(1.5, 1.5, 11, 11), 3, 3);
    return QIcon(pixmap);
}

} // namespace

void InitMarks(QMenu& menu, int mode, const TMarksSettings& marks, const std::function<void(int)>& choose,
               const std::function<void()>& modify)
{
    menu.clear();
    const bool filter = mode == 1;
    QAction* first = menu.addAction(filter ? SorlaTr("All") : SorlaTr("&Clear mark"));
    first->setData(0);
    if (!filter)
        first->setShortcut(QKeySequence(Qt::ALT | Qt::Key_0));
    menu.addSeparator();
    for (int n = 1; n <= 8; ++n) {
        // Marks count from 1 and the arrays from 0: mark 3 takes Col[2] and Desc[2] and, when
        // marking, gets Alt+3.
        QAction* entry = menu.addAction(MarkIcon(marks.Col[size_t(n - 1)]), marks.Desc[size_t(n - 1)]);
        entry->setData(n);
        if (!filter)
            entry->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + n)));
    }
    // Runs before the modify entry is added, so that entry never calls choose.
    for (QAction* a : menu.actions())
        if (!a->isSeparator())
            QObject::connect(a, &QAction::triggered, [choose, a] { choose(a->data().toInt()); });
    menu.addSeparator();
    QObject::connect(menu.addAction(SorlaTr("&Modify message markings...")), &QAction::triggered, modify);
}

void InitSortMenu(QMenu& menu, int currentKey, bool ascending, const std::function<void(int)>& sortBy,
                  const std::function<void(bool)>& direction)
{
    static const struct {
        const char* Caption;
        int Key;
    } kEntries[] = {
        {"Sort By Date Sent", 2}, {"Sort By Date Received", 5}, {"Sort By Sender", 1},
        {"Sort By Recipient", 4}, {"Sort By Subject", 0}, {"Sort By Marks", 12},
        {"Sort By Followup Status", 9}, {"Sort By Priority", 13}, {"Sort By Size", 3},
        {"Sort By Custom Column 1", 6}, {"Sort By Custom Column 2", 7}, {"Sort By Custom Column 3", 8},
        {"Sort By Natural Order", -2},
    };
    menu.clear();
    // The groups go with the menu's next fill.
    for (QActionGroup* old : menu.findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly))
        delete old;
    auto* keys = new QActionGroup(&menu);
    for (const auto& e : kEntries) {
        const int key = e.Key;
        QAction* entry = menu.addAction(SorlaTr(e.Caption));
        entry->setCheckable(true);
        // setChecked does not emit triggered, so filling the menu sorts nothing. A key that is not
        // in the table leaves no entry checked.
        entry->setChecked(key == currentKey);
        keys->addAction(entry);
        QObject::connect(entry, &QAction::triggered, [sortBy, key] { sortBy(key); });
    }
    menu.addSeparator();
    // A second exclusive group, so that checking a direction does not uncheck the sort key.
    auto* group = new QActionGroup(&menu);
    for (const bool up : {true, false}) {
        QAction* a = menu.addAction(up ? SorlaTr("Ascending") : SorlaTr("Descending"));
        a->setCheckable(true);
        a->setChecked(up == ascending);
        group->addAction(a);
        QObject::connect(a, &QAction::triggered, [direction, up] { direction(up); });
    }
}
