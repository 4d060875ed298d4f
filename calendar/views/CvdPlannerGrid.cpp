/*
 * Lays out and drives a year planner with one row per month, a column of month names at the left
 * and a panel with the event type legend at the bottom. Each event is cut into one piece per shown
 * month, and the pieces are placed side by side with the day cells and kept in FItems. Drawing
 * refreshes that layout, while hints, cursor, clicks and selection look events up in it, so hit
 * tests reflect the last drawing. The events live in a TPlannerEvents list, either the model's own
 * or one supplied from outside, which points back to the model as its View. Mouse input passes
 * through the base day grid first and then becomes selection, new events or editor calls.
 */
#include "calendar/views/CvdPlannerGrid.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/views/CvdPlannerFile.h"
#include "calendar/model/CvdUtils.h"
#include "foundation/IUiPrompts.h"

#include <QDate>
#include <algorithm>

using DateTimeUtil::EncodeDate;

namespace {

const char* const kDeleteQuestion = "Are you sure you want to delete the selected event?";

int Days(TDateTime date) { return int(date); }

QString LongDate(int days)
{
    return FormatDateTime(FormatProfile().LongDateFormat, days);
}

} // namespace

TvdPlannerGridModel::TvdPlannerGridModel()
{
    FEventTypes.SetDefaults();
    FEventTypes.OnChanged = [this] { Invalidate(); };
    EventCategories = DefaultEventCategories();
    FOwnEvents.View = this;
    FOwnEvents.Year = GetYear();
    BuildDays();
}

TvdPlannerGridModel::~TvdPlannerGridModel()
{
    // A supplied list can outlive the model, so its back pointer is cleared, but only if another
    // view has not taken the list over.
    if (FEvents->View == this)
        FEvents->View = nullptr;
}

void TvdPlannerGridModel::SetPlannerWindow(IvdPlannerGridView* view)
{
    FPlannerWindow = view;
    SetView(view);
}

void TvdPlannerGridModel::SetPlannerEvents(TPlannerEvents* events)
{
    if (FEvents->View == this)
        FEvents->View = nullptr;
    // The selection points into the list being left, so it must go before the switch. A null
    // argument returns the model to its own list.
    FSelectedEvent = nullptr;
    FEvents = events ? events : &FOwnEvents;
    FEvents->View = this;
    RecolourEvents();
    SetYear(FEvents->Year);
    Invalidate();
}

void TvdPlannerGridModel::RecolourEvents()
{
    // Each event gets its present type index again through SetEventTypeIndex. This runs once the
    // list has its View, which can then answer EventTypeColor from this model's types.
    for (const auto& e : FEvents->Items)
        FEvents->SetEventTypeIndex(*e, e->EventTypeIndex);
}

// --- view and geometry

void TvdPlannerGridModel::SetPlannerView(TPlannerView view)
{
    if (view == FPlannerView)
        return;
    FPlannerView = view;
    // The comparison relies on the enum order: both half-year values must come after the quarters.
    // The year is tested first, so its own position does not matter.
    ApplyRowCount(view == pvYear ? 12 : view >= pv1stHalf ? 6 : 3);
    Invalidate();
    if (OnViewChange)
        OnViewChange();
}

void TvdPlannerGridModel::ApplyRowCount(int rows)
{
    // Every row shows one month, so both counts must agree before the days are rebuilt.
    SetRowCount(rows);
    SetMonthCount(rows);
    BuildDays();
}

int TvdPlannerGridModel::GetFirstMonth() const
{
    switch (FPlannerView) {
    case pv2ndQtr: return 4;
    case pv3rdQtr:
    case pv2ndHalf: return 7;
    case pv4thQtr: return 10;
    // The whole year, the first quarter and the first half all start in January.
    default: return 1;
    }
}

void TvdPlannerGridModel::SetMinEventHeight(int value)
{
    FMinEventHeight = value;
    Invalidate();
}

QRect TvdPlannerGridModel::ClientArea() const
{
    // The other rectangles derive from this one, so setting Printing and PrintRect moves the
    // entire layout to the page.
    if (Printing)
        return PrintRect;
    return View() ? View()->ClientRect() : QRect();
}

QRect TvdPlannerGridModel::DayArea() const
{
    const QRect c = ClientArea();
    return RectLTRB(kMonthColumnWidth, kHeadingHeight, RightOf(c), BottomOf(c) - EventsPanelHeight - 1);
}

QRect TvdPlannerGridModel::EventsPanel() const
{
    const QRect c = ClientArea();
    return RectLTRB(0, BottomOf(c) - EventsPanelHeight, c.width(), BottomOf(c));
}

QRect TvdPlannerGridModel::LegendBox() const
{
    // The box is 74 high and sits 10 below the centred position. With a panel height of 100 the
    // offset is 13, so the box runs from 23 to 97 below the panel's top.
    const int top = EventsPanel().top() + (EventsPanelHeight - 74) / 2;
    return RectLTRB(40, top + 10, ClientArea().width() - 40, top + 84);
}

void TvdPlannerGridModel::LayoutLegend()
{
    const int n = FEventTypes.Count();
    // Leaving here also keeps the divisions below from dividing by zero.
    if (n == 0) {
        FEventTypes.Rows = FEventTypes.Cols = 0;
        return;
    }
    const int rows = std::min(n, 3);
    // Columns are rounded up. Seven types give 3 rows and 7 / 3 = 2 columns, which hold only 6, so
    // a third column is added.
    int cols = n / rows;
    if (rows * cols < n)
        ++cols;
    FEventTypes.Rows = rows;
    FEventTypes.Cols = cols;
    const QRect box = LegendBox();
    // Each button has a gap of 5 before it and one more follows the last. For three rows in a
    // height of 74 this leaves (74 - 15 - 5) / 3 = 18 per button.
    const int height = (box.height() - rows * 5 - 5) / rows;
    const int width = (box.width() - cols * 5 - 5) / cols;
    int x = box.left() + 5;
    int y = box.top() + 5;
    for (int i = 0; i < n; ++i) {
        FEventTypes.Items(i).EventTypeButtonRect = QRect(x, y, width, height);
        y += height + 5;
        // Buttons fill downwards, then to the right: with three rows, index 3 starts the second
        // column.
        if ((i + 1) % rows == 0) {
            y = box.top() + 5;
            x += width + 5;
        }
    }
}

std::vector<std::pair<QRect, int>> TvdPlannerGridModel::HeadingColumns() const
{
    std::vector<std::pair<QRect, int>> columns;
    int left = kMonthColumnWidth + 1;
    for (int k = 1; k <= ColCount() && k <= ColWidths().size(); ++k) {
        const int width = ColWidths().at(k - 1);
        // The second value is the weekday position from 1 to 7, repeating across the grid, so
        // column 8 gives 7 % 7 + 1 = 1 again.
        columns.push_back({QRect(left, 0, width, kHeadingHeight), (k - 1) % 7 + 1});
        left += width;
    }
    return columns;
}

QRect TvdPlannerGridModel::MonthNameCell(int row) const
{
    int top = kHeadingHeight;
    for (int r = 0; r < row && r < RowHeights().size(); ++r)
        top += RowHeights().at(r);
    // A row without a known height gets 0, which makes an empty rectangle that no point hits.
    return QRect(0, top, kMonthColumnWidth, RowHeights().value(row));
}

int TvdPlannerGridModel::MonthRowAt(const QPoint& point) const
{
    for (int row = 0; row < RowCount(); ++row)
        if (MonthNameCell(row).contains(point))
            return row;
    return -1;
}

// --- events

std::vector<TEventItem> TvdPlannerGridModel::BuildEventItems(TPlannerEvent* event) const
{
    std::vector<TEventItem> items;
    const int year = const_cast<TvdPlannerGridModel*>(this)->GetYear();
    const int firstMonth = GetFirstMonth();
    const int lastMonth = LastShownMonth();
    // Clipped to the year and to the shown months together, so an event
    // running in from an earlier year still shows in a later quarter.
    const int start = std::max(event->StartDate, Days(EncodeDate(year, firstMonth, 1)));
    const int end = std::min(event->EndDate, Days(LastDayOfMonth(EncodeDate(year, lastMonth, 1))));
    // An event wholly outside the shown months ends up with its start after its end and yields no
    // pieces.
    if (start > end)
        return items;
    // Day 0 is 30 December 1899, so day 45292 is 1 January 2024. Both ends are now within one
    // year, so the month numbers cannot run backwards.
    const int startMonth = QDate(1899, 12, 30).addDays(start).month();
    const int endMonth = QDate(1899, 12, 30).addDays(end).month();
    for (int month = startMonth; month <= endMonth; ++month) {
        const int row = month - firstMonth;
        if (row >= RowCount())
            break;
        TEventItem item;
        item.Event = event;
        item.Row = row;
        item.Month = month;
        // Only the first and last pieces keep the event's own limits; those between span full
        // months. In the first quarter, 20 January to 10 March becomes 20 to 31 January, all of
        // February and 1 to 10 March.
        item.StartDate = month == startMonth ? start : Days(EncodeDate(year, month, 1));
        item.EndDate = month == endMonth ? end : Days(LastDayOfMonth(EncodeDate(year, month, 1)));
        items.push_back(item);
    }
    return items;
}

// Rebuilds FItems and returns a reference to it, so the result changes with the next call. The
// pieces hold plain pointers to events and do not own them.
const std::vector<TEventItem>& TvdPlannerGridModel::LayoutEvents()
{
    FItems.clear();
    struct TOrdered {
        int Key;
        std::vector<TEventItem> Items;
    };
    std::vector<TOrdered> ordered;
    for (const auto& e : FEvents->Items) {
        std::vector<TEventItem> items = BuildEventItems(e.get());
        if (items.empty())
            continue;
        const TDay* first = FindEnabledDayByDate(items.front().StartDate);
        // The key adds row and column of the first visible day, so it is not a strict date order.
        // Row 2, column 3 and row 0, column 5 both give 5, and the stable sort then keeps the
        // list's order.
        if (first)
            ordered.push_back({first->Row + first->Col, std::move(items)});
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TOrdered& a, const TOrdered& b) { return a.Key < b.Key; });
    for (int row = 0; row < RowCount(); ++row) {
        const TDay* rowFirst = DayAt(row, 0);
        const TDay* rowLast = DayAt(row, ColCount() - 1);
        if (!rowFirst || !rowLast)
            continue;
        const int rowLeft = rowFirst->Rect.left();
        const int rowRight = RightOf(rowLast->Rect);
        const int top = rowFirst->Rect.top() + 1;
        // Each row has its own fitter, so bars affect only the placing of others in the same
        // month.
        TvdRectFitter fitter;
        std::vector<TEventItem> rowItems;
        for (const TOrdered& o : ordered)
            for (const TEventItem& item : o.Items) {
                if (item.Row != row)
                    continue;
                const TDay* from = FindEnabledDayByDate(item.StartDate);
                const TDay* to = FindEnabledDayByDate(item.EndDate);
                if (!from || !to)
                    continue;
                // All bars of a row start at the same top with the minimum height; their final
                // places come from Fit.
                const QRect rect = RectLTRB(from->Rect.left() + 1, top, RightOf(to->Rect), top + FMinEventHeight);
                if (rect.left() + 1 < rowRight && rowLeft < RightOf(rect)) {
                    // The piece and its rectangle must be added together, because the loop after
                    // Fit pairs them by index.
                    rowItems.push_back(item);
                    fitter.AddRect(rect, nullptr);
                }
            }
        fitter.Fit();
        for (size_t i = 0; i < rowItems.size(); ++i) {
            rowItems[i].Rect = fitter.Rects.at(qsizetype(i)).Rect;
            FItems.push_back(rowItems[i]);
        }
    }
    return FItems;
}

TPlannerEvent* TvdPlannerGridModel::EventAtPoint(const QPoint& point) const
{
    TPlannerEvent* hit = nullptr;
    // The search does not stop at the first hit, so where bars overlap the event latest in the
    // list wins. Pieces are only compared by pointer, so one left over from a deleted event is not
    // dereferenced.
    for (const auto& e : FEvents->Items)
        for (const TEventItem& item : FItems)
            if (item.Event == e.get() && item.Rect.contains(point))
                hit = e.get();
    return hit;
}

QString TvdPlannerGridModel::EventHint(const TPlannerEvent& event) const
{
    QString text = FEventTypes.Valid(event.EventTypeIndex)
                       ? FEventTypes.Items(event.EventTypeIndex).Caption().toUpper()
                       : QString();
    if (!event.Description.isEmpty())
        text += QStringLiteral(" - ") + event.Description;
    const QString dates = LongDate(event.StartDate) + QStringLiteral("  -  ") + LongDate(event.EndDate);
    // The dashed rule is 10 characters longer than the date line: 30 characters of dates give 40
    // dashes.
    return text + QLatin1Char('\r') + dates + QLatin1Char('\r') + QString(dates.size() + 10, QLatin1Char('-')) +
           QStringLiteral("\r\r") + event.Notes;
}

QString TvdPlannerGridModel::HintAt(const QPoint& point) const
{
    // Bars lie over the day cells, so an event's hint takes precedence over the date.
    if (const TPlannerEvent* event = EventAtPoint(point))
        return EventHint(*event);
    const TDay* day = DayAtPoint(point.x(), point.y());
    if (day && day->Enabled)
        return LongDate(Days(day->Date));
    return QString();
}

bool TvdPlannerGridModel::HandCursorAt(const QPoint& point) const
{
    if (EventAtPoint(point))
        return true;
    // Over a plain day the hand appears only while an event type is selected in the legend.
    if (FEventTypes.SelectedEventType < 0 || !DayArea().contains(point))
        return false;
    const TDay* day = DayAtPoint(point.x(), point.y());
    return day && day->Enabled;
}

// --- commands

void TvdPlannerGridModel::ToggleEventType(int index)
{
    ClearDaySelection();
    FEventTypes.ToggleSelection(index);
    // Days marked from now on take the colour of the chosen type. Toggling to no valid type brings
    // back the normal highlight.
    HighlightColor = FEventTypes.Valid(FEventTypes.SelectedEventType)
                         ? FEventTypes.Items(FEventTypes.SelectedEventType).Color()
                         : clHighlight;
    Invalidate();
}

void TvdPlannerGridModel::DeleteSelectedEvent()
{
    if (!FSelectedEvent)
        return;
    if (UiPrompts().Ask(QString::fromLatin1(kDeleteQuestion), TMessageKind::Confirmation, pbYes | pbNo, pbYes) == pbYes) {
        FEvents->Delete(FSelectedEvent);
        // The pointer must not survive the deletion, since painting and later commands would still
        // use it.
        FSelectedEvent = nullptr;
        Invalidate();
    }
    if (OnPlannerEventAfterDelete)
        OnPlannerEventAfterDelete();
}

void TvdPlannerGridModel::CreateEventOnSelectedDate()
{
    const int date = Days(GetSelectedDate());
    // A date of 0 means that no day is selected.
    if (date != 0)
        FEvents->AddEvent(-1, QString(), date, date, true);
}

void TvdPlannerGridModel::SelectMonthRow(int row)
{
    // Rows outside the grid are ignored, so the -1 from MonthRowAt can be passed in directly.
    const TMonth* month = row >= 0 && row < MonthCount() ? Months(row) : nullptr;
    if (month && month->FirstDay && month->LastDay)
        SelectDateRange(true, month->FirstDay->Date, month->LastDay->Date);
}

void TvdPlannerGridModel::LoadEventTypeSettings()
{
    // The global qualifier is needed because this method hides the free function of the same name.
    if (!IniFile.isEmpty() && SaveSettingsToIni)
        ::LoadEventTypeSettings(IniFile, FEventTypes);
}

bool TvdPlannerGridModel::SaveEventTypeSettings(QString* error)
{
    // Having nothing to save counts as success, and the error text is left alone.
    if (IniFile.isEmpty() || !SaveSettingsToIni)
        return true;
    return ::SaveEventTypeSettings(IniFile, FEventTypes, error);
}

bool TvdPlannerGridModel::SavePlannerEvents(const QString& fileName, QString* error)
{
    return SavePlannerEventsFile(fileName, *FEvents, error);
}

void TvdPlannerGridModel::LoadPlannerEvents(const QString& fileName)
{
    // The current year goes in as the starting value, so a file without sections leaves the
    // planner where it was.
    int year = GetYear();
    LoadPlannerEventsFile(fileName, *FEvents, year, CalendarToday(), OnDebug);
    SetYear(year);
}

// --- day grid slots

void TvdPlannerGridModel::CalcDaySizes()
{
    // The base class divides up the cell area, so the area has to be set before its calculation
    // runs.
    SetCellArea(DayArea());
    TvdCustomDayGridModel::CalcDaySizes();
}

void TvdPlannerGridModel::YearChanged()
{
    FEvents->Year = GetYear();
    TvdCustomDayGridModel::YearChanged();
}

void TvdPlannerGridModel::DrawDay(TDay& day)
{
    // Struck-out past days would hide the year's bars.
    day.StrikePast = false;
    TvdCustomDayGridModel::DrawDay(day);
    if (!day.Enabled || !FPlannerWindow)
        return;
    const int dayOfMonth = QDate(1899, 12, 30).addDays(Days(day.Date)).day();
    // To keep the cells uncluttered, only days 7, 14, 21 and 28 show a number, and today as well.
    if (dayOfMonth % 7 == 0 && dayOfMonth <= 28)
        FPlannerWindow->PaintDayNumber(day);
    else if (Days(day.Date) == Days(CalendarToday()))
        FPlannerWindow->PaintDayNumber(day);
}

void TvdPlannerGridModel::DrawHeadings()
{
    if (!FPlannerWindow)
        return;
    FPlannerWindow->PaintHeadings();
    FPlannerWindow->PlaceNavButtons(QPoint(2, 3), QPoint(38, 3));
}

void TvdPlannerGridModel::DrawExtras()
{
    LayoutLegend();
    if (FEventTypes.Count() == 0)
        return;
    // The layout runs even without a window, so hit tests still have current rectangles.
    LayoutEvents();
    if (!FPlannerWindow)
        return;
    FPlannerWindow->PaintEventsPanel();
    for (const TEventItem& item : FItems)
        if (!(FEvents->Adding() && item.Event == FEvents->NewestEvent()))
            FPlannerWindow->PaintEventBar(item);
}

// --- input

void TvdPlannerGridModel::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TvdCustomDayGridModel::MouseDown(button, shift, x, y);
    const QPoint point(x, y);
    FSelectedEvent = EventAtPoint(point);
    const TDay* day = DayAtPoint(x, y);
    const bool onDay = day && day->Enabled;
    // Events and days take precedence over month names, and the legend is tested only when none of
    // these was hit. A press therefore acts on one target.
    FHitMonthRow = onDay || FSelectedEvent ? -1 : MonthRowAt(point);
    FLegendHit = false;
    if (!onDay && !FSelectedEvent && FHitMonthRow < 0) {
        FLegendHit = LegendBox().contains(point);
        const int button = FEventTypes.ButtonAt(point);
        if (button >= 0)
            ToggleEventType(button);
    }
    Invalidate();
}

void TvdPlannerGridModel::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TvdCustomDayGridModel::MouseUp(button, shift, x, y);
    // Dragging over several days creates an event for the whole range. A single day does not, so a
    // plain click only selects.
    if (SelectedDates().Count() > 1)
        FEvents->AddEvent(-1, QString(), Days(RangeStart()), Days(RangeEnd()), true);
}

void TvdPlannerGridModel::Click(const QPoint& point)
{
    TPlannerEvent* event = EventAtPoint(point);
    if (event && OnPlannerEventClick)
        OnPlannerEventClick(event);
}

void TvdPlannerGridModel::DoubleClick(const QPoint& point)
{
    // The targets are tried in order: event bar, legend, day, month name. The first match ends the
    // handling, and the legend does so even when no key dialog can run.
    if (TPlannerEvent* event = EventAtPoint(point)) {
        FSelectedEvent = event;
        FEvents->EditEvent(event);
        return;
    }
    if (LegendBox().contains(point)) {
        if (EventKeyEditor && Dialogs)
            Dialogs->RunKeyDialog(*this);
        return;
    }
    const TDay* day = DayAtPoint(point.x(), point.y());
    if (day && day->Enabled) {
        FEvents->AddEvent(-1, QString(), Days(day->Date), Days(day->Date), true);
        return;
    }
    const int row = MonthRowAt(point);
    const TMonth* month = row >= 0 && row < MonthCount() ? Months(row) : nullptr;
    if (month && month->FirstDay && month->LastDay) {
        SelectMonthRow(row);
        FEvents->AddEvent(-1, QString(), Days(month->FirstDay->Date), Days(month->LastDay->Date), true);
    }
}

// --- IPlannerView

bool TvdPlannerGridModel::EventTypeColor(int index, TColor& color) const
{
    // On failure the colour is left untouched, so the caller must check the result before using
    // it.
    if (!FEventTypes.Valid(index))
        return false;
    color = FEventTypes.Items(index).Color();
    return true;
}

bool TvdPlannerGridModel::ShowEventEditor(TPlannerEvent& event)
{
    bool canShow = true;
    bool handled = false;
    if (OnBeforeShowEditor)
        OnBeforeShowEditor(&event, canShow, handled);
    // A handler that did the editing itself counts as accepted. The dialog is not opened, and the
    // legend choice and highlight are not reset by EditorClosed.
    if (handled)
        return true;
    if (!canShow || !Dialogs)
        return false;
    const bool accepted = Dialogs->RunEventEditor(*this, event);
    // The reset happens whether the dialog was accepted or not, so a chosen legend type serves for
    // one edit only.
    EditorClosed();
    return accepted;
}

void TvdPlannerGridModel::EditorClosed()
{
    FEventTypes.SelectedEventType = -1;
    HighlightColor = clHighlight;
}

void TvdPlannerGridModel::SetSelectedEvent(TPlannerEvent* event)
{
    FSelectedEvent = event;
}

void TvdPlannerGridModel::ClearDaySelection()
{
    SelectedDays().Clear();
    Invalidate();
}
