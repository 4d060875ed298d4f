/*
 * Paints a 16 by 16 tile for each known icon number, a coloured rounded square with a white letter
 * or arrow. Nothing is cached, so each call paints anew.
 */
#include "automation/forms/FScriptIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A rounded tile in the icon's colour with a letter.
QPixmap Tile(const QColor& colour, const QString& letter)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    // The half-pixel offsets put the one-pixel outline on whole pixels: a line centred at 1.5
    // covers 1 to 2, which keeps the straight edges sharp under antialiasing.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
    return pixmap;
}

} // namespace

QIcon ScriptIcon(int number)
{
    switch (number) {
    case 1: return QIcon(Tile(QColor(0x3c, 0x7d, 0xc4), QStringLiteral("S")));
    case 2: return QIcon(Tile(QColor(0x4a, 0x9b, 0x4a), QStringLiteral("E")));
    case 3: return QIcon(Tile(QColor(0x80, 0x60, 0xb0), QStringLiteral("T")));
    case 4: return QIcon(Tile(QColor(0xc0, 0x80, 0x30), QStringLiteral("B")));
    case 5: return QIcon(Tile(QColor(0x60, 0x60, 0x60), QStringLiteral("D")));
    case 6: return QIcon(Tile(QColor(0x2e, 0x8b, 0x57), QString(QChar(0x2193))));
    case 7: return QIcon(Tile(QColor(0x1e, 0x60, 0xb0), QString(QChar(0x2191))));
    // Any other number gives a null icon, which Qt shows as no picture.
    default: return {};
    }
}
