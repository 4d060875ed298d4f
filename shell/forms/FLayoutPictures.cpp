/*
 * Draws thumbnails of window layouts in code and makes them clickable. LayoutPicture paints a
 * folder bar on the left and divides the rest between message rows and a preview according to
 * kind. LayoutPictureLabel puts the picture in a label and adds an event filter that turns a click
 * into a press of the matching button.
 */
#include "shell/forms/FLayoutPictures.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;
constexpr int kFolders = 22; // the folder side bar's width

// Message rows of one or two lines each.
void DrawRows(QPainter& p, const QRect& area, int linesPerRow)
{
    p.fillRect(area, Qt::white);
    // Each line takes 4 pixels and each row 2 more: 6 for one line, 10 for two. A row that would
    // not fit whole is left out.
    const int rowHeight = 4 * linesPerRow + 2;
    for (int y = area.top() + 2; y + rowHeight <= area.bottom(); y += rowHeight) {
        for (int line = 0; line < linesPerRow; ++line) {
            const int width = line == 0 ? area.width() - 6 : (area.width() - 6) * 2 / 3;
            p.fillRect(QRect(area.left() + 3, y + line * 4, width, 2), QColor(90, 90, 90));
        }
    }
    p.setPen(QColor(128, 128, 128));
    // drawRect paints its right and bottom lines one pixel beyond the given size, so the rectangle
    // is shrunk by one to stay inside the area.
    p.drawRect(area.adjusted(0, 0, -1, -1));
}

void DrawPreview(QPainter& p, const QRect& area)
{
    p.fillRect(area, QColor(255, 255, 230));
    p.fillRect(QRect(area.left() + 3, area.top() + 3, area.width() / 2, 3), QColor(40, 40, 120));
    for (int y = area.top() + 10; y + 2 <= area.bottom() - 2; y += 5)
        p.fillRect(QRect(area.left() + 3, y, area.width() - 8, 1), QColor(150, 150, 150));
    p.setPen(QColor(128, 128, 128));
    p.drawRect(area.adjusted(0, 0, -1, -1));
}

class TPictureClick final : public QObject {
public:
    // The label is the parent and frees this filter. The button is only borrowed, so it must live
    // as long as the label can be clicked.
    TPictureClick(QLabel* label, QAbstractButton* choice) : QObject(label), FChoice(choice) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            FChoice->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* FChoice;
};

} // namespace

QPixmap LayoutPicture(int kind)
{
    QPixmap picture(kWidth, kHeight);
    picture.fill(QColor(212, 208, 200));
    QPainter p(&picture);
    const QRect folders(1, 1, kFolders, kHeight - 2);
    p.fillRect(folders, QColor(235, 240, 250));
    // With the constants above this is 70 by 70 pixels at (25, 1), which leaves a gap of 2 beside
    // the folder bar.
    const QRect mail(kFolders + 3, 1, kWidth - kFolders - 4, kHeight - 2);
    const int half = mail.height() * 2 / 5;
    switch (kind) {
    case 1:
        DrawRows(p, QRect(mail.topLeft(), QSize(mail.width() * 2 / 5, mail.height())), 2);
        // Side by side: the rows take 70 * 2 / 5 = 28 and the preview 42 - 2 = 40, with a gap of 2
        // between them.
        DrawPreview(p, QRect(mail.left() + mail.width() * 2 / 5 + 2, mail.top(), mail.width() * 3 / 5 - 2, mail.height()));
        break;
    case 0:
    case 2:
    case 3:
        DrawRows(p, QRect(mail.topLeft(), QSize(mail.width(), half)), kind == 2 ? 2 : 1);
        // Stacked: rows 28 high, a gap of 2, then a preview of 70 - 28 - 2 = 40.
        DrawPreview(p, QRect(mail.left(), mail.top() + half + 2, mail.width(), mail.height() - half - 2));
        break;
    default:
        DrawRows(p, mail, 1);
        break;
    }
    return picture;
}

QLabel* LayoutPictureLabel(int kind, QAbstractButton* choice, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("ImgLayout%1").arg(kind));
    label->setPixmap(LayoutPicture(kind));
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(new TPictureClick(label, choice));
    return label;
}
