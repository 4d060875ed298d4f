// The multi-month calendar's window and the month/year list that opens on a
// month title.
#pragma once
#include "calendar/views/CvdMultiMonths.h"
#include "calendar/views/forms/FvdMonthGrid.h"

#include <QTimer>
#include <QWidget>

class TvdMultiMonths : public TvdCustomMonth, public virtual IvdMultiMonthsView {
public:
    explicit TvdMultiMonths(QWidget* parent = nullptr);
    TvdMultiMonthsModel& Model() const { return static_cast<TvdMultiMonthsModel&>(TvdCustomMonth::Model()); }
    // The months across and down as the printed page shows them.
    static constexpr int kPrintAcross = 3;
    static constexpr int kPrintDown = 1;

    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool SizeParentWidth(int width) override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void Centre();
    bool FSizing = false;
};

// Seven months around the owner's, highlighted under the pointer, scrolling
// while the pointer is held above or below; the release picks a month.
class TvdMonthYearPopup : public QWidget {
public:
    explicit TvdMonthYearPopup(TvdCustomMonth* owner);
    TvdMonthYearPopupModel& Model() { return FModel; }
    void Open();
    // The pointer as the owner's held mouse reports it (screen coordinates).
    void PointerAt(const QPoint& globalPoint);
    void Release();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TvdCustomMonth* FOwner;
    TvdMonthYearPopupModel FModel;
    QTimer FTimer;
};
