/*
 * Builds the small dialogs that choose a date, a range of dates or a number of days. In the range
 * dialog the two date fields and the day count update one another through change callbacks, and
 * FChanging stops that circle. The day-offset dialogs copy the offset of a picked named range into
 * a spin box, where it can still be altered, and OK stores the spin box's value as the result.
 * Their list of ranges comes in through SetDateRanges, until which the combo box is empty.
 */
#include "calendar/views/forms/FvdDateDialogs.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdEventExtras.h"
#include "calendar/views/forms/FvdComboBoxes.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdSpinEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

namespace {

// The row is made without a parent, so the caller must add it to a layout, which then owns it. The
// buttons stay owned by whoever created them.
QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel)
{
    ok->setText(QStringLiteral("&OK"));
    cancel->setText(QStringLiteral("&Cancel"));
    // The default button answers Enter pressed in a field that does not use the key itself.
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    // The stretch comes first and takes all spare width, which keeps both buttons at the right
    // edge.
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// Gives both ends of the range the same look, so they must go through the same setup. The options
// replace the set that the edit took from its popup calendar, and they reach the calendar at its
// next drop-down.
void SetUpRangeEdit(TvdDateEdit* edit)
{
    edit->SetShowSpinner(false);
    edit->Sound = false;
    edit->ColorCalendar = clWhite;
    edit->CldrOptions = MonthOptions(moTodayButton, moPrevButton, moNextButton, moTrailNextMonth, moTrailPrevMonth,
                                     moYearInHeader, moFooterLine, moHeaderLine, moPopupSelection);
    // With this format 5 January 2026 reads "Mon, Jan 5,  2026".
    edit->Model().DisplayFormat = QStringLiteral("ddd, mmm d,  yyyy");
}

} // namespace

// As the title bar shows it: the program's name follows the window's own.
QString ShownTitle(const QWidget& window)
{
    const QString program = QGuiApplication::applicationDisplayName();
    const QString title = window.windowTitle();
    // A title that already names the program is left alone, so the name is not shown twice. With a
    // program called "Planner", "Date Range" becomes "Date Range — Planner".
    return program.isEmpty() || title.contains(program) ? title : title + QStringLiteral(" \u2014 ") + program;
}

// Measures in bold because the title bar is drawn so, and the window's normal font would give too
// small a width. The window title must be set before the call.
int TitleRoom(const QWidget& window)
{
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(ShownTitle(window)) + kTitleBarExtras;
}

// --- TfrmVdDateRange

TfrmVdDateRange::TfrmVdDateRange(QWidget* parent)
    : QDialog(parent), deFrom(new TvdDateEdit(this)), deTo(new TvdDateEdit(this)), edtDays(new TvdSpinEdit(this)),
      lblFrom(new QLabel(QStringLiteral("From"), this)), lblTo(new QLabel(QStringLiteral("To"), this)),
      lblDays(new QLabel(QStringLiteral("Days"), this)), btnOk(new QPushButton(this)),
      btnCancel(new QPushButton(this))
{
    setWindowTitle(QStringLiteral("Date Range"));
    SetUpRangeEdit(deFrom);
    SetUpRangeEdit(deTo);
    edtDays->MinValue = 1;
    edtDays->MaxValue = 9999;
    edtDays->setMaxLength(5);
    // The first value is set before textChanged is connected below, so it does not move the To
    // date.
    edtDays->SetValue(1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblFrom, 0, 0);
    grid->addWidget(deFrom, 0, 1);
    grid->addWidget(lblTo, 1, 0);
    grid->addWidget(deTo, 1, 1);
    grid->addWidget(lblDays, 2, 0);
    grid->addWidget(edtDays, 2, 1);
    grid->addLayout(OkCancelRow(btnOk, btnCancel), 3, 0, 1, 2);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each field passes itself along, so the shared handler knows which one to put back when the
    // order of the dates is wrong.
    deFrom->OnDateChanged = [this](TDateTime oldDate, TDateTime) { deFromDateChanged(deFrom, oldDate); };
    deTo->OnDateChanged = [this](TDateTime oldDate, TDateTime) { deFromDateChanged(deTo, oldDate); };
    connect(edtDays, &QLineEdit::textChanged, this, [this] { edtDaysChange(); });
    // A focused date box shows its edit format: with the focus in From, the
    // dialog opened with two formats of date one above the other.
    edtDays->setFocus();
    // Comes after setWindowTitle, since the width is measured from the finished title.
    setMinimumWidth(TitleRoom(*this));
}

// Keeps From no later than To and derives the day count from them. The count includes both ends:
// from the 3rd to the 5th gives 5 - 3 + 1 = 3 days.
void TfrmVdDateRange::deFromDateChanged(TvdDateEdit* changed, TDateTime oldDate)
{
    const TDateTime from = deFrom->CurDate(), to = deTo->CurDate();
    // A date of 0 means an empty field, and there is no range to check or count until both are
    // filled. FChanging turns away the calls that this method's own changes set off.
    if (FChanging || from == 0 || to == 0)
        return;
    // Set before the message and the writes below: putting a date back, or the new day count
    // moving To, would otherwise enter this method again.
    FChanging = true;
    if (from > to) {
        QApplication::beep();
        ShowMessageDialog(QStringLiteral("Starting date cannot be after ending date!"), TMessageKind::Error, pbOK,
                          false);
        // Only the field just changed goes back to its earlier date; the other keeps its value.
        changed->SetCurDate(oldDate);
    }
    // Truncation drops a part of a day: a From of 10.0 and a To of 12.5 give 3.5, shown as 3.
    edtDays->SetValue(int(std::trunc(deTo->CurDate() - deFrom->CurDate() + 1)));
    FChanging = false;
}

// The inverse of the count above: To moves and From stays. One day puts To on From itself, and 3
// days from the 3rd end on the 5th. Without a From date there is nothing to count from, so the
// number is left without effect.
void TfrmVdDateRange::edtDaysChange()
{
    if (deFrom->CurDate() != 0)
        deTo->SetCurDate(deFrom->CurDate() + edtDays->Value() - 1);
}

// --- TfrmDateSelector

TfrmDateSelector::TfrmDateSelector(QWidget* parent)
    : QDialog(parent), edtDate(new TvdDateEdit(this)), lbxShowIn(new QListWidget(this)), lblDate(new QLabel(this)),
      lblShowIn(new QLabel(this)), btnOk(new QPushButton(this)), btnCancel(new QPushButton(this))
{
    setWindowTitle(QStringLiteral("Go to Date"));
    lbxShowIn->addItems({QStringLiteral("Day Calendar"), QStringLiteral("Work Week Calendar"),
                         QStringLiteral("Custom View"), QStringLiteral("Week Calendar"),
                         QStringLiteral("Month Calendar")});
    // A row is current from the start, so pressing OK at once still yields a valid choice instead
    // of row -1.
    lbxShowIn->setCurrentRow(0);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblDate, 0, 0);
    grid->addWidget(edtDate, 0, 1);
    grid->addWidget(lblShowIn, 1, 0);
    grid->addWidget(lbxShowIn, 1, 1);
    grid->addLayout(OkCancelRow(btnOk, btnCancel), 2, 0, 1, 2);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtDate->setFocus();
    LoadCaptions();
}

void TfrmDateSelector::LoadCaptions()
{
    lblDate->setText(QStringLiteral("Date:"));
    lblShowIn->setText(QStringLiteral("Show in:"));
    btnOk->setText(QStringLiteral("&OK"));
    btnCancel->setText(QStringLiteral("&Cancel"));
    setWindowTitle(QStringLiteral("Date Range"));
}

// --- day-offset dialogs

TfrmDayOffsetDialog::TfrmDayOffsetDialog(QWidget* parent)
    : TfrmBaseDialog(parent), cboDateRange(new TvdComboBox(Bevel)), vdSpinEdit1(new TvdSpinEdit(Bevel)),
      lblRange(new QLabel(Bevel)), lblDays(new QLabel(Bevel))
{
    auto* grid = new QGridLayout(Bevel);
    grid->addWidget(lblRange, 0, 0);
    grid->addWidget(cboDateRange, 0, 1);
    grid->addWidget(lblDays, 1, 0);
    grid->addWidget(vdSpinEdit1, 1, 1);
    // The filter lets the dialog see Enter before the combo box handles it.
    cboDateRange->installEventFilter(this);
    cboDateRange->setFocus();
    connect(cboDateRange, &QComboBox::currentIndexChanged, this, [this](int index) { cboDateRangeChange(index); });
    // The direct connections to accept and reject are taken away so that FResult is stored before
    // the dialog closes and its caller reads it.
    disconnect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    disconnect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // The spin box has the last word: after picking a range of 7 days and typing 10, the
        // result is 10.
        FResult = vdSpinEdit1->Value();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        FResult = 0;
        reject();
    });
}

// Keeps only the pointer, so the list must outlive its use here. It may be called again, as the
// old entries are cleared first, and a null list leaves the combo box empty.
void TfrmDayOffsetDialog::SetDateRanges(TvdDateRangeList* list)
{
    FList = list;
    // Without the blocker, filling the box and selecting its first entry would run
    // cboDateRangeChange and alter FResult before the user has chosen anything.
    const QSignalBlocker block(cboDateRange);
    cboDateRange->Clear();
    if (!list)
        return;
    TvdDateRanges& ranges = list->DateRanges();
    // Entries go in by the list's own order, because cboDateRangeChange uses the combo box index
    // to look up the range.
    for (int i = 0; i < ranges.Count(); ++i)
        cboDateRange->AddItem(ranges.GetItem(i)->Caption, clWindow, clWindowText, -1);
    if (ranges.Count() > 0) {
        cboDateRange->setCurrentIndex(0);
        // Done by hand because the change signal is blocked here.
        vdSpinEdit1->SetValue(ranges.GetItem(0)->GetDelta());
    }
}

void TfrmDayOffsetDialog::cboDateRangeChange(int index)
{
    // An emptied combo box reports index -1, and a list that has shrunk since it was loaded can
    // make an old index too large.
    if (!FList || index < 0 || index >= FList->DateRanges().Count())
        return;
    FResult = FList->DateRanges().GetItem(index)->GetDelta();
    vdSpinEdit1->SetValue(FResult);
}

bool TfrmDayOffsetDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboDateRange && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Goes through the button's click, not straight to accept, so the spin box's value is
            // stored as the result. Returning true keeps the key from being handled a second time.
            btnOk->click();
            return true;
        }
    }
    return TfrmBaseDialog::eventFilter(watched, event);
}

TfrmReschedule::TfrmReschedule(QWidget* parent) : TfrmDayOffsetDialog(parent)
{
    // Called here and not in the base constructor: virtual calls reach this class's LoadCaptions
    // only once construction has come this far.
    FormCreate();
}

void TfrmReschedule::LoadCaptions()
{
    // The base texts are loaded first, so the ones below win where both set the same caption.
    TfrmDayOffsetDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Quick Reschedule"));
    lblRange->setText(QStringLiteral("Move to"));
    lblDays->setText(QStringLiteral("Days"));
}

TfrmQuickJump::TfrmQuickJump(QWidget* parent) : TfrmDayOffsetDialog(parent)
{
    // As in TfrmReschedule, this must wait until the object is a TfrmQuickJump for its own
    // captions to be used.
    FormCreate();
}

void TfrmQuickJump::LoadCaptions()
{
    TfrmDayOffsetDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Quick Jump"));
    lblRange->setText(QStringLiteral("Jump to..."));
    lblDays->setText(QStringLiteral("Days"));
}
