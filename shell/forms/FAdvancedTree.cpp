/*
 * Shows a flat list of option rows as a two-column tree, with captions on the left and numbers on
 * the right, and reads it back with the user's changes. Load() builds groups and options, and
 * Rows() walks the tree to make the list again. Group captions live in label widgets that are
 * rewritten whenever a group opens or closes. Editing is started by hand: mousePressEvent() notes
 * whether the pressed row was already current, and ItemClicked() opens the number editor if it
 * was.
 */
#include "shell/forms/FAdvancedTree.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>

namespace {

constexpr int kIdRole = Qt::UserRole;
// Holds a group's bare name, since its label shows text composed from the name, the state and the
// child count.
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kValueColumn = 1;

// The number editor of a number row.
class TNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QSpinBox(parent);
        editor->setObjectName(QStringLiteral("AdvancedNumberEditor"));
        editor->setRange(kAdvancedNumberMin, kAdvancedNumberMax);
        editor->setFrame(false);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Text that is not a number converts to 0, and the spin box then limits the value to its
        // range.
        static_cast<QSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toString().toInt());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* spin = static_cast<QSpinBox*>(editor);
        // Typed digits may not have been taken over yet; without this, value() could return the
        // number from before the typing.
        spin->interpretText();
        model->setData(index, QString::number(spin->value()), Qt::EditRole);
    }
};

QString RowText(const QString& caption) { return QString(caption).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

} // namespace

TAdvancedTree::TAdvancedTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeAdv"));
    setColumnCount(2);
    setHeaderHidden(true);
    setUniformRowHeights(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(true);
    // The view never opens an editor by itself; ItemClicked() decides when.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(kValueColumn, QHeaderView::Fixed);
    header()->resizeSection(kValueColumn, 60);
    setItemDelegateForColumn(kValueColumn, new TNumberDelegate(this));
    connect(this, &QTreeWidget::itemExpanded, this, &TAdvancedTree::UpdateGroupCaption);
    connect(this, &QTreeWidget::itemCollapsed, this, &TAdvancedTree::UpdateGroupCaption);
    connect(this, &QTreeWidget::itemClicked, this, &TAdvancedTree::ItemClicked);
}

// Order matters: options belong to the group row before them. Rows() treats top-level items as
// groups, so the list should start with one.
void TAdvancedTree::Load(const QList<TAdvancedRow>& rows)
{
    setUpdatesEnabled(false);
    clear();
    QTreeWidgetItem* group = nullptr;
    for (const TAdvancedRow& row : rows) {
        if (row.Kind == TAdvancedKind::Group) {
            group = new QTreeWidgetItem(this);
            // Groups carry id 0, which ItemClicked() refuses to edit; option ids must therefore be
            // above 0 to be editable.
            group->setData(0, kIdRole, 0);
            group->setData(0, kNameRole, row.Caption);
            group->setFirstColumnSpanned(true);
            // Left blank here, because the caption needs the number of children, which is known
            // only after the loop.
            setItemWidget(group, 0, new QLabel(this));
            continue;
        }
        auto* item = new QTreeWidgetItem(group ? group : invisibleRootItem());
        item->setText(0, RowText(row.Caption));
        item->setData(0, kIdRole, row.Id);
        if (row.Kind == TAdvancedKind::Switch) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            item->setText(kValueColumn, row.Text);
        }
    }
    for (int i = 0; i < topLevelItemCount(); ++i) {
        topLevelItem(i)->setExpanded(i == 0);
        // Called directly because collapsing a group that is already collapsed sends no signal,
        // and its label would stay blank.
        UpdateGroupCaption(topLevelItem(i));
    }
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
    setUpdatesEnabled(true);
}

QList<TAdvancedRow> TAdvancedTree::Rows() const
{
    QList<TAdvancedRow> rows;
    for (int g = 0; g < topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = topLevelItem(g);
        // The name comes from the stored role and not from the label, so the composed caption
        // never gets into the result. Groups are written with level 0 and their options with level
        // 1: a group of two options gives three rows.
        rows.append({0, TAdvancedKind::Group, group->data(0, kNameRole).toString(), false, {}, 0});
        for (int r = 0; r < group->childCount(); ++r) {
            const QTreeWidgetItem* item = group->child(r);
            const bool isSwitch = item->flags() & Qt::ItemIsUserCheckable;
            rows.append({item->data(0, kIdRole).toInt(), isSwitch ? TAdvancedKind::Switch : TAdvancedKind::Number,
                         item->text(0), item->checkState(0) == Qt::Checked, item->text(kValueColumn), 1});
        }
    }
    return rows;
}

QString TAdvancedTree::GroupCaption(int group) const
{
    auto* label = qobject_cast<QLabel*>(itemWidget(topLevelItem(group), 0));
    return label ? label->text() : QString();
}

// Searches the children of every group and returns the first match, or null for an unknown id;
// group rows themselves are not compared.
QTreeWidgetItem* TAdvancedTree::OptionItem(int id) const
{
    for (int g = 0; g < topLevelItemCount(); ++g)
        for (int r = 0; r < topLevelItem(g)->childCount(); ++r)
            if (topLevelItem(g)->child(r)->data(0, kIdRole).toInt() == id)
                return topLevelItem(g)->child(r);
    return nullptr;
}

void TAdvancedTree::UpdateGroupCaption(QTreeWidgetItem* group)
{
    // Rows without children have no count to show and are left as they are.
    if (group->childCount() == 0)
        return;
    if (auto* label = qobject_cast<QLabel*>(itemWidget(group, 0)))
        label->setText(AdvancedGroupCaption(group->data(0, kNameRole).toString(), !group->isExpanded(),
                                            group->childCount()));
}

void TAdvancedTree::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // Must be read before the base class handles the press, which moves the current item;
    // afterwards every pressed row would look as if it had been selected already.
    FPressedSelected = item && item == currentItem() ? item : nullptr;
    // A press anywhere on a group row toggles it; on its arrow too.
    if (item && item->childCount() > 0) {
        setCurrentItem(item);
        item->setExpanded(!item->isExpanded());
        // The base class is skipped because its own handling of the arrow could toggle the group
        // straight back; that is why the current item is set by hand above.
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// The first click on a row only selects it, as FPressedSelected is null then or, on a group, has
// id 0. The next click opens the value column, whichever column was hit.
void TAdvancedTree::ItemClicked(QTreeWidgetItem* item, int)
{
    // A second click on the selected row edits it.
    if (item == FPressedSelected && item->data(0, kIdRole).toInt() > 0 && (item->flags() & Qt::ItemIsEditable))
        editItem(item, kValueColumn);
}
