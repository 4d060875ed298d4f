// The follow-up strip under the page: the user's own drafts, queued and sent
// answers to the shown message; a double click opens one.
#include "mail/ui/forms/FMsg.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageReplies.h"
#include "shell/CInternalCommand.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr int kCommandRole = Qt::UserRole;

} // namespace

void TFrmMsg::BuildFollowupStrip()
{
    TreeFollowup = new QTreeWidget(this);
    TreeFollowup->setObjectName(QStringLiteral("TreeFollowup"));
    TreeFollowup->setHeaderHidden(true);
    TreeFollowup->setRootIsDecorated(false);
    TreeFollowup->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TreeFollowup->hide();
    QObject::connect(TreeFollowup, &QTreeWidget::itemDoubleClicked, this, [this] { TreeFollowupDblClick(); });
}

// The answers of the own message, as rows; the command item with no status
// yet is marked as answered.
void TFrmMsg::ShowFollowups()
{
    TreeFollowup->clear();
    TreeFollowup->hide();
    QStringList replies;
    FindRepliesToMessage(FOwn, &replies);
    const QList<TFollowupRow> rows = FollowupRows(replies);
    if (rows.isEmpty())
        return;
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (const TFollowupRow& row : rows) {
        auto* item = new QTreeWidgetItem(TreeFollowup, {row.Text});
        item->setIcon(0, icon);
        item->setData(0, kCommandRole, row.Command);
    }
    if (FItem && FItem->Flags == 0) {
        if (TtwMailbox* holder = TtwMailbox::Holding(FItem))
            holder->AddEntryFlags(FItem, ifReplied);
        else
            FItem->Flags = ifReplied;
    }
    const int line = TreeFollowup->sizeHintForRow(0);
    TreeFollowup->setFixedHeight(qMin(int(rows.size()), 3) * line + 4);
    TreeFollowup->show();
}

void TFrmMsg::TreeFollowupDblClick()
{
    if (QTreeWidgetItem* item = TreeFollowup->currentItem())
        ExecuteInternalCommand(item->data(0, kCommandRole).toString(), {TCommandSender::TKind::MessageWindow, this});
}
