// Dialling around network work: the controller's DialUp and HangUp over its
// dial-up object (CDialUp.h), as the [Mail] dial-up settings ask. Without a
// phone book a dial succeeds at once without dialling and a hang-up has no
// connection of ours to end.
#pragma once
#include <QString>

#include <functional>

class TmsRas;
struct TMailSettings;

class TDialUpControl {
public:
    // The controller's dial-up object and its [Mail] settings; unset: nothing is dialled.
    TmsRas* Ras = nullptr;
    const TMailSettings* Settings = nullptr;
    // This program dialled the connection that is up.
    bool DialledByProgram = false;
    // A dial or hang-up call runs.
    bool Dialling = false;
    // Shows or hides the progress menu's "&Disconnect Modem".
    std::function<void(bool visible)> OnDisconnectItemVisible;

    // True: the network can be used.
    bool DialUp();
    // Always true.
    bool HangUp();
    void DisconnectModem1Click();

private:
    bool NeedsDial();
    void ShowDisconnectItem(bool visible);
};
