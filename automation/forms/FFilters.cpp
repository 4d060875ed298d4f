/*
 * Edits the engine's filter lists in place, one list for each of eight tabs. Only the current
 * page's tree is filled: UpdateFilterTrees empties all trees and rebuilds that one after a page
 * switch or a change to the list. Row and rule point at each other, the row through kRuleRole and
 * the rule through TreeItem, so ForgetTreeItems has to run before rows are destroyed. OK saves the
 * lists, while the Cancel button has the engine load its filters again, because the edits have
 * already reached the live rules.
 */
#include "automation/forms/FFilters.h"

#include "automation/CFilterEngine.h"
#include "automation/forms/FAddScript.h"
#include "automation/forms/FCreateFilter.h"
#include "automation/forms/FScriptIcons.h"
#include "foundation/CIniFile32.h"
#include "foundation/CPositionSettings.h"
#include "shell/CSettingsSections.h"
#include "shell/forms/FWidgetSettings.h"
#include "shell/forms/FtwDrawing.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Tab index, list kind and position in this and the next two tables are the same number;
// reordering one table means reordering all of them and the engine's kinds.
const char* const kPageCaptions[kFilterPages] = {
    QT_TR_NOOP("&Incoming"), QT_TR_NOOP("O&utgoing"), QT_TR_NOOP("&Pre-Download"), QT_TR_NOOP("Pos&t-Send"),
    "&1", "&2", "&3", "&4",
};
const char* const kCopyCaptions[kFilterPages] = {
    QT_TR_NOOP("&Incoming"), QT_TR_NOOP("&Outgoing"), QT_TR_NOOP("&Pre-Download"), QT_TR_NOOP("Po&st-Send"),
    QT_TR_NOOP("Manual 1"), QT_TR_NOOP("Manual 2"), QT_TR_NOOP("Manual 3"), QT_TR_NOOP("Manual 4"),
};
const char* const kTreeNames[kFilterPages] = {"InTree", "OutTree", "PreFetchTree", "PostSendTree",
                                              "Tree1",  "Tree2",   "Tree3",        "Tree4"};
const QString kSection = QStringLiteral("FiltersWindow");
// Holds the rule's address as a void pointer, read back by RuleOf.
constexpr int kRuleRole = Qt::UserRole;

QString PageLabel(int page)
{
    switch (page) {
    case 0: return TFrmFilters::tr("Following filters will be run on received messages after they are downloaded:");
    case 1: return TFrmFilters::tr("Following filters will be run on sent messages before they are sent:");
    case 2:
        return TFrmFilters::tr("Following filters will be run on message headers before they are downloaded;") + u'\n'
               + TFrmFilters::tr("message bodies will not be accessible to the filters. Recommended filter") + u'\n'
               + TFrmFilters::tr("actions are delete, download and leave on server.");
    case 3: return TFrmFilters::tr("Following filters will be run on sent messages after they are sent:");
    default:
        // The manual pages start at index 4, so the tab captioned 1 shows Ctrl+F5 and the tab
        // captioned 4, index 7, shows Ctrl+F8.
        return TFrmFilters::tr("Following filters can be run manually on messages (Ctrl+F%1):").arg(page + 1);
    }
}

QStringList ColumnCaptions()
{
    return {TFrmFilters::tr("Search header"), TFrmFilters::tr("for text"), TFrmFilters::tr("type"),
            TFrmFilters::tr("action"), TFrmFilters::tr("result"), TFrmFilters::tr("account")};
}

// One rule's row; the rule points back at it while the tree shows it.
class TFilterTreeItem final : public QTreeWidgetItem, public IFilterTreeItem {
public:
    // The direction is fixed when the row is made and only affects its icon.
    explicit TFilterTreeItem(bool outgoing) : FOutgoing(outgoing) {}
    void SetColumns(const QStringList& columns) override
    {
        for (int i = 0; i < columns.size(); ++i)
            setText(i, columns[i]);
    }
    // Ties the row to its rule and shows the rule's state. It reads the palette of the tree, so
    // the item should already be in one; otherwise the default palette is used.
    void SetRule(TtwFilter* rule) override
    {
        setData(0, kRuleRole, QVariant::fromValue<void*>(rule));
        setCheckState(0, rule->Enabled ? Qt::Checked : Qt::Unchecked);
        // Picture 3 marks a script rule on any page; other rules get 7 on the outgoing and
        // post-send pages and 6 elsewhere.
        setIcon(0, ScriptIcon(rule->ActionKinds[0] == faScriptOnly ? 3 : FOutgoing ? 7 : 6));
        const QPalette colours = treeWidget() ? treeWidget()->palette() : QPalette();
        const QBrush text = rule->Enabled ? colours.text() : colours.brush(QPalette::Disabled, QPalette::Text);
        // Colours just the columns the item has at this moment, so texts have to be set before the
        // rule for all of them to match.
        for (int i = 0; i < columnCount(); ++i)
            setForeground(i, text);
    }

private:
    bool FOutgoing;
};

// Null for no item and for a row that InsertTopItem has made but that has no rule yet.
TtwFilter* RuleOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<TtwFilter*>(item->data(0, kRuleRole).value<void*>()) : nullptr;
}

bool IsOutgoingPage(int page) { return page == flkOutgoing || page == flkPostsend; }

// Any of the eight trees takes drags from the others; a drop asks the window.
class TFilterTree final : public QTreeWidget {
public:
    TFilterTree(TFrmFilters& owner, QWidget* parent) : QTreeWidget(parent), FOwner(owner)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { Accept(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { Accept(event); }
    // The base class is not called, so Qt inserts no rows of its own; the window moves the rule in
    // the list and rebuilds the tree from it. The position is in viewport coordinates, as itemAt
    // needs.
    void dropEvent(QDropEvent* event) override
    {
        auto* source = qobject_cast<QTreeWidget*>(event->source());
        event->accept();
        FOwner.InTreeDragDrop(source, event->position().toPoint());
    }

private:
    // Accepts a drag only if it started in one of this window's trees. A drag from another program
    // has no source object here and is refused.
    void Accept(QDropEvent* event)
    {
        const auto* source = qobject_cast<QTreeWidget*>(event->source());
        const bool ours = source && std::find(FOwner.Trees.begin(), FOwner.Trees.end(), source) != FOwner.Trees.end();
        event->setAccepted(ours);
        if (ours)
            event->acceptProposedAction();
    }
    TFrmFilters& FOwner;
};

} // namespace

TFrmFilters::TFrmFilters(const TAutomationHost& host, QWidget* parent) : QDialog(parent), FHost(host)
{
    setObjectName(QStringLiteral("FrmFilters"));
    setWindowTitle(tr("Filters"));
    // The window deletes itself once closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 440);
    auto* layout = new QVBoxLayout(this);
    PnlMain = new QWidget(this);
    layout->addWidget(PnlMain, 1);
    LblPass = new QLabel(tr("You entered an incorrect password!"), this);
    LblPass->setAlignment(Qt::AlignCenter);
    LblPass->hide();
    layout->addWidget(LblPass, 1);
    CreatePages();
    CreateButtons();
    CreatePopup();
    if (FHost.Positions)
        LoadFormPosition(*FHost.Positions, kSection, this, true);
    if (FHost.Engine) {
        // Runs before the user can edit anything, and before the lists get this window as their
        // Trees.
        FHost.Engine->Lists.SaveFilterLists();
        FHost.Engine->Lists.Trees = this;
    }
    UpdateFilterTrees();
    // With PassFilters set, a host without a password check counts as a wrong password. The lists
    // and their buttons are then hidden and OK is disabled, which leaves Cancel as the usable
    // button.
    if (FHost.Program && FHost.Program->PassFilters && !(FHost.CheckPrivacyPassword && FHost.CheckPrivacyPassword())) {
        PnlMain->hide();
        LblPass->show();
        BtnOK->setEnabled(false);
    }
}

TFrmFilters::~TFrmFilters()
{
    // Runs while the trees still exist, because the column widths are read from the first one. The
    // rows are destroyed later, with the child widgets, so the rules must drop their pointers here
    // too.
    SavePlacement();
    ForgetTreeItems();
    // The comparison keeps the registration of another window that may have taken this one's
    // place.
    if (FHost.Engine && FHost.Engine->Lists.Trees == this)
        FHost.Engine->Lists.Trees = nullptr;
}

void TFrmFilters::CreatePages()
{
    auto* layout = new QVBoxLayout(PnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    PC = new QTabWidget(PnlMain);
    layout->addWidget(PC, 1);
    for (int page = 0; page < kFilterPages; ++page) {
        auto* tab = new QWidget(PC);
        auto* column = new QVBoxLayout(tab);
        column->addWidget(new QLabel(PageLabel(page), tab));
        auto* tree = new TFilterTree(*this, tab);
        tree->setObjectName(QLatin1String(kTreeNames[page]));
        // Six columns, matching ColumnCaptions and the width loops in showEvent and SavePlacement.
        tree->setColumnCount(6);
        tree->setHeaderLabels(ColumnCaptions());
        tree->setRootIsDecorated(false);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { BtnEditFilterClick(); });
        // Handles the user's click on a check box. Other columns and changes that leave the check
        // state equal to the rule are ignored; a real change goes straight into the rule and the
        // row is recoloured.
        connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
            TtwFilter* rule = RuleOf(item);
            if (column != 0 || !rule || rule->Enabled == (item->checkState(0) == Qt::Checked))
                return;
            rule->Enabled = item->checkState(0) == Qt::Checked;
            UpdateFilterItem(*rule);
        });
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
            // The actions are adjusted to the focused rule and page before the menu appears.
            PopupFiltersPopup();
            PopupFilters->popup(tree->viewport()->mapToGlobal(at));
        });
        column->addWidget(tree, 1);
        Trees[size_t(page)] = tree;
        PC->addTab(tab, tr(kPageCaptions[page]));
    }
    // Connected after the loop, since the first addTab already changes the current page, at a time
    // when the later entries of Trees are not set.
    connect(PC, &QTabWidget::currentChanged, this, &TFrmFilters::UpdateFilterTrees);
}

void TFrmFilters::CreateButtons()
{
    auto* side = new QHBoxLayout;
    // The casts here and below rely on CreatePages and the constructor having given the panel and
    // the window vertical layouts, so CreateButtons must come after them.
    static_cast<QVBoxLayout*>(PnlMain->layout())->addLayout(side);
    BtnNewFilter = new QPushButton(tr("&New Filter"), PnlMain);
    BtnAddScript = new QPushButton(tr("Add &Script"), PnlMain);
    BtnEditFilter = new QPushButton(tr("&Edit"), PnlMain);
    BtnDeleteFilter = new QPushButton(tr("&Delete"), PnlMain);
    BtnRun = new QPushButton(tr("&Run on Selected"), PnlMain);
    auto* order = new QLabel(QStringLiteral("\u2193"), PnlMain);
    order->setToolTip(tr("Filter processing order"));
    for (QWidget* button : {static_cast<QWidget*>(BtnNewFilter), static_cast<QWidget*>(BtnAddScript),
                            static_cast<QWidget*>(BtnEditFilter), static_cast<QWidget*>(BtnDeleteFilter),
                            static_cast<QWidget*>(BtnRun), static_cast<QWidget*>(order)})
        side->addWidget(button);
    side->addStretch();
    auto* bottom = new QHBoxLayout;
    static_cast<QVBoxLayout*>(layout())->addLayout(bottom);
    bottom->addStretch();
    // OK and Cancel belong to the window and not to PnlMain, so they stay visible when the panel
    // is hidden.
    BtnOK = new QPushButton(tr("&OK"), this);
    BtnCancel = new QPushButton(tr("Cancel"), this);
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnCancel);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a tree could
    // then press one of them.
    for (QPushButton* button : {BtnNewFilter, BtnAddScript, BtnEditFilter, BtnDeleteFilter, BtnRun, BtnOK, BtnCancel})
        button->setAutoDefault(false);
    connect(BtnNewFilter, &QPushButton::clicked, this, &TFrmFilters::BtnNewFilterClick);
    connect(BtnAddScript, &QPushButton::clicked, this, &TFrmFilters::BtnAddScriptClick);
    connect(BtnEditFilter, &QPushButton::clicked, this, &TFrmFilters::BtnEditFilterClick);
    connect(BtnDeleteFilter, &QPushButton::clicked, this, &TFrmFilters::BtnDeleteFilterClick);
    connect(BtnRun, &QPushButton::clicked, this, &TFrmFilters::BtnRunClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmFilters::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmFilters::BtnCancelClick);
}

void TFrmFilters::CreatePopup()
{
    PopupFilters = new QMenu(this);
    PopupFilters->addAction(tr("&Edit"), this, &TFrmFilters::BtnEditFilterClick);
    PopupFilters->addAction(tr("&New Filter"), this, &TFrmFilters::BtnNewFilterClick);
    PopupFilters->addAction(tr("Add &Script"), this, &TFrmFilters::BtnAddScriptClick);
    FDeleteAction = PopupFilters->addAction(tr("&Delete"), this, &TFrmFilters::BtnDeleteFilterClick);
    PopupFilters->addSeparator();
    PopupFilters->addAction(tr("Enable"), this, [this] { MenuEnableClick(true); });
    PopupFilters->addAction(tr("Disable"), this, [this] { MenuEnableClick(false); });
    FDuplicateAction = PopupFilters->addAction(tr("D&uplicate"), this, &TFrmFilters::Duplicate1Click);
    FCopyMenu = PopupFilters->addMenu(tr("&Copy to"));
    // The lambda captures kind by value, so each action keeps its own target list.
    for (int kind = 0; kind < kFilterPages; ++kind)
        FCopyTo[size_t(kind)] = FCopyMenu->addAction(tr(kCopyCaptions[kind]), this, [this, kind] { CopyTo(kind); });
    PopupFilters->addSeparator();
    PopupFilters->addAction(tr("&Run on Selected Messages"), this, &TFrmFilters::BtnRunClick);
}

void TFrmFilters::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!FHost.Positions)
        return;
    QList<TColumnWidth> columns(6);
    // The present widths go in as starting values; what LoadColumnWidths leaves in the list is
    // then applied to all eight trees.
    for (int i = 0; i < 6; ++i)
        columns[i].Width = Trees[0]->columnWidth(i);
    LoadColumnWidths(*FHost.Positions, kSection, columns);
    for (QTreeWidget* tree : Trees)
        for (int i = 0; i < 6; ++i)
            tree->setColumnWidth(i, columns[i].Width);
}

void TFrmFilters::SavePlacement()
{
    if (!FHost.Positions)
        return;
    SaveFormPosition(*FHost.Positions, kSection, geometry(), false, AllowedWindowArea());
    QList<TColumnWidth> columns(6);
    // One set of widths is stored for the whole window, taken from the first tree.
    for (int i = 0; i < 6; ++i)
        columns[i].Width = Trees[0]->columnWidth(i);
    SaveColumnWidths(*FHost.Positions, kSection, columns);
}

// Falls back to the first page when the tab widget reports no current page, so the index stays
// within Trees. ActiveList uses the same rule, which keeps tree and list a pair.
QTreeWidget* TFrmFilters::GetActiveTree() const
{
    const int page = PC->currentIndex();
    return Trees[size_t(page >= 0 && page < kFilterPages ? page : 0)];
}

// Null only without an engine; callers test for that before they touch the list.
TFilterRuleList* TFrmFilters::ActiveList() const
{
    if (!FHost.Engine)
        return nullptr;
    const int page = PC->currentIndex();
    return &FHost.Engine->Lists.List(page >= 0 && page < kFilterPages ? page : 0);
}

// No rule may point at an item that is about to go.
void TFrmFilters::ForgetTreeItems()
{
    if (!FHost.Engine)
        return;
    // Goes through every list and not just the current one: after a page switch the rows still
    // belong to the page just left, while currentIndex already names the new one.
    for (int kind = 0; kind < kFilterPages; ++kind) {
        TFilterRuleList& list = FHost.Engine->Lists.List(kind);
        for (int i = 0; i < list.Count(); ++i)
            list.Rule(i)->TreeItem = nullptr;
    }
}

void TFrmFilters::UpdateFilterTrees()
{
    // Must come before clear, which deletes the rows the rules point at. Selection and current row
    // are lost as well, so a caller that needs them has to note them first.
    ForgetTreeItems();
    for (QTreeWidget* tree : Trees)
        tree->clear();
    TFilterRuleList* list = ActiveList();
    if (!list)
        return;
    QTreeWidget* tree = GetActiveTree();
    const bool outgoing = IsOutgoingPage(PC->currentIndex());
    const QSignalBlocker quiet(tree);
    for (int i = 0; i < list->Count(); ++i) {
        auto* item = new TFilterTreeItem(outgoing);
        // The row joins the tree and the rule gets its TreeItem before the update, which uses the
        // tree's palette and does nothing for a rule without a row.
        tree->addTopLevelItem(item);
        list->Rule(i)->TreeItem = item;
        UpdateFilterItem(*list->Rule(i));
    }
}

void TFrmFilters::UpdateFilterItem(TtwFilter& rule)
{
    if (FHost.Engine && rule.TreeItem) {
        // The rule knows its row only as an IFilterTreeItem; the cast crosses over to the other
        // base class to find the tree whose signals must be held back. A null blocker target is
        // allowed.
        auto* item = dynamic_cast<QTreeWidgetItem*>(rule.TreeItem);
        const QSignalBlocker quiet(item ? item->treeWidget() : nullptr);
        FHost.Engine->Lists.UpdateFilterTreeItem(rule);
    }
}

// Makes an empty first row for a list of the given kind, or returns null when its page isn't
// showing, as a hidden page is filled on switching to it. The tree owns the row.
IFilterTreeItem* TFrmFilters::InsertTopItem(int kind)
{
    if (kind != PC->currentIndex())
        return nullptr;
    auto* item = new TFilterTreeItem(IsOutgoingPage(kind));
    const QSignalBlocker quiet(GetActiveTree());
    GetActiveTree()->insertTopLevelItem(0, item);
    return item;
}

TtwFilter* TFrmFilters::FocusedRule() const { return RuleOf(GetActiveTree()->currentItem()); }

// Lists the selected rules from top to bottom. A row without a rule gives a null entry, which
// callers have to skip.
std::vector<TtwFilter*> TFrmFilters::SelectedRules() const
{
    std::vector<TtwFilter*> rules;
    QTreeWidget* tree = GetActiveTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isSelected())
            rules.push_back(RuleOf(tree->topLevelItem(i)));
    return rules;
}

void TFrmFilters::BtnNewFilterClick()
{
    TFrmCreateFilter dialog(FHost, this);
    dialog.NewFilter(QString(), QString(), nullptr, PC->currentIndex());
    UpdateFilterTrees();
}

void TFrmFilters::BtnEditFilterClick()
{
    TtwFilter* rule = FocusedRule();
    if (!rule)
        return;
    // The first action decides which editor opens: script rules keep their script in argument 0
    // and use the small script dialog, the junk rule leads to the host's own window, and
    // everything else goes to the filter dialog.
    if (rule->ActionKinds[0] == faScriptOnly) {
        TFrmAddScript dialog(FHost, this);
        dialog.ShowRule(rule->ActionArguments[0], rule->AccountName);
        dialog.SetPosition(GetActiveTree());
        if (dialog.exec() == QDialog::Accepted) {
            rule->ActionArguments[0] = dialog.ChosenScript();
            rule->AccountName = dialog.ChosenAccount();
        }
    } else if (rule->ActionKinds[0] == faJunk) {
        if (FHost.ShowJunkMail)
            FHost.ShowJunkMail();
    } else {
        TFrmCreateFilter dialog(FHost, this);
        dialog.EditFilter(*rule, nullptr);
    }
    // Rebuilds even after a cancelled dialog, which costs only the selection.
    UpdateFilterTrees();
}

void TFrmFilters::BtnAddScriptClick()
{
    TFilterRuleList* list = ActiveList();
    if (!list)
        return;
    TFrmAddScript dialog(FHost, this);
    dialog.SetPosition(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto rule = std::make_unique<TtwFilter>();
    // This pair of fields is what BtnEditFilterClick later recognises and reads as a script rule.
    rule->ActionKinds[0] = faScriptOnly;
    rule->ActionArguments[0] = dialog.ChosenScript();
    rule->AccountName = dialog.ChosenAccount();
    list->Append(std::move(rule));
    UpdateFilterTrees();
}

void TFrmFilters::BtnDeleteFilterClick()
{
    TFilterRuleList* list = ActiveList();
    if (!list)
        return;
    QTreeWidget* tree = GetActiveTree();
    // Noted now because the rebuild discards the current item.
    const int focused = tree->indexOfTopLevelItem(tree->currentItem());
    // The rules are collected before the first one is removed. From then until the rebuild some
    // rows point at removed rules and must not be read. The junk rule is passed over even when
    // selected.
    for (TtwFilter* rule : SelectedRules())
        if (rule && rule != FHost.Engine->Lists.JunkRule())
            list->Remove(rule);
    UpdateFilterTrees();
    if (tree->topLevelItemCount() == 0)
        return;
    // Keeps the focus near the deleted place. With five rows, row 4 current and rows 3 and 4
    // deleted, three remain and min(4, 2) picks row 2, the new last one. With no current row, -1
    // becomes 0.
    QTreeWidgetItem* item = tree->topLevelItem(std::min(std::max(focused, 0), tree->topLevelItemCount() - 1));
    tree->setCurrentItem(item);
    tree->setFocus();
}

// A duplicate is a copy to the page's own list, so it lands at the end and not beside the
// original.
void TFrmFilters::Duplicate1Click() { CopyTo(PC->currentIndex()); }

void TFrmFilters::CopyTo(int kind)
{
    TtwFilter* rule = FocusedRule();
    // The junk rule can't be copied, whether it is recognised by identity or by its first action.
    if (!rule || !FHost.Engine || rule == FHost.Engine->Lists.JunkRule() || rule->ActionKinds[0] == faJunk)
        return;
    auto copy = std::make_unique<TtwFilter>();
    copy->Assign(*rule);
    // The copy must not share the original's row; it gets one of its own if the rebuild shows its
    // list.
    copy->TreeItem = nullptr;
    FHost.Engine->Lists.List(kind).Append(std::move(copy));
    UpdateFilterTrees();
}

void TFrmFilters::MenuEnableClick(bool enable)
{
    for (TtwFilter* rule : SelectedRules())
        if (rule) {
            rule->Enabled = enable;
            // Each row is refreshed in place, so the selection survives and the menu can be used
            // on it again.
            UpdateFilterItem(*rule);
        }
}

void TFrmFilters::PopupFiltersPopup()
{
    // The current page is left out of the targets, since Duplicate covers it.
    for (int kind = 0; kind < kFilterPages; ++kind)
        FCopyTo[size_t(kind)]->setVisible(kind != PC->currentIndex());
    const TtwFilter* rule = FocusedRule();
    const bool junk = rule && rule->ActionKinds[0] == faJunk;
    // Without a focused rule these stay enabled; their handlers return or do nothing in that case.
    FDeleteAction->setEnabled(!junk);
    FDuplicateAction->setEnabled(!junk);
    FCopyMenu->setEnabled(!junk);
}

// Moves one rule, the first selected in the source tree, to the position of the row under the
// mouse. With rows A, B and C, dropping A on C asks the list for Move(0, 2). A drop below the last
// row hits no item and changes nothing.
void TFrmFilters::InTreeDragDrop(QTreeWidget* source, const QPoint& at)
{
    TFilterRuleList* list = ActiveList();
    QTreeWidget* tree = GetActiveTree();
    if (!list || !source)
        return;
    TtwFilter* moved = nullptr;
    for (int i = 0; i < source->topLevelItemCount() && !moved; ++i)
        if (source->topLevelItem(i)->isSelected())
            moved = RuleOf(source->topLevelItem(i));
    QTreeWidgetItem* target = tree->itemAt(at);
    if (!moved || !target)
        return;
    const int from = list->IndexOf(moved);
    const int to = tree->indexOfTopLevelItem(target);
    // A negative index means that the rule is not in the current page's list; equal indexes mean
    // it was dropped on itself.
    if (from < 0 || from == to)
        return;
    list->Move(from, to);
    UpdateFilterTrees();
}

void TFrmFilters::BtnRunClick()
{
    if (FHost.RunFiltersOnSelection)
        FHost.RunFiltersOnSelection(PC->currentIndex());
}

void TFrmFilters::BtnOKClick()
{
    if (FHost.Engine) {
        QString error;
        if (!FHost.Engine->Lists.SaveFilterLists(&error)) {
            QMessageBox::warning(this, windowTitle(), error);
            // After a failed save the window stays open with the edits in place, so the user can
            // try again.
            return;
        }
        FHost.Engine->Lists.EnsureJunkRule();
        // The junk rule may be missing and the host may have no such switch; otherwise the rule's
        // check box also decides the host's junk filter setting.
        if (const TtwFilter* junk = FHost.Engine->Lists.JunkRule(); junk && FHost.SetJunkFilterEnabled)
            FHost.SetJunkFilterEnabled(junk->Enabled);
    }
    done(QDialog::Accepted);
}

void TFrmFilters::BtnCancelClick()
{
    if (FHost.Engine) {
        // The rules give up their rows before the engine loads its filters again. The rows still
        // on screen keep their old rule pointers, so nothing should read them between here and
        // closing.
        ForgetTreeItems();
        FHost.Engine->LoadFilters(nullptr);
    }
    done(QDialog::Rejected);
}
