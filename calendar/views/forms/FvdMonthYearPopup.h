// The month/year list that opens on a month title.
#pragma once
#include "calendar/views/CvdMultiMonths.h"

#include <QTimer>
#include <QWidget>

class TvdCustomMonth;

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
