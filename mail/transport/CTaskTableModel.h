// The live rows of the task registry as a table: job, progress, status; one
// empty row when none is live.
#pragma once
#include <QAbstractTableModel>

class TFrmErrors;

class TTaskTableModel final : public QAbstractTableModel {
public:
    enum TColumn { ColCaption = 0, ColProgress = 1, ColStatus = 2, ColumnCount = 3 };

    // Follows the registry through its OnRowsChanged callback.
    explicit TTaskTableModel(TFrmErrors& tasks, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TFrmErrors& FTasks;
};
