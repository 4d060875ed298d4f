/*
 * Sorts New Mail entries into groups, writes the HTML of their rows and computes blend values and
 * roll regions, all without a window. The tree's state is its list of groups: adding an entry
 * first takes out its old row, and a group goes with its last entry. AccountSummary decides which
 * key a group is matched by, so change it only together with clearing and refilling the tree.
 */
#include "shell/CConsoleTree.h"

#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"

namespace {

const int kSubjectLength = 20;
const int kPreviewLength = 80;
const int kStepPixels = 10;

} // namespace

// --- the tree ---

void TConsoleTree::ClearTree()
{
    Groups.clear();
}

int TConsoleTree::FindGroup(const QString& account, const TtwMailbox* folder) const
{
    // Folder groups compare pointers, so entries without a known folder all meet in the one null
    // group.
    for (int i = 0; i < Groups.size(); ++i)
        if (AccountSummary ? Groups[i].Account == account : Groups[i].Folder == folder)
            return i;
    return -1;
}

int TConsoleTree::AddItemToIndex(TIndexItem* item, const TtwAccounts* accounts)
{
    if (!item || item->Deleted)
        return -1;
    // An entry added again loses its old row first, so it never stands twice. The old row goes
    // even when the account check below then refuses a new one.
    OnItemDeleted(item);
    TConsoleGroup group;
    if (AccountSummary) {
        const TtwAccount* account = accounts ? accounts->FindAccount(item->Account) : nullptr;
        if (!account || !account->Console)
            return -1;
        group.Account = account->Name;
        group.Caption = group.Hint = account->Name;
        group.Image = kConsoleAccountImage;
    } else {
        group.Folder = ConsoleFolderOf(*item);
        group.Caption = group.Folder ? group.Folder->GetDisplayName() : QStringLiteral("Unknown");
        group.Hint = group.Folder ? group.Folder->GetFolderCaption() : QString();
        group.Image = kConsoleFolderImage;
    }
    int index = FindGroup(group.Account, group.Folder);
    if (index < 0) {
        Groups << group;
        index = int(Groups.size()) - 1;
    }
    Groups[index].Items << item;
    return index;
}

bool TConsoleTree::OnItemDeleted(const TIndexItem* item)
{
    const int index = GroupOf(item);
    if (index < 0)
        return false;
    // Later groups move down by one here, so indexes handed out earlier may no longer hold.
    if (Groups[index].Items.size() <= 1)
        Groups.removeAt(index);
    else
        Groups[index].Items.removeOne(item);
    return true;
}

int TConsoleTree::GroupOf(const TIndexItem* item) const
{
    for (int i = 0; i < Groups.size(); ++i)
        if (Groups[i].Items.contains(item))
            return i;
    return -1;
}

int TConsoleTree::MessageCount() const
{
    int count = 0;
    for (const TConsoleGroup& group : Groups)
        count += int(group.Items.size());
    return count;
}

// --- texts ---

TtwMailbox* ConsoleFolderOf(const TIndexItem& item)
{
    // Null both for an entry without a source and for a source of another type.
    return dynamic_cast<TtwMailbox*>(item.SourceMailbox);
}

QString ConsoleMessageText(const TIndexItem& item)
{
    QString text = QStringLiteral("<html>");
    // Cut before escaping, so the cut cannot split an escaped character.
    const QString subject = EllipsizeText(item.Subject, kSubjectLength).toHtmlEscaped();
    if (!subject.isEmpty())
        text += subject + QLatin1Char(' ');
    QString sender = GetDisplayName(item.From);
    if (sender.trimmed().isEmpty())
        sender = GetEmailAddress(item.From);
    text += QStringLiteral("<font size=\"-1\" color=\"#666666\">") + sender.toHtmlEscaped();
    if (!item.Preview.isEmpty())
        text += QStringLiteral("<br>  ") + item.Preview.Text().toHtmlEscaped().left(kPreviewLength);
    return text;
}

QString ConsoleGroupText(const QString& caption, int children)
{
    QString text = QStringLiteral("<html>") + caption.toHtmlEscaped();
    if (children > 0)
        text += QStringLiteral(" <font color=\"#666666\">(%1)").arg(children);
    return text;
}

// --- transparency ---

int TransparencyItemOfSetting(int percent)
{
    // The division drops the units: 37 gives 30, while 5 and 100 are out of range and give 0.
    return percent >= 10 && percent <= 99 ? percent / 10 * 10 : 0;
}

int BlendOfTransparency(int percent)
{
    // Whole multiples of ten times 2.55 count as exact: 10 gives 25, 50 gives 127.
    const int a = percent * 255 / 100;
    // So 10 gives 230, 50 gives 128, and 0 stays opaque at 255.
    return a > 0 ? 255 - a : 255;
}

// --- roll ---

TRollStep RollStep(int width, int height, int tag)
{
    const int w = width / 2;
    const int h = height / 2;
    TRollStep step;
    // Rolling in, the tag is half the side of a square around the centre. At 200 by 100, tag 10
    // gives a 20 by 20 square at 90, 40. The longer side decides the end, so tag 100 is the last.
    if (tag > 0) {
        if (w - tag > 0 || h - tag > 0) {
            step.Region = QRect(w - tag, h - tag, 2 * tag, 2 * tag);
            step.Rounded = true;
            step.NextTag = tag + kStepPixels;
        } else {
            step.Region = QRect(0, 0, width + 1, height + 1);
            step.Done = true;
        }
        return step;
    }
    const int a = -tag;
    // Rolling out, a is the margin cut from each side and the shorter side decides the end: at 200
    // by 100, tag -40 leaves 120 by 20 and tag -50 closes. Tag 0 starts here with the whole
    // window.
    if (a < w && a < h) {
        step.Region = QRect(a, a, width - 2 * a, height - 2 * a);
        step.Rounded = true;
        step.NextTag = -(a + kStepPixels);
    } else
        step.Done = true;
    return step;
}
