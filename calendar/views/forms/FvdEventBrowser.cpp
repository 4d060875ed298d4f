/*
 * Shows a collection of calendars as a sorted tree and opens editors from it. Rebuild makes a node
 * for each calendar, group nodes below it and event nodes below those, with the model objects
 * attached as plain pointers under two item roles. The delegate and the mouse handlers read those
 * pointers back to paint an event or pick what to edit. The dialog component creates the form and
 * hands it the collection and the handlers before it opens.
 */
#include "calendar/views/forms/FvdEventBrowser.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/forms/FvdApptPainter.h"
#include "shell/forms/FSkinColours.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

enum TNodeRole { kResourceRole = Qt::UserRole, kEventRole };

// Event nodes are drawn by the items' own painter; the other nodes by the style.
class TEventNodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A node without this role yields a null pointer, which is how calendar and group nodes
        // fall through to the style.
        auto* event = static_cast<TvdCustomEvent*>(index.data(kEventRole).value<void*>());
        if (!event) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool focused = option.state & QStyle::State_HasFocus;
        painter->fillRect(option.rect, ToQColor(focused ? clHighlightText : clWindow));
        painter->save();
        if (auto* appointment = dynamic_cast<TvdAppointment*>(event)) {
            PaintContent(*appointment, *painter, option.rect, false, false, true, -1);
        } else {
            const QString mark = event->Complete() ? QStringLiteral("\u2611 ") : QStringLiteral("\u2610 ");
            painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter, mark + event->Subject());
        }
        painter->restore();
    }
};

QTreeWidgetItem* AddEventNode(QTreeWidgetItem* parent, TvdCustomEvent* event)
{
    auto* node = new QTreeWidgetItem(parent, {event->Subject()});
    // Stored as void* from exactly TvdCustomEvent*, since EventOf and the delegate cast back to
    // that type. The node does not own the event, so the event must outlive it.
    node->setData(0, kEventRole, QVariant::fromValue(static_cast<void*>(event)));
    return node;
}

} // namespace

TvdEventTreeView::TvdEventTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("vdEventTreeView1"));
    setHeaderHidden(true);
    setIndentation(19);
    setEditTriggers(NoEditTriggers);
    setAllColumnsShowFocus(true);
    setItemDelegate(new TEventNodeDelegate(this));
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    // A double click is taken for opening editors, so it must not fold the node as well.
    setExpandsOnDoubleClick(false);
}

TvdCustomEvent* TvdEventTreeView::EventOf(const QTreeWidgetItem* node)
{
    return node ? static_cast<TvdCustomEvent*>(node->data(0, kEventRole).value<void*>()) : nullptr;
}

void TvdEventTreeView::SetResources(TvdCustomResources* resources)
{
    if (resources == FResources)
        return;
    FResources = resources;
    Rebuild();
}

void TvdEventTreeView::Rebuild()
{
    if (!FResources)
        return;
    clear();
    for (int i = 0; i < FResources->Count(); ++i) {
        TvdResource* resource = FResources->GetItem(i);
        auto* top = new QTreeWidgetItem(this, {resource->Caption()});
        top->setData(0, kResourceRole, QVariant::fromValue(static_cast<void*>(resource)));
        // A calendar without appointments gets no group node for them, and the same goes for tasks
        // below; with three appointments the group reads "Appointments (3)".
        if (TvdCustomEvents* items = resource->Appointments; items && items->Count() > 0) {
            auto* node = new QTreeWidgetItem(top, {QStringLiteral("Appointments (%1)").arg(items->Count())});
            for (int k = 0; k < items->Count(); ++k)
                AddEventNode(node, items->GetItem(k));
        }
        if (TvdCustomEvents* items = resource->Tasks; items && items->Count() > 0) {
            auto* node = new QTreeWidgetItem(top, {QStringLiteral("Tasks")});
            for (int k = 0; k < items->Count(); ++k)
                AddEventNode(node, items->GetItem(k));
        }
    }
    expandAll();
    // The first calendar of the collection, which need not be the top node, as the tree sorts by
    // caption.
    FCurrent = FResources->Count() > 0 ? FResources->GetItem(0) : nullptr;
}

void TvdEventTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    QTreeWidgetItem* node = currentItem();
    // Only top nodes carry a resource, so clicking an event or a group clears the current
    // calendar.
    FCurrent = node && !node->parent() ? static_cast<TvdResource*>(node->data(0, kResourceRole).value<void*>())
                                       : nullptr;
}

void TvdEventTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    QTreeWidgetItem* node = currentItem();
    // EventOf gives null when there is no node, so childCount is reached only with a valid one.
    if (TvdCustomEvent* item = EventOf(node); item && node->childCount() == 0) {
        FLastEvent = item;
        item->Edit();
        // The delegate draws from the event itself; this text keeps the sort order in step with a
        // changed subject.
        node->setText(0, item->Subject());
    }
    // Reached for event nodes too, but the release of the first click has already set FCurrent to
    // null for them, so only a calendar node goes on to its editor. It has to stay last, because
    // Rebuild deletes the nodes, this one included.
    OpenResourceEditor();
}

void TvdEventTreeView::OpenResourceEditor()
{
    // The rebuild also sets the current calendar back to the first of the collection.
    if (FCurrent && CalendarDialogs().EditResource(*FCurrent))
        Rebuild();
}

// ---- the form

TvdFrmEventBrowser::TvdFrmEventBrowser(QWidget* parent)
    : QDialog(parent), vdEventTreeView1(new TvdEventTreeView(this)), btnResourceEditor(new QPushButton(this)),
      BitBtn1(new QPushButton(this))
{
    setWindowTitle(QStringLiteral("Event Browser"));
    resize(587, 487);
    btnResourceEditor->setText(QStringLiteral("Resource Editor..."));
    BitBtn1->setText(QStringLiteral("&Close"));
    auto* bar = new QToolBar(this);
    bar->addWidget(btnResourceEditor);
    bar->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(vdEventTreeView1, 1);
    connect(btnResourceEditor, &QPushButton::clicked, this, [this] { vdEventTreeView1->OpenResourceEditor(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TvdFrmEventBrowser::btnFindClick()
{
    if (OnFind)
        OnFind(this, vdEventTreeView1);
}

void TvdFrmEventBrowser::btnSortClick()
{
    if (OnSort)
        OnSort(this, vdEventTreeView1);
}

void TvdFrmEventBrowser::btnFilterClick()
{
    if (OnFilter)
        OnFilter(this, vdEventTreeView1);
}

// ---- the component

TvdEventBrowserDialog::TvdEventBrowserDialog(QWidget* owner) : TvdCustomDialog(owner)
{
    // The same 587 by 487 that the form's constructor sets.
    Height = 487;
    Width = 587;
}

bool TvdEventBrowserDialog::Execute()
{
    return ShowForm(true, false);
}

std::unique_ptr<QDialog> TvdEventBrowserDialog::CreateForm(QWidget* owner)
{
    return std::make_unique<TvdFrmEventBrowser>(owner);
}

void TvdEventBrowserDialog::DoBeforeDialogOpen()
{
    // The cast holds because CreateForm makes exactly this form type; a change there must be
    // matched here.
    auto* form = static_cast<TvdFrmEventBrowser*>(Form());
    form->OnFilter = OnFilter;
    form->OnSort = OnSort;
    form->OnFind = OnFind;
    form->vdEventTreeView1->SetResources(Resources);
    TvdCustomDialog::DoBeforeDialogOpen();
}
