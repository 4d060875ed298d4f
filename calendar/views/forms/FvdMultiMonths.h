// The multi-month calendar's window.
#pragma once
#include "calendar/views/CvdMultiMonths.h"
#include "calendar/views/CvdStyleViews.h"
#include "calendar/views/forms/FvdMonthGrid.h"


class TvdMultiMonths : public TvdCustomMonth, public virtual IvdMultiMonthsView, public IvdStyledMonth {
public:
    explicit TvdMultiMonths(QWidget* parent = nullptr);
    ~TvdMultiMonths() override;
    TvdMultiMonthsModel& Model() const { return static_cast<TvdMultiMonthsModel&>(TvdCustomMonth::Model()); }
    // The months across and down as the printed page shows them.
    static constexpr int kPrintAcross = 3;
    static constexpr int kPrintDown = 1;

    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool SizeParentWidth(int width) override;
    QSize sizeHint() const override;

    // The style control's side: its month style colours this calendar.
    void SetStyleControl(TvdStyleControl* control) override;
    TvdStyleControl* StyleControl() const override { return Model().StyleControl(); }
    void StyleChanged() override { update(); }
    void SetWeekNumbers(bool value) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void Centre();
    bool FSizing = false;
};
