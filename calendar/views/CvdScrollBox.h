// The scrolling container under the grid container: two scroll bars with
// ranges, positions, scroll sessions, smooth steps and the automatic range
// from aligned children. The widget (forms/FvdScrollBox) shows the bars and
// moves the children; everything it decides is here.
#pragma once
#include <QList>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };
// The codes of a scroll message.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
enum TvdAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A child of the box as the range computation sees it.
struct TvdChildExtent {
    QRect Bounds;
    TvdAlign Align = alNone;
    bool AnchorLeft = true, AnchorTop = true, AnchorRight = false, AnchorBottom = false;
    bool Visible = true;
};

// What the box asks of its window.
class IvdScrollBoxView {
public:
    virtual ~IvdScrollBoxView() = default;
    virtual QSize ClientSize() const = 0;
    virtual bool HasBorder() const = 0;
    // The platform's thickness of a scroll bar of that kind.
    virtual int SystemBarThickness(TScrollBarKind kind) const = 0;
    virtual bool SystemBarShown(TScrollBarKind kind) const = 0;
    virtual QList<TvdChildExtent> Children() const = 0;
    virtual void MoveChildren(int dx, int dy) = 0;
    // The child at index of Children() takes new bounds (aligning, flipping).
    virtual void SetChildBounds(int index, const QRect& bounds) {}
    virtual void SetSystemBar(TScrollBarKind kind, int maximum, int page, int position) = 0;
    virtual void SetSystemBarPosition(TScrollBarKind kind, int position) = 0;
    // The flat-bar look (style, sizes, colour) of that bar.
    virtual void ApplyBarLook(TScrollBarKind kind) = 0;
    // The 32-bit track position of the system bar.
    virtual int TrackPosition(TScrollBarKind kind) const = 0;
    virtual void RepaintNow() = 0;
    virtual QPoint CursorPos() const = 0;
};

class TvdCustomScrollBoxModel;

class TvdControlScrollBar {
public:
    TvdControlScrollBar(TvdCustomScrollBoxModel& box, TScrollBarKind kind) : FBox(box), FKind(kind) {}
    TScrollBarKind Kind() const { return FKind; }

    int ButtonSize() const { return FButtonSize; }
    void SetButtonSize(int value) { SetLook(FButtonSize, value); }
    int Color() const { return FColor; }
    void SetColor(int value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int value);
    int Margin = 0;
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    int Position() const { return FPosition; }
    void SetPosition(int value);
    int Range() const { return FRange; }
    // Switches the box's AutoScroll off.
    void SetRange(int value);
    bool Smooth = false;
    int Size() const { return FSize; }
    void SetSize(int value) { SetLook(FSize, value); }
    TScrollBarStyle Style() const { return FStyle; }
    void SetStyle(TScrollBarStyle value) { SetLook(FStyle, value); }
    int ThumbSize() const { return FThumbSize; }
    void SetThumbSize(int value) { SetLook(FThumbSize, value); }
    bool Tracking = false;
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);

    // Range less the visible size, never negative.
    int CalcRange() const { return FCalcRange; }
    int PageIncrement() const { return FPageIncrement; }
    bool InSession() const { return FInSession; }
    // The range was last changed by scaling.
    bool RangeSetByScaling() const { return FScaled; }
    bool LookPending() const { return FUpdateLook; }
    // Copies Visible, Range, Position and Increment.
    void Assign(const TvdControlScrollBar& source);

    static constexpr int SmoothDelay = 10;
    static constexpr int LineParts = 4;
    static constexpr int PageParts = 12;

private:
    friend class TvdCustomScrollBoxModel;
    template <class T>
    void SetLook(T& field, T value)
    {
        field = value;
        FUpdateLook = true;
        Changed();
    }
    void Changed();
    TvdCustomScrollBoxModel& FBox;
    TScrollBarKind FKind;
    int FButtonSize = 0;
    int FColor = int(0x80000000u | 20u); // clBtnHighlight
    int FIncrement = 8;
    bool FParentColor = true;
    int FPosition = 0;
    int FRange = 0;
    int FSize = 0;
    TScrollBarStyle FStyle = ssRegular;
    int FThumbSize = 0;
    bool FVisible = true;
    int FCalcRange = 0;
    int FPageIncrement = 80;
    bool FUpdateLook = true;
    bool FInSession = false;
    bool FScaled = false;
    int FLastThumb = 0;
};

class TvdCustomScrollBoxModel {
public:
    TvdCustomScrollBoxModel();
    virtual ~TvdCustomScrollBoxModel();
    void SetView(IvdScrollBoxView* view) { FView = view; }
    IvdScrollBoxView* View() const { return FView; }

    TvdControlScrollBar& HorzScrollBar() { return FHorz; }
    TvdControlScrollBar& VertScrollBar() { return FVert; }
    TvdControlScrollBar& Bar(TScrollBarKind kind) { return kind == sbHorizontal ? FHorz : FVert; }
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value);
    bool ShowScrollHint = false;
    bool KeyHeld() const { return FKeyHeld; }
    bool CustomScrollInProgress() const { return FCustomScroll; }

    std::function<void(TvdControlScrollBar*, int delta, int newPosition, bool& handled)> OnCustomScroll;
    std::function<void(TvdControlScrollBar*, TScrollCode, int position, int delta)> OnScroll;
    std::function<void(TvdControlScrollBar*, QString& hint)> OnWantScrollHint;
    std::function<void(TvdControlScrollBar*, TScrollBarKind)> OnStartScrollSession;
    std::function<void(TvdControlScrollBar*, TScrollBarKind)> OnEndScrollSession;

    // Virtual slots after the window's own, in order.
    virtual void AfterPaint() {}
    virtual void DoScroll(TvdControlScrollBar& bar, TScrollCode code, int delta, int position);
    virtual void DoCustomScroll(TvdControlScrollBar& bar, int delta, bool& handled, int newPosition);
    virtual bool AutoScrollEnabled() const { return true; }
    // The child's rectangle in box coordinates.
    virtual void AutoScrollInView(const QRect& childRect);
    virtual void Resizing(int state) {}
    virtual void DoWantScrollHint(TvdControlScrollBar& bar, QPoint point, QString& text);

    // A scroll message from one of the box's own bars.
    virtual void ScrollMessage(TScrollBarKind kind, TScrollCode code, int position);
    void KeyDown() { FKeyHeld = true; }
    void KeyUp();
    // Recomputes the automatic ranges (after aligning children and resizes).
    void UpdateAutoRange();
    void UpdateScrollBars();
    // The visible size along the bar.
    int VisibleSize(const TvdControlScrollBar& bar, bool assumeOther) const;
    // The rectangle aligned children fill: scrolled with the positions, at
    // least the client's size, as large as the ranges.
    QRect AlignRect() const;
    // Places the aligned children (top, bottom, left, right, then client).
    void AlignChildren();
    // Each child's bounds with the aligned ones placed in area; the others kept.
    static QList<QRect> AlignedBounds(const QList<TvdChildExtent>& children, QRect area);
    // Scaling by m/d: both positions go to 0; with AutoScroll off each bar's
    // range is scaled and marked as set by scaling.
    void ScaleBy(int m, int d);
    // A right-to-left layout mirrors every child in the box's width.
    void FlipChildren(bool rightToLeft);
    // Runs the rest of a smooth step at once.
    void FinishSmoothSteps();
    bool InSizeMessage = false;

    void BeginSession(TvdControlScrollBar& bar);
    void EndSession(TvdControlScrollBar& bar);

private:
    friend class TvdControlScrollBar;
    void UpdateBar(TvdControlScrollBar& bar, bool assumeOther);
    int AutoRange(TScrollBarKind kind) const;
    void Step(TvdControlScrollBar& bar, int delta, int parts);
    void NextSmoothPart();
    IvdScrollBoxView* FView = nullptr;
    TvdControlScrollBar FHorz{*this, sbHorizontal};
    TvdControlScrollBar FVert{*this, sbVertical};
    bool FAutoScroll = true;
    bool FKeyHeld = false;
    bool FCustomScroll = false;
    bool FUpdatingRange = false;
    QTimer FSmoothTimer;
    TvdControlScrollBar* FSmoothBar = nullptr;
    QList<int> FSmoothParts;
};
