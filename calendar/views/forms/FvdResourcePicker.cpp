/*
 * Shows a small panel with a sorted list of resources and passes the chosen one to the day view's
 * model. Fill loads the list, and Enter, a double click or OK leads to Accept, which closes the
 * panel before it picks. Escape, Cancel and loss of focus only close it. The list reports its keys
 * and focus through callbacks that the panel sets in its constructor.
 */
#include "calendar/views/forms/FvdResourcePicker.h"

#include "calendar/model/CvdResources.h"
#include "calendar/views/CvdDayViewControl.h"
#include "shell/forms/FSkinColours.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

namespace {

QToolButton* PickerButton(QWidget* parent, const QString& caption, const QRect& bounds)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setGeometry(bounds);
    return button;
}

} // namespace

void TResourceListBox::keyPressEvent(QKeyEvent* event)
{
    // A key whose callback is not set falls through to the normal list handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OnAccept)
        OnAccept();
    else if (event->key() == Qt::Key_Escape && OnCancel)
        OnCancel();
    else
        QListWidget::keyPressEvent(event);
}

void TResourceListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    // A click on the picker's own buttons is not leaving it.
    const QWidget* now = QApplication::focusWidget();
    // With no focus widget at all, as when the application loses the focus, the callback runs too.
    // The list needs a parent here, since parentWidget is used without a test.
    if (OnFocusLost && !(now && parentWidget()->isAncestorOf(now)))
        OnFocusLost();
}

TvdResourcePicker::TvdResourcePicker(QWidget* owner, TvdDayViewControlModel& resources)
    : QFrame(owner), FResources(resources), FList(new TResourceListBox(this)),
      FOk(PickerButton(this, QStringLiteral("&OK"), QRect(61, 251, 75, 25))),
      FCancel(PickerButton(this, QStringLiteral("&Cancel"), QRect(141, 251, 75, 25)))
{
    setObjectName(QStringLiteral("ResourcePicker"));
    resize(265, 290);
    setAutoFillBackground(true);
    FList->setObjectName(QStringLiteral("ResourceListBox"));
    FList->setGeometry(3, 3, 259, 235);
    FList->setSortingEnabled(true);
    FList->setUniformItemSizes(true);
    FList->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; }"));
    FList->OnAccept = [this] { Accept(); };
    // Clicking the button in code sends Escape down the same path as the Cancel button.
    FList->OnCancel = [this] { FCancel->click(); };
    FList->OnFocusLost = [this] { Close(); };
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] { Accept(); });
    connect(FOk, &QToolButton::clicked, this, [this] { Accept(); });
    connect(FCancel, &QToolButton::clicked, this, [this] { Close(); });
}

void TvdResourcePicker::Fill()
{
    FList->clear();
    FListed = FResources.PickerResources();
    for (int i = 0; i < FListed.size(); ++i) {
        auto* line = new QListWidgetItem(FListed[i]->Caption(), FList);
        // The list sorts by caption, so rows do not match FListed. If FListed holds "Room B" and
        // "Room A", row 0 shows "Room A" and carries index 1.
        line->setData(Qt::UserRole, i);
    }
    if (FList->count() > 0)
        FList->setCurrentRow(0);
}

void TvdResourcePicker::Accept()
{
    const QListWidgetItem* line = FList->currentItem();
    // Taken before Close, whose callback might refill the list. With no current line the panel
    // just closes.
    TvdResource* chosen = line ? FListed.value(line->data(Qt::UserRole).toInt()) : nullptr;
    Close();
    if (chosen)
        FResources.PickResource(chosen);
}

void TvdResourcePicker::Close()
{
    // Hiding takes the focus away, which asks to close again.
    if (FClosing)
        return;
    FClosing = true;
    hide();
    // The callback must not delete the panel directly, as FClosing is still written after it and
    // Accept goes on to use FResources.
    if (OnClosePicker)
        OnClosePicker();
    FClosing = false;
}

void TvdResourcePicker::SetFlat(bool value)
{
    FFlat = value;
    // The flat look drops the widgets' own frames, and paintEvent draws thin lines in their place.
    FList->setFrameShape(value ? QFrame::NoFrame : QFrame::StyledPanel);
    FOk->setAutoRaise(value);
    FCancel->setAutoRaise(value);
    update();
}

void TvdResourcePicker::SetBorderColor(TColor value)
{
    FBorderColor = value;
    update();
}

void TvdResourcePicker::SetColor(TColor value)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(value));
    setPalette(colours);
}

void TvdResourcePicker::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!FFlat)
        return;
    QPainter painter(this);
    painter.setPen(ToQColor(FBorderColor));
    // A one pixel pen draws the right and bottom lines at x plus width and y plus height, so both
    // are cut by one to stay inside the panel.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::gray);
    // Children cover what the panel paints beneath them, so the lines run just outside. The list
    // fills x 3 to 261, and its lines fall at 2 and 262.
    for (const QWidget* child : {static_cast<QWidget*>(FList), static_cast<QWidget*>(FOk), static_cast<QWidget*>(FCancel)})
        painter.drawRect(child->geometry().adjusted(-1, -1, 0, 0));
}
