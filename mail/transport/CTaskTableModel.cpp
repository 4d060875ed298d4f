/*
 * Presents the task registry's live rows to a Qt view without keeping a copy: row counts and cell
 * values are read from the registry at each call. The registry's change callback resets the model,
 * which makes attached views ask for everything again.
 */
#include "mail/transport/CTaskTableModel.h"

#include "mail/transport/FError.h"

#include <algorithm>

TTaskTableModel::TTaskTableModel(TFrmErrors& tasks, QObject* parent) : QAbstractTableModel(parent), FTasks(tasks)
{
    // A full reset drops the view's selection and current index along with the old rows.
    FTasks.OnRowsChanged = [this] {
        beginResetModel();
        endResetModel();
    };
}

int TTaskTableModel::rowCount(const QModelIndex& parent) const
{
    // With no live row the grid still shows one empty body row.
    return parent.isValid() ? 0 : std::max(1, int(FTasks.LiveRows().size()));
}

int TTaskTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TTaskTableModel::data(const QModelIndex& index, int role) const
{
    const auto rows = FTasks.LiveRows();
    // Also catches the placeholder: with no live rows, row 0 is not below size 0, so its cells
    // come out empty.
    if (!index.isValid() || index.row() >= int(rows.size()))
        return {};
    const TTask& task = *rows[size_t(index.row())];
    // The bare number, for a delegate that draws the bar; the display role gives the same value as
    // text, such as "40%".
    if (role == Qt::UserRole && index.column() == ColProgress)
        return task.Percent;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColCaption:
        return task.Caption;
    case ColProgress:
        return QString(QString::number(task.Percent) + u'%');
    case ColStatus:
        return task.Status;
    default:
        return {};
    }
}

QVariant TTaskTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColCaption:
        return QStringLiteral("Online task");
    case ColProgress:
        return QStringLiteral("Progress");
    case ColStatus:
        return QStringLiteral("Current status");
    default:
        return {};
    }
}
