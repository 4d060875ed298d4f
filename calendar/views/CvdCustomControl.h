// The state and arithmetic under every drawn calendar grid: the style link,
// the focus frame flag, the print rectangle and the print scaling.
#pragma once
#include "calendar/model/CvdCommon.h"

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

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle };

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

    // Stored here; each setter realigns the children and repaints. The base
    // draws no bevel: the grids that publish these draw them.
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value) { SetFrameValue(FBevelInner, value); }
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value) { SetFrameValue(FBevelOuter, value); }
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value) { SetFrameValue(FBevelWidth, value); }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value) { SetFrameValue(FBorderWidth, value); }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value) { SetFrameValue(FBorderStyle, value); }
    TvdAboutInfo About;

    // Repaints the control through the widget's RepaintView.
    virtual void Repaint();
    std::function<void()> RepaintView;
    // Lays the children out again after a frame change.
    std::function<void()> RealignView;

    // The printed size of a w x h image: mode 1 scales by the printer's over
    // the design resolution, mode 2 fits the page keeping the aspect, other
    // modes print one printer pixel per image pixel.
    static QSize PrintDestinationSize(int mode, QSize image, int printerResolution, int designResolution,
                                      QSize page);

private:
    template <typename T>
    void SetFrameValue(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        if (RealignView)
            RealignView();
        Repaint();
    }

    TvdStyleControl* FStyleControl = nullptr;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    bool FFocused = false;
};
