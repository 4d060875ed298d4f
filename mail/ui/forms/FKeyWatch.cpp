#include "mail/ui/forms/FKeyWatch.h"

#include <QApplication>
#include <QKeyEvent>

TKeyWatch::TKeyWatch()
{
    qApp->installEventFilter(this);
}

TKeyWatch::~TKeyWatch()
{
    qApp->removeEventFilter(this);
}

bool TKeyWatch::EscapePressed()
{
    // Other input waits: the interface is locked while a loop runs. One
    // pass over what has come, the key presses among it, and no more.
    QCoreApplication::processEvents();
    const bool pressed = FEscape;
    FEscape = false;
    return pressed;
}

bool TKeyWatch::ControlShiftHeld()
{
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    return (held & Qt::ControlModifier) && (held & Qt::ShiftModifier);
}

bool TKeyWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        FEscape = true;
    return QObject::eventFilter(watched, event);
}
