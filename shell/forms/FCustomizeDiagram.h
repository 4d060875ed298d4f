// The Customize dialog's preview: a small picture of the main window in the
// working skin's colours (UpdateDiagramColours).
#pragma once
#include "shell/CSkin.h"

#include <QWidget>

class TCustomizeDiagram : public QWidget {
public:
    explicit TCustomizeDiagram(QWidget* parent = nullptr);
    // Takes the colours and paints again.
    void UpdateDiagramColours(const TSkin& skin);
    // Whether the skin's toolbar picture shows in the preview.
    void SetSkinToolbar(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSkin FSkin;
    bool FSkinToolbar = false;
};
