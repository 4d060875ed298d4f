/*
 * Runs a row of tool buttons from one model, FModel, and links it to a day view through a small
 * adapter, TTarget. A click, by mouse or by the space key, ends in the model's ButtonClick. The
 * buttons refuse the focus; the bar holds it, and the model's mark names the button that draws the
 * focus frame. Sizes go through Arrange, where the model works out the rectangles, and the buttons
 * are enabled only once a target is linked.
 */
#include "calendar/views/forms/FvdCWToolBar.h"

#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDayViewControl.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFocusRect>

// The linked day view as the toolbar drives it.
class TvdCWToolBar::TTarget final : public IvdCWToolBarTarget {
public:
    TTarget(TvdCWToolBar& bar, TvdDayViewControl& control) : FBar(bar), FControl(&control) {}
    TViewKind ViewKind() const override { return FControl ? FControl->Model().ViewKind() : vk1Day; }
    void ChangeViewKind(TViewKind kind) override
    {
        if (FControl)
            FControl->Model().ChangeViewKind(kind);
    }
    void GoToToday() override
    {
        if (FControl)
            FControl->Model().GoToToday();
    }
    void Print() override
    {
        if (FBar.OnPrint)
            FBar.OnPrint();
    }

private:
    TvdCWToolBar& FBar;
    // Turns null when the day view is destroyed; ViewKind then answers vk1Day and the other calls
    // to the view do nothing.
    QPointer<TvdDayViewControl> FControl;
};

// --- TvdCWToolButton

TvdCWToolButton::TvdCWToolButton(TvdCWToolBar& bar, int index) : QToolButton(&bar), FBar(bar), FIndex(index)
{
    const TvdCWButtonInfo& info = CWButtonInfo(index);
    setObjectName(QLatin1String(info.Glyph));
    setIcon(QIcon(CWToolBarGlyph(QLatin1String(info.Glyph))));
    setIconSize(QSize(16, 16));
    setCheckable(info.Group == 1);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TvdCWToolButton::mousePressEvent(QMouseEvent* event)
{
    // The mark moves on the press, not on the click, so it stays on this button even if the mouse
    // is released elsewhere.
    FBar.ButtonPressed(FIndex);
    QToolButton::mousePressEvent(event);
}

void TvdCWToolButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (!FBar.hasFocus() || FBar.Model().Mark() != FIndex)
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The frame sits 3 pixels inside the edge and shifts with a pressed button: at 30 x 25 it
    // covers 24 x 19 from (3, 3), or from (4, 4) while down.
    option.rect = rect().adjusted(3, 3, -3, -3).translated(isDown() ? QPoint(1, 1) : QPoint());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

// --- TvdCWToolBar

TvdCWToolBar::TvdCWToolBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Toolbar"));
    setFocusPolicy(Qt::ClickFocus);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < kCWButtonCount; ++i) {
        FButtons[i] = new TvdCWToolButton(*this, i);
        // Only the checkable buttons join the exclusive group, so checking one releases the
        // others, while the rest act as plain push buttons.
        if (CWButtonInfo(i).Group == 1)
            group->addButton(FButtons[i]);
        connect(FButtons[i], &QToolButton::clicked, this,
                [this, i] { FModel.ButtonClick(static_cast<TvdCWToolBtn>(i)); });
    }
    FModel.OnPress = [this](int index) { PressButton(index); };
    LoadHints();
    EnableButtons();
    resize(241, 25);
}

TvdCWToolBar::~TvdCWToolBar()
{
    // FTarget is declared after FModel and so destroyed before it; the model must let go of the
    // pointer first.
    FModel.SetTarget(nullptr);
}

void TvdCWToolBar::SetCalendarManager(TvdCalendarManager* manager)
{
    SetDayViewControl(manager ? manager->DayViewControl() : nullptr);
}

void TvdCWToolBar::SetDayViewControl(TvdDayViewControl* control)
{
    FControl = control;
    // This destroys the old target while the model still points to it, so nothing may call the
    // model until SetTarget below. EnableButtons looks only at FTarget.
    FTarget = control ? std::make_unique<TTarget>(*this, *control) : nullptr;
    EnableButtons();
    FModel.SetTarget(FTarget.get());
}

void TvdCWToolBar::EnableButtons()
{
    for (TvdCWToolButton* button : FButtons)
        button->setEnabled(FTarget != nullptr);
}

void TvdCWToolBar::PressButton(int index)
{
    // setChecked does not emit clicked, so showing a kind the view already has does not come back
    // as a new ButtonClick.
    if (index >= 0 && index < kCWButtonCount && FButtons[index]->isCheckable())
        FButtons[index]->setChecked(true);
}

void TvdCWToolBar::LoadHints()
{
    for (int i = 0; i < kCWButtonCount; ++i)
        FButtons[i]->setToolTip(FModel.Hint(i));
}

void TvdCWToolBar::SetHints(const QStringList& lines)
{
    FModel.SetHints(lines);
    LoadHints();
}

void TvdCWToolBar::SetFlat(bool value)
{
    for (TvdCWToolButton* button : FButtons)
        button->setAutoRaise(value);
}

void TvdCWToolBar::SetVisibleButtons(TvdCWButtonSet set)
{
    FModel.SetVisibleButtons(set);
    Arrange();
}

void TvdCWToolBar::SetShowCaption(bool value)
{
    FShowCaption = value;
    for (int i = 0; i < kCWButtonCount; ++i) {
        FButtons[i]->setText(value ? QString::fromLatin1(CWButtonInfo(i).Caption) : QString());
        FButtons[i]->setToolButtonStyle(value ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    }
    Arrange();
}

QSize TvdCWToolBar::sizeHint() const
{
    return size();
}

void TvdCWToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TvdCWToolBar::Arrange()
{
    if (FArranging)
        return;
    // The resize below sends a resize event that calls Arrange again; the flag ends that inner
    // call at once.
    FArranging = true;
    QSize size = this->size();
    const QList<QRect> rects = FModel.ArrangeButtons(size, Align);
    for (int i = 0; i < kCWButtonCount; ++i) {
        FButtons[i]->setVisible(FModel.IsVisible(i));
        FButtons[i]->setGeometry(rects[i]);
    }
    if (size != this->size())
        resize(size);
    FArranging = false;
    update();
}

void TvdCWToolBar::ButtonPressed(int index)
{
    const int before = FModel.Mark();
    const bool moved = FModel.MarkButton(index);
    // Taking the focus repaints the marked button through focusInEvent. When the bar already has
    // it, the old and the new button must be repainted here.
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    } else if (moved) {
        FButtons[before]->update();
        FButtons[index]->update();
    }
}

void TvdCWToolBar::keyPressEvent(QKeyEvent* event)
{
    const int before = FModel.Mark();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (FModel.MoveMark(event->key() == Qt::Key_Left ? -1 : 1)) {
            FButtons[before]->update();
            FButtons[FModel.Mark()]->update();
        }
        return;
    case Qt::Key_Space:
        // click() skips mousePressEvent, so the mark stays put and the action runs through the
        // same clicked signal as the mouse.
        if (FButtons[before]->isEnabled())
            FButtons[before]->click();
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void TvdCWToolBar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    FButtons[FModel.Mark()]->update();
}

void TvdCWToolBar::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    FButtons[FModel.Mark()]->update();
}
