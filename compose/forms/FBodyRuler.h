// The body's ruler (WPRuler): centimetres from the text's left edge, with the
// caret paragraph's left indent (lower triangle) and first-line indent (upper
// triangle); dragging a triangle sets that indent of the selected paragraphs.
#pragma once
#include <QWidget>
#include <functional>

class TWPBody;

class TBodyRuler : public QWidget {
    Q_OBJECT
public:
    TBodyRuler(TWPBody* body, QWidget* parent);

    QSize sizeHint() const override { return {200, 22}; }
    double PixelsPerCm() const;
    // Where the text's left edge and the two markers are, in ruler pixels.
    int Origin() const;
    int LeftIndentX() const;
    int FirstLineX() const;

    // Called when the user changed an indent, so a plain message becomes styled.
    std::function<void()> OnStyled;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class TMarker { None, Left, FirstLine };
    void DragTo(int x);

    TWPBody* FBody;
    TMarker FDragging = TMarker::None;
};
