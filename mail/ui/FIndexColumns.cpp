// The message list: columns, their texts and the folders' view settings.
#include "foundation/CTranslate.h"
#include "foundation/FTavoCommon.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainSettings.h"
#include "shell/IMailSettings.h"

// Gives the list its captions, widths, order and cell texts, and decides for each setting whether
// the folder's own value or the program's applies. While a folder is being opened, the loaders
// take it as their opening argument, because CurrentMailbox still names the previous one; without
// it they use the shown folder. InitColumns fills FColumns and notes the source in OwnColumns, and
// SaveColumns writes the layout back to that same source. Program settings are read through
// FSettings and changed through FSettingsOwner.
void TFrmIndex::SetColumnNames()
{
    // Indexed by column number, so the captions must keep the order of lcSubject to lcReceived.
    static const char* const kCaptions[] = {"Subject", "From", "Sent", "Size", "To", "Received"};
    for (int n = lcSubject; n <= lcReceived; ++n)
        FColumns.Section(n).Caption = SorlaTr(kCaptions[n]);
    FColumns.Section(lcFolder).Caption = SorlaTr("Folder");
}

QString TFrmIndex::UserColumnCaption(const QString& headerName)
{
    // Shortening comes first; the star then replaces at least one removed percent sign, so the
    // caption grows no longer. "X-%Spam%" becomes "X-Spam*", with one star however many signs
    // went.
    QString caption = EllipsizeText(headerName, 16);
    if (caption.contains(u'%')) {
        caption.remove(u'%');
        caption += u'*';
    }
    return caption;
}

void TFrmIndex::InitColumnNames()
{
    for (int i = 0; i < kUserColumns; ++i)
        FColumns.Section(lcUser1 + i).Caption = UserColumnCaption(FSettings.Program.UserCol[size_t(i)]);
    Q_EMIT FModel->headerDataChanged(Qt::Horizontal, 0, kListColumnCount - 1);
}

void TFrmIndex::InitColumns(TtwMailbox* opening)
{
    TtwMailbox* folder = opening ? opening : CurrentMailbox;
    if (!folder)
        return;
    LockRows();
    FolderColOrder.clear();
    const bool own = folder->GetCustomColumns();
    if (own)
        FolderColOrder = folder->GetColOrder();
    for (int n = 0; n < kListColumnCount; ++n)
        FColumns.Section(n).Width = own ? folder->GetColWidth(n) : FSettings.Position.Col[size_t(n)];
    // OwnColumns still tells what the previous folder used, so it may be updated only below. Going
    // from one program-layout folder to another leaves the order on screen alone; leaving a folder
    // with its own columns brings the program's order back, since FolderColOrder is empty by now.
    if (own || OwnColumns)
        InitColumnOrder();
    OwnColumns = own;
    UnlockRows();
}

void TFrmIndex::InitColumnOrder()
{
    // A folder with its own columns but no stored order falls back to the program's order.
    FColumns.ApplyOrder(FolderColOrder.isEmpty() ? FSettings.Program.ColOrder_v3 : FolderColOrder);
    OptimizeColumnSizes();
    Q_EMIT FModel->headerDataChanged(Qt::Horizontal, 0, kListColumnCount - 1);
}

void TFrmIndex::OptimizeColumnSizes() { FColumns.OptimizeSizes(ListWidth); }

void TFrmIndex::SaveColumns() { SaveColumnData(OwnColumns, false); }

// With toFolder the order goes to the settings owner and the widths through the shown folder;
// alsoProgram copies just the order, not the widths, to the program. Without toFolder the program
// gets both and alsoProgram has no effect.
void TFrmIndex::SaveColumnData(bool toFolder, bool alsoProgram)
{
    if (!toFolder) {
        FSettingsOwner.ChangeSettings([this](TMainSettings& settings) {
            settings.Program.ColOrder_v3 = GetColOrder();
            for (int n = 0; n < kListColumnCount; ++n)
                settings.Position.Col[size_t(n)] = FColumns.Section(n).Width;
        });
        return;
    }
    if (!CurrentMailbox)
        return;
    TtwMailbox* owner = CurrentMailbox->GetSettingsOwner();
    owner->ColOrder = GetColOrder();
    owner->MarkSettingsDirty();
    if (alsoProgram)
        FSettingsOwner.ChangeSettings([this](TMainSettings& settings) { settings.Program.ColOrder_v3 = GetColOrder(); });
    for (int n = 0; n < kListColumnCount; ++n)
        CurrentMailbox->SetColWidth(n, FColumns.Section(n).Width);
}

void TFrmIndex::LoadMailboxSettings(TtwMailbox* opening)
{
    TtwMailbox* folder = opening ? opening : CurrentMailbox;
    if (!folder)
        return;
    TtwMailbox* owner = folder->GetSettingsOwner();
    OwnThreading = owner->CustomThreading;
    Threaded = OwnThreading ? owner->CustomThreadingOn : FSettings.Program.ThreadMessages;
    // A negative SortCol means the folder has no sort of its own; both sort keys then come from
    // the program, never one from each. Threading is decided separately above.
    if (owner->SortCol >= 0) {
        SortColumn = owner->SortCol;
        SortColumn2 = owner->SortCol2;
    } else {
        SortColumn = FSettings.Program.Sort;
        SortColumn2 = FSettings.Program.Sort2;
    }
}

void TFrmIndex::SaveMailboxSettings()
{
    TtwMailbox* owner = CurrentMailbox ? CurrentMailbox->GetSettingsOwner() : nullptr;
    if (owner && owner->CustomThreading)
        CurrentMailbox->CustomThreadingOn = Threaded;
    else
        FSettingsOwner.ChangeSettings([this](TMainSettings& settings) { settings.Program.ThreadMessages = Threaded; });
}

QString TFrmIndex::AddressColumnText(const QString& address) const
{
    if (FSettings.Program.IndexOnlyNames) {
        // An address without a display name is shown even in names-only mode, so that the cell
        // isn't blank.
        const QString name = GetDisplayName(address);
        if (!name.trimmed().isEmpty())
            return name;
    }
    return NormalizeAddressLine(address);
}

QString TFrmIndex::GetIndexColumnText(int column, const TIndexItem* item) const
{
    if (!item)
        return {};
    const TProgramSettings& program = FSettings.Program;
    switch (column) {
    case -1:
    case lcSubject: return item->Subject;
    case lcFrom: return AddressColumnText(item->From);
    case lcTo: return AddressColumnText(item->To);
    case lcSent:
        return FormatListDate(program.DisplayShortTime, false,
                              program.DisplayLocalTime ? item->GetLocalDate() : item->Date);
    case lcSize:
        // An entry without a size text shows its length as well.
        if (!item->SizeText.isEmpty() && item->SizeText != u"0")
            return item->SizeText;
        // Whole kilobytes plus one, so a short message never shows 0: 500 bytes give 1, 2048 give
        // 3.
        return item->Length > 0 ? QString::number(item->Length / 1024 + 1) : QString();
    case lcReceived: return FormatListDate(program.DisplayShortTime, false, item->DeliveryDate);
    case lcUser1: return item->GetUserColumn(0);
    case lcUser2: return item->GetUserColumn(1);
    case lcUser3: return item->GetUserColumn(2);
    case lcFolder: {
        if (item->SourceMailbox && item->SourceMailbox != item->Mailbox)
            return item->SourceMailbox->Caption();
        const TtwMailbox* box = MailboxOf(item);
        return box ? box->GetDisplayName() : QString();
    }
    default: return {};
    }
}

TtwMailbox* TFrmIndex::LayoutOwner(TtwMailbox* opening) const
{
    TtwMailbox* folder = opening ? opening : CurrentMailbox;
    TtwMailbox* owner = folder ? folder->GetSettingsOwner() : nullptr;
    // Null stands for the program's layout. WantsNarrowLayout and SetIndexOrientation both ask
    // here, so the direction and the size come from the same place.
    return owner && owner->IndexNarrowCustom ? owner : nullptr;
}

bool TFrmIndex::WantsNarrowLayout(TtwMailbox* opening) const
{
    const TtwMailbox* owner = LayoutOwner(opening);
    return owner ? owner->IndexNarrow : FSettings.Program.IndexNarrow;
}

TListLayoutPlan TFrmIndex::SetIndexOrientation(bool populate, TListLayoutInput window, TtwMailbox* opening)
{
    TtwMailbox* owner = LayoutOwner(opening);
    const bool ownLayout = owner != nullptr;
    window.Narrow = WantsNarrowLayout(opening);
    window.Size = ownLayout ? owner->IndexSize : FSettings.Position.IndexSize;
    // The layout in force until now; NarrowLayout is changed only after planning, so that
    // PlanListLayout can see a switch.
    window.WasNarrow = NarrowLayout;
    window.IndexLines = FSettings.Program.IndexLines;
    window.Grid = FSettings.Program.Grid;
    window.UserColumnVisible = false;
    for (int n = lcUser1; n <= lcUser3; ++n)
        window.UserColumnVisible |= FColumns.Section(n).Visible;
    const TListLayoutPlan plan = PlanListLayout(window);
    if (plan.StoreSize) {
        if (ownLayout)
            owner->SetIndexSize(plan.Size);
        else
            FSettingsOwner.ChangeSettings([&plan](TMainSettings& settings) { settings.Position.IndexSize = plan.Size; });
    }
    NarrowLayout = plan.Narrow;
    if (populate)
        PopulateIndex();
    return plan;
}
