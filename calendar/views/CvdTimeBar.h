// The hour column of a time-slot day view: how many slots an hour has and
// which label and separator line each slot row gets. A settings object, not a
// window; the grid that owns it paints it (forms/FvdTimeBarPainter).
#pragma once
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdFont.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTypes.h"

#include <QRect>
#include <QStringList>

class TvdStyle;

enum THourStyle { hsOutlook, hsVeldane };

// The grid that draws the bar, as the bar sees it.
class IvdTimeBarGrid {
public:
    virtual ~IvdTimeBarGrid() = default;
    virtual void Repaint() = 0;
    virtual bool IsTimeSlotLayout() const = 0;
    virtual bool Printing() const = 0;
    virtual bool ShowAllTimeBars() const = 0;
    virtual bool IsTimeBarGrid() const = 0;
    virtual int Left() const = 0;
    virtual int HeaderHeight() const = 0;
    virtual int TimeBarWidth() const = 0;
    virtual int ClientBottom() const = 0;
    // Pixel y of the row that shows the time text.
    virtual int TimeTextToY(const QString& timeText) const = 0;
    virtual TvdStyle* CurrentStyle() const = 0;
};

// The day view control's part of an interval change.
class IvdTimeBarControl {
public:
    virtual ~IvdTimeBarControl() = default;
    virtual void DoBeforeIntervalsChange(TIntervals oldIntervals, TIntervals newIntervals, bool& canChange) = 0;
    // Every resource grid takes the interval, rebuilds its slot times and rows.
    virtual void ReslotGrids(TIntervals intervals) = 0;
    // dvoAutoDisplayTimeBars is set, ShowAllTimeBars is off and the visible
    // resources' day begin and end differ.
    virtual bool WantsAllTimeBars() const = 0;
    virtual void SetShowAllTimeBars(bool value) = 0;
    virtual void DoAfterIntervalsChange(TIntervals newIntervals) = 0;
};

// What one slot row of the bar shows.
struct TvdTimeBarRow {
    bool FullHour = false;
    QString HourText;   // the large hour number; empty when none is drawn
    QString Label;      // right-aligned small label
    int LineLeft = 0;   // separator from here to Width - 6
    bool Line = false;  // every row but the first
};

class TvdTimeBar {
public:
    TvdTimeBar();

    static int SlotsPerHour(TIntervals intervals);
    int SlotsPerHour() const { return SlotsPerHour(FIntervals); }
    static int MinutesPerSlot(TIntervals intervals) { return 60 / SlotsPerHour(intervals); }
    int MinutesPerSlot() const { return MinutesPerSlot(FIntervals); }
    // The slots-per-hour number read as minutes, as a day fraction.
    static double SlotCountAsMinutes(TIntervals intervals);

    TIntervals Intervals() const { return FIntervals; }
    // False when the control refused the change.
    bool SetIntervals(TIntervals value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor value);
    TvdFont& Font() { return FFont; }
    void SetFont(const TvdFont& value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool ShowMinutes() const { return FShowMinutes; }
    void SetShowMinutes(bool value);
    THourStyle HourStyle() const { return FHourStyle; }
    void SetHourStyle(THourStyle value);
    TColor SelectedTimeColor = clInfoBk;
    bool SelectedTimeIsShaded = true;
    // Start and end of a selected-time mark; nothing sets them yet.
    QString SelectedStartTime;
    QString SelectedEndTime;

    void SetOwnerGrid(IvdTimeBarGrid* grid) { FOwnerGrid = grid; }
    IvdTimeBarGrid* OwnerGrid() const { return FOwnerGrid; }
    IvdTimeBarControl* Control = nullptr;

    int GetDrawWidth() const;
    QRect GetBarRect() const;
    QRect GetSelectedTimeRect() const;
    // The active style's time-bar colour, else Color.
    TColor GetColor() const;

    // The label and line of every slot row, from the rows' time texts.
    QList<TvdTimeBarRow> RowLabels(const QStringList& slotTexts, const TFormatProfile& profile) const;

    static constexpr TColor clInfoBk = SystemColor(24);

private:
    void Repaint() const;
    TIntervals FIntervals = Min15;
    int FWidth = 56;
    TColor FColor = clBtnFace;
    TColor FLineColor = clBtnShadow;
    TvdFont FFont;
    bool FVisible = true;
    bool FShowMinutes = true;
    THourStyle FHourStyle = hsOutlook;
    IvdTimeBarGrid* FOwnerGrid = nullptr;
};
