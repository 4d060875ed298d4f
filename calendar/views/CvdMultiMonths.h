// Several months across and down that size themselves to whole months,
// report the visible date range and scroll by month; and the list of seven
// months that opens on a month title.
#pragma once
#include "calendar/views/CvdMonthGrid.h"

#include <optional>

enum TSizingStyle { ssFixedSize, ssSizeToClient };

// What the multi-month calendar asks of its window beyond a month's.
class IvdMultiMonthsView : public virtual IvdMonthView {
public:
    // Sets the window's width or height (the model's preferred sizes).
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    // The parent's width follows the control when it is aligned in a
    // calendar manager or AutoSizeParent is on; false otherwise.
    virtual bool SizeParentWidth(int width) = 0;
};

class TvdMultiMonthsModel : public TvdCustomMonthModel {
public:
    TvdMultiMonthsModel();
    void SetMultiMonthsView(IvdMultiMonthsView* view);

    TDateTime GetRangeStart() const override;
    TDateTime GetRangeEnd() const override;
    int MinimumHeight(int height) const override;
    int MinimumWidth(int width) const override;
    QList<int> GetMonthRowHeights() const override;
    QList<int> GetMonthColumnWidths() const override;
    int AdjustWidth(int width) const override { return std::max(1, width / MonthCellWidth()) * MonthCellWidth(); }
    int AdjustHeight(int height) const override
    {
        return std::max(1, height / MonthCellHeight()) * MonthCellHeight();
    }
    int GetPreferredHeight() const override;
    int GetPreferredWidth() const override;
    bool IsInView(TDateTime a, TDateTime b) const override { return b >= GetRangeStart() && a <= GetRangeEnd(); }
    void SetStartMonth(int month, int year) override;
    void SetCalendarDate(TDateTime date) override;
    void NextMonth() override;
    void PrevMonth() override;
    void DrawAll() override;
    void MoveByKey(int key, Qt::KeyboardModifiers shift) override;
    void PickMonth(TDateTime firstOfMonth) override;
    void PopupMonth(int& month, int& year) const override;
    virtual void DoMonthRangeChange();

    // False when refused (more months than the maxima allow, or unchanged).
    bool SetMonthsAcross(int n);
    bool SetMonthsDown(int n);
    int MaxAcross() const { return FMaxAcross; }
    void SetMaxAcross(int n);
    int MaxDown() const { return FMaxDown; }
    void SetMaxDown(int n);
    void SetCalendarWidth(int n);
    void SetCalendarHeight(int n);
    int StartingMonth() const { return FStartingMonth; }
    int StartingYear() const { return FStartingYear; }
    TSizingStyle SizingStyle() const { return FSizingStyle; }
    void SetSizingStyle(TSizingStyle value);
    bool AutoSize = true;
    bool AutoSizeParent = false;
    bool CenterHorz = false;
    bool CenterVert = false;
    // The bevel kind is tile unless turned off.
    bool BevelTile = true;

    int MonthCellWidth() const { return CalendarWidth() + 2 * Gap(); }
    int MonthCellHeight() const { return CalendarHeight() + 1; }
    int BevelAllowance() const { return BevelTile ? 2 : 1; }
    int MaxMonths() const { return FMaxAcross > 0 && FMaxDown > 0 ? FMaxAcross * FMaxDown : 12; }
    // The size the window takes for a requested size, setting the month
    // counts; none when the request is refused.
    std::optional<QSize> ResizeRequest(int width, int height);
    void FitToSize(int& width, int& height) const;
    // After the window's size changed.
    void Resized(int width, int height);
    // The left and top that centre a width x height control in its parent.
    QPoint Centred(QPoint pos, QSize size, QSize parent) const;

    std::function<void(TDateTime start, TDateTime end, bool& dialog)> OnMonthRangeChange;
    bool FirstPaint = true;

protected:
    bool IsMultiMonths() const override { return true; }

private:
    int RowLimit(int across) const;
    IvdMultiMonthsView* FMultiView = nullptr;
    int FMaxAcross = 0;
    int FMaxDown = 0;
    int FStartingMonth = 1;
    int FStartingYear = 0;
    TSizingStyle FSizingStyle = ssFixedSize;
    bool FResizing = false;
};

// The seven months of the month/year list, its highlighted row and its
// automatic scrolling while the pointer is held above or below it.
class TvdMonthYearPopupModel {
public:
    static constexpr int kRows = 7;
    static constexpr int kScrollInterval = 100;

    TDateTime StartDate() const { return FStartDate; }
    void SetStartDate(TDateTime date);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    const QList<TDateTime>& Items() const { return FItems; }
    QString ItemText(int row) const;
    int RowHeight = 0;
    int ClientHeight() const { return RowHeight * kRows; }
    QRect ItemRect(int row, int width) const { return QRect(0, row * RowHeight, width, RowHeight); }
    int ItemAt(const QPoint& p, int width) const;
    void MouseMoved(const QPoint& p, int width);
    // One step of the automatic scrolling, by the last pointer y.
    void AutoScrollTick();
    // The highlighted month's first day, or none.
    std::optional<TDateTime> Chosen() const;
    std::function<void()> Repaint;

    // Where the list of size popupSize goes for a title click area (screen
    // coordinates): centred over it, row 3 on the title, kept on the screen.
    static QPoint Placement(const QRect& titleArea, QSize popupSize, int rowHeight, const QRect& screen);

private:
    void FillItems();
    TDateTime FStartDate = 0;
    int FItemIndex = 3;
    int FLastY = 0;
    QList<TDateTime> FItems;
};
