/*
 * Edits one event: what it does, on what target, for which folder and, for timed events, when and
 * how often. LoadFromEvent fills the boxes and SaveToEvent reads them back; OK merely closes the
 * dialog with accept, so storing the result is up to the caller. The chosen action decides what
 * the target box offers, and cbActionChange rebuilds it. A rule target has no box: it is kept as a
 * text line in FRuleText and edited through the Create Filter dialog.
 */
#include "automation/forms/FEditEvent.h"

#include "automation/CEventItems.h"
#include "automation/CtwFilter.h"
#include "automation/forms/FCreateFilter.h"
#include "foundation/FListFillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kMaxRepeat = 99999;
// The order is part of the stored data: the entry's index plus 1 is the event's IntervalUnit, so
// "hours" is 2. The texts are marked here and translated when the box is filled.
const char* const kUnits[] = {QT_TR_NOOP("minutes"), QT_TR_NOOP("hours"), QT_TR_NOOP("days"), QT_TR_NOOP("weeks"),
                              QT_TR_NOOP("months")};

// The box's own time is the stored wall-clock time, shown as it is.
QDateTime WallClock(TDateTime value) { return DateTimeUtil::ToQDateTime(value, QTimeZone::utc()); }

} // namespace

TFrmEditEvent::TFrmEditEvent(const TAutomationHost& host, const QStringList& mailboxes, QWidget* parent)
    : QDialog(parent), FHost(host)
{
    setObjectName(QStringLiteral("FrmEditEvent"));
    setWindowTitle(tr("Edit Event"));
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->addTab(CreateGeneralPage(mailboxes), tr("General"));
    layout->addWidget(pages);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(tr("&OK"), this);
    BtnCancel = new QPushButton(tr("&Cancel"), this);
    BtnOK->setDefault(true);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbAction, &QComboBox::currentIndexChanged, this, &TFrmEditEvent::cbActionChange);
    connect(cbFreqEnabled, &QCheckBox::toggled, this, &TFrmEditEvent::cbFreqEnabledClick);
    connect(BtnSetup, &QPushButton::clicked, this, &TFrmEditEvent::BtnSetupClick);
    // The action box was filled before its signal was connected, so both handlers are run once by
    // hand to bring the target and repeat boxes into line.
    cbActionChange();
    cbFreqEnabledClick();
}

QWidget* TFrmEditEvent::CreateGeneralPage(const QStringList& mailboxes)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* details = new QGroupBox(tr(" Event Details "), page);
    auto* form = new QFormLayout(details);
    cbAction = new QComboBox(details);
    QStringList actions;
    FillEventActions(actions);
    cbAction->addItems(actions);
    form->addRow(tr("Event action:"), cbAction);
    auto* targetRow = new QHBoxLayout;
    cbTarget = new QComboBox(details);
    cbTarget->setMinimumWidth(260);
    BtnSetup = new QPushButton(tr("Setup..."), details);
    targetRow->addWidget(cbTarget, 1);
    targetRow->addWidget(BtnSetup);
    form->addRow(tr("Target:"), targetRow);
    layout->addWidget(details);

    gbFolder = new QGroupBox(tr(" Run only for specific folder "), page);
    // The tick itself carries meaning: unticked, SaveToEvent stores an empty folder.
    gbFolder->setCheckable(true);
    gbFolder->setChecked(false);
    auto* folder = new QFormLayout(gbFolder);
    cbMailbox = new QComboBox(gbFolder);
    // Editable so that a folder missing from the list can still be shown and saved.
    cbMailbox->setEditable(true);
    cbMailbox->addItems(mailboxes);
    folder->addRow(tr("Folder:"), cbMailbox);
    cbSubitems = new QCheckBox(tr("Include all folders parented by this folder"), gbFolder);
    folder->addRow(cbSubitems);
    layout->addWidget(gbFolder);

    gbTimed = new QGroupBox(tr(" Timed Events "), page);
    auto* timed = new QFormLayout(gbTimed);
    cbTime = new QDateTimeEdit(WallClock(DateTimeUtil::Now()), gbTimed);
    // WallClock returns its time as UTC, so the box must be in UTC too; a local-time box could
    // shift the hours by the zone's offset.
    cbTime->setTimeSpec(Qt::UTC);
    cbTime->setCalendarPopup(true);
    timed->addRow(tr("Start time:"), cbTime);
    auto* repeat = new QHBoxLayout;
    cbFreqEnabled = new QCheckBox(tr("Repeat every"), gbTimed);
    cbFreqAmount = new QSpinBox(gbTimed);
    // The lower bound keeps a repeat interval from being 0; the spin box also pulls loaded counts
    // into this range.
    cbFreqAmount->setRange(1, kMaxRepeat);
    cbFreqAmount->setValue(5);
    cbFrequency = new QComboBox(gbTimed);
    for (const char* unit : kUnits)
        cbFrequency->addItem(tr(unit));
    repeat->addWidget(cbFreqEnabled);
    repeat->addWidget(cbFreqAmount);
    repeat->addWidget(cbFrequency);
    repeat->addStretch();
    timed->addRow(repeat);
    layout->addWidget(gbTimed);
    layout->addStretch();
    return page;
}

void TFrmEditEvent::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus goes to the action box on the first showing; later showings leave it where it was.
    if (!FActivated) {
        FActivated = true;
        cbAction->setFocus();
    }
}

// Goes through EventActionOfEntry, the counterpart of EventActionEntry in LoadFromEvent, so a list
// index must not be cast to an action directly.
TEventAction TFrmEditEvent::Action() const { return EventActionOfEntry(cbAction->currentIndex()); }

// Rebuilds the target box for the chosen action: a fixed list for filter sets, scripts and
// accounts, free text for launching and showing text, otherwise empty. The former target is
// dropped, but FRuleText survives a switch to another action and back.
void TFrmEditEvent::cbActionChange()
{
    QStringList choices;
    bool freeText = false;
    switch (Action()) {
    case eaRunFilterList:
        FillFilterSetCaptions(choices);
        break;
    case eaRunScript:
        choices = FHost.Choices ? FHost.Choices().Scripts : QStringList();
        break;
    case eaCheckMail:
        choices = FHost.Choices ? FHost.Choices().Accounts : QStringList();
        break;
    case eaLaunch:
    case eaShowText:
        freeText = true;
        break;
    default:
        break;
    }
    cbTarget->clear();
    cbTarget->setEditable(freeText);
    cbTarget->addItems(choices);
    // The first choice is preselected, which LoadFromEvent relies on as the fallback for a filter
    // list number out of range.
    cbTarget->setCurrentIndex(choices.isEmpty() ? -1 : 0);
    if (freeText)
        cbTarget->setEditText(QString());
    // Sending queued mail has no target, so the box is greyed; for a filter rule the Setup button
    // takes its place.
    cbTarget->setEnabled(Action() != eaSendQueued);
    cbTarget->setVisible(Action() != eaRunFilterRule);
    BtnSetup->setVisible(Action() == eaRunFilterRule);
}

void TFrmEditEvent::cbFreqEnabledClick()
{
    cbFreqAmount->setEnabled(cbFreqEnabled->isChecked());
    cbFrequency->setEnabled(cbFreqEnabled->isChecked());
}

void TFrmEditEvent::BtnSetupClick()
{
    // Declared before the dialog because the dialog keeps a pointer to it while it runs.
    TtwFilter rule;
    rule.LoadFromLine(FRuleText.trimmed());
    TFrmCreateFilter dialog(FHost, this);
    dialog.EditFilter(rule, this);
    // Runs after Cancel as well; WriteRule has not been called then, so the line is rebuilt from
    // the rule as it was loaded.
    FRuleText = rule.SaveToLine();
}

// Call this before SaveToEvent: it records the kind that decides whether times are saved, and the
// rule text that has no box of its own.
void TFrmEditEvent::LoadFromEvent(const TtwEvent& event)
{
    FKind = event.Kind;
    cbAction->setCurrentIndex(EventActionEntry(event.Action));
    // Needed when the action is already the current entry, as no signal comes then. The target box
    // must hold its items before an entry can be selected below.
    cbActionChange();
    switch (event.Action) {
    case eaRunFilterList: {
        bool ok = false;
        const int list = event.Target.trimmed().toInt(&ok);
        // The target is the list's index as text. With 3 entries "2" selects the third, while "3"
        // or a text that is no number leaves the first one selected.
        if (ok && list >= 0 && list < cbTarget->count())
            cbTarget->setCurrentIndex(list);
        break;
    }
    case eaRunFilterRule:
        FRuleText = event.Target;
        break;
    case eaShowText:
    case eaLaunch:
        cbTarget->setEditText(event.Target);
        break;
    default:
        if (const int found = cbTarget->findText(event.Target); found >= 0)
            cbTarget->setCurrentIndex(found);
        break;
    }
    // Case is ignored in the lookup; an unlisted folder is shown as typed text instead.
    if (const int found = cbMailbox->findText(event.Folder, Qt::MatchFixedString); found >= 0)
        cbMailbox->setCurrentIndex(found);
    else
        cbMailbox->setEditText(event.Folder);
    cbSubitems->setChecked(event.IncludeSubfolders);
    gbFolder->setChecked(!event.Folder.isEmpty());
    gbTimed->setVisible(event.Kind == TEventKind::OnTime);
    if (event.Kind != TEventKind::OnTime)
        return;
    cbTime->setDateTime(WallClock(event.NextRun));
    // Undoes the plus 1 of SaveToEvent and clamps: 3 gives index 2 (days), 0 gives minutes and 9
    // gives months.
    cbFrequency->setCurrentIndex(std::clamp(int(event.IntervalUnit) - 1, 0, cbFrequency->count() - 1));
    cbFreqEnabled->setChecked(event.Repeating);
    cbFreqAmount->setValue(event.IntervalCount);
    // The tick may not have changed and so sent no signal; this sets the amount and unit boxes to
    // match it either way.
    cbFreqEnabledClick();
}

void TFrmEditEvent::SaveToEvent(TtwEvent& event) const
{
    event.Action = Action();
    switch (event.Action) {
    case eaRunFilterList:
        // No selection (-1) is stored as list 0.
        event.Target = QString::number(std::max(0, cbTarget->currentIndex()));
        break;
    case eaRunFilterRule:
        event.Target = FRuleText;
        break;
    case eaSendQueued:
        event.Target.clear();
        break;
    default:
        event.Target = cbTarget->currentText().trimmed();
        break;
    }
    // Cleared first, so an unticked group leaves no folder behind; IncludeSubfolders then keeps
    // its former value.
    event.Folder.clear();
    if (gbFolder->isChecked()) {
        event.Folder = cbMailbox->currentText().trimmed();
        event.IncludeSubfolders = cbSubitems->isChecked();
    }
    // For other kinds the time boxes were hidden and never loaded, so the event's time and repeat
    // fields are left untouched.
    if (FKind != TEventKind::OnTime)
        return;
    event.NextRun = DateTimeUtil::FromQDateTime(cbTime->dateTime());
    // Index 0 (minutes) is stored as 1 and index 4 (months) as 5.
    event.IntervalUnit = quint8(cbFrequency->currentIndex() + 1);
    event.Repeating = cbFreqEnabled->isChecked();
    event.IntervalCount = cbFreqAmount->value();
}
