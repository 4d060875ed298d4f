// The message list: which entries it holds, the rows it makes of them, how
// rows thread, sort and hide under the focus filter, the column and view
// settings, folder tabs, marks and tags. Headless and main-thread only: the
// window (mail/ui/forms) shows the rows through Model() and calls the
// operations here; the controller and the message window are reached through
// IMessageListHost.
#pragma once
#include "mail/model/CIndexItem.h"
#include "mail/model/IStoreObserver.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/CListColumns.h"
#include "mail/ui/CListLayout.h"
#include "mail/ui/CThreadLookup.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IClock;
class IMessageListHost;
class TIndexModel;
class IMailSettings;
class TMainSettings;
class TtwMailbox;
class TtwMailboxes;

// One term of a focus text; Or: joined to the previous term by " or ".
struct TFocusTerm {
    QString Text;
    bool Or = false;
    bool operator==(const TFocusTerm&) const = default;
};
using TFocusTerms = QList<TFocusTerm>;

enum TTimeRange {
    trAll, trToday, trYesterday, trTwoDaysAgo, trThisWeek, trPreviousWeek, trPastTwoWeeks, trThisMonth,
    trPreviousMonth, trPastTwoMonths, trThisYear, trPreviousYear,
};

// The frame's view switches and the accounts bar's choice.
struct TListViewSwitches {
    QString FocusText;
    bool AllUnread = false;
    bool WithAttachments = false;
    int MarkFilter = 0;
    TTimeRange Range = trAll;
    bool InsideSubFolders = true;
    // Accounts chosen as view filter in the accounts bar (existing ones only).
    QStringList ChosenAccounts;
};

// Sort keys: columns 0-14 and natural order.
constexpr int kNaturalOrder = -2;

// The ban and allow commands, the lists they write, and the line one adds.
enum TJunkListCommand { jcBanSubject, jcBanSender, jcBanDomain, jcAllowSender, jcAllowDomain };
enum TJunkList { jlBannedSenders, jlBannedSubjects, jlAllowedSenders };
struct TJunkListEntry {
    QString Text;
    int List = jlBannedSenders;
    // The notice shown at the mouse afterwards.
    QString Message;
};

// The eight quick searches.
enum TQuickSearch {
    qsThread, qsSender, qsFromSender, qsSameDate, qsSentTo, qsPriority, qsUnread, qsAttachment,
};

class TFrmIndex final : public IStoreObserver {
public:
    TFrmIndex(IMailSettings& settings, IMessageListHost* host = nullptr, const IClock* clock = nullptr);
    ~TFrmIndex() override;
    TFrmIndex(const TFrmIndex&) = delete;
    TFrmIndex& operator=(const TFrmIndex&) = delete;

    void SetHost(IMessageListHost* host);
    IMessageListHost& Host() const { return *FHost; }
    // The local folder tree (LoadMailbox mode 2 starts at its root).
    void SetLocalTree(TtwMailboxes* tree) { FLocalTree = tree; }
    TtwMailboxes* LocalTree() const { return FLocalTree; }
    // Entries of "Mo&ve to Folder" and "Copy to Folder": the folder of that
    // relative path receives the selected messages.
    void MoveMenuClick(const QString& path);
    void CopyMenuClick(const QString& path);
    TIndexModel& Model() const { return *FModel; }
    TIndexRows& Rows() { return FRows; }
    const TIndexRows& Rows() const { return FRows; }
    const TMainSettings& Settings() const { return FSettings; }
    const IClock& Clock() const { return *FClock; }

    // --- loading and population ---
    void ChangeMailbox(TtwMailbox* mailbox);
    void LoadMailbox(TtwMailbox* mailbox, bool fill, int mode);
    void PopulateIndex();
    bool ShouldIndex(const TIndexItem* item) const;
    // The entry's folder; the shown one found without a type check, as
    // nearly every entry the list looks at lies there.
    const TtwMailbox* ListedMailboxOf(const TIndexItem* item) const;
    TIndexRow* AddItemToIndex(TIndexItem* item, TIndexRow* row, bool atTop, bool thread);
    void OnItemAdded(TtwMailbox* mailbox, TIndexItem* item);
    void OnItemsAdded(const QList<TIndexItem*>& items);
    void Clear();
    void Unload();
    void MailboxUnavailable();
    void ClearItems();

    // --- rows and items ---
    void UpdateIndexItem(TIndexItem* item);
    TIndexItem* GetIndexItem(const TIndexRow* row) const;
    TIndexRow* GetTreeItem(const TIndexItem* item) const;
    TIndexRow* GetSelectedTreeItem() const;
    TIndexItem* GetSelected() const;
    void SelectForDisplay(TIndexRow* row, bool open);
    // The row opens in a separate message window, unless the Mark column was hit.
    void IndexTreeDblClick(TIndexRow* row, int column);
    // Rows being dragged: the status bar says how to copy, until the drop.
    void IndexTreeStartDrag();
    void IndexTreeEndDrag();
    TIndexItem* EnsureOneSelected();
    void ScrollSelectedIntoView();
    void ScrollLastIntoView(bool select);
    TIndexRow* GetLastTreeItem() const;
    TIndexRow* GetFirstVisibleTreeItem() const;
    TIndexRow* GetLastVisibleTreeItem() const;
    TIndexItem* GetOriginalItem(const TIndexItem* copy) const;
    bool ContainsItem(const TIndexItem* item) const;
    void SaveSelectedStates();
    void RestoreSelectedStates();
    void UpdateSelectedStatus();
    // Selects only row, focuses it and asks the view to scroll to it.
    void SelectOnly(TIndexRow* row);
    // The first selected row: the focused one when it is selected.
    TIndexRow* FirstSelectedRow() const;

    // --- counts and walks ---
    int IndexedCount() const;
    int TotalCount() const;
    int VisibleCount() const;
    int SelectedCount() const;
    TIndexItem* GetFirstUndeleted() const;
    TIndexItem* GetNextUndeleted(const TIndexItem* item) const;
    TIndexItem* GetFirstSelected(bool includeHiddenChildren);
    TIndexItem* GetNextSelected(const TIndexItem* item) const;
    TIndexItem* GetFirstSelectedAlt(bool includeHiddenChildren);
    TIndexItem* GetNextSelectedAlt(const TIndexItem* item) const;
    TIndexItem* GetNextVisibleUnread(const TIndexItem* item) const;
    // The selection walk as a list (the frame's drops and shortcuts move it).
    QList<TIndexItem*> SelectedItems();

    // --- other services ---
    void BeginUpdate();
    void EndUpdate();
    bool BulkUpdate() const { return FBulkCount > 0; }
    void SaveIndex();
    void UpdateMailboxShortcut();
    QString GetMailboxFile() const;

    // --- threading and sorting ---
    TIndexRow* ThreadItem(TIndexItem* item);
    void BtnThreadClick();
    void MenuThreadClick();
    void MenuRethreadClick();
    void MenuExpandAllClick();
    void MenuCollapseAllClick();
    void MenuExpandThisClick();
    void IndexTreeItemExpand(TIndexRow* row);
    void SetExpanded(TIndexRow* row, bool expanded);
    void SortIndex();
    int IndexTreeCompareItems(const TIndexRow* a, const TIndexRow* b) const;
    void IndexTreeHeaderColumnClick(int section);
    void SortMenuClick(int key);
    void MenuAscendClick(bool ascending);

    // --- focus filter ---
    static void GenerateFocusTerms(const QString& text, TFocusTerms& terms);
    int FindFocusText(TIndexItem* item, const TFocusTerms* terms = nullptr) const;
    bool IsFocused(TIndexItem* item) const;
    bool IsFocusEnabled() const;
    bool ShowingAllItems() const;
    void FocusView(bool saveSelection);
    void FilterView(bool saveSelection);
    // The focus box holds a filter (not empty, no command).
    bool FocusTextActive() const;
    // The focus text a quick search writes from the selected entry; empty when none.
    QString QuickSearchText(int search) const;
    // A quick search: the focus text is set, or cleared when it is set already.
    void MenuDisplay1Click(int search);
    // -1 for a column without a quick search.
    static int QuickSearchOfColumn(int column);
    // A click on a row's column; with Alt the column's quick search.
    void IndexTreeClick(int column, bool alt);
    static bool InTimeRange(TTimeRange range, TDateTime date, TDateTime now);
    // The quick search whose menu item is checked, -1 none.
    int QuickSearchChecked = -1;

    // --- columns and settings ---
    TListColumns& Columns() { return FColumns; }
    const TListColumns& Columns() const { return FColumns; }
    void SetColumnNames();
    void InitColumnNames();
    // The folder being opened (the open sequence runs these before
    // ChangeMailbox); none: the shown folder.
    void InitColumns(TtwMailbox* opening = nullptr);
    void InitColumnOrder();
    QString GetColOrder() const { return FColumns.ColOrder(); }
    void OptimizeColumnSizes();
    void SaveColumns();
    void SaveColumnData(bool toFolder, bool alsoProgram);
    void LoadMailboxSettings(TtwMailbox* opening = nullptr);
    void SaveMailboxSettings();
    QString GetIndexColumnText(int column, const TIndexItem* item) const;
    // The layout of the shown folder (its own, else the program's) worked
    // out for the window's state; a size that became 200 is stored where the
    // layout came from. With populate the rows are made again.
    TListLayoutPlan SetIndexOrientation(bool populate, TListLayoutInput window, TtwMailbox* opening = nullptr);
    // The folder (or the shown one) is listed in the narrow layout.
    bool WantsNarrowLayout(TtwMailbox* opening = nullptr) const;
    // A user column's header name as its caption: 16 characters, "%" out and "*" in.
    static QString UserColumnCaption(const QString& headerName);
    // The list's width and its pane's size in pixels, as the window last
    // reported them.
    int ListWidth = 0;
    int PaneSize = 0;

    // --- marks and tags ---
    static int WrapMark(int mark);
    void ApplyMark(TIndexItem* item, int mark);
    // A click on the mark column with Shift and/or Ctrl; false when neither
    // was held (the marks popup drops instead).
    bool MarkClick(TIndexItem* item, bool shift, bool ctrl);
    // A left click on a row: on the Mark column (or, narrow, the first 20
    // pixels) a mark click; narrow, 20 to 39 pixels from the left, a thread
    // opens or closes. True when the marks popup is to drop.
    bool IndexTreeMouseUp(TIndexRow* row, int column, int x, bool shift, bool ctrl);
    // MarkMessage: every selected row's entry gets the mark.
    void MarkSelected(int mark);
    // "&Modify message markings...": the options on their marking page.
    void ModifyMarks();
    bool IsSelected(const TIndexRow* row) const;
    void TagMessage1Click();
    void UntagMessage1Click();
    void ClearAllTags1Click();
    void UntagAll();
    void SelectTaggedMessages1Click();
    void ResetMessageStatusIcon1Click();
    int TagDuplicates();

    // --- list commands: next unread, clipboard, status strip ---
    // The next unread row after the first selected one is selected and shown; nothing at the end.
    void DisplayNextUnread();
    // The selected messages as mailbox text ("From ???@???" before each).
    QString SelectedMessagesText();
    // Stores the clipboard text's messages in the shown folder; how many were added.
    int PasteMessages(const QString& text);
    // Status strip texts for the shown message.
    QString SetMessageAge(const TIndexItem* item) const;
    QString SetSenderTotal(const TIndexItem* item) const;

    // --- read state, annotations, subjects ---
    void MarkasUnread1Click();
    void MarkasRead1Click();
    void AnnotateMessage(TIndexItem* item);
    void AddToSubject(TIndexItem* item);
    void EditSubject(TIndexItem* item);
    void AddTexttoSubject1Click();
    void EditSubjectText1Click();
    void AnnotateMessage1Click() { AnnotateMessage(nullptr); }

    // --- junk mail ---
    // The line a command adds for the entry: line breaks and NULs made blanks.
    static TJunkListEntry JunkListEntry(TJunkListCommand command, const TIndexItem& item);
    // Appends one line; a list file made here is readable by its owner only.
    static bool AppendJunkListLine(const QString& text, const QString& file);
    void MenuJunk1Click(TJunkListCommand command);
    void MenuIsSpamMoveClick();
    void MenuIsSpamClick();
    void MenuIsNotSpamClick();
    void MenuTagSpamClick();
    void MenuSubtractJunkClick();
    void MenuSubtractGoodClick();

    // IStoreObserver
    void ItemAdded(TtwMailbox* mailbox, TIndexItem* item) override;
    void ItemsAdded(TtwMailbox* mailbox, const QList<TIndexItem*>& items) override;
    void ItemChanged(TtwMailbox* mailbox, TIndexItem* item) override;
    void OnItemFree(TtwMailbox* mailbox, TIndexItem* item) override;
    void MailboxItemExpired(TIndexItem* oldEntry, TIndexItem* newEntry) override;
    void ClearMessageListOf(TtwMailbox* mailbox) override;
    void RepaintMessageList(TtwMailbox* mailbox) override;

    // Form state.
    TIndexItems ItemList;
    TtwMailbox* CurrentMailbox = nullptr;
    TFocusTerms FocusTerms;
    TFocusTerms FolderFilterTerms;
    TListViewSwitches View;
    bool NarrowLayout = true;
    bool Unavailable = false;
    bool ProtectedShown = false;
    int ThreadCount = 0;
    // The frame's "Thread Index Display".
    bool Threaded = false;
    bool OwnThreading = false;
    bool OwnColumns = true;
    QString FolderColOrder;
    int SortColumn = 5;
    int SortColumn2 = 2;
    bool SortAscending = true;
    // The sort menu's "Ascending" check mark.
    bool AscendingChecked = true;
    // The delay the frame's refresh timer got at the last population.
    int RefreshInterval = 250;
    // The remembered row is still shown after FocusView (the window redraws it).
    bool ControlEnabled = true;

private:
    // The folder whose own layout applies; none: the program's.
    TtwMailbox* LayoutOwner(TtwMailbox* opening) const;
    friend class TIndexModel;
    struct TSortValues;
    // The control's own update bracket: the model learns of row changes, and
    // the rows repaint, once, when the outermost one closes.
    void LockRows();
    void UnlockRows();
    // Selection, focus or expansion changed: the view follows at the unlock.
    void RowStatesChanged();
    void RemoveRow(TIndexRow* row);
    // A new entry's row, its thread opened down to it; the awaited entry opens.
    void ShowAddedItem(TIndexItem* item);
    TIndexRow* ThreadParentRow(TIndexItem* item, TIndexRow* ownRow);
    void ThreadRows();
    // Tree order of two rows; while the threading pass runs, by move order.
    bool RowBefore(const TIndexRow* a, const TIndexRow* b) const;
    TIndexRow* FirstInOrder(std::span<TIndexRow* const> rows) const;
    TIndexItem* FindByThreadKeyNear(const QString& key, const TIndexItem* item);
    TIndexRow* ReferencedRow(const QString& references) const;
    TIndexRow* SearchThreadParent(const TIndexItem* item) const;
    void MakeSortValues(int key, const std::vector<TIndexRow*>& rows, TSortValues& values) const;
    QString AddressColumnText(const QString& address) const;
    std::vector<TIndexItem*> SelectedRowItems() const;
    void SetSubjects(const std::vector<TIndexItem*>& items, const std::function<QString(const TIndexItem&)>& subject);
    void ExpandAncestorsOfUnread();
    void ExpandBranch(TIndexRow* row, bool expanded);
    void ShowChosenRow(TIndexRow* remembered);
    void ForEachCountedSelected(const std::function<void(TIndexItem*)>& f);
    void RepaintRow(const TIndexRow* row);
    // Through the entry's mailbox: its index is marked and the observers told.
    void SetItemTagged(TIndexItem* item, bool tagged);
    bool ShouldIndexPlace(const TIndexItem* item) const;
    // Every row above it expanded.
    void Reveal(TIndexRow* row);
    void Collect(TtwMailbox* mailbox, bool fill, int mode);

    // Read through FSettings; every change goes back through the owner.
    IMailSettings& FSettingsOwner;
    const TMainSettings& FSettings;
    IMessageListHost* FHost;
    std::unique_ptr<IMessageListHost> FQuietHost;
    const IClock* FClock;
    TtwMailboxes* FLocalTree = nullptr;
    TIndexRows FRows;
    std::unique_ptr<TIndexModel> FModel;
    TThreadLookup FLookup;
    TThreadParents FThreadParents;
    TListColumns FColumns;
    bool FThreadPass = false;
    // The thread keys of the shown folder's entries, and the keys held twice.
    QHash<QString, TIndexItem*> FKeys;
    QSet<QString> FKeysTwice;
    bool FKeysValid = false;
    int FBulkCount = 0;
    int FRowLock = 0;
    bool FOrderChanged = false;
    bool FStatesChanged = false;
    bool FRepaintDue = false;
};
