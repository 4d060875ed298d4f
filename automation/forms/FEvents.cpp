/*
 * Edits automation events in a modal window, working on FEvents while the caller's list, reached
 * through FController, stays as it was until OK. Each tree row carries a pointer to its event, so
 * the handlers go from row to event, change the event, redraw that row through AddToTree and set
 * FChanged. The side bar only moves the combo box, whose text decides which kind InitTree shows.
 * Rows hold bare pointers into FEvents, so a row must go before its event does.
 */
#include "automation/forms/FEvents.h"

#include "automation/CEventItems.h"
#include "automation/forms/FEditEvent.h"
#include "foundation/FListFillers.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role holding the TtwEvent address as a quintptr; EventOf is its reader and AddToTree
// its writer.
constexpr int kEventRole = Qt::UserRole + 1;
constexpr int kIconSize = 32;

// The side bar: "EVENT01" to "EVENT05", painted; each caption names its kind entry.
struct TSideBarItem {
    const char* Caption;
    const char* Glyph;
    QRgb Colour;
};
// The row number in the side bar is the index into this table. Captions are looked up, once
// translated, inside the combo box entries, so a caption that no entry contains would leave the
// kind unchanged when clicked.
const TSideBarItem kSideBarItems[] = {
    {QT_TR_NOOP("Timed events"), "T", 0x2f6fb5},
    {QT_TR_NOOP("Application starting"), "S", 0x3c9a46},
    {QT_TR_NOOP("Application closing"), "Q", 0xb5452f},
    {QT_TR_NOOP("Adding message"), "A", 0xc08a1e},
    {QT_TR_NOOP("Displaying message"), "D", 0x7a4fb0},
};

QIcon SideBarIcon(const TSideBarItem& item)
{
    QPixmap picture(kIconSize, kIconSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The table colours have no alpha bits; this QColor constructor ignores alpha and gives an
    // opaque colour.
    p.setBrush(QColor(item.Colour));
    p.setPen(Qt::NoPen);
    // A margin of 2 on each side of the 32 pixel picture leaves a 28 by 28 square.
    p.drawRoundedRect(QRectF(2, 2, kIconSize - 4, kIconSize - 4), 6, 6);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(16);
    p.setFont(font);
    p.drawText(picture.rect(), Qt::AlignCenter, QString::fromLatin1(item.Glyph));
    return QIcon(picture);
}

// The item's text is rich text: bold captions and line breaks.
class TRichTextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in two passes: the style draws background, selection and check box, then a
    // QTextDocument draws the markup in the rectangle the style reserves for text.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString html = plain.text;
        // With the text left in, the style would print the raw tags beneath the formatted text.
        plain.text.clear();
        QStyle* style = plain.widget ? plain.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &plain, plain.widget);
        QTextDocument document;
        Document(document, html, plain);
        // The view goes on using this painter for other rows, so the shift to the text rectangle
        // has to be undone.
        painter->save();
        painter->translate(textRect.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = plain.palette;
        // Text without a colour of its own in the markup takes the palette's Text colour, which is
        // how selection and greying reach the document.
        context.palette.setColor(QPalette::Text, TextColour(plain, index));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

    // Measures with the same Document setup as paint, so that the row height fits what is drawn.
    // An ideal width of 200.6 and a height of 30 give 240 by 34.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        QTextDocument document;
        Document(document, plain.text, plain);
        return QSize(int(document.idealWidth()) + 40, int(document.size().height()) + 4);
    }

private:
    static void Document(QTextDocument& document, const QString& html, const QStyleOptionViewItem& option)
    {
        document.setDefaultFont(option.font);
        document.setDocumentMargin(1);
        document.setHtml(html);
    }
    // Selection wins over the row's own brush, so a greyed event stays readable on the highlight;
    // a row without a brush takes the normal text colour.
    static QColor TextColour(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        if (option.state & QStyle::State_Selected)
            return option.palette.color(QPalette::HighlightedText);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        return foreground.isValid() ? foreground.value<QBrush>().color() : option.palette.color(QPalette::Text);
    }
};

} // namespace

// The events list is kept by reference and must outlive the window.
TFrmEvents::TFrmEvents(const TAutomationHost& host, TtwEvents& events, const QStringList& mailboxes, QWidget* parent)
    : QDialog(parent), FHost(host), FController(events), FMailboxes(mailboxes)
{
    setObjectName(QStringLiteral("FrmEvents"));
    setWindowTitle(tr("Events"));
    auto* layout = new QHBoxLayout(this);
    CreateSideBar();
    layout->addWidget(SideBar);
    auto* main = new QVBoxLayout;
    main->addWidget(new QLabel(tr("Show the following events:"), this));
    cbEventKind = new QComboBox(this);
    QStringList kinds;
    FillEventKinds(kinds);
    // Filling the box selects its first entry before any signal is connected, which is why the
    // constructor ends with its own InitTree call.
    cbEventKind->addItems(kinds);
    main->addWidget(cbEventKind);
    EventTree = new QTreeWidget(this);
    EventTree->setHeaderHidden(true);
    EventTree->setRootIsDecorated(false);
    // The view doesn't take ownership of a delegate; the tree is passed as parent so that it gets
    // deleted.
    EventTree->setItemDelegate(new TRichTextDelegate(EventTree));
    EventTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    main->addWidget(EventTree, 1);
    auto* buttons = new QHBoxLayout;
    BtnNew = new QPushButton(tr("&New Event"), this);
    BtnEdit = new QPushButton(tr("&Edit..."), this);
    BtnDelete = new QPushButton(tr("&Delete Event"), this);
    BtnOK = new QPushButton(tr("&OK"), this);
    BtnCancel = new QPushButton(tr("Cancel"), this);
    for (QPushButton* button : {BtnNew, BtnEdit, BtnDelete})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    main->addLayout(buttons);
    layout->addLayout(main, 1);
    resize(640, 420);

    connect(cbEventKind, &QComboBox::currentIndexChanged, this, &TFrmEvents::InitTree);
    connect(SideBar, &QListWidget::currentRowChanged, this, &TFrmEvents::SideBarItemChange);
    connect(EventTree, &QTreeWidget::itemChanged, this, &TFrmEvents::EventTreeItemChecked);
    connect(EventTree, &QTreeWidget::itemSelectionChanged, this, &TFrmEvents::EventTreeItemSelectedChange);
    connect(EventTree, &QTreeWidget::itemDoubleClicked, this, &TFrmEvents::BtnEditClick);
    connect(BtnNew, &QPushButton::clicked, this, &TFrmEvents::BtnNewClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TFrmEvents::BtnEditClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmEvents::BtnDeleteClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmEvents::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    FEvents.Assign(&FController);
    FChanged = false;
    InitTree();
}

void TFrmEvents::CreateSideBar()
{
    SideBar = new QListWidget(this);
    SideBar->setViewMode(QListView::IconMode);
    SideBar->setFlow(QListView::TopToBottom);
    SideBar->setMovement(QListView::Static);
    SideBar->setIconSize(QSize(kIconSize, kIconSize));
    SideBar->setGridSize(QSize(110, 64));
    SideBar->setWordWrap(true);
    SideBar->setFixedWidth(120);
    for (const TSideBarItem& item : kSideBarItems)
        SideBar->addItem(new QListWidgetItem(SideBarIcon(item), tr(item.Caption)));
}

// Lets a throwaway event translate the combo box text into a kind, so the entries from
// FillEventKinds must be names that SetKindByName understands.
TEventKind TFrmEvents::GetCurrentEventKind() const
{
    TtwEvent probe(0);
    probe.SetKindByName(cbEventKind->currentText());
    return probe.Kind;
}

// Gives null for a null item and for one without the role, since a missing value reads as 0. The
// pointer holds as long as FEvents keeps the event.
TtwEvent* TFrmEvents::EventOf(const QTreeWidgetItem* item) const
{
    return item ? reinterpret_cast<TtwEvent*>(item->data(0, kEventRole).value<quintptr>()) : nullptr;
}

// Null means that the event has no row, for instance because another kind is shown.
QTreeWidgetItem* TFrmEvents::ItemOf(const TtwEvent* event) const
{
    for (int i = 0; i < EventTree->topLevelItemCount(); ++i)
        if (EventOf(EventTree->topLevelItem(i)) == event)
            return EventTree->topLevelItem(i);
    return nullptr;
}

void TFrmEvents::InitTree()
{
    // Keeps clearing and filling from reaching the slots; the button state is therefore brought up
    // to date by hand at the end.
    const QSignalBlocker quiet(EventTree);
    EventTree->clear();
    const TEventKind kind = GetCurrentEventKind();
    for (int i = 0; i < FEvents.Count(); ++i)
        if (FEvents.Items(i)->Kind == kind)
            AddToTree(FEvents.Items(i));
    EventTreeItemSelectedChange();
}

// Adds a row for a new event or refreshes the existing one, so callers needn't know which case
// applies.
void TFrmEvents::AddToTree(TtwEvent* event)
{
    // Setting text and check state emits itemChanged, which would lead through
    // EventTreeItemChecked back into this method.
    const QSignalBlocker quiet(EventTree);
    QTreeWidgetItem* item = ItemOf(event);
    if (!item) {
        item = new QTreeWidgetItem(EventTree);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(0, kEventRole, QVariant::fromValue(quintptr(event)));
    }
    item->setText(0, EventItemText(*event, DateTimeUtil::Date()));
    item->setCheckState(0, event->Enabled ? Qt::Checked : Qt::Unchecked);
    // An empty variant removes an earlier grey brush, and TextColour then falls back to the
    // palette.
    if (event->Enabled)
        item->setData(0, Qt::ForegroundRole, QVariant());
    else
        item->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
}

// Deleting an item takes it out of the tree, and deleting null does nothing when the event has no
// row. The event itself stays in FEvents.
void TFrmEvents::RemoveFromTree(TtwEvent* event) { delete ItemOf(event); }

void TFrmEvents::SideBarItemChange(int row)
{
    // Qt reports row -1 when the side bar has no current item.
    if (row < 0 || row >= int(std::size(kSideBarItems)))
        return;
    const QString caption = tr(kSideBarItems[row].Caption);
    for (int i = 0; i < cbEventKind->count(); ++i)
        if (cbEventKind->itemText(i).contains(caption, Qt::CaseInsensitive)) {
            cbEventKind->setCurrentIndex(i);
            break;
        }
    // The combo box signals only on a real change of index; this call also refills the tree when
    // the chosen kind was already showing.
    InitTree();
}

// The event is written only after OK, so a cancelled editor leaves it unchanged.
bool TFrmEvents::EditEvent(TtwEvent& event)
{
    TFrmEditEvent editor(FHost, FMailboxes, this);
    editor.LoadFromEvent(event);
    if (editor.exec() != QDialog::Accepted)
        return false;
    editor.SaveToEvent(event);
    return true;
}

void TFrmEvents::BtnNewClick()
{
    auto event = std::make_unique<TtwEvent>();
    // Set before the editor opens, because LoadFromEvent reads from the event. On Cancel the
    // unique_ptr discards the new event and neither list nor tree sees it.
    event->Kind = GetCurrentEventKind();
    if (!EditEvent(*event))
        return;
    AddToTree(FEvents.Add(std::move(event)));
    FChanged = true;
}

void TFrmEvents::BtnEditClick()
{
    TtwEvent* event = EventOf(EventTree->currentItem());
    if (!event || !EditEvent(*event))
        return;
    AddToTree(event);
    FChanged = true;
}

void TFrmEvents::BtnDeleteClick()
{
    TtwEvent* event = EventOf(EventTree->currentItem());
    if (!event)
        return;
    // The row goes first, while its stored pointer can still be compared with the event.
    RemoveFromTree(event);
    FEvents.Delete(event);
    FChanged = true;
    EventTreeItemSelectedChange();
}

void TFrmEvents::EventTreeItemChecked(QTreeWidgetItem* item)
{
    TtwEvent* event = EventOf(item);
    const bool enabled = item->checkState(0) == Qt::Checked;
    // itemChanged reports every kind of change to an item; only a check state that differs from
    // the event counts as a switch by the user.
    if (!event || event->Enabled == enabled)
        return;
    event->Enabled = enabled;
    AddToTree(event);
    FChanged = true;
}

void TFrmEvents::EventTreeItemSelectedChange()
{
    const bool selected = !EventTree->selectedItems().isEmpty();
    BtnEdit->setEnabled(selected);
    BtnDelete->setEnabled(selected);
}

void TFrmEvents::BtnOKClick()
{
    QString error;
    // Without changes nothing is copied or written. After a failed save the user gets the warning
    // and the window still closes.
    if (FChanged && !SaveEvents(&error))
        QMessageBox::warning(this, windowTitle(), tr("The events could not be saved: %1").arg(error));
    accept();
}

bool TFrmEvents::SaveEvents(QString* error)
{
    // The copy back comes before the file is written, so the running program has the new events
    // even if saving fails.
    FController.Assign(&FEvents);
    return FController.SaveToFile(error);
}
