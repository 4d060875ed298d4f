// The generic cell grid: rows of cells with one height per row and one width
// per column, a selection as a range of cell indexes, and keyboard and mouse
// navigation. The widget (forms/FvdCustomGrid) paints and forwards input.
#pragma once
#include "calendar/model/CvdResources.h"
#include "calendar/views/CvdCell.h"
#include "calendar/views/CvdCustomControl.h"

#include <QTimer>
#include <Qt>
#include <functional>
#include <memory>
#include <vector>

class TvdGridContainerModel;
class TvdRowAttribute;

enum TGridOption : unsigned { goMultiSelect = 1, goRowSelect = 2, goSizeToFit = 4 };
using TGridOptions = unsigned;

// What the grid asks of its window; the painting slots land here.
class IvdGridView {
public:
    virtual ~IvdGridView() = default;
    virtual bool HasParent() const = 0;
    // No parent, a form as parent, or aligned: the grid's own client area counts.
    virtual bool UsesOwnClientRect() const = 0;
    virtual QRect ClientRect() const = 0;
    virtual QRect ParentClientRect() const = 0;
    virtual bool Showing() const = 0;
    virtual void InvalidateWindow() = 0;
    virtual void TakeFocus() = 0;
    virtual void FillBackground(const QRect& rect) = 0;
    virtual void PaintCell(TCell& cell) = 0;
    virtual void DrawHeader() = 0;
    virtual void DrawOverlay() = 0;
    virtual void ScrollRows(bool up) = 0;
    virtual void CaptureDragImage(const QRect& rect) = 0;
    virtual void MoveDragImage(int x, int y) = 0;
    virtual void MoveDragImageInContainer(int x, int y) = 0;
    virtual void EndDragImage(int x, int y) = 0;
    virtual bool DragImageDragging() const = 0;
    virtual void ShowPrintDialog() = 0;
    virtual void SetShown(bool shown) = 0;
};

class TvdCustomGridModel : public TvdCustomControlModel, public IvdResourceGrid {
public:
    explicit TvdCustomGridModel(IvdGridView* view = nullptr);
    ~TvdCustomGridModel() override;
    TvdCustomGridModel(const TvdCustomGridModel&) = delete;
    TvdCustomGridModel& operator=(const TvdCustomGridModel&) = delete;
    void SetView(IvdGridView* view) { FView = view; }
    IvdGridView* View() const { return FView; }
    // The container the grid lives in, or none.
    TvdGridContainerModel* Container = nullptr;

    // The virtual slots, in order.
    virtual int GetLineGroupSize() const { return 0; }
    virtual TvdRowAttribute* GetRowAttribute() const { return nullptr; }
    virtual void SelectRow(int row);
    virtual int GetOriginTop() const { return 0; }
    virtual int GetOriginLeft() const { return 0; }
    virtual int GetLeftOffset() const { return 0; }
    virtual int GetTopOffset() const { return GetHeaderHeight(); }
    virtual bool HasDragImages() const;
    virtual int GetHeaderHeight() const;
    virtual QRect GetHeaderRect() const;
    virtual void SetFocusedCell(TCell* cell);
    virtual void SetShowSelection(bool on);
    virtual void PrepareCell(TCell& cell) {}
    virtual int GetTopRow() const { return qAbs(FirstVisibleRow); }
    virtual int GetBottomRow() const { return GetTopRow() + VisibleRowCount(); }
    virtual void AfterKeyMove() {}
    virtual void DeleteKeyPressed() {}
    virtual void EnterKeyPressed() {}
    virtual void InsertKeyPressed() {}
    virtual void HomeKeyPressed() {}
    virtual void EndKeyPressed() {}
    virtual void UpdateScrollRange() {}
    virtual void PlaceItems() {}
    virtual void BeforeFirstRow() {}
    virtual void AfterLastRow() {}
    virtual void ExtensionHook1(int) {}
    virtual void ScrollRows(bool up);
    virtual void ExtensionHook2() {}
    virtual void ExtensionHook3() {}
    virtual void ExtensionHook4() {}
    virtual void SetColCount(int n);
    virtual void SetRowCount(int n);
    virtual void DrawCells();
    virtual void CalcCellSizes();
    virtual void TimerTick() {}
    // Interval 0, stopped; descendants start it and take its ticks in TimerTick.
    QTimer& Timer() { return FTimer; }
    virtual void DrawCell(TCell& cell) { cell.Draw(); }
    virtual void DoSelectCells();
    virtual void DoDrawCell(TCell& cell);
    virtual void DrawHeader();
    virtual void DrawOverlay();
    virtual void MoveDragImage(int x, int y);
    virtual void MoveDragImageInContainer(int x, int y);
    virtual void DropDragImage(const QRect& rect) {}
    virtual void ShowPrintDialog();
    virtual bool IsRectInView(const QRect& rect) const;
    virtual bool IsRowVisible(int row) const { return GetTopRow() <= row && row <= GetBottomRow(); }

    QRect GetDrawRect() const override;
    // The column of a calendar, as the calendar model sees it.
    void SetShown(bool shown) override;
    void Repaint() override { Invalidate(); }
    bool Designing() const override { return false; }
    bool IsDayViewGrid() const override { return false; }
    TvdResourceHeader* ResourceNameHeader() const override;
    // The drawing pass.
    virtual void PaintForReport();
    virtual void DoBeforeReport();
    virtual void DoAfterReport();
    std::function<void(TvdCustomGridModel*)> OnBeforeReport;
    std::function<void(TvdCustomGridModel*)> OnAfterReport;

    // Dynamic operations.
    virtual void CaptureDragImage(const QRect& rect);
    virtual void LayoutChanged();
    virtual bool MoveByKey(int key, Qt::KeyboardModifiers shift);

    TCell* CellAtPoint(int x, int y) const;
    TCell* FindCellByIndex(int index) const;
    TCell* CellAt(int row, int col) const;
    TCell* FindCellByDate(TDateTime date) const;
    TCell* GetFocusedCell() const { return FFocusedCell; }
    int GetFocusedRow() const { return FFocusedCell ? FFocusedCell->Row : -1; }
    TCell* MovingEnd() const { return FMovingEnd; }
    void SelectRange(int a, int b);
    void ClearRange() { FLow = FHigh = -1; }
    int SelectedLow() const { return FLow; }
    int SelectedHigh() const { return FHigh; }
    // Marks the cells of the range (or of the anchor row) selected, as a drawing pass does.
    void ApplySelection();
    void BuildCells();
    void RebuildCells();
    void FreeCells();
    void AddColumns(int n);
    void SetGridSize(int rows, int cols);
    int CellCount() const { return RowCount() * ColCount(); }
    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    int NumberingOrder() const { return FNumberingOrder; }
    void SetNumberingOrder(int order);
    void NumberCells();
    void SetTextAlignment(int code) { TextAlignment = code; }
    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor color);
    // Answers 0 for a DefaultRowHeight of 0 or less.
    int VisibleRowCount() const;
    void InvalidateLayout();
    void MarkLayoutDirty() { FLayoutDirty = true; }
    bool LayoutDirty() const { return FLayoutDirty; }
    void RefreshIfVisible();
    // The grid's own invalidation; dropped while its container is loading.
    void Invalidate();
    void EndDragImage(int x, int y);
    bool IsInContainer() const { return Container != nullptr; }
    bool HasRowAttribute() const { return GetRowAttribute() != nullptr; }
    const QList<int>& RowHeights() const { return FRowHeights; }
    const QList<int>& ColWidths() const { return FColWidths; }
    TSelectedCells& SelectedCells() { return FSelectedCells; }
    TvdResourceHeaders& ResourceHeaders() const { return *FHeaders; }

    // Input from the widget, after its inherited handling.
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, int x, int y);
    void MouseUp(int x, int y);
    // Inside a container the position of its vertical bar moves; true when handled.
    bool MouseWheel(int delta);
    void KeyDown(int key, Qt::KeyboardModifiers shift);

    // Published properties.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ShowGridLines() const { return FShowGridLines; }
    void SetShowGridLines(bool value);
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor value);
    // Inside a container, the container's.
    TColor HighlightColor() const;
    void SetHighlightColor(TColor value) { FHighlightColor = value; }
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value);
    int HeaderHeight() const { return FHeaderHeight; }
    void SetHeaderHeight(int value);
    TGridOptions GridOptions() const { return FGridOptions; }
    void SetGridOptions(TGridOptions value);
    std::function<void(TvdCustomGridModel*)> OnSelectCells;
    std::function<void(TvdCustomGridModel*, TCell*)> OnDrawCell;
    // The grid font's colour and style, as the cells read them.
    TColor FontColor = clWindowText;
    unsigned FontStyle = 0;

    bool SelectingAllowed = true;
    bool ShowSelection() const { return FShowSelection; }
    bool Extending = false;
    bool PressedOnEnabled = false;
    bool RightButtonSelects = false;
    bool FocusOnClick = true;
    bool PerCellFonts = false;
    bool BarStyleSelection = false;
    bool Drawing() const { return FDrawing; }
    bool Scrolled = false;
    bool Destroying = false;
    int TextAlignment = 0;
    int AnchorRow = -1;
    int AnchorCol = -1;
    int LastPressedRow = -1;
    Qt::MouseButton LastButton = Qt::NoButton;
    QPoint LastPoint;
    QPoint PreviousFocusedTopLeft;
    // Kept by the container while it scrolls.
    int FirstVisibleRow = 0;
    int ScrollDistance = 0;
    // The cell area; also the print rectangle of the base.
    QRect& DrawingRect() { return PrintRect; }
    QRect DrawingRectCopy;
    int PaintWidth = 0;
    int PaintHeight = 0;
    int AvailableHeight = 0;
    int AvailableWidth = 0;
    int HeaderLeft = 0;
    bool SizeRowsToFit = true;
    bool SizeColsToFit = true;
    // Empty unless a descendant sets it.
    QRect DragSourceRect;
    // Marked by a drag in progress (no selection while dragging).
    bool DragMarked = false;

    // The per-pixel cursor choice of a dragged image in a container.
    static bool NoDropInContainer(int y, int gridHeight, const QRect& drawRect);

protected:
    // For a descendant whose CalcCellSizes replaces the base rule.
    QList<int>& RowHeightArray() { return FRowHeights; }
    QList<int>& ColWidthArray() { return FColWidths; }

private:
    QTimer FTimer;
    void CreateCell(int col, int row);
    void ApplySelectionTo(TCell& cell);
    TCell* EnabledCellWithIndex(int index) const;
    int SearchRow(const TCell& from, int step) const;
    void ScrollContainerBy(int delta);
    IvdGridView* FView;
    std::vector<std::vector<std::unique_ptr<TCell>>> FCells; // [column][row]
    QList<int> FRowHeights;
    QList<int> FColWidths;
    int FBuiltRows = 0;
    int FBuiltCols = 0;
    int FRowCount = 5;
    int FColCount = 5;
    int FNumberingOrder = 0;
    TCell* FFocusedCell = nullptr;
    TCell* FMovingEnd = nullptr;
    int FLow = -1;
    int FHigh = -1;
    TSelectedCells FSelectedCells{this};
    bool FShowSelection = false;
    bool FLayoutDirty = false;
    bool FDrawing = false;
    TColor FFillColor = clBtnFace;
    TColor FColor = clWindow;
    bool FShowGridLines = true;
    TColor FLineColor = clBtnShadow;
    TColor FHighlightColor = clHighlight;
    int FDefaultRowHeight = 0;
    int FDefaultColWidth = 0;
    int FHeaderHeight = 72;
    TGridOptions FGridOptions = goMultiSelect | goSizeToFit;
    std::unique_ptr<TvdResourceHeaders> FHeaders;
};
