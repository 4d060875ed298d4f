/*
 * Implements the month calendar windows: the grid itself, a compact control and a pop-up version
 * for date edits. The model works out dates and rectangles, and the window paints them onto the
 * canvas of the current pass, days and headings separately. Footer buttons and the month list
 * belong to the window but act through the model. While the month list is open, the month's own
 * mouse moves and releases are steered to it. The pop-up adds a rule for when a click closes it
 * and leaves the hiding to its owner.
 */
#include "calendar/views/forms/FvdMonthGrid.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/views/CvdStyles.h"
#include "calendar/views/forms/FvdArtwork.h"
#include "shell/forms/FSkinColours.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

// --- TSelectionButton

TSelectionButton::TSelectionButton(TvdCustomMonth* calendar, TSelectionButtonKind kind)
    : TvdButton(nullptr), FCalendar(calendar), FKind(kind)
{
    SetCaption(kind == sbToday ? QStringLiteral("Today") : QStringLiteral("None"));
    resize(TvdCustomMonthModel::kFooterButtonWidth, TvdCustomMonthModel::kFooterButtonHeight);
    // The month takes the focus on a click; its buttons must not pull it away.
    setFocusPolicy(Qt::NoFocus);
    // The call is virtual, so a pop-up calendar answers the same click with its own handler.
    connect(this, &QPushButton::clicked, this, [this] { FCalendar->SelectionButtonClick(FKind); });
}

void TvdCustomMonth::DoBeforeReport()
{
    TvdCustomDayGrid::DoBeforeReport();
    TvdCustomMonthModel& model = Model();
    // Position comes from the cell area and size from the print rectangle, and both then become
    // this one rectangle. A cell area at (0, 40) with a 600 by 400 print rectangle gives (0, 40),
    // 600 by 400, for both.
    const QRect area(model.CellArea().topLeft(), model.PrintRect.size());
    model.PrintRect = area;
    model.SetCellArea(area);
}

void TSelectionButton::enterEvent(QEnterEvent* event)
{
    FCalendar->Model().SetHotButton(FKind);
    TvdButton::enterEvent(event);
}

void TSelectionButton::mousePressEvent(QMouseEvent* event)
{
    FPressed = true;
    TvdButton::mousePressEvent(event);
}

void TSelectionButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the base handling, where the button emits clicked, so a click handler already
    // sees Pressed() as false.
    FPressed = false;
    TvdButton::mouseReleaseEvent(event);
}

// --- TvdCustomMonth

TvdCustomMonth::TvdCustomMonth(QWidget* parent, std::unique_ptr<TvdCustomMonthModel> model)
    : TvdCustomDayGrid(parent, model ? std::move(model) : std::make_unique<TvdCustomMonthModel>()),
      FToday(new TSelectionButton(this, sbToday)), FNone(new TSelectionButton(this, sbNone))
{
    // Registered only now, when both footer buttons exist, because the model shows and places them
    // through this interface.
    Model().SetMonthView(this);
    setFocusPolicy(Qt::ClickFocus);
}

TvdCustomMonth::~TvdCustomMonth()
{
    // A hidden footer button has no parent, so Qt would not delete it with the window; a shown one
    // is a child and goes with it.
    if (!FToday->parent())
        delete FToday;
    if (!FNone->parent())
        delete FNone;
    delete FPopup;
}

void TvdCustomMonth::SelectionButtonClick(TSelectionButtonKind kind)
{
    if (kind == sbToday)
        Model().GoToToday();
    else
        Model().ClearCalendarDate();
    update();
}

void TvdCustomMonth::ShowFooterButton(TSelectionButtonKind kind, bool shown)
{
    TSelectionButton* button = kind == sbToday ? FToday : FNone;
    // Changing the parent hides a widget, so setVisible has to come second. The destructor relies
    // on a hidden button being parentless.
    button->setParent(shown ? this : nullptr);
    button->setVisible(shown);
}

void TvdCustomMonth::PlaceFooterButton(TSelectionButtonKind kind, const QPoint& topLeft)
{
    (kind == sbToday ? FToday : FNone)->move(topLeft);
}

void TvdCustomMonth::ShowMessage(const QString& text)
{
    ShowMessageDialog(text, TMessageKind::Error, pbOK, false);
}

void TvdCustomMonth::PaintDay(TDay& day)
{
    TvdCustomDayGrid::PaintDay(day);
    QPainter* canvas = PassCanvas();
    // Disabled days keep just what the base class painted.
    if (!canvas || !day.Enabled)
        return;
    TvdCustomMonthModel& month = Model();
    const QRect& r = day.Rect;
    // A week cell shows its week number, other cells the day of the month. The default alignment
    // adds a trailing space to the right-aligned number, which daRight does not.
    const QString text = day.WeekCell ? QString::number(day.GetWeekNumber())
                                      : QString::number(DayOfDate(day.Date)) +
                                            (month.DateAlignment == daDefault ? QStringLiteral(" ") : QString());
    const QRect dateLine = RectLTRB(r.left() + 1, r.top() + 1, RightOf(r) - 1, r.top() + 14);
    // The casts drop the time of day, so 45000.75 and 45000.0 are the same day. Printed pages and
    // week cells do not get the today frame.
    const bool today = !day.WeekCell && !month.Printing && int(day.Date) == int(CalendarToday());
    QFont font = canvas->font();
    font.setBold(month.IsActiveDate(day.Date));
    canvas->setPen(ToQColor(day.GetDayFontColor()));
    if (day.WeekCell) {
        // Replaces the font chosen above, so the bold of an active date does not reach week
        // numbers.
        font = ToQFont(month.WeekNumberFont());
        // The save and restore bring back the day's pen, which the number below is drawn with.
        canvas->save();
        canvas->setPen(QPen(ToQColor(month.DayBorderColor()), 0));
        canvas->drawLine(RightOf(r), r.top() - 3, RightOf(r), BottomOf(r));
        canvas->restore();
    }
    canvas->setFont(font);
    // Runs with the date's font and pen already on the canvas, and before the text is drawn.
    month.DoDrawDay(day);
    // These flags serve both daDefault and daRight; the centred form also moves the number to the
    // top of its line.
    int flags = Qt::TextSingleLine | Qt::AlignBottom | Qt::AlignRight;
    if (month.DateAlignment == daLeft)
        flags = Qt::TextSingleLine | Qt::AlignBottom | Qt::AlignLeft;
    else if (month.DateAlignment == daCenter)
        flags = Qt::TextSingleLine | Qt::AlignTop | Qt::AlignHCenter;
    canvas->drawText(dateLine, flags, text);
    if (!day.Text.isEmpty())
        DrawWrappedText(*canvas, RectLTRB(r.left() + 1, BottomOf(dateLine), RightOf(r) - 1, BottomOf(r)), day.Text);
    canvas->setFont(GridFont());
    // Without this, a brush left on the canvas would fill the frame and cover the text just drawn.
    canvas->setBrush(Qt::NoBrush);
    if (today) {
        canvas->setPen(QPen(ToQColor(clMaroon), 0));
        // An outline reaches one pixel past its rectangle's size. For a 20-pixel cell at 0 this
        // one ends on pixel 19, inside the cell, while the grid line below ends on pixel 20, where
        // the neighbouring cell begins.
        canvas->drawRect(r.adjusted(0, 0, -1, -1));
    } else if (month.ShowGridLines()) {
        canvas->setPen(QPen(ToQColor(month.LineColor()), 0));
        canvas->drawRect(r);
    }
}

void TvdCustomMonth::PaintTitle(QPainter& canvas, const TvdMonthHeadings& h)
{
    TvdCustomMonthModel& month = Model();
    if (month.MonthHeadingBorder) {
        canvas.fillRect(h.Title, ToQColor(month.MonthHeadingColor()));
        DrawFrame3D(canvas, h.Title, month.Flat() ? clBtnShadow : clWhite, false, 1, clBtnShadow);
    }
    if (TvdStyle* style = month.GetCurrentStyle())
        PaintGradient(canvas, h.Title, style->MultiMonthStyle().HeaderCanvasStyle().Gradient());
    else
        GradientFillRect(canvas, h.Title, clWhite, true, false, false, month.MonthHeadingColor());
    canvas.setFont(ToQFont(month.MonthHeadingFont()));
    canvas.setPen(ToQColor(month.MonthHeadingFont().Color()));
    // The caption is centred over the whole title, so holding back 24 pixels leaves at least 12 on
    // each side for the arrows. A title 145 wide elides its caption at 121, whether or not arrows
    // are shown.
    const QString caption = canvas.fontMetrics().elidedText(h.Caption, Qt::ElideRight, h.Title.width() - 24);
    canvas.drawText(h.Title, Qt::AlignCenter | Qt::TextSingleLine, caption);
    if (h.ShowPrev)
        canvas.drawPixmap(h.PrevButton.topLeft(), VdBitmap(QStringLiteral("VDGRIDPREV")));
    if (h.ShowNext)
        canvas.drawPixmap(h.NextButton.topLeft(), VdBitmap(QStringLiteral("VDGRIDNEXT")));
}

void TvdCustomMonth::PaintBand(QPainter& canvas, const TvdMonthHeadings& h)
{
    TvdCustomMonthModel& month = Model();
    canvas.fillRect(h.Band, ToQColor(month.DayHeadingColor()));
    canvas.setFont(GridFont());
    canvas.setPen(ToQColor(month.Font().Color()));
    // Unlike the day numbers, the names are centred under the default alignment.
    int flags = Qt::AlignCenter;
    if (month.DateAlignment == daLeft)
        flags = Qt::AlignTop | Qt::AlignLeft;
    else if (month.DateAlignment == daRight)
        flags = Qt::AlignVCenter | Qt::AlignRight;
    for (int i = 0; i < h.DayNames.size(); ++i)
        canvas.drawText(h.NameRects.value(i), flags | Qt::TextSingleLine, h.DayNames.at(i));
    if (month.ShowGridLines())
        for (int x : h.ColumnRights) {
            canvas.setPen(QPen(ToQColor(clBtnShadow), 0));
            // Each divider is a shadow line just left of the column edge, joined by a white line
            // on the edge itself unless the look is flat.
            canvas.drawLine(x - 1, h.Band.top() + 1, x - 1, BottomOf(h.Band) - 2);
            if (!month.Flat()) {
                canvas.setPen(QPen(Qt::white, 0));
                canvas.drawLine(x, h.Band.top() + 1, x, BottomOf(h.Band) - 2);
            }
        }
    if (month.DayHeadingBorder)
        DrawFrame3D(canvas, h.Band, month.Flat() ? clBtnShadow : clWhite, false, 1, clBtnShadow);
    canvas.setPen(QPen(ToQColor(month.DayBorderColor()), 0));
    if (month.HasOption(moHeaderLine))
        canvas.drawLine(h.Band.left(), BottomOf(h.Band) - 3, RightOf(h.Band), BottomOf(h.Band) - 3);
    // The footer line lies under the cells, not in the band, and needs at least one footer button
    // option to be set.
    if (month.HasOption(moFooterLine) && (month.HasOption(moTodayButton) || month.HasOption(moNoneButton)))
        canvas.drawLine(h.CellArea.left(), BottomOf(h.CellArea), RightOf(h.CellArea), BottomOf(h.CellArea));
}

void TvdCustomMonth::PaintHeadings(const TvdMonthHeadings& h)
{
    QPainter* canvas = PassCanvas();
    if (!canvas)
        return;
    // The canvas is shared with the rest of the pass, so heading fonts and pens must not leak into
    // it.
    canvas->save();
    PaintTitle(*canvas, h);
    PaintBand(*canvas, h);
    canvas->restore();
}

void TvdCustomMonth::ShowMonthYearPopup()
{
    // Stays set until the old list is really deleted, even while it is hidden and waiting for
    // that; the QPointer then clears itself.
    if (FPopup)
        return;
    FPopup = new TvdMonthYearPopup(this);
    FPopup->Open();
}

void TvdCustomMonth::PopupClosed()
{
    // Undoes the flag that the list set when it opened.
    Model().PopupOpen = false;
    update();
}

void TvdCustomMonth::mouseMoveEvent(QMouseEvent* event)
{
    // While the button stays down, Qt keeps sending moves to the window that was pressed, so the
    // list gets them from here. Screen coordinates suit both windows.
    if (FPopup && FPopup->isVisible()) {
        FPopup->PointerAt(event->globalPosition().toPoint());
        return;
    }
    TvdCustomDayGrid::mouseMoveEvent(event);
}

void TvdCustomMonth::mouseReleaseEvent(QMouseEvent* event)
{
    if (FPopup && FPopup->isVisible()) {
        // The pointer is reported first, so that Release picks the month under the final position.
        // The base class still sees the release and can end its own press.
        FPopup->PointerAt(event->globalPosition().toPoint());
        FPopup->Release();
        TvdCustomDayGrid::mouseReleaseEvent(event);
        return;
    }
    TvdCustomDayGrid::mouseReleaseEvent(event);
}

void TvdCustomMonth::wheelEvent(QWheelEvent* event)
{
    if (!Model().MouseWheel(event->angleDelta().y())) {
        TvdCustomDayGrid::wheelEvent(event);
        return;
    }
    event->accept();
    update();
}

// --- TvdMonth, TvdCalendarControl

TvdMonth::TvdMonth(QWidget* parent, std::unique_ptr<TvdCustomMonthModel> model)
    : TvdCustomMonth(parent, std::move(model))
{
    resize(433, 257);
}

TvdCalendarControl::TvdCalendarControl(QWidget* parent) : TvdMonth(parent)
{
    resize(145, 161);
    TvdCustomMonthModel& m = Model();
    m.CalendarControl = true;
    m.SetOptions(MonthOptions(moTodayButton, moNoneButton, moPrevButton, moNextButton, moTrailNextMonth,
                              moTrailPrevMonth, moYearInHeader, moFooterLine, moHeaderLine, moPopupSelection,
                              moNavigateOnTrailDays));
    m.DayHeadingBorder = false;
    // With grid lines off and one colour for weekends, disabled days and headings, the control
    // reads as a single plain surface.
    m.SetShowGridLines(false);
    m.SetColor(clWindow);
    m.SetWeekEndColor(clWindow);
    m.SetDisabledDayColor(clWindow);
    m.SetDayHeadingColor(clWindow);
    m.SetMonthHeadingHanging(true);
    m.DateAlignment = daRight;
}

// --- TvdPopupCalendar

TvdPopupCalendar::TvdPopupCalendar(QWidget* owner) : TvdCalendarControl(owner)
{
    // These flags, the show attribute and the focus policy together leave the keyboard with the
    // window that opened the calendar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    Model().HighlightColor = clBtnFace;
    Model().FocusOnClick = false;
    hide();
}

void TvdPopupCalendar::DoCloseUp(bool accept)
{
    // Closing is only announced here; the pop-up stays visible until HidePopup is called.
    if (OnCloseUp)
        OnCloseUp(accept);
}

void TvdPopupCalendar::ShowAt(const QPoint& screenPoint)
{
    move(screenPoint);
    show();
}

void TvdPopupCalendar::HidePopup()
{
    hide();
}

void TvdPopupCalendar::SelectionButtonClick(TSelectionButtonKind kind)
{
    if (kind == sbToday)
        Model().SetCalendarDate(CalendarToday());
    else
        Model().ClearCalendarDate();
    // Clearing the date counts as a choice too, so None is also reported as accepted.
    DoCloseUp(true);
}

void TvdPopupCalendar::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Judged before the base class handles the press, since that can move to another month and put
    // a different day under the pointer.
    TDay* day = Model().DayAtPoint(p.x(), p.y());
    FPressedOnDay = event->button() == Qt::LeftButton && day && day->Enabled && !day->WeekCell;
    TvdCalendarControl::mousePressEvent(event);
}

void TvdPopupCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the base call, which closes the month list. A release that ended in that list
    // must not close the calendar as well.
    const bool popupWasOpen = MonthYearPopup() && MonthYearPopup()->isVisible();
    TvdCalendarControl::mouseReleaseEvent(event);
    if (!popupWasOpen)
        CloseCheck(event);
}

void TvdPopupCalendar::CloseCheck(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FPressedOnDay)
        return;
    // Reset before the callback, so one press closes at most once. Pressing a day and letting go
    // outside still closes, but with accept false.
    FPressedOnDay = false;
    DoCloseUp(rect().contains(event->position().toPoint()));
}

void TvdPopupCalendar::keyPressEvent(QKeyEvent* event)
{
    // The keys belong to the date edit; they do not move this selection.
    event->ignore();
}

void TvdPopupCalendar::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the border ends up on top of the grid.
    TvdCalendarControl::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(ToQColor(clBtnShadow), 0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
