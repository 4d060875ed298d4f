/*
 * Puts a month calendar above a summary label and turns picks in it into calls on three callbacks
 * that its owner fills in. A changed selection runs through UpdateMonth, which settles the day,
 * moves the calendar view with ShowDate and then writes the label from DaySummary; RefreshSummary
 * does only the last step. A double click or Enter is caught in the event filter and goes to
 * DisplayCalendarOnDate. Each callback is tested before it is called, so the pane also works with
 * none set.
 */
#include "calendar/views/forms/FMonth.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "shell/CSkinTable.h"
#include "shell/CSkinnedWindows.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FSkinProcedures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The name becomes an id selector, so the sheet reaches only a widget whose object name is spelled
// the same. The gradient runs from start at the top to end at the bottom.
QString GradientSheet(const char* name, TColor start, TColor end)
{
    return QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }")
        .arg(QLatin1String(name), CssColour(start), CssColour(end));
}

} // namespace

TFrmMonth::TFrmMonth(const TSkin& skin, QWidget* parent)
    : QWidget(parent), PnlMain(new QFrame(this)), MultiMonths(new TvdMultiMonths(PnlMain)), PnlStatus(new QFrame(this)),
      LblStatus(new QLabel(PnlStatus)), Shape1(new QFrame(PnlStatus)), PnlShadow(new QFrame(this)),
      ShTop(new QFrame(PnlShadow))
{
    setObjectName(QStringLiteral("FrmMonth"));
    setWindowTitle(QStringLiteral("Month"));
    // InitSkin's style sheet finds PnlMain and PnlStatus by these names; a renamed panel would
    // lose its background.
    PnlMain->setObjectName(QStringLiteral("PnlMain"));
    PnlStatus->setObjectName(QStringLiteral("PnlStatus"));
    PnlShadow->setObjectName(QStringLiteral("PnlShadow"));
    TvdMultiMonthsModel& months = MultiMonths->Model();
    months.SetMonthsAcross(1);
    months.SetCalendarWidth(140);
    months.SetCalendarHeight(120);
    months.SetStartOfWeek(swMon);
    months.SetOptions(MonthOptions(moPrevButton, moNextButton, moTrailNextMonth, moTrailPrevMonth, moYearInHeader,
                                   moHeaderLine, moMultiSelect, moPopupSelection, moNavigateOnTrailDays));
    months.DateAlignment = daRight;
    months.MonthHeadingHeight = 14;
    months.SetMonthHeadingHanging(true);
    months.CenterHorz = months.CenterVert = true;
    months.SetDayHeadingColor(clWindow);
    const QDate today = DateOfDateTime(CalendarToday());
    months.SetStartMonth(today.month(), today.year());
    months.OnSelectDays = [this] { MultiMonthsSelectDays(); };
    MultiMonths->installEventFilter(this);

    PnlShadow->setFixedHeight(4);
    PnlShadow->hide();
    ShTop->setFrameShape(QFrame::HLine);
    // This line and Shape1 are in no layout, so they get a width of 4000 and the parent panel
    // clips them at its own edge.
    ShTop->setGeometry(0, 0, 4000, 1);
    PnlStatus->setFixedHeight(41);
    Shape1->setGeometry(0, 0, 4000, 1);
    Shape1->setStyleSheet(QStringLiteral("border-top: 1px dotted #C0C0C0;"));
    LblStatus->setTextFormat(Qt::RichText);
    LblStatus->setAlignment(Qt::AlignCenter);
    LblStatus->setText(QStringLiteral("Summary"));
    auto* status = new QVBoxLayout(PnlStatus);
    status->setContentsMargins(2, 2, 2, 2);
    status->addWidget(LblStatus);
    auto* main = new QVBoxLayout(PnlMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(MultiMonths);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PnlShadow);
    layout->addWidget(PnlMain, 1);
    layout->addWidget(PnlStatus);
    InitSkin(skin);
    SkinnedWindows().Add(TSkinnedWindow::MonthPane, this, [this](const TSkin& skin) { InitSkin(skin); });
}

TFrmMonth::~TFrmMonth()
{
    // The calendar is a child and is deleted by the base destructor, after this object's callbacks
    // are gone. A selection reported that late must not reach them.
    MultiMonths->Model().OnSelectDays = nullptr;
    MultiMonths->removeEventFilter(this);
}

void TFrmMonth::InitSkin(const TSkin& skin)
{
    const TColor start = SkinTableColour(skin, 49);
    const TColor end = SkinTableColour(skin, 50);
    // The status panel takes the colour in which the gradient above it ends, so no step shows
    // between the two.
    setStyleSheet(GradientSheet("PnlMain", start, end) +
                  QStringLiteral("#PnlStatus { background: %1; }").arg(CssColour(end)));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(start));
    setPalette(palette);
    SkinShapeBorder(ShTop, skin);
    SkinGradientPanel(PnlShadow, skin);
}

void TFrmMonth::MultiMonthsSelectDays()
{
    UpdateMonth(0);
}

// A date above 0 wins, then the selected day. The result is 0 when nothing is selected, which both
// callers take as nothing to do.
TDateTime TFrmMonth::ChosenDay(TDateTime date) const
{
    if (date > 0)
        return date;
    return MultiMonths->Model().SelectedDates().Count() > 0 ? MultiMonths->Model().GetSelectedDate() : 0;
}

void TFrmMonth::UpdateMonth(TDateTime date)
{
    date = ChosenDay(date);
    if (date <= 0)
        return;
    if (ShowDate)
        ShowDate(date);
    ShowSummary(date);
}

void TFrmMonth::RefreshSummary()
{
    if (const TDateTime day = ChosenDay(0); day > 0)
        ShowSummary(day);
}

void TFrmMonth::ShowSummary(TDateTime day)
{
    // Escaping comes before the line breaks are put in; the other way round the breaks would be
    // escaped too and show as text in the rich text label.
    if (DaySummary)
        LblStatus->setText(DaySummary(day).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
}

void TFrmMonth::MultiMonthsDblClick()
{
    // Unlike in UpdateMonth, an empty selection is passed on, as 0, so the calendar can be opened
    // without a day.
    if (DisplayCalendarOnDate)
        DisplayCalendarOnDate(MultiMonths->Model().SelectedDates().Count() > 0 ? MultiMonths->Model().GetSelectedDate()
                                                                                 : 0);
}

bool TFrmMonth::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MultiMonths) {
        // A double click is acted on and still travels on to the calendar; Enter below is
        // swallowed by returning true.
        if (event->type() == QEvent::MouseButtonDblClick) {
            MultiMonthsDblClick();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter acts as a double click.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                MultiMonthsDblClick();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
