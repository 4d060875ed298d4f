// TFrmAccBar, the "Accounts" side-bar pane: one row per mail account with its
// name and address and the two buttons "Alone" (show only this account's
// messages) and "Check".
#pragma once
#include <QWidget>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TSkin;
class TtwAccount;
class TtwAccounts;

class TFrmAccBar : public QWidget {
public:
    explicit TFrmAccBar(const TSkin& skin, QWidget* parent = nullptr);

    QTreeWidget* AccountTree = nullptr;
    int ButtonWidth = 30;
    TtwAccount* ClickedAccount = nullptr;
    int PaintedRowWidth = 0;

    void RefreshAccounts(TtwAccounts* accounts);
    void UpdateAccountRow(TtwAccount& account);
    int LineHeight() const;
    TtwAccount* AccountOf(const QTreeWidgetItem* item) const;

    // "Check" on an account that is not busy; by default the controller's check.
    std::function<void(const QString& accountName)> OnCheckAccount;
    // "Alone" changed: the message list filters its view.
    std::function<void()> OnViewFilterChanged;
    // A double click: the account editor.
    std::function<void(const QString& accountName)> OnEditAccount;

    void AccountTreeMouseUp(const QPoint& pos);
    void AccountTreeDblClick();
    void PaintRow(QPainter& p, const QRect& rowRect, const TtwAccount& account);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AnyViewFilter() const;

    const TSkin& FSkin;
    TtwAccounts* FAccounts = nullptr;
};
