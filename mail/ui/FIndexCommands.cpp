// The message list's own commands: next unread, the selected messages as clipboard text and back, and the
// status strip's texts.
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CListCommands.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMessageListHost.h"
#include "foundation/FtwCommon.h"
#include "shell/IClock.h"

#include <QBuffer>

// Carries out list commands on the selection or the shown folder, and supplies the status strip's
// texts. Messages leave as text through SelectedMessagesText and come back through PasteMessages,
// which parses each piece and stores it in the shown folder. Opening, moving and copying are
// handed to the host.
void TFrmIndex::DisplayNextUnread()
{
    if (!CurrentMailbox)
        return;
    // The search starts from the first selected row, so with nothing selected or no unread entry
    // found the selection stays as it is.
    TIndexItem* first = GetFirstSelected(false);
    TIndexItem* next = first ? GetNextVisibleUnread(first) : nullptr;
    TIndexRow* row = next ? GetTreeItem(next) : nullptr;
    if (!row)
        return;
    SelectOnly(row);
    Model().Repaint();
    FHost->DisplayOrEditMessage(next, true, false);
}

QString TFrmIndex::SelectedMessagesText()
{
    QList<QByteArrayList> messages;
    for (TIndexItem* item : SelectedItems()) {
        TtwMailbox* box = MailboxOf(item);
        if (!box)
            continue;
        QByteArrayList lines;
        box->LoadMessageLines(item, lines);
        messages << lines;
    }
    return MessagesClipboardText(messages);
}

int TFrmIndex::PasteMessages(const QString& text)
{
    if (!CurrentMailbox || !FLocalTree)
        return 0;
    int added = 0;
    BeginUpdate();
    // A copy by value, since QBuffer works on a pointer to a changeable array that must live as
    // long as the buffer.
    for (QByteArray raw : SplitClipboardMessages(text)) {
        QBuffer buffer(&raw);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(buffer);
        if (AddMessageToMailbox(*FLocalTree, message, CurrentMailbox->RelativePath(), false, false))
            ++added;
    }
    EndUpdate();
    if (added == 0)
        FHost->ShowHintBalloon(QStringLiteral("No messages found in the clipboard."), 1);
    return added;
}

QString TFrmIndex::SetMessageAge(const TIndexItem* item) const
{
    return item ? MessageAgeText(FClock->Now(), item->GetLocalDate()) : QString();
}

QString TFrmIndex::SetSenderTotal(const TIndexItem* item) const
{
    if (!item || ItemList.isEmpty())
        return {};
    const QString address = ExtractEmailAddress(item->From);
    // Counts over ItemList rather than the rows, so entries hidden by the focus filter count too,
    // while deleted ones don't.
    int count = 0;
    for (const TIndexItem* other : ItemList)
        count += !other->Deleted && other->From.contains(address, Qt::CaseInsensitive);
    return SenderTotalText(count, address);
}

void TFrmIndex::MoveMenuClick(const QString& path)
{
    // With nothing selected the folder isn't even looked up; a path that finds no folder moves
    // nothing.
    if (TtwMailbox* target = SelectedCount() > 0 ? Host().GetMailbox(path) : nullptr)
        Host().MoveSelected(target);
}

void TFrmIndex::CopyMenuClick(const QString& path)
{
    if (TtwMailbox* target = SelectedCount() > 0 ? Host().GetMailbox(path) : nullptr)
        Host().CopySelected(target);
}
