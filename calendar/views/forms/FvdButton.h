// The family's push button with a glyph drawn left of its caption; the
// caption is padded with blanks so the glyph has room.
#pragma once
#include <QPixmap>
#include <QPushButton>

class TvdButton : public QPushButton {
public:
    explicit TvdButton(QWidget* parent = nullptr);
    const QPixmap& Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& glyph);
    // Sets the caption and lays out the glyph again.
    void SetCaption(const QString& caption);
    QString Caption() const { return text(); }
    QRect GlyphArea() const { return FGlyphArea; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutGlyph();
    QPixmap FGlyph;
    QRect FGlyphArea;
};
