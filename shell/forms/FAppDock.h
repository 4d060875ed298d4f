// The mail area of the frame with its two dock panels, the procedures that
// dock windows into them, and the frame's two-value progress bar.
#pragma once
#include <QWidget>
#include <functional>

class TFrmApp;
class TSnapSplitter;

// PnlMainMail: PnlDock5 (the list) and PnlDock6 (the preview) stacked or side
// by side, separated by Splitter3.
class TMailArea : public QWidget {
public:
    explicit TMailArea(QWidget* parent = nullptr);

    QWidget* PnlDock5 = nullptr;
    QWidget* PnlDock6 = nullptr;
    TSnapSplitter* Splitter3 = nullptr;
    QWidget* PnlFilterButtons = nullptr;

    // Splitter3 aligned to the top: the panels one above the other.
    bool Stacked() const { return FStacked; }
    void SetStacked(bool stacked);
    // PnlDock5 takes the whole area (not aligned to a side).
    bool Dock5Fills = true;
    // PnlDock5's height (stacked) or width.
    int Dock5Size = 200;
    int Dock6Size = 200;
    void Relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool FStacked = true;
};

// Docks form into panel, or into altPanel when panel holds one already;
// nothing when both do.
void DockForm(TFrmApp& app, QWidget* form, QWidget* panel, QWidget* altPanel);
void UpdateDockSplitter(TFrmApp& app);
// Borderless, filling the panel, shown.
void EmbedFormInPanel(QWidget* form, QWidget* panel);
// A dock panel holds a window.
bool PanelHoldsControl(const QWidget* panel);

// ProgressBar1: a main (dark) and a secondary (light) value and a caption.
class TProgressBar1 : public QWidget {
public:
    explicit TProgressBar1(QWidget* parent = nullptr);

    int Value() const { return FValue; }
    int Secondary() const { return FSecondary; }
    QString Caption() const { return FCaption; }
    void SetProgress(bool showPercent, int value);
    void SetSecondary(int value);
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QSize sizeHint() const override { return QSize(160, 16); }

private:
    int FValue = 0;
    int FSecondary = 0;
    QString FCaption;
};
