// A strip of one or several messages in a round-cornered, tinted box, the
// event editors' warnings.
#pragma once
#include "calendar/model/forms/FvdDrawPanel.h"

#include <QPointer>
#include <QStringList>

class TvdMsgPanel : public TvdDrawPanel {
public:
    // owner becomes the strip's parent when it is first shown or filled.
    explicit TvdMsgPanel(QWidget* owner);

    TColor MessageColor() const { return FMessageColor; }
    void SetMessageColor(TColor value);
    int MessageImageIndex = 0;
    QPointer<TvdImageList> MessageImages;
    QString MessageText;
    const QStringList& MessageLines() const { return FMessageLines; }
    bool MultiLine() const { return FMultiLine; }
    bool FixedHeight = false;
    bool FixedWidth = false;

    void AddMessage(const QString& text);
    void SetMessage(const QString& text, int index);
    void ReplaceMessage(const QString& newText, const QString& oldText);
    void RemoveMessage(const QString& text);
    void DeleteMessage(int index);
    void ShowStrip();

protected:
    void PaintPanel(QPainter& painter) override;
    // Whatever is dragged over the strip is accepted.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    void LinesChanged();
    void AdjustHeight();
    int LineHeight() const;
    QPointer<QWidget> FOwner;
    TColor FMessageColor = 0xCCFFFF;
    QStringList FMessageLines;
    bool FMultiLine = false;
};
