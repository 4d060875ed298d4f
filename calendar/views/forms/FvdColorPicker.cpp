/*
 * Shows the current colour as a bordered swatch beside a button that asks for another one. A click
 * runs PickColor, which gets its answer through AskColor, stores it and then tells OnSelectColor.
 */
#include "calendar/views/forms/FvdColorPicker.h"

#include "calendar/views/CvdDayGrid.h"
#include "shell/forms/FSkinColours.h"

#include <QEvent>
#include <QPainter>

TvdColorPicker::TvdColorPicker(QWidget* parent) : QFrame(parent), FButton(new TvdButton(this))
{
    FButton->SetCaption(QStringLiteral("..."));
    connect(FButton, &QPushButton::clicked, this, [this] { PickColor(); });
    // Runs at each click, so DialogOptions may still be changed after construction.
    AskColor = [this](TColor current) -> std::optional<TColor> {
        const QColor chosen = QColorDialog::getColor(ToQColor(current), this, QString(), DialogOptions);
        if (!chosen.isValid())
            return std::nullopt;
        return FromQColor(chosen);
    };
    resize(100, 27);
}

void TvdColorPicker::SetSelectedColor(TColor color)
{
    FColor = color;
    update();
}

void TvdColorPicker::PickColor()
{
    // A cancelled dialog changes nothing and fires nothing. SetSelectedColor alone never fires
    // OnSelectColor.
    if (const auto chosen = AskColor(FColor)) {
        SetSelectedColor(*chosen);
        if (OnSelectColor)
            OnSelectColor(*chosen);
    }
}

QRect TvdColorPicker::SwatchRect() const
{
    // At 100 by 27 the right edge is 100 - 23 - 5 = 72, and the button starts at 75.
    return RectLTRB(5, 5, width() - kButtonWidth - 5, height() - 5);
}

void TvdColorPicker::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(FColor));
    painter.drawRect(SwatchRect().adjusted(0, 0, -1, -1));
}

void TvdColorPicker::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    FButton->setGeometry(width() - kButtonWidth - 2, 2, kButtonWidth, height() - 4);
}

void TvdColorPicker::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        FButton->setEnabled(isEnabled());
}
