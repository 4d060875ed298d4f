/*
 * Builds the calendar screen, places its panes by hand and carries dates, drags and styles between
 * them. Option changes, splitter releases and view changes go into FLayout first, and Arrange then
 * sets the geometry from it. The day view and the month calendar follow each other through
 * SyncMonths and MultiMonthsSelectDays, which share FSyncingDates so that a change doesn't bounce
 * back. The constructor wires callbacks that capture the manager, and the destructor takes them
 * off again. AfterLoad belongs after the calendars are filled in, since it activates one, binds
 * its tasks and only then moves to the date.
 */
#include "calendar/views/forms/FvdCalendarManager.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdReminder.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/CvdStyles.h"
#include "calendar/views/forms/FvdCWToolBar.h"
#include "shell/forms/FSkinColours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

namespace {

// Taken off the bottom by Arrange while the status bar shows: in a manager 300 high the panes end
// at 281.
constexpr int kStatusBarHeight = 19;

TvdFont HeadingFont()
{
    TvdFont font;
    font.SetColor(clWhite);
    font.SetSize(12);
    font.SetStyle(fsBold);
    return font;
}

TvdFont DefaultDateRangeFont()
{
    TvdFont font;
    font.SetColor(clWhite);
    font.SetSize(10);
    return font;
}

// The bar must already have its layout, which is used here without a check. A width of 0 sets no
// fixed width, so that panel takes the room the fixed ones leave.
QLabel* StatusPanel(QWidget* bar, int width)
{
    auto* label = new QLabel(bar);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (width > 0)
        label->setFixedWidth(width);
    bar->layout()->addWidget(label);
    return label;
}

} // namespace

// --- TvdCalMgrPanel, TvdSplitterMarker, TvdSplitter

TvdCalMgrPanel::TvdCalMgrPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("SidePanel"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
}

TvdSplitterMarker::TvdSplitterMarker(QWidget* parent) : QWidget(parent)
{
    hide();
}

// The marker moves to the splitter's own parent so that geometry() and the later move() calls use
// the same coordinates. It stays hidden until SplitterMoving shows it, so a plain click displays
// nothing.
void TvdSplitterMarker::AttachToSplitter(QWidget* splitter)
{
    hide();
    setParent(splitter->parentWidget());
    setGeometry(splitter->geometry());
}

void TvdSplitterMarker::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

TvdSplitter::TvdSplitter(TvdCalendarManager& manager, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), FManager(manager), FOrientation(orientation)
{
    // The orientation is that of the bar itself, not of the drag: a vertical bar is dragged
    // sideways and gets the horizontal split cursor.
    setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void TvdSplitter::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), palette().button());
}

void TvdSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FPress = event->globalPosition().toPoint();
    // The size at the press stays fixed for the whole drag. Each move is worked out from it and
    // the total offset, so snapping errors can't add up.
    FStartSize = FManager.SplitterSize(*this);
    FDragging = true;
    FManager.Marker()->AttachToSplitter(this);
}

void TvdSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging)
        return;
    // Global coordinates don't depend on which widget is under the mouse. From a start size of
    // 200, a drag 30 pixels left gives 230 for the vertical splitter, and 30 pixels down gives 230
    // for the horizontal one.
    const QPoint delta = event->globalPosition().toPoint() - FPress;
    // The vertical splitter sits left of the side panel: moving left widens it.
    FManager.SplitterMoving(*this, FOrientation == Qt::Vertical ? FStartSize - delta.x() : FStartSize + delta.y());
}

void TvdSplitter::mouseReleaseEvent(QMouseEvent*)
{
    if (!FDragging)
        return;
    FDragging = false;
    FManager.SplitterReleased(*this);
}

// --- TvdTitle

TvdTitle::TvdTitle(TvdDrawPanel& panel) : FPanel(panel)
{
    SetCaption(QStringLiteral("Calendar"));
}

// Caption() returns the text exactly as set, while the panel shows it trimmed behind one space: "
// Work " is shown as " Work".
void TvdTitle::SetCaption(const QString& value)
{
    FCaption = value;
    FPanel.SetCaption(QStringLiteral(" ") + value.trimmed());
}

void TvdTitle::SetAlignment(TTitleAlignment value)
{
    FAlignment = value;
    // Only taMiddle centres the text; other values are shown left-justified, though Alignment()
    // still returns what was set.
    FPanel.SetAlignment(value == taMiddle ? taCenter : taLeftJustify);
}

bool TvdTitle::Visible() const
{
    // isHidden rather than isVisible, so a heading that hasn't been hidden counts as visible even
    // before its window is shown.
    return !FPanel.isHidden();
}

void TvdTitle::SetVisible(bool value)
{
    FPanel.setVisible(value);
    // A hidden heading gives its height back to the panes, so they have to be placed again.
    if (OnLayoutChange)
        OnLayoutChange();
}

// --- TvdCalendarManager

TvdCalendarManager::TvdCalendarManager(TvdResources& resources, TvdDataAction* dataAction, QWidget* parent)
    : QWidget(parent), FMarker(new TvdSplitterMarker(this)), FHeadingPanel(new TvdDrawPanel(this)),
      FBevel(new QFrame(this)), FStatusBar(new QWidget(this)), FSidePanel(new TvdCalMgrPanel(this)),
      FVSplitter(new TvdSplitter(*this, Qt::Vertical, this)),
      FDayView(new TvdCalMgrDayViewControl(resources, dataAction, this)),
      FMultiMonths(new TvdCalMgrMultiMonths(FSidePanel)), FTaskControl(new TvdCalMgrTaskGridControl(FSidePanel)),
      FHSplitter(new TvdSplitter(*this, Qt::Horizontal, FSidePanel)), FToolBar(new TvdCWToolBar(this)),
      FHeading(*FHeadingPanel), FSettings(FDayView->Model(), FTaskControl->Control()),
      FCalendar(FMultiMonths->Model()), FDateRangeFont(DefaultDateRangeFont())
{
    setObjectName(QStringLiteral("CalendarManager"));
    QFont face = font();
    face.setFamily(QStringLiteral("Tahoma"));
    setFont(face);

    FHeadingPanel->setObjectName(QStringLiteral("HeadingPanel"));
    FHeadingPanel->SetColor(clBtnShadow);
    FHeadingPanel->SetFont(HeadingFont());
    FHeadingPanel->SetSubFont(FDateRangeFont);
    FHeadingPanel->SetImageAlign(iaRight);
    FBevel->setFrameShape(QFrame::NoFrame);

    auto* status = new QHBoxLayout(FStatusBar);
    status->setContentsMargins(0, 1, 0, 0);
    status->setSpacing(2);
    FStatusPanels[0] = StatusPanel(FStatusBar, TvdCalendarManagerLayout::kStatusDateWidth);
    FStatusPanels[1] = StatusPanel(FStatusBar, TvdCalendarManagerLayout::kStatusDayWidth);
    FStatusPanels[2] = StatusPanel(FStatusBar, 0);
    const QDate today = DateOfDateTime(CalendarToday());
    FStatusPanels[0]->setText(CalMgrStatusDate(today));
    FStatusPanels[1]->setText(CalMgrStatusDayOfYear(today));

    FDayView->setObjectName(QStringLiteral("DayViewControl"));
    FMultiMonths->setObjectName(QStringLiteral("MultiMonths"));
    TvdMultiMonthsModel& months = FMultiMonths->Model();
    months.SetMaxAcross(24);
    months.SetMaxDown(24);
    months.OnSelectDays = [this] { MultiMonthsSelectDays(); };
    FDayView->Model().MultiMonths = &months;
    months.Links.WeekNumberClicked = [this](TDay* day) {
        // A null day is ignored.
        if (day)
            FDayView->Model().ShowWeekOf(*day);
    };
    FTaskControl->setObjectName(QStringLiteral("TaskControl"));
    FSettings.SetDataAction(dataAction);

    TvdDayViewControlModel& day = FDayView->Model();
    day.OnViewKindChange = [this] { DayViewKindChanged(); };
    day.OnDateRangeChange = [this](const QString& caption, TDateTime first, TDateTime last) {
        DayViewRangeChanged(caption, first, last);
    };
    // One loading state drives both inner models, so they enter and leave loading together.
    FLoading.OnLoadingChanged = [this](bool loading) {
        FDayView->Model().SetLoading(loading);
        FTaskControl->Control().SetLoading(loading);
    };
    FHeading.OnLayoutChange = [this] { Arrange(); };
    FSettings.OnEventHintChanged = [this](bool shown) { FShowHint = shown; };
    // Drags between the panes: a task onto the day view, an appointment onto the pad or a month day.
    FTaskControl->Grid()->Grid().OnDragChanged = [this](bool dragging) { FDayView->AcceptTaskDrops(dragging); };
    FDayView->OnDropOutside = [this](QPoint global) { return DropOutsideDayView(global); };
    FToolBar->SetVisibleButtons(kAllCWButtons & ~CWButtons({vtbPrint}));
    FToolBar->SetShowCaption(true);
    FToolBar->SetFlat(true);
    FToolBar->SetCalendarManager(this);
    WireApptEvents();
    WireTaskEvents();
    // A reload may free the calendar whose tasks the pad shows.
    resources.WatchRemovals(this, [this](TvdCollectionItem* item) {
        if (item != FBoundResource)
            return;
        // Forgetting the calendar as well as its tasks lets BindTaskGridToResource bind again
        // later, even if a new calendar gets the same address.
        FBoundResource = nullptr;
        FTaskControl->SetTasks(nullptr);
    });
    // The marker is created before its sibling panes and would otherwise lie beneath them.
    FMarker->raise();
    Arrange();
}

TvdCalendarManager::~TvdCalendarManager()
{
    // Set before anything else: ApplyStyle returns at once while it is on, so a style change
    // reported during teardown doesn't touch the panes.
    FDestroying = true;
    // The watch was registered under this manager and its callback captures it, so it must not
    // outlive the manager.
    FDayView->Model().Resources().Unwatch(this);
    if (TvdReminder* reminder = FSettings.Reminder())
        reminder->SetActive(false);
    // A style control that has since been linked to another manager keeps that link.
    if (FStyleControl && FStyleControl->CalendarManager() == this)
        FStyleControl->SetCalendarManager(nullptr);
    // The child widgets are deleted by the QWidget base after this manager's own members are gone.
    // The callbacks below capture the manager, so they are cleared while it is still whole.
    FDayView->Model().OnViewKindChange = nullptr;
    FDayView->Model().OnDateRangeChange = nullptr;
    FMultiMonths->Model().OnSelectDays = nullptr;
    FDayView->Model().MultiMonths = nullptr;
    FMultiMonths->Model().Links.WeekNumberClicked = nullptr;
    FDayView->OnDropOutside = nullptr;
    FTaskControl->Grid()->Grid().OnDragChanged = nullptr;
}

void TvdCalendarManager::SetOptions(TCalendarManagerOptions options)
{
    FLayout.SetOptions(options);
    Arrange();
}

QString TvdCalendarManager::StatusText(int panel) const
{
    // An index outside 0 to 2 gives an empty text.
    return panel >= 0 && panel < 3 ? FStatusPanels[panel]->text() : QString();
}

void TvdCalendarManager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

// Takes room from the edges inward: heading at the top, status bar at the bottom, side panel at
// the right, then its splitter, and the day view gets what is left. Remaining sizes are held at 0
// or more, so a very small window gives empty panes rather than negative ones.
void TvdCalendarManager::Arrange()
{
    const int w = width(), h = height();
    int top = 0;
    // isHidden is used so that the heading's room is reserved even when the layout runs before the
    // window is shown.
    if (!FHeadingPanel->isHidden()) {
        FHeadingPanel->setGeometry(0, 0, w, TvdCalendarManagerLayout::kHeadingHeight);
        FBevel->setGeometry(0, TvdCalendarManagerLayout::kHeadingHeight, w, TvdCalendarManagerLayout::kBevelHeight);
        top = TvdCalendarManagerLayout::kHeadingHeight + TvdCalendarManagerLayout::kBevelHeight;
    }
    FBevel->setVisible(!FHeadingPanel->isHidden());
    int bottom = h;
    FStatusBar->setVisible(FLayout.StatusBar.Visible);
    if (FLayout.StatusBar.Visible) {
        bottom -= kStatusBarHeight;
        FStatusBar->setGeometry(0, bottom, w, kStatusBarHeight);
    }
    const int height = std::max(0, bottom - top);
    const TvdCalMgrPart& side = FLayout.SidePanel;
    // With alClient the side panel fills the whole width; otherwise its size is capped at the
    // window's. At width 800 and size 250 it starts at x 550.
    const int sideWidth = side.Align == alClient ? w : std::min(side.Size, w);
    FSidePanel->setGeometry(w - sideWidth, top, sideWidth, height);
    const bool splitter = side.Align != alClient && FLayout.DayView.Visible;
    FVSplitter->setVisible(splitter);
    // Without a splitter its width counts as 0, so the side panel and the day view meet with no
    // gap.
    const int splitterWidth = splitter ? TvdCalendarManagerLayout::kSplitterSize : 0;
    FVSplitter->setGeometry(w - sideWidth - splitterWidth, top, splitterWidth, height);
    const int dayWidth = std::max(0, w - sideWidth - splitterWidth);
    FToolBar->setVisible(FLayout.DayView.Visible);
    int dayTop = top;
    if (FLayout.DayView.Visible) {
        // The toolbar is at most 540 pixels wide, and narrower when the day view is: a day view of
        // 400 gives a toolbar of 400.
        FToolBar->setGeometry(0, top, std::min(dayWidth, 6 * 90), 25);
        // The height is read back from the widget, since size limits on it can change the one
        // asked for.
        dayTop += FToolBar->height();
    }
    FDayView->setVisible(FLayout.DayView.Visible);
    FDayView->setGeometry(0, dayTop, dayWidth, std::max(0, bottom - dayTop));
    // Comes after the side panel has its new geometry, because the inner layout is measured from
    // it.
    ArrangeSidePanel();
}

void TvdCalendarManager::ArrangeSidePanel()
{
    // The contents rectangle leaves out the panel's frame, so the children don't cover it.
    const QRect inner = FSidePanel->contentsRect();
    FMultiMonths->setVisible(FLayout.MultiMonths.Visible);
    FTaskControl->setVisible(FLayout.TaskGrid.Visible);
    int taskTop = inner.top();
    if (FLayout.MultiMonths.Visible) {
        // Only when aligned to the top does the month calendar keep its own height, capped at the
        // panel's. With inner height 400 and size 150 it gets 150; with another alignment it takes
        // all 400 and the task pad is left with none.
        const bool onTop = FLayout.MultiMonths.Align == alTop;
        const int monthHeight = onTop ? std::min(FLayout.MultiMonths.Size, inner.height()) : inner.height();
        FMultiMonths->setGeometry(inner.left(), inner.top(), inner.width(), monthHeight);
        taskTop += monthHeight;
    }
    const bool splitter = FLayout.MultiMonths.Visible && FLayout.TaskGrid.Visible;
    FHSplitter->setVisible(splitter);
    FHSplitter->setGeometry(inner.left(), taskTop, inner.width(), TvdCalendarManagerLayout::kSplitterSize);
    if (splitter)
        taskTop += TvdCalendarManagerLayout::kSplitterSize;
    // QRect::bottom() is the last row inside, hence the 1. With inner top 1 and height 400, bottom
    // is 400, and a pad starting at 161 gets 240 rows.
    FTaskControl->setGeometry(inner.left(), taskTop, inner.width(), std::max(0, inner.bottom() + 1 - taskTop));
}

int TvdCalendarManager::SplitterSize(const TvdSplitter& splitter) const
{
    // The same measure that SplitterMoving takes as its proposed size: side panel width for the
    // vertical splitter, month calendar height for the horizontal one.
    return splitter.Orientation() == Qt::Vertical ? FSidePanel->width() : FMultiMonths->height();
}

// No pane is resized here. The snapped size is kept in FSnappedSize for the release, and only the
// marker moves.
void TvdCalendarManager::SplitterMoving(TvdSplitter& splitter, int proposedSize)
{
    if (splitter.Orientation() == Qt::Horizontal) {
        const TvdSplitterSnap snap = SnapMonthRows(*FMultiMonths, proposedSize, FMultiMonths->width());
        FSnappedSize = snap.NewSize;
        // In this drag the marker is a child of the side panel, so the position is counted from
        // inside the panel's frame.
        FMarker->move(FMarker->x(), FSidePanel->contentsRect().top() + snap.MarkerPos);
    } else {
        // std::clamp needs its upper bound to be no less than the lower, and the inner max keeps
        // that true when the window is narrower than a splitter.
        const int proposed = std::clamp(proposedSize, 1, std::max(1, width() - TvdCalendarManagerLayout::kSplitterSize));
        const TvdSplitterSnap snap = SnapMonthColumns(*FMultiMonths, proposed, FMultiMonths->height(), width());
        FSnappedSize = snap.NewSize;
        FMarker->move(snap.MarkerPos - TvdCalendarManagerLayout::kSplitterSize, FMarker->y());
    }
    FMarker->show();
    FMarker->raise();
}

void TvdCalendarManager::SplitterReleased(TvdSplitter& splitter)
{
    // Painting is held back until every pane is in place, so the new layout appears in one step.
    setUpdatesEnabled(false);
    // A press and release without a move leaves this at -1, and the sizes stay as they were.
    if (FSnappedSize > 0) {
        if (splitter.Orientation() == Qt::Horizontal) {
            FLayout.MultiMonths.Size = FSnappedSize;
        } else {
            FLayout.SidePanel.Size = std::min(FSnappedSize, width());
            FLayout.SidePanelResized(FLayout.SidePanel.Size);
        }
        Arrange();
    }
    // Reset so that the next click without a move can't apply this drag's size again.
    FSnappedSize = -1;
    FMarker->hide();
    setUpdatesEnabled(true);
}

void TvdCalendarManager::CollapseSidePanel()
{
    FLayout.CollapseSidePanel();
    Arrange();
}

void TvdCalendarManager::DayViewKindChanged()
{
    FLayout.ViewKindChanged(FDayView->Model().ViewKind() == vkMonth);
    FToolBar->PressButton(TvdCWToolBarModel::ButtonForViewKind(FDayView->Model().ViewKind()));
    Arrange();
    // Raised last, so a listener finds the layout and toolbar already matching the new view, and
    // held back while loading.
    if (!Loading() && OnViewKindChange)
        OnViewKindChange(this);
}

void TvdCalendarManager::DayViewRangeChanged(const QString& caption, TDateTime first, TDateTime last)
{
    FHeadingPanel->SetSubCaption(caption + QStringLiteral(" "));
    SyncMonths();
    if (OnDateRangeChange)
        OnDateRangeChange(this, caption, first, last);
}

void TvdCalendarManager::SyncMonths()
{
    TvdDayViewGridModel* grid = FDayView->Model().CurrentGrid();
    // The flag is up when the date came from the month calendar itself; setting its range then
    // would overwrite the selection being handled.
    if (FSyncingDates || !grid)
        return;
    FSyncingDates = true;
    grid->SyncMultiMonths();
    FSyncingDates = false;
}

void TvdCalendarManager::MultiMonthsSelectDays()
{
    TvdMultiMonthsModel& months = FMultiMonths->Model();
    // Ignores selections made by SyncMonths, and an empty selection, which has no date to go to.
    if (FSyncingDates || months.SelectedDates().Count() == 0)
        return;
    FSyncingDates = true;
    FDayView->Model().GoToDate(months.GetSelectedDate());
    FSyncingDates = false;
}

namespace {

bool Over(const QWidget* widget, QPoint global)
{
    return widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(global));
}

} // namespace

// True means the drag was dealt with here, including when it was cancelled over a side pane. False
// means the point lies over neither the task pad nor the month calendar.
bool TvdCalendarManager::DropOutsideDayView(QPoint global)
{
    TvdDayViewControlModel& day = FDayView->Model();
    if (Over(FTaskControl, global)) {
        // A pad with no calendar bound has no tasks to add to, so the drag is cancelled.
        if (TvdTasks* tasks = FTaskControl->Tasks())
            day.DragToTaskPad(*tasks);
        else
            day.CancelDrag();
        FTaskControl->update();
        return true;
    }
    if (Over(FMultiMonths, global)) {
        const QPoint at = FMultiMonths->mapFromGlobal(global);
        const TDay* cell = FMultiMonths->Model().DayAtPoint(at.x(), at.y());
        // Only a real day takes the drop: a point outside the cells, a cell with a date below 1
        // and a week number cell all cancel the drag.
        if (cell && cell->Date >= 1 && !cell->WeekCell)
            day.DropOnDate(cell->Date);
        else
            day.CancelDrag();
        FDayView->update();
        return true;
    }
    return false;
}

void TvdCalendarManager::SetCalMgrDate(TDateTime date)
{
    // The time of day is dropped: 45000.75 becomes 45000. The date is stored even when the view
    // can't move yet, and AfterLoad applies it later. Zero stands for no date set.
    FCalMgrDate = std::trunc(date);
    if (FCalMgrDate != 0 && FDayView->Model().ActiveResource())
        FDayView->Model().GoToDate(FCalMgrDate);
}

void TvdCalendarManager::BindTaskGridToResource()
{
    TvdResource* resource = FDayView->Model().ActiveResource();
    // With no active calendar the pad keeps what it shows, and a calendar already bound isn't
    // handed over again.
    if (!resource || resource == FBoundResource)
        return;
    FBoundResource = resource;
    FTaskControl->SetTasks(static_cast<TvdTasks*>(resource->Tasks));
}

void TvdCalendarManager::AfterLoad()
{
    TvdMultiMonthsModel& months = FMultiMonths->Model();
    months.SetOptions(months.Options() | MonthOption(moMultiSelect));
    TvdDayViewControlModel& day = FDayView->Model();
    // A calendar that is already active is kept. This precedes the date, because SetCalMgrDate
    // moves the view only when there is an active calendar.
    if (!day.ActiveResource() && day.Resources().Count() > 0)
        day.ActivateResource(day.Resources().GetItem(0));
    BindTaskGridToResource();
    // A date set before loading wins over today.
    SetCalMgrDate(FCalMgrDate != 0 ? FCalMgrDate : CalendarToday());
    if (day.ViewKind() == vk7Days || day.ViewKind() == vkMonth) {
        day.RestoreMultiDayStart();
        // Applied again after the multi-day start is restored, so the view still goes to the
        // stored date.
        SetCalMgrDate(FCalMgrDate);
    }
    if (day.ViewKind() == vkMonth)
        CollapseSidePanel();
    FocusCurrentGrid();
    if (TvdDayViewGridModel* grid = day.CurrentGrid()) {
        // The range may have been set before the manager listened.
        FHeadingPanel->SetSubCaption(grid->RangeCaption() + QStringLiteral(" "));
        SyncMonths();
        day.ScrollToTime(CalMgrStartTime(grid->DayBegins(), grid->DayEnds(), day.Settings.StartAtCurrentTime,
                                         day.Settings.HideOffHrs, CalendarNow()),
                         true, true);
    }
}

void TvdCalendarManager::FocusCurrentGrid()
{
    // A day view that isn't on screen is left alone, so focus stays where it is.
    if (FDayView->isVisible())
        FDayView->setFocus();
}

void TvdCalendarManager::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The manager passes focus on, so that keys reach the day view.
    FocusCurrentGrid();
}

void TvdCalendarManager::SetDateRangeFont(const TvdFont& value)
{
    FDateRangeFont.Assign(value);
    // Styles set the heading's main font but not this one, so the date range font outlasts a
    // change of style.
    FHeadingPanel->SetSubFont(FDateRangeFont);
}

// ---- styles

TvdStyle* TvdCalendarManager::GetStyle() const
{
    return CurrentStyleOf(FStyleControl, FStyleIndex);
}

void TvdCalendarManager::SetStyleIndex(int value)
{
    if (FStyleIndex == value)
        return;
    FStyleIndex = value;
    ApplyStyle();
}

void TvdCalendarManager::SetStyleControl(TvdStyleControl* control)
{
    FStyleControl = control;
    ApplyStyle();
}

void TvdCalendarManager::StyleChanged()
{
    ApplyStyle();
    update();
}

IvdStyledDayView* TvdCalendarManager::DayView() const
{
    return FDayView;
}

TColor TvdCalendarManager::Color() const
{
    TvdStyle* style = GetStyle();
    // FColor is kept while a style overrides it, and shows again once no style is in effect.
    return style ? style->CalendarManagerStyle().Color : FColor;
}

void TvdCalendarManager::SetColor(TColor value)
{
    FColor = value;
    ApplyStyle();
}

void TvdCalendarManager::ApplyStyle()
{
    // Handing the style's font to the heading reports a change of the style again.
    if (FDestroying || FApplyingStyle)
        return;
    // Restores the flag on every way out, including the early return when there is no style.
    const QScopedValueRollback<bool> applying(FApplyingStyle, true);
    TvdStyle* style = GetStyle();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(Color()));
    setPalette(colours);
    setAutoFillBackground(true);
    if (!style) {
        // Takes the last style's gradient off the heading; its colour, font and visibility stay as
        // that style left them.
        FHeadingPanel->SetGradient(nullptr);
        return;
    }
    TvdCalendarManagerStyle& part = style->CalendarManagerStyle();
    FLayout.StatusBar.Visible = part.ShowStatusBar;
    QPalette bar = FStatusBar->palette();
    bar.setColor(QPalette::Window, ToQColor(part.StatusBarColor));
    FStatusBar->setPalette(bar);
    FStatusBar->setAutoFillBackground(true);
    FHeadingPanel->SetColor(part.HeaderCanvasStyle().BackColor());
    FHeadingPanel->SetFont(part.HeaderCanvasStyle().Font());
    FHeadingPanel->SetGradient(&part.HeaderCanvasStyle().Gradient());
    FHeadingPanel->setVisible(part.ShowHeading);
    // Runs after both visibility settings, since Arrange reads them to divide the height.
    Arrange();
}
