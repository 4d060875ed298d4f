/*
 * Connects a scrolling model to real Qt widgets. What the user does on a bar reaches the model
 * through BarAction and eventFilter, and the box is the view the model was given, so ranges,
 * positions, bar looks and child moves come back through the view methods. The model owns the
 * scroll position, and the two bars only display it. Resizes, added or removed children, keys and
 * focus changes are passed on as well. The model is attached once both bars exist and detached
 * before the box goes.
 */
#include "calendar/views/forms/FvdScrollBox.h"

#include "shell/forms/FSkinColours.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

namespace {

// Dynamic property on a child that holds its TvdAlign as an int. A child that never had it set
// reads as 0, the enum value 0.
const char* const kAlignProperty = "vdAlign";

} // namespace

TvdCustomScrollBox::TvdCustomScrollBox(QWidget* parent, std::unique_ptr<TvdCustomScrollBoxModel> model)
    : QWidget(parent), FModel(model ? std::move(model) : std::make_unique<TvdCustomScrollBoxModel>())
{
    // Creating a bar raises childEvent on this box, which calls FModel, so the model has to be in
    // place before this loop. The initialiser list sees to that, with a plain model when none is
    // passed.
    for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
        auto* bar = new QScrollBar(kind == sbHorizontal ? Qt::Horizontal : Qt::Vertical, this);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        bar->installEventFilter(this);
        connect(bar, &QScrollBar::actionTriggered, this, [this, kind](int action) { BarAction(kind, action); });
        FBars[kind] = bar;
    }
    resize(185, 100);
    // The model gets its view only now, so a call back into the box finds both bar pointers set.
    FModel->SetView(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

TvdCustomScrollBox::~TvdCustomScrollBox()
{
    // The children freed after this body move the focus: the watcher must not
    // reach this box or its freed model then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Smooth steps are finished while the view is still attached. Detaching first would leave them
    // without a box to move.
    FModel->FinishSmoothSteps();
    FModel->SetView(nullptr);
}

QScrollBar* TvdCustomScrollBox::SystemBar(TScrollBarKind kind) const
{
    return FBars[kind];
}

QSize TvdCustomScrollBox::ClientSize() const
{
    // isHidden is asked rather than isVisible, which is also false while the box itself is not on
    // screen and would then ignore a bar that takes up room.
    QSize client = size();
    if (!FBars[sbVertical]->isHidden())
        client.rwidth() -= FBars[sbVertical]->width();
    if (!FBars[sbHorizontal]->isHidden())
        client.rheight() -= FBars[sbHorizontal]->height();
    return client;
}

int TvdCustomScrollBox::SystemBarThickness(TScrollBarKind kind) const
{
    // A size set in the model wins, and 0 falls back to the style's extent for this bar.
    const int size = FModel->Bar(kind).Size();
    return size > 0 ? size : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FBars[kind]);
}

bool TvdCustomScrollBox::SystemBarShown(TScrollBarKind kind) const
{
    return !FBars[kind]->isHidden();
}

void SetScrollBoxAlign(QWidget* child, TvdAlign align)
{
    // The property is stored even when the parent is no scroll box or there is no parent yet. The
    // child is then placed at a later alignment, such as the one a resize runs.
    child->setProperty(kAlignProperty, int(align));
    if (auto* box = dynamic_cast<TvdCustomScrollBox*>(child->parentWidget()))
        box->BoxModel().AlignChildren();
}

QList<QWidget*> TvdCustomScrollBox::ChildWidgets() const
{
    // The order here gives the indexes that Children reports and SetChildBounds takes back.
    // Adding, removing, raising or lowering a child in between changes them, so indexes must not
    // be kept.
    QList<QWidget*> widgets;
    for (QObject* child : QObject::children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != FBars[0] && widget != FBars[1] && !widget->isWindow())
            widgets.append(widget);
    }
    return widgets;
}

QList<TvdChildExtent> TvdCustomScrollBox::Children() const
{
    QList<TvdChildExtent> children;
    for (QWidget* widget : ChildWidgets()) {
        TvdChildExtent extent;
        extent.Bounds = widget->geometry();
        extent.Visible = !widget->isHidden();
        extent.Align = TvdAlign(widget->property(kAlignProperty).toInt());
        children.append(extent);
    }
    return children;
}

void TvdCustomScrollBox::SetChildBounds(int index, const QRect& bounds)
{
    // An index outside the list gives null and is ignored.
    if (QWidget* widget = ChildWidgets().value(index))
        widget->setGeometry(bounds);
}

// isAncestorOf also accepts widgets nested deeper than direct children. That is why the rectangle
// is mapped to the box instead of taken from geometry(), which is relative to the widget's own
// parent.
void TvdCustomScrollBox::FocusMoved(QWidget* now)
{
    // A child taking the focus is scrolled into view.
    if (now && now != this && isAncestorOf(now) && now != FBars[0] && now != FBars[1])
        FModel->AutoScrollInView(QRect(now->mapTo(this, QPoint(0, 0)), now->size()));
}

void TvdCustomScrollBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        FModel->FlipChildren(layoutDirection() == Qt::RightToLeft);
}

void TvdCustomScrollBox::MoveChildren(int dx, int dy)
{
    for (QObject* child : QObject::children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != FBars[0] && widget != FBars[1])
            widget->move(widget->pos() + QPoint(dx, dy));
}

void TvdCustomScrollBox::SetSystemBar(TScrollBarKind kind, int maximum, int page, int position)
{
    QScrollBar* bar = FBars[kind];
    // A page covers several units, so the thumb stops before the maximum: maximum 299 with page
    // 100 gives 299 - 99 = 200, and the last page shows 200 to 299. A page larger than the range
    // gives 0, which hides the bar below.
    const int last = maximum == 0 ? 0 : qMax(0, maximum - (page - 1));
    const QSignalBlocker block(bar);
    bar->setRange(0, last);
    bar->setPageStep(qMax(1, page - 1));
    bar->setSingleStep(FModel->Bar(kind).Increment());
    bar->setValue(position);
    const bool shown = last > 0 && FModel->Bar(kind).Visible();
    // Only a bar that appears or disappears needs a new layout here, since each bar's length
    // depends on whether the other is shown.
    if (shown != !bar->isHidden()) {
        bar->setVisible(shown);
        PlaceBars();
    }
}

void TvdCustomScrollBox::SetSystemBarPosition(TScrollBarKind kind, int position)
{
    QScrollBar* bar = FBars[kind];
    if (bar->value() == position)
        return;
    const QSignalBlocker block(bar);
    bar->setValue(position);
}

void TvdCustomScrollBox::ApplyBarLook(TScrollBarKind kind)
{
    // A size, button or thumb of 0 leaves the style's own metric.
    const TvdControlScrollBar& model = FModel->Bar(kind);
    // The sheet is rebuilt whole each time, so a setting back at 0 drops its old rule. Thickness
    // and length lie on different axes: a vertical bar with size 12 and thumb 30 gets width 12px
    // and a handle fixed at height 30px.
    QString sheet;
    const QString extent = kind == sbVertical ? QStringLiteral("width") : QStringLiteral("height");
    if (model.Size() > 0)
        sheet += QStringLiteral("QScrollBar { %1: %2px; }").arg(extent).arg(model.Size());
    if (model.Style() != ssRegular)
        sheet += QStringLiteral("QScrollBar { background: %1; border: none; }").arg(CssColour(model.Color()));
    if (model.ButtonSize() > 0)
        sheet += QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { %1: %2px; }")
                     .arg(kind == sbVertical ? QStringLiteral("height") : QStringLiteral("width"))
                     .arg(model.ButtonSize());
    if (model.ThumbSize() > 0)
        sheet += QStringLiteral("QScrollBar::handle { min-%1: %2px; max-%1: %2px; }")
                     .arg(kind == sbVertical ? QStringLiteral("height") : QStringLiteral("width"))
                     .arg(model.ThumbSize());
    FBars[kind]->setStyleSheet(sheet);
}

int TvdCustomScrollBox::TrackPosition(TScrollBarKind kind) const
{
    // sliderPosition is where the thumb stands now, which can be ahead of value() during a drag or
    // an action.
    return FBars[kind]->sliderPosition();
}

QPoint TvdCustomScrollBox::CursorPos() const
{
    return mapFromGlobal(QCursor::pos());
}

void TvdCustomScrollBox::BarAction(TScrollBarKind kind, int action)
{
    QScrollBar* bar = FBars[kind];
    static const QHash<int, TScrollCode> kCodes = {
        {QAbstractSlider::SliderSingleStepAdd, scLineDown}, {QAbstractSlider::SliderSingleStepSub, scLineUp},
        {QAbstractSlider::SliderPageStepAdd, scPageDown},   {QAbstractSlider::SliderPageStepSub, scPageUp},
        {QAbstractSlider::SliderToMinimum, scTop},          {QAbstractSlider::SliderToMaximum, scBottom},
        {QAbstractSlider::SliderMove, scTrack},
    };
    // Slider actions without a scroll code are left to the bar.
    if (!kCodes.contains(action))
        return;
    FModel->ScrollMessage(kind, kCodes.value(action), bar->sliderPosition());
    // Qt emits actionTriggered after moving sliderPosition but before taking it over as the value,
    // so writing the model's position here replaces Qt's own step. A drag without Tracking is left
    // alone, or the thumb would jump back from under the mouse.
    if (action != QAbstractSlider::SliderMove || FModel->Bar(kind).Tracking)
        bar->setSliderPosition(FModel->Bar(kind).Position());
}

bool TvdCustomScrollBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (TScrollBarKind kind : {sbHorizontal, sbVertical})
            if (watched == FBars[kind]) {
                QScrollBar* bar = FBars[kind];
                // The filter runs before the bar handles the release, so isSliderDown still tells
                // a finished drag from a click on an arrow or the track. The final position must
                // come before scEndScroll.
                if (bar->isSliderDown())
                    FModel->ScrollMessage(kind, scPosition, bar->sliderPosition());
                FModel->ScrollMessage(kind, scEndScroll, bar->sliderPosition());
            }
    return QWidget::eventFilter(watched, event);
}

void TvdCustomScrollBox::PlaceBars()
{
    QScrollBar* vert = FBars[sbVertical];
    QScrollBar* horz = FBars[sbHorizontal];
    const int v = vert->isHidden() ? 0 : SystemBarThickness(sbVertical);
    const int h = horz->isHidden() ? 0 : SystemBarThickness(sbHorizontal);
    // Each bar stops where the other begins. In a 185 by 100 box with both bars 17 thick, the
    // vertical one is at (168, 0), 17 by 83, and the horizontal one at (0, 83), 168 by 17.
    vert->setGeometry(width() - v, 0, v, height() - h);
    horz->setGeometry(0, height() - h, width() - v, h);
    // Children added later would otherwise lie on top of the bars.
    vert->raise();
    horz->raise();
}

void TvdCustomScrollBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The flag covers Resizing alone and is cleared before SizeChanged recomputes the range and
    // bars. PlaceBars comes last, because a resize moves the bars even when neither was shown or
    // hidden.
    FModel->InSizeMessage = true;
    FModel->Resizing(0);
    FModel->InSizeMessage = false;
    SizeChanged(event->oldSize().height());
    FModel->AlignChildren();
    PlaceBars();
}

void TvdCustomScrollBox::SizeChanged(int)
{
    // The range comes first, since the bars are worked out from it. The old height is unused here
    // and is there for overrides.
    FModel->UpdateAutoRange();
    FModel->UpdateScrollBars();
}

void TvdCustomScrollBox::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    if (event->added() || event->removed())
        FModel->UpdateAutoRange();
}

void TvdCustomScrollBox::keyPressEvent(QKeyEvent* event)
{
    FModel->KeyDown();
    QWidget::keyPressEvent(event);
}

void TvdCustomScrollBox::keyReleaseEvent(QKeyEvent* event)
{
    QWidget::keyReleaseEvent(event);
    // A held key sends a release for each repeat, and only the real one may end the key's
    // scrolling.
    if (!event->isAutoRepeat())
        FModel->KeyUp();
}

void TvdCustomScrollBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (BorderSingle) {
        painter.setPen(palette().dark().color());
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height,
        // so both shrink by 1 to keep the frame inside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    FModel->AfterPaint();
}
