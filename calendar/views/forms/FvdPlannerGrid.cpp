/*
 * Draws the year planner and passes mouse input on to its model. The model holds the layout and
 * calls back through the IvdPlannerGridView methods, which paint on the current pass's canvas and
 * do nothing without one. Clicks, double clicks, the pop-up menu and the year buttons go the other
 * way, as calls on the model. RenderForReport runs the base class's rendering with a fixed size
 * and paper colours put into the model for that time, then restores them.
 */
#include "calendar/views/forms/FvdPlannerGrid.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/views/forms/FvdArtwork.h"
#include "calendar/views/forms/FvdPlannerDialogs.h"
#include "shell/forms/FtwDrawing.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// TColor keeps red in the low byte, so this is a light red: red 255, green 128, blue 128.
constexpr TColor kToday = 0x8080FF;
constexpr int kReportWidth = 948;
constexpr int kReportHeight = 710;

// Light top and left edges, dark bottom and right ones, inside rect.
void Frame(QPainter& p, const QRect& r, TColor topLeft, TColor bottomRight)
{
    const int right = RightOf(r) - 1;
    const int bottom = BottomOf(r) - 1;
    p.setPen(ToQColor(topLeft));
    p.drawLine(r.left(), bottom, r.left(), r.top());
    p.drawLine(r.left(), r.top(), right, r.top());
    // Drawn second, so the top right and bottom left corner pixels, which both pairs of lines
    // share, take this colour.
    p.setPen(ToQColor(bottomRight));
    p.drawLine(right, r.top(), right, bottom);
    p.drawLine(right, bottom, r.left(), bottom);
}

void DottedFrame(QPainter& p, const QRect& r, int width)
{
    p.setPen(QPen(Qt::black, width, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // With a pen one pixel wide, drawRect covers one pixel more than the rectangle's width and
    // height. A 20 x 12 rectangle is drawn as 19 x 11 and so stays inside its bounds.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// The legend's and the bars' shading: lighter at the top, darker below.
void Shade(QPainter& p, const QRect& r, TColor color)
{
    // 2105376 is 0x202020, the same step of 32 for red, green and blue, so the hue isn't shifted
    // to one side.
    GradientFill(p, r, AddColors(color, 2105376), 32, 0, BlendColor(color, 0xE0E0E0));
}

// Works on its own copy of the font. SmallTextWidth measures with the same font PaintEventBar
// draws the day numbers in, so a change of size here keeps the two in step.
QFont SmallFont(QFont font, bool bold)
{
    font.setPointSize(6);
    font.setBold(bold);
    return font;
}

} // namespace

// Takes no focus, so a click on an arrow leaves the keyboard focus where it was. The style sheet
// removes border and padding, because the icon fills the whole button.
TNavButton::TNavButton(QWidget* parent, const QString& bitmap) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIcon(QIcon(VdBitmap(bitmap)));
    setIconSize(QSize(10, 12));
    setFixedSize(10, 12);
    setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
}

// The actions hold a reference to the model, so the grid must already have its model when the menu
// is made.
TEventPopupMenu::TEventPopupMenu(TvdPlannerGrid* grid) : QMenu(grid), FGrid(grid)
{
    TvdPlannerGridModel& m = grid->Model();
    CreateItem = addAction(QStringLiteral("Create Event..."), [&m] { m.CreateEventOnSelectedDate(); });
    EditItem = addAction(QStringLiteral("Edit Event..."), [&m] { m.PlannerEvents().EditEvent(m.SelectedEvent()); });
    DeleteItem = addAction(QStringLiteral("Delete Event..."), [&m] { m.DeleteSelectedEvent(); });
    addSeparator();
    static const char* const kViews[] = {"1st Quarter",   "2nd Quarter",   "3rd Quarter", "4th Quarter",
                                         "1st Half Year", "2nd Half Year", "Full Year"};
    // The captions above are looked up by the enum's value, so their order has to follow
    // TPlannerView from pv1stQtr to pvYear.
    for (int v = pv1stQtr; v <= pvYear; ++v) {
        QAction* item = addAction(QString::fromLatin1(kViews[v]), [&m, v] { m.SetPlannerView(TPlannerView(v)); });
        item->setCheckable(true);
        ViewItems << item;
    }
}

void TEventPopupMenu::Prepare()
{
    const TvdPlannerGridModel& m = FGrid->Model();
    EditItem->setEnabled(m.SelectedEvent());
    DeleteItem->setEnabled(m.SelectedEvent());
    // Compares list position with the current view, which relies on pv1stQtr being 0. Choosing a
    // checkable item toggles its own mark, so all marks are set afresh here.
    for (int v = 0; v < ViewItems.size(); ++v)
        ViewItems[v]->setChecked(v == m.PlannerView());
}

TvdPlannerGrid::TvdPlannerGrid(QWidget* parent)
    : TvdCustomDayGrid(parent, std::make_unique<TvdPlannerGridModel>()),
      FDialogs(std::make_unique<TvdPlannerDialogs>(this)), FPopup(new TEventPopupMenu(this)),
      FLeft(new TNavButton(this, QStringLiteral("PLANNER_LEFT"))),
      FRight(new TNavButton(this, QStringLiteral("PLANNER_RIGHT")))
{
    // The base class is built first and has taken the model by now; the menu made in the
    // initialiser list already depends on that.
    Model().SetPlannerWindow(this);
    Model().Dialogs = FDialogs.get();
    Model().GridLineFocusRects = false;
    connect(FLeft, &QToolButton::clicked, this, [this] { Model().SetYear(Model().GetYear() - 1); });
    connect(FRight, &QToolButton::clicked, this, [this] { Model().SetYear(Model().GetYear() + 1); });
    resize(800, 560);
}

TvdPlannerGrid::~TvdPlannerGrid()
{
    QString error;
    // Saved in the destructor's body, while the model and this class's members still exist.
    Model().SaveEventTypeSettings(&error);
    // FDialogs goes with this class's members, before the base class and the model it holds, so
    // the model must not keep the pointer.
    Model().Dialogs = nullptr;
}

QRect TvdPlannerGrid::PassRect() const
{
    return Model().ClientArea();
}

void TvdPlannerGrid::FillBackground(TColor color)
{
    if (QPainter* canvas = PassCanvas())
        canvas->fillRect(PassRect(), ToQColor(color));
}

// Measures the plain small font, not the bold one that PaintDayNumber uses for today.
int TvdPlannerGrid::SmallTextWidth(const QString& text) const
{
    return QFontMetrics(SmallFont(GridFont(), false)).horizontalAdvance(text);
}

// Paints the weekday row first, then the month column. Each strip gets its frame last, because the
// separator lines run across the frame's edges.
void TvdPlannerGrid::PaintHeadings()
{
    QPainter* p = PassCanvas();
    if (!p)
        return;
    TvdPlannerGridModel& m = Model();
    const QRect client = PassRect();
    const TFormatProfile profile = FormatProfile();
    p->setFont(GridFont());
    const QRect heading(0, 0, client.width(), TvdPlannerGridModel::kHeadingHeight);
    p->fillRect(heading, ToQColor(m.HeadingColor));
    const auto columns = m.HeadingColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& [rect, weekday] = columns[i];
        p->setPen(ToQColor(clWindowText));
        // Weekdays count from 1 and the name list from 0. value() gives an empty string for an
        // index outside the list, and left(1) keeps the first letter.
        p->drawText(rect, Qt::AlignCenter, profile.ShortDayNames.value(weekday - 1).left(1));
        // A dark line beside a white one makes a groove between two columns, so the last column
        // gets none.
        if (i + 1 < columns.size()) {
            const int right = RightOf(rect);
            p->setPen(ToQColor(clBtnShadow));
            p->drawLine(right - 1, 1, right - 1, 16);
            p->setPen(Qt::white);
            p->drawLine(right, 1, right, 16);
        }
    }
    Frame(*p, heading, clWhite, clBtnShadow);
    p->setPen(ToQColor(clWindowText));
    p->drawText(QRect(0, 1, 50, 17), Qt::AlignCenter, QString::number(m.GetYear()));
    const QRect days = m.DayArea();
    const QRect column = RectLTRB(0, 19, 50, days.height() + 20);
    p->fillRect(column, ToQColor(m.MonthHeadingColor));
    int y = 17;
    for (int row = 0; row < m.RowCount(); ++row) {
        p->setPen(ToQColor(clBtnShadow));
        p->drawLine(0, y, 50, y);
        // The first row is one pixel taller here. With row heights of 40 the separators fall at
        // 17, 58 and 98.
        const int height = m.RowHeights().value(row) + (row == 0 ? 1 : 0);
        p->setPen(ToQColor(clWindowText));
        // With a first month of 4, row 2 is month 6, found at index 5 of the names.
        const int month = m.GetFirstMonth() + row;
        p->drawText(RectLTRB(12, y, 50, y + height), Qt::AlignVCenter | Qt::AlignLeft,
                    profile.ShortMonthNames.value(month - 1));
        y += height;
    }
    Frame(*p, column, clWhite, clBtnShadow);
}

void TvdPlannerGrid::PaintDayNumber(TDay& day)
{
    QPainter* p = PassCanvas();
    if (!p)
        return;
    // Compared as whole days, so a time of day in either value doesn't matter.
    const bool today = int(day.Date) == int(CalendarToday());
    p->setFont(SmallFont(GridFont(), today));
    p->setPen(ToQColor(today ? kToday : BlendColor(day.GetDayColor(), 0xA0A0A0)));
    p->drawText(day.Rect.adjusted(1, 1, -1, -1), Qt::AlignRight | Qt::AlignTop,
                QString::number(DateOfDateTime(day.Date).day()));
}

void TvdPlannerGrid::PaintEventsPanel()
{
    QPainter* p = PassCanvas();
    if (!p)
        return;
    TvdPlannerGridModel& m = Model();
    const QRect panel = m.EventsPanel();
    p->fillRect(panel, ToQColor(m.Color()));
    p->setFont(GridFont());
    if (!m.Printing) {
        p->setPen(ToQColor(clWindowText));
        // Drawing at a point places the text's baseline there; adding the ascent puts the top of
        // the text 7 pixels below the panel's edge.
        p->drawText(QPoint(panel.left() + 10, panel.top() + 7 + QFontMetrics(p->font()).ascent()),
                    m.EventCaptions.SelectEventPrompt);
    }
    Frame(*p, panel, clWhite, clBtnShadow);
    // Dark above and light below, the reverse of the panel's own frame, so the legend looks sunken
    // into it.
    Frame(*p, m.LegendBox(), clBtnShadow, clWhite);
    TEventTypes& types = m.EventTypes();
    for (int i = 0; i < types.Count(); ++i) {
        const TEventType& t = types.Items(i);
        const QRect r = t.EventTypeButtonRect;
        Shade(*p, r, t.Color());
        p->setPen(ToQColor(t.FontColor()));
        p->drawText(r, Qt::AlignCenter, QFontMetrics(p->font()).elidedText(t.Caption(), Qt::ElideRight, r.width()));
        p->setPen(Qt::black);
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(0, 0, -1, -1));
        // Lies outside the button's black outline, so the mark doesn't cover the caption.
        if (i == types.SelectedEventType)
            DottedFrame(*p, r.adjusted(-2, -2, 3, 3), 2);
    }
}

// Draws in layers: shading, day numbers, frame, selection, description. A bar of several days
// shows its first and last day at the ends and the description between them; a bar of one day
// carries no text.
void TvdPlannerGrid::PaintEventBar(const TEventItem& item)
{
    QPainter* p = PassCanvas();
    if (!p)
        return;
    TvdPlannerGridModel& m = Model();
    const QRect r = item.Rect;
    const TColor color = item.Event->Color;
    Shade(*p, r, color);
    const bool manyDays = item.EndDate > item.StartDate;
    const QString first = QString::number(DateOfDateTime(item.StartDate).day());
    const QString last = QString::number(DateOfDateTime(item.EndDate).day());
    if (manyDays) {
        p->setFont(SmallFont(GridFont(), false));
        // The numbers take their colour from the bar's own, lightened on a dark bar and blended
        // with grey on a light one, so they stay readable but fainter than the description.
        p->setPen(ToQColor(IsDarkColor(color) ? AddColors(color, 0xB0B0B0) : BlendColor(color, 0x808080)));
        p->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, first);
        p->drawText(r.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, last);
    }
    if (m.EventMarkerFlat)
        Frame(*p, r, clBlack, clBlack);
    else
        Frame(*p, r, clWhite, clBlack);
    if (item.Event == m.SelectedEvent())
        DottedFrame(*p, r, 1);
    if (manyDays) {
        const TEventTypes& types = m.EventTypes();
        const int type = item.Event->EventTypeIndex;
        p->setFont(GridFont());
        // The bar's colour comes from the event, the text colour from its type. An event whose
        // type index isn't valid gets black text.
        p->setPen(ToQColor(types.Valid(type) ? types.Items(type).FontColor() : clBlack));
        // Keeps clear of both day numbers by their measured widths plus 3 pixels. Starting 2
        // pixels higher moves the centred text up by 1.
        const QRect text = RectLTRB(r.left() + SmallTextWidth(first) + 3, r.top() - 2,
                                    RightOf(r) - SmallTextWidth(last) - 3, BottomOf(r));
        p->drawText(text, Qt::AlignCenter,
                    QFontMetrics(p->font()).elidedText(item.Event->Description, Qt::ElideRight, text.width()));
    }
}

// The arrows are child widgets and not part of the painting, so they are hidden for a printing
// pass; the next call with Printing off shows them again.
void TvdPlannerGrid::PlaceNavButtons(const QPoint& left, const QPoint& right)
{
    if (Model().Printing) {
        FLeft->hide();
        FRight->hide();
        return;
    }
    FLeft->move(left);
    FRight->move(right);
    FLeft->show();
    FRight->show();
}

// A colour changed here for the report must be saved before the base call and restored after it,
// or the screen would keep the paper colours.
void TvdPlannerGrid::RenderForReport(bool direct)
{
    TvdPlannerGridModel& m = Model();
    const QRect print = m.PrintRect;
    const TColor color = m.Color(), even = m.EvenMonthColor, odd = m.OddMonthColor;
    const TColor heading = m.HeadingColor, monthHeading = m.MonthHeadingColor;
    m.PrintRect = QRect(0, 0, kReportWidth, kReportHeight);
    m.SetColor(clWhite);
    m.EvenMonthColor = m.HeadingColor = m.MonthHeadingColor = clWhite;
    // Odd months stay light grey, so the rows can still be told apart on white paper.
    m.OddMonthColor = 0xEEEEEE;
    TvdCustomDayGrid::RenderForReport(direct);
    m.SetColor(color);
    m.EvenMonthColor = even;
    m.OddMonthColor = odd;
    m.HeadingColor = heading;
    m.MonthHeadingColor = monthHeading;
    m.PrintRect = print;
    // Asks for a fresh screen painting with the restored colours.
    update();
}

void TvdPlannerGrid::mousePressEvent(QMouseEvent* event)
{
    // Kept for mouseReleaseEvent, which tells a click from a drag by the distance.
    FPressPoint = event->position().toPoint();
    TvdCustomDayGrid::mousePressEvent(event);
}

// The base class sees the move first. The cursor and the hint then follow from what the model
// finds at the point.
void TvdPlannerGrid::mouseMoveEvent(QMouseEvent* event)
{
    TvdCustomDayGrid::mouseMoveEvent(event);
    TvdPlannerGridModel& m = Model();
    const QPoint point = event->position().toPoint();
    setCursor(m.HandCursorAt(point) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QString hint = m.HintAt(point);
    // An empty hint ends the handler here, so OnEventMouseMove runs only at points that have hint
    // text.
    if (hint.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // The model's hint may separate lines with carriage returns, while the tooltip breaks lines at
    // line feeds.
    QToolTip::showText(event->globalPosition().toPoint(), QString(hint).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                       this);
    if (TPlannerEvent* e = m.EventAtPoint(point); e && m.OnEventMouseMove)
        m.OnEventMouseMove(point.x(), point.y(), e);
}

void TvdPlannerGrid::mouseReleaseEvent(QMouseEvent* event)
{
    TvdCustomDayGrid::mouseReleaseEvent(event);
    // The distance is the horizontal plus the vertical movement: 1 across and 1 down is a click, 2
    // across and 1 down is not.
    if (event->button() == Qt::LeftButton && (event->position().toPoint() - FPressPoint).manhattanLength() < 3)
        Model().Click(event->position().toPoint());
}

// The base handler isn't called; the model alone answers a double click.
void TvdPlannerGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Model().DoubleClick(event->position().toPoint());
    update();
}

void TvdPlannerGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // Selection and view may have changed since the menu was last open, so its items are brought
    // up to date before it shows.
    FPopup->Prepare();
    FPopup->popup(event->globalPos());
}
