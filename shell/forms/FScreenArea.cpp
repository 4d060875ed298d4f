/*
 * Works out the rectangle anew on each call; it is empty when there is no primary screen.
 */
#include "shell/forms/FScreenArea.h"

#include <QGuiApplication>
#include <QScreen>

namespace ScreenArea {

QRect WorkArea()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    return QGuiApplication::screens().size() > 1 ? primary->availableVirtualGeometry() : primary->availableGeometry();
}

} // namespace ScreenArea
