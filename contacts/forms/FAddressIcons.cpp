/*
 * Supplies the small pictures shown beside address rows, from files in the icon folder or drawn on
 * the spot. Both lookups share one reader that turns a failed read into a null pixmap. For a
 * standard picture that leads on to the drawn fallback; for a custom icon the null goes back to
 * the caller, who has to choose a substitute.
 */
#include "contacts/forms/FAddressIcons.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

QPixmap ReadImage(const QString& path)
{
    QImageReader reader(path);
    // An ".ico" may well hold PNG data.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    // Fits the longer side to 16 pixels and keeps the proportions: 32 by 16 becomes 16 by 8.
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The point is the middle of the figure's top edge; head, gap and body take 12 pixels below it.
void DrawPerson(QPainter& p, const QPointF& at, const QColor& colour)
{
    p.setBrush(colour);
    p.setPen(colour.darker(150));
    p.drawEllipse(QRectF(at.x() - 2.5, at.y(), 5, 5));
    p.drawRoundedRect(QRectF(at.x() - 4, at.y() + 6, 8, 6), 3, 3);
}

QPixmap OwnPicture(bool group)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (group) {
        DrawPerson(p, {5, 2}, QColor(0x6f, 0x9f, 0xd8));
        DrawPerson(p, {11, 3}, QColor(0xe8, 0xb0, 0x50));
    } else
        DrawPerson(p, {8, 2}, QColor(0x6f, 0x9f, 0xd8));
    return pixmap;
}

} // namespace

QPixmap DefaultAddressImage(const QString& iconFolder, bool group)
{
    const QString file = iconFolder + (group ? QStringLiteral("default2.ico") : QStringLiteral("default1.ico"));
    if (!iconFolder.isEmpty() && QFileInfo::exists(file))
        if (QPixmap image = ReadImage(file); !image.isNull())
            return image;
    return OwnPicture(group);
}

QPixmap LoadAddressIcon(const QString& iconFolder, const QString& icon)
{
    // Stored paths may use either separator.
    const QString name = QString(icon).replace(u'\\', u'/').section(u'/', -1);
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (iconFolder.isEmpty() || name.isEmpty() || name == QStringLiteral("..")
        || (suffix != QStringLiteral("ico") && suffix != QStringLiteral("bmp")))
        return {};
    const QString path = iconFolder + name;
    return QFileInfo(path).isFile() ? ReadImage(path) : QPixmap();
}
