// The state and arithmetic under every drawn calendar grid: the style link,
// the focus frame flag, the print rectangle and the print scaling.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class TvdStyle;
class TvdStyleControl;

// The report manager a view renders its report image for (the print dialog's).
class IvdReportManager {
public:
    virtual ~IvdReportManager() = default;
};

class TvdCustomControlModel {
public:
    virtual ~TvdCustomControlModel() = default;

    TvdStyleControl* StyleControl() const { return FStyleControl; }
    void SetStyleControl(TvdStyleControl* value);
    int StyleIndex = -1;
    // Own index in the style control, else its active style, else none.
    TvdStyle* GetCurrentStyle() const;

    virtual QRect GetDrawRect() const { return {}; }
    int GetDrawHeight() const;
    int GetPrintHeight() const { return PrintRect.bottom() + 1 - PrintRect.top() - 1; }
    int GetPrintWidth() const { return PrintRect.right() + 1 - PrintRect.left() - 1; }

    bool Focused() const { return FFocused; }
    void SetFocusFrame(bool on);

    QPoint LastMouse;
    // Left, top, right, bottom in pixels; set by the grids' printing.
    QRect PrintRect;
    bool Printing = false;
    // Pixels per inch the control was designed at; 0 is the screen's.
    int DesignResolution = 0;
    int PrintScalingMode = 1;
    // Report images are rendered only while one is linked.
    IvdReportManager* ReportManager = nullptr;

    // Repaints the control through the widget's RepaintView.
    virtual void Repaint();
    std::function<void()> RepaintView;

    // The printed size of a w x h image: mode 1 scales by the printer's over
    // the design resolution, mode 2 fits the page keeping the aspect, other
    // modes print one printer pixel per image pixel.
    static QSize PrintDestinationSize(int mode, QSize image, int printerResolution, int designResolution,
                                      QSize page);

private:
    TvdStyleControl* FStyleControl = nullptr;
    bool FFocused = false;
};
