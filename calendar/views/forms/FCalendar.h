// The "Mini Calendar": a small tool window on top with a month calendar,
// switched on and off by the frame's "Show Mini Calendar"; the message
// window moves it to the shown message's date.
#pragma once
#include <QWidget>
#include <functional>

class QCalendarWidget;
class QFrame;

class TFrmCalendar : public QWidget {
public:
    explicit TFrmCalendar(QWidget* owner = nullptr);
    ~TFrmCalendar() override;

    QFrame* PnlCalendar;
    QCalendarWidget* Calendar;
    // The window went (close box, Escape): the menu entry loses its mark.
    std::function<void()> OnClosed;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
