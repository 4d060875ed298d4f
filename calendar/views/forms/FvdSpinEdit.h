// The family's integer spin edit: a line edit with two small arrow buttons,
// values kept within their limits when the box is left.
#pragma once
#include <QAbstractButton>
#include <QLineEdit>

class TvdSpinnerButton : public QAbstractButton {
public:
    TvdSpinnerButton(bool up, QWidget* parent);
    bool Up() const { return FUp; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Only picks which way the arrow is drawn. What a click does is set by the connections in
    // TvdSpinEdit.
    bool FUp;
};

class TvdSpinEdit : public QLineEdit {
public:
    static constexpr int kButtonWidth = 15;
    // Only the starting height; LayoutButtons works out the real one from the edit's height.
    static constexpr int kButtonHeight = 8;

    explicit TvdSpinEdit(QWidget* parent = nullptr);
    // May lie outside the limits while the user types, until the focus leaves or SetValue runs.
    int Value() const;
    void SetValue(int value);
    // Changing a limit does not touch the text already shown; it counts from the next SetValue or
    // loss of focus.
    int MinValue = 0;
    int MaxValue = 0;
    int Increment = 1;
    // When false, paste and cut are blocked and IsValidChar is told, but the arrows still step,
    // unlike in a read-only edit.
    bool EditorEnabled = true;
    bool AutoSize = true;
    bool AutoSelect = true;

    virtual void StepUp();
    virtual void StepDown();
    virtual bool IsValidChar(QChar c) const;
    int ClampValue(int value) const;
    int MinHeight() const;
    TvdSpinnerButton* UpButton() const { return FUp; }
    TvdSpinnerButton* DownButton() const { return FDown; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Refuse();
    void LayoutButtons();
    TvdSpinnerButton* FUp;
    TvdSpinnerButton* FDown;
};
