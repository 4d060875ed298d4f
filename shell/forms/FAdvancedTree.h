// The "Advanced" page of the options dialog: option rows under bold group
// rows, a collapsed group telling how many rows it holds; a check box per
// switch and a number editor (1 to 999) per number row.
#pragma once
#include "shell/CAdvancedOptions.h"

#include <QTreeWidget>

class TAdvancedTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TAdvancedTree(QWidget* parent = nullptr);

    // LoadAdvanced: every group collapsed except the first, which is selected.
    void Load(const QList<TAdvancedRow>& rows);
    // The rows as they stand, for SaveAdvanced.
    QList<TAdvancedRow> Rows() const;
    // The caption a group row shows (bold name, and its count when collapsed).
    QString GroupCaption(int group) const;
    QTreeWidgetItem* OptionItem(int id) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void UpdateGroupCaption(QTreeWidgetItem* group);
    void ItemClicked(QTreeWidgetItem* item, int column);

    QTreeWidgetItem* FPressedSelected = nullptr;
};
