// The body's line-number gutter: a strip left of the text numbering its
// paragraphs as they are shown (those in table cells are not numbered).
#pragma once
#include <QWidget>

class TWPBody;

class TBodyGutter : public QWidget {
    Q_OBJECT
public:
    explicit TBodyGutter(TWPBody* body);

    // Room for the widest number, 4 pixels either side.
    int GutterWidth() const;
    // The number shown at a point of the gutter; 0 where none is.
    int LineAt(int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TWPBody* FBody;
};
