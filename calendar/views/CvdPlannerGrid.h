// The year planner: one month per row on the day-cell grid, coloured bars of
// the planner events over the days, and the legend of event types below. The
// layout arithmetic, hit tests, hints and input rules; the window paints.
#pragma once
#include "calendar/views/CvdDayGrid.h"
#include "calendar/views/CvdPlannerTypes.h"
#include "shell/CPlannerEvents.h"

#include <map>
#include <vector>

enum TPlannerView { pv1stQtr, pv2ndQtr, pv3rdQtr, pv4thQtr, pv1stHalf, pv2ndHalf, pvYear };

// One bar segment of an event in one month row.
struct TEventItem {
    TPlannerEvent* Event = nullptr;
    int Row = 0;
    int StartDate = 0;
    int EndDate = 0;
    int Month = 0;
    QRect Rect;
};

// The planner's dialogs, made by the window layer.
class IvdPlannerDialogs {
public:
    virtual ~IvdPlannerDialogs() = default;
    // The event editor, modal; true on OK.
    virtual bool RunEventEditor(class TvdPlannerGridModel& grid, TPlannerEvent& event) = 0;
    // The key dialog; its OK stores the captions and colours.
    virtual void RunKeyDialog(TvdPlannerGridModel& grid) = 0;
};

// The painting the planner adds to the day grid's.
class IvdPlannerGridView : public virtual IvdDayGridView {
public:
    virtual void PaintHeadings() = 0;
    virtual void PaintDayNumber(TDay& day) = 0;
    virtual void PaintEventsPanel() = 0;
    virtual void PaintEventBar(const TEventItem& item) = 0;
    virtual void PlaceNavButtons(const QPoint& left, const QPoint& right) = 0;
    // 6-point text width of the bars' day numbers.
    virtual int SmallTextWidth(const QString& text) const = 0;
};

class TvdPlannerGridModel : public TvdCustomDayGridModel, public IPlannerView {
public:
    static constexpr int kHeadingHeight = 18;
    static constexpr int kMonthColumnWidth = 50;

    TvdPlannerGridModel();
    ~TvdPlannerGridModel() override;
    void SetPlannerWindow(IvdPlannerGridView* view);
    IvdPlannerDialogs* Dialogs = nullptr;

    TPlannerView PlannerView() const { return FPlannerView; }
    void SetPlannerView(TPlannerView view);
    int GetFirstMonth() const override;
    int LastShownMonth() const { return GetFirstMonth() + MonthCount() - 1; }

    int EventsPanelHeight = 120;
    int MinEventHeight() const { return FMinEventHeight; }
    void SetMinEventHeight(int value);
    TColor HeadingColor = clBtnFace;
    TColor MonthHeadingColor = clBtnFace;
    bool EventMarkerFlat = false;
    bool EventKeyEditor = true;
    TEventTypes& EventTypes() { return FEventTypes; }
    void SetEventTypes(const TEventTypes& types) { FEventTypes = types; }
    std::vector<TEventCategory> EventCategories;
    TEventCaptions EventCaptions;
    QString IniFile = QStringLiteral("vdPlanner.ini");
    bool SaveSettingsToIni = false;

    // The list shown: its own until a host hands in another (the controller's).
    TPlannerEvents& PlannerEvents() const { return *FEvents; }
    void SetPlannerEvents(TPlannerEvents* events);
    TPlannerEvent* SelectedEvent() const { return FSelectedEvent; }

    std::function<void()> OnViewChange;
    std::function<void(int x, int y, TPlannerEvent*)> OnEventMouseMove;
    std::function<void(TPlannerEvent*)> OnPlannerEventClick;
    std::function<void()> OnPlannerEventAfterDelete;
    std::function<void(TPlannerEvent*, bool& canShow, bool& handled)> OnBeforeShowEditor;

    // Geometry of the current pass (the window, or the report rectangle).
    QRect ClientArea() const;
    QRect DayArea() const;
    QRect EventsPanel() const;
    QRect LegendBox() const;
    // Legend rows and columns and every button's rectangle.
    void LayoutLegend();
    // Each column's rectangle in the heading row with its weekday (1 Sunday).
    std::vector<std::pair<QRect, int>> HeadingColumns() const;
    // The month-name cell of each row, rows from y 18.
    QRect MonthNameCell(int row) const;
    int MonthRowAt(const QPoint& point) const;

    // Segments of one event clipped to the year and the shown months.
    std::vector<TEventItem> BuildEventItems(TPlannerEvent* event) const;
    // Every shown bar, in drawing order, fitted 2 pixels apart.
    const std::vector<TEventItem>& LayoutEvents();
    const std::vector<TEventItem>& EventItems() const { return FItems; }
    TPlannerEvent* EventAtPoint(const QPoint& point) const;
    QString EventHint(const TPlannerEvent& event) const;
    // The hint at the point: a bar's text, a day's long date, else empty.
    QString HintAt(const QPoint& point) const;
    bool HandCursorAt(const QPoint& point) const;

    // The legend button: the day selection cleared, the highlight follows the type.
    void ToggleEventType(int index);
    void DeleteSelectedEvent();
    // The pop-up menu's "Create Event...".
    void CreateEventOnSelectedDate();
    void SelectMonthRow(int row);

    // The grid's own event file (CvdPlannerFile).
    bool SavePlannerEvents(const QString& fileName, QString* error);
    void LoadPlannerEvents(const QString& fileName);
    std::function<void(const QString&)> OnDebug;

    void LoadEventTypeSettings();
    bool SaveEventTypeSettings(QString* error);

    // Day grid slots.
    void CalcDaySizes() override;
    void YearChanged() override;
    void DrawDay(TDay& day) override;
    void DrawHeadings() override;
    void DrawExtras() override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void Click(const QPoint& point);
    void DoubleClick(const QPoint& point);

    // IPlannerView.
    int SelectedEventType() const override { return FEventTypes.SelectedEventType; }
    bool EventTypeColor(int index, TColor& color) const override;
    bool ShowEventEditor(TPlannerEvent& event) override;
    void EditorClosed() override;
    void SetSelectedEvent(TPlannerEvent* event) override;
    void ClearDaySelection() override;
    void Repaint() override { Invalidate(); }

private:
    void ApplyRowCount(int rows);
    void RecolourEvents();
    TPlannerEvents FOwnEvents;
    TPlannerEvents* FEvents = &FOwnEvents;
    IvdPlannerGridView* FPlannerWindow = nullptr;
    TPlannerView FPlannerView = pvYear;
    int FMinEventHeight = 16;
    TEventTypes FEventTypes;
    TPlannerEvent* FSelectedEvent = nullptr;
    int FHitMonthRow = -1;
    bool FLegendHit = false;
    std::vector<TEventItem> FItems;
};
