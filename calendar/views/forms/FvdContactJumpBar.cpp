// The A-to-Z jump bar beside the card grid.
#include "calendar/views/forms/FvdContactGrid.h"

#include <QButtonGroup>

namespace {
constexpr int kGap = 2;
constexpr int kMargin = 3;
} // namespace

// All 27 buttons are made once, hidden, and live as long as the bar. Later changes of size only
// show, hide, caption and place them, so pointers to them such as FActive stay valid.
TvdContactJumpBar::TvdContactJumpBar(QWidget* parent) : QWidget(parent), FGroup(new QButtonGroup(this))
{
    resize(50, 400);
    // A new QButtonGroup is exclusive. This one starts without that and without members, until
    // SetActiveButtonStayDown puts the buttons in.
    FGroup->setExclusive(false);
    for (int i = 0; i < 27; ++i) {
        auto* button = new QToolButton(this);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        connect(button, &QToolButton::clicked, this, [this, button] { ButtonClick(button); });
        FButtons.append(button);
    }
    ActiveButtonFont = font();
    UpdateCount();
}

void TvdContactJumpBar::SetActiveButtonStayDown(bool value)
{
    for (QToolButton* button : std::as_const(FButtons)) {
        button->setCheckable(value);
        if (value)
            FGroup->addButton(button);
        else
            FGroup->removeButton(button);
    }
    FGroup->setExclusive(value);
}

void TvdContactJumpBar::SetFlatButtons(bool value)
{
    for (QToolButton* button : std::as_const(FButtons))
        button->setAutoRaise(value);
}

void TvdContactJumpBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateCount();
}

void TvdContactJumpBar::paintEvent(QPaintEvent* event)
{
    // ButtonPos, ButtonHeight and ButtonWidth are plain fields without setters, so counting again
    // at paint time picks up a change that alters the number of buttons.
    UpdateCount();
    QWidget::paintEvent(event);
}

void TvdContactJumpBar::UpdateCount()
{
    const int count = ButtonPos == jbpVert ? JumpButtonCount(height(), 0, kMargin, ButtonHeight)
                                           : JumpButtonCount(width(), 0, kMargin, ButtonWidth);
    // Arrange moves and shows child widgets, which can cause more painting. Stopping at an
    // unchanged count keeps that from going round in circles.
    if (count == FCount)
        return;
    FCount = count;
    // Arrange gives the buttons new captions, so a button pushed before may stand for other
    // letters afterwards.
    ReleaseActive();
    Arrange();
}

void TvdContactJumpBar::ReleaseActive()
{
    if (FActive)
        FActive->setFont(font());
    FActive = nullptr;
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the loop and then put back as it was.
    const bool exclusive = FGroup->exclusive();
    FGroup->setExclusive(false);
    for (QToolButton* button : std::as_const(FButtons))
        button->setChecked(false);
    FGroup->setExclusive(exclusive);
}

void TvdContactJumpBar::Arrange()
{
    const QStringList letters = JumpButtonLetters(FCount);
    for (int i = 0; i < FButtons.size(); ++i) {
        QToolButton* button = FButtons.at(i);
        if (i >= FCount) {
            button->hide();
            continue;
        }
        button->setText(JumpButtonCaption(letters.at(i), CaptionUpperCase));
        // With ButtonHeight 20 in a vertical bar, button 2 has step 2 * 22 = 44 and so stands at y
        // = 47.
        const int step = i * ((ButtonPos == jbpVert ? ButtonHeight : ButtonWidth) + kGap);
        const QPoint at = ButtonPos == jbpVert ? QPoint(kMargin, kMargin + step) : QPoint(kMargin + step, kMargin);
        button->setGeometry(QRect(at, QSize(ButtonWidth, ButtonHeight)));
        button->show();
    }
}

void TvdContactJumpBar::ButtonClick(QToolButton* button)
{
    if (OnJumpButtonClick)
        OnJumpButtonClick(button);
    if (!JumpTo(button->text()))
        return;
    // The old button is reset before the new one is marked, so a second click on the same button
    // still leaves it with ActiveButtonFont.
    if (FActive)
        FActive->setFont(font());
    button->setFont(ActiveButtonFont);
    FActive = button;
}

bool TvdContactJumpBar::JumpTo(const QString& caption)
{
    const QString field = IndexFieldName.isEmpty() ? QStringLiteral("FileAs") : IndexFieldName;
    bool proceed = true;
    if (OnBeforeJump)
        OnBeforeJump(caption, proceed);
    if (!proceed || !ContactGrid || !ContactGrid->ContactList())
        return false;
    if (!ContactGrid->JumpToLetters(field, JumpLetters(caption.toUpper()), AutoReindex))
        return false;
    if (OnAfterJump)
        OnAfterJump(ContactGrid->ContactList()->Contacts().SelectedContact());
    return true;
}
