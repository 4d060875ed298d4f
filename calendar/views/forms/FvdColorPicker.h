// A colour swatch with a "..." button that opens the colour dialog.
#pragma once
#include "calendar/model/CvdColors.h"
#include "calendar/views/forms/FvdButton.h"

#include <QColorDialog>
#include <QFrame>
#include <functional>
#include <optional>

class TvdColorPicker : public QFrame {
public:
    static constexpr int kButtonWidth = 23;
    explicit TvdColorPicker(QWidget* parent = nullptr);
    TColor SelectedColor() const { return FColor; }
    void SetSelectedColor(TColor color);
    QColorDialog::ColorDialogOptions DialogOptions;
    bool FlatButton = false;
    std::function<void(TColor)> OnSelectColor;
    // The colour dialog; tests put their own answer here.
    std::function<std::optional<TColor>(TColor current)> AskColor;
    virtual void PickColor();
    TvdButton* Button() const { return FButton; }
    QRect SwatchRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TvdButton* FButton;
    TColor FColor = clBlack;
};
