/*
 * Shows a recurrence for editing and leaves the rules to FModel: the dialog builds the controls,
 * passes what the user does to the model, and fills the controls again from the model's fields.
 * Most of this runs through Act(), which calls a model handler and then ShowControls(). While
 * ShowControls() writes to the controls FShowing is set, so the signals it causes are dropped
 * instead of being taken for user input. The controls must all be built before the Connect methods
 * run. Execute() shows the dialog and returns the model's outcome, not the dialog's own result
 * code.
 */
#include "calendar/views/forms/FvdRecurrenceEditor.h"
#include "calendar/views/forms/FvdTimeBox.h"

#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "calendar/views/forms/FvdSpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

TvdSpinEdit* Spin(QWidget* parent, int low, int high)
{
    auto* spin = new TvdSpinEdit(parent);
    spin->MinValue = low;
    spin->MaxValue = high;
    spin->setFixedWidth(56);
    return spin;
}

QComboBox* List(QWidget* parent, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->addItems(items);
    return box;
}

// Entry i is the name of RecurDayCode(i). The list's index is stored in the model as it stands, so
// this order must not change by itself.
QStringList DayListTexts()
{
    QStringList texts;
    for (int i = 0; i < 10; ++i) {
        QString name;
        DayCodeName(RecurDayCode(i), name);
        texts.append(name);
    }
    return texts;
}

// The index is what the model stores as the position, from 0 for "first" to 4 for "last", so the
// order matters.
QStringList PositionTexts()
{
    return {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("fourth"),
            QStringLiteral("last")};
}

// A row of widgets and texts, left to right.
QHBoxLayout* Row(std::initializer_list<QObject*> parts)
{
    // Each part has to be a widget, as the cast is not checked. The layout has no parent yet: the
    // caller must add it to another layout or set it on a widget.
    auto* row = new QHBoxLayout;
    for (QObject* part : parts)
        row->addWidget(static_cast<QWidget*>(part));
    row->addStretch();
    return row;
}

QLabel* Text(QWidget* parent, const char* text)
{
    return new QLabel(QLatin1String(text), parent);
}

// Skips a write that would change nothing, so a redraw in the middle of typing leaves the text as
// the user typed it. An empty box is filled even if Value() already equals the wanted number.
void SetSpin(TvdSpinEdit* spin, int value)
{
    if (spin->Value() != value || spin->text().isEmpty())
        spin->SetValue(value);
}

} // namespace

TfrmRecurrenceEditor::TfrmRecurrenceEditor(QWidget* owner, TvdRecurrence* recurrence,
                                           const TvdRecurrenceEditorSetup& setup)
    : QDialog(owner), FModel(recurrence, setup)
{
    setWindowTitle(QStringLiteral("Recurrence"));
    auto* layout = new QVBoxLayout(this);
    // The model is already constructed here, and the Build methods read its caption and time list.
    BuildTimeBox();
    BuildPattern();
    BuildRange();
    layout->addWidget(gbApptTime);
    layout->addWidget(gbPattern);
    layout->addWidget(gbRange);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnRemoveRecurrence = new QPushButton(QStringLiteral("Remove recurrence"), this);
    btnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnRemoveRecurrence);
    layout->addLayout(buttons);
    // The model takes the OK before the dialog closes, so its outcome is settled when Execute()
    // asks for it.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        FModel.OkClick();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRemoveRecurrence, &QPushButton::clicked, this, [this] {
        FModel.RemoveClick();
        // done() closes without passing through reject(), so the removal is not followed by a
        // cancel.
        done(QDialog::Rejected);
    });
    // Connecting starts only now because it uses the controls directly. The event filter it
    // installs also reads spedtOccurrence on every event, so that box must exist before the first
    // filter is set.
    ConnectTimes();
    ConnectPatterns();
    ConnectRange();
    gbApptTime->setVisible(FModel.ShowApptTime);
    // First fill of the controls; showEvent() fills them again once the model has handled
    // FormShow().
    ShowControls();
}

TfrmRecurrenceEditor::~TfrmRecurrenceEditor()
{
    // The boxes say they were left while they go, after the model is gone.
    for (QObject* child : findChildren<QObject*>()) {
        // The child widgets are deleted by the QWidget base class, after the members of this
        // class, FModel among them, are destroyed. Both ways back into the dialog, signals and the
        // event filter, have to be cut before that.
        child->disconnect(this);
        child->removeEventFilter(this);
    }
    // These callbacks are plain function members, not Qt connections, so disconnect() does not
    // reach them.
    dtStartRange->OnDateChanged = nullptr;
    dtEndBy->OnDateChanged = nullptr;
    cldrCustomDates->Model().OnSelectDays = nullptr;
}

void TfrmRecurrenceEditor::BuildTimeBox()
{
    gbApptTime = new QGroupBox(QStringLiteral(" Appointment time "), this);
    // A caption given by the model replaces the standard title.
    if (!FModel.Caption.isEmpty())
        gbApptTime->setTitle(FModel.Caption);
    cboAppStartTime = NewTimeBox(gbApptTime, "cboAppStartTime");
    cboAppEndTime = NewTimeBox(gbApptTime, "cboAppEndTime");
    cboAppDuration = NewTimeBox(gbApptTime, "cboAppDuration");
    // Start and end offer the same list of times; the duration has its own.
    cboAppStartTime->addItems(FModel.StartTimes);
    cboAppEndTime->addItems(FModel.StartTimes);
    cboAppDuration->addItems(DurationTexts());
    cboAppDuration->setMinimumWidth(130);
    auto* grid = new QHBoxLayout(gbApptTime);
    grid->addWidget(Text(gbApptTime, "Start:"));
    grid->addWidget(cboAppStartTime);
    grid->addWidget(Text(gbApptTime, "End:"));
    grid->addWidget(cboAppEndTime);
    grid->addWidget(Text(gbApptTime, "Duration:"));
    grid->addWidget(cboAppDuration);
    grid->addStretch();
}

void TfrmRecurrenceEditor::BuildPattern()
{
    gbPattern = new QGroupBox(QStringLiteral(" Recurrence pattern "), this);
    // Radio buttons with the same parent exclude each other. These five sit directly in gbPattern,
    // while the variant buttons sit in their own panels, so choosing a variant does not uncheck
    // the rule.
    rbDaily = new QRadioButton(QStringLiteral("Daily"), gbPattern);
    rbWeekly = new QRadioButton(QStringLiteral("Weekly"), gbPattern);
    rbMonthly = new QRadioButton(QStringLiteral("Monthly"), gbPattern);
    rbYearly = new QRadioButton(QStringLiteral("Yearly"), gbPattern);
    rbCustom = new QRadioButton(QStringLiteral("Custom dates"), gbPattern);
    auto* rules = new QVBoxLayout;
    for (QRadioButton* rb : {rbDaily, rbWeekly, rbMonthly, rbYearly, rbCustom})
        rules->addWidget(rb);
    rules->addStretch();
    pnlDaily = BuildDaily();
    pnlWeekly = BuildWeekly();
    pnlMonthly = BuildMonthly();
    pnlYearly = BuildYearly();
    pnlCustom = BuildCustom();
    pnlHandleWeekend = new QWidget(gbPattern);
    // The list index is stored directly as WeekEndMove, so the order of these texts carries
    // meaning.
    cboHandleWeekend =
        List(pnlHandleWeekend, {QStringLiteral("Do nothing"), QStringLiteral("Move to Friday"),
                                QStringLiteral("Move to Monday"), QStringLiteral("Move to nearest weekday")});
    auto* weekend = Row({Text(pnlHandleWeekend, "If the date falls on a weekend:"), cboHandleWeekend});
    weekend->setContentsMargins(0, 0, 0, 0);
    pnlHandleWeekend->setLayout(weekend);
    auto* panels = new QVBoxLayout;
    // All five panels share one column. ShowControls() leaves just the panel of the current rule
    // visible, and the layout gives hidden ones no room.
    for (QWidget* panel : {pnlDaily, pnlWeekly, pnlMonthly, pnlYearly, pnlCustom})
        panels->addWidget(panel);
    panels->addStretch();
    panels->addWidget(pnlHandleWeekend);
    auto* box = new QHBoxLayout(gbPattern);
    box->addLayout(rules);
    box->addSpacing(12);
    box->addLayout(panels, 1);
}

QWidget* TfrmRecurrenceEditor::BuildDaily()
{
    auto* panel = new QWidget(gbPattern);
    rbDEveryDay = new QRadioButton(QStringLiteral("Every"), panel);
    spedtDDayCount = Spin(panel, 1, 999);
    rbDEveryWeekDay = new QRadioButton(QStringLiteral("Every weekday"), panel);
    auto* v = new QVBoxLayout(panel);
    v->addLayout(Row({rbDEveryDay, spedtDDayCount, Text(panel, "day(s)")}));
    v->addWidget(rbDEveryWeekDay);
    return panel;
}

QWidget* TfrmRecurrenceEditor::BuildWeekly()
{
    auto* panel = new QWidget(gbPattern);
    spedtWeekInterval = Spin(panel, 1, 99);
    auto* v = new QVBoxLayout(panel);
    v->addLayout(Row({Text(panel, "Recur every"), spedtWeekInterval, Text(panel, "week(s) on:")}));
    auto* grid = new QGridLayout;
    // The same index 0 to 6 is used for the name, the check box, WeekDayClick() and WeekDays, with
    // 0 being cbSun.
    const QStringList names = FormatProfile().LongDayNames;
    const char* const objectNames[7] = {"cbSun", "cbMon", "cbTue", "cbWed", "cbThu", "cbFri", "cbSat"};
    for (int i = 0; i < 7; ++i) {
        // value() gives an empty text, not a crash, if the profile has fewer than seven names.
        cbDays[i] = new QCheckBox(names.value(i), panel);
        cbDays[i]->setObjectName(QLatin1String(objectNames[i]));
        // Four boxes to a row: index 3 goes to row 0, column 3, and index 5 to row 1, column 1.
        grid->addWidget(cbDays[i], i / 4, i % 4);
    }
    v->addLayout(grid);
    return panel;
}

// Each variant has an interval box of its own, so a number typed in one also tells which variant
// is meant. ConnectPatterns() makes that link.
QWidget* TfrmRecurrenceEditor::BuildMonthly()
{
    auto* panel = new QWidget(gbPattern);
    rbMonthByDay = new QRadioButton(QStringLiteral("Day"), panel);
    spedtMonthDay = Spin(panel, 1, 31);
    spedtMonthInterval = Spin(panel, 1, 99);
    rbMonthByPosition = new QRadioButton(QStringLiteral("The"), panel);
    cboMonthPosition = List(panel, PositionTexts());
    cboMonthPositionDay = List(panel, DayListTexts());
    spedtMonthPositionInterval = Spin(panel, 1, 99);
    auto* v = new QVBoxLayout(panel);
    v->addLayout(Row({rbMonthByDay, spedtMonthDay, Text(panel, "of every"), spedtMonthInterval,
                      Text(panel, "month(s)")}));
    v->addLayout(Row({rbMonthByPosition, cboMonthPosition, cboMonthPositionDay, Text(panel, "of every"),
                      spedtMonthPositionInterval, Text(panel, "month(s)")}));
    return panel;
}

QWidget* TfrmRecurrenceEditor::BuildYearly()
{
    auto* panel = new QWidget(gbPattern);
    // These lists count months from 0 but the model counts from 1. ConnectPatterns() adds the 1
    // when a month is chosen and ShowControls() takes it off again.
    const QStringList months = FormatProfile().LongMonthNames;
    rbYearByMonth = new QRadioButton(QStringLiteral("Every"), panel);
    cboYearMonthMonths = List(panel, months);
    spedtYearMonthDay = Spin(panel, 1, 31);
    spedtYearInterval = Spin(panel, 1, 99);
    rbYearByDay = new QRadioButton(QStringLiteral("The"), panel);
    cboYearDayPosition = List(panel, PositionTexts());
    cboYearPositionDay = List(panel, DayListTexts());
    cboYearDayMonths = List(panel, months);
    auto* v = new QVBoxLayout(panel);
    v->addLayout(Row({rbYearByMonth, cboYearMonthMonths, spedtYearMonthDay, Text(panel, "of every"),
                      spedtYearInterval, Text(panel, "year(s)")}));
    v->addLayout(Row({rbYearByDay, cboYearDayPosition, cboYearPositionDay, Text(panel, "of"), cboYearDayMonths}));
    return panel;
}

QWidget* TfrmRecurrenceEditor::BuildCustom()
{
    auto* panel = new QWidget(gbPattern);
    cldrCustomDates = new TvdMultiMonths(panel);
    // Rows match the indexes of the model's CustomDates: ShowControls() fills them in that order,
    // and a delete passes the row number on.
    lbxCustomDates = new QListWidget(panel);
    lbxCustomDates->setObjectName(QStringLiteral("lbxCustomDates"));
    lbxCustomDates->setFixedWidth(110);
    btnDeleteCustomDate = new QPushButton(QStringLiteral("Delete"), panel);
    btnClearCustomDates = new QPushButton(QStringLiteral("Clear"), panel);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(lbxCustomDates);
    buttons->addWidget(btnDeleteCustomDate);
    buttons->addWidget(btnClearCustomDates);
    auto* h = new QHBoxLayout(panel);
    h->addWidget(cldrCustomDates);
    h->addLayout(buttons);
    return panel;
}

void TfrmRecurrenceEditor::BuildRange()
{
    gbRange = new QGroupBox(QStringLiteral(" Range of recurrence "), this);
    dtStartRange = new TvdDateEdit(gbRange);
    // The four end choices share gbRange as parent, so they exclude each other but not the pattern
    // buttons.
    rbEndBy = new QRadioButton(QStringLiteral("End by:"), gbRange);
    dtEndBy = new TvdDateEdit(gbRange);
    rbEndAfter = new QRadioButton(QStringLiteral("End after:"), gbRange);
    spedtOccurrence = Spin(gbRange, 1, 9999);
    spedtOccurrence->setObjectName(QStringLiteral("spedtOccurrence"));
    rbFor = new QRadioButton(QStringLiteral("For:"), gbRange);
    spedtFor = Spin(gbRange, 1, 999);
    // The index is stored as ForUnit, from 0 for days to 3 for years.
    cbDWMY = List(gbRange, {QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month"),
                            QStringLiteral("Year")});
    rbEndNever = new QRadioButton(QStringLiteral("No end date"), gbRange);
    memOccurDescription = new QPlainTextEdit(gbRange);
    memOccurDescription->setReadOnly(true);
    memOccurDescription->setFixedHeight(56);
    auto* grid = new QGridLayout(gbRange);
    grid->addLayout(Row({Text(gbRange, "Start:"), dtStartRange}), 0, 0);
    grid->addLayout(Row({rbEndBy, dtEndBy}), 0, 1);
    grid->addLayout(Row({rbEndAfter, spedtOccurrence, Text(gbRange, "occurrences")}), 1, 1);
    grid->addLayout(Row({rbFor, spedtFor, cbDWMY}), 2, 1);
    grid->addWidget(rbEndNever, 3, 1);
    grid->addWidget(memOccurDescription, 4, 0, 1, 2);
}

// The common way from a control to the model. A call that comes while ShowControls() is filling
// the controls is dropped; without that, a half-filled dialog would write its values back and
// start another redraw. Otherwise the handler changes the model and a full redraw follows, since
// one change can affect several controls.
void TfrmRecurrenceEditor::Act(const std::function<void()>& handler)
{
    if (FShowing)
        return;
    handler();
    ShowControls();
}

// Hands typed text to the given model method, and has eventFilter() check the text when the box
// loses the focus.
void TfrmRecurrenceEditor::TimeTyped(QComboBox* box, void (TRecurrenceEditorModel::*changed)(const QString&))
{
    ConnectTimeBox(box, this, [this, changed](const QString& text) {
        Act([this, changed, text] { (FModel.*changed)(text); });
    });
    box->installEventFilter(this);
}

void TfrmRecurrenceEditor::ConnectTimes()
{
    TimeTyped(cboAppStartTime, &TRecurrenceEditorModel::StartTimeChanged);
    TimeTyped(cboAppEndTime, &TRecurrenceEditorModel::EndTimeChanged);
    // activated comes from the user's choice alone, not from setCurrentIndex() in a redraw.
    connect(cboAppDuration, &QComboBox::activated, this,
            [this](int i) { Act([this, i] { FModel.DurationChanged(i); }); });
    // The duration is chosen, never typed.
    cboAppDuration->lineEdit()->setReadOnly(true);
}

void TfrmRecurrenceEditor::ConnectPatterns()
{
    const std::pair<QRadioButton*, int> rules[] = {
        {rbDaily, rrDaily}, {rbWeekly, rrWeekly}, {rbMonthly, rrMonthly}, {rbYearly, rrYearly}, {rbCustom, rrCustom}};
    for (const auto& [button, rule] : rules) {
        // A plain copy, because before C++20 a lambda can't capture a structured binding.
        const int r = rule;
        connect(button, &QRadioButton::clicked, this, [this, r] { Act([this, r] { FModel.SelectRule(r); }); });
    }
    // The flag points into FModel, a member of the dialog, so it stays valid as long as these
    // connections do. clicked is used because setChecked() in a redraw does not send it.
    auto variant = [this](QRadioButton* button, bool* flag, bool value) {
        connect(button, &QRadioButton::clicked, this, [this, flag, value] {
            Act([this, flag, value] {
                *flag = value;
                FModel.Preview();
            });
        });
    };
    variant(rbDEveryDay, &FModel.DailyEveryWeekday, false);
    variant(rbDEveryWeekDay, &FModel.DailyEveryWeekday, true);
    variant(rbMonthByDay, &FModel.MonthByPosition, false);
    variant(rbMonthByPosition, &FModel.MonthByPosition, true);
    variant(rbYearByMonth, &FModel.YearByDay, false);
    variant(rbYearByDay, &FModel.YearByDay, true);
    // A spinner or list of a variant chooses the variant.
    auto spin = [this](TvdSpinEdit* edit, int* field, bool* flag, bool value) {
        // textChanged is also sent when code sets the text; during a redraw Act() drops it.
        connect(edit, &QLineEdit::textChanged, this, [this, edit, field, flag, value] {
            // The box is empty for a moment while a number is retyped. Going on would store a
            // value nobody typed, and the redraw would fill the box under the user's hands.
            if (edit->text().isEmpty())
                return;
            Act([this, edit, field, flag, value] {
                *field = edit->Value();
                // The weekly interval passes no flag, as that rule has no variants.
                if (flag)
                    *flag = value;
                FModel.Preview();
            });
        });
    };
    // The offset turns a list index into the model's number: index 2 in a month list, with offset
    // 1, is stored as month 3. Position and day lists use 0.
    auto list = [this](QComboBox* box, int* field, int offset, bool* flag, bool value) {
        connect(box, &QComboBox::activated, this, [this, field, offset, flag, value](int i) {
            Act([this, field, offset, flag, value, i] {
                *field = i + offset;
                *flag = value;
                FModel.Preview();
            });
        });
    };
    TRecurrenceEditorModel& m = FModel;
    spin(spedtDDayCount, &m.DayCount, &m.DailyEveryWeekday, false);
    spin(spedtWeekInterval, &m.WeekInterval, nullptr, false);
    spin(spedtMonthDay, &m.MonthDay, &m.MonthByPosition, false);
    spin(spedtMonthInterval, &m.MonthInterval, &m.MonthByPosition, false);
    list(cboMonthPosition, &m.MonthPosition, 0, &m.MonthByPosition, true);
    list(cboMonthPositionDay, &m.MonthPositionDay, 0, &m.MonthByPosition, true);
    spin(spedtMonthPositionInterval, &m.MonthPositionInterval, &m.MonthByPosition, true);
    list(cboYearMonthMonths, &m.YearMonth, 1, &m.YearByDay, false);
    spin(spedtYearMonthDay, &m.YearMonthDay, &m.YearByDay, false);
    spin(spedtYearInterval, &m.YearInterval, &m.YearByDay, false);
    list(cboYearDayPosition, &m.YearDayPosition, 0, &m.YearByDay, true);
    list(cboYearPositionDay, &m.YearPositionDay, 0, &m.YearByDay, true);
    list(cboYearDayMonths, &m.YearDayMonth, 1, &m.YearByDay, true);
    for (int i = 0; i < 7; ++i) {
        connect(cbDays[i], &QCheckBox::clicked, this, [this, i](bool checked) {
            Act([this, i, checked] {
                // A refused click beeps. The redraw that follows sets the box to what the model
                // holds, whatever the click made of it.
                if (!FModel.WeekDayClick(i, checked))
                    CalendarDialogs().Beep();
            });
        });
    }
    connect(cboHandleWeekend, &QComboBox::activated, this, [this](int i) {
        Act([this, i] {
            FModel.WeekEndMove = i;
            FModel.Preview();
        });
    });
    // Hands over the whole selection each time, so a date may reach AddCustomDate() more than
    // once. Dates no longer selected are not taken out here; that is left to the Delete and Clear
    // buttons.
    cldrCustomDates->Model().OnSelectDays = [this] {
        Act([this] {
            TSelectedDates& selected = cldrCustomDates->Model().SelectedDates();
            for (int i = 0; i < selected.Count(); ++i)
                FModel.AddCustomDate(selected.GetDate(i));
        });
    };
    connect(btnDeleteCustomDate, &QPushButton::clicked, this, [this] {
        // Stays -1, meaning no row, if Act() drops the call. The handler runs before Act()
        // returns, so capturing this local by reference is sound.
        int select = -1;
        Act([this, &select] { select = FModel.DeleteCustomDate(lbxCustomDates->currentRow()); });
        // Has to follow Act(): its redraw may refill the list and pick a row of its own, which the
        // model's choice then replaces.
        lbxCustomDates->setCurrentRow(select);
        btnDeleteCustomDate->setEnabled(select >= 0);
    });
    connect(btnClearCustomDates, &QPushButton::clicked, this, [this] { Act([this] { FModel.ClearCustomDates(); }); });
    // Changes no model data, so it needs neither Act() nor a redraw.
    connect(lbxCustomDates, &QListWidget::currentRowChanged, this,
            [this](int row) { btnDeleteCustomDate->setEnabled(row >= 0); });
}

void TfrmRecurrenceEditor::ConnectRange()
{
    const std::pair<QRadioButton*, int> ends[] = {
        {rbEndBy, retEndDate}, {rbEndAfter, retCount}, {rbFor, retPeriod}, {rbEndNever, retNever}};
    for (const auto& [button, end] : ends) {
        const int e = end;
        connect(button, &QRadioButton::clicked, this, [this, e] { Act([this, e] { FModel.SetEndType(e); }); });
    }
    // textEdited reports the user's typing and not text set by code. An empty box is passed over
    // until a number is in it.
    connect(spedtOccurrence, &QLineEdit::textEdited, this, [this] {
        if (!spedtOccurrence->text().isEmpty())
            Act([this] { FModel.OccurrencesTyped(spedtOccurrence->Value()); });
    });
    // The period is the dialog's alone: nothing stores it.
    connect(spedtFor, &QLineEdit::textEdited, this, [this] { FModel.ForCount = spedtFor->Value(); });
    connect(cbDWMY, &QComboBox::activated, this, [this](int i) { FModel.ForUnit = i; });
    // Watched so that a click on the count or its arrows can count as choosing that end, even when
    // the number is not edited.
    spedtOccurrence->installEventFilter(this);
    spedtOccurrence->UpButton()->installEventFilter(this);
    spedtOccurrence->DownButton()->installEventFilter(this);
    dtStartRange->OnDateChanged = [this](TDateTime old, TDateTime date) {
        // Reports where the date has not changed are ignored, so they start no new preview.
        if (old != date)
            Act([this, date] {
            FModel.StartRange = date;
            FModel.Preview();
        });
    };
    dtEndBy->OnDateChanged = [this](TDateTime old, TDateTime date) {
        if (old != date)
            Act([this, date] {
            FModel.EndBy = date;
            FModel.Preview();
        });
    };
}

// Handles two cases the signals do not cover: a click on the occurrence count while another end
// type is chosen, and leaving a start or end time box.
bool TfrmRecurrenceEditor::eventFilter(QObject* watched, QEvent* event)
{
    const bool occurrenceControl = watched == spedtOccurrence || watched == spedtOccurrence->UpButton() ||
                                   watched == spedtOccurrence->DownButton();
    if (occurrenceControl && event->type() == QEvent::MouseButtonRelease && FModel.EndType != retCount) {
        // Passes on the number shown as if it had been typed.
        Act([this] { FModel.OccurrencesTyped(spedtOccurrence->Value()); });
    } else if (event->type() == QEvent::FocusOut && isVisible() &&
               (watched == cboAppStartTime || watched == cboAppEndTime)) {
        auto* box = static_cast<QComboBox*>(watched);
        // Text that fails the check keeps the user in the box by giving it the focus again.
        if (!TRecurrenceEditorModel::TimeBoxExit(box->currentText()))
            box->setFocus();
    }
    // The event is passed on to the base class, not consumed here, so watching a control does not
    // stop it from working.
    return QDialog::eventFilter(watched, event);
}

// Writes the model's state into the controls and changes nothing in the model. It must reach its
// last line, since FShowing would otherwise stay set and Act() would ignore the user from then on.
void TfrmRecurrenceEditor::ShowControls()
{
    FShowing = true;
    const TRecurrenceEditorModel& m = FModel;
    const std::pair<QWidget*, int> panels[] = {
        {pnlDaily, rrDaily}, {pnlWeekly, rrWeekly}, {pnlMonthly, rrMonthly}, {pnlYearly, rrYearly}, {pnlCustom, rrCustom}};
    for (const auto& [panel, rule] : panels)
        panel->setVisible(m.Rule() == rule);
    QRadioButton* const ruleButtons[] = {rbDaily, rbWeekly, rbMonthly, rbYearly, rbCustom};
    // The rule is used as an index into the buttons, so their order must follow the rr constants.
    // A rule outside the range leaves the buttons as they are.
    if (m.Rule() >= rrDaily && m.Rule() <= rrCustom)
        ruleButtons[m.Rule()]->setChecked(true);
    pnlHandleWeekend->setVisible(m.WeekEndVisible);
    cboHandleWeekend->setEnabled(m.WeekEndEnabled);
    cboHandleWeekend->setCurrentIndex(m.WeekEndMove);

    // Setting the text moves the cursor to the end, so it is written only if it differs; otherwise
    // each key typed in the box would lose the user's place.
    if (cboAppStartTime->currentText() != m.StartTime)
        cboAppStartTime->setEditText(m.StartTime);
    if (cboAppEndTime->currentText() != m.EndTime)
        cboAppEndTime->setEditText(m.EndTime);
    cboAppDuration->setCurrentIndex(m.DurationIndex);
    // A negative index means no list entry fits the duration. Selecting it clears the text, so the
    // model's own wording has to be set afterwards.
    if (m.DurationIndex < 0)
        cboAppDuration->setEditText(m.DurationText);

    (m.DailyEveryWeekday ? rbDEveryWeekDay : rbDEveryDay)->setChecked(true);
    SetSpin(spedtDDayCount, m.DayCount);
    SetSpin(spedtWeekInterval, m.WeekInterval);
    for (int i = 0; i < 7; ++i)
        cbDays[i]->setChecked(m.WeekDays[i]);
    (m.MonthByPosition ? rbMonthByPosition : rbMonthByDay)->setChecked(true);
    SetSpin(spedtMonthDay, m.MonthDay);
    SetSpin(spedtMonthInterval, m.MonthInterval);
    cboMonthPosition->setCurrentIndex(m.MonthPosition);
    cboMonthPositionDay->setCurrentIndex(m.MonthPositionDay);
    SetSpin(spedtMonthPositionInterval, m.MonthPositionInterval);
    (m.YearByDay ? rbYearByDay : rbYearByMonth)->setChecked(true);
    // Month 3 in the model is index 2 in the list.
    cboYearMonthMonths->setCurrentIndex(m.YearMonth - 1);
    SetSpin(spedtYearMonthDay, m.YearMonthDay);
    SetSpin(spedtYearInterval, m.YearInterval);
    cboYearDayPosition->setCurrentIndex(m.YearDayPosition);
    cboYearPositionDay->setCurrentIndex(m.YearPositionDay);
    cboYearDayMonths->setCurrentIndex(m.YearDayMonth - 1);

    // Comparing the counts saves rebuilding the list on every redraw.
    if (lbxCustomDates->count() != m.CustomDates.size()) {
        const int row = lbxCustomDates->currentRow();
        lbxCustomDates->clear();
        for (int i = 0; i < m.CustomDates.size(); ++i)
            lbxCustomDates->addItem(m.CustomDateText(i));
        // clear() loses the selection, so the old row is put back, limited to the last one. With
        // row 3 chosen and three dates left, min(3, 2) selects row 2; an empty list gives -1, no
        // row.
        lbxCustomDates->setCurrentRow(std::min(row, lbxCustomDates->count() - 1));
    }
    btnDeleteCustomDate->setEnabled(lbxCustomDates->currentRow() >= 0);
    btnClearCustomDates->setEnabled(!m.CustomDates.isEmpty());

    dtStartRange->SetCurDate(m.StartRange);
    dtEndBy->SetCurDate(m.EndBy);
    SetSpin(spedtOccurrence, m.Occurrences);
    SetSpin(spedtFor, m.ForCount);
    cbDWMY->setCurrentIndex(m.ForUnit);
    QRadioButton* const endButtons[] = {rbEndBy, rbEndAfter, rbFor, rbEndNever};
    // As with the rules, the end type is an index, so the buttons must follow the order of the ret
    // constants.
    if (m.EndType >= retEndDate && m.EndType <= retNever)
        endButtons[m.EndType]->setChecked(true);
    // The date and the period can be used only with their own end type. The occurrence count stays
    // enabled on purpose: a disabled box would get no mouse events, and a click there is one way
    // to choose it.
    dtEndBy->setEnabled(m.EndType == retEndDate);
    spedtFor->setEnabled(m.EndType == retPeriod);
    cbDWMY->setEnabled(m.EndType == retPeriod);
    // Setting the same text again would reset the cursor and scroll position of the box.
    if (memOccurDescription->toPlainText() != m.Description)
        memOccurDescription->setPlainText(m.Description);
    btnRemoveRecurrence->setEnabled(m.RemoveEnabled);
    FShowing = false;
}

// The model prepares itself first, then the controls are filled, and only then does the base class
// handle the event, so the dialog appears with current values.
void TfrmRecurrenceEditor::showEvent(QShowEvent* event)
{
    FModel.FormShow();
    // Opens the calendar on the month of the date the model names; for the other rules its panel
    // is hidden.
    if (FModel.Rule() == rrCustom)
        cldrCustomDates->Model().SetStartMonth(DateOfDateTime(FModel.CustomCalendarDate).month(),
                                               DateOfDateTime(FModel.CustomCalendarDate).year());
    ShowControls();
    QDialog::showEvent(event);
}

// The Cancel button, Escape and the window's close button all end here. The test keeps a removal
// already recorded in the model from being turned into a cancel.
void TfrmRecurrenceEditor::reject()
{
    if (FModel.Outcome != eoRemoveRecurrence)
        FModel.CancelClick();
    QDialog::reject();
}

// Blocks until the dialog closes. The result of exec() is ignored because a removal and a cancel
// both end as Rejected; the model can tell them apart.
int TfrmRecurrenceEditor::Execute()
{
    exec();
    return FModel.Close();
}
