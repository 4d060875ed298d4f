/*
 * Paints folder tabs itself in place of the style's drawing and decides where drags may land. A
 * tab carries its folder as a bare pointer in the tab data, which painting and the drop checks
 * read back through TabFolder, so a folder has to leave its tab before it is destroyed. The
 * callbacks supply what the bar cannot know: whether a drag holds messages or folders, whether a
 * folder is busy, and what to do with a drop. Unset callbacks count as a no.
 */
#include "shell/forms/FAppTabs.h"

#include "mail/model/CMailbox.h"
#include "shell/CSkin.h"
#include "shell/forms/FtwDrawing.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

TFolderTabBar::TFolderTabBar(const TSkin& skin, QWidget* parent) : QTabBar(parent), FSkin(skin)
{
    setObjectName(QStringLiteral("PC"));
    setAcceptDrops(true);
    setDrawBase(false);
    setExpanding(false);
    setDocumentMode(true);
}

TtwMailbox* TFolderTabBar::TabFolder(int index) const
{
    // An index out of range or a tab without data gives an empty variant, which reads back as
    // null.
    return static_cast<TtwMailbox*>(tabData(index).value<void*>());
}

void TFolderTabBar::SetTabFolder(int index, TtwMailbox* folder)
{
    setTabData(index, QVariant::fromValue<void*>(folder));
}

QSize TFolderTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    size.setHeight(24);
    // DrawTab keeps the caption 8 pixels from the left and 18 from the right for its marks; 28
    // covers those 26.
    size.setWidth(size.width() + 28);
    return size;
}

void TFolderTabBar::paintEvent(QPaintEvent*)
{
    if (MailboxesUpdating && MailboxesUpdating())
        return;
    QPainter p(this);
    for (int i = 0; i < count(); ++i)
        DrawTab(p, i);
}

void TFolderTabBar::DrawTab(QPainter& p, int index) const
{
    const QRect r = tabRect(index);
    const bool active = index == ShownTab();
    TtwMailbox* folder = TabFolder(index);
    const bool newMail = folder && folder->HasNewMail();

    TColor back1 = active ? FSkin.ActiveTabBack1 : FSkin.InactiveTabBack1;
    TColor back2 = active ? FSkin.ActiveTabBack2 : FSkin.InactiveTabBack1;
    if (!active) {
        // Tabs further right differ slightly from their neighbours.
        const int amount = 2 * index;
        // For index 3 the amounts are 6 for back1 and 14 for back2; light colours are shaded and
        // others tinted, so the step shows on either kind.
        back1 = IsLightColor(back1) ? ShadeColor(back1, amount) : TintColor(back1, amount);
        back2 = IsLightColor(back2) ? ShadeColor(back2, amount + 8) : TintColor(back2, amount + 8);
    }
    if (newMail) {
        back1 = MixColors(back1, FSkin.TagBack);
        back2 = MixColors(back2, FSkin.TagBack);
    }
    const QRect upper(r.left(), r.top(), r.width(), r.height() / 2);
    const QRect lower(r.left(), r.top() + r.height() / 2, r.width(), r.height() - r.height() / 2);
    GradientFill(p, upper, TintColor(back1, 12), 8, 0, back1);
    GradientFill(p, lower, back1, 8, 0, back2);
    if (!active)
        GradientFill(p, QRect(r.left(), r.bottom() - 2, r.width(), 3), back2, 3, 0, ShadeColor(back2, 40));
    // The tab right of the shown one gets a shadow on its left edge. Without the first test, a
    // ShownTab of -1 would make tab 0 match, since -1 + 1 is 0.
    if (ShownTab() >= 0 && index == ShownTab() + 1)
        GradientFill(p, QRect(r.left(), r.top(), 4, r.height()), ShadeColor(back1, 40), 4, 1, back1);

    const TColor text = active ? FSkin.ActiveTabText : FSkin.InactiveTabText;
    // Drawn before the caption, so a long caption lies over the big number instead of under it.
    if (newMail) {
        QFont big(QStringLiteral("Tahoma"));
        big.setPixelSize(27);
        big.setBold(true);
        big.setItalic(true);
        p.setFont(big);
        p.setPen(IsDarkColor(back1) ? ToQColor(TintColor(back1, 60)) : QColor(48, 48, 48));
        p.drawText(r.adjusted(0, -6, -6, 0), Qt::AlignRight | Qt::AlignTop, QString::number(folder->NewMailCount));
    }
    p.setFont(font());
    p.setPen(ToQColor(text));
    p.drawText(r.adjusted(8, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft, tabText(index));

    if (active && count() > 1) {
        // The close mark.
        p.setPen(QPen(Qt::black, 1.5));
        const QPoint c(r.right() - 9, r.center().y());
        p.drawLine(c + QPoint(-3, -3), c + QPoint(3, 3));
        p.drawLine(c + QPoint(-3, 3), c + QPoint(3, -3));
    }
    if (folder && folder->Sticky) {
        const QColor pin = active ? QColor(200, 30, 30) : ToQColor(ShadeColor(back1, 60));
        const QPoint at(r.left() + 3, r.top() + 4);
        p.fillRect(QRect(at, QSize(7, 2)), pin);
        p.fillRect(QRect(at + QPoint(2, -2), QSize(2, 6)), pin);
    }
    if (folder && FolderBusy && FolderBusy(folder)) {
        const QColor run = active ? QColor(0, 204, 0) : ToQColor(ShadeColor(back1, 40));
        QPainterPath path;
        const QPointF at(r.left() + 3, r.bottom() - 9);
        path.moveTo(at);
        path.lineTo(at + QPointF(0, 7));
        path.lineTo(at + QPointF(5, 3.5));
        path.closeSubpath();
        p.fillPath(path, run);
    }
}

void TFolderTabBar::SetFolderShown(bool shown)
{
    if (shown == FFolderShown)
        return;
    FFolderShown = shown;
    update();
}

int TFolderTabBar::TabAtDrop(const QPoint& pos) const
{
    return tabAt(QPoint(pos.x(), std::abs(pos.y())));
}

bool TFolderTabBar::AcceptsMessagesAt(int tab) const
{
    TtwMailbox* folder = tab >= 0 ? TabFolder(tab) : nullptr;
    // True also for no tab and for a tab without a folder; for a drop outside the tabs, the tab
    // test in dropEvent then skips the callback.
    return !folder || folder->AcceptsMessages;
}

void TFolderTabBar::ActivateNextTab(bool forward)
{
    const int n = count();
    if (n == 0)
        return;
    int i = currentIndex();
    for (int step = 0; step < n; ++step) {
        // Adding n keeps the remainder from going negative: back from tab 0 of 4 gives (0 - 1 + 4)
        // % 4 = 3. The last of the n steps is the current tab again, so the loop ends even with no
        // other visible.
        i = (i + (forward ? 1 : -1) + n) % n;
        if (isTabVisible(i)) {
            setCurrentIndex(i);
            return;
        }
    }
}

void TFolderTabBar::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if ((IsMessageDrag && IsMessageDrag(data)) || (IsFolderDrag && IsFolderDrag(data)))
        event->acceptProposedAction();
}

void TFolderTabBar::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    const bool messages = IsMessageDrag && IsMessageDrag(data);
    // dragEnterEvent accepts for the whole bar, so the refusal for a single folder is made here;
    // dropEvent does not ask again.
    if (messages && !AcceptsMessagesAt(TabAtDrop(event->position().toPoint())))
        event->ignore();
    else if (messages || (IsFolderDrag && IsFolderDrag(data)))
        event->acceptProposedAction();
}

void TFolderTabBar::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (IsMessageDrag && IsMessageDrag(data)) {
        const int tab = TabAtDrop(event->position().toPoint());
        if (tab >= 0 && OnMessagesDropped)
            OnMessagesDropped(tab, event->modifiers() & Qt::ControlModifier,
                              mapToGlobal(event->position().toPoint()));
    } else if (IsFolderDrag && IsFolderDrag(data) && OnFolderDropped)
        OnFolderDropped(data);
    event->acceptProposedAction();
}
