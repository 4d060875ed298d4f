/*
 * Shows accounts as rows of a flat tree that a delegate paints by hand. RefreshAccounts() rebuilds
 * the rows and UpdateAccountRow() adds, refreshes or removes a single one; each row carries a
 * plain pointer to its account, so accounts must outlive their rows. The buttons are drawn, not
 * widgets: PaintRow() records the row width, and a mouse release is matched against that width to
 * tell name, "Alone" and "Check" apart. The outcome leaves through three callbacks, which the
 * constructor presets and an owner may replace.
 */
#include "shell/forms/FAccBar.h"

#include "mail/model/CAccounts.h"
#include "shell/CAccountBarRows.h"
#include "shell/CSkin.h"
#include "shell/ICommandTargets.h"
#include "shell/IMessageListView.h"
#include "shell/forms/FtwDrawing.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

class TAccountRowDelegate : public QStyledItemDelegate {
public:
    explicit TAccountRowDelegate(TFrmAccBar& bar) : QStyledItemDelegate(&bar), FBar(bar) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The model row serves directly as the top-level index, which holds only while the tree
        // has no nested items.
        QTreeWidgetItem* item = FBar.AccountTree->topLevelItem(index.row());
        if (TtwAccount* account = FBar.AccountOf(item))
            FBar.PaintRow(*p, option.rect, *account);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Two text lines and 12 pixels of padding: a line height of 20 gives rows of 52.
        // PaintRow() places the name and the address by the same LineHeight().
        return QSize(100, FBar.LineHeight() * 2 + 12);
    }

private:
    TFrmAccBar& FBar;
};

} // namespace

TFrmAccBar::TFrmAccBar(const TSkin& skin, QWidget* parent) : QWidget(parent), FSkin(skin)
{
    setObjectName(QStringLiteral("FrmAccBar"));
    setWindowTitle(QStringLiteral("Accounts"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AccountTree = new QTreeWidget(this);
    AccountTree->setObjectName(QStringLiteral("AccountTree"));
    AccountTree->setHeaderHidden(true);
    AccountTree->setRootIsDecorated(false);
    AccountTree->setIndentation(0);
    AccountTree->setItemDelegate(new TAccountRowDelegate(*this));
    // Mouse events of an item view arrive at its viewport, and their positions are then in the
    // coordinates itemAt() expects.
    AccountTree->viewport()->installEventFilter(this);
    AccountTree->setSelectionMode(QAbstractItemView::NoSelection);
    AccountTree->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(AccountTree);
    // The target is looked up at each click, not here, so it may be bound after the pane is made;
    // while none is bound the click does nothing.
    OnCheckAccount = [](const QString& name) {
        if (ICommandTargets* targets = CommandTargets())
            targets->CheckMail(name);
    };
    // The list shows only the accounts marked "Alone"; none marked, every one.
    OnViewFilterChanged = [this] {
        QStringList chosen;
        // FAccounts is null until the first refresh and is tested in the loop condition; the
        // chosen list then stays empty.
        for (int i = 0; FAccounts && i < FAccounts->Count(); ++i)
            if (const TtwAccount* account = FAccounts->Items(i); account->ViewFilter && !account->Removed)
                chosen << account->Name;
        if (IMessageListView* list = MessageListView())
            list->ChooseAccounts(chosen);
    };
    OnEditAccount = [](const QString& name) {
        if (ICommandTargets* targets = CommandTargets())
            targets->EditAccountName(name);
    };
}

int TFrmAccBar::LineHeight() const
{
    // A quarter of the font height is added as spacing, in whole pixels: 16 gives 20, 18 gives 22.
    const int h = AccountTree->fontMetrics().height();
    return h + h / 4;
}

TtwAccount* TFrmAccBar::AccountOf(const QTreeWidgetItem* item) const
{
    // The counterpart of the setData() in UpdateAccountRow(); both must use the same role and the
    // void pointer type, or the lookup yields null.
    return item ? static_cast<TtwAccount*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TFrmAccBar::RefreshAccounts(TtwAccounts* accounts)
{
    FAccounts = accounts;
    AccountTree->setUpdatesEnabled(false);
    AccountTree->clear();
    // The new list may hold other accounts, so a pointer from the old one must not survive for a
    // later double click.
    ClickedAccount = nullptr;
    for (int i = 0; accounts && i < accounts->Count(); ++i) {
        TtwAccount* account = accounts->Items(i);
        // clear() has just deleted the row this pointed to. It is reset before the test below so
        // that accounts without a row don't keep the old pointer.
        account->BarNode = nullptr;
        if (!AccountHasBarRow(*account))
            continue;
        // The "Check" button is filled while the account is busy, so a change of that state needs
        // a repaint.
        account->OnBusyChange = [this](TtwAccount&) { AccountTree->viewport()->update(); };
        UpdateAccountRow(*account);
    }
    AccountTree->setUpdatesEnabled(true);
}

void TFrmAccBar::UpdateAccountRow(TtwAccount& account)
{
    QTreeWidgetItem* row = nullptr;
    // Rows are matched by the account's address, not its name, so a renamed account keeps its row.
    for (int i = 0; i < AccountTree->topLevelItemCount(); ++i)
        if (AccountOf(AccountTree->topLevelItem(i)) == &account) {
            row = AccountTree->topLevelItem(i);
            account.Index = i;
        }
    if (account.Removed) {
        // Deleting an item also takes it out of the tree; with no row found this deletes null,
        // which does nothing.
        delete row;
        account.BarNode = nullptr;
        return;
    }
    if (!row) {
        row = new QTreeWidgetItem(AccountTree);
        // Constructing the item with the tree as parent appends it, so its index is the last one:
        // after three rows it gets 3.
        account.Index = AccountTree->topLevelItemCount() - 1;
    }
    row->setText(0, AccountBarHtml(account));
    // Painting and clicks reach the account through this pointer; the delegate draws from the
    // account, not from the row's text.
    row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(&account));
    account.BarNode = row;
    const int at = AccountTree->indexOfTopLevelItem(row);
    if (account.Index < AccountTree->topLevelItemCount() - 1 && account.Index != at) {
        AccountTree->takeTopLevelItem(at);
        AccountTree->insertTopLevelItem(account.Index, row);
    }
}

bool TFrmAccBar::AnyViewFilter() const
{
    for (int i = 0; i < AccountTree->topLevelItemCount(); ++i)
        if (TtwAccount* a = AccountOf(AccountTree->topLevelItem(i)); a && a->ViewFilter)
            return true;
    return false;
}

void TFrmAccBar::PaintRow(QPainter& p, const QRect& rowRect, const TtwAccount& account)
{
    // The view shares this painter among its rows, so pen, brush and font must be put back at the
    // end.
    p.save();
    // Kept for AccountTreeMouseUp(), which has to locate the buttons in the row as it was drawn.
    PaintedRowWidth = rowRect.width();
    const QRect work = rowRect.adjusted(2, 2, -2, -2);
    // A DialogBack2 of 0 counts as not set and gives way to DialogBack1.
    const QColor pen = ToQColor(BlendColor(FSkin.DialogBack2 ? FSkin.DialogBack2 : FSkin.DialogBack1, 13684944));
    QFont buttonFont = AccountTree->font();
    buttonFont.setPixelSize(10);
    buttonFont.setBold(true);
    const auto drawButton = [&](const QRect& r, bool filled, const QString& caption) {
        p.setPen(QPen(pen, 1));
        p.setBrush(filled ? QBrush(pen) : Qt::NoBrush);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawRoundedRect(r, 5, 5);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(buttonFont);
        p.setPen(filled ? QColor(Qt::white) : pen);
        p.drawText(r, Qt::AlignCenter, caption);
    };
    // Buttons are placed from the right edge. In a row 300 wide starting at 0, "Check" covers x
    // 265 to 294, "Alone" 231 to 260, and text ends at 227. AccountBarHitAt() must agree with this
    // layout, so change them together.
    const QRect check(work.right() - 32, work.top() + 2, 30, work.height() - 4);
    const QRect alone = check.translated(-(check.width() + 4), 0);
    drawButton(check, account.Busy(), QStringLiteral("Check"));
    drawButton(alone, account.ViewFilter, QStringLiteral("Alone"));

    const int textRight = alone.left() - 4;
    const QColor fontColour = AccountTree->palette().color(QPalette::Text);
    QFont nameFont = AccountTree->font();
    nameFont.setBold(false);
    nameFont.setUnderline(&account == ClickedAccount);
    p.setFont(nameFont);
    // Once some row is marked "Alone", the names of the unmarked rows are drawn in the other
    // colour.
    p.setPen(!AnyViewFilter() || account.ViewFilter ? fontColour : ToQColor(9474192));
    const int nameLeft = work.left() + 6;
    QFontMetrics nameMetrics(nameFont);
    // The callback measures with the same font the name is drawn in; other metrics would cut too
    // early or too late.
    const QString name = CutToFit(account.Name, [&](const QString& t) {
        return nameMetrics.horizontalAdvance(t) <= textRight - nameLeft;
    });
    p.drawText(QRect(nameLeft, work.top(), textRight - nameLeft, LineHeight()), Qt::AlignVCenter | Qt::AlignLeft,
               name);

    QFont addressFont = AccountTree->font();
    // One point smaller than the tree's font. A font set in pixels reports -1 here, and the lower
    // bound of 1 keeps the size valid.
    addressFont.setPointSizeF(std::max(1.0, addressFont.pointSizeF() - 1));
    p.setFont(addressFont);
    p.setPen(ToQColor(AddColors(FromQColor(fontColour), 2105376)));
    const int addressLeft = work.left() + 8;
    QFontMetrics addressMetrics(addressFont);
    const QString address = CutToFit(account.Email, [&](const QString& t) {
        return addressMetrics.horizontalAdvance(t) <= textRight - addressLeft;
    });
    p.drawText(QRect(addressLeft, work.top() + LineHeight(), textRight - addressLeft, LineHeight()),
               Qt::AlignVCenter | Qt::AlignLeft, address);
    p.restore();
}

void TFrmAccBar::AccountTreeMouseUp(const QPoint& pos)
{
    // Cleared first, so a double click on empty space after this release finds no account to edit.
    ClickedAccount = nullptr;
    TtwAccount* account = AccountOf(AccountTree->itemAt(pos));
    if (!account)
        return;
    ClickedAccount = account;
    switch (AccountBarHitAt(pos.x(), PaintedRowWidth, ButtonWidth)) {
    case TAccountBarHit::Name:
        break;
    case TAccountBarHit::Alone:
        // Flipped before the callback, because the default handler collects the marks from the
        // accounts. Several accounts can be marked together.
        account->ViewFilter = !account->ViewFilter;
        if (OnViewFilterChanged)
            OnViewFilterChanged();
        break;
    case TAccountBarHit::Check:
        // A busy account ignores the click, so a running check is not requested again.
        if (!account->Busy() && OnCheckAccount)
            OnCheckAccount(account->Name);
        break;
    }
    AccountTree->viewport()->update();
}

void TFrmAccBar::AccountTreeDblClick()
{
    // Qt delivers press and release before the double click, so the first release has already set
    // ClickedAccount.
    if (ClickedAccount && OnEditAccount)
        OnEditAccount(ClickedAccount->Name);
}

bool TFrmAccBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AccountTree->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            AccountTreeMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::MouseButtonDblClick)
            AccountTreeDblClick();
    }
    // Passing the event on leaves the tree's own mouse handling in place.
    return QWidget::eventFilter(watched, event);
}
