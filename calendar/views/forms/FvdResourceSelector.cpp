/*
 * Lets the user split resources between a hidden and an in-view list, by buttons, double clicks or
 * dragging, and then applies the result to a day view. The dialog form only moves lines about and
 * does not touch the model. The component around it fills both lists from the model before the
 * dialog opens and reads the in-view list back afterwards. Each line carries a pointer to its
 * resource, so the resources must stay alive while the lines are in use.
 */
#include "calendar/views/forms/FvdResourceSelector.h"

#include "calendar/model/CvdResources.h"
#include "calendar/model/forms/FvdControls.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDayViewControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

namespace {

QListWidget* MakeList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

QPushButton* MakeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

TvdResource* ResourceOf(const QListWidgetItem* item)
{
    // Reverses AddResource: the pointer was stored as void pointer and has to be read as the same
    // type. Lines added in any other way would give null here.
    return static_cast<TvdResource*>(item->data(Qt::UserRole).value<void*>());
}

void AddResource(QListWidget* list, TvdResource* resource)
{
    auto* item = new QListWidgetItem(resource->Caption(), list);
    // The pointer has to travel with the line when it changes lists, because DoAfterExecute
    // follows it to get the caption.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(resource)));
}

} // namespace

TfrmResourceSelector::TfrmResourceSelector(QWidget* parent)
    : TfrmBaseDialog(parent), lbxResources(MakeList(Bevel, "lbxResources")),
      lbxVisibleResources(MakeList(Bevel, "lbxVisibleResources")), lblResources(new QLabel(Bevel)),
      lblVisibleResources(new QLabel(Bevel)), btnMoveRight(MakeButton(Bevel, "btnMoveRight")),
      btnMoveAll(MakeButton(Bevel, "btnMoveAll")), btnMoveLeft(MakeButton(Bevel, "btnMoveLeft")),
      btnMoveUp1(MakeButton(Bevel, "btnMoveUp1")), btnMoveDown1(MakeButton(Bevel, "btnMoveDown1")),
      btnMoveUP2(MakeButton(Bevel, "btnMoveUP2")), btnMoveDown2(MakeButton(Bevel, "btnMoveDown2")),
      ckbSorted(new QCheckBox(Bevel))
{
    setWindowTitle(QStringLiteral("Resource Selector"));
    auto* grid = new QGridLayout(Bevel);
    grid->addWidget(lblResources, 0, 0);
    grid->addWidget(lbxResources, 1, 0, 5, 1);
    grid->addWidget(btnMoveUp1, 6, 0);
    grid->addWidget(btnMoveDown1, 7, 0);
    grid->addWidget(btnMoveRight, 2, 1);
    grid->addWidget(btnMoveAll, 3, 1);
    grid->addWidget(btnMoveLeft, 4, 1);
    grid->addWidget(lblVisibleResources, 0, 2);
    grid->addWidget(lbxVisibleResources, 1, 2, 5, 1);
    grid->addWidget(btnMoveUP2, 6, 2);
    grid->addWidget(btnMoveDown2, 7, 2);
    grid->addWidget(ckbSorted, 8, 0, 1, 3);
    connect(btnMoveRight, &QPushButton::clicked, this, [this] { MoveRight(); });
    connect(btnMoveAll, &QPushButton::clicked, this, [this] { MoveAll(); });
    connect(btnMoveLeft, &QPushButton::clicked, this, [this] { MoveLeft(); });
    connect(btnMoveUp1, &QPushButton::clicked, this, [this] { MoveListItem(lbxResources, -1); });
    connect(btnMoveDown1, &QPushButton::clicked, this, [this] { MoveListItem(lbxResources, 1); });
    connect(btnMoveUP2, &QPushButton::clicked, this, [this] { MoveListItem(lbxVisibleResources, -1); });
    connect(btnMoveDown2, &QPushButton::clicked, this, [this] { MoveListItem(lbxVisibleResources, 1); });
    connect(ckbSorted, &QCheckBox::clicked, this, [this] { SortedClick(); });
    connect(lbxResources, &QListWidget::itemDoubleClicked, this, [this] { MoveRight(); });
    connect(lbxVisibleResources, &QListWidget::itemDoubleClicked, this, [this] { MoveLeft(); });
    for (QListWidget* list : {lbxResources, lbxVisibleResources}) {
        // A list widget receives its mouse events on the viewport, so a filter on the list itself
        // would miss the moves that start a drag.
        list->viewport()->installEventFilter(this);
        // Makes this form the handler for drops on either list; the destructor must undo both
        // registrations.
        TvdDragManager::Instance().RegisterTarget(list, this);
    }
    FormCreate();
}

TfrmResourceSelector::~TfrmResourceSelector()
{
    // A drag in progress names this form as its handler and one of the lists as its source, so it
    // is ended first. The lists are still alive at this point, as Qt deletes child widgets only
    // later, in the base destructor.
    TvdDragManager::Instance().CancelDrag();
    TvdDragManager::Instance().UnregisterTarget(lbxResources);
    TvdDragManager::Instance().UnregisterTarget(lbxVisibleResources);
}

void TfrmResourceSelector::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    btnMoveRight->setText(QStringLiteral("Move ->"));
    btnMoveLeft->setText(QStringLiteral("<- Move"));
    btnMoveAll->setText(QStringLiteral("Move All ->>"));
    btnMoveUp1->setText(QStringLiteral("Move Up"));
    btnMoveUP2->setText(QStringLiteral("Move Up"));
    btnMoveDown1->setText(QStringLiteral("Move Down"));
    btnMoveDown2->setText(QStringLiteral("Move Down"));
    ckbSorted->setText(QStringLiteral("Sorted"));
    lblResources->setText(QStringLiteral("Hidden Resources"));
    lblVisibleResources->setText(QStringLiteral("Resources In View"));
}

void TfrmResourceSelector::MoveRight()
{
    MoveSelectedItems(lbxResources, lbxVisibleResources);
}

void TfrmResourceSelector::MoveAll()
{
    // Moving works on the selection, so moving everything means selecting everything first.
    SelectAllListItems(lbxResources);
    MoveRight();
}

void TfrmResourceSelector::MoveLeft()
{
    // A lone line stays in view: with a count of 1 the test fails and nothing moves. Double clicks
    // and drops come through here too and follow the same rule.
    if (lbxVisibleResources->count() > 1)
        MoveSelectedItems(lbxVisibleResources, lbxResources);
}

void TfrmResourceSelector::SortedClick()
{
    for (QListWidget* list : {lbxResources, lbxVisibleResources}) {
        // The setting governs where later lines are inserted, while sortItems orders those already
        // present. Unchecking the box leaves the lines in the order they have.
        list->setSortingEnabled(ckbSorted->isChecked());
        if (ckbSorted->isChecked())
            list->sortItems();
    }
}

// The lists drag their selected entries to each other (their automatic dragging).
bool TfrmResourceSelector::eventFilter(QObject* watched, QEvent* event)
{
    // Moves are left alone once a drag is running, so one gesture cannot start a second drag.
    if (event->type() == QEvent::MouseMove && !TvdDragManager::Instance().Dragging()) {
        auto* move = static_cast<QMouseEvent*>(event);
        // The filter sits on the viewports, whose parent is the list; the cast depends on that, so
        // do not install it on other widgets.
        auto* list = static_cast<QListWidget*>(watched->parent());
        if ((move->buttons() & Qt::LeftButton) && !list->selectedItems().isEmpty()) {
            TvdDragStart start;
            start.Source = list;
            start.Handler = this;
            start.Multi = list->selectedItems().size() > 1;
            // The event's own position is relative to the viewport, so the point goes through
            // global coordinates to become relative to the list.
            TvdDragManager::Instance().BeginDrag(start, list->mapFromGlobal(move->globalPosition().toPoint()));
            // Consuming the move keeps the list from also stretching its selection under the
            // mouse.
            return true;
        }
    }
    return TfrmBaseDialog::eventFilter(watched, event);
}

void TfrmResourceSelector::DragOver(QObject*, int, int, TDragState, bool& accept)
{
    // Accepts any source over either list; DragDrop sorts out which pairs have an effect.
    accept = true;
}

void TfrmResourceSelector::DragDrop(QObject* source, int, int)
{
    // Only a drop from one list on the other moves lines. A drop on the list it came from, or from
    // a foreign source, does nothing.
    if (source == lbxResources && TvdDragManager::Instance().Target() == lbxVisibleResources)
        MoveRight();
    else if (source == lbxVisibleResources && TvdDragManager::Instance().Target() == lbxResources)
        MoveLeft();
}

// ---- the component

TvdResourceSelectorDialog::TvdResourceSelectorDialog(QWidget* owner) : TvdCustomDialog(owner)
{
    Caption = QStringLiteral("Resource Selector");
    Height = 485;
    Width = 610;
}

void TvdResourceSelectorDialog::SetCalendarManager(TvdCalendarManager* manager)
{
    FManager = manager;
    // The view is read from the manager at this moment, and a null manager clears it. Without a
    // view the dialog opens with empty lists and applies nothing.
    DayViewControl = manager ? manager->DayViewControl() : nullptr;
}

std::unique_ptr<QDialog> TvdResourceSelectorDialog::CreateForm(QWidget* owner)
{
    return std::make_unique<TfrmResourceSelector>(owner);
}

TfrmResourceSelector* TvdResourceSelectorDialog::SelectorForm() const
{
    // The cast holds because CreateForm makes a TfrmResourceSelector; a change there must be
    // matched here.
    return static_cast<TfrmResourceSelector*>(Form());
}

void TvdResourceSelectorDialog::DoBeforeDialogOpen()
{
    TfrmResourceSelector* form = SelectorForm();
    form->LoadCaptions();
    if (TvdDayViewControl* control = DayViewControl) {
        TvdDayViewControlModel& model = control->Model();
        // Lines are appended without clearing, so the form is expected to arrive with empty lists.
        for (TvdResource* resource : model.HiddenResources())
            AddResource(form->lbxResources, resource);
        for (TvdResource* resource : model.InView())
            AddResource(form->lbxVisibleResources, resource);
        // Setting the box in code does not raise clicked, so SortedClick does not run and the
        // lines keep the model's order until the user clicks it.
        form->ckbSorted->setChecked(model.InViewSorted());
    }
    TvdCustomDialog::DoBeforeDialogOpen();
}

void TvdResourceSelectorDialog::DoAfterExecute()
{
    TfrmResourceSelector* form = SelectorForm();
    if (TvdDayViewControl* control = DayViewControl) {
        QStringList captions;
        // The captions go to the model from top to bottom, so moving lines up or down changes the
        // order it is given.
        for (int i = 0; i < form->lbxVisibleResources->count(); ++i)
            captions.append(ResourceOf(form->lbxVisibleResources->item(i))->Caption());
        control->Model().SetVisibleResources(captions, form->ckbSorted->isChecked(), false, false);
    }
    TvdCustomDialog::DoAfterExecute();
}
