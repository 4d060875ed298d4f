// The family's edit that shows a web address as a link: link colour and
// underline while its text holds "www.", opened with a double click.
#pragma once
#include "calendar/model/CvdColors.h"

#include <QLineEdit>

class TvdEdit : public QLineEdit {
public:
    explicit TvdEdit(QWidget* parent = nullptr);
    TColor HyperLinkColor = clBlue;
    bool ShowsLink() const { return FLink; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void TextChanged();
    QFont FNormalFont;
    QPalette FNormalPalette;
    bool FLink = false;
};
