/*
 * Builds the task window's own controls on the base editor's panels and ties them to the task
 * model. Edits go from a control to a model setter, mostly inside Act, and ShowControls carries
 * the model's state back to the controls. Showing() and signal blockers keep that way back from
 * being taken for new edits. The constructor creates the controls, then runs FormCreate, then
 * connects the handlers, and this order matters.
 */
#include "calendar/views/forms/FvdTaskEditor.h"

#include "calendar/model/CvdCommon.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdSpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

TvdDateEdit* DateBox(QWidget* parent)
{
    auto* edit = new TvdDateEdit(parent);
    edit->SetShowSpinner(false);
    edit->setMinimumWidth(150);
    return edit;
}

} // namespace

TfrmTaskEditor::TfrmTaskEditor(QWidget* owner, TIntervals intervals, TvdTask& task, TvdEditorServices services)
    : TfrmBaseEventEditor(owner, std::make_unique<TTaskEditorModel>(task, intervals, services.Categories), services),
      lblStartDate(new QLabel(pnlDates)), dtStartDate(DateBox(pnlDates)), lblDueDate(new QLabel(pnlDates)),
      dtDueDate(DateBox(pnlDates)), dtRemindDate(DateBox(pnlDetails)), cboRemindTime(new QComboBox(pnlDetails)),
      lblStatus(new QLabel(pnlDates)), cboStatus(new QComboBox(pnlDates)), lblPriority(new QLabel(pnlDates)),
      cboPriority(new QComboBox(pnlDates)), lblPercentComplete(new QLabel(pnlDates)),
      spinComplete(new TvdSpinEdit(pnlDates)), lblOwner(new QLabel(pnlDates)), edtTaskOwner(new QLineEdit(pnlDates))
{
    lblStartDate->setBuddy(dtStartDate);
    lblDueDate->setBuddy(dtDueDate);
    cboRemindTime->setEditable(true);
    // A time typed by hand is accepted without being added to the drop-down list.
    cboRemindTime->setInsertPolicy(QComboBox::NoInsert);
    cboRemindTime->addItems(Editor().RemindTimes);
    spinComplete->MinValue = 0;
    spinComplete->MaxValue = 100;
    spinComplete->Increment = 25;
    // Three characters are enough for 100, the highest value.
    spinComplete->setMaxLength(3);
    edtTaskOwner->setBackgroundRole(QPalette::Window);
    auto* grid = new QGridLayout(pnlDates);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lblStartDate, 0, 0);
    grid->addWidget(dtStartDate, 0, 1);
    grid->addWidget(lblStatus, 0, 2);
    grid->addWidget(cboStatus, 0, 3);
    grid->addWidget(lblDueDate, 1, 0);
    grid->addWidget(dtDueDate, 1, 1);
    grid->addWidget(lblPriority, 1, 2);
    grid->addWidget(cboPriority, 1, 3);
    grid->addWidget(lblPercentComplete, 1, 4);
    grid->addWidget(spinComplete, 1, 5);
    grid->addWidget(lblOwner, 2, 0);
    grid->addWidget(edtTaskOwner, 2, 1, 1, 5);
    auto* details = new QHBoxLayout(pnlDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(dtRemindDate);
    details->addWidget(cboRemindTime);
    details->addStretch();
    // Called here and not from the base constructor, where virtual calls would not yet reach this
    // class's overrides and its controls would not exist. The handlers are connected afterwards,
    // so values filled in by then do not come back as edits.
    FormCreate();
    ConnectFields();
}

void TfrmTaskEditor::LoadCaptions()
{
    // The base goes first so that the task's own title and tab text are the ones that remain.
    TfrmBaseEventEditor::LoadCaptions();
    setWindowTitle(QStringLiteral("Task"));
    PageControl->setTabText(0, QStringLiteral("Task"));
    // Clearing first keeps a second call from doubling the entries. It also loses the selection,
    // which ShowControls sets again from the model.
    cboStatus->clear();
    cboStatus->addItems(TTaskEditorModel::Statuses());
    // The & makes D the shortcut letter, and the buddy set in the constructor decides which box
    // gets the focus.
    lblDueDate->setText(QStringLiteral("&Due Date"));
    lblStartDate->setText(QStringLiteral("&Start Date"));
    lblStatus->setText(QStringLiteral("Status"));
    lblPriority->setText(QStringLiteral("Priority"));
    lblPercentComplete->setText(QStringLiteral("% Complete"));
    lblOwner->setText(QStringLiteral("Owner"));
    cboPriority->clear();
    cboPriority->addItems(TTaskEditorModel::Priorities());
}

void TfrmTaskEditor::ConnectFields()
{
    // The handlers keep this reference, so the model must stay the same object for as long as the
    // window can send signals.
    TTaskEditorModel& m = Editor();
    // Turns a model setter into a date handler. The old date is ignored, and changes made while
    // ShowControls fills the boxes are dropped through Showing().
    auto dateHandler = [this](void (TTaskEditorModel::*set)(TDateTime)) {
        return [this, set](TDateTime, TDateTime date) {
            if (!Showing())
                Act([this, set, date] { (Editor().*set)(date); });
        };
    };
    dtStartDate->OnDateChanged = dateHandler(&TTaskEditorModel::SetStartDate);
    dtDueDate->OnDateChanged = dateHandler(&TTaskEditorModel::SetDueDate);
    dtRemindDate->OnDateChanged = dateHandler(&TTaskEditorModel::RemindDateChange);
    // activated comes only from a choice by the user, so no Showing() check is needed.
    connect(cboRemindTime, &QComboBox::activated, this,
            [this, &m](int i) { Act([this, &m, i] { m.RemindTimeChange(cboRemindTime->itemText(i)); }); });
    connect(cboRemindTime->lineEdit(), &QLineEdit::textEdited, this, [this, &m](const QString& text) {
        // Text and caret are worked out before Act, while the box still holds what was typed. The
        // caret is set last because rewriting the text would move it to the end.
        const TCompletedTime completed = CompleteTimeText(text, cboRemindTime->lineEdit()->cursorPosition());
        Act([&m, completed] { m.RemindTimeChange(completed.Text); });
        cboRemindTime->lineEdit()->setCursorPosition(completed.Caret);
    });
    connect(cboStatus, &QComboBox::activated, this,
            [this, &m](int i) { Act([this, &m, i] { m.StatusChange(cboStatus->itemText(i)); }); });
    connect(cboPriority, &QComboBox::activated, this, [this, &m](int i) { m.Priority = cboPriority->itemText(i); });
    // textChanged rather than textEdited, because the arrows step through setText, which does not
    // emit textEdited. Since it also reports changes made by code, Showing() has to be checked.
    connect(spinComplete, &QLineEdit::textChanged, this, [this, &m] {
        if (!Showing())
            Act([this, &m] { m.PercentChange(spinComplete->Value()); });
    });
    connect(edtTaskOwner, &QLineEdit::textEdited, this, [&m](const QString& t) { m.Owner = t; });
}

void TfrmTaskEditor::ShowControls()
{
    TfrmBaseEventEditor::ShowControls();
    const TTaskEditorModel& m = Editor();
    // The date boxes are not blocked here; their handlers check Showing() instead.
    const QSignalBlocker blockers[] = {QSignalBlocker(cboRemindTime), QSignalBlocker(cboStatus),
                                       QSignalBlocker(cboPriority), QSignalBlocker(spinComplete)};
    dtStartDate->SetCurDate(m.StartDate);
    dtDueDate->SetCurDate(m.DueDate);
    dtRemindDate->SetCurDate(m.RemindDate);
    // A time missing from the list gives index -1, which empties the box, and the next step writes
    // it as free text. Text that already matches is left alone, so the caret stays put.
    cboRemindTime->setCurrentIndex(int(m.RemindTimes.indexOf(m.RemindTime)));
    if (cboRemindTime->currentText() != m.RemindTime)
        cboRemindTime->setEditText(m.RemindTime);
    cboStatus->setCurrentIndex(int(TTaskEditorModel::Statuses().indexOf(m.Status)));
    cboPriority->setCurrentIndex(int(TTaskEditorModel::Priorities().indexOf(m.Priority)));
    // Text that already reads as the model's number stays as typed, so refreshing during typing
    // does not rewrite it. An empty box is always filled.
    if (spinComplete->Value() != m.PercentComplete || spinComplete->text().isEmpty())
        spinComplete->SetValue(m.PercentComplete);
    if (edtTaskOwner->text() != m.Owner)
        edtTaskOwner->setText(m.Owner);
    // The reminder's date and time can be changed only while a reminder is set and the task is not
    // read-only.
    for (QWidget* w : {static_cast<QWidget*>(dtRemindDate), static_cast<QWidget*>(cboRemindTime)})
        w->setEnabled(m.Reminder && !m.ReadOnly);
}
