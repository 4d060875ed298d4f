/*
 * Drives the search window, whose two pages fill one shared rule, the SearchRule of the engine the
 * window owns. SetupFilter turns the visible page into that rule and has the engine analyse it;
 * BtnFindClick then runs the engine over the chosen folders and the ticked PIM kinds. The search
 * runs inside that click handler, and the hooks set in the constructor let the engine process
 * events and refresh the counters meanwhile. FSearching therefore guards the window: while it is
 * set, closing is refused and Escape only raises the engine's Cancelled flag. Changing a field or
 * a page rebuilds the rule early, so that the speed hint matches it.
 */
#include "automation/forms/FFind.h"

#include "automation/CFilterEngine.h"
#include "foundation/CCommaText.h"
#include "foundation/CIniFile32.h"
#include "foundation/FListFillers.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/CSettingsSections.h"
#include "shell/IPimSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The order must match kJoinerOfRelation, since the combo index is the only link between the two.
// Index 0 must stay the entry without a condition, because TogglePanelEnabled tests for it.
const char* const kRelations[] = {QT_TR_NOOP("No additional conditions"), QT_TR_NOOP("Do not find if"),
                                  QT_TR_NOOP("And if"), QT_TR_NOOP("Or if")};
// Indexed by the relation combo: choosing "And if", index 2, gives fjAnd.
const TFilterJoiner kJoinerOfRelation[] = {fjNone, fjUnless, fjAnd, fjOr};
// Field list indexes with their own value boxes.
constexpr int kAccountField = 3, kFirstDateField = 5, kLastDateField = 10, kMarkedAsField = 11, kMarkedField = 12;

// The reverse of kJoinerOfRelation, by linear search: fjOr gives 3.
int RelationOf(TFilterJoiner joiner)
{
    for (int i = 0; i < 4; ++i)
        if (kJoinerOfRelation[i] == joiner)
            return i;
    // A joiner outside the table shows as "No additional conditions".
    return 0;
}

// Rows 4, 10 and 24 of the field list start a group: taller.
class TFieldRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        // Only the height is fixed, at 30 for a group's first row and 18 for the others; the width
        // stays what the base class measured.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), row == 4 || row == 10 || row == 24 ? 30 : 18);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option is const, so the shift is made on a copy.
        QStyleOptionViewItem shifted = option;
        shifted.rect.adjust(2, 0, 0, 0);
        // Bottom alignment puts the extra height of a taller row above its text, where it reads as
        // a gap before the group.
        shifted.displayAlignment = Qt::AlignLeft | Qt::AlignBottom;
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

// Refills a value box for another kind of field. An editable box keeps its typed text; a fixed
// list drops it and starts on its first entry.
void SetChoices(QComboBox* box, const QStringList& choices, bool editable)
{
    // Must be read before clear(), which empties the box.
    const QString old = box->currentText();
    box->clear();
    box->setEditable(editable);
    box->addItems(choices);
    // Undoes the disabling that SetupValueBox does for the marked field.
    box->setEnabled(true);
    // Adding items to an empty combo box selects the first one, so the old text has to be put back
    // last.
    if (editable)
        box->setEditText(old);
}

} // namespace

// The engine is built first because LoadFromFilter and the signal handlers use its rule. The
// signals are connected only after the pages are filled, so that adding tabs and items does not
// run handlers on half-built widgets.
TFrmFind::TFrmFind(const TAutomationHost& host, const TFindHost& find, QWidget* parent)
    : QDialog(parent), FHost(host), FFind(find)
{
    setObjectName(QStringLiteral("FrmFind"));
    setWindowTitle(tr("Search"));
    // Without an automation engine the search works with a default context.
    TFilterConditionContext context;
    if (FHost.Engine)
        context = FHost.Engine->Context;
    FEngine = std::make_unique<TSearchEngine>(context, FFind.Results);
    FEngine->SystemCodePage = FFind.SystemCodePage;
    // The search blocks the click handler; this hook is what lets a click on Cancel and the
    // repainting through while it runs.
    FEngine->ProcessEvents = [] { QApplication::processEvents(); };
    FEngine->OnFolder = [this](TtwMailbox* folder) { ShowCounts(folder); };
    for (int row = 0; row < 3; ++row)
        FEngine->SearchRule.ConditionFields[row] = QStringLiteral("%message%");

    auto* layout = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->addTab(CreateQuickPage(), tr("Quick Search"));
    PC->addTab(CreateDetailPage(), tr("Detailed Search"));
    layout->addWidget(PC);
    layout->addWidget(CreateScope());
    LblSpeed = new QLabel(this);
    LblFolder = new QLabel(this);
    LblNumber = new QLabel(this);
    LblFound = new QLabel(this);
    LblReport = new QLabel(this);
    Progress = new QProgressBar(this);
    // The casts give the list one element type, as the labels and the progress bar are different
    // classes.
    for (QWidget* w : {static_cast<QWidget*>(LblSpeed), static_cast<QWidget*>(LblFolder),
                       static_cast<QWidget*>(LblNumber), static_cast<QWidget*>(LblFound),
                       static_cast<QWidget*>(Progress), static_cast<QWidget*>(LblReport)})
        layout->addWidget(w);
    // Room for the report's lines, with a stopped search's reason.
    LblReport->setMinimumHeight(LblReport->fontMetrics().lineSpacing() * 3);
    LblReport->setWordWrap(true);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnFind = new QPushButton(tr("&Search"), this);
    BtnCancel = new QPushButton(tr("Cancel"), this);
    BtnClose = new QPushButton(tr("&Close"), this);
    for (QPushButton* b : {BtnFind, BtnCancel, BtnClose})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(BtnFind, &QPushButton::clicked, this, &TFrmFind::BtnFindClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmFind::BtnCancelClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmFind::reject);
    // Row -1 refreshes the rule and the speed hint for the new page but leaves the value boxes
    // alone.
    connect(PC, &QTabWidget::currentChanged, this, [this] { cbFindHeaderChange(-1); });
    for (int row = 0; row < 3; ++row)
        connect(cbFindHeader[row], &QComboBox::currentIndexChanged, this, [this, row] { cbFindHeaderChange(row); });
    for (int i = 0; i < 2; ++i)
        connect(cbRelate[i], &QComboBox::currentIndexChanged, this, [this, i] { TogglePanelEnabled(i); });
    connect(cbDoAll, &QCheckBox::clicked, this, &TFrmFind::cbDoAllClick);
    connect(LblClearHistory, &QLabel::linkActivated, this, &TFrmFind::LblClearHistoryClick);

    LoadFromFilter();
    if (FHost.Program)
        cbQuickText->addItems(CommaTextToList(FHost.Program->SearchHistory));
    // Adding the history selects its first entry; the box should open empty.
    cbQuickText->setEditText(QString());
}

TFrmFind::~TFrmFind() = default;

// The page has no parent until addTab takes it over.
QWidget* TFrmFind::CreateQuickPage()
{
    TabQuick = new QWidget;
    auto* layout = new QVBoxLayout(TabQuick);
    cbQuickText = new QComboBox(TabQuick);
    cbQuickText->setEditable(true);
    // Pressing Enter must not add entries by itself; BtnFindClick adds the text, trimmed and
    // without duplicates.
    cbQuickText->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(cbQuickText);
    auto* group = new QGroupBox(tr(" Search in: "), TabQuick);
    auto* boxes = new QGridLayout(group);
    cbDoMailboxes = new QCheckBox(tr("Folders"), group);
    cbDoContacts = new QCheckBox(tr("Contacts"), group);
    cbDoCalendar = new QCheckBox(tr("Calendar"), group);
    cbDoNotes = new QCheckBox(tr("Notes"), group);
    cbDoDiaries = new QCheckBox(tr("Diaries"), group);
    cbDoAll = new QCheckBox(tr("Search All"), group);
    const QList<QCheckBox*> all = {cbDoMailboxes, cbDoContacts, cbDoCalendar, cbDoNotes, cbDoDiaries, cbDoAll};
    // Three boxes to a line: box 3, Notes, lands at row 1, column 0.
    for (int i = 0; i < all.size(); ++i)
        boxes->addWidget(all[i], i / 3, i % 3);
    // The contact, calendar, note and diary searches need their owners bound.
    for (QCheckBox* box : {cbDoContacts, cbDoCalendar, cbDoNotes, cbDoDiaries})
        box->setEnabled(PimSearch() != nullptr);
    layout->addWidget(group);
    LblClearHistory = new QLabel(QStringLiteral("<a href=\"clear\">") + tr("Clear Search History") + QStringLiteral("</a>"),
                                 TabQuick);
    layout->addWidget(LblClearHistory);
    layout->addStretch();
    return TabQuick;
}

// Builds three condition rows with a relation box between each pair, so relation 0 links rows 0
// and 1, and relation 1 links rows 1 and 2.
QWidget* TFrmFind::CreateDetailPage()
{
    TabDetail = new QWidget;
    auto* layout = new QVBoxLayout(TabDetail);
    QStringList fields;
    FillFilterFields(fields);
    QStringList relations;
    for (const char* relation : kRelations)
        relations << tr(relation);
    for (int row = 0; row < 3; ++row) {
        auto* panel = new QWidget(TabDetail);
        auto* line = new QHBoxLayout(panel);
        line->setContentsMargins(0, 0, 0, 0);
        cbFindHeader[row] = new QComboBox(panel);
        cbFindHeader[row]->setView(new QListView(cbFindHeader[row]));
        cbFindHeader[row]->setItemDelegate(new TFieldRowDelegate(cbFindHeader[row]));
        // The position in this list is the field's number, which the constants such as
        // kAccountField and the delegate's taller rows rely on. A change in the order of the
        // filled fields must be followed in both.
        cbFindHeader[row]->addItems(fields);
        cbFindText[row] = new QComboBox(panel);
        cbFindText[row]->setEditable(true);
        cbFindText[row]->setMinimumWidth(200);
        cbIgnoreCase[row] = new QCheckBox(tr("Ignore letter case"), panel);
        cbIgnoreCase[row]->setChecked(true);
        line->addWidget(cbFindHeader[row]);
        line->addWidget(cbFindText[row], 1);
        line->addWidget(cbIgnoreCase[row]);
        if (row == 0)
            PnlTop = panel;
        else
            (row == 1 ? PnlSearch2 : PnlSearch3) = panel;
        layout->addWidget(panel);
        if (row < 2) {
            cbRelate[row] = new QComboBox(TabDetail);
            cbRelate[row]->addItems(relations);
            layout->addWidget(cbRelate[row]);
        }
    }
    layout->addStretch();
    return TabDetail;
}

// The three radio buttons exclude each other because they share this parent widget.
QWidget* TFrmFind::CreateScope()
{
    auto* scope = new QWidget(this);
    auto* layout = new QVBoxLayout(scope);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* radios = new QHBoxLayout;
    cbSearchAll = new QRadioButton(tr("&all folders"), scope);
    cbSearchCurrent = new QRadioButton(tr("c&urrent folder"), scope);
    cbSearchFolder = new QRadioButton(tr("current and &nested folders"), scope);
    for (QRadioButton* r : {cbSearchAll, cbSearchCurrent, cbSearchFolder})
        radios->addWidget(r);
    radios->addStretch();
    layout->addLayout(radios);
    cbEmpty = new QCheckBox(tr("&Empty previous search results"), scope);
    cbEmpty->setChecked(true);
    layout->addWidget(cbEmpty);
    return scope;
}

bool TFrmFind::IsDetailedSearch() const { return PC->currentWidget() == TabDetail; }

// Shows the engine's rule in the detail rows. A known field kind is used directly as the index in
// the field list, and the check box holds the opposite of MatchCase.
void TFrmFind::LoadFromFilter()
{
    const TtwFilter& rule = FEngine->SearchRule;
    for (int row = 0; row < 3; ++row) {
        const int kind = rule.GetFieldKind(row);
        if (kind >= 0)
            cbFindHeader[row]->setCurrentIndex(kind);
        else
            cbFindHeader[row]->setEditText(rule.ConditionFields[row]);
        cbFindText[row]->setEditText(rule.ConditionValues[row]);
        cbIgnoreCase[row]->setChecked(!rule.MatchCase[row]);
    }
    for (int i = 0; i < 2; ++i) {
        cbRelate[i]->setCurrentIndex(RelationOf(rule.Joiners[i]));
        // Called directly because setting an unchanged index sends no signal: a joiner of fjNone
        // leaves the combo at 0, and the row below would stay enabled.
        TogglePanelEnabled(i);
    }
}

// Relation 0 governs the second row and relation 1 the third; the row's controls are enabled
// unless the relation is the first entry.
void TFrmFind::TogglePanelEnabled(int relation)
{
    QWidget* panel = relation == 0 ? PnlSearch2 : PnlSearch3;
    const bool enabled = cbRelate[relation]->currentIndex() != 0;
    for (QWidget* child : panel->findChildren<QWidget*>())
        child->setEnabled(enabled);
}

// Writes one detail row into the rule, the value according to its field, and the joiner that links
// it to the next row.
void TFrmFind::StoreRow(int row)
{
    TtwFilter& rule = FEngine->SearchRule;
    const int field = cbFindHeader[row]->currentIndex();
    rule.SetFieldFromCaption(row, cbFindHeader[row]->currentText());
    // A date field keeps the caption as its value and also has the rule derive the date range from
    // it.
    if (field >= kFirstDateField && field <= kLastDateField) {
        rule.ConditionValues[row] = cbFindText[row]->currentText();
        rule.SetDateRangeFromCaption(row, cbFindText[row]->currentText());
    } else if (field == kMarkedAsField)
        rule.ConditionValues[row] = QString::number(cbFindText[row]->currentIndex() + 1);
    else
        rule.ConditionValues[row] = cbFindText[row]->currentText();
    rule.MatchCase[row] = !cbIgnoreCase[row]->isChecked();
    // The last row has no joiner, as nothing follows it.
    if (row < 2)
        rule.Joiners[row] = kJoinerOfRelation[cbRelate[row]->currentIndex()];
}

// Rebuilds the rule from the visible page. It starts with Clear, so a row that is not stored again
// leaves nothing behind from an earlier search.
void TFrmFind::SetupFilter()
{
    TtwFilter& rule = FEngine->SearchRule;
    rule.Clear();
    if (!IsDetailedSearch()) {
        // A quick search is a single condition over the whole message, ignoring case.
        rule.ConditionFields[0] = QStringLiteral("%message%");
        rule.ConditionValues[0] = cbQuickText->currentText().trimmed();
        rule.MatchCase[0] = false;
        rule.Joiners[0] = fjNone;
    } else {
        StoreRow(0);
        for (int row = 1; row < 3; ++row) {
            // The joiner tested here was written by StoreRow for the row before. A blank or
            // unlinked row ends the rule: if the second row is blank, the third is not used even
            // when it has text, and the joiner is reset so that nothing points at the missing row.
            if (cbFindText[row]->currentText().trimmed().isEmpty() || rule.Joiners[row - 1] == fjNone) {
                rule.Joiners[row - 1] = fjNone;
                break;
            }
            StoreRow(row);
        }
    }
    FEngine->Quick = !IsDetailedSearch();
    // Comes last, when the rule and the Quick flag are both set; cbFindHeaderChange asks the
    // engine what it must load right after this.
    FEngine->AnalyseRule();
}

// Takes the row whose field changed, or -1 when only the rule and the speed hint need a refresh.
void TFrmFind::cbFindHeaderChange(int row)
{
    SetupFilter();
    LblSpeed->setText(SearchSpeedText(!IsDetailedSearch(), FEngine->LoadWholeMessages(), FEngine->LoadHeads()));
    if (row >= 0)
        SetupValueBox(row);
}

// Fits the value box to the row's field: a fixed list for accounts and for marks, of which at most
// eight are offered, an editable list for date ranges, and free text otherwise.
void TFrmFind::SetupValueBox(int row)
{
    QComboBox* box = cbFindText[row];
    const int field = cbFindHeader[row]->currentIndex();
    // The host may give no Choices function; the account and mark lists are then empty.
    const TFilterChoices choices = FHost.Choices ? FHost.Choices() : TFilterChoices();
    QStringList ranges;
    FillDateRanges(ranges);
    if (field == kAccountField)
        SetChoices(box, choices.Accounts, false);
    else if (field >= kFirstDateField && field <= kLastDateField)
        SetChoices(box, ranges, true);
    else if (field == kMarkedAsField)
        SetChoices(box, choices.MarkNames.mid(0, 8), false);
    else if (field == kMarkedField) {
        // This field needs no value. BtnFindClick takes the disabled box in the first row as leave
        // to search without a text.
        SetChoices(box, {}, true);
        box->setEditText(QString());
        box->setEnabled(false);
    } else {
        // Text that matches a list entry is left over from the previous field's choices and is
        // dropped; free text is kept. A chosen account name disappears, while a typed word missing
        // from the list survives the change.
        const bool wasChoice = box->findText(box->currentText()) >= 0 && box->count() > 0;
        const QString text = wasChoice ? QString() : box->currentText();
        SetChoices(box, {}, true);
        // SetChoices has just restored the old text, so the decision above must be applied after
        // it.
        box->setEditText(text);
    }
}

// Runs at each showing and sets the scope afresh. Nested folders can be chosen only if the start
// folder has children, and without a start folder the search falls back to all folders.
void TFrmFind::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    TtwMailbox* start = FFind.StartFolder;
    cbSearchFolder->setEnabled(start && start->Children && !start->Children->Mailboxes.isEmpty());
    cbSearchCurrent->setEnabled(start != nullptr);
    SearchInBoxOfView(FFind.View)->setChecked(true);
    if (!FFind.FocusText.isEmpty())
        cbQuickText->setEditText(FFind.FocusText);
    LoadIni();
    if (start)
        setWindowTitle(tr("Search") + QStringLiteral(" (") + start->GetDisplayName() + QStringLiteral(")"));
    (cbSearchCurrent->isEnabled() ? cbSearchCurrent : cbSearchAll)->setChecked(true);
    ShowProgress(false);
    // Clears a cancel left from an earlier search.
    FEngine->Cancelled = false;
    cbFindHeaderChange(-1);
    cbQuickText->lineEdit()->selectAll();
    // What is typed first is the search text, on either page.
    (PC->currentWidget() == TabQuick ? cbQuickText : cbFindText[0])->setFocus();
}

// Switches the window between idle and searching. Since events are processed during a search, the
// Search button must be disabled, or a second click would start another search inside the first.
void TFrmFind::ShowProgress(bool searching)
{
    FSearching = searching;
    for (QWidget* w : {static_cast<QWidget*>(LblFolder), static_cast<QWidget*>(LblNumber),
                       static_cast<QWidget*>(LblFound), static_cast<QWidget*>(Progress)})
        w->setVisible(searching);
    BtnFind->setEnabled(!searching);
    BtnClose->setEnabled(!searching);
    BtnCancel->setEnabled(searching);
    (searching ? BtnCancel : BtnFind)->setDefault(true);
    PnlTop->setEnabled(!searching);
    PC->setEnabled(!searching);
}

// Called by the engine during a search. A null folder keeps the last folder name and updates only
// the numbers.
void TFrmFind::ShowCounts(TtwMailbox* folder)
{
    if (folder)
        LblFolder->setText(tr("Currently searching:") + u' ' + folder->GetDisplayName());
    LblNumber->setText(tr("Message number:") + u' ' + QString::number(FEngine->SearchedCount));
    LblFound->setText(tr("Found:") + u' ' + QString::number(FEngine->FoundCount));
    // QProgressBar ignores values beyond its maximum, so the count is capped to let the bar stay
    // full.
    Progress->setValue(std::min(FEngine->SearchedCount, Progress->maximum()));
}

// Adds up the messages below a folder for the progress range: a folder of 10 with children of 4
// and 6 gives 20 when recursive, otherwise 10. The start folder must not be null.
int TFrmFind::CountFolders(TtwMailbox* start, bool recursive) const
{
    int total = start->CountTotal();
    if (recursive && start->Children)
        for (TtwMailbox* child : start->Children->Mailboxes)
            total += CountFolders(child, true);
    return total;
}

void TFrmFind::BtnFindClick()
{
    const bool detailed = IsDetailedSearch();
    // Tested before anything is changed, so an empty text leaves the old results and the history
    // untouched.
    if (detailed ? cbFindText[0]->isEnabled() && cbFindText[0]->currentText().trimmed().isEmpty()
                 : cbQuickText->currentText().trimmed().isEmpty())
        return;
    // From here on a null start means all folders.
    TtwMailbox* start = cbSearchAll->isChecked() ? nullptr : FFind.StartFolder;
    // Must be worked out before start is reset below. Starting in the results folder turns into a
    // search of all folders, and that one has to be recursive even if "current folder" is ticked.
    const bool recursive = !cbSearchCurrent->isChecked() || start == FFind.Results || !start;
    if (start == FFind.Results)
        start = nullptr;
    const QString text = cbQuickText->currentText().trimmed();
    if (!detailed && cbQuickText->findText(text) < 0)
        cbQuickText->insertItem(0, text);
    cbQuickText->setEditText(text);
    if (cbEmpty->isChecked() && FFind.Results)
        FFind.Results->EmptyMailbox();
    // Typing in a value box sends no signal to this window, so the rule may be out of date and is
    // rebuilt now.
    SetupFilter();
    if (FFind.SetSearchRunning)
        FFind.SetSearchRunning(true);
    ShowProgress(true);
    LblReport->clear();
    // The engine lives as long as the window, so its counters and stop state carry over unless
    // they are reset for each run.
    FEngine->Cancelled = false;
    FEngine->FoundCount = 0;
    FEngine->SearchedCount = 0;
    FEngine->StopError.clear();
    QElapsedTimer clock;
    clock.start();
    if (cbDoMailboxes->isChecked()) {
        const QList<TtwMailbox*> tops = start ? QList<TtwMailbox*>{start} : FFind.LocalFolders;
        int total = 0;
        for (TtwMailbox* top : tops)
            total += CountFolders(top, recursive);
        // A range of 0 to 0 would turn the bar into a busy indicator, hence at least 1 for empty
        // folders.
        Progress->setRange(0, std::max(total, 1));
        if (FFind.Results)
            FFind.Results->BeginUpdate();
        for (TtwMailbox* top : tops) {
            FEngine->SearchFolders(top, recursive);
            // Leaves the loop, not the method, so that EndUpdate still pairs with BeginUpdate and
            // the window returns to idle.
            if (FEngine->Cancelled || !FEngine->StopError.isEmpty())
                break;
        }
        if (FFind.Results)
            FFind.Results->EndUpdate();
    }
    SearchPim();
    ShowProgress(false);
    if (FFind.SetSearchRunning)
        FFind.SetSearchRunning(false);
    // Has to follow ShowProgress(false), which makes Search the default button again.
    BtnClose->setDefault(true);
    // The report's carriage returns become line feeds, so that the label breaks its lines there.
    LblReport->setText(SearchReport(FEngine->SearchedCount, clock.elapsed(), FEngine->StopError).replace(u'\r', u'\n'));
    if (FEngine->FoundCount > 0 && FFind.ShowResults)
        FFind.ShowResults(FFind.Results);
}

// Calendar views 6 to 9, contacts 10, notes 11, diaries 12; folders otherwise.
QCheckBox* TFrmFind::SearchInBoxOfView(int view) const
{
    // Only the low seven bits give the view: 0x87 becomes 7, a calendar view.
    view &= 0x7F;
    QCheckBox* box = view >= 6 && view <= 9 ? cbDoCalendar
                     : view == 10           ? cbDoContacts
                     : view == 11           ? cbDoNotes
                     : view == 12           ? cbDoDiaries
                                            : cbDoMailboxes;
    // A kind that cannot be searched falls back to the folders.
    return box->isEnabled() ? box : cbDoMailboxes;
}

// Does nothing if no PIM search is registered or none of the four kinds is ticked; otherwise it
// hands the engine the ticked kinds with the host's store, account and zone.
void TFrmFind::SearchPim()
{
    TPimSearchScope scope;
    scope.Contacts = cbDoContacts->isChecked();
    scope.Calendar = cbDoCalendar->isChecked();
    scope.Notes = cbDoNotes->isChecked();
    scope.Diaries = cbDoDiaries->isChecked();
    IPimSearch* search = PimSearch();
    if (!search || !(scope.Contacts || scope.Calendar || scope.Notes || scope.Diaries))
        return;
    scope.Store = FFind.Store;
    scope.DefaultAccount = FFind.DefaultAccount;
    scope.ZoneMinutes = FFind.ZoneMinutes;
    if (FFind.Results)
        FFind.Results->BeginUpdate();
    FEngine->SearchPim(*search, scope);
    if (FFind.Results)
        FFind.Results->EndUpdate();
}

// Only sets a flag. BtnFindClick is still running at this moment and restores the buttons itself
// once the engine returns.
void TFrmFind::BtnCancelClick() { FEngine->Cancelled = true; }

void TFrmFind::cbDoAllClick()
{
    for (QCheckBox* box : {cbDoMailboxes, cbDoContacts, cbDoCalendar, cbDoNotes, cbDoDiaries})
        if (box->isEnabled())
            box->setChecked(cbDoAll->isChecked());
}

// Empties only the list on screen; the host's stored history follows when SaveIni runs.
void TFrmFind::LblClearHistoryClick() { cbQuickText->clear(); }

void TFrmFind::LoadIni()
{
    if (FFind.SettingsFile.isEmpty())
        return;
    const TIniFile32 ini(FFind.SettingsFile);
    // Defaults to ticked, as CreateScope sets it, so a missing entry and a missing file give the
    // same result.
    cbEmpty->setChecked(ini.ReadBool(QStringLiteral("SearchWindow"), QStringLiteral("EmptyMailbox"), true));
}

// The history goes to the host's program settings and the check box to the settings file; each is
// skipped on its own if its target is missing.
void TFrmFind::SaveIni()
{
    QStringList history;
    for (int i = 0; i < cbQuickText->count(); ++i)
        history << cbQuickText->itemText(i);
    if (FHost.Program)
        FHost.Program->SearchHistory = ListToIniCommaText(history);
    if (FFind.SettingsFile.isEmpty())
        return;
    TIniFile32 ini(FFind.SettingsFile);
    ini.WriteBool(QStringLiteral("SearchWindow"), QStringLiteral("EmptyMailbox"), cbEmpty->isChecked());
    ini.UpdateFile();
}

void TFrmFind::closeEvent(QCloseEvent* event)
{
    // The search is still on the call stack and uses this window, so the close box is refused
    // until it ends.
    if (FSearching) {
        event->ignore();
        return;
    }
    // QDialog answers a close by calling reject(), so the settings are saved on this way out too.
    QDialog::closeEvent(event);
}

// Escape while searching cancels the search, not the window.
void TFrmFind::reject()
{
    if (FSearching) {
        BtnCancelClick();
        return;
    }
    // The Close button, the close box and Escape all end here, which makes it the one place to
    // save.
    SaveIni();
    QDialog::reject();
}
