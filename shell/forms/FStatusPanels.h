// The frame's status bar as four panels side by side: the texts of a
// TStatusPanels, panel 0 taking the spare width.
#pragma once
#include "shell/CStatusPanels.h"

#include <QWidget>
#include <array>

class QLabel;

class TStatusPanelsBar : public QWidget {
public:
    explicit TStatusPanelsBar(QWidget* parent = nullptr);

    const TStatusPanels& Panels() const { return FPanels; }
    void Update(int kind, const QString& text);
    QLabel* Label(int panel) const { return FLabels[size_t(panel)]; }

private:
    TStatusPanels FPanels;
    std::array<QLabel*, TStatusPanels::Count> FLabels {};
};
