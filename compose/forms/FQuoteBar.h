// The quote pane's bar: "Quote Bar" written upwards on the skin's gradient.
#pragma once
#include "foundation/FtwColors.h"

#include <QWidget>

class TQuoteBar : public QWidget {
public:
    explicit TQuoteBar(QWidget* parent = nullptr);

    TColor Back = 0xFFFFFF; // the canvas (skin slot 63)
    TColor From = 0xE0E0E0; // the gradient (skin slots 46 and 47)
    TColor To = 0xC0C0C0;

protected:
    void paintEvent(QPaintEvent* event) override;
};
