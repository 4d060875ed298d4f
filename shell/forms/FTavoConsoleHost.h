// The controller's hold on the e-mail console: it makes the window when it is
// first shown, shows it with or without roll-in, activation and automatic
// close, and forgets it when it closes.
#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class TFrmMain;
class TFrmTavoConsoleW;

class TConsoleDisplay : public QObject {
public:
    TConsoleDisplay(TFrmMain& main, QObject* parent);
    ~TConsoleDisplay() override;

    TFrmTavoConsoleW* Console() const;
    bool Exists() const;
    bool IsActive() const;
    void BringToFront();
    // Nothing while [Program] UseTavoConsole is off.
    void DisplayTavoConsole(bool noActivate, bool autoClose);
    // True when it was open.
    bool CloseTavoConsole();
    // The frame's "Show Email Console" item: checked while the user keeps it open.
    bool KeptOpen = false;
    std::function<void(bool shown)> OnShownChanged;

private:
    TFrmMain& FMain;
    QPointer<TFrmTavoConsoleW> FConsole;
};
