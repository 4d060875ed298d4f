/*
 * Keeps a scrolled area and its two bars in step with the view behind FView. Ranges come from
 * SetRange or, with automatic scrolling, from the children's extents; UpdateScrollBars derives the
 * reachable FCalcRange from them and passes the result to the system bars. Scroll messages, smooth
 * steps and AutoScrollInView all end in SetPosition, which clamps the position and moves the
 * children. Without a view, positions are kept but nothing is measured or moved.
 */
#include "calendar/views/CvdScrollBox.h"

#include <algorithm>

namespace {
constexpr int clBtnHighlightValue = int(0x80000000u | 20u);
}

void TvdControlScrollBar::SetColor(int value)
{
    FColor = value;
    FParentColor = false;
    // The next UpdateBar hands the new look to the view and clears the flag; without a view it
    // stays set.
    FUpdateLook = true;
    Changed();
}

void TvdControlScrollBar::SetParentColor(bool value)
{
    FParentColor = value;
    if (value)
        FColor = clBtnHighlightValue;
    FUpdateLook = true;
    Changed();
}

void TvdControlScrollBar::SetIncrement(int value)
{
    // The lower limit keeps a line step moving in a tiny area: with 10 pixels visible UpdateBar
    // derives 10 * 9 / 100 = 0.
    FIncrement = std::clamp(value, 1, 32767);
}

void TvdControlScrollBar::SetRange(int value)
{
    FRange = value;
    FScaled = false;
    // Cleared directly, because SetAutoScroll(false) would set both ranges to 0 and undo the line
    // above.
    FBox.FAutoScroll = false;
    FBox.UpdateScrollBars();
}

void TvdControlScrollBar::SetVisible(bool value)
{
    FVisible = value;
    Changed();
}

void TvdControlScrollBar::Changed()
{
    FBox.UpdateScrollBars();
}

void TvdControlScrollBar::Assign(const TvdControlScrollBar& source)
{
    FVisible = source.FVisible;
    FRange = source.FRange;
    FPosition = source.FPosition;
    FIncrement = source.FIncrement;
    Changed();
}

void TvdControlScrollBar::SetPosition(int value)
{
    // Compared before clamping, so a request beyond the end opens a session too. UpdateBar passes
    // the present position and opens none.
    if (!FInSession && value != FPosition)
        FBox.BeginSession(*this);
    value = std::clamp(value, 0, FCalcRange);
    if (value != FPosition) {
        // Children move against the scroll: from 100 to 130 delta is -30, and they go up or left
        // by 30. A handler that sets handled takes over this move.
        const int delta = FPosition - value;
        FPosition = value;
        bool handled = false;
        FBox.DoCustomScroll(*this, delta, handled, value);
        if (!handled && FBox.FView)
            FBox.FView->MoveChildren(FKind == sbHorizontal ? delta : 0, FKind == sbVertical ? delta : 0);
    }
    // Done even if nothing moved, so the system bar returns to the clamped value.
    if (FBox.FView)
        FBox.FView->SetSystemBarPosition(FKind, FPosition);
}

TvdCustomScrollBoxModel::TvdCustomScrollBoxModel()
{
    FSmoothTimer.setInterval(TvdControlScrollBar::SmoothDelay);
    QObject::connect(&FSmoothTimer, &QTimer::timeout, [this] { NextSmoothPart(); });
}

TvdCustomScrollBoxModel::~TvdCustomScrollBoxModel() = default;

void TvdCustomScrollBoxModel::SetAutoScroll(bool value)
{
    if (value == FAutoScroll)
        return;
    FAutoScroll = value;
    if (value) {
        UpdateAutoRange();
        return;
    }
    FHorz.FRange = 0;
    FVert.FRange = 0;
    UpdateScrollBars();
}

int TvdCustomScrollBoxModel::AutoRange(TScrollBarKind kind) const
{
    const bool horz = kind == sbHorizontal;
    const TvdControlScrollBar& bar = horz ? FHorz : FVert;
    int extent = 0;
    int alignMargin = 0;
    for (const TvdChildExtent& child : FView ? FView->Children() : QList<TvdChildExtent>()) {
        if (!child.Visible)
            continue;
        const TvdAlign nearAlign = horz ? alLeft : alTop;
        const TvdAlign farAlign = horz ? alRight : alBottom;
        const bool nearAnchor = horz ? child.AnchorLeft && !child.AnchorRight : child.AnchorTop && !child.AnchorBottom;
        const int start = horz ? child.Bounds.left() : child.Bounds.top();
        const int size = horz ? child.Bounds.width() : child.Bounds.height();
        // Child bounds are relative to the scrolled view, so the position is added back: at
        // position 100 a child at top 50, 30 high, ends at 180. Children aligned to the far edge
        // need room of their own, so one 20 high makes 200 before the margin. Others, such as
        // client-aligned or stretched ones, do not count.
        if (child.Align == nearAlign || (child.Align == alNone && nearAnchor))
            extent = std::max(extent, bar.FPosition + start + size);
        else if (child.Align == farAlign)
            alignMargin += size;
    }
    return extent + alignMargin + bar.Margin;
}

void TvdCustomScrollBoxModel::UpdateAutoRange()
{
    // FUpdatingRange stops a nested call made while the children are being measured.
    if (!FAutoScroll || FUpdatingRange || InSizeMessage)
        return;
    FUpdatingRange = true;
    const bool enabled = AutoScrollEnabled();
    FHorz.FRange = enabled ? AutoRange(sbHorizontal) : 0;
    FVert.FRange = enabled ? AutoRange(sbVertical) : 0;
    FUpdatingRange = false;
    UpdateScrollBars();
}

int TvdCustomScrollBoxModel::VisibleSize(const TvdControlScrollBar& bar, bool assumeOther) const
{
    if (!FView)
        return 0;
    const QSize client = FView->ClientSize();
    int size = bar.FKind == sbVertical ? client.height() : client.width();
    const TScrollBarKind other = bar.FKind == sbVertical ? sbHorizontal : sbVertical;
    const bool shown = FView->SystemBarShown(other);
    const int thickness = FView->SystemBarThickness(other) - (FView->HasBorder() ? 1 : 0);
    // The client size already lacks the bars that are shown, so only a difference from the assumed
    // state is corrected: 300 wide with a hidden vertical bar of 17 and no border gives 283 if
    // that bar is assumed.
    if (assumeOther && !shown)
        size -= thickness;
    else if (!assumeOther && shown)
        size += thickness;
    return size;
}

void TvdCustomScrollBoxModel::UpdateScrollBars()
{
    if (!FView)
        return;
    const auto needed = [this](const TvdControlScrollBar& bar) {
        const QSize client = FView->ClientSize();
        return bar.FVisible && (bar.FKind == sbVertical ? client.height() : client.width()) < bar.FRange;
    };
    // When the vertical bar is needed, the horizontal one is measured with that bar's width taken
    // off, since one bar can make the other necessary.
    if (needed(FVert)) {
        UpdateBar(FHorz, true);
        UpdateBar(FVert, false);
    } else {
        UpdateBar(FVert, needed(FHorz));
        UpdateBar(FHorz, false);
    }
}

void TvdCustomScrollBoxModel::UpdateBar(TvdControlScrollBar& bar, bool assumeOther)
{
    const int visible = VisibleSize(bar, assumeOther);
    bar.FCalcRange = bar.FVisible ? std::max(0, bar.FRange - visible) : 0;
    if (bar.FUpdateLook) {
        bar.FUpdateLook = false;
        FView->ApplyBarLook(bar.FKind);
    }
    // With a range of 1000 and 300 visible, FCalcRange is 700. A Windows bar stops at maximum -
    // page + 1, here 1000 - 301 + 1, which is the same 700.
    FView->SetSystemBar(bar.FKind, bar.FCalcRange == 0 ? 0 : bar.FRange, visible + 1, bar.FPosition);
    // Setting the bar to its own position clamps it to the new range, so an area that grew scrolls
    // back and takes its children along.
    bar.SetPosition(bar.FPosition);
    bar.FPageIncrement = visible * 9 / 10;
    if (bar.Smooth)
        bar.SetIncrement(visible * 9 / 100);
}

void TvdCustomScrollBoxModel::BeginSession(TvdControlScrollBar& bar)
{
    // Set before the handler runs, so a handler that moves the bar does not open a second session.
    bar.FInSession = true;
    if (OnStartScrollSession)
        OnStartScrollSession(&bar, bar.FKind);
}

void TvdCustomScrollBoxModel::EndSession(TvdControlScrollBar& bar)
{
    if (!bar.FInSession)
        return;
    bar.FInSession = false;
    if (OnEndScrollSession)
        OnEndScrollSession(&bar, bar.FKind);
}

void TvdCustomScrollBoxModel::KeyUp()
{
    // While FKeyHeld is set, scEndScroll leaves the session open, so the repeats of a held key
    // form one session that ends here.
    FKeyHeld = false;
    EndSession(FHorz);
    EndSession(FVert);
}

void TvdCustomScrollBoxModel::DoScroll(TvdControlScrollBar& bar, TScrollCode code, int delta, int position)
{
    if (ShowScrollHint && code == scTrack) {
        QString text;
        DoWantScrollHint(bar, FView ? FView->CursorPos() : QPoint(), text);
    }
    if (OnScroll)
        OnScroll(&bar, code, position, delta);
    FCustomScroll = false;
}

void TvdCustomScrollBoxModel::DoCustomScroll(TvdControlScrollBar& bar, int delta, bool& handled, int newPosition)
{
    FCustomScroll = true;
    if (OnCustomScroll)
        OnCustomScroll(&bar, delta, newPosition, handled);
}

void TvdCustomScrollBoxModel::DoWantScrollHint(TvdControlScrollBar& bar, QPoint, QString& text)
{
    if (OnWantScrollHint)
        OnWantScrollHint(&bar, text);
}

void TvdCustomScrollBoxModel::ScrollMessage(TScrollBarKind kind, TScrollCode code, int position)
{
    TvdControlScrollBar& bar = Bar(kind);
    if (!bar.FVisible)
        return;
    // OnScroll runs before the bar moves. Its delta is measured from the position in the previous
    // message, not from FPosition.
    DoScroll(bar, code, position - bar.FLastThumb, position);
    bar.FLastThumb = position;
    const QSize client = FView ? FView->ClientSize() : QSize();
    const int page = kind == sbVertical ? client.height() : client.width();
    switch (code) {
    case scLineUp:
    case scLineDown: {
        const int delta = code == scLineUp ? -bar.FIncrement : bar.FIncrement;
        bar.Smooth ? Step(bar, delta, TvdControlScrollBar::LineParts) : bar.SetPosition(bar.FPosition + delta);
        break;
    }
    case scPageUp:
    case scPageDown: {
        const int sign = code == scPageUp ? -1 : 1;
        if (bar.Smooth)
            Step(bar, sign * bar.FPageIncrement, TvdControlScrollBar::PageParts);
        else
            bar.SetPosition(bar.FPosition + sign * page);
        break;
    }
    case scTrack:
        // Without Tracking the content stays put during a drag and follows at scPosition.
        if (!bar.Tracking)
            break;
        [[fallthrough]];
    case scPosition:
        // A Windows scroll message carries 16 bits of position, so for long ranges the view is
        // asked for the full value.
        bar.SetPosition(bar.FCalcRange >= 32768 && FView ? FView->TrackPosition(kind) : position);
        break;
    case scTop:
        bar.SetPosition(0);
        break;
    case scBottom:
        bar.SetPosition(bar.FCalcRange);
        break;
    case scEndScroll:
        if (!FKeyHeld)
            EndSession(bar);
        break;
    }
}

void TvdCustomScrollBoxModel::Step(TvdControlScrollBar& bar, int delta, int parts)
{
    // Both bars share one queue. An unfinished step is completed first, or its parts would move
    // the new bar.
    FinishSmoothSteps();
    FSmoothBar = &bar;
    for (int i = 0; i < parts; ++i)
        FSmoothParts.append(delta / parts);
    // Division rounds towards zero and the remainder keeps the sign, so the parts add up: -10 in 4
    // parts gives -2 four times and a last -2.
    if (delta % parts != 0)
        FSmoothParts.append(delta % parts);
    NextSmoothPart();
    if (!FSmoothParts.isEmpty())
        FSmoothTimer.start();
}

void TvdCustomScrollBoxModel::NextSmoothPart()
{
    if (FSmoothParts.isEmpty() || !FSmoothBar) {
        FSmoothTimer.stop();
        return;
    }
    FSmoothBar->SetPosition(FSmoothBar->FPosition + FSmoothParts.takeFirst());
    if (FView)
        FView->RepaintNow();
    if (FSmoothParts.isEmpty())
        FSmoothTimer.stop();
}

void TvdCustomScrollBoxModel::FinishSmoothSteps()
{
    while (!FSmoothParts.isEmpty())
        NextSmoothPart();
    FSmoothTimer.stop();
}

void TvdCustomScrollBoxModel::AutoScrollInView(const QRect& childRect)
{
    if (!FView)
        return;
    const QSize client = FView->ClientSize();
    const QRect r = childRect.adjusted(-FHorz.Margin, -FVert.Margin, FHorz.Margin, FVert.Margin);
    // Scrolls no further than needed: with 300 visible, a child at 280 and 50 long moves the bar
    // by 30. One longer than the view is brought to its start instead.
    const auto bring = [](TvdControlScrollBar& bar, int start, int size, int clientSize) {
        if (start < 0)
            bar.SetPosition(bar.Position() + start);
        else if (start + size > clientSize)
            bar.SetPosition(bar.Position() + (size > clientSize ? start : start + size - clientSize));
    };
    bring(FHorz, r.left(), r.width(), client.width());
    bring(FVert, r.top(), r.height(), client.height());
}

// ---- aligning, scaling and flipping

QRect TvdCustomScrollBoxModel::AlignRect() const
{
    const QSize client = FView ? FView->ClientSize() : QSize();
    // Starting at the negative position makes aligned children scroll with the content.
    return QRect(-FHorz.FPosition, -FVert.FPosition, std::max(FHorz.FRange, client.width()),
                 std::max(FVert.FRange, client.height()));
}

QList<QRect> TvdCustomScrollBoxModel::AlignedBounds(const QList<TvdChildExtent>& children, QRect area)
{
    QList<QRect> bounds;
    for (const TvdChildExtent& child : children)
        bounds.append(child.Bounds);
    // Edges are added up from the sizes because QRect::right() and bottom() lie one pixel short.
    int left = area.left(), top = area.top(), right = area.left() + area.width(), bottom = area.top() + area.height();
    // The order settles the corners: top and bottom take the full width, left and right the height
    // between them, client the rest. In 200 x 100 a top child 20 high and a left one 50 wide leave
    // 150 x 80 at (50, 20).
    for (TvdAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (qsizetype i = 0; i < children.size(); ++i) {
            const TvdChildExtent& child = children.at(i);
            if (child.Align != align || !child.Visible)
                continue;
            const int w = child.Bounds.width(), h = child.Bounds.height();
            switch (align) {
            case alTop: bounds[i] = QRect(left, top, right - left, h); top += h; break;
            case alBottom: bottom -= h; bounds[i] = QRect(left, bottom, right - left, h); break;
            case alLeft: bounds[i] = QRect(left, top, w, bottom - top); left += w; break;
            case alRight: right -= w; bounds[i] = QRect(right, top, w, bottom - top); break;
            default: bounds[i] = QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0)); break;
            }
        }
    }
    return bounds;
}

void TvdCustomScrollBoxModel::AlignChildren()
{
    if (!FView)
        return;
    const QList<TvdChildExtent> children = FView->Children();
    const QList<QRect> bounds = AlignedBounds(children, AlignRect());
    for (qsizetype i = 0; i < children.size(); ++i) {
        // SetChildBounds has to count children in the order Children() lists them.
        if (children.at(i).Align != alNone && bounds.at(i) != children.at(i).Bounds)
            FView->SetChildBounds(int(i), bounds.at(i));
    }
    UpdateAutoRange();
}

void TvdCustomScrollBoxModel::ScaleBy(int m, int d)
{
    if (d == 0)
        return;
    FHorz.SetPosition(0);
    FVert.SetPosition(0);
    // With automatic scrolling the ranges come from the children, so only fixed ranges are scaled.
    if (FAutoScroll)
        return;
    for (TvdControlScrollBar* bar : {&FHorz, &FVert}) {
        const int scaled = int(qint64(bar->FRange) * m / d);
        if (scaled == bar->FRange)
            continue;
        bar->FRange = scaled;
        bar->FScaled = true;
    }
    UpdateScrollBars();
}

void TvdCustomScrollBoxModel::FlipChildren(bool rightToLeft)
{
    if (!FView)
        return;
    int width = FView->ClientSize().width();
    if (FHorz.Visible() && FHorz.FRange > width) {
        // Back to 0 before the children are read, as mirroring over the full range needs
        // unscrolled bounds.
        FHorz.SetPosition(0);
        width = FHorz.FRange;
    }
    const QList<TvdChildExtent> children = FView->Children();
    for (qsizetype i = 0; i < children.size(); ++i) {
        QRect bounds = children.at(i).Bounds;
        // In a width of 200 a child at 10 and 50 wide goes to 140, keeping its 10 pixels from the
        // other edge.
        bounds.moveLeft(width - bounds.width() - bounds.left());
        FView->SetChildBounds(int(i), bounds);
    }
    // SetPosition clamps the full range to FCalcRange, so right to left starts at the far end.
    FHorz.SetPosition(rightToLeft ? FHorz.FRange : 0);
}
