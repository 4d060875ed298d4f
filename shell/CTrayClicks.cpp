/*
 * Holds a press back until the timer runs out, while a double click is reported at once and marks
 * that press as used.
 */
#include "shell/CTrayClicks.h"

namespace {
const int kToolTipLength = 62;
}

TTrayClicks::TTrayClicks(int doubleClickInterval, QObject* parent) : QObject(parent)
{
    FClickTimer.setSingleShot(true);
    FClickTimer.setInterval(doubleClickInterval);
    connect(&FClickTimer, &QTimer::timeout, this, &TTrayClicks::ClickTimerTick);
}

void TTrayClicks::ButtonDown()
{
    // A new press drops an older mark and restarts the time, so two quick presses give at most one
    // click.
    FDoubleClickSeen = false;
    FClickTimer.start();
}

void TTrayClicks::DoubleClick()
{
    FDoubleClickSeen = true;
    if (OnDblClick)
        OnDblClick();
}

QString TTrayClicks::CutToolTip(const QString& tip)
{
    return tip.left(kToolTipLength);
}

void TTrayClicks::ClickTimerTick()
{
    const bool doubleClick = FDoubleClickSeen;
    FDoubleClickSeen = false;
    if (!doubleClick && OnClick)
        OnClick();
}
