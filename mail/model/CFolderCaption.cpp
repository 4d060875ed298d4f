// Folder-tree rows of mailboxes and groups: caption, emphasis, count columns
// and icon, rebuilt whenever entries or counters change.
#include "foundation/CTranslate.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CStoreSettings.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/model/IStoreRows.h"
#include "mail/model/ITransferThread.h"

#include <QCoreApplication>
#include <QThread>

namespace {

const QString kGreen = QStringLiteral("#00aa00");
const QString kGrey = QStringLiteral("#808080");
const QString kRed = QStringLiteral("red");
const QString kBlue = QStringLiteral("blue");

QString Annotation(const QString& colour, const QString& text)
{
    // The text is escaped but the font tag stays open, so an annotation goes last: the callers
    // append at most one to a caption.
    return QStringLiteral("<font size=\"-2\" color=\"%1\">").arg(colour) + text.toHtmlEscaped();
}

// False as well when there is no application object, so without one RefreshNode does nothing.
bool OnMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString CountText(int n) { return n > 0 ? QString::number(n) : QStringLiteral("-"); }

// The look is taken by value, as the html prefix is added for this row alone: a mailbox's folder
// row and tab row may differ in it. A null row is passed over, and a negative imageIndex leaves
// the row's icon as it is.
void ApplyLook(IFolderTreeRow* row, TFolderRowLook look, int imageIndex)
{
    if (!row)
        return;
    if (row->ShowsHtml())
        look.Caption = QStringLiteral("<html>") + look.Caption;
    row->SetLook(look);
    if (imageIndex >= 0 && row->ImageIndex() != imageIndex)
        row->SetImageIndex(imageIndex);
}

} // namespace

// The order of the tests decides. Grouping types and user folders with children come before the
// store test, so they keep their open and closed icons wherever they are stored. The store test
// comes before the switch: an mtIn mailbox that is not local gets 10, not 4.
int TtwMailbox::GetImageIndex() const
{
    // The row's own state wins; the Expanded field stands in only while there is no row.
    const bool open = FolderNode ? FolderNode->IsExpanded() : Expanded;
    if (MailboxType == mtOnlineFolders || MailboxType == mtSpecialFolders)
        return open ? 14 : 13;
    if (MailboxType == mtLocalFolders)
        return open ? 12 : 11;
    if (MailboxType == mtUser && Children)
        return open ? 3 : 2;
    if (StoreType != stLocal)
        return 10;
    switch (MailboxType) {
    case mtIn: return 4;
    case mtOut: return 5;
    case mtSent: return 6;
    case mtDraft:
    case mtSearch: return 8;
    case mtTrash: return 7;
    case mtJunk: return 18;
    case mtQuickGuide:
    case mtNotes:
    case mtDiary: return 17;
    case mtToday: return 23;
    case mtCalendar: return 20;
    case mtContacts: return 19;
    case mtTasks: return 22;
    case mtYear: return 24;
    case mtPlanner: return 21;
    default: return 0;
    }
}

// The first state that applies gives the annotation and hides the rest. countsShown turns true
// only when none does, so RefreshNode never puts a count beside a progress, compressing or online
// mark.
QString TtwMailbox::CaptionAnnotation(bool& countsShown, bool& enabled)
{
    countsShown = false;
    enabled = true;
    if (StoreSettings().DebugLog)
        return Annotation(kGreen, QStringLiteral(" (%1 - %2)").arg(Items.size()).arg(CountDeleted()));
    // A progress outside 0 to 100, such as -1, counts as nothing to show and the next tests go on.
    if (Thread && Thread->Progress() >= 0 && Thread->Progress() <= 100)
        return Annotation(kGrey, QStringLiteral(" %1%").arg(Thread->Progress()));
    if (Compressing)
        return Annotation(kGrey, QStringLiteral(" (") + SorlaTr("compressing") + QStringLiteral("...)"));
    const TOnlineFolderState online = MailTreeHost().OnlineState(this);
    if (online.ServerRoot && online.QueuedJobs > 0)
        return Annotation(kGrey, QStringLiteral(" (%1 %2)").arg(online.QueuedJobs).arg(SorlaTr("online")));
    if (online.ThreadOnMailbox)
        return Annotation(kGrey, QStringLiteral(" (") + SorlaTr("online") + u')');
    // An idle server root shows neither mark nor count; enabled, which becomes the row's Enabled,
    // then follows its account.
    if (online.ServerRoot) {
        enabled = online.AccountEnabled;
        return {};
    }
    countsShown = true;
    return {};
}

void TtwMailbox::RefreshNode()
{
    // A call from another thread is dropped, not queued, so a worker's change shows only with a
    // later refresh on the main thread.
    if (!OnMainThread())
        return;
    // A mailbox without a row, or with updates locked, skips its own drawing but still refreshes
    // its owner below.
    if (FolderNode && UpdateLock == 0) {
        int unread = CountUnread();
        int total = CountTotal();
        FolderNode->Repaint();
        if (TabNode)
            TabNode->Repaint();
        NotifyObservers([](IStoreObserver& o) { o.RedrawTabs(); });

        QString caption = GetDisplayName();
        // The ending is 8 characters long: "System.tavosys" is shown as "System".
        if (caption.endsWith(QStringLiteral(".tavosys"), Qt::CaseInsensitive))
            caption.chop(8);
        // Escaping must come before the annotation is added, or the annotation's own markup would
        // be shown as text.
        caption = caption.toHtmlEscaped();

        bool countsShown = false;
        bool enabled = true;
        caption += CaptionAnnotation(countsShown, enabled);
        if (countsShown) {
            const bool collapsed = !FolderNode->IsExpanded();
            const bool groupingType = MailboxType == mtOnlineFolders || MailboxType == mtSpecialFolders
                                      || MailboxType == mtLocalFolders;
            const bool systemFolder = Name.compare(QStringLiteral("System.tavosys"), Qt::CaseInsensitive) == 0;
            // The children's counts are added only while their rows are hidden. With 2 unread here
            // and 5 in the children, the caption says (7) when collapsed and (2) when expanded.
            if (!systemFolder && StoreSettings().ShowChildrenTotals && (groupingType || Children) && collapsed
                && Children) {
                unread += Children->CountUnread();
                total += Children->CountTotal();
            }
            // Here every entry counts, read or not: 3 read messages in mtOut still show a red (3).
            // Other mailboxes show unread ones alone.
            if (MailboxType == mtOut || MailboxType == mtSearch) {
                if (total > 0)
                    caption += Annotation(kRed, QStringLiteral(" (%1)").arg(total));
            } else if (unread > 0) {
                caption += Annotation(kBlue, QStringLiteral(" (%1)").arg(unread));
            }
        }

        TFolderRowLook look;
        look.Enabled = enabled;
        look.FontName = StoreSettings().ListFontName;
        look.FontSize = StoreSettings().ListFontSize;
        look.TextColour = QStringLiteral("DialogText");
        // Highlighting wins over new mail when both apply.
        if (Highlighted) {
            look.Bold = true;
            look.BackColour = QStringLiteral("HiddenSelBack");
            look.TextColour = QStringLiteral("HiddenSelText");
            caption = QStringLiteral("<b>") + caption;
        } else if (HasNewMail()) {
            look.Bold = true;
            look.BackColour = QStringLiteral("TagBack");
            look.TextColour = QStringLiteral("TagText");
        }
        look.Caption = caption;
        if (!Virtual || MailboxType == mtSearch) {
            look.SetColumns = true;
            // Counted afresh, since total and unread may hold the children's counts by now; the
            // columns speak for this mailbox alone.
            look.TotalColumn = CountText(CountTotal());
            look.UnreadColumn = CountText(CountUnread());
        }
        const int image = GetImageIndex();
        ApplyLook(FolderNode, look, image);
        ApplyLook(TabNode, look, -1);
    }
    // An owner's caption may include this mailbox's counts, so the refresh climbs level by level
    // until a mailbox has no owner.
    if (Level)
        if (TtwMailbox* owner = Level->OwnerMailbox())
            owner->RefreshNode();
}

// A mailbox that already has a row keeps it, so a repeated call adds no second one. The row learns
// its mailbox before it is first drawn.
void TtwMailbox::AttachNode(IFolderTreeRow* parentRow)
{
    if (FolderNode || !parentRow)
        return;
    FolderNode = parentRow->AddChildRow();
    FolderNode->SetMailbox(this);
    RefreshNode();
}

void TtwMailbox::ExpandParentNodes()
{
    if (!FolderNode)
        return;
    // Starts at the parent, so the mailbox's own row stays as it was.
    for (IFolderTreeRow* row = FolderNode->ParentRow(); row; row = row->ParentRow())
        if (!row->IsExpanded())
            row->SetExpanded(true);
}

// Clears the pointers of the mailboxes below row, not of row's own mailbox, and removes no rows.
// It walks the rows themselves, so they must still exist when it is called.
void TtwMailbox::ForgetFolderNodes(IFolderTreeRow* row)
{
    if (!row)
        return;
    for (int i = 0; i < row->ChildCount(); ++i) {
        IFolderTreeRow* child = row->ChildRow(i);
        if (TtwMailbox* mailbox = child->Mailbox()) {
            ForgetFolderNodes(child);
            mailbox->FolderNode = nullptr;
            mailbox->TabNode = nullptr;
        }
    }
}

void TtwMailboxesCollection::RefreshNode()
{
    if (!TreeRow)
        return;
    QString caption;
    switch (GroupType) {
    case 21: caption = SorlaTr("POP Accounts"); break;
    case 22: caption = SorlaTr("IMAP Accounts"); break;
    case 23: caption = SorlaTr("Newsgroups"); break;
    case 24: caption = SorlaTr("Online Folders"); break;
    case 26: caption = SorlaTr("Feeds and RSS"); break;
    default: break;
    }
    caption = caption.toHtmlEscaped();
    // The debug count is shown even when it is 0; the normal one is left out then.
    if (StoreSettings().DebugLog)
        caption += Annotation(kGreen, QStringLiteral(" (%1)").arg(Mailboxes.size()));
    else if (!Mailboxes.isEmpty())
        caption += Annotation(kBlue, QStringLiteral(" (%1)").arg(Mailboxes.size()));

    TFolderRowLook look;
    look.Caption = caption;
    look.Bold = true;
    look.TextColour = QStringLiteral("DialogText");
    look.FontName = StoreSettings().ListFontName;
    look.FontSize = StoreSettings().ListFontSize + 1;
    int image;
    if (GroupType == 21 || GroupType == 22 || GroupType == 24)
        image = Expanded ? 16 : 15;
    else if (GroupType == 23 || GroupType == 26)
        image = Expanded ? 12 : 11;
    else
        image = Expanded ? 3 : 2;
    ApplyLook(TreeRow, look, image);
}
