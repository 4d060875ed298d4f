/*
 * Keeps a list of message lines and sizes the strip around them. Adding, replacing and removing
 * lines lead to LinesChanged, which gives the strip its parent, fits the width and then the
 * height; PaintPanel lays the rows out with the same LineHeight. The first line added switches the
 * strip for good from the single MessageText to the list. Filling the strip does not show it:
 * ShowStrip does, and DeleteMessage hides it once no lines remain.
 */
#include "calendar/model/forms/FvdMsgPanel.h"

#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/model/forms/FvdImageList.h"
#include "shell/forms/FSkinColours.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QPainter>

TvdMsgPanel::TvdMsgPanel(QWidget* owner) : TvdDrawPanel(nullptr), FOwner(owner)
{
    resize(width(), 20);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAcceptDrops(true);
}

void TvdMsgPanel::SetMessageColor(TColor value)
{
    FMessageColor = value;
    update();
}

void TvdMsgPanel::AddMessage(const QString& text)
{
    FMultiLine = true;
    FMessageLines.append(text);
    LinesChanged();
}

void TvdMsgPanel::SetMessage(const QString& text, int index)
{
    FMultiLine = true;
    if (index < 0 || index >= FMessageLines.size())
        FMessageLines.append(text);
    else
        FMessageLines[index] = text;
    LinesChanged();
}

void TvdMsgPanel::ReplaceMessage(const QString& newText, const QString& oldText)
{
    const qsizetype at = FMessageLines.indexOf(oldText);
    // A text that is not found passes the list's size, one past the end, so SetMessage appends:
    // with two lines the index is 2.
    SetMessage(newText, at < 0 ? int(FMessageLines.size()) : int(at));
}

void TvdMsgPanel::RemoveMessage(const QString& text)
{
    // A missing text gives -1, which removes nothing but still reaches the update or hide step.
    DeleteMessage(int(FMessageLines.indexOf(text)));
}

void TvdMsgPanel::DeleteMessage(int index)
{
    if (FMultiLine && index >= 0 && index < FMessageLines.size()) {
        FMessageLines.removeAt(index);
        LinesChanged();
    }
    // A strip still in single-message mode has no lines to keep, so this hides it whatever the
    // index.
    if (FMultiLine && !FMessageLines.isEmpty())
        update();
    else
        hide();
}

void TvdMsgPanel::ShowStrip()
{
    if (!parentWidget() && FOwner)
        setParent(FOwner);
    AdjustHeight();
    show();
}

int TvdMsgPanel::LineHeight() const
{
    return QFontMetrics(ToQFont(const_cast<TvdMsgPanel*>(this)->Font())).boundingRect(QStringLiteral("X")).height();
}

void TvdMsgPanel::LinesChanged()
{
    if (!FMultiLine)
        return;
    if (!parentWidget() && FOwner)
        setParent(FOwner);
    if (!FixedWidth) {
        const QFontMetrics metrics(ToQFont(Font()));
        int widest = 0;
        for (const QString& line : FMessageLines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        resize(widest + 20, height());
    }
    AdjustHeight();
}

void TvdMsgPanel::AdjustHeight()
{
    if (FixedHeight)
        return;
    const int lines = FMultiLine ? std::max<int>(1, int(FMessageLines.size())) : 1;
    // The 8 is the 4 pixels above the first row, where PaintPanel starts, and 4 below the last:
    // three 14-pixel rows give 50.
    resize(width(), LineHeight() * lines + 8);
}

void TvdMsgPanel::PaintPanel(QPainter& painter)
{
    TvdDrawPanel::PaintPanel(painter);
    const QRect client = rect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ToQColor(clBtnShadow));
    painter.setBrush(ToQColor(FMessageColor));
    const int corner = client.height() / 4;
    painter.drawRoundedRect(client.adjusted(0, 0, -1, -1), corner, corner);
    painter.restore();
    painter.setPen(ToQColor(Font().Color()));
    const int lineHeight = LineHeight();
    const bool image = MessageImages && MessageImageIndex != -1;
    const int imageWidth = image ? MessageImages->Width : 0;
    const QStringList lines = FMultiLine ? FMessageLines : QStringList{MessageText};
    for (int i = 0; i < lines.size(); ++i) {
        const bool withImage = image && i == 0;
        // Only the first row carries the image, but later rows are indented past it: a 16-pixel
        // image puts them at 21, no image at 4.
        const int left = withImage ? 1 : (image ? imageWidth + 5 : 4);
        const QRect line(left, 4 + i * lineHeight, client.width() - left - 2, lineHeight);
        DrawImageText(painter, line, lines.at(i), 0, false, 0, nullptr, withImage ? MessageImageIndex : -1,
                      withImage ? MessageImages.data() : nullptr);
    }
}

void TvdMsgPanel::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void TvdMsgPanel::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}
