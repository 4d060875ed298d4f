// Tells a single click on the tray icon from a double click: a press starts
// a timer of the double-click time, and only a press that no double click
// followed counts as a click when it runs out.
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class TTrayClicks : public QObject {
    Q_OBJECT
public:
    explicit TTrayClicks(int doubleClickInterval, QObject* parent = nullptr);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

    void ButtonDown();
    void DoubleClick();
    // A press still waiting out the double-click time.
    bool ClickPending() const { return FClickTimer.isActive(); }

    // Tool tips are cut to their first 62 characters.
    static QString CutToolTip(const QString& tip);

private:
    void ClickTimerTick();

    QTimer FClickTimer;
    bool FDoubleClickSeen = false;
};
