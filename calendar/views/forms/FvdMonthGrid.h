// The month calendars' windows: the month grid, the single month, the
// calendar control with its Today and None buttons and the date edits'
// pop-up calendar.
#pragma once
#include "calendar/views/CvdMonthGrid.h"
#include "calendar/views/forms/FvdButton.h"
#include "calendar/views/forms/FvdDayGrid.h"
#include "calendar/views/forms/FvdMonthYearPopup.h"

#include <QPointer>

class TvdCustomMonth;

class TSelectionButton : public TvdButton {
public:
    TSelectionButton(TvdCustomMonth* calendar, TSelectionButtonKind kind);
    TSelectionButtonKind Kind() const { return FKind; }
    bool Pressed() const { return FPressed; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    TvdCustomMonth* FCalendar;
    TSelectionButtonKind FKind;
    bool FPressed = false;
};

class TvdCustomMonth : public TvdCustomDayGrid, public virtual IvdMonthView {
public:
    explicit TvdCustomMonth(QWidget* parent = nullptr, std::unique_ptr<TvdCustomMonthModel> model = {});
    ~TvdCustomMonth() override;
    TvdCustomMonthModel& Model() const { return static_cast<TvdCustomMonthModel&>(TvdCustomDayGrid::Model()); }
    TSelectionButton* TodayButton() const { return FToday; }
    TSelectionButton* NoneButton() const { return FNone; }
    TvdMonthYearPopup* MonthYearPopup() const { return FPopup; }
    // A footer button was clicked.
    virtual void SelectionButtonClick(TSelectionButtonKind kind);

    void PaintDay(TDay& day) override;
    void PaintHeadings(const TvdMonthHeadings& h) override;
    void ShowFooterButton(TSelectionButtonKind kind, bool shown) override;
    void PlaceFooterButton(TSelectionButtonKind kind, const QPoint& topLeft) override;
    void ShowMessage(const QString& text) override;
    // The report image starts at the cell area, as large as the print rectangle asks.
    void DoBeforeReport() override;
    void ResizeTo(const QSize& size) override { resize(size); }
    void ShowMonthYearPopup() override;
    void PopupClosed();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void PaintTitle(QPainter& canvas, const TvdMonthHeadings& h);
    void PaintBand(QPainter& canvas, const TvdMonthHeadings& h);
    TSelectionButton* FToday;
    TSelectionButton* FNone;
    QPointer<TvdMonthYearPopup> FPopup;
};

class TvdMonth : public TvdCustomMonth {
public:
    explicit TvdMonth(QWidget* parent = nullptr, std::unique_ptr<TvdCustomMonthModel> model = {});
};

class TvdCalendarControl : public TvdMonth {
public:
    explicit TvdCalendarControl(QWidget* parent = nullptr);
};

// A calendar control in a frameless window of its own that never takes the
// focus: its owner keeps it.
class TvdPopupCalendar : public TvdCalendarControl {
public:
    explicit TvdPopupCalendar(QWidget* owner);
    // Raised when a day or a footer button closes the pop-up; accept when the
    // release was inside.
    std::function<void(bool accept)> OnCloseUp;
    virtual void DoCloseUp(bool accept);
    virtual QString GetText() const { return {}; }
    void ShowAt(const QPoint& screenPoint);
    void HidePopup();
    void SelectionButtonClick(TSelectionButtonKind kind) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // CloseCheck: only a left release after a press on an enabled day.
    void CloseCheck(QMouseEvent* event);
    bool FPressedOnDay = false;
};
