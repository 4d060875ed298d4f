/*
 * Builds a small window that stays on top and shows a month calendar with ISO week numbers. Escape
 * calls close, so it ends in the same closeEvent as the close box, and OnClosed reports both.
 */
#include "calendar/views/forms/FCalendar.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFrame>
#include <QTextCharFormat>

TFrmCalendar::TFrmCalendar(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), PnlCalendar(new QFrame(this)),
      Calendar(new QCalendarWidget(PnlCalendar))
{
    setObjectName(QStringLiteral("FrmCalendar"));
    setWindowTitle(QStringLiteral("Mini Calendar"));
    // An accepted close also deletes the window, so it must be created with new, and pointers to
    // it must be dropped once OnClosed has run.
    setAttribute(Qt::WA_DeleteOnClose);
    PnlCalendar->setObjectName(QStringLiteral("PnlCalendar"));
    PnlCalendar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    Calendar->setGridVisible(false);
    // The desktop's colours, with a silver title and grey days of other months.
    Calendar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background: silver; }"
                                           "#qt_calendar_navigationbar QToolButton { color: black; }"));
    // Qt shows weekends in red by default; both days get the normal text colour here.
    QTextCharFormat weekend = Calendar->weekdayTextFormat(Qt::Saturday);
    weekend.setForeground(palette().text());
    Calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    Calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    auto* panel = new QVBoxLayout(PnlCalendar);
    panel->setContentsMargins(1, 1, 1, 1);
    panel->addWidget(Calendar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PnlCalendar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TFrmCalendar::~TFrmCalendar() = default;

void TFrmCalendar::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A refused close leaves the window open and is not reported.
    if (event->isAccepted() && OnClosed)
        OnClosed();
}

void TFrmCalendar::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyReleaseEvent(event);
}
