// Dialling around network work. The dial-up layer (CDialUp.h) finds no
// phone-book entry on this system, so a dial succeeds at once without
// dialling and a hang-up has no connection of ours to end: what stays is the
// program's state around them.
#pragma once
#include <functional>

class TDialUpControl {
public:
    // This program dialled the connection that is up.
    bool DialledByProgram = false;
    // A dial or hang-up call runs.
    bool Dialling = false;
    // Shows or hides the progress menu's "&Disconnect Modem".
    std::function<void(bool visible)> OnDisconnectItemVisible;

    // True: the network can be used as the system has it.
    bool DialUp() { return true; }
    // Always true.
    bool HangUp();
    void DisconnectModem1Click();
};
