// The keys the controller's long loops read between two messages: Esc
// pressed meanwhile stops them; Ctrl and Shift held make a deletion final.
#pragma once
#include <QObject>

class TKeyWatch final : public QObject {
public:
    // Watches the application's key presses while it exists.
    TKeyWatch();
    ~TKeyWatch() override;

    // Serves the pending input; true once Esc was pressed since the last call.
    bool EscapePressed();
    static bool ControlShiftHeld();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FEscape = false;
};
