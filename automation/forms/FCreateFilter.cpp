/*
 * Shows one rule as rows of boxes and writes it back on OK. The path in is Init for the fixed
 * lists, then StateOfRule and ShowState; the path out is State, then WriteRule. A header or action
 * choice refills the box beside it, and a joiner choice decides how many rows show and so the
 * window's size. FFilling mutes those handlers while Init loads the lists. FRule must point at a
 * rule before OK can run, which NewFilter and EditFilter see to before they open the dialog.
 */
#include "automation/forms/FCreateFilter.h"

#include "automation/CFilterEngine.h"
#include "shell/CSkin.h"
#include "shell/forms/FHintBalloon.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FtwDrawing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kPen = 1;
constexpr int kHeaderHeight = 54;
constexpr int kRowHeight = 70;
// The full dialog is 1 + 330 + 300 + 1 = 632 pixels wide; in search mode the action column goes
// and 332 remain.
constexpr int kFilterWidth = 330;
constexpr int kActionWidth = 300;

// A destination box; for copy and move dropping it down opens the mailbox picker.
class TDestinationCombo : public QComboBox {
public:
    TDestinationCombo(const TMailboxRowSource& rows, QWidget* parent) : QComboBox(parent), FRows(rows) {}
    bool MailboxPicker = false;
    void showPopup() override
    {
        // With MailboxPicker set but no row source neither branch runs, so the box simply does not
        // drop down.
        if (!MailboxPicker)
            QComboBox::showPopup();
        else if (FRows)
            ChooseMailboxDrop(FRows, this);
    }

private:
    // Held by reference: CreateRow passes the dialog's own FHost member. A temporary passed here
    // would dangle by the time the box is dropped down.
    const TMailboxRowSource& FRows;
};

QComboBox* NewCombo(QWidget* parent, const QRect& at, bool editable)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(editable);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setGeometry(at);
    return combo;
}

// The selection is applied after the items, because Qt makes the first item current when items
// enter an empty box. A Selected of -1 leaves nothing chosen, and an editable box is then blanked
// as well.
void Fill(QComboBox* combo, const TBoxChoices& box)
{
    combo->clear();
    combo->setEditable(box.Editable);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEnabled(box.Enabled);
    combo->addItems(box.Items);
    combo->setMaxVisibleItems(24);
    combo->setCurrentIndex(box.Selected);
    if (box.Editable && box.Selected < 0)
        combo->setEditText(QString());
}

// A fixed box selects the text's entry (none when absent); an editable one shows it.
void ShowText(QComboBox* combo, const QString& text)
{
    // MatchFixedString ignores case, so a stored "inbox" selects the entry "Inbox".
    if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
}

// Averages channel by channel with integer division: 10 and 21 give 15. The result colours the
// dialog's border.
QColor Mix(TColor a, TColor b)
{
    const QColor x = ToQColor(a), y = ToQColor(b);
    return QColor((x.red() + y.red()) / 2, (x.green() + y.green()) / 2, (x.blue() + y.blue()) / 2);
}

} // namespace

// The host is copied and its choices are fetched once, so accounts or folders added while the
// dialog is open do not reach its boxes.
TFrmCreateFilter::TFrmCreateFilter(const TAutomationHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FHost(host)
{
    setObjectName(QStringLiteral("FrmCreateFilter"));
    setWindowTitle(tr("Create Filter"));
    FChoices = FHost.Choices ? FHost.Choices() : TFilterChoices();
    Shape = new QFrame(this);
    Shape->setFrameShape(QFrame::Box);
    // The frame spans the whole dialog; letting mouse events through leaves presses on empty space
    // to the dialog's own drag handlers.
    Shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    CreateHeader();
    for (int row = 0; row < kFilterRows; ++row)
        CreateRow(row);
    Shape->setGeometry(0, 0, kPen * 2 + kFilterWidth + kActionWidth, CreateFilterClientHeight(kFilterRows));
    installEventFilter(this);
    // Must follow CreateHeader and CreateRow, since findChildren returns just the widgets that
    // exist by now. It searches all levels, so boxes inside the row panels are covered too.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    if (FHost.Skin) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, ToQColor(FHost.Skin->DialogBack1));
        setPalette(colours);
        setAutoFillBackground(true);
        Shape->setStyleSheet(QStringLiteral("QFrame { border: %1px solid %2; }")
                                 .arg(kPen)
                                 .arg(Mix(FHost.Skin->DialogBack1, FHost.Skin->DialogBack2).name()));
    }
}

TFrmCreateFilter::~TFrmCreateFilter() = default;

void TFrmCreateFilter::CreateHeader()
{
    Label3 = new QLabel(tr("&Filter messages for"), this);
    Label3->setGeometry(6, 6, 126, 20);
    cbAccount = NewCombo(this, QRect(134, 4, 170, 22), false);
    Label3->setBuddy(cbAccount);
    cbMatchType = NewCombo(this, QRect(8, 28, 150, 22), false);
    cbMatchType->addItems({tr("all characters"), tr("ignore non-text")});
    BtnOK = new QPushButton(tr("&OK"), this);
    BtnOK->setGeometry(170, 28, 70, 22);
    BtnCancel = new QPushButton(tr("Cancel"), this);
    BtnCancel->setGeometry(246, 28, 70, 22);
    BtnClose = new QPushButton(QStringLiteral("X"), this);
    BtnClose->setGeometry(kPen * 2 + kFilterWidth + kActionWidth - 22, 2, 20, 20);
    // A QDialog makes its push buttons auto-default, which would let Enter press the focused one.
    // Enter belongs to eventFilter here.
    for (QPushButton* button : {BtnOK, BtnCancel, BtnClose})
        button->setAutoDefault(false);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmCreateFilter::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmCreateFilter::BtnCloseClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmCreateFilter::BtnCloseClick);
}

// Builds the condition half and the action half of one row. Row 2, for example, starts at 54 + 2 *
// 70 = 194. Handlers are connected while the boxes are still empty, so the first fill happens in
// Init under FFilling.
void TFrmCreateFilter::CreateRow(int row)
{
    const int top = kHeaderHeight + row * kRowHeight;
    QWidget* filter = PnlFilter[size_t(row)] = new QWidget(this);
    filter->setGeometry(kPen, top, kFilterWidth, kRowHeight);
    cbHeader[size_t(row)] = NewCombo(filter, QRect(4, 4, 150, 22), true);
    cbData[size_t(row)] = NewCombo(filter, QRect(158, 4, 168, 22), true);
    cbCase[size_t(row)] = new QCheckBox(tr("Case sensitive match"), filter);
    cbCase[size_t(row)]->setGeometry(4, 28, 150, 18);
    cbReverse[size_t(row)] = new QCheckBox(tr("Match only if not found"), filter);
    cbReverse[size_t(row)]->setGeometry(158, 28, 170, 18);
    // The text signal, not the index signal, because the header box is editable and a typed header
    // name must refill the value box too.
    connect(cbHeader[size_t(row)], &QComboBox::currentTextChanged, this, [this, row] { cbHeader1Change(row); });

    QWidget* action = PnlAction[size_t(row)] = new QWidget(this);
    action->setGeometry(kPen + kFilterWidth, top, kActionWidth, kRowHeight);
    cbAction[size_t(row)] = NewCombo(action, QRect(4, 4, 140, 22), false);
    auto* dest = new TDestinationCombo(FHost.MailboxRows, action);
    dest->setGeometry(148, 4, 148, 22);
    dest->setInsertPolicy(QComboBox::NoInsert);
    cbDest[size_t(row)] = dest;
    connect(cbAction[size_t(row)], &QComboBox::currentIndexChanged, this, [this, row] { cbAction1Change(row); });
    // Joiners sit between rows, so the last row has none; cbBoolFil and cbBoolAct are one entry
    // shorter than the other arrays and must not be indexed with the last row.
    if (row == kFilterRows - 1)
        return;
    cbBoolFil[size_t(row)] = NewCombo(filter, QRect(130, 46, 80, 22), false);
    connect(cbBoolFil[size_t(row)], &QComboBox::currentIndexChanged, this, &TFrmCreateFilter::cbBoolFil1Change);
    cbBoolAct[size_t(row)] = new QCheckBox(tr("and"), action);
    cbBoolAct[size_t(row)]->setGeometry(4, 46, 80, 18);
    connect(cbBoolAct[size_t(row)], &QCheckBox::toggled, this, &TFrmCreateFilter::cbBoolFil1Change);
}

// Resets the lists and joiners to a blank form. It has to run before ShowState, which looks its
// texts up in these lists.
void TFrmCreateFilter::Init()
{
    // Clearing and adding items changes the current entry and fires the handlers. Without the flag
    // they would read State from half-filled boxes and resize the window over and over.
    FFilling = true;
    for (QComboBox* joiner : cbBoolFil) {
        joiner->clear();
        joiner->addItems(JoinerCaptions());
    }
    for (QCheckBox* tick : cbBoolAct)
        tick->setChecked(false);
    for (int row = 0; row < kFilterRows; ++row) {
        cbHeader[size_t(row)]->clear();
        cbHeader[size_t(row)]->addItems(CreateFilterFieldCaptions());
        cbAction[size_t(row)]->clear();
        cbAction[size_t(row)]->addItems(CreateFilterActionCaptions());
    }
    cbAccount->clear();
    cbAccount->addItem(AllAccountsCaption());
    cbAccount->addItems(FChoices.Accounts);
    cbAccount->setCurrentIndex(0);
    FFilling = false;
    for (int row = 0; row < kFilterRows; ++row) {
        // Filling left entry 0 current with the handlers muted. Now that they are live, the second
        // entry is chosen and the matching destination box is built.
        cbAction[size_t(row)]->setCurrentIndex(1);
        cbAction1Change(row);
    }
    cbBoolFil1Change();
}

void TFrmCreateFilter::FillFilterValues(TtwFilter& rule) { ShowState(StateOfRule(rule, FChoices)); }

// Order matters within a row: the header decides the value box's items and the action decides the
// destination's, so each of the two is set before the text that depends on it.
void TFrmCreateFilter::ShowState(const TCreateFilterState& state)
{
    for (int row = 0; row < kFilterRows; ++row) {
        const TCreateFilterRow& shown = state.Rows[size_t(row)];
        // A header that is not in the list stays as free text; a listed one is then also made the
        // current entry.
        cbHeader[size_t(row)]->setEditText(shown.Field);
        const int field = cbHeader[size_t(row)]->findText(shown.Field, Qt::MatchFixedString);
        if (field >= 0)
            cbHeader[size_t(row)]->setCurrentIndex(field);
        // Called directly because an unchanged header text emits no signal. The value goes in
        // afterwards, as the refill empties the box.
        cbHeader1Change(row);
        ShowValue(row, shown.Value);
        cbCase[size_t(row)]->setChecked(shown.CaseSensitive);
        cbReverse[size_t(row)]->setChecked(shown.NotFound);
        cbAction[size_t(row)]->setCurrentIndex(shown.Action);
        cbAction1Change(row);
        ShowText(cbDest[size_t(row)], shown.Destination);
        // Carries the rule's kept action through the dialog as a property on the box; -1 means
        // there is none. State reads it back.
        cbDest[size_t(row)]->setProperty("KeptAction", shown.KeptAction ? int(*shown.KeptAction) : -1);
        if (row < kFilterRows - 1) {
            cbBoolFil[size_t(row)]->setCurrentIndex(shown.Joiner);
            cbBoolAct[size_t(row)]->setChecked(shown.AndNext);
        }
    }
    // An account that is not listed gives -1, which max raises to 0, the all-accounts entry.
    cbAccount->setCurrentIndex(std::max(0, cbAccount->findText(state.Account, Qt::MatchFixedString)));
    cbMatchType->setCurrentIndex(state.MatchType);
    cbBoolFil1Change();
}

void TFrmCreateFilter::ShowValue(int row, const QString& text)
{
    QComboBox* value = cbData[size_t(row)];
    // A disabled box takes no value for the chosen header, so it stays as Fill left it.
    if (!value->isEnabled())
        return;
    ShowText(value, text);
}

// Reads the boxes of all rows, hidden ones included. It is used both to count the visible rows and
// to write the rule.
TCreateFilterState TFrmCreateFilter::State() const
{
    TCreateFilterState state;
    for (int row = 0; row < kFilterRows; ++row) {
        TCreateFilterRow& shown = state.Rows[size_t(row)];
        shown.Field = cbHeader[size_t(row)]->currentText();
        shown.Value = cbData[size_t(row)]->currentText();
        shown.CaseSensitive = cbCase[size_t(row)]->isChecked();
        shown.NotFound = cbReverse[size_t(row)]->isChecked();
        shown.Action = cbAction[size_t(row)]->currentIndex();
        shown.Destination = cbDest[size_t(row)]->currentText();
        const int kept = cbDest[size_t(row)]->property("KeptAction").toInt();
        // A property that was never set reads as 0 through toInt, which could pass for a real
        // action, hence the isValid test.
        if (cbDest[size_t(row)]->property("KeptAction").isValid() && kept >= 0)
            shown.KeptAction = TFilterAction(kept);
        if (row < kFilterRows - 1) {
            shown.Joiner = cbBoolFil[size_t(row)]->currentIndex();
            shown.AndNext = cbBoolAct[size_t(row)]->isChecked();
        }
    }
    // Index 0 and -1 (no selection) both count as all accounts.
    state.Account = cbAccount->currentIndex() <= 0 ? AllAccountsCaption() : cbAccount->currentText();
    state.MatchType = cbMatchType->currentIndex() == 1 ? 1 : 0;
    return state;
}

void TFrmCreateFilter::cbHeader1Change(int row)
{
    if (FFilling)
        return;
    // Fill clears the box first, so changing the header drops the value entered beside it.
    Fill(cbData[size_t(row)], SearchValueChoices(cbHeader[size_t(row)]->currentText(), FChoices));
}

void TFrmCreateFilter::cbAction1Change(int row)
{
    if (FFilling)
        return;
    // The cast holds because CreateRow puts nothing but TDestinationCombo objects into cbDest.
    auto* dest = static_cast<TDestinationCombo*>(cbDest[size_t(row)]);
    const TBoxChoices box = DestinationChoices(cbAction[size_t(row)]->currentIndex(), FChoices);
    dest->MailboxPicker = box.MailboxPicker;
    Fill(dest, box);
    // Made editable whatever the choices say, so that ShowText can show a folder path that is not
    // among the items.
    if (box.MailboxPicker)
        dest->setEditable(true);
}

// Recomputes the visible rows from the joiners and fits the window to the taller column: 3
// conditions and 2 actions give a height for 3 rows. In search mode the actions are hidden and
// count as 1, so the conditions decide.
void TFrmCreateFilter::cbBoolFil1Change()
{
    if (FFilling)
        return;
    const TCreateFilterState state = State();
    const int conditions = VisibleConditionRows(state);
    const int actions = VisibleActionRows(state);
    for (int row = 0; row < kFilterRows; ++row) {
        PnlFilter[size_t(row)]->setVisible(row < conditions);
        PnlAction[size_t(row)]->setVisible(!FSearchMode && row < actions);
    }
    const int width = FSearchMode ? kFilterWidth + 2 * kPen : kFilterWidth + kActionWidth + 2 * kPen;
    const int height = CreateFilterClientHeight(std::max(conditions, FSearchMode ? 1 : actions));
    setFixedSize(width, height);
    Shape->setGeometry(0, 0, width, height);
    BtnClose->move(width - 22, 2);
    // Before the first showing SetPosition places the window; later a dialog that grows by a row
    // is kept within the work area here.
    if (isVisible())
        setGeometry(KeepAboveWorkAreaBottom(geometry(), AllowedWindowArea()));
}

// The dialog owns the new rule until OK hands it to a list, so after Cancel it goes away with the
// dialog. The form is filled once from the blank rule and again after the defaults are set.
bool TFrmCreateFilter::NewFilter(const QString& header, const QString& search, QWidget* centreOn, int listKind)
{
    FNewRule = std::make_unique<TtwFilter>();
    FRule = FNewRule.get();
    FListKind = listKind;
    Init();
    FillFilterValues(*FRule);
    FRule->ConditionFields[0] = header.isEmpty() ? QStringLiteral("From") : header;
    FRule->ConditionValues[0] = search;
    FRule->ActionArguments[0] = FHost.CurrentMailboxPath ? FHost.CurrentMailboxPath() : QString();
    FillFilterValues(*FRule);
    // Offers the search text in the other rows' value lists too, until a header change refills a
    // list.
    if (!search.isEmpty())
        for (QComboBox* value : cbData)
            if (value->findText(search) < 0)
                value->addItem(search);
    Run(centreOn);
    return result() == QDialog::Accepted;
}

// The caller keeps ownership and the rule must outlive the dialog's run. With no FNewRule and a
// list kind of -1, OK writes the rule where it stands and inserts nothing.
void TFrmCreateFilter::EditFilter(TtwFilter& rule, QWidget* centreOn)
{
    FRule = &rule;
    FListKind = -1;
    Init();
    FillFilterValues(rule);
    if (rule.IsSearch) {
        // Set after the boxes were filled with the flag off, so the rows and the size are worked
        // out again below.
        FSearchMode = true;
        Label3->setText(tr("Search messages"));
        Shape->hide();
        cbBoolFil1Change();
    }
    Run(centreOn);
}

void TFrmCreateFilter::Run(QWidget* centreOn)
{
    SetPosition(centreOn);
    cbHeader[0]->setFocus();
    // Blocks until OK or Cancel, which is why callers may pass a rule on their stack.
    exec();
}

void TFrmCreateFilter::BtnOKClick()
{
    const TCreateFilterState state = State();
    // A blank required field keeps the dialog open with the rule unwritten; the balloon needs a
    // skin to be drawn.
    if (RequiredFieldBlank(state, FSearchMode)) {
        if (FHost.Skin)
            ShowHintBalloon(this, QCursor::pos(),
                            tr("A required field was left blank; please enter\r\na value or cancel."), 2, *FHost.Skin);
        return;
    }
    WriteRule(state, FChoices, *FRule);
    if (FNewRule && FHost.Engine && FListKind >= 0 && FListKind < kFilterListCount) {
        TFilterRuleList& list = FHost.Engine->Lists.List(FListKind);
        // Moving the pointer does not move the rule, so FRule still reaches it for the tree update
        // below. FNewRule is empty from here on.
        list.Insert(0, std::move(FNewRule));
    }
    if (FHost.Engine)
        FHost.Engine->Lists.UpdateFilterTreeItem(*FRule);
    accept();
}

void TFrmCreateFilter::BtnCloseClick() { reject(); }

void TFrmCreateFilter::SetPosition(QWidget* control)
{
    // All rectangles here are in screen coordinates. Without a control to centre on this stays
    // empty, and without a parent window the allowed area stands in for the main frame.
    std::optional<QRect> around;
    if (control)
        around = QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect mainFrame = main ? main->frameGeometry() : AllowedWindowArea();
    setGeometry(CreateFilterPosition(geometry(), height(), around, mainFrame, AllowedWindowArea()));
}

void TFrmCreateFilter::FitWindow(QWidget* window) const
{
    if (window)
        window->setGeometry(FitWindowInto(window->geometry(), geometry()));
}

// Enter anywhere is OK and Escape Cancel, before any box sees the key.
bool TFrmCreateFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The filter sits on the buttons as well, so Enter on a focused Cancel still means OK.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        BtnOKClick();
    else if (key == Qt::Key_Escape)
        BtnCloseClick();
    else
        return QDialog::eventFilter(watched, event);
    // Swallows the key; passed on, QDialog would act on Enter or Escape a second time.
    return true;
}

void TFrmCreateFilter::mousePressEvent(QMouseEvent* event)
{
    // Keeps the grip point for dragging a window without a title bar. A press at (500, 300) with
    // the frame at (400, 250) stores (100, 50); moving to (520, 310) then puts the frame at (420,
    // 260).
    FDragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TFrmCreateFilter::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - FDragFrom);
    QDialog::mouseMoveEvent(event);
}
