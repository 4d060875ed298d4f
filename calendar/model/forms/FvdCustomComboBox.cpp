/*
 * Draws combo box items from attribute records kept beside the Qt items. AddItem stores a record
 * in FAttributes and puts its address in the item's user data, where GetItemAttributes finds it
 * again. DrawItem is the one drawing routine: the delegate calls it for the rows of the open list
 * and paintEvent for the closed box. Both let Qt paint first, so an item without a record keeps
 * its standard look.
 */
#include "calendar/model/forms/FvdCustomComboBox.h"

#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdImageList.h"
#include "shell/forms/FSkinColours.h"

#include <QAbstractItemView>
#include <QBitmap>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <cstdlib>

namespace {

// Grey levels apart that text needs to read on its ground.
constexpr int kReadableGrey = 96;

// The item's font colour where it reads on the item's colour, else black or
// white, whichever stands out (black on a saturated blue did not).
QColor ReadableOn(const QColor& ground, const QColor& text)
{
    // Pure blue has grey 39, so black text is only 39 levels away, under the limit of 96; as 39 is
    // below 128, white is used.
    const int groundGrey = qGray(ground.rgb());
    if (std::abs(qGray(text.rgb()) - groundGrey) >= kReadableGrey)
        return text;
    return groundGrey < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

class TvdCustomComboBox::TItemDelegate : public QStyledItemDelegate {
public:
    explicit TItemDelegate(TvdCustomComboBox* combo) : QStyledItemDelegate(combo), FCombo(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        FCombo->DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected, false);
    }

private:
    TvdCustomComboBox* FCombo;
};

TvdCustomComboBox::TvdCustomComboBox(QWidget* parent) : QComboBox(parent)
{
    // The combo owns the delegate, which keeps a plain pointer back to it.
    setItemDelegate(new TItemDelegate(this));
}

TvdCustomComboBox::~TvdCustomComboBox() = default;

void TvdCustomComboBox::SetFlat(bool value)
{
    FFlat = value;
    setFrame(!value);
    update();
}

void TvdCustomComboBox::SetFullColorBackground(bool value)
{
    FFullColorBackground = value;
    update();
}

void TvdCustomComboBox::SetOutlineBackground(bool value)
{
    FOutlineBackground = value;
    update();
}

void TvdCustomComboBox::AddItem(const QString& text, TColor color, TColor fontColor, int imageIndex,
                                const QPixmap& bitmap)
{
    FHasAttributes = true;
    // Each record has its own allocation, so the address held by the item stays valid when the
    // vector grows.
    auto attributes = std::make_unique<TListItemAttributes>();
    attributes->Color = color;
    attributes->FontColor = fontColor;
    attributes->ImageIndex = imageIndex;
    attributes->Bitmap = bitmap;
    FAttributes.push_back(std::move(attributes));
    addItem(text.isEmpty() ? QStringLiteral(" ") : text,
            QVariant::fromValue(static_cast<void*>(FAttributes.back().get())));
}

void TvdCustomComboBox::Clear()
{
    // The items go before the records, so no item is left pointing at a freed record.
    clear();
    FAttributes.clear();
    FHasAttributes = false;
}

TListItemAttributes* TvdCustomComboBox::GetItemAttributes(int index) const
{
    // An item added through Qt's own addItem without data also gives null, which makes DrawItem
    // skip it.
    if (!FHasAttributes || index < 0 || index >= count())
        return nullptr;
    return static_cast<TListItemAttributes*>(itemData(index).value<void*>());
}

void TvdCustomComboBox::DrawItem(QPainter& painter, const QRect& rect, int index, bool focused, bool inEdit) const
{
    const TListItemAttributes* a = GetItemAttributes(index);
    if (!a)
        return;
    painter.save();
    // A bitmap or a list image counts; when both are present, the bitmap is the one drawn below.
    const bool image = !a->Bitmap.isNull() || (ImageList && a->ImageIndex != -1);
    int textStart = 4;
    QColor textColor = palette().color(QPalette::Text);
    // The ground has three forms: the whole rectangle in the item's colour, a swatch at the left,
    // or none when an image takes the swatch's place. Outline mode skips them and draws a coloured
    // border after the text.
    if (!FOutlineBackground) {
        if (FFullColorBackground) {
            painter.fillRect(rect, ToQColor(a->Color));
            textStart = 2;
            textColor = ReadableOn(ToQColor(a->Color), ToQColor(a->FontColor));
        } else if (!image) {
            // For a rectangle 18 high the swatch is 16 wide, or 19 in the closed box, and
            // textStart becomes 19 or 22.
            const int side = rect.height() - 2;
            const QRect swatch(rect.x() + 1, rect.y() + 1, side + (inEdit ? 3 : 0), side);
            painter.setPen(Qt::black);
            painter.setBrush(ToQColor(a->Color));
            DrawRectangle(painter, swatch);
            painter.setBrush(palette().color(QPalette::Base));
            textStart = swatch.width() + 3;
        } else {
            textStart = 2;
        }
    }
    // An image takes a fixed column at the left, whatever start was chosen above.
    if (image)
        textStart = 20;
    // The highlight must cover the item's colour before the text is drawn; in the other modes only
    // the text colour changes here.
    if (focused) {
        if (!FOutlineBackground && FFullColorBackground)
            painter.fillRect(rect, palette().color(QPalette::Highlight));
        textColor = palette().color(QPalette::HighlightedText);
    }
    painter.setClipRect(rect);
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(QPoint(rect.x() + textStart + 2, rect.y() + 1 + painter.fontMetrics().ascent()), itemText(index));
    if (FOutlineBackground) {
        painter.setPen(ToQColor(a->Color));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (!a->Bitmap.isNull()) {
        QPixmap picture = a->Bitmap;
        // Pixels of exactly this colour become transparent. The mask is set on a local copy, so
        // the stored bitmap stays as it was.
        picture.setMask(picture.createMaskFromColor(QColor(128, 128, 0)));
        painter.drawPixmap(rect.topLeft(), picture);
    } else if (ImageList && a->ImageIndex != -1) {
        ImageList->Draw(painter, rect.x(), rect.y(), a->ImageIndex);
    }
    painter.restore();
}

void TvdCustomComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    if (currentIndex() < 0 || !GetItemAttributes(currentIndex()))
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Only the edit field is drawn over, which leaves the drop-down arrow visible.
    const QRect face = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    QPainter painter(this);
    DrawItem(painter, face, currentIndex(), hasFocus(), true);
    // SetFlat turned Qt's frame off, so a plain one-pixel border is drawn in its place.
    if (FFlat) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
