/*
 * Lists the diary entries in a two-column tree and keeps it in step with the controller. LoadTree
 * fills it in one go; after that the observer calls add, refresh or delete single rows. Each row
 * holds a raw pointer to its entry, a caption in HTML that the delegate draws, and a hidden key
 * that sets the order. Edits, creations and deletions go to the controller, not to the tree.
 */
#include "calendar/views/forms/FDiaries.h"

#include "calendar/model/CvdClock.h"
#include "calendar/views/CPimController.h"
#include "calendar/views/CtwDiaries.h"
#include "foundation/CHtmlText.h"
#include "foundation/FTavoCommon.h"
#include "foundation/IUiPrompts.h"
#include "shell/CSkin.h"
#include "shell/FMain.h"
#include "shell/forms/FSkinColours.h"

#include <QAbstractTextDocumentLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

TtwDiary* EntryOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<TtwDiary*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Created x 100000 as digits of one width, so the text sort is by date.
QString SortKey(const TtwDiary& entry)
{
    // The zeros matter because the keys are compared as text: 45000.5 gives "0000004500050000",
    // while unpadded a 9 would sort after a 10. Digits past the fifth decimal are cut off.
    return QStringLiteral("%1").arg(qint64(entry.Created * 100000), 16, 10, QLatin1Char('0'));
}

// Draws the caption's HTML.
class THtmlItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        QTextDocument doc;
        doc.setDefaultFont(item.font);
        doc.setHtml(item.text);
        // The style draws the cell without its text from here on; with the text left in, the raw
        // markup would show beneath the formatted caption.
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        painter->save();
        // The document draws from 0,0, so the painter is moved to the cell; save and restore keep
        // that shift from the next cells.
        painter->translate(item.rect.topLeft());
        doc.drawContents(painter, QRectF(0, 0, item.rect.width(), item.rect.height()));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QTextDocument doc;
        doc.setDefaultFont(option.font);
        doc.setHtml(index.data().toString());
        return QSize(int(doc.idealWidth()), int(doc.size().height()));
    }
};

} // namespace

TFrmDiaries::TFrmDiaries(TPimController& pim, const TSkin& skin, QWidget* parent)
    : QWidget(parent), Tree(new QTreeWidget(this)), PopupMenu(new QMenu(this)), FPim(pim)
{
    setObjectName(QStringLiteral("FrmDiaries"));
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setColumnCount(2);
    Tree->setColumnHidden(1, true);
    Tree->setHeaderHidden(true);
    Tree->setRootIsDecorated(false);
    Tree->setFrameShape(QFrame::NoFrame);
    Tree->setItemDelegateForColumn(0, new THtmlItemDelegate(Tree));
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Tree);
    MenuEdit = PopupMenu->addAction(QStringLiteral("Edit Diary Entry..."), this, [this] { EditClick(); });
    MenuNew = PopupMenu->addAction(QStringLiteral("New Diary Entry..."), this, [this] { FPim.NewDiaryItem(); });
    PopupMenu->addSeparator();
    MenuDelete = PopupMenu->addAction(QStringLiteral("Delete Diary Entry"), this, [this] { DeleteClick(); });
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] { EditClick(); });
    connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateMenu();
        PopupMenu->popup(Tree->viewport()->mapToGlobal(at));
    });
    InitSkin(skin);
    FPim.AddObserver(this);
    LoadTree();
}

TFrmDiaries::~TFrmDiaries()
{
    // Without this the controller would keep calling a list that no longer exists.
    FPim.RemoveObserver(this);
}

void TFrmDiaries::InitSkin(const TSkin& skin)
{
    QPalette palette = Tree->palette();
    palette.setColor(QPalette::Base, ToQColor(skin.WndBack));
    palette.setColor(QPalette::Text, ToQColor(skin.WndText));
    Tree->setPalette(palette);
    if (TFrmMain* main = FPim.Main(); main && !main->MessageFont.Name.isEmpty())
        Tree->setFont(QFont(main->MessageFont.Name, main->MessageFont.Size));
}

void TFrmDiaries::LoadTree()
{
    Tree->setUpdatesEnabled(false);
    Tree->clear();
    for (const auto& entry : FPim.Diaries.Items)
        AddItemToIndex(*entry);
    // One sort after the whole fill; AddItemToIndex itself appends without sorting.
    Sort();
    Tree->setUpdatesEnabled(true);
}

void TFrmDiaries::Sort()
{
    Tree->sortItems(1, Qt::AscendingOrder);
}

QString TFrmDiaries::CaptionOf(const TtwDiary& entry, TDateTime now)
{
    const QString date = FormatListDate(true, false, entry.Created, now, QLocale());
    // The title is plain text, so it is escaped before it joins the markup; the two-argument arg()
    // fills both places in one pass, so a title holding "%1" stays as typed.
    const QString title = HtmlEscaped(entry.Title);
    if (entry.Window)
        return QStringLiteral("<font color=\"#666666\"><i><b>%1:</b> %2</i></font>").arg(date, title);
    return QStringLiteral("<font color=\"#666666\"><b>%1:</b></font> %2").arg(date, title);
}

// Finds the row by address alone and does not read the entry; a linear search, null when the entry
// has no row.
QTreeWidgetItem* TFrmDiaries::ItemOf(const TtwDiary* entry) const
{
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        if (EntryOf(Tree->topLevelItem(i)) == entry)
            return Tree->topLevelItem(i);
    return nullptr;
}

void TFrmDiaries::AddItemToIndex(TtwDiary& entry)
{
    auto* item = new QTreeWidgetItem(Tree);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&entry)));
    item->setText(0, CaptionOf(entry, CalendarNow()));
    item->setText(1, SortKey(entry));
}

// Serves new and changed entries alike: a missing row is added, an existing one rewritten. The
// sort follows because Created, and with it the key, may differ.
void TFrmDiaries::UpdateItem(TtwDiary& entry)
{
    QTreeWidgetItem* item = ItemOf(&entry);
    if (!item) {
        AddItemToIndex(entry);
    } else {
        item->setText(0, CaptionOf(entry, CalendarNow()));
        item->setText(1, SortKey(entry));
    }
    Sort();
}

void TFrmDiaries::DiaryRemoved(TtwDiary& entry)
{
    // Deleting an item also takes it out of the tree, and deleting null does nothing, so an
    // unlisted entry needs no check. The row must go before the entry is freed, or its pointer
    // would dangle.
    delete ItemOf(&entry);
}

TtwDiary* TFrmDiaries::SelectedEntry() const
{
    return EntryOf(Tree->currentItem());
}

void TFrmDiaries::EditClick()
{
    if (TtwDiary* entry = SelectedEntry())
        FPim.EditDiary(entry);
    else
        FPim.NewDiaryItem();
}

void TFrmDiaries::DeleteClick()
{
    TtwDiary* entry = SelectedEntry();
    // Anything but Yes, including Cancel, keeps the entry. The row is not touched here;
    // DiaryRemoved takes it out.
    if (!entry
        || UiPrompts().Ask(QStringLiteral("Are you sure you want to delete this diary entry?"),
                           TMessageKind::Confirmation, pbYes | pbNo | pbCancel, pbNo)
               != pbYes)
        return;
    FPim.DeleteDiary(entry);
}

void TFrmDiaries::UpdateMenu()
{
    const bool selected = SelectedEntry() != nullptr;
    MenuEdit->setEnabled(selected);
    MenuDelete->setEnabled(selected);
}
