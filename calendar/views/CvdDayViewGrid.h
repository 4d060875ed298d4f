// The day view grid of one calendar without a window: the slot rows of the
// time-slot layouts (one column per day, one row per slot, a column header
// with the name line, the date line and the all-day band), the week and
// month pages (one cell per day), the dates they show, the placing of the
// calendar's appointment boxes and what a point hits. Input is in
// CvdDayViewInput.cpp; the control that holds the grids is CvdDayViewControl.
#pragma once
#include "calendar/model/IvdDayView.h"
#include "calendar/views/CvdDayViewDays.h"
#include "calendar/views/IvdTextMeasure.h"

#include <QStringList>
#include <functional>
#include <utility>

class TvdAppointments;
class TvdApptDrawItem;
class TvdDayViewControlModel;
class TvdResource;
class TvdResourceHeader;
class TvdResources;
class TvdTask;
class TvdTimeBar;
class TvdTimeBlock;
class TvdTimeBlockList;

// A time block on one shown day, where it is painted.
struct TvdTimeBlockPlace {
    TvdTimeBlock* Block = nullptr;
    QRect Rect;
};

// The flags of the control beyond the model's three (IvdDayView.h).
enum : unsigned {
    dvoNavigateResources = 1u << 3,
    dvoNewApptOnEnterKey = 1u << 4,
    dvoMonthViewScrollPage = 1u << 5,
    dvoApptDimOnResize = 1u << 6,
    dvoCreateApptOnCellsSelection = 1u << 7,
    dvoWeekEndColorNoChange = 1u << 8,
    dvoApptTranslucent = 1u << 9,
    dvoTimeBlockInfront = 1u << 10,
    dvoShowResourcePicker = 1u << 11,
    dvoTimeBlockShowTime = 1u << 12,
    dvoUseHighlightColorForApptSelection = 1u << 13,
    dvoPasteApptAtCursor = 1u << 14,
    dvoDropClueArrow = 1u << 15,
    dvoSortResources = 1u << 16,
    dvoRepositionResourcesOnSort = 1u << 17,
    dvoEditResourceOnDblClickCaption = 1u << 18,
    dvoAutoDisplayTimeBars = 1u << 19,
};
constexpr TvdDayViewOptions kDefaultDayViewOptions = dvoNavigateResources | dvoCreateApptOnCellsSelection
                                                     | dvoShowResourcePicker | dvoDropClueArrow | dvoSortResources
                                                     | dvoEditResourceOnDblClickCaption;

// What every grid of one control shares; a grid without control has its own.
struct TvdDayViewSettings {
    bool HideOffHrs = false;
    bool StartAtCurrentTime = true;
    bool ShowAllDayPanel = true;
    bool ShowResourceName = true;
    bool ShowResourceDate = true;
    bool ShowAllTimeBars = false;
    bool UseDayColor = false;
    bool EventHint = false;
    TStartOfWeek StartOfWorkWeek = swMon;
    TvdWeekDays WorkDays = 0x3E; // Monday to Friday
    int CustomViewDays = 7;
    TvdDayViewOptions Options = kDefaultDayViewOptions;
    int BandHeight = 36;
    int ClientHeight = 300;
    // The pixel width of a text in the grids' font; tests measure with a fake.
    // Header texts are fitted by this measure; the window sets its font's.
    const IvdTextMeasure* Measure = &DefaultMeasure;
    static inline const TFixedWidthMeasure DefaultMeasure{7};
};

class TvdDayViewGridModel : public IDayViewGrid {
public:
    TvdDayViewGridModel(TvdTimeBar& timeBar, TvdAppointments* appointments, TvdDayViewSettings* settings = nullptr);
    ~TvdDayViewGridModel() override;
    TvdDayViewGridModel(const TvdDayViewGridModel&) = delete;
    TvdDayViewGridModel& operator=(const TvdDayViewGridModel&) = delete;

    TvdDayViewControlModel* Control = nullptr;
    TvdResource* Resource = nullptr;
    // The calendars the grid's calendar belongs to; none for a free grid.
    TvdResources* GetOwnerResources() const;
    // The calendar's header row with HeaderID 1 (its name), or none.
    TvdResourceHeader* GetResourceNameHeader() const;
    TvdAppointments* Appointments() const { return FAppointments; }
    TvdDayViewSettings& Settings() const { return *FSettings; }
    TvdTimeBar& TimeBar() const { return FTimeBar; }

    // ---- properties
    void SetViewKind(TViewKind kind);
    int Days() const { return FDays.Count(); }
    void SetDays(int value);
    TvdDayViewDays& DayViewDays() { return FDays; }
    const TvdDayViewDays& DayViewDays() const { return FDays; }
    TDateTime DayViewDate() const { return FDayViewDate; }
    void SetDayViewDate(TDateTime value, bool forced = false);
    TDateTime MultiDayStartDate() const { return FMultiDayStart; }
    void SetMultiDayStartDate(TDateTime value);
    // The work week or the custom days around date.
    void SetWorkWeek(TDateTime date);
    void SetCustomDays(TDateTime date, TDateTime customStart);
    QString DayBegins() const { return FDayBegins; }
    void SetDayBegins(const QString& text);
    QString DayEnds() const { return FDayEnds; }
    void SetDayEnds(const QString& text);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    int Duration = 15;
    bool CompressWeekEnds = true;
    TColor AllDayColor = clBtnShadow;
    TColor DayHrsColor = clWindow;
    TColor OffHrsColor = clBtnFace;
    TColor EvenMonthColor = clWindow;
    TColor OddMonthColor = clBtnFace;
    QString DefaultEventType = QStringLiteral("Appt");
    QString ResourceDateFormat;

    // ---- slots and rows
    const QStringList& GetSlotList() const;
    void RebuildRows();
    int RowHeight(int row) const;
    // Pixel top of a row below the header, scrolled; past the last row the
    // bottom of the last row, -1 for a negative row.
    int RowTop(int row) const;
    int RowAtY(int y) const;
    int TimeToY(const QString& timeText) const { return RowTop(TimeToRow(timeText, false)); }
    QString SlotText(int row) const;
    QString StartTimeText() const;
    TDateTime FirstShownTime() const;
    TDateTime LastShownTime() const;
    // Fits the rows to the client height: stretched when everything fits.
    void FitRows();
    int ContentHeight() const;
    int ScrollY = 0;
    int MaxScrollY() const;
    // The week and month pages page through a fixed range.
    int ScrollRange() const;

    // ---- geometry, in the grid's own pixels
    int Left = 0;   // in the control
    int Width = 400;
    bool DrawsTimeBar = true;
    int GetTimeBarWidth() const;
    int NameLineHeight() const;
    int DateLineHeight() const;
    int BandHeight() const;
    int HeaderHeight() const;
    QRect BandRect() const;
    int ColumnCount() const;
    int RowCountOfPage() const;
    QRect ColumnRect(int column) const; // time-slot column below the name and date lines
    // The cell of a day on the week and month pages; the split lower halves included.
    QRect DayCellRect(int dayIndex) const;
    // The day's column (from the band top) or its cell.
    QRect DayRect(int dayIndex) const;
    // The day under the point; -1 when none. A point above the band counts as in it.
    int DayAt(QPoint point) const;
    bool InBand(QPoint point) const;

    // ---- header and captions
    QString FittedHeaderFormat(int width) const;
    QString FittedCellFormat(int width, TDateTime date, bool withYear) const;
    QStringList DateLineTexts() const;
    QString DayCellText(int dayIndex) const;
    QString RangeCaption() const;
    // The linked month calendar selects the shown days (and turns to them)
    // unless it already selects exactly those; one day shows the control's date.
    void SyncMultiMonths();
    TDateTime FirstShownDate() const override;
    TDateTime LastShownDate() const override;
    TColor CellColor(int dayIndex, int row) const;

    // ---- placing
    void PlaceItems();
    // A scroll moves the placed boxes without laying the days out again.
    void ShiftTimedPieces(int dy);
    const QList<TvdAppointment*>& ShownAppointments() const { return FShown; }
    // Per day, the pieces of the all-day band with their lanes.
    int AllDayLaneCount() const { return FLanes; }
    TvdAppointment* AppointmentAt(QPoint point, int dayIndex) const;
    TvdApptDrawItem* DrawPieceAt(QPoint point, int dayIndex) const;
    // The day cells whose pieces do not all fit (week and month pages).
    const QList<int>& MoreItemDays() const { return FMoreDays; }
    // The blocks to paint on the shown days of a time-slot layout: those for
    // every calendar, then those linked to this one, each on the days it occurs.
    QList<TvdTimeBlockPlace> TimeBlockPlaces(const TvdTimeBlockList& list) const;

    // ---- selection
    int SelectedDay = -1;
    int CurrentRow = -1;
    // The other end of a run of selected rows in the selected day; -1: the current row alone.
    int SelectionAnchorRow = -1;
    // The selected rows, top to bottom.
    std::pair<int, int> SelectedRows() const;
    bool CellSelected(int dayIndex, int row) const;
    bool InCellSelection(QPoint point) const;
    // A day and a row are selected: the first shown ones when none was.
    void EnsureCurrentCell();
    // The cells selected: rows of the selected day, or days of a page.
    int SelectedCellCount() const;
    QList<TDateTime> SelectedDates;
    TDateTime LastSelectedDate = 0;
    // Verb 9 first; a refusal keeps the old selection.
    bool SelectAppointment(TvdAppointment* item);
    void SelectDate(TDateTime date);
    QString GetSelectedStartTime() const;
    QString GetSelectedEndTime() const;

    // ---- input (CvdDayViewInput.cpp)
    void MouseDown(QPoint point, bool left, bool doubleClick);
    void MouseMove(QPoint point, bool leftHeld);
    void MouseUp(QPoint point);
    // The resize edge under the point (0 top, 1 bottom), -1 when none.
    int ResizeEdgeAt(QPoint point) const;
    bool Resizing() const { return FResizing; }
    bool DragPending() const { return FDragPending; }
    QPoint LastPress() const { return FLastPress; }
    TvdAppointment* NewAppointmentAt(QPoint point);
    TvdAppointment* NewDayAppointment(TDateTime date = 0);
    // A new item over the selected cells: the selected rows' times, or an
    // all-day item over a page's selected days; the editor opens on it.
    // Nothing without a selection or with a disabled day in it.
    TvdAppointment* CreateFromSelection(bool share, bool fromTemplate);
    void DoubleClick();
    // A task from the task pad dropped on the grid: an appointment of its
    // subject in the slot under the point, all-day in the band or on a page.
    TvdAppointment* DropTask(TvdTask& task, QPoint point);
    // What the hint over the point says; empty hides it.
    QString HintAt(QPoint point) const;
    void EnterKeyPressed();
    void InsertKeyPressed();
    void DeleteKeyPressed();
    // Arrow, page, Home and End keys; true when handled. Shift with Up or
    // Down selects a run of rows.
    bool KeyDown(int key, bool ctrl, bool shift = false);
    // Pages scroll by one line per wheel step (-1 up, 1 down).
    void Wheel(int steps);

    // ---- IDayViewGrid
    TViewKind ViewKind() const override { return FKind; }
    void* Canvas() const override { return nullptr; }
    void* ImageList() const override { return nullptr; }
    int TimeToRow(const QString& timeText, bool endTime) const override;
    int RowCount() const override { return FRowCount; }
    QRect RowSpan(int firstRow, int lastRow) const override;
    QString GetFirstSlotTime() const override;
    QString GetEndOfDayTime() const override;
    QRect GetGridRect() const override;
    int ItemLineHeight() const override { return FDefaultRowHeight - 2; }
    TIntervals Intervals() const override;
    TvdAppointment* SelectedAppointment() const override { return FSelected; }
    void ForgetAppointment(TvdAppointment* item) override;
    void LayoutChanged() override;
    void Repaint() override;
    void InvalidateRect(const QRect&) override { Repaint(); }
    void PaintAppointment(TvdAppointment*, int) override { Repaint(); }
    bool HasWindow() const override { return true; }
    bool Destroying() const override { return false; }
    IDayViewControl* ViewControl() const override;
    QString GetDefaultEventType() const override { return DefaultEventType; }
    void DrawAppt(TvdApptDrawInfo& info) override
    {
        if (OnDrawAppt)
            OnDrawAppt(info);
    }
    void DrawApptContent(TvdAppointment* item, void* canvas, bool& handled, QString& text, const QRect& rect) override
    {
        if (OnDrawApptEx)
            OnDrawApptEx(item, canvas, handled, text, rect);
    }
    // The owner's drawing of a box, and of a box's title line.
    std::function<void(TvdApptDrawInfo&)> OnDrawAppt;
    std::function<void(TvdAppointment*, void* canvas, bool& handled, QString& text, const QRect&)> OnDrawApptEx;

    // The widget repaints the grid on this.
    std::function<void()> OnRepaint;
    TvdAppointment* HotAppointment = nullptr;

private:
    friend class TvdDayViewControlModel;
    void LoadRange(TDateTime first, TDateTime last);
    void AssignPageDates();
    void ReindexItems();
    int FirstSlotIndex() const;
    int RowOfSeconds(int seconds, bool endTime) const;
    void StartResize(int edge);
    void FollowResize(QPoint point);
    void EndResize();
    bool MoveSelectionDays(int delta);
    void ExtendCellSelection(QPoint point);
    void CellSelectionEnded();

    TvdTimeBar& FTimeBar;
    TvdAppointments* FAppointments;
    TvdDayViewSettings FOwnSettings;
    TvdDayViewSettings* FSettings;
    TViewKind FKind = vk1Day;
    TvdDayViewDays FDays;
    TDateTime FDayViewDate = 0;
    TDateTime FMultiDayStart = 0;
    QString FDayBegins, FDayEnds;
    int FDefaultRowHeight = 18;
    int FRowHeight = 18;
    int FRowCount = 96;
    int FExtraPixels = 0;
    mutable QStringList FSlots;
    TDateTime FRangeFirst = 0, FRangeLast = 0;
    QList<TvdAppointment*> FShown;
    QList<int> FMoreDays;
    int FLanes = 0;
    TvdAppointment* FSelected = nullptr;
    // Input state.
    QPoint FLastPress;
    bool FDragPending = false;
    bool FDragStarted = false;
    bool FPressInBand = false;
    bool FCellSelecting = false;
    int FAnchorDay = -1;
    bool FResizing = false;
    int FResizeEdge = -1;
    TDateTime FSavedStart = 0, FSavedEnd = 0;
};
