/*
 * Implements an integer edit whose only store is its text: Value parses it and SetValue writes it
 * back clamped. The arrow buttons and the Up and Down keys both go through StepUp and StepDown,
 * which read, add or subtract the increment and write. Typed characters are checked one at a time,
 * while the limits wait until the focus leaves, so a half-typed number is not disturbed.
 */
#include "calendar/views/forms/FvdSpinEdit.h"

#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/views/CvdControlRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionButton>

TvdSpinnerButton::TvdSpinnerButton(bool up, QWidget* parent) : QAbstractButton(parent), FUp(up)
{
    // Without focus of its own, a pressed button leaves the focus in the edit, so focusOutEvent
    // does not run between steps. Auto-repeat emits clicked again while the button is held, which
    // keeps stepping.
    setFocusPolicy(Qt::NoFocus);
    setAutoRepeat(true);
    resize(TvdSpinEdit::kButtonWidth, TvdSpinEdit::kButtonHeight);
}

void TvdSpinnerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    const int size = std::max(1, height() - 4);
    DrawArrow(painter, QPoint(width() / 2, 1), size, FUp ? 0 : 1, isEnabled() ? clBlack : clBtnShadow);
}

TvdSpinEdit::TvdSpinEdit(QWidget* parent)
    : QLineEdit(parent), FUp(new TvdSpinnerButton(true, this)), FDown(new TvdSpinnerButton(false, this))
{
    setText(QStringLiteral("0"));
    // Without tracking, moves arrive only while a button is pressed, and the cursor would not
    // change on hovering.
    setMouseTracking(true);
    connect(FUp, &QAbstractButton::clicked, this, [this] { StepUp(); });
    connect(FDown, &QAbstractButton::clicked, this, [this] { StepDown(); });
    LayoutButtons();
}

int TvdSpinEdit::ClampValue(int value) const
{
    return SpinClampValue(value, MinValue, MaxValue);
}

int TvdSpinEdit::Value() const
{
    return SpinReadValue(text(), MinValue);
}

void TvdSpinEdit::SetValue(int value)
{
    const QString t = QString::number(ClampValue(value));
    setText(t.isEmpty() ? QStringLiteral("0") : t);
}

void TvdSpinEdit::Refuse()
{
    QApplication::beep();
}

void TvdSpinEdit::StepUp()
{
    if (isReadOnly())
        return Refuse();
    // SetValue clamps the sum, so stepping needs no limit check of its own.
    SetValue(Value() + Increment);
}

void TvdSpinEdit::StepDown()
{
    if (isReadOnly())
        return Refuse();
    SetValue(Value() - Increment);
}

bool TvdSpinEdit::IsValidChar(QChar c) const
{
    return SpinIsValidChar(c, EditorEnabled, QLocale().decimalPoint().at(0));
}

int TvdSpinEdit::MinHeight() const
{
    const int fontHeight = QFontMetrics(font()).height();
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // With a frame width of 1 and both fonts 16 high this is 4 + 16 + 4 + 2 = 26.
    return 4 * border + fontHeight + std::min(fontHeight, systemHeight) / 4 + 2;
}

void TvdSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        return StepUp();
    if (event->key() == Qt::Key_Down)
        return StepDown();
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        // A paste or cut that is not allowed is dropped without the beep that a refused character
        // gets.
        if (EditorEnabled && !isReadOnly())
            QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    // Keys that produce no text, such as Left and Right, skip this check and reach QLineEdit.
    if (typed.size() == 1 && !IsValidChar(typed.at(0))) {
        Refuse();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TvdSpinEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Shift+Tab has its own focus reason and a click has another, so neither selects the text.
    if (AutoSelect && event->reason() == Qt::TabFocusReason)
        selectAll();
}

void TvdSpinEdit::focusOutEvent(QFocusEvent* event)
{
    // Text that is in range stays as typed. Blank text or a value the limits change is rewritten
    // through SetValue.
    if (const int v = Value(); ClampValue(v) != v || text().trimmed().isEmpty())
        SetValue(v);
    QLineEdit::focusOutEvent(event);
}

void TvdSpinEdit::LayoutButtons()
{
    // At 120 by 25, x is 100 and h is 10, so the buttons start at 0 and 11. The right text margin
    // of 22 keeps the text from running under them.
    const int x = width() - kButtonWidth - 5;
    const int h = std::max(1, (height() - 5) / 2);
    FUp->setGeometry(x, 0, kButtonWidth, h);
    FDown->setGeometry(x, h + 1, kButtonWidth, h);
    setTextMargins(0, 0, width() - x + 2, 0);
}

void TvdSpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // This resize raises a second resizeEvent, which finds the height sufficient, so the nesting
    // ends there.
    if (height() < MinHeight())
        resize(width(), MinHeight());
    LayoutButtons();
}

void TvdSpinEdit::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(event->position().x() >= FUp->x() ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QLineEdit::mouseMoveEvent(event);
}
