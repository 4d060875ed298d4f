// The folder tree's control: the store's folder-tree rows as tree items with
// HTML captions, emphasis, the two count columns and the numbered icons.
#pragma once
#include <QTreeWidget>
#include <memory>
#include <unordered_map>

class IFolderTreeRow;
class TSkin;
class TtwMailboxes;

class TFolderTreeView : public QTreeWidget {
public:
    explicit TFolderTreeView(const TSkin& skin, QWidget* parent = nullptr);
    ~TFolderTreeView() override;

    // The invisible row above the top level.
    IFolderTreeRow* RootRow() const;
    // Rows for every mailbox of the level and below under parent, captions built.
    void AttachLevel(TtwMailboxes& level, IFolderTreeRow* parent);
    IFolderTreeRow* RowOf(QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOf(const IFolderTreeRow* row) const;
    // "Show Total Messages" and "Show Unread Messages".
    void ShowCountColumns(bool total, bool unread);

    const TSkin& Skin() const { return FSkin; }

private:
    class TRow;
    friend class TRow;
    TRow* AddRow(QTreeWidgetItem* item);
    void ForgetRows(QTreeWidgetItem* item);

    const TSkin& FSkin;
    std::unique_ptr<TRow> FRoot;
    std::unordered_map<QTreeWidgetItem*, std::unique_ptr<TRow>> FRows;
};
